/*
 * JSON handlers are decoded against a small table of ids, and the tests check which behaviour a
 * handler binds to, what the problem text says, and what happens when a click destroys its own
 * button. The fixture's constructor registers the types and fills the table before a test decodes
 * anything; the counter component it keeps shows how many calls really arrived.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/data/ValueCodec.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiTypes.h"
#include "UiFixture.h"

namespace burrow::engine::uitest {
namespace {

class UiHandlerTest : public UiFixture {
 protected:
  UiHandlerTest() {
    RegisterUiTypes();
    GameObject& object = world.CreateObject("Menu");
    object.AddComponent<Image>();  // first on the object, without the method
    counter = object.AddComponent<UiCallCounter>();
    // This id names the object alone, so the decoder has to find the behaviour that has the
    // method; the next two ids name one component each.
    ids.Add("menu", IdTarget{&object, nullptr, "Menu"});
    ids.Add("menuCounter", IdTarget{&object, counter, "Menu"});
    ids.Add("menuImage", IdTarget{&object, object.GetComponent<Image>(), "Menu"});
  }

  // Decodes one handler; returns the problems' text, empty when it decoded.
  std::string Decode(const char* json, UiHandler& out) {
    ProblemList problems;
    DecodeContext ctx(problems, "scenes/Base.json", &ids);
    bool ok = DecodeValue(nlohmann::json::parse(json), ctx, out);
    std::string text;
    for (const std::string& line : problems.Lines()) text += line + "\n";
    // The result and the problem list must agree: a failure without a message fails the test, and
    // so does a message beside a success.
    EXPECT_EQ(ok, text.empty()) << text;
    return text;
  }

  IdTable ids;
  UiCallCounter* counter = nullptr;
};

TEST_F(UiHandlerTest, TargetsResolveToTheBehaviourWithTheMethod) {
  for (const char* json : {R"({"target": "menuCounter", "method": "Count"})", R"({"target": "menu", "method": "Count"})"}) {
    UiHandler handler;
    EXPECT_EQ(Decode(json, handler), "") << json;
    EXPECT_EQ(handler.target.Get(), counter) << json;
    EXPECT_TRUE(handler.Invoke());
  }
  // One call came from each of the two ways to name the target.
  EXPECT_EQ(counter->calls, 2);
}

TEST_F(UiHandlerTest, BadHandlersAreReportedWithTheCulprit) {
  const struct {
    const char* json;
    const char* mentions;
  } cases[] = {
      {R"({"target": "menuCounter", "method": "Cuont"})", "no method 'Cuont' (methods: Count)"},
      {R"({"target": "menuImage", "method": "Count"})", "Image, which has no method 'Count'"},
      {R"({"target": "menu", "method": "StartGame"})", "object 'Menu' has no behaviour with a method 'StartGame'"},
      {R"({"target": "nowhere", "method": "Count"})", "dangling reference 'nowhere'"},
      {R"({"target": "menu"})", "expected a method name"},
      {R"({"target": "menu", "method": "Count", "args": 1})", "unknown handler field 'args'"},
      {R"("menu.Count")", "expected a handler"},
  };
  for (const auto& c : cases) {
    UiHandler handler;
    std::string problems = Decode(c.json, handler);
    EXPECT_NE(problems.find(c.mentions), std::string::npos) << c.json << "\n" << problems;
    EXPECT_NE(problems.find("scenes/Base.json"), std::string::npos) << problems;
  }
}

// The handler list belongs to the button, which is gone once the first handler returns, so the
// click must not go on to the second entry.
TEST_F(UiHandlerTest, AHandlerThatDestroysItsButtonStopsTheRest) {
  GameObject& object = world.CreateObject("button");
  auto* button = object.AddComponent<Button>();
  struct Destroyer : Behaviour {
    static void Describe(TypeBuilder<Destroyer>& type) { type.Method("Destroy", &Destroyer::Destroy); }
    GameObject* victim = nullptr;
    void Destroy() { GetWorld().DestroyImmediate(*victim); }
  };
  TypeRegistry::Instance().Register<Destroyer>("UiTestDestroyer");
  // The destroyer sits on an object of its own, so it outlives the button it destroys.
  auto* destroyer = world.CreateObject("destroyer").AddComponent<Destroyer>();
  destroyer->victim = &object;
  button->onClick = {UiHandler{Ref<Behaviour>(destroyer), "Destroy"}, UiHandler{Ref<Behaviour>(counter), "Count"}};
  // Taken before the click, because the plain references to the object and its button dangle
  // afterwards, while this one can still be asked whether the object exists.
  ObjectRef buttonObject(&object);
  button->Click();
  EXPECT_FALSE(buttonObject.Get());
  EXPECT_EQ(counter->calls, 0);
}

}  // namespace
}  // namespace burrow::engine::uitest
