/*
 * Checks the data of each level scene, plays the levels that pass with three bots over a run of
 * seeds, and prints a table, the curve's rules and notes on what went wrong. CheckLevelData builds
 * a scene in a scratch world and walks it with DataChecks, while PlayLevel plays one whole game
 * from the menu in a new world. RunLevelValidator calls both for one level after another, adds the
 * runs to that level's tallies and has the curve judge it against the levels before. PlayLevel
 * replaces process-wide state (random seed, preferences, analytics, player record), so runs must
 * follow one another and not overlap.
 */
#include "app/LevelValidator.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>

#include "app/DifficultyCurve.h"
#include "app/GameFrame.h"
#include "app/GameWorld.h"
#include "app/HeadlessRun.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/data/ProblemList.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/TextAsset.h"
#include "engine/input/Input.h"
#include "engine/services/AnalyticsClient.h"
#include "engine/services/MemoryPreferencesStore.h"
#include "engine/services/Preferences.h"
#include "engine/spline/Spline.h"
#include "engine/ui/Canvas.h"
#include "game/finish/FinishManager.h"
#include "game/flow/AState.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/MainMenuState.h"
#include "game/flow/TrackManager.h"
#include "game/progress/PlayerData.h"
#include "game/track/CrowdSpawner.h"
#include "game/worm/PlayerCharacterController.h"

namespace burrow::app {
namespace {

using engine::Behaviour;
using engine::GameObject;

constexpr double kRunTimeLimitSeconds = 300.0;  // a level takes about a minute; five is stuck
// World time allowed from the start of the game until the play state is on top.
constexpr double kMenuTimeLimitSeconds = 20.0;
constexpr double kStandingLimitSeconds = 20.0;  // a worm that has not moved on for this long is stuck

std::string ObjectPath(const GameObject& object) {
  std::string path = object.Name();
  for (const engine::Transform* t = object.GetTransform().Parent(); t; t = t->Parent())
    path = t->GetGameObject().Name() + "/" + path;
  return path;
}

// An untyped behaviour gets a static empty string, so the returned reference stays valid and
// matches none of the type names compared here.
const std::string& TypeName(const Behaviour& b) {
  static const std::string unknown;
  return b.Type() ? b.Type()->Name() : unknown;
}

// A field of a data-described behaviour, by name, when it has the expected C++ type.
template <class T>
const T* FieldOf(Behaviour& b, std::string_view name) {
  // Null covers an untyped behaviour, an unknown field and a field of another type. The exact type
  // match is what makes the cast from the raw address valid, and the result points into the
  // behaviour itself.
  const engine::TypeInfo* type = b.Type();
  const engine::FieldInfo* field = type ? type->FindField(name) : nullptr;
  if (!field || field->type->type != typeid(T)) return nullptr;
  return static_cast<const T*>(field->address(b));
}

// Whether a reference field of any kind (component, object, template) points at something.
std::optional<bool> ReferenceSet(Behaviour& b, std::string_view name) {
  // Three answers: no value when the field is missing or is no reference, false when it is empty,
  // true when it points at something. Callers must tell the first two apart, as they give
  // different problem lines.
  const engine::TypeInfo* type = b.Type();
  const engine::FieldInfo* field = type ? type->FindField(name) : nullptr;
  if (!field) return std::nullopt;
  void* address = field->address(b);
  switch (field->type->shape) {
    case engine::FieldType::Shape::ComponentRef:
      return static_cast<engine::ComponentRefBase*>(address)->GetBase() != nullptr;
    case engine::FieldType::Shape::ObjectRef:
      return static_cast<engine::ObjectRef*>(address)->Get() != nullptr;
    default:
      if (field->type->type == typeid(engine::TemplateRef))
        return static_cast<engine::TemplateRef*>(address)->get() != nullptr;
      return std::nullopt;
  }
}

// The object itself counts, so a tag on the spawner is as good as one on a child.
bool HasTaggedDescendant(const GameObject& object, std::string_view tag) {
  if (object.CompareTag(tag)) return true;
  for (const engine::Transform* child : object.GetTransform().Children())
    if (HasTaggedDescendant(child->GetGameObject(), tag)) return true;
  return false;
}

// Climbs from the object towards the top, which costs only its depth. An object is in its own
// hierarchy.
bool IsInHierarchyOf(const GameObject& object, const GameObject& root) {
  for (const engine::Transform* t = &object.GetTransform(); t; t = t->Parent())
    if (&t->GetGameObject() == &root) return true;
  return false;
}

// Checks of one behaviour's data; each problem line starts with where it is.
class DataChecks {
 public:
  // Keeps references to both arguments, so they must outlive the checks. Visit goes to every
  // object first, then Conclude once.
  DataChecks(std::vector<std::string>& problems, LevelFigures& figures) : problems_(problems), figures_(figures) {}

  void Visit(GameObject& object) {
    for (const auto& component : object.Components()) {
      Behaviour& b = *component;
      const std::string& type = TypeName(b);
      // Set before the checks are chosen, because Problem puts it in front of each line they
      // report.
      where_ = ObjectPath(object) + " (" + type + ")";
      if (type == "LevelManager") CheckLevelManager(b);
      else if (type == "Finish") finishes_.push_back(&object);
      else if (type == "CrowdSpawner") CheckCrowd(object, b);
      else if (type == "EatableObstacle") CheckEatable(b);
      else if (type == "DestructibleObstacle") CheckHouse(b);
      else if (type == "SelectWalls") CheckWalls(b);
      else if (type == "Mine") ++figures_.mines;
      else if (type == "VerticalWallBarrier") CheckBarrier(b);
      else if (type == "UnitsSpawner") CheckUnits(b);
    }
  }

  // How many managers and finishes a level has is known only when all its objects have been
  // visited, so these checks wait until here.
  void Conclude() {
    if (levelManagers_ != 1)
      problems_.push_back("the level needs exactly one LevelManager, it has " + std::to_string(levelManagers_));
    if (finishes_.size() != 1)
      problems_.push_back("the level needs exactly one Finish, it has " + std::to_string(finishes_.size()));
    // With several finishes the first one visited gives the length, and with none the track's own
    // length stands in, so the table still has a figure for a level that fails.
    if (!finishes_.empty()) figures_.length = finishes_.front()->GetTransform().Position().z;
    else figures_.length = splineLength_;
  }

 private:
  void Problem(const std::string& what) { problems_.push_back(where_ + ": " + what); }
  void Unreadable(std::string_view field) { Problem("cannot read its field '" + std::string(field) + "'"); }

  template <class T>
  const T* Read(Behaviour& b, std::string_view field) {
    // Reports a field it cannot read, so callers just skip their value check on null and the
    // problem is listed once.
    const T* value = FieldOf<T>(b, field);
    if (!value) Unreadable(field);
    return value;
  }
  void RequireReference(Behaviour& b, std::string_view field) {
    std::optional<bool> set = ReferenceSet(b, field);
    if (!set) Unreadable(field);
    else if (!*set) Problem("'" + std::string(field) + "' is empty");
  }

  void CheckLevelManager(Behaviour& b) {
    ++levelManagers_;
    // The cast relies on the registered name belonging to this class. An empty spline reference
    // leaves the length at 0.
    auto* manager = static_cast<game::LevelManager*>(&b);
    // The loader has refused a level without a track of two points apart.
    if (engine::Spline* spline = manager->LevelSpline.Get()) splineLength_ = spline->Length();
  }

  void CheckCrowd(GameObject& object, Behaviour& b) {
    // Written as "not above zero" so that NaN is refused along with zero and negative speeds.
    if (const float* speed = Read<float>(b, "speed"); speed && !(*speed > 0.f))
      Problem("'speed' is " + std::to_string(*speed) + ", must be positive");
    if (const int* mobs = Read<int>(b, "mobsAmount")) {
      figures_.crowdCharacters += *mobs;
    }
    RequireReference(b, "charGO");
    // Fetched here rather than through RequireReference because the container itself is needed for
    // the second check, that it sits below the spawner.
    if (const engine::ObjectRef* crowd = FieldOf<engine::ObjectRef>(b, "crowd")) {
      GameObject* container = crowd->Get();
      if (!container) Problem("'crowd' is empty");
      else if (!IsInHierarchyOf(*container, object)) Problem("'crowd' is not inside the spawner, so it outlives it");
    } else {
      Unreadable("crowd");
    }
    if (!HasTaggedDescendant(object, "CrowdStartMovingTrigger"))
      Problem("no start trigger tagged \"CrowdStartMovingTrigger\" on the spawner or below it");
  }

  void CheckEatable(Behaviour& b) {
    ++figures_.props;
    // The type cannot be null here: Visit chose this check by the type's name, and an untyped
    // behaviour has an empty one.
    const engine::FieldInfo* field = b.Type()->FindField("obstacle");
    const engine::EnumInfo* kinds = field ? engine::EnumRegistry::Instance().Find(field->type->type) : nullptr;
    if (!kinds) return Unreadable("obstacle");
    const void* raw = field->address(b);
    // Read at the enum's own width, since four bytes taken from a one-byte field would mix in its
    // neighbours. The signed types keep a stored -1 as -1.
    int value = 0;
    if (kinds->byteSize == 1) value = *static_cast<const int8_t*>(raw);
    else if (kinds->byteSize == 2) value = *static_cast<const int16_t*>(raw);
    else value = *static_cast<const int32_t*>(raw);
    // Its model's file was checked as the scene loaded.
    if (!kinds->NameOf(value)) Problem("'obstacle' " + std::to_string(value) + " is not a prop kind");
  }

  void CheckHouse(Behaviour& b) {
    ++figures_.houses;
    for (const char* field : {"MainModel", "CellsContainer", "Collider"}) RequireReference(b, field);
  }

  void CheckWalls(Behaviour& b) {
    RequireReference(b, "SelectWallObstaclePrefab");
    const std::vector<int>* powers = Read<std::vector<int>>(b, "ValuesLToR");
    if (!powers) return;
    // Sums the walls of all rows, so rows of 3 and 4 show as 7. A row too short to pass is counted
    // as well.
    figures_.drillWalls += static_cast<int>(powers->size());
    // With no wall in front the drill falls back on the second wall.
    if (powers->size() < 2) Problem("a row needs at least two walls, it has " + std::to_string(powers->size()));
  }

  void CheckBarrier(Behaviour& b) {
    ++figures_.barriers;
    for (const char* field : {"Model", "EnterTrigger", "ExitTrigger"}) RequireReference(b, field);
    if (const float* size = Read<float>(b, "Size"); size && !(*size > 0.f)) Problem("'Size' must be positive");
  }

  void CheckUnits(Behaviour& b) {
    for (const char* field : {"UnitPrefab", "MainSpline"}) RequireReference(b, field);
    // Five slots and five colours: a sixth unit would stand at the start of the track, white.
    if (const int* amount = Read<int>(b, "UnitsAmount"); amount && (*amount < 0 || *amount > 5))
      Problem("'UnitsAmount' is " + std::to_string(*amount) + ", must be 0 to 5");
    if (const auto* names = Read<engine::TextAsset>(b, "ListOf5000Names"); names && names->text.empty())
      Problem("'ListOf5000Names' gives no names");
  }

  std::vector<std::string>& problems_;
  LevelFigures& figures_;
  std::string where_ = {};
  int levelManagers_ = 0;
  double splineLength_ = 0.0;
  // Points into the scratch world, so Conclude must run before that world goes.
  std::vector<GameObject*> finishes_ = {};
};

// Finds the first behaviour registered under `typeName` among active objects.
Behaviour* FindBehaviourNamed(engine::World& world, std::string_view typeName) {
  // After the first match the callback returns at once for each later object, so a second one
  // cannot replace it.
  Behaviour* found = nullptr;
  world.ForEachObject([&](GameObject& object) {
    if (found || !object.ActiveInHierarchy()) return;
    for (const auto& component : object.Components())
      if (TypeName(*component) == typeName) {
        found = component.get();
        return;
      }
  });
  return found;
}

int CountBehavioursNamed(engine::World& world, std::string_view typeName) {
  // Unlike FindBehaviourNamed this does not ask whether the object is active, and two matching
  // behaviours on one object count as two.
  int count = 0;
  world.ForEachObject([&](GameObject& object) {
    for (const auto& component : object.Components())
      if (TypeName(*component) == typeName) ++count;
  });
  return count;
}

// Collects the error lines the game logs while it lives (the first few: one fault tends to repeat).
class ErrorLines {
 public:
  static constexpr size_t kKept = 20;
  // The sink writes into the caller's list, which must outlive this object. The limit looks at the
  // list's size, so lines already in it use up room. Copying is deleted because two owners would
  // remove the same sink twice.
  explicit ErrorLines(std::vector<std::string>& out)
      : sink_(engine::Log::AddSink(
            [&out](engine::LogLevel level, std::string_view text) {
              if (level == engine::LogLevel::Error && out.size() < kKept) out.emplace_back(text);
            },
            engine::LogLevel::Error)) {}
  ~ErrorLines() { engine::Log::RemoveSink(sink_); }
  ErrorLines(const ErrorLines&) = delete;
  ErrorLines& operator=(const ErrorLines&) = delete;

 private:
  int sink_ = -1;
};

// The figures of every crowd of the level, as last seen: a crowd goes five seconds after its first meal and
// takes its counts with it.
class CrowdTally {
 public:
  // To be called once, when the level's crowds exist: a second call would list them again and
  // double their counts.
  void Watch(engine::World& world) {
    world.ForEachObject([&](GameObject& object) {
      if (auto* spawner = object.GetComponent<game::CrowdSpawner>()) crowds_.push_back({spawner});
    });
  }
  void Update() {
    // A spawner that has gone gives null and keeps the counts of its last update, which is why
    // this must run after every frame.
    for (Seen& seen : crowds_)
      if (game::CrowdSpawner* spawner = seen.spawner.Get()) {
        seen.swallowed = spawner->SwallowedCharacters();
        seen.spawned = spawner->SpawnedCharacters();
      }
  }
  // Crowds the worm did not eat from are left out of both sums: 12 eaten of 30, next to an
  // untouched crowd of 25, gives 12 of 30 and not 12 of 55.
  void AddTo(PlayResult& result) const {
    for (const Seen& seen : crowds_)
      if (seen.swallowed > 0) {
        result.crowdSwallowed += seen.swallowed;
        result.crowdMet += seen.spawned;
      }
  }

 private:
  struct Seen {
    engine::Ref<game::CrowdSpawner> spawner{};
    int swallowed = 0;
    int spawned = 0;
  };
  std::vector<Seen> crowds_ = {};
};

// The order of play; the mine count in the table is taken from the first skill's first run.
constexpr std::array<AutopilotSkill::Level, 3> kSkills = {AutopilotSkill::Level::Idle, AutopilotSkill::Level::Casual,
                                                          AutopilotSkill::Level::Expert};

// Every level and every sweep seed gets a game of its own; the three bots share it, so they meet the same crowds
// and mine fields.
uint64_t RunSeed(uint64_t sweepSeed, size_t level) { return sweepSeed * 1000003u + level; }

BotTally& TallyOf(LevelTally& level, AutopilotSkill::Level skill) {
  switch (skill) {
    case AutopilotSkill::Level::Idle: return level.idle;
    case AutopilotSkill::Level::Casual: return level.casual;
    case AutopilotSkill::Level::Expert: break;
  }
  return level.expert;
}

// finished of played, mean hit points at the finish line, mean blocks smashed
std::string BotColumns(const BotTally& bot) {
  // Without a finished run the mean would be -1, so the column shows a dash.
  char hp[16] = "-";
  if (bot.finished > 0) std::snprintf(hp, sizeof(hp), "%.1f", bot.MeanHpAtFinish());
  char text[64];
  // The widths and gaps add up to 17 characters, the width of a bot's column in the table: 2 + 1 +
  // 2 for the runs, then 1 + 5 and 1 + 5.
  std::snprintf(text, sizeof(text), "%2d/%-2d %5s %5.1f", bot.finished, bot.runs, hp, bot.MeanBlocks());
  return text;
}

}  // namespace

const char* OutcomeName(PlayResult::Outcome outcome) {
  switch (outcome) {
    case PlayResult::Outcome::Finished: return "finished";
    case PlayResult::Outcome::Died: return "died";
    case PlayResult::Outcome::Stuck: return "stuck";
    case PlayResult::Outcome::NoStart: return "no start";
  }
  return "?";
}

std::vector<std::string> CheckLevelData(const std::string& name, LevelFigures* figures) {
  std::vector<std::string> problems;
  // Stays at its defaults when the scene cannot be built, and is handed out even then.
  LevelFigures counted;
  engine::ProblemList loadProblems;
  {
    engine::World scratch;
    engine::Scene& scene = scratch.CreateScene(name);
    // Built but never activated: no behaviour runs, the data is read as written.
    if (engine::SceneLoader::BuildScene(scratch, scene, name, loadProblems)) {
      DataChecks checks(problems, counted);
      scratch.ForEachObject([&](GameObject& object) { checks.Visit(object); });
      checks.Conclude();
    }
  }
  std::vector<std::string> lines = loadProblems.Lines();
  // The loader's problems go first, ahead of those found in the built scene, and are kept whether
  // or not the build succeeded.
  problems.insert(problems.begin(), lines.begin(), lines.end());
  if (figures) *figures = counted;
  return problems;
}

PlayResult PlayLevel(const Options& options, int levelNumber, AutopilotSkill::Level skill, uint64_t seed,
                      const FrameObserver& observe) {
  PlayResult result;
  engine::Random::Seed(seed);
  engine::Preferences::Set(std::make_unique<engine::MemoryPreferencesStore>());
  engine::AnalyticsClient::SetInstance(std::make_unique<engine::AnalyticsClient>());
  game::PlayerData::Create();
  // The game begins in the base scene, so the level to play is chosen through the player record
  // and not by loading its scene here.
  game::PlayerData::Instance()->SetCurrentLevel(levelNumber);
  game::PlayerData::Instance()->SetCurrentDisplayedLevel(levelNumber);

  // In place before the scenes are opened and the world is made, so errors logged during loading
  // are kept too.
  ErrorLines errors(result.errors);
  engine::ProblemList problems;
  std::unique_ptr<engine::SceneLoader> scenes = engine::SceneLoader::Open(problems);
  if (!scenes) {
    for (const std::string& line : problems.Lines()) result.errors.push_back(line);
    return result;
  }
  // Must be read before the scene source is moved into the world on the next line. The first entry
  // of the build list is the base scene.
  const std::string base = scenes->BuildList().front();
  std::unique_ptr<engine::World> world = CreateGameWorld(options, std::move(scenes));
  if (!world->LoadSceneNow(base, true)) return result;
  // A copy, so the caller's options stay as they are. Without autoplay GameFrame would make no
  // autopilot, and the skill travels as a name that GameFrame parses back; a name it could not
  // parse would play as the expert.
  Options play = options;
  play.autoplay = true;
  play.autoplayBuy = false;
  play.autoplayMode = "play";
  play.autoplaySkill = AutopilotSkill::Name(skill);
  GameFrame frame(*world, play, seed);
  CrowdTally crowds;
  // Negative while the game is still in its menus, so it also tells the two halves of the loop
  // apart.
  double runStart = -1.0;
  double lastProgress = 0.0;
  double finishZ = 0.0;
  bool haveFinish = false;
  while (true) {
    frame.Run(kHeadlessFrameSeconds);
    if (observe) observe(*world);
    // Before any of the exits below, so that what was eaten in the run's last frame is counted.
    crowds.Update();
    // Looked up anew each frame and allowed to be null, as are the track manager and the worm
    // below.
    game::GameManager* machine = game::GameManager::instance();
    game::AState* top = machine ? machine->topState() : nullptr;
    const std::string state = top ? top->GetName() : std::string();
    const double now = world->Time();
    game::TrackManager* track = game::TrackManager::instance();
    game::PlayerCharacterController* worm = track ? track->PlayerCharacterController.Get() : nullptr;

    if (runStart < 0.0) {
      if (state == "CoreGameState") {
        runStart = now;
        // The finish line is read once, as the run starts. Without one the run can still end in a
        // menu, but no hit points or time at the line are recorded.
        if (Behaviour* finish = FindBehaviourNamed(*world, "Finish")) {
          haveFinish = true;
          finishZ = finish->GetGameObject().GetTransform().Position().z;
        }
        if (game::FinishManager* finishes = game::FinishManager::instance())
          result.rowLength = finishes->GetBlocksAmountPerLevel();
        result.mines = CountBehavioursNamed(*world, "Mine");
        crowds.Watch(*world);
        // Starts the standing clock with the run. Left at zero, 15 seconds spent in the menus
        // would already count as standing still.
        lastProgress = now;
      } else if (now > kMenuTimeLimitSeconds) {
        break;  // never started
      }
      // Menu frames end here, and so does the frame in which the run starts; measuring begins with
      // the one after.
      continue;
    }
    result.seconds = now - runStart;
    if (worm) {
      const double z = worm->GetSplinePointPosition(0).z;
      // Measured from the last recorded place, not from the last frame, so a slow crawl still adds
      // up to progress, while moving back or trembling on the spot does not.
      if (z > result.reachedZ + 0.01) {
        result.reachedZ = z;
        lastProgress = now;
      }
    }
    // The negative hit points mark a line not yet crossed, so only the first frame at or past it
    // is recorded. This comes before the outcome checks so that a run ending in this very frame
    // keeps its figures.
    if (worm && haveFinish && result.hpAtFinish < 0 && worm->GetSplinePointPosition(0).z >= finishZ) {
      result.hpAtFinish = worm->WormHp();
      result.secondsToFinishLine = result.seconds;
    }
    // Asked before death, so a run whose finish menu is up counts as finished whatever state the
    // worm is in.
    if (state == "FinishMenuState") {
      result.outcome = PlayResult::Outcome::Finished;
      break;
    }
    // The worm's own state is enough; the run need not wait for the death menu to come up.
    if (state == "DeathMenuState" || (worm && worm->IsDead())) {
      result.outcome = PlayResult::Outcome::Died;
      break;
    }
    // Both limits count world time. A worm held up 35 s into its run is given up soon after 55 s
    // instead of at 300.
    if (result.seconds > kRunTimeLimitSeconds || now - lastProgress > kStandingLimitSeconds) {
      result.outcome = PlayResult::Outcome::Stuck;
      break;
    }
  }
  // A fresh record starts the row at zero; a completed row has moved the upgrade level on.
  game::PlayerData* record = game::PlayerData::Instance();
  // With a row of 20, seven smashed blocks at upgrade level 1 give 7. At level 2 with the counter
  // at 0 the result is 0 + 20.
  result.blocksSmashed = record->BlocksForCurrentUpgradeLevel();
  if (record->CurrentUpgradeLevel() > 1) result.blocksSmashed += result.rowLength;
  crowds.AddTo(result);

  world.reset();  // while the error lines are still collected: OnDestroy may report
  return result;
}

int RunLevelValidator(const Options& options, std::ostream& out) {
  engine::ProblemList listProblems;
  std::vector<std::string> build = engine::SceneLoader::ReadBuildList(listProblems);
  // The first entry is the base scene, so a list needs a second one to hold any level. Status 2
  // means nothing could be validated, as against 1 for levels that failed.
  if (!listProblems.Empty() || build.size() < 2) {
    for (const std::string& line : listProblems.Lines()) out << line << "\n";
    if (build.size() < 2) out << "the build list has no level scenes\n";
    return 2;
  }
  const uint64_t firstSeed = options.seed.value_or(1);
  // Zero or a negative count still plays one seed.
  const int seeds = std::max(options.validateSeeds, 1);

  out << "Every level played by each bot on " << seeds << " seed" << (seeds == 1 ? "" : "s") << " from " << firstSeed
      << "; per bot: runs finished, mean hp at the finish line, mean blocks smashed\n";
  char header[512];
  // The first 58 characters are the nine level columns (50) and the eight gaps between them. These
  // widths must change together with those of the row format below.
  std::snprintf(header, sizeof(header), "%-58s | %-17s | %-17s | %s\n%-8s %6s %6s %5s %6s %5s %5s %5s %4s | %-17s | %-17s | %s",
                "", "idle", "casual", "expert", "level", "length", "run", "props", "houses", "crowd", "mines", "walls",
                "bars", "fin      hp   blk", "fin      hp   blk", "fin      hp   blk  swallowed");
  out << header << "\n";
  int failed = 0;
  std::vector<std::string> notes;
  // Holds the levels that were not played too, so that a level's place in it is its number less
  // one and the rules can look back by index.
  std::vector<LevelTally> levels;
  for (size_t index = 1; index < build.size(); ++index) {
    const std::string& name = build[index];
    const std::string expected = "Level" + std::to_string(index);
    LevelTally level;
    level.number = static_cast<int>(index);
    std::vector<std::string> problems = CheckLevelData(name, &level.figures);
    // The menu loads levels by number: the build list must hold Level1..LevelN in order.
    if (name != expected) problems.insert(problems.begin(), "build index " + std::to_string(index) + " should be " + expected);

    bool logged = false;
    // An empty list means all levels. The others still have their data checked and can fail on it.
    const bool wanted = options.validateOnly.empty() || std::find(options.validateOnly.begin(), options.validateOnly.end(),
                                                                  level.number) != options.validateOnly.end();
    // A level with faulty data is not played: it has failed already, and its runs would say little
    // about the curve.
    if (problems.empty() && wanted) {
      level.played = true;
      // The game's own log would break up the table; its errors are kept and listed below it.
      engine::Log::SetStderrEnabled(false);
      for (AutopilotSkill::Level skill : kSkills) {
        for (int k = 0; k < seeds; ++k) {
          // Sweep seed 1 on level 3 gives 1000003 + 3 = 1000006, and seed 2 gives 2000009. The
          // skill has no part in it.
          const uint64_t seed = RunSeed(firstSeed + static_cast<uint64_t>(k), index);
          const PlayResult run = PlayLevel(options, static_cast<int>(index), skill, seed);
          // Fields that build their own segments count once they are built.
          if (run.mines >= 0 && k == 0 && skill == kSkills.front()) level.figures.mines = run.mines;
          const std::string who = std::string(AutopilotSkill::Name(skill)) + " bot, seed " + std::to_string(seed);
          for (const std::string& error : run.errors) notes.push_back(name + ": the game logged (" + who + "): " + error);
          logged = logged || !run.errors.empty();
          // A death is an ordinary outcome and goes into the tally only. These two get a note with
          // the time and place the run had reached.
          if (run.outcome == PlayResult::Outcome::Stuck || run.outcome == PlayResult::Outcome::NoStart) {
            char where[64];
            std::snprintf(where, sizeof(where), " after %.1f s at %.0f m", run.seconds, run.reachedZ);
            notes.push_back(name + ": the " + who + " was " + OutcomeName(run.outcome) + where);
          }
          TallyOf(level, skill).Add(run);
        }
      }
      engine::Log::SetStderrEnabled(true);
    }
    // Added before the curve is checked, since CheckCurve finds the level by its index in this
    // list, next to the ones before it.
    levels.push_back(level);
    const std::vector<CurveBreach> breaches = CheckCurve(levels, levels.size() - 1);
    for (const std::string& problem : problems) notes.push_back(name + ": " + problem);
    for (const CurveBreach& breach : breaches)
      notes.push_back(name + ": " + breach.figures + ", but " + breach.rule->name + " (from Level" +
                      std::to_string(breach.rule->fromLevel) + ")");
    const bool passed = problems.empty() && !logged && breaches.empty();
    if (!passed) ++failed;

    const LevelFigures& f = level.figures;
    char run[16] = "-";
    // The mean is -1 when no expert run reached the line, and the column then keeps its dash.
    if (level.expert.MeanSecondsToFinish() >= 0.0)
      std::snprintf(run, sizeof(run), "%.1fs", level.expert.MeanSecondsToFinish());
    char row[512];
    // Of the crowds the expert ran through, per run.
    char swallowed[32] = "-";
    // Whole-number division: 250 swallowed of 403 met over 4 runs shows as 62/100. The test for
    // runs also keeps an unplayed level from dividing by zero.
    if (level.expert.runs > 0 && level.expert.crowdMet > 0)
      std::snprintf(swallowed, sizeof(swallowed), "%d/%d", level.expert.crowdSwallowed / level.expert.runs,
                    level.expert.crowdMet / level.expert.runs);
    // The strings made by BotColumns live until this whole call is done, so their pointers are
    // good for the formatting but must not be kept.
    std::snprintf(row, sizeof(row), "%-8s %5.0fm %6s %5d %6d %5d %5d %5d %4d | %-17s | %-17s | %-17s  %9s", name.c_str(),
                  f.length, run, f.props, f.houses, f.crowdCharacters, f.mines, f.drillWalls, f.barriers,
                  level.played ? BotColumns(level.idle).c_str() : "not played",
                  level.played ? BotColumns(level.casual).c_str() : "",
                  level.played ? BotColumns(level.expert).c_str() : "", swallowed);
    out << row << (passed ? "" : "  FAIL") << "\n";
    // Playing a level can take long, so each row is pushed out as soon as it is known.
    out.flush();
  }
  out << "The curve:";
  for (const CurveRule& rule : CurveRules()) {
    out << "\n  Level" << rule.fromLevel;
    if (rule.toLevel > 0) out << "-" << rule.toLevel;
    else out << " on";
    out << ": " << rule.name;
  }
  char margin[256];
  std::snprintf(margin, sizeof(margin),
                "\n  (to spare: the expert's mean hp at the finish line; up to %.0f more than on the level before, but always "
                "less than %d levels before)\n",
                kMarginNoise, kMarginTrendLevels);
  out << margin;
  for (const std::string& note : notes) out << note << "\n";
  // Counts the levels left out by the filter and those stopped by their data alike.
  const auto unplayed = std::count_if(levels.begin(), levels.end(), [](const LevelTally& l) { return !l.played; });
  out << (build.size() - 1) << " levels, " << failed << " failed";
  if (!options.validateOnly.empty()) out << ", " << unplayed << " not played";
  out << "\n";
  return failed == 0 ? 0 : 1;
}

}  // namespace burrow::app
