/*
 * Plays named states from a shared controller description and turns the current state into a
 * stickman pose. Descriptions come from a process-wide map, which is filled by the built-in
 * controller, by registration, or by parsing a JSON file on first lookup. Binding one copies its
 * parameters into per-animator values and precomputes hashes and trigger indices, so those arrays
 * stay parallel to the description's lists and must be rebuilt together. Each update consumes at
 * most one trigger, then advances time and follows finished one-shots. The pose function only
 * reads the animator, so it can be called at any point after an update.
 */
#include "engine/render/Animator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Maths.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/data/ValueCodec.h"
#include "engine/render/Material.h"
#include "platform/Files.h"

namespace burrow::engine {
namespace {

using Kind = Animator::ParameterKind;

std::shared_ptr<const Animator::Controller> BuildStickmanController();

using ControllerMap = std::map<std::string, std::shared_ptr<const Animator::Controller>, std::less<>>;
ControllerMap& Controllers() {
  // Built on the first call, so lookups and registrations work whatever the order of static
  // initialisation. The map's transparent comparator lets Find search by string_view without
  // making a string.
  static ControllerMap controllers{{"Stickman", BuildStickmanController()}};
  return controllers;
}

std::shared_ptr<const Animator::Controller> BuildStickmanController() {
  auto c = std::make_shared<Animator::Controller>();
  for (const char* name : {"RegularRunningVelocity", "GoofyRunningVelocity", "HeroRunningVelocity",
                           "HandsRunningVelocity", "DrunkRunningVelocity"})
    c->parameters.push_back({name, Kind::Float});
  // trigger, state it starts, clip seconds, loops
  struct Move {
    const char* trigger;
    const char* state;
    float length;
    bool loop;
  };
  // The order is a priority: each row appends one transition, and Update takes the first whose
  // trigger is set. With Stun and PickItem both set, Stun starts first and PickItem stays pending
  // for the next update.
  const Move moves[] = {
      {"Stun", "Stun", 1.2f, false},
      {"PickItem", "PickItem", 0.8f, false},
      {"StumbleBackwards", "StumbleBackwards", 1.f, false},
      {"IsAngryIdle", "AngryIdle", 1.5f, true},
      {"IsCheeringIdle", "CheeringIdle", 1.f, true},
      {"Crawling", "Crawl", 1.2f, true},
      {"SlideDown", "SlideDown", 0.8f, true},
      {"Running", "Run", 0.66f, true},
      {"InWaterRunning", "InWaterRun", 0.8f, true},
      {"FrontFlip", "FrontFlip", 0.9f, false},
      {"FailSlideDown", "FailSlideDown", 1.2f, false},
      {"WaterUpCrawl", "WaterUpCrawl", 1.f, false},
      {"LongObstacleHit", "LongObstacleHit", 1.f, false},
      {"FallFlat", "FallFlat", 1.5f, false},
      {"RunDownAware", "RunDownAware", 0.8f, false},
  };
  c->defaultState = "Run";
  // Run is added ahead of the table with no next state, since it loops. The check in the loop
  // below then keeps the Running row from adding it a second time; that row still gets its trigger
  // and transition.
  c->states.push_back({"Run", "Run", 0.66f, true, ""});
  for (const Move& move : moves) {
    c->parameters.push_back({move.trigger, Kind::Trigger});
    // Looping moves also carry "Run" as their next state, but Update reads it only for one-shots;
    // a loop is left through a trigger.
    if (std::string_view(move.state) != "Run") c->states.push_back({move.state, move.state, move.length, move.loop, "Run"});
    c->transitions.push_back({move.trigger, move.state});
  }
  for (auto& parameter : c->parameters) parameter.nameHash = Animator::StringToHash(parameter.name);
  return c;
}

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::Float: return "float";
    case Kind::Int: return "int";
    case Kind::Bool: return "bool";
    case Kind::Trigger: return "trigger";
  }
  return "?";
}

const std::string kNoState;

}  // namespace

// ---- controllers ----------------------------------------------------------------------------------

std::shared_ptr<const Animator::Controller> Animator::Controller::Parse(const nlohmann::json& j, std::string& error) {
  // Problems are gathered rather than returned one at a time, so a single call reports everything
  // wrong with the description. A non-empty error at the end discards the whole controller, which
  // is why entries with problems may still be appended along the way.
  error.clear();
  auto problem = [&](const std::string& text) { error += (error.empty() ? "" : "; ") + text; };
  if (!j.is_object()) {
    problem("an animator controller is a JSON object");
    return nullptr;
  }
  auto c = std::make_shared<Controller>();
  auto stringOf = [](const nlohmann::json& o, const char* key) {
    auto it = o.find(key);
    return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
  };

  for (const auto& p : j.value("parameters", nlohmann::json::array())) {
    Parameter parameter;
    parameter.name = p.is_object() ? stringOf(p, "name") : "";
    std::string kind = p.is_object() ? stringOf(p, "kind") : "";
    if (parameter.name.empty()) {
      problem("a parameter without a name");
      continue;
    }
    if (kind == "Float") {
      parameter.kind = Kind::Float;
    } else if (kind == "Int") {
      parameter.kind = Kind::Int;
    } else if (kind == "Bool") {
      parameter.kind = Kind::Bool;
    } else if (kind == "Trigger") {
      parameter.kind = Kind::Trigger;
    } else {
      problem("parameter '" + parameter.name + "' has kind '" + kind + "' (expected Float, Int, Bool or Trigger)");
      continue;
    }
    if (auto d = p.find("default"); d != p.end()) {
      // The unsigned test comes first because converting a huge unsigned number to int64_t would
      // wrap: 18446744073709551615 would turn into -1 and pass the range check.
      const bool fitsInt = d->is_number_integer() && !(d->is_number_unsigned() && d->get<uint64_t>() > INT32_MAX) &&
                           d->get<int64_t>() >= INT32_MIN && d->get<int64_t>() <= INT32_MAX;
      bool read = true;
      if (parameter.kind == Kind::Bool && d->is_boolean()) parameter.defaultBool = d->get<bool>();
      else if (parameter.kind == Kind::Int && fitsInt) parameter.defaultInt = d->get<int>();
      else if (parameter.kind != Kind::Float || !JsonToFloat(*d, parameter.defaultFloat)) read = false;
      if (!read) problem("parameter '" + parameter.name + "' has a default that is not a " + kind);
    }
    parameter.nameHash = StringToHash(parameter.name);
    // Compared by hash and not by name, because values are looked up by hash alone: a second
    // parameter with the same hash could not be reached.
    for (const Parameter& other : c->parameters)
      if (other.nameHash == parameter.nameHash) problem("parameter '" + parameter.name + "' is declared twice");
    c->parameters.push_back(std::move(parameter));
  }

  for (const auto& s : j.value("states", nlohmann::json::array())) {
    State state;
    if (!s.is_object() || (state.name = stringOf(s, "name")).empty()) {
      problem("a state without a name");
      continue;
    }
    state.clip = stringOf(s, "clip");
    if (state.clip.empty()) state.clip = state.name;
    state.length = s.value("length", 1.f);
    state.loop = s.value("loop", true);
    state.next = stringOf(s, "next");
    // NormalizedTime divides by the length, and Update subtracts it to find the leftover time, so
    // zero is rejected as well as negative values.
    if (!(state.length > 0.f)) problem("state '" + state.name + "' needs a positive length");
    for (const State& other : c->states)
      if (other.name == state.name) problem("state '" + state.name + "' is declared twice");
    c->states.push_back(std::move(state));
  }
  // Used only once all states are read, so a state may name a later one as its next.
  auto hasState = [&](const std::string& name) {
    return std::any_of(c->states.begin(), c->states.end(), [&](const State& s) { return s.name == name; });
  };
  if (c->states.empty()) problem("a controller needs at least one state");
  c->defaultState = stringOf(j, "defaultState");
  // Without a named default the first listed state is used. The emptiness checks here and on the
  // next line avoid a second message when there are no states at all.
  if (c->defaultState.empty() && !c->states.empty()) c->defaultState = c->states.front().name;
  if (!c->states.empty() && !hasState(c->defaultState)) problem("default state '" + c->defaultState + "' is not a state");
  for (const State& state : c->states)
    if (!state.next.empty() && !hasState(state.next))
      problem("state '" + state.name + "' returns to '" + state.next + "', which is not a state");

  for (const auto& t : j.value("transitions", nlohmann::json::array())) {
    Transition transition{t.is_object() ? stringOf(t, "trigger") : "", t.is_object() ? stringOf(t, "to") : ""};
    // Needs the complete parameter and state lists, so transitions are read last. A parameter of
    // another kind under the right name is refused too.
    auto trigger = std::find_if(c->parameters.begin(), c->parameters.end(),
                                [&](const Parameter& p) { return p.name == transition.trigger; });
    if (trigger == c->parameters.end() || trigger->kind != Kind::Trigger) {
      problem("transition on '" + transition.trigger + "', which is not a trigger parameter");
    } else if (!hasState(transition.to)) {
      problem("transition on '" + transition.trigger + "' goes to '" + transition.to + "', which is not a state");
    }
    c->transitions.push_back(std::move(transition));
  }
  if (!error.empty()) return nullptr;
  return c;
}

void Animator::Controller::Register(std::string name, std::shared_ptr<const Controller> description) {
  // Replacing an entry affects later lookups only: an animator that is already bound shares
  // ownership of the old description and keeps playing it.
  Controllers()[std::move(name)] = std::move(description);
}

std::shared_ptr<const Animator::Controller> Animator::Controller::Find(std::string_view name, std::string* error) {
  auto fail = [error](std::string message) -> std::shared_ptr<const Controller> {
    if (error) *error = std::move(message);
    return nullptr;
  };
  auto& all = Controllers();
  // Registered names win over files, so code can register "animators/Name" itself and the file is
  // then not read.
  if (auto it = all.find(name); it != all.end()) return it->second;
  constexpr std::string_view kFolder = "animators/";
  if (!name.starts_with(kFolder)) return fail("no controller named " + Quoted(name));
  const std::string_view shortName = name.substr(kFolder.size());
  // "animators/Hero" leaves "Hero", and "animators/npc/Hero" leaves "npc/Hero"; both are accepted.
  // Two dots anywhere are refused, even inside a name. A leading slash is refused because
  // appending an absolute path would drop the asset root in front of it.
  if (shortName.empty() || shortName.find("..") != std::string_view::npos || shortName.front() == '/')
    return fail("controller path " + Quoted(name) + " must stay inside animators/");
  const std::filesystem::path file = Material::AssetRoot() / "animators" / (std::string(shortName) + ".json");
  std::string readError;
  const auto text = platform::ReadFile(file, &readError, Resources::kMaxFileBytes);
  if (!text) return fail("controller '" + std::string(name) + "': " + readError);
  // With exceptions turned off, malformed text yields a discarded value, which the next line turns
  // into an error message.
  const auto json = nlohmann::json::parse(*text, nullptr, false);
  if (json.is_discarded()) return fail(file.string() + ": not valid JSON");
  std::string problems;
  auto parsed = Parse(json, problems);
  if (!parsed) return fail(file.string() + ": " + problems);
  // Caches successes only, under the full name including the folder. A file that failed to load is
  // read again on the next lookup, so it can be corrected while the program runs.
  Register(std::string(name), parsed);
  return parsed;
}

// ---- the animator ---------------------------------------------------------------------------------

void Animator::Describe(TypeBuilder<Animator>& type) {
  type.Field("controller", &Animator::controller, "registered controller name");
  // The controller is looked up when the animator starts; a missing one stops the game before it starts.
  type.Check([](const Animator& animator, DecodeContext& ctx) {
    std::string error;
    // The same lookup as OnCreate makes, so a controller file is already parsed and cached when
    // the animator starts.
    if (Controller::Find(animator.controller, &error)) return;
    auto scope = ctx.EnterField("controller");
    ctx.Problem(error);
  });
  type.Field("speed", &Animator::speed, "playback speed");
  type.Field("startValues", &Animator::startValues, "parameters set at creation: [{\"name\": ..., \"value\": ...}]");
  type.Method("Rebind", &Animator::Rebind);
}

int Animator::StringToHash(std::string_view name) {
  uint32_t hash = 2166136261u;
  for (char c : name) {
    // The cast keeps bytes from 0x80 up positive where char is signed; sign extension would
    // otherwise give such names different hashes on different platforms. The unsigned arithmetic
    // wraps by design, and the returned int may be negative.
    hash ^= static_cast<uint8_t>(c);
    hash *= 16777619u;
  }
  return static_cast<int>(hash);
}

void Animator::OnCreate() {
  // Returning here also skips startValues: code that binds its own controller sets its own
  // parameters.
  if (controller_) return;  // set in code before the object went live
  std::string error;
  auto found = Controller::Find(controller, &error);
  if (!found) Log::Error("Animator on '" + GetGameObject().Name() + "': " + error);
  // Must come before the start values, because binding ends in Rebind, which puts all parameters
  // back to their defaults.
  SetController(std::move(found));
  for (const StartValue& start : startValues) {
    const int hash = StringToHash(start.name);
    const Value* value = FindValue(hash);
    if (!value) {
      // With no controller every name would fail, and the missing controller has been logged
      // already, so only a real mismatch is reported.
      if (controller_)
        Log::Error("Animator on '" + GetGameObject().Name() + "': controller '" + controller +
                   "' has no parameter named '" + start.name + "'");
      continue;
    }
    // Start values are floats for every kind, so the parameter's own kind picks the conversion:
    // 2.6 sets an Int to 3 and a Bool to true. Choosing the setter this way also avoids its
    // wrong-kind warning.
    switch (value->kind) {
      case Kind::Float: SetFloat(hash, start.value); break;
      case Kind::Int: SetInteger(hash, static_cast<int>(std::lround(start.value))); break;
      case Kind::Bool: SetBool(hash, start.value != 0.f); break;
      case Kind::Trigger:
        if (start.value != 0.f) SetTrigger(hash);
        break;
    }
  }
}

void Animator::OnUpdate() { Update(GetWorld().DeltaTime()); }

void Animator::SetController(std::shared_ptr<const Controller> description) {
  controller_ = std::move(description);
  // The stride clock restarts only here. Rebind leaves it running.
  clock_ = 0.f;
  values_.clear();
  stateHashes_.clear();
  transitionTriggers_.clear();
  if (controller_) {
    // Values keep the order of the parameters, which Rebind relies on when it pairs them by index.
    // A zero hash marks a description built in code without hashes, so it is computed here.
    for (const Parameter& p : controller_->parameters) values_.push_back(Value{p.nameHash ? p.nameHash : StringToHash(p.name), p.kind});
    for (const State& s : controller_->states) stateHashes_.push_back(StringToHash(s.name));
    for (const Transition& t : controller_->transitions) {
      const Value* trigger = FindValue(StringToHash(t.trigger));
      // The pointer difference is the index in values_. The values must all be in place by now,
      // and an index is kept rather than a pointer so that it does not depend on where the
      // vector's storage lies.
      transitionTriggers_.push_back(trigger ? static_cast<int>(trigger - values_.data()) : -1);
    }
  }
  // Comes last, since it fills in the values created above and enters the default state.
  Rebind();
}

const std::vector<Animator::Parameter>& Animator::Parameters() const {
  // A static empty list gives the returned reference something lasting to refer to when no
  // controller is bound.
  static const std::vector<Parameter> kNone;
  return controller_ ? controller_->parameters : kNone;
}

void Animator::Rebind() {
  if (!controller_) {
    state_ = -1;
    stateTime_ = 0.f;
    return;
  }
  for (size_t i = 0; i < values_.size(); ++i) {
    const Parameter& p = controller_->parameters[i];
    values_[i].f = p.defaultFloat;
    values_[i].i = p.defaultInt;
    // Triggers come out cleared even if a description built in code sets defaultBool on one.
    values_[i].b = p.kind == Kind::Bool && p.defaultBool;
  }
  // An unknown default state gives -1, and Update then does nothing until a controller with a
  // valid default is bound.
  Enter(StateIndex(controller_->defaultState));
}

Animator::Value* Animator::FindValue(int hash) {
  for (Value& value : values_)
    if (value.hash == hash) return &value;
  return nullptr;
}

const Animator::Value* Animator::FindValue(int hash) const {
  for (const Value& value : values_)
    if (value.hash == hash) return &value;
  return nullptr;
}

Animator::Value* Animator::FindValueOfKind(int hash, ParameterKind kind, const char* operation) {
  Value* value = FindValue(hash);
  // Setters come through here and warn on a mismatch. Getters use FindValue directly and quietly
  // return zero or false, which lets the pose code ask for parameters a controller may lack.
  if (value && value->kind == kind) return value;
  Log::Warning(std::string("Animator on '") + (controller_ ? GetGameObject().Name() : std::string("?")) + "': " +
               operation + " of hash " + std::to_string(hash) + ": " +
               (value ? std::string("the parameter is a ") + KindName(value->kind) : "no such parameter"));
  return nullptr;
}

bool Animator::GetBoolOfKind(int hash, ParameterKind kind) const {
  const Value* value = FindValue(hash);
  // Bools and triggers share the field b, so the kind check is what keeps GetBool from reading a
  // trigger and IsTriggerSet from reading a bool.
  return value && value->kind == kind && value->b;
}

void Animator::SetFloat(int hash, float v) {
  if (Value* value = FindValueOfKind(hash, Kind::Float, "SetFloat")) value->f = v;
}

float Animator::GetFloat(int hash) const {
  const Value* value = FindValue(hash);
  return value && value->kind == Kind::Float ? value->f : 0.f;
}

void Animator::SetInteger(int hash, int v) {
  if (Value* value = FindValueOfKind(hash, Kind::Int, "SetInteger")) value->i = v;
}

int Animator::GetInteger(int hash) const {
  const Value* value = FindValue(hash);
  return value && value->kind == Kind::Int ? value->i : 0;
}

void Animator::SetBool(int hash, bool v) {
  if (Value* value = FindValueOfKind(hash, Kind::Bool, "SetBool")) value->b = v;
}

bool Animator::GetBool(int hash) const { return GetBoolOfKind(hash, Kind::Bool); }

void Animator::SetTrigger(int hash) {
  if (Value* value = FindValueOfKind(hash, Kind::Trigger, "SetTrigger")) value->b = true;
}

void Animator::ResetTrigger(int hash) {
  if (Value* value = FindValueOfKind(hash, Kind::Trigger, "ResetTrigger")) value->b = false;
}

int Animator::StateIndex(std::string_view name) const {
  if (!controller_) return -1;
  for (size_t i = 0; i < controller_->states.size(); ++i)
    if (controller_->states[i].name == name) return static_cast<int>(i);
  return -1;
}

void Animator::Enter(int state) {
  state_ = state;
  stateTime_ = 0.f;
}

void Animator::Update(float dt) {
  if (!controller_ || state_ < 0) return;
  for (size_t i = 0; i < transitionTriggers_.size(); ++i) {
    if (transitionTriggers_[i] < 0) continue;
    Value& trigger = values_[static_cast<size_t>(transitionTriggers_[i])];
    if (!trigger.b) continue;
    // Cleared before entering, so one SetTrigger causes one transition. Entering the state already
    // playing restarts it from zero.
    trigger.b = false;
    Enter(StateIndex(controller_->transitions[i].to));
    // One transition per update: other set triggers stay set and can interrupt this state on
    // following updates.
    break;
  }
  if (state_ < 0) return;
  // Runs after the transition, so a state just entered already receives this frame's time. At
  // speed 0 the time stands still while triggers still work.
  stateTime_ += dt * speed;
  clock_ += dt * speed;
  // A one-shot ends into the state it returns to; loops never end.
  for (int guard = 0; guard < 8; ++guard) {
    const State& state = controller_->states[static_cast<size_t>(state_)];
    if (state.loop || stateTime_ < state.length) break;
    // Time past the end is carried over so that playback does not lose a fraction of a frame.
    // PickItem lasts 0.8 s: at 0.75 s, a step of 0.1 s ends it and starts Run at 0.05 s. A long
    // step may pass through several one-shots; the limit of 8 stops one-shots that lead to each
    // other from looping on here.
    float leftover = stateTime_ - state.length;
    int next = StateIndex(state.next.empty() ? controller_->defaultState : state.next);
    if (next < 0) break;
    Enter(next);
    // Must follow Enter, which resets the time to zero.
    stateTime_ = leftover;
  }
}

const std::string& Animator::CurrentStateName() const {
  // A valid state_ implies a bound controller, because SetController resets both through Rebind;
  // that is why the accessors here test only the index.
  return state_ >= 0 ? controller_->states[static_cast<size_t>(state_)].name : kNoState;
}

const std::string& Animator::CurrentClip() const {
  return state_ >= 0 ? controller_->states[static_cast<size_t>(state_)].clip : kNoState;
}

int Animator::CurrentStateHash() const { return state_ >= 0 ? stateHashes_[static_cast<size_t>(state_)] : 0; }

float Animator::NormalizedTime() const {
  if (state_ < 0) return 0.f;
  // Not wrapped: 1.65 s into the 0.66 s Run clip gives 2.5. Callers that need a position within
  // the cycle take the fraction themselves.
  return stateTime_ / controller_->states[static_cast<size_t>(state_)].length;
}

bool Animator::IsLooping() const { return state_ >= 0 && controller_->states[static_cast<size_t>(state_)].loop; }

// ---- stickman pose --------------------------------------------------------------------------------

namespace {

struct RunStyle {
  const char* parameter;
  float armSwing, legSwing, armOffset, lean, roll, cycle;  // degrees, and seconds per stride cycle
};
// The names must match the controller's Float parameters. One that is missing reads as 0 and its
// style drops out of the blend.
constexpr RunStyle kRunStyles[] = {
    {"RegularRunningVelocity", 40.f, 35.f, 0.f, 10.f, 0.f, 0.66f},
    {"GoofyRunningVelocity", 70.f, 45.f, 0.f, 5.f, 10.f, 0.8f},
    {"DrunkRunningVelocity", 20.f, 30.f, 0.f, 5.f, 20.f, 1.f},
    {"HeroRunningVelocity", 5.f, 40.f, -60.f, 25.f, 0.f, 0.6f},
    {"HandsRunningVelocity", 10.f, 35.f, 160.f, 5.f, 0.f, 0.66f},
};

StickmanPose RunPose(const Animator& animator, float time) {
  StickmanPose pose;
  float total = 0.f;
  for (const RunStyle& style : kRunStyles) total += std::max(0.f, animator.GetFloat(Animator::StringToHash(style.parameter)));
  // Regular and Goofy both at 1 total 2, so each weighs 0.5 and the lean is 0.5 * 10 + 0.5 * 5 =
  // 7.5 degrees. Regular alone at 0.5 is not scaled up, so a slow run takes half-size strides.
  float normaliser = total > 1.f ? 1.f / total : 1.f;  // blend, but never beyond a full stride
  for (const RunStyle& style : kRunStyles) {
    // The clamp has to match the one used for the total, or negative speeds would upset the
    // weights.
    float weight = std::max(0.f, animator.GetFloat(Animator::StringToHash(style.parameter))) * normaliser;
    if (weight == 0.f) continue;
    // Each style keeps its own cycle length on the shared clock, so blended styles drift in and
    // out of step.
    float phase = 2.f * kPi * time / style.cycle;
    float swing = std::sin(phase);
    // Each arm swings against the leg on its own side, as in a natural run. The offset moves the
    // centre of the swing: -60 for Hero, 160 for Hands.
    pose.leftArm += weight * (style.armOffset - style.armSwing * swing);
    pose.rightArm += weight * (style.armOffset + style.armSwing * swing);
    pose.leftLeg += weight * style.legSwing * swing;
    pose.rightLeg -= weight * style.legSwing * swing;
    pose.torsoPitch += weight * style.lean;
    // Half the phase makes one sway last two stride cycles: 2 s for the Drunk style with its 1 s
    // cycle.
    pose.torsoRoll += weight * style.roll * std::sin(phase * 0.5f);
    // The absolute cosine peaks twice per cycle, when the legs pass each other, lifting the body
    // by up to 0.05 m at full weight.
    pose.bob += weight * 0.05f * std::fabs(std::cos(phase));
  }
  return pose;
}

}  // namespace

StickmanPose ComputeStickmanPose(const Animator& animator, float time) {
  const std::string& clip = animator.CurrentClip();
  float t = animator.NormalizedTime();
  // Loops use the fraction of the cycle, so 2.5 becomes 0.5. One-shots stop at 1 and hold their
  // final pose if they have no state to go on to.
  float u = animator.IsLooping() ? t - std::floor(t) : Clamp01(t);
  float wave = std::sin(kPi * u);  // 0 -> 1 -> 0 over a one-shot
  // Moves are chosen by clip, not state name, so a controller may name its states freely and reuse
  // these clips. An unknown or empty clip keeps this neutral pose.
  StickmanPose pose;
  if (clip == "Run" || clip == "RunDownAware" || clip == "InWaterRun") {
    pose = RunPose(animator, time);
    // An offset on top of the blended lean: a regular run at 10 degrees ends up leaning back by 5.
    if (clip == "RunDownAware") pose.torsoPitch -= 15.f;
    // Replaces the arm swing entirely; the legs and torso keep the run blend.
    if (clip == "InWaterRun") pose.leftArm = pose.rightArm = 60.f;
  } else if (clip == "Stun") {
    // Three full sways, ending at zero.
    pose.torsoRoll = 15.f * std::sin(6.f * kPi * u);
  } else if (clip == "PickItem") {
    pose.torsoPitch = 60.f * wave;
    pose.leftArm = pose.rightArm = 70.f * wave;
  } else if (clip == "StumbleBackwards") {
    pose.bodyPitch = -30.f * wave;
    pose.leftArm = pose.rightArm = 60.f * wave;
  } else if (clip == "LongObstacleHit") {
    pose.bodyPitch = -60.f * wave;
  } else if (clip == "AngryIdle") {
    pose.leftArm = pose.rightArm = -20.f;
    // Four whole waves per cycle, between 7 and 13 degrees. Looping clips use whole waves so that
    // nothing jumps when u wraps to 0.
    pose.torsoPitch = 10.f + 3.f * std::sin(8.f * kPi * u);
  } else if (clip == "CheeringIdle") {
    pose.leftArm = 160.f + 20.f * std::sin(4.f * kPi * u);
    pose.rightArm = 160.f - 20.f * std::sin(4.f * kPi * u);
    // The absolute value turns one sine wave into two hops per cycle, both upwards.
    pose.bob = 0.05f * std::fabs(std::sin(2.f * kPi * u));
  } else if (clip == "Crawl") {
    pose.bodyPitch = 80.f;
    pose.leftArm = 30.f * std::sin(2.f * kPi * u);
    pose.rightArm = -pose.leftArm;
    pose.leftLeg = 20.f * std::sin(2.f * kPi * u);
    pose.rightLeg = -pose.leftLeg;
  } else if (clip == "SlideDown" || clip == "FailSlideDown") {
    pose.bodyPitch = -40.f;
    pose.leftLeg = pose.rightLeg = 60.f;
    pose.leftArm = pose.rightArm = 40.f;
    if (clip == "FailSlideDown") pose.torsoRoll = 25.f * wave;
  } else if (clip == "FrontFlip") {
    // A full turn over the clip, so it ends in the orientation it began with, while arms and
    // height return to zero through wave.
    pose.bodyPitch = 360.f * u;
    pose.leftArm = pose.rightArm = 150.f * wave;
    pose.bob = 0.6f * wave;
  } else if (clip == "WaterUpCrawl") {
    pose.bodyPitch = 60.f * (1.f - u);
  } else if (clip == "FallFlat") {
    // Reaches 90 degrees a third of the way in, which is 0.5 s of the built-in 1.5 s clip, then
    // stays flat.
    pose.bodyPitch = 90.f * Clamp01(u * 3.f);
  }
  return pose;
}

}  // namespace burrow::engine
