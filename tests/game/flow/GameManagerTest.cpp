/*
 * Drives a GameManager through start-up, switch, push, pop and teardown, with fake states that
 * write down how they were called. The fixture owns one world, one log capture and one journal
 * that the fakes share, so the order of journal entries is the order of calls across states. A
 * test adds its states, starts the manager with them, usually clears the journal to drop the
 * start-up entry, then acts and compares the journal, the top state and the logged errors.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "fixtures/GameServices.h"
#include "game/flow/GameManager.h"
#include "game/progress/PlayerData.h"

namespace burrow::game {
namespace {

using Journal = std::vector<std::string>;

// A missing state prints as "-", so "A.Enter(-) top=-" means that A was entered from nothing while
// the manager had no top yet.
std::string NameOf(const AState* state) {
  return state ? state->GetName() : "-";
}

// Notes every call with its argument and what the manager shows as top while the call runs.
class FakeState : public AState {
 public:
  FakeState(std::string name, Journal& journal) : name_(std::move(name)), journal_(journal) {}
  void Enter(AState* from) override { Note("Enter", from); }
  void Exit(AState* to) override { Note("Exit", to); }
  void Tick() override { ++ticks; }
  std::string GetName() const override { return name_; }
  int ticks = 0;

 private:
  void Note(const char* call, const AState* other) {
    // Reads the manager that start-up stored in the state, so that link has to be set before the
    // first Enter. The top is sampled during the call, which is how the tests see when the stack
    // changes.
    journal_.push_back(name_ + "." + call + "(" + NameOf(other) + ") top=" + NameOf(manager->topState()));
  }
  std::string name_;
  Journal& journal_;
};

class GameManagerTest : public testing::Test {
 protected:
  FakeState* AddState(const std::string& name) {
    return world.CreateObject(name).AddComponent<FakeState>(name, journal);
  }
  // Fills the state list before the manager is enabled, as scene data does.
  GameManager* StartManager(const std::vector<AState*>& states) {
    engine::GameObject& object = world.CreateObject("GameManager");
    // Start-up runs as soon as the manager becomes active and enters the first state without
    // waiting for a frame. The object therefore stays inactive until the list is filled.
    object.SetActive(false);
    auto* manager = object.AddComponent<GameManager>();
    // Null entries are passed on as they are, which the broken-list test relies on.
    for (AState* state : states) manager->states.emplace_back(state);
    object.SetActive(true);
    return manager;
  }

  fixtures::GameServices services;
  engine::World world;
  engine::LogCapture log;
  Journal journal;
};

TEST_F(GameManagerTest, StartUpEntersTheFirstStateFromNothing) {
  FakeState* a = AddState("A");
  FakeState* b = AddState("B");
  GameManager* manager = StartManager({a, b});

  // B is in the list but is not entered, and A becomes the top only after its own Enter has
  // returned.
  EXPECT_EQ(journal, (Journal{"A.Enter(-) top=-"}));
  EXPECT_EQ(manager->topState(), a);
  EXPECT_EQ(GameManager::instance(), manager);
  EXPECT_EQ(world.TargetFrameRate(), 60);
  EXPECT_NE(PlayerData::Instance(), nullptr);
  EXPECT_EQ(a->manager.Get(), manager);
  // Start-up links every listed state to the manager, not just the one it enters.
  EXPECT_EQ(b->manager.Get(), manager);
  EXPECT_EQ(manager->FindState("B"), b);
  EXPECT_EQ(manager->FindState("C"), nullptr);
  EXPECT_TRUE(log.Errors().empty());
}

TEST_F(GameManagerTest, SwitchExitsTheTopBeforeEnteringTheNextAndChangesTheStackAfterBoth) {
  FakeState* a = AddState("A");
  FakeState* b = AddState("B");
  GameManager* manager = StartManager({a, b});
  journal.clear();

  manager->SwitchState("B");
  // Both entries show top=A, so a state that asks for the top inside its Enter still gets the
  // state it replaces.
  EXPECT_EQ(journal, (Journal{"A.Exit(B) top=A", "B.Enter(A) top=A"}));
  EXPECT_EQ(manager->topState(), b);
  manager->PopState();
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{"Can't pop states, only one in stack."}))
      << "switching replaces the top, so the stack still holds one state";
  EXPECT_EQ(manager->topState(), b);
}

TEST_F(GameManagerTest, PushThenPopReturnsToTheStateBelow) {
  FakeState* a = AddState("A");
  FakeState* b = AddState("B");
  GameManager* manager = StartManager({a, b});
  journal.clear();

  manager->PushState("B");
  EXPECT_EQ(journal, (Journal{"A.Exit(B) top=A", "B.Enter(A) top=A"}));
  EXPECT_EQ(manager->topState(), b);
  journal.clear();

  manager->PopState();
  // Popping keeps the same order as pushing: B is still the top while A is entered again.
  EXPECT_EQ(journal, (Journal{"B.Exit(A) top=B", "A.Enter(B) top=B"}));
  EXPECT_EQ(manager->topState(), a);
  journal.clear();

  // Only A is left, and the refusal comes before any Exit, so the journal stays empty.
  manager->PopState();
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{"Can't pop states, only one in stack."}));
  EXPECT_EQ(manager->topState(), a);
}

TEST_F(GameManagerTest, SwitchOverAPushedStateReplacesOnlyTheTop) {
  FakeState* a = AddState("A");
  GameManager* manager = StartManager({a, AddState("B"), AddState("C")});
  manager->PushState("B");
  manager->SwitchState("C");
  journal.clear();

  // The stack went from [A] to [A, B] to [A, C], so the pop uncovers A, and A is told that it
  // comes from C.
  manager->PopState();
  EXPECT_EQ(journal, (Journal{"C.Exit(A) top=C", "A.Enter(C) top=C"}));
  EXPECT_EQ(manager->topState(), a);
}

TEST_F(GameManagerTest, SwitchingToTheTopStateExitsAndReentersIt) {
  FakeState* a = AddState("A");
  GameManager* manager = StartManager({a});
  journal.clear();

  manager->SwitchState("A");
  // There is no shortcut for a state that is already on top: it receives itself as both the next
  // and the previous state.
  EXPECT_EQ(journal, (Journal{"A.Exit(A) top=A", "A.Enter(A) top=A"}));
  EXPECT_EQ(manager->topState(), a);
}

TEST_F(GameManagerTest, AnUnknownNameIsLoggedAndChangesNothing) {
  FakeState* a = AddState("A");
  GameManager* manager = StartManager({a, AddState("B")});
  journal.clear();

  manager->SwitchState("Nowhere");
  // The trailing space is deliberate: names must match exactly, so "B " does not find B.
  manager->PushState("B ");
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(log.Errors(),
            (std::vector<std::string>{"Can't find the state named Nowhere", "Can't find the state named B "}));
  EXPECT_EQ(manager->topState(), a);
  // Used as a probe of the stack depth. Had either call above pushed something, this pop would
  // succeed and log no third error.
  manager->PopState();
  EXPECT_EQ(log.Errors().size(), 3u) << "the stack still holds only the first state";
}

TEST_F(GameManagerTest, OnlyTheTopStateTicksEachFrame) {
  FakeState* a = AddState("A");
  FakeState* b = AddState("B");
  GameManager* manager = StartManager({a, b});
  world.RunFrame(1.f / 60.f);
  world.RunFrame(1.f / 60.f);
  manager->PushState("B");
  world.RunFrame(1.f / 60.f);
  // A ticked in the two frames before the push and not in the third, which went to B alone.
  EXPECT_EQ(a->ticks, 2);
  EXPECT_EQ(b->ticks, 1);
}

TEST_F(GameManagerTest, WithoutStatesStartUpStillRegistersAndFramesDoNothing) {
  GameManager* manager = StartManager({});
  EXPECT_EQ(GameManager::instance(), manager);
  EXPECT_NE(PlayerData::Instance(), nullptr);
  EXPECT_EQ(manager->topState(), nullptr);
  world.RunFrame(1.f / 60.f);
  manager->SwitchState("A");
  // An empty stack gives the same message as a stack with one state.
  manager->PopState();
  EXPECT_EQ(log.Errors(),
            (std::vector<std::string>{"Can't find the state named A", "Can't pop states, only one in stack."}));
  EXPECT_EQ(manager->topState(), nullptr);
}

TEST_F(GameManagerTest, ABrokenStateListIsReportedAndTheFirstOfANameWins) {
  FakeState* first = AddState("A");
  FakeState* twin = AddState("A");
  GameManager* manager = StartManager({first, nullptr, twin});
  // One error for the null at index 1 and one for the repeated name at index 2. Neither stops
  // start-up, which still enters the first state.
  EXPECT_EQ(log.Errors().size(), 2u);
  EXPECT_TRUE(log.ContainsSubstring("states[1] refers to no state"));
  EXPECT_TRUE(log.ContainsSubstring("states[2] repeats the state name 'A'"));
  EXPECT_EQ(manager->FindState("A"), first);
  EXPECT_EQ(manager->topState(), first);
}

TEST_F(GameManagerTest, ADestroyedManagerStopsBeingTheInstance) {
  GameManager* old = StartManager({AddState("A")});
  GameManager* fresh = StartManager({AddState("B")});
  EXPECT_EQ(GameManager::instance(), fresh) << "a later manager replaces the earlier one";
  // The earlier manager goes first, on purpose: its teardown must leave the instance alone,
  // because that already points at the later one.
  world.DestroyImmediate(old->GetGameObject());
  EXPECT_EQ(GameManager::instance(), fresh);
  world.DestroyImmediate(fresh->GetGameObject());
  EXPECT_EQ(GameManager::instance(), nullptr);
}

}  // namespace
}  // namespace burrow::game
