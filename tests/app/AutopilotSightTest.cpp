/*
 * Checks that looking ahead with a kept SightMemory never reports a stale world. A small world
 * gets two objects with tags that are looked for and one without, then goes through a chain of
 * moves, hidings, retaggings, a creation and a destruction. After each change one frame runs and
 * the same memory is used to look again, so anything it wrongly held on to shows up as a wrong
 * list of "tag@z" strings. At the end a new memory must agree with the old one.
 */
#include "app/AutopilotSight.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "game/shared/Tags.h"

namespace burrow::app {
namespace {

using game::Tags;

// The objects seen, as "tag@z", in the order a look reports them.
std::vector<std::string> Look(engine::World& world, SightMemory& memory) {
  static const std::vector<std::string> kTags = {Tags::Mine, Tags::RunningChar};
  std::vector<Sighting> seen;
  // With these arguments z 10 to 30 is in view and z 90 is not, which the table of changes relies
  // on.
  LookAhead(world, nullptr, kTags, 0.f, 5.f, 50.f, seen, memory);
  std::vector<std::string> out;
  for (const Sighting& s : seen) out.push_back(s.tag + "@" + std::to_string(static_cast<int>(s.z)));
  return out;
}

engine::GameObject& Place(engine::World& world, const char* tag, float z) {
  engine::GameObject& object = world.CreateObject(tag);
  object.SetTag(tag);
  object.GetTransform().SetPosition({0.f, 0.f, z});
  return object;
}

// A look between changes reuses what the last one sorted; every change to what it could see must still show.
TEST(AutopilotSightTest, EveryLookSeesTheWorldAsItIsNow) {
  engine::World world;
  engine::GameObject& mine = Place(world, Tags::Mine, 10.f);
  engine::GameObject& runner = Place(world, Tags::RunningChar, 20.f);
  // Stands between the other two, well within view, so its absence from the lists shows that the
  // tag filter works and not the distance.
  Place(world, "Untagged", 15.f);
  world.RunFrame(1.f / 60.f);
  SightMemory memory;
  // This first look also fills the memory, so the later looks start from remembered results.
  ASSERT_EQ(Look(world, memory), (std::vector<std::string>{"Mine@10", "RunningChar@20"}));

  struct Change {
    const char* what;
    void (*apply)(engine::World& world, engine::GameObject& mine, engine::GameObject& runner);
    std::vector<std::string> seen;
  };
  const Change changes[] = {
      {"nothing", [](auto&, auto&, auto&) {}, {"Mine@10", "RunningChar@20"}},
      {"a mine moves out of sight", [](auto&, auto& mine, auto&) { mine.GetTransform().SetPosition({0, 0, 90}); },
       {"RunningChar@20"}},
      {"it comes back", [](auto&, auto& mine, auto&) { mine.GetTransform().SetPosition({0, 0, 12}); },
       {"Mine@12", "RunningChar@20"}},
      {"the runner is hidden", [](auto&, auto&, auto& runner) { runner.SetActive(false); }, {"Mine@12"}},
      {"and shown again", [](auto&, auto&, auto& runner) { runner.SetActive(true); }, {"Mine@12", "RunningChar@20"}},
      {"the runner becomes a mine", [](auto&, auto&, auto& runner) { runner.SetTag(Tags::Mine); },
       {"Mine@12", "Mine@20"}},
      {"a new mine is placed", [](auto& world, auto&, auto&) { Place(world, Tags::Mine, 30.f); },
       {"Mine@12", "Mine@20", "Mine@30"}},
      {"the first mine goes off", [](auto& world, auto& mine, auto&) { world.Destroy(mine); },
       {"Mine@20", "Mine@30"}},
  };
  // The changes add up: each expected list assumes all rows before it, such as the mine that is
  // back at 12 and not at 10. The row that destroys the mine has to stay last among those using
  // it, because the reference dangles afterwards.
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    change.apply(world, mine, runner);
    world.RunFrame(1.f / 60.f);
    EXPECT_EQ(Look(world, memory), change.seen);
  }

  SightMemory fresh;
  EXPECT_EQ(Look(world, fresh), Look(world, memory)) << "a memory kept all along sees what a new one sees";
}

}  // namespace
}  // namespace burrow::app
