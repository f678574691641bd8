/*
 * Turns small JSON values into fields of one test component and checks either the decoded value or
 * the exact problem line. The fixture writes the asset files the cases refer to, and its Decode
 * helper finds a field through the type registry and lets DecodeField write into the target under
 * a scene, object, component and field path. Two tables feed that helper, one of good values and
 * one of bad. The last test registers a codec for a local type and takes it, inside a vector,
 * through decoding, naming and encoding.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "DataTestSupport.h"
#include "engine/data/ValueCodec.h"

namespace burrow::engine {
namespace {

using testing::AssetsFolder;
using testing::DataTestEverything;
using testing::DataTestMode;

class ValueCodecTest : public ::testing::Test {
 protected:
  // The prefab and names cases refer to these files by path, so they have to exist before the
  // first decode.
  ValueCodecTest() {
    assets_.Write("templates/Coin.json", R"({"name": "Coin"})");
    // The three leading bytes are a UTF-8 byte order mark. The matching case expects text that
    // starts at "Zo", so the mark must be dropped while the two-byte letter after it is kept.
    assets_.Write("text/Names.txt", "\xEF\xBB\xBFZo\xC3\xAB\nAda\n");
    // A lone E9 byte followed by a newline is not a valid UTF-8 sequence, which gives the names
    // decoder a file that exists but must be refused.
    assets_.Write("text/Bad.txt", "caf\xE9\n");
  }

  // Decodes one field of `target` the way a scene build does; returns the problems.
  ProblemList Decode(DataTestEverything& target, const std::string& field, const std::string& json) {
    ProblemList problems;
    DecodeContext ctx(problems, "scenes/Test.json");
    // The three scopes supply the "Thing: DataTestEverything.field" part of each message. They are
    // named locals so that they are still alive when DecodeField reports; unnamed temporaries
    // would end at once and the path would be lost.
    auto objectScope = ctx.EnterObject("Thing");
    auto componentScope = ctx.EnterComponent("DataTestEverything");
    auto fieldScope = ctx.EnterField(field);
    const FieldInfo* info = TypeRegistry::Instance().Of<DataTestEverything>()->FindField(field);
    EXPECT_NE(info, nullptr) << field;
    // parse throws on malformed text, so even the bad cases must be well-formed JSON whose value
    // is wrong. The address function gives the place inside target that the decoder writes to.
    bool ok = DecodeField(*info->type, nlohmann::json::parse(json), ctx, info->address(target));
    EXPECT_EQ(ok, problems.Empty()) << "a decoder's result must match whether it reported";
    return problems;
  }

  AssetsFolder assets_;
};

// For results that went through trigonometry or interpolation, where exact float equality would be
// too strict.
bool Near(float a, float b) { return std::fabs(a - b) < 1e-5f; }

TEST_F(ValueCodecTest, GoodValuesDecode) {
  struct Case {
    std::string field;
    std::string json;
    // Gets the whole component after decoding, so a case can check derived results such as a
    // rotated vector, not just the stored value.
    std::function<bool(const DataTestEverything&)> holds;
  };
  // Some cases mark limits: 3.0 counts as an integer because it has no fraction, 2147483647 is the
  // largest 32-bit int, and a colour of three numbers gets alpha 1.
  const Case cases[] = {
      {"flag", "true", [](auto& b) { return b.flag; }},
      {"count", "-42", [](auto& b) { return b.count == -42; }},
      {"count", "3.0", [](auto& b) { return b.count == 3; }},
      {"count", "2147483647", [](auto& b) { return b.count == 2147483647; }},
      {"speed", "2", [](auto& b) { return b.speed == 2.f; }},
      {"precise", "1e300", [](auto& b) { return b.precise == 1e300; }},
      {"label", "\"hi\"", [](auto& b) { return b.label == "hi"; }},
      {"v2", "[1, 2]", [](auto& b) { return b.v2 == Vec2(1, 2); }},
      {"offset", "[1, 2.5, -3]", [](auto& b) { return b.offset == Vec3(1, 2.5f, -3); }},
      {"v4", "[1, 2, 3, 4]", [](auto& b) { return b.v4 == Vec4(1, 2, 3, 4); }},
      {"tint", "[1, 0.5, 0]", [](auto& b) { return b.tint == Color{1.f, 0.5f, 0.f, 1.f}; }},
      {"tint", "[0, 0, 0, 0.25]", [](auto& b) { return b.tint == Color{0.f, 0.f, 0.f, 0.25f}; }},
      {"turn", "[0, 90, 0]",
       [](auto& b) {
         // A turn of 90 degrees about y carries (0, 0, 1) to (1, 0, 0), so x comes out near 1 and
         // z near 0.
         Vec3 forward = b.turn * Vec3(0, 0, 1);
         return Near(forward.x, 1.f) && Near(forward.z, 0.f);
       }},
      {"mode", "\"Jump\"", [](auto& b) { return b.mode == DataTestMode::Jump; }},
      {"mode", "1", [](auto& b) { return b.mode == DataTestMode::Run; }},
      {"curve", R"({"keys": [[0, 0], [1, 2, "inf", 0]]})",
       [](auto& b) {
         // JSON has no literal for infinity, so the string "inf" is written for it. It is the
         // third number of the key, the incoming tangent.
         return b.curve.Keys().size() == 2 && b.curve.Keys()[1].value == 2.f && std::isinf(b.curve.Keys()[1].inTangent);
       }},
      {"ramp", R"({"colors": [[0, 1, 0, 0], [1, 0, 0, 1]], "alphas": [[0, 1]]})",
       [](auto& b) {
         // Halfway between red at 0 and blue at 1 both channels are 0.5. The single alpha key at 0
         // holds its value of 1 at 0.5 as well.
         Color mid = b.ramp.Evaluate(0.5f);
         return Near(mid.r, 0.5f) && Near(mid.b, 0.5f) && Near(mid.a, 1.f);
       }},
      {"prefab", "\"templates/Coin\"", [](auto& b) { return b.prefab && b.prefab->Path() == "templates/Coin"; }},
      {"prefab", "null", [](auto& b) { return !b.prefab; }},
      {"names", "\"text/Names.txt\"",
       [](auto& b) { return b.names.path == "text/Names.txt" && b.names.text == "Zo\xC3\xAB\nAda\n"; }},
      {"points", "[[1, 2, 3], [4, 5, 6]]", [](auto& b) { return b.points.size() == 2 && b.points[1] == Vec3(4, 5, 6); }},
      {"points", "[]", [](auto& b) { return b.points.empty(); }},
      {"grid", "[[1, 2], [3]]", [](auto& b) { return b.grid.size() == 2 && b.grid[0][1] == 2 && b.grid[1][0] == 3; }},
  };
  for (const Case& c : cases) {
    DataTestEverything target;
    // The array starts with one element, so the "[]" case shows that old content is cleared, and
    // the case with two points shows that it is replaced: appending would give a size of 3.
    target.points = {Vec3(9.f)};
    ProblemList problems = Decode(target, c.field, c.json);
    // The message is evaluated just when the check fails, and then there is a first line to take;
    // front() must not run on an empty list.
    EXPECT_TRUE(problems.Empty()) << c.field << " = " << c.json << ": " << problems.Lines().front();
    EXPECT_TRUE(c.holds(target)) << c.field << " = " << c.json;
  }
}

TEST_F(ValueCodecTest, BadValuesSayWhatWasExpected) {
  struct Case {
    std::string field;
    std::string json;
    std::string problem;  // the whole line
  };
  // Every expected line starts with the path built by the scopes in Decode.
  const std::string at = "scenes/Test.json: Thing: DataTestEverything.";
  // An index after the field name leads to the bad element: "[[1], [2.5]]" reports grid[1][0].
  // Curve keys are indexed straight after the field, as curve[0], while ramp names its list too,
  // as ramp.colors[0].
  const Case cases[] = {
      {"flag", "1", at + "flag: expected true or false, got a number 1"},
      {"count", "1.5", at + "count: expected an integer, got a number 1.5"},
      {"count", "3000000000", at + "count: 3000000000 is outside the integer range"},
      {"count", "-3000000000", at + "count: -3000000000 is outside the integer range"},
      {"count", "\"3\"", at + "count: expected an integer, got a string \"3\""},
      {"speed", "1e39", at + "speed: 1e+39 is too large for a number here (at most 3.4e+38 either way)"},
      {"label", "null", at + "label: expected a string, got null"},
      {"offset", "\"up\"", at + "offset: expected a vector3 [x, y, z], got a string \"up\""},
      {"offset", "[1, 2]", at + "offset: expected a vector3 [x, y, z], got an array of 2"},
      {"offset", "[1, \"a\", 3]", at + "offset[1]: expected a number, got a string \"a\""},
      {"offset", "[1, 2, 1e308]", at + "offset[2]: 1e+308 is too large for a number here (at most 3.4e+38 either way)"},
      {"tint", "[1, 1]", at + "tint: expected a colour [r, g, b] or [r, g, b, a], got an array of 2"},
      {"tint", "[1, -0.5, 1]", at + "tint[1]: a colour channel must not be negative, got -0.5"},
      {"turn", "{}", at + "turn: expected a rotation [x, y, z] in Euler degrees, got an object"},
      {"mode", "\"Fly\"", at + "mode: unknown DataTestMode 'Fly' (expected one of Idle, Run, Jump)"},
      // A huge bad value is cut short, with its size, rather than echoed whole.
      {"mode", "\"" + std::string(100000, 'x') + "\"",
       at + "mode: unknown DataTestMode '" + std::string(80, 'x') + "'... (100000 bytes) (expected one of Idle, Run, Jump)"},
      {"mode", "3", at + "mode: 3 is not a value of DataTestMode (expected one of Idle, Run, Jump)"},
      {"curve", "[[0, 0]]",
       at + "curve: expected a curve {\"keys\": [[time, value, inTangent, outTangent], ...]}, got an array of 1"},
      {"curve", R"({"keys": [[0]]})",
       at + "curve[0]: expected a curve key [time, value] or [time, value, inTangent, outTangent], got an array of 1"},
      {"curve", R"({"kees": []})", at + "curve: unknown key 'kees' in a curve (expected only \"keys\")"},
      {"ramp", R"({"colors": [[0, 1, 1]]})", at + "ramp.colors[0]: expected a colour key [t, r, g, b], got an array of 3"},
      {"prefab", "\"templates/Nope\"", at + "prefab: missing template 'templates/Nope' (no file templates/Nope.json)"},
      {"prefab", "\"../Coin\"", at + "prefab: template path '../Coin' must be relative to the assets folder, without '..'"},
      {"prefab", "3", at + "prefab: expected a template path such as \"templates/Coin\", got a number 3"},
      {"names", "\"text/Missing.txt\"", at + "names: missing text file 'text/Missing.txt' (no file text/Missing.txt)"},
      {"names", "\"/etc/passwd\"",
       at + "names: text file path '/etc/passwd' must be relative to the assets folder, without '..'"},
      {"names", "\"text/Bad.txt\"", at + "names: text file 'text/Bad.txt' is not UTF-8 text"},
      {"points", "[[1, 2, 3], [1]]", at + "points[1]: expected a vector3 [x, y, z], got an array of 1"},
      {"points", "{\"x\": 1}", at + "points: expected an array of vector3 [x, y, z], got an object"},
      {"grid", "[[1], [2.5]]", at + "grid[1][0]: expected an integer, got a number 2.5"},
  };
  for (const Case& c : cases) {
    DataTestEverything target;
    ProblemList problems = Decode(target, c.field, c.json);
    // Exactly one problem means that a bad value causes no follow-up messages. This is an ASSERT
    // because the next line reads element 0.
    ASSERT_EQ(problems.Count(), 1u) << c.field << " = " << c.json;
    EXPECT_EQ(problems.All()[0].ToString(), c.problem);

    // Validation alone finds the same problem without touching a field.
    const FieldInfo* info = TypeRegistry::Instance().Of<DataTestEverything>()->FindField(c.field);
    // Types without a codec of their own, or whose codec has no validate function, skip this part.
    if (const ValueCodec* codec = CodecRegistry::Instance().Find(info->type->type); codec && codec->validate) {
      DataTestEverything untouched;
      ProblemList found;
      // No object or field scope is entered here, so the messages lack that part of the path; the
      // checks below therefore ask just whether something was reported.
      DecodeContext ctx(found, "scenes/Test.json");
      EXPECT_FALSE(codec->validate(nlohmann::json::parse(c.json), ctx)) << c.field << " = " << c.json;
      EXPECT_FALSE(found.Empty());
    }
  }
}

TEST_F(ValueCodecTest, LayersRegisterTheirOwnCodecs) {
  struct Speed {
    float metresPerSecond = 0.f;
  };
  // Takes the kind's description, a decoder and an encoder. The description is what shows up in
  // kind names, so it is worded to fit after "array of".
  RegisterCodec<Speed>(
      "speed \"N m/s\"",
      [](const nlohmann::json& j, DecodeContext& ctx, Speed& out) {
        // What Fail returns becomes the decoder's result, and the failing decode below expects
        // that to be false.
        if (!j.is_string()) return ctx.Fail(ExpectedButGot("a speed \"N m/s\"", j));
        // stof reads the leading number and stops at the space, so "3 m/s" gives 3.
        out.metresPerSecond = std::stof(j.get<std::string>());
        return true;
      },
      [](const Speed& s) { return nlohmann::json(std::to_string(int(s.metresPerSecond)) + " m/s"); });

  ProblemList problems;
  DecodeContext ctx(problems, "scenes/Test.json");
  std::vector<Speed> speeds;
  // Registration was for Speed alone; the vector is handled by applying the element's codec to
  // each entry.
  EXPECT_TRUE(DecodeValue(nlohmann::json::parse(R"(["3 m/s", "5 m/s"])"), ctx, speeds));
  ASSERT_EQ(speeds.size(), 2u);
  EXPECT_EQ(speeds[1].metresPerSecond, 5.f);
  EXPECT_EQ(KindNameOf(FieldTypeOf<std::vector<Speed>>()), "array of speed \"N m/s\"");
  // The encoder cuts the float to an int before printing, so 3.0 becomes "3 m/s" and the output
  // equals the input text.
  EXPECT_EQ(EncodeField(FieldTypeOf<std::vector<Speed>>(), &speeds)->dump(), R"(["3 m/s","5 m/s"])");

  // Uses the same problem list as the good decode above, so the single line expected next also
  // shows that the good one reported nothing.
  EXPECT_FALSE(DecodeValue(nlohmann::json(4), ctx, speeds[0]));
  // No object, component or field was entered, so the scene path is followed directly by the
  // message.
  EXPECT_EQ(problems.Lines(), std::vector<std::string>{"scenes/Test.json: expected a speed \"N m/s\", got a number 4"});
}

}  // namespace
}  // namespace burrow::engine
