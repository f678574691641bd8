#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "fixtures/CodeTemplate.h"
#include "fixtures/GameServices.h"
#include "fixtures/NamedState.h"
#include "fixtures/ShippedAssets.h"
#include "game/flow/AState.h"
#include "game/flow/GameManager.h"
#include "game/progress/WorldParametersManager.h"
#include "game/services/VibrationManager.h"
#include "game/shared/Tags.h"
#include "game/track/CrowdSpawner.h"
#include "game/track/DestructibleObstacle.h"
#include "game/track/EatableObstacle.h"
#include "game/track/VerticalWallBarrier.h"
#include "game/worm/WormInterraction.h"
#include "game/worm/WormWallInterraction.h"

namespace burrow::game {
namespace {

using engine::GameObject;
using engine::HapticPreset;
using engine::Vec3;
using Journal = std::vector<std::string>;

// The worm as the contacts see it: hit points and a journal of every call.
class StandInWorm : public WormContactActions {
 public:
  // Holds references to the fixture's counter and journal, not copies. A test can therefore set
  // `hp` after SetUp and the worm sees it at once, and calls through the head and the wall land in
  // one sequence.
  StandInWorm(int& hp, Journal& journal) : hp_(hp), journal_(journal) {}
  void SwallowOnce(int multiplier) override {
    hp_ += multiplier;
    journal_.push_back("SwallowOnce(" + std::to_string(multiplier) + ")");
  }
  void Sacrifice(int multiplier) override {
    hp_ -= multiplier;
    journal_.push_back("Sacrifice(" + std::to_string(multiplier) + ")");
  }
  // False at exactly 1 hit point, the state in which the finish-block test expects the run to end
  // instead of another block being smashed.
  bool IsAddedSegmentsExist() const override { return hp_ > 1; }
  void StartDrill() override { journal_.push_back("StartDrill"); }
  void LimitMovement(float left, float right) override {
    journal_.push_back("LimitMovement(" + Number(left) + ", " + Number(right) + ")");
  }
  void UnlimitMovement() override { journal_.push_back("UnlimitMovement"); }
  void StopInput() override { journal_.push_back("StopInput"); }
  void StopFollowing() override { journal_.push_back("StopFollowing"); }
  void StopTrailsEffect() override { journal_.push_back("StopTrailsEffect"); }
  void StopDustEffect() override { journal_.push_back("StopDustEffect"); }
  // A fixed point with three different coordinates, so a mixed-up axis shows. The death effect is
  // expected at an offset of (0, 1, -0.5) from it, which gives (1, 3, 29.5).
  Vec3 HeadPointPosition() const override { return {1.f, 2.f, 30.f}; }
  void DestroyWormParentObject() override { journal_.push_back("DestroyWormParentObject"); }

 private:
  // Cuts the text after one decimal and does not round: 1.5 becomes "1.500000" and then "1.5", and
  // -4 becomes "-4.0". Journal entries stay short and comparable as long as the tested limits need
  // no more than one decimal.
  static std::string Number(float v) {
    std::string text = std::to_string(v);
    return text.substr(0, text.find('.') + 2);
  }
  int& hp_;
  Journal& journal_;
};

// Counts its blasts, so a test can tell a smashed block from one that was merely reached, and from
// one smashed twice.
class StandInBlock : public engine::Behaviour, public ISmashableFinishBlock {
 public:
  void Blast() override { ++blasts; }
  int blasts = 0;
};

// Supplies the price of the finish blocks. With the default of 2, one hit point pays for two
// blocks; tests that leave this object out get a price of one hit point per block.
class StandInFinishManager : public engine::Behaviour, public IFinishBlockCost {
 public:
  int DecreaseWormPerBlocksAmount() const override { return decreaseWormPerBlocksAmount; }
  int decreaseWormPerBlocksAmount = 2;
};

// A state that only counts how often it was entered.
class CountedState : public fixtures::NamedState {
 public:
  using NamedState::NamedState;
  void Enter(AState*) override { ++entered; }
  int entered = 0;
};

class WormInterractionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameObject& gm = world.CreateObject("GameManager");
    // Kept inactive until both states are in the list, so that activation finds the state machine
    // complete. CoreGameState goes in first and is the state the tests find on top before anything
    // ends the run.
    gm.SetActive(false);
    game = gm.AddComponent<GameManager>();
    game->states.emplace_back(world.CreateObject("Core").AddComponent<CountedState>("CoreGameState"));
    finishMenu = world.CreateObject("FinishMenu").AddComponent<CountedState>("FinishMenuState");
    game->states.emplace_back(finishMenu);
    gm.SetActive(true);
    world.CreateObject("Vibration").AddComponent<VibrationManager>();

    GameObject& params = world.CreateObject("WorldParameters");
    // The same pattern as for the game manager: the death effect template is assigned before the
    // object becomes active.
    params.SetActive(false);
    auto* parameters = params.AddComponent<WorldParametersManager>();
    parameters->ParticleDeathWOScull = fixtures::CodeTemplate::Make("DeathWOScull");
    params.SetActive(true);

    GameObject& headObject = world.CreateObject("Head");
    headObject.SetTag(Tags::Player);
    // Far above the stand-ins, which all sit at the origin: only the contacts a test makes happen.
    headObject.GetTransform().SetPosition({0.f, 100.f, 0.f});
    headObject.AddComponent<engine::SphereCollider>()->SetIsTrigger(true);
    head = headObject.AddComponent<WormInterraction>();
    head->UseWorm(std::make_unique<StandInWorm>(hp, journal));

    // A child of the head, so it moves along with it, but with its own tag and its own handler.
    // Tests about barriers move this object itself.
    GameObject& wallObject = world.CreateObject("Wall Contact", &headObject.GetTransform());
    wallObject.SetTag(Tags::PlayerWallsInterraction);
    wall = wallObject.AddComponent<WormWallInterraction>();
    wall->UseWorm(std::make_unique<StandInWorm>(hp, journal));
  }
  // A collider tagged `tag`, under `parent` when given.
  engine::Collider& Thing(const char* tag, GameObject* parent = nullptr) {
    GameObject& object = world.CreateObject(tag, parent ? &parent->GetTransform() : nullptr);
    object.SetTag(tag);
    auto* box = object.AddComponent<engine::BoxCollider>();
    box->SetIsTrigger(true);
    return *box;
  }
  // Calls the handler without a physics step. Contacts that physics might not report, such as one
  // with an object already switched off, can be made this way too.
  void Touch(engine::Collider& other) { head->OnTriggerEnter(other); }
  void TouchWall(engine::Collider& other) { wall->OnTriggerEnter(other); }
  int Count(const std::string& call) const {
    return static_cast<int>(std::count(journal.begin(), journal.end(), call));
  }
  // Checks the kind before the preset, so haptic requests of other kinds do not enter the count.
  int Presets(HapticPreset preset) const {
    int count = 0;
    for (const engine::HapticRequest& request : haptics->Requests())
      if (request.kind == engine::HapticRequest::Kind::Preset && request.preset == preset) ++count;
    return count;
  }

  // Plain pointers into objects the world owns. A swallowed part is destroyed some frames later,
  // so a test that runs frames must keep an ObjectRef to ask whether the part still lives.
  struct House {
    DestructibleObstacle* house;
    engine::Collider* intact;
    std::vector<engine::Collider*> parts;
  };
  // Builds a house in its unbroken form: model and intact trigger are active, while the parts hang
  // under an inactive container that the first touch of the intact trigger switches on. Zero parts
  // is valid and gives a house that can only be broken.
  House MakeHouse(int parts) {
    GameObject& root = world.CreateObject("House");
    auto* house = root.AddComponent<DestructibleObstacle>();
    GameObject& model = world.CreateObject("Model", &root.GetTransform());
    engine::Collider& intact = Thing(Tags::DestructibleObstacle, &root);
    GameObject& cells = world.CreateObject("Cells", &root.GetTransform());
    cells.SetActive(false);
    House made{house, &intact, {}};
    for (int i = 0; i < parts; ++i) made.parts.push_back(&Thing(Tags::DestructibleObstaclePart, &cells));
    house->MainModel = &model;
    house->CellsContainer = &cells;
    house->Collider = &intact;
    return made;
  }
  CrowdSpawner* MakeCrowd(engine::Collider*& startTrigger) {
    GameObject& root = world.CreateObject("Crowd");
    root.SetActive(false);
    auto* crowd = root.AddComponent<CrowdSpawner>();
    // Set before activation, so the crowd starts with no characters of its own and the tests
    // supply the ones to be eaten.
    crowd->mobsAmount = 0;
    root.SetActive(true);
    startTrigger = &Thing(Tags::CrowdStartMovingTrigger, &root);
    return crowd;
  }

  // Declaration order matters here: members are destroyed in reverse, so the services and both
  // recorders are ready before the world is built and outlive it and its objects.
  fixtures::GameServices services;
  fixtures::RecordedHaptics haptics;
  fixtures::RecordedAudio audio;
  engine::World world;
  engine::LogCapture log;
  // These four point at components the world owns and are filled in by SetUp, so they are valid
  // for the length of one test.
  GameManager* game = nullptr;
  CountedState* finishMenu = nullptr;
  WormInterraction* head = nullptr;
  WormWallInterraction* wall = nullptr;
  // Starts high enough to survive one mine (6 - 3 = 3). Tests that need another value assign it
  // before their first touch.
  int hp = 6;
  Journal journal;
};

// The first touch raises the hit points from 6 to 7. The second must add neither a journal entry
// nor a hit point, because the obstacle remembers that it was eaten.
TEST_F(WormInterractionTest, APropIsSwallowedOnceHoweverOftenItIsTouched) {
  GameObject& prop = world.CreateObject("Prop");
  auto* obstacle = prop.AddComponent<EatableObstacle>();
  engine::Collider& model = Thing(Tags::SpawnedEatableObstacleObject, &prop);
  Touch(model);
  Touch(model);
  EXPECT_TRUE(obstacle->Eaten());
  EXPECT_EQ(journal, Journal{"SwallowOnce(1)"});
  EXPECT_EQ(hp, 7);
}

TEST_F(WormInterractionTest, EveryTouchOfAnIntactHouseSwallowsButItBreaksOnlyOnce) {
  House house = MakeHouse(1);
  Touch(*house.intact);
  EXPECT_TRUE(house.house->IsActivated());
  EXPECT_FALSE(house.intact->GetGameObject().ActiveSelf()) << "the intact trigger goes with the intact house";
  EXPECT_TRUE(house.house->CellsContainer.Get()->ActiveSelf());
  EXPECT_FALSE(house.house->MainModel.Get()->ActiveSelf());
  // The trigger's object is inactive by now, yet the direct call still reaches the handler.
  // Breaking is guarded against repetition but swallowing is not, hence two SwallowOnce calls for
  // one house.
  Touch(*house.intact);
  EXPECT_EQ(Count("SwallowOnce(1)"), 2);
}

TEST_F(WormInterractionTest, EveryFifteenthHousePartGrowsTheWormAndTheCountCarriesToTheNextHouse) {
  House first = MakeHouse(20);
  // The house has to be touched before its parts, since parts are handed to the house touched
  // last. This touch is itself the first SwallowOnce in the counts below.
  Touch(*first.intact);
  for (int i = 0; i < 14; ++i) Touch(*first.parts[static_cast<size_t>(i)]);
  EXPECT_EQ(Count("SwallowOnce(1)"), 1) << "only the house itself so far";
  Touch(*first.parts[3]);  // already handed over: changes nothing
  EXPECT_EQ(head->SwallowedParts(), 14);
  Touch(*first.parts[14]);
  EXPECT_EQ(Count("SwallowOnce(1)"), 2) << "the 15th part";
  EXPECT_EQ(head->SwallowedParts(), 0);
  // Parts 16 to 20 leave the counter at 5, with no further growth yet. Touching the second house
  // must not clear that remainder.
  for (int i = 15; i < 20; ++i) Touch(*first.parts[static_cast<size_t>(i)]);

  House second = MakeHouse(10);
  Touch(*second.intact);
  for (int i = 0; i < 9; ++i) Touch(*second.parts[static_cast<size_t>(i)]);
  // Three swallows so far: the first house, its 15th part and the second house. The counter stands
  // at 14, so the next part completes the group.
  EXPECT_EQ(Count("SwallowOnce(1)"), 3) << "5 + 9 parts: not yet";
  Touch(*second.parts[9]);
  EXPECT_EQ(Count("SwallowOnce(1)"), 4) << "5 parts of the first house and 10 of the second make 15";
}

TEST_F(WormInterractionTest, APartGoesToTheHouseTouchedLastAndAPartBeforeAnyHouseIsIgnored) {
  House early = MakeHouse(2);
  // Taken before any touch, because these references can still be asked about an object after it
  // has been destroyed, which a plain pointer cannot.
  const engine::ObjectRef touchedFirst = &early.parts[0]->GetGameObject();
  const engine::ObjectRef touchedLater = &early.parts[1]->GetGameObject();
  Touch(*early.parts[0]);
  EXPECT_EQ(head->SwallowedParts(), 0);
  EXPECT_TRUE(journal.empty());

  // A house without parts of its own, so the only parts in play are those of the first house and
  // the result shows which house received them.
  House later = MakeHouse(0);
  Touch(*later.intact);
  // The first house's cell is pulled in by the second house's sequence.
  Touch(*early.parts[1]);
  EXPECT_EQ(head->SwallowedParts(), 1);
  // Thirty frames of 0.02 s make 0.6 s, enough for the house's sequence to pull in the touched
  // part and destroy it.
  for (int i = 0; i < 30; ++i) world.RunFrame(0.02f);
  EXPECT_FALSE(touchedLater.IsAlive());
  ASSERT_TRUE(touchedFirst.IsAlive()) << "untouched cells stay";
  // The part touched before any house is still free to be eaten now.
  Touch(*early.parts[0]);
  EXPECT_EQ(head->SwallowedParts(), 2);
}

TEST_F(WormInterractionTest, EveryEighthCharacterOfACrowdGrowsTheWormAndAStartTriggerResetsTheCount) {
  engine::Collider* start = nullptr;
  CrowdSpawner* crowd = MakeCrowd(start);
  std::vector<engine::Collider*> chars;
  // The characters stand at the root and not under the crowd, so they can only be assigned through
  // the start trigger touched last.
  for (int i = 0; i < 20; ++i) chars.push_back(&Thing(Tags::RunningChar));

  Touch(*chars[0]);  // before any crowd trigger: nobody to hand it to
  EXPECT_EQ(head->EatenCharsFromOneSpawner(), 0);
  Touch(*start);
  EXPECT_TRUE(crowd->IsMovementStarted());
  // Includes character 0, whose touch before the trigger was ignored and did not use it up. Seven
  // are counted after this loop, and the repeated touch of character 2 must not become the eighth.
  for (int i = 0; i < 7; ++i) Touch(*chars[static_cast<size_t>(i)]);
  Touch(*chars[2]);  // eaten already
  EXPECT_EQ(Count("SwallowOnce(1)"), 0);
  EXPECT_TRUE(crowd->IsRemovalStarted());
  Touch(*chars[7]);
  EXPECT_EQ(Count("SwallowOnce(1)"), 1) << "the 8th character";
  EXPECT_EQ(head->EatenCharsFromOneSpawner(), 0);

  // Five characters are counted here, the trigger sets the count back to 0, and seven more follow.
  // Without the reset the total would be 12 and the worm would have grown once more.
  for (int i = 8; i < 13; ++i) Touch(*chars[static_cast<size_t>(i)]);
  Touch(*start);  // the count starts again at every start trigger
  for (int i = 13; i < 20; ++i) Touch(*chars[static_cast<size_t>(i)]);
  EXPECT_EQ(Count("SwallowOnce(1)"), 1) << "5 before the trigger and 7 after do not add up";
}

// Each thing the head takes in is heard once, as it is taken: the table of contact moments and their sounds.
TEST_F(WormInterractionTest, EveryContactIsHeardOnceWhenItIsTakenIn) {
  GameObject& prop = world.CreateObject("Prop");
  prop.AddComponent<EatableObstacle>();
  engine::Collider& model = Thing(Tags::SpawnedEatableObstacleObject, &prop);
  House house = MakeHouse(2);
  engine::Collider* start = nullptr;
  MakeCrowd(start);
  engine::Collider& character = Thing(Tags::RunningChar);
  GameObject& barrier = world.CreateObject("Barrier");
  barrier.AddComponent<VerticalWallBarrier>();

  // The repeated touches are the point of this sequence. The second touch of the house swallows
  // again but stays silent, the repeated prop, part and character add nothing, and the two barrier
  // contacts together give a single bump.
  Touch(model);
  Touch(model);
  Touch(*house.intact);
  Touch(*house.intact);
  Touch(*house.parts[0]);
  Touch(*house.parts[1]);
  Touch(*house.parts[1]);
  Touch(character);  // before its crowd started: not taken in, not heard
  Touch(*start);
  Touch(character);
  Touch(character);
  TouchWall(Thing(Tags::BarrierEnter, &barrier));
  TouchWall(Thing(Tags::BarrierExit, &barrier));
  EXPECT_EQ(audio->SoundNames(), (std::vector<std::string>{"Swallow", "HouseBreak", "HousePart", "HousePart",
                                                           "CrowdCharacter", "BarrierBump"}));
}

TEST_F(WormInterractionTest, PropsSwallowedInAQuickRunRiseInPitchAndAPauseBringsItDown) {
  auto swallowProp = [&] {
    GameObject& prop = world.CreateObject("Prop");
    prop.AddComponent<EatableObstacle>();
    Touch(Thing(Tags::SpawnedEatableObstacleObject, &prop));
  };
  // Turns seconds into frames of 1/60 s. Adding 0.5 before the cast rounds to the nearest whole
  // frame, so 0.25 s gives 15 frames and 1.5 s gives 90, even if the product falls slightly short.
  auto wait = [&](float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.f + 0.5f); ++i) world.RunFrame(1.f / 60.f);
  };
  swallowProp();
  wait(0.25f);
  swallowProp();
  wait(0.25f);
  swallowProp();
  wait(1.5f);
  swallowProp();
  std::vector<float> pitches;
  for (const engine::AudioRequest& request : audio->Of(engine::AudioRequest::Kind::Sound, "Swallow"))
    pitches.push_back(request.pitch);
  // Must stop the test on failure, because the lines below index four entries.
  ASSERT_EQ(pitches.size(), 4u);
  EXPECT_FLOAT_EQ(pitches[0], 1.f);
  // Only the direction is checked, not the size of the step, so the pitch increase can be tuned
  // without touching this test.
  EXPECT_GT(pitches[1], pitches[0]);
  EXPECT_GT(pitches[2], pitches[1]);
  EXPECT_FLOAT_EQ(pitches[3], 1.f) << "after a pause of one and a half seconds the run starts again";
}

// Both effects are checked as exact: one Sacrifice call for three hit points and a single Warning
// preset.
TEST_F(WormInterractionTest, AMineTakesThreeHitPointsAndWarns) {
  Touch(Thing(Tags::Mine));
  EXPECT_EQ(journal, Journal{"Sacrifice(3)"});
  EXPECT_EQ(Presets(HapticPreset::Warning), 1);
}

TEST_F(WormInterractionTest, FinishBlocksCostAHitPointPerBlockAmountAndVibrateEveryThird) {
  world.CreateObject("FinishManager").AddComponent<StandInFinishManager>();  // 2 blocks per hit point
  // Well above 1, so that nine blocks at half a hit point each (down to 16) never come near the
  // end of the run.
  hp = 20;
  struct Expect {
    int hp;
    int lightImpacts;
  };
  // The state after each block, beginning with the first. Hit points fall at blocks 2, 4, 6 and 8,
  // and impacts come at 3, 6 and 9; block 6 does both, which shows that the two rhythms run
  // independently.
  const Expect after[] = {{20, 0}, {19, 0}, {19, 1}, {18, 1}, {18, 1}, {17, 2}, {17, 2}, {16, 2}, {16, 3}};
  int block = 0;
  for (const Expect& expected : after) {
    ++block;
    GameObject& row = world.CreateObject("Block");
    auto* smashable = row.AddComponent<StandInBlock>();
    Touch(Thing(Tags::FinishBlock, &row));
    EXPECT_EQ(smashable->blasts, 1) << "block " << block;
    EXPECT_EQ(hp, expected.hp) << "block " << block;
    EXPECT_EQ(Presets(HapticPreset::LightImpact), expected.lightImpacts) << "block " << block;
  }
}

TEST_F(WormInterractionTest, AtOneHitPointTheNextBlockEndsTheRunInsteadOfBeingSmashed) {
  hp = 3;  // without a finish manager every block costs one
  std::vector<StandInBlock*> blocks;
  std::vector<engine::Collider*> colliders;
  for (int i = 0; i < 4; ++i) {
    GameObject& row = world.CreateObject("Block");
    blocks.push_back(row.AddComponent<StandInBlock>());
    colliders.push_back(&Thing(Tags::FinishBlock, &row));
  }
  Touch(*colliders[0]);
  Touch(*colliders[1]);
  EXPECT_EQ(hp, 1) << "down to 1, never 0 at the blocks";
  // Drops the entries of the two smashed blocks (3 to 2, then 2 to 1), so the comparison below
  // sees nothing but the calls that end the run.
  journal.clear();
  const size_t objectsBefore = world.LiveObjectCount();

  Touch(*colliders[2]);
  EXPECT_EQ(blocks[2]->blasts, 0);
  EXPECT_EQ(hp, 1);
  // The order is part of the check: input, following and effects are stopped before the worm's
  // object is given up.
  EXPECT_EQ(journal,
            (Journal{"StopInput", "StopFollowing", "StopTrailsEffect", "StopDustEffect", "DestroyWormParentObject"}));
  EXPECT_EQ(game->topState(), finishMenu);
  EXPECT_EQ(world.LiveObjectCount(), objectsBefore + 1);
  GameObject* effect = world.FindObject("DeathWOScull");
  ASSERT_NE(effect, nullptr);
  // The effect must have no parent, so that it does not disappear together with the worm's object.
  EXPECT_EQ(effect->GetTransform().Parent(), nullptr);
  EXPECT_EQ(effect->GetTransform().Position(), Vec3(1.f, 3.f, 29.5f)) << "above and behind the head point";

  // Another block reached in the same physics step must not end the run a second time.
  Touch(*colliders[3]);
  EXPECT_EQ(finishMenu->entered, 1);
  EXPECT_EQ(blocks[3]->blasts, 0);
  EXPECT_EQ(world.LiveObjectCount(), objectsBefore + 1);
}

TEST_F(WormInterractionTest, UnknownTagsAndContactsWithoutAWormChangeNothing) {
  Touch(Thing("Untagged"));
  Touch(Thing(Tags::SelectWallObstacle));  // the wall trigger's business, not the head's
  TouchWall(Thing(Tags::Mine));
  EXPECT_TRUE(journal.empty());

  // A head that was never given a worm. Neither a mine nor a finish block may log an error, and
  // the block must not switch the game to the finish menu.
  GameObject& bare = world.CreateObject("Bare Head");
  auto* lonely = bare.AddComponent<WormInterraction>();
  lonely->OnTriggerEnter(Thing(Tags::Mine));
  GameObject& row = world.CreateObject("Block");
  row.AddComponent<StandInBlock>();
  lonely->OnTriggerEnter(Thing(Tags::FinishBlock, &row));
  EXPECT_EQ(game->topState()->GetName(), "CoreGameState");
  EXPECT_TRUE(log.Errors().empty());
}

TEST_F(WormInterractionTest, TheWallTriggerDrillsAndKeepsTheWormInItsLaneBesideABarrier) {
  GameObject& barrierObject = world.CreateObject("Barrier");
  barrierObject.GetTransform().SetPosition({0.5f, 0.f, 20.f});
  barrierObject.AddComponent<VerticalWallBarrier>();
  engine::Collider& enter = Thing(Tags::BarrierEnter, &barrierObject);
  engine::Collider& exit = Thing(Tags::BarrierExit, &barrierObject);

  // The side is decided by the x position of this contact relative to the barrier at 0.5. At 2 the
  // worm is kept between 0.5 + 1 = 1.5 and 4; at -1 it is kept between -4 and 0.5 - 1 = -0.5.
  wall->GetTransform().SetPosition({2.f, 0.f, 10.f});
  TouchWall(enter);
  TouchWall(exit);
  wall->GetTransform().SetPosition({-1.f, 0.f, 10.f});
  TouchWall(enter);
  TouchWall(Thing(Tags::SelectWallObstacle));
  EXPECT_EQ(journal,
            (Journal{"LimitMovement(1.5, 4.0)", "UnlimitMovement", "LimitMovement(-4.0, -0.5)", "StartDrill"}));
}

// The whole path through the physics layer, with a real prop model: the head's sphere runs into its box.
TEST_F(WormInterractionTest, AHeadMovedIntoARealPropInPhysicsSwallowsIt) {
  // Stays in scope for the whole test, as the prop's model is needed while the frames run.
  const fixtures::ShippedAssets assets;
  GameObject& prop = world.CreateObject("Prop");
  prop.GetTransform().SetPosition({0.f, 0.f, 3.f});
  auto* obstacle = prop.AddComponent<EatableObstacle>();
  obstacle->obstacle = EatableObstacleKind::Rock1;
  // Moves the head 0.1 per frame from z = 0 towards the prop at z = 3, down from the height SetUp
  // gave it. The limit of 60 frames (z = 5.9) ends the loop even if no contact occurs, and the
  // expectation below then fails.
  for (int i = 0; i < 60 && !obstacle->Eaten(); ++i) {
    head->GetTransform().SetPosition({0.f, 0.5f, 0.1f * static_cast<float>(i)});
    world.RunFrame(0.02f);
  }
  EXPECT_TRUE(obstacle->Eaten());
  EXPECT_EQ(journal, Journal{"SwallowOnce(1)"});
  EXPECT_TRUE(log.Errors().empty());
}

}  // namespace
}  // namespace burrow::game
