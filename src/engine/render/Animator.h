#pragma once
// A small state-machine animator: named parameters (float, int, bool, trigger) addressed by name hash, and
// states that play clips. Triggers switch to one-shot states that return to another state (the run state)
// when their clip ends, or to looping states that stay. Nothing is skinned here: a pose function reads the
// current state, its normalised time and the float parameters and poses a stickman procedurally.
//
// Controllers are shared descriptions, registered by name ("Stickman" is built in) or parsed from JSON:
//   {"defaultState": "Run",
//    "parameters": [{"name": "RegularRunningVelocity", "kind": "Float", "default": 0},
//                   {"name": "Stun", "kind": "Trigger"}],
//    "states": [{"name": "Run", "clip": "Run", "length": 0.66, "loop": true},
//               {"name": "Stun", "length": 1.2, "loop": false, "next": "Run"}],
//    "transitions": [{"trigger": "Stun", "to": "Stun"}]}
// Transitions fire from any state; a one-shot state without "next" returns to the default state.
// A controller named "animators/Name" is read from assets/animators/Name.json the first time it is asked for.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/TypeRegistry.h"

namespace burrow::engine {

class Animator : public Behaviour {
 public:
  enum class ParameterKind : uint8_t { Float, Int, Bool, Trigger };

  struct Parameter {
    std::string name;
    ParameterKind kind = ParameterKind::Float;
    float defaultFloat = 0.f;
    int defaultInt = 0;
    bool defaultBool = false;
    int nameHash = 0;
  };
  struct State {
    std::string name;
    std::string clip;      // defaults to the state's name
    float length = 1.f;    // seconds of one clip cycle
    bool loop = true;
    std::string next;      // one-shot states: where to go when the clip ends ("" = the default state)
  };
  struct Transition {
    std::string trigger;
    std::string to;
  };
  struct Controller {
    std::vector<Parameter> parameters;
    std::vector<State> states;
    std::vector<Transition> transitions;
    std::string defaultState;

    // Null, with every problem found listed in `error`, when the description is inconsistent.
    static std::shared_ptr<const Controller> Parse(const nlohmann::json& description, std::string& error);
    // Later registrations of a name replace earlier ones.
    static void Register(std::string name, std::shared_ptr<const Controller> controller);
    // A registered controller, or one loaded from its file; null with `error` saying why.
    static std::shared_ptr<const Controller> Find(std::string_view name, std::string* error = nullptr);
  };

  // A parameter value scene data sets when the animator is created (a non-zero value sets a bool or trigger).
  struct StartValue {
    std::string name;
    float value = 0.f;
    friend bool operator==(const StartValue&, const StartValue&) = default;
  };

  static void Describe(TypeBuilder<Animator>& type);

  std::string controller = "Stickman";  // registered controller name, or "animators/Name" for a file
  float speed = 1.f;                    // playback speed of every state
  std::vector<StartValue> startValues{};  // applied once at creation; Rebind returns to the controller's defaults

  // FNV-1a of the name: stable across runs and builds.
  static int StringToHash(std::string_view name);

  void OnCreate() override;
  void OnUpdate() override;

  // Binds a controller (parameters at their defaults, the default state). Null leaves it empty.
  void SetController(std::shared_ptr<const Controller> description);
  const Controller* GetController() const { return controller_.get(); }

  // Unknown hashes, or parameters of another kind, are ignored with a warning.
  void SetFloat(int hash, float value);
  float GetFloat(int hash) const;
  void SetInteger(int hash, int value);
  int GetInteger(int hash) const;
  void SetBool(int hash, bool value);
  bool GetBool(int hash) const;
  // A set trigger stays set until a transition consumes it or it is reset.
  void SetTrigger(int hash);
  void ResetTrigger(int hash);
  bool IsTriggerSet(int hash) const { return GetBoolOfKind(hash, ParameterKind::Trigger); }
  void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
  void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
  bool HasParameter(int hash) const { return FindValue(hash) != nullptr; }
  // The controller's parameters in declared order.
  const std::vector<Parameter>& Parameters() const;
  // Every parameter back to its default, triggers cleared, the default state from its start.
  void Rebind();

  // Takes one set trigger's transition (the first listed), then advances the current state by dt * speed;
  // a one-shot state that ends passes its leftover time on to the state it returns to.
  void Update(float dt);

  const std::string& CurrentStateName() const;
  const std::string& CurrentClip() const;
  int CurrentStateHash() const;
  // Seconds in the current state, and that over the clip length (past 1 for loops that repeated).
  float StateTime() const { return stateTime_; }
  float NormalizedTime() const;
  bool IsLooping() const;
  // Seconds of playback since the controller was bound (times speed); drives stride cycles.
  float PlaybackTime() const { return clock_; }

 private:
  struct Value {
    int hash = 0;
    ParameterKind kind = ParameterKind::Float;
    float f = 0.f;
    int i = 0;
    bool b = false;
  };
  Value* FindValue(int hash);
  const Value* FindValue(int hash) const;
  Value* FindValueOfKind(int hash, ParameterKind kind, const char* operation);
  bool GetBoolOfKind(int hash, ParameterKind kind) const;
  int StateIndex(std::string_view name) const;
  void Enter(int state);

  std::shared_ptr<const Controller> controller_;
  std::vector<Value> values_;
  std::vector<int> stateHashes_;
  // Per transition, the index in values_ of its trigger (-1: the controller has no such trigger): found once
  // when the controller is bound instead of hashing every trigger's name every frame.
  std::vector<int> transitionTriggers_;
  int state_ = -1;
  float stateTime_ = 0.f;
  float clock_ = 0.f;
};

// Joint angles of a stickman in degrees (+ swings forward), and its bob in metres.
struct StickmanPose {
  float leftArm = 0.f, rightArm = 0.f;  // about the shoulders
  float leftLeg = 0.f, rightLeg = 0.f;  // about the hips
  float torsoPitch = 0.f;  // lean forward
  float torsoRoll = 0.f;   // sway sideways
  float bodyPitch = 0.f;   // whole body about its hips: flips, falls
  float bob = 0.f;         // up
  friend bool operator==(const StickmanPose&, const StickmanPose&) = default;
};

// The pose for the animator's state: the run state blends the five running styles, each weighted by its
// speed parameter ("RegularRunningVelocity", "GoofyRunningVelocity", ...); other states play their move over
// their normalised time. `time` (seconds, any running clock) drives the stride cycle.
StickmanPose ComputeStickmanPose(const Animator& animator, float time);

}  // namespace burrow::engine
