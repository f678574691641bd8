#pragma once
// A float setter whose captures fit one pointer and copy as plain bytes (the usual `[p](float x) { ... }`),
// kept in 16 bytes beside the tween's running state, so updating the tween reads no other record.
// Bigger or non-trivial setters go in a TweenSetter instead.
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

namespace burrow::engine {

class SmallFloatSetter {
 public:
  static constexpr size_t kCapacity = sizeof(void*);

  // Function pointers stay with TweenSetter, which treats a null one as no setter.
  template <class F, class D = std::decay_t<F>>
  static constexpr bool kFits = std::is_class_v<D> && sizeof(D) <= kCapacity && alignof(D) <= alignof(void*) &&
                                std::is_trivially_copyable_v<D> && std::is_invocable_v<D&, float>;

  // Consecutive slots of a tween pass whose new values are already worked out.
  struct Run {
    SmallFloatSetter* setters;
    const float* values;  // what each setter is given
    float* elapsed;       // advanced by dt just before its setter runs
    float dt;
    const uint8_t* ready;  // slots to run; the run ends at the first that is not (a setter may clear later ones)
    uint32_t end;
  };

  SmallFloatSetter() = default;
  template <class F, class D = std::decay_t<F>, class = std::enable_if_t<kFits<F>>>
  explicit SmallFloatSetter(F&& f) : ops_(&kOps<D>) {
    ::new (static_cast<void*>(storage_)) D(std::forward<F>(f));
  }

  explicit operator bool() const { return ops_ != nullptr; }
  void operator()(float value) { ops_->call(storage_, value); }
  // The captures are plain bytes: forgetting the type is enough.
  void Reset() { ops_ = nullptr; }

  // Runs slot `begin` (this setter) and then every following ready slot whose setter is of the same type,
  // with that type's body built into the loop, so a block of alike tweens costs one indirect call.
  // Returns the first slot not run.
  uint32_t RunFrom(uint32_t begin, const Run& run) const { return ops_->runFrom(begin, run); }

 private:
  struct Ops {
    void (*call)(void* self, float value);
    uint32_t (*runFrom)(uint32_t begin, const Run& run);
  };

  template <class D>
  static uint32_t RunAlike(uint32_t j, const Run& run) {
    // Copied out, so the loop keeps them in registers whatever the setter stores.
    SmallFloatSetter* const setters = run.setters;
    const float* const values = run.values;
    float* const elapsed = run.elapsed;
    const float dt = run.dt;
    const uint8_t* const ready = run.ready;
    const uint32_t end = run.end;
    const Ops* const ops = setters[j].ops_;
    do {
      elapsed[j] += dt;
      (*std::launder(reinterpret_cast<D*>(setters[j].storage_)))(values[j]);
      ++j;
    } while (j < end && ready[j] && setters[j].ops_ == ops);
    return j;
  }

  template <class D>
  static constexpr Ops kOps{
      [](void* self, float value) { (*static_cast<D*>(self))(value); },
      &RunAlike<D>,
  };

  const Ops* ops_ = nullptr;
  alignas(void*) unsigned char storage_[kCapacity] = {};
};
static_assert(sizeof(SmallFloatSetter) == 16, "a small setter is its type and one pointer of captures");

}  // namespace burrow::engine
