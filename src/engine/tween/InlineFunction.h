/*
 * Stores a callable in a fixed buffer and reaches it through two function pointers, one to call it
 * and one to move or destroy it. Both are set when a callable is stored and cleared together when
 * it leaves, so a null invoke_ means empty.
 */
#pragma once
// A move-only callable stored inside the object (no heap): tween callbacks, getters and setters.
// A callable whose captures do not fit fails to compile; capture a pointer or a handle instead.
#include <cassert>
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace burrow::engine {

template <class Signature, size_t Capacity>
class InlineFunction;

template <class R, class... Args, size_t Capacity>
class InlineFunction<R(Args...), Capacity> {
 public:
  static constexpr size_t kCapacity = Capacity;

  InlineFunction() = default;
  InlineFunction(std::nullptr_t) {}  // NOLINT: null converts to the empty callable

  // Excluding InlineFunction itself keeps this template from capturing a copy attempt on a
  // non-const object, which must reach the deleted copy constructor.
  template <class F, class D = std::decay_t<F>,
            class = std::enable_if_t<!std::is_same_v<D, InlineFunction> && std::is_invocable_r_v<R, D&, Args...>>>
  InlineFunction(F&& f) {  // NOLINT: any fitting callable converts
    static_assert(sizeof(D) <= Capacity,
                  "the callable's captures do not fit the inline buffer: capture a pointer or a handle instead");
    static_assert(alignof(D) <= alignof(std::max_align_t), "the callable is over-aligned for the inline buffer");
    // The move operations are noexcept, so a throwing move would end the program.
    static_assert(std::is_nothrow_move_constructible_v<D>, "inline callables must move without throwing");
    if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D>) {
      // A null function pointer leaves the object empty, so the bool test reports false.
      if (f == nullptr) return;
    }
    ::new (static_cast<void*>(storage_)) D(std::forward<F>(f));
    // D is known only here; the captureless lambda turns into a plain function pointer that
    // remembers it.
    invoke_ = [](void* self, Args... args) -> R {
      return (*static_cast<D*>(self))(std::forward<Args>(args)...);
    };
    manage_ = [](Op op, void* self, void* from) {
      if (op == Op::MoveFrom) {
        ::new (self) D(std::move(*static_cast<D*>(from)));
        // Moving also ends the source's lifetime, so the source must not destroy it again.
        static_cast<D*>(from)->~D();
      } else {
        static_cast<D*>(self)->~D();
      }
    };
  }

  InlineFunction(InlineFunction&& other) noexcept { MoveFrom(other); }
  InlineFunction& operator=(InlineFunction&& other) noexcept {
    // Without this test, a self-move would destroy the callable before moving it.
    if (this != &other) {
      Reset();
      MoveFrom(other);
    }
    return *this;
  }
  InlineFunction(const InlineFunction&) = delete;
  InlineFunction& operator=(const InlineFunction&) = delete;
  ~InlineFunction() { Reset(); }

  explicit operator bool() const { return invoke_ != nullptr; }

  // Calling an empty callable is a programming error.
  R operator()(Args... args) const {
    assert(invoke_ && "called an empty InlineFunction");
    // The call is const, yet the callable runs as non-const, so a mutable lambda may change its
    // captures.
    return invoke_(const_cast<unsigned char*>(storage_), std::forward<Args>(args)...);
  }

  // Harmless on an empty object, and clearing the pointers stops a second destruction.
  void Reset() {
    if (manage_) manage_(Op::Destroy, storage_, nullptr);
    invoke_ = nullptr;
    manage_ = nullptr;
  }

 private:
  enum class Op { MoveFrom, Destroy };

  // Expects this object to be empty, since it overwrites the buffer without destroying anything.
  void MoveFrom(InlineFunction& other) {
    if (!other.invoke_) return;
    other.manage_(Op::MoveFrom, storage_, other.storage_);
    invoke_ = other.invoke_;
    manage_ = other.manage_;
    other.invoke_ = nullptr;
    other.manage_ = nullptr;
  }

  // Aligned to match the alignment check in the constructor.
  alignas(std::max_align_t) unsigned char storage_[Capacity] = {};
  R (*invoke_)(void*, Args...) = nullptr;
  void (*manage_)(Op, void*, void*) = nullptr;
};

}  // namespace burrow::engine
