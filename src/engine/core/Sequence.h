#pragma once
// Timed sequences as C++20 coroutines, owned by a behaviour:
//   Sequence Finish::StartPrizeEvaluation() { co_await WaitSeconds(0.5f); ... }
//   StartSequence(StartPrizeEvaluation());
// Waits: seconds of game time (resumes in the first frame at or after the time has passed), the next
// frame, the next fixed step, all on the clock of the owner's world. A sequence ends with its owner's object
// (destroyed or deactivated).
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace burrow::engine {

class World;

enum class SequenceWait : uint8_t { None, Seconds, NextFrame, NextFixedStep };

class Sequence {
 public:
  struct promise_type {
    SequenceWait wait = SequenceWait::None;
    double resumeAt = 0.0;
    uint64_t mark = 0;  // frame or fixed-step count when it suspended: a wait never ends in the same one
    const World* world = nullptr;  // set when the sequence starts, before its body runs
    Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle handle) : handle_(handle) {}
  Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Sequence& operator=(Sequence&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() {
    if (handle_) handle_.destroy();
  }

  Handle Release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_;
};

struct SequenceHandle {
  uint64_t id = 0;
  bool IsValid() const { return id != 0; }
  friend bool operator==(const SequenceHandle&, const SequenceHandle&) = default;
};

// The clocks of a sequence's world, read by the awaiters; defined with the sequence runner.
double SequenceClockNow(const World& world);
uint64_t SequenceFrameNow(const World& world);
uint64_t SequenceFixedStepNow(const World& world);

struct WaitSeconds {
  // Spelled out: not every compiler builds an aggregate from parentheses yet.
  constexpr explicit WaitSeconds(float wait) noexcept : seconds(wait) {}
  float seconds = 0.f;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle handle) const noexcept {
    handle.promise().wait = SequenceWait::Seconds;
    handle.promise().resumeAt = SequenceClockNow(*handle.promise().world) + static_cast<double>(seconds);
    handle.promise().mark = SequenceFrameNow(*handle.promise().world);
  }
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle handle) const noexcept {
    handle.promise().wait = SequenceWait::NextFrame;
    handle.promise().mark = SequenceFrameNow(*handle.promise().world);
  }
  void await_resume() const noexcept {}
};

struct NextFixedStep {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle handle) const noexcept {
    handle.promise().wait = SequenceWait::NextFixedStep;
    handle.promise().mark = SequenceFixedStepNow(*handle.promise().world);
  }
  void await_resume() const noexcept {}
};

}  // namespace burrow::engine
