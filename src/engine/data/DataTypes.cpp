/*
 * Defines how the engine's basic data types are read from JSON and written back. RegisterDataTypes
 * is the way in: it registers a decoder and an encoder per type, and the helpers above it are
 * reached only through those. Decoders report what is wrong through the DecodeContext and return
 * false, and where they can they go on after a bad element so that one load shows several
 * mistakes. Floats are written through FloatJson, while templates and text files are stored as
 * paths and fetched through Resources during decoding.
 */
#include "engine/data/DataTypes.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "engine/core/Curve.h"
#include "engine/core/Gradient.h"
#include "engine/core/Maths.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/data/TextAsset.h"
#include "engine/data/ValueCodec.h"

namespace burrow::engine {
namespace {

using nlohmann::json;

// Reports nothing, so callers can try a value first and word the failure themselves.
bool ReadFloat(const json& j, float& out) { return JsonToFloat(j, out); }

// ReadFloat, reporting why not: a number too large for a float is not the same mistake as a string.
bool DecodeFloat(const json& j, DecodeContext& ctx, float& out) {
  if (ReadFloat(j, out)) return true;
  if (j.is_number()) return ctx.Fail(j.dump() + " is too large for a number here (at most 3.4e+38 either way)");
  return ctx.Fail(ExpectedButGot("a number", j));
}

// An array of exactly `count` numbers.
bool ReadFloats(const json& j, size_t count, float* out) {
  // The size is checked before anything is written, since `out` has room only for what the caller
  // expects. If an element fails, those before it have already been written.
  if (!j.is_array() || j.size() != count) return false;
  for (size_t i = 0; i < count; ++i)
    if (!ReadFloat(j[i], out[i])) return false;
  return true;
}

// An array of `count` numbers (or of any count `allowed` takes), each bad one reported at its index.
bool DecodeFloats(const json& j, DecodeContext& ctx, std::string_view expected, float* out, size_t count,
                  size_t otherCount = 0) {
  // otherCount 0 means that only `count` is accepted. A caller that passes both, as Color does
  // with 3 and 4, must give `out` room for the larger.
  if (!j.is_array() || (j.size() != count && (otherCount == 0 || j.size() != otherCount)))
    return ctx.Fail(ExpectedButGot(expected, j));
  bool ok = true;
  for (size_t i = 0; i < j.size(); ++i) {
    if (ReadFloat(j[i], out[i])) continue;  // the common case needs no location
    auto scope = ctx.EnterIndex(i);
    // DecodeFloat stands left of the && so that it runs even after an earlier failure: [1, "a",
    // null] is reported at index 1 and at index 2. The other way round, only the first would be.
    ok = DecodeFloat(j[i], ctx, out[i]) && ok;
  }
  return ok;
}

// A tangent may be infinite (a step); JSON has no infinity, so data writes "inf" or "-inf".
bool ReadTangent(const json& j, float& out) {
  if (j.is_string()) {
    const auto& text = j.get_ref<const std::string&>();
    // Only these two exact spellings count; any other string is refused.
    if (text == "inf") out = std::numeric_limits<float>::infinity();
    else if (text == "-inf") out = -std::numeric_limits<float>::infinity();
    else return false;
    return true;
  }
  return ReadFloat(j, out);
}

// The shortest decimal that reads back as the same float, so listings show 0.35 rather than 0.3499999940395355.
json FloatJson(float v) {
  // JSON has no NaN or infinity, so both become null here. Tangents go through WriteTangent first
  // to keep their infinities.
  if (!std::isfinite(v)) return json(nullptr);
  char text[32] = {};
  // to_chars writes no terminator and strtod needs one, so one byte is held back for it.
  auto result = std::to_chars(text, text + sizeof(text) - 1, v);
  *result.ptr = '\0';
  return json(std::strtod(text, nullptr));
}

// Mirror of ReadTangent: infinities become the strings it accepts. They must be caught before
// FloatJson, which would turn them into null.
json WriteTangent(float v) {
  if (std::isinf(v)) return v > 0 ? json("inf") : json("-inf");
  return FloatJson(v);
}

// Walks the text one character at a time: the lead byte gives the length, the following bytes are
// folded into a code point, and that is then range-checked. Empty text is valid.
bool IsValidUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    auto c = static_cast<unsigned char>(text[i]);
    // The high bits of the lead byte tell the length: 0xC3 >> 5 is 6, so two bytes. A continuation
    // byte such as 0x80 matches no pattern, gives 0 and is refused as a lead.
    size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    // Catches a character cut off by the end of the text, before the loop below would read past
    // it.
    if (length == 0 || i + length > text.size()) return false;
    // Masks off the length bits: 0x1F, 0x0F or 0x07 for two, three or four bytes. For C3 A9 this
    // leaves 3, and the loop then makes (3 << 6) | 0x29 = 0xE9.
    uint32_t code = length == 1 ? c : c & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
      auto next = static_cast<unsigned char>(text[i + k]);
      if ((next >> 6) != 0x2) return false;
      code = (code << 6) | (next & 0x3F);
    }
    // A code point must use its shortest form: C0 80 decodes to 0, which fits in one byte, so it
    // is refused.
    bool overlong = (length == 2 && code < 0x80) || (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    // Also refuses the surrogate range D800 to DFFF, which UTF-8 may not encode, and anything past
    // the last code point, such as F4 90 80 80 (0x110000).
    if (overlong || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

// Registers a vector type as an array of exactly N numbers, so N must be the number of components
// V has. The decoder keeps the `expected` pointer rather than a copy of the text, so pass a string
// literal.
template <class V, size_t N>
void RegisterVector(const char* kind, const char* expected) {
  RegisterCodec<V>(
      kind,
      [expected](const json& j, DecodeContext& ctx, V& out) {
        // Decoding goes into a local array first, so `out` is untouched when any number is bad.
        float values[N] = {};
        if (!DecodeFloats(j, ctx, expected, values, N)) return false;
        for (size_t i = 0; i < N; ++i) out[static_cast<typename V::length_type>(i)] = values[i];
        return true;
      },
      [](const V& v) {
        json out = json::array();
        for (size_t i = 0; i < N; ++i) out.push_back(FloatJson(v[static_cast<typename V::length_type>(i)]));
        return out;
      });
}

// All or nothing: `out` is replaced only when every key was read and no unknown name was found.
bool DecodeCurve(const json& j, DecodeContext& ctx, Curve& out) {
  constexpr const char* kExpected = "a curve {\"keys\": [[time, value, inTangent, outTangent], ...]}";
  if (!j.is_object()) {
    ctx.Problem(ExpectedButGot(kExpected, j));
    return false;
  }
  bool ok = true;
  for (const auto& [key, value] : j.items()) {
    // An unknown name fails the curve but does not stop the reading, so bad keys further down are
    // reported in the same run.
    if (key != "keys") {
      ctx.Problem("unknown key " + Quoted(key) + " in a curve (expected only \"keys\")");
      ok = false;
    }
  }
  auto it = j.find("keys");
  // {} is accepted and leaves `out` as it was, whereas {"keys": []} replaces it with a curve made
  // from no keys.
  if (it == j.end()) return ok;
  if (!it->is_array()) {
    ctx.Problem(ExpectedButGot(kExpected, j));
    return false;
  }
  std::vector<CurveKey> keys;
  for (size_t i = 0; i < it->size(); ++i) {
    const json& entry = (*it)[i];
    CurveKey key;
    // The size test comes first and the && chain stops at the first failure, so no index past the
    // end is read. An entry of two numbers leaves both tangents at CurveKey's defaults; one of
    // three is refused.
    bool good = entry.is_array() && (entry.size() == 2 || entry.size() == 4) && ReadFloat(entry[0], key.time) &&
                ReadFloat(entry[1], key.value) &&
                (entry.size() == 2 || (ReadTangent(entry[2], key.inTangent) && ReadTangent(entry[3], key.outTangent)));
    if (!good) {
      auto scope = ctx.EnterIndex(i);
      ctx.Problem(ExpectedButGot("a curve key [time, value] or [time, value, inTangent, outTangent]", entry));
      ok = false;
      continue;
    }
    keys.push_back(key);
  }
  if (ok) out = Curve(std::move(keys));
  return ok;
}

// Writes four values per key, so a key given as [time, value] comes back with its tangents spelled
// out.
json EncodeCurve(const Curve& curve) {
  json keys = json::array();
  for (const CurveKey& key : curve.Keys())
    keys.push_back(
        json::array({FloatJson(key.time), FloatJson(key.value), WriteTangent(key.inTangent), WriteTangent(key.outTangent)}));
  return json{{"keys", keys}};
}

// Colours and alphas are separate lists, each with its own times. As with curves, `out` changes
// only if everything was read.
bool DecodeGradient(const json& j, DecodeContext& ctx, Gradient& out) {
  constexpr const char* kExpected = "a gradient {\"colors\": [[t, r, g, b], ...], \"alphas\": [[t, a], ...]}";
  if (!j.is_object()) {
    ctx.Problem(ExpectedButGot(kExpected, j));
    return false;
  }
  bool ok = true;
  for (const auto& [key, value] : j.items()) {
    if (key != "colors" && key != "alphas") {
      ctx.Problem("unknown key " + Quoted(key) + " in a gradient (expected \"colors\" and \"alphas\")");
      ok = false;
    }
  }
  std::vector<GradientColorKey> colors;
  std::vector<GradientAlphaKey> alphas;
  // Reads one of the two lists, handing each good row to `add` and clearing the outer `ok` on a
  // bad one. `width` must not exceed the 4 floats of `values`. A missing list is no error and
  // leaves its vector empty.
  auto readKeys = [&](const char* name, size_t width, const char* expected, auto&& add) {
    auto it = j.find(name);
    if (it == j.end()) return;
    auto scope = ctx.EnterField(name);
    if (!it->is_array()) {
      ctx.Problem(ExpectedButGot(expected, *it));
      ok = false;
      return;
    }
    for (size_t i = 0; i < it->size(); ++i) {
      float values[4] = {};
      if (!ReadFloats((*it)[i], width, values)) {
        auto indexScope = ctx.EnterIndex(i);
        ctx.Problem(ExpectedButGot(expected, (*it)[i]));
        ok = false;
        continue;
      }
      add(values);
    }
  };
  // Data puts the time first, the key struct last: [0.5, 1, 0, 0] becomes red at time 0.5. The
  // colour's own alpha is fixed at 1, since alpha comes from the other list.
  readKeys("colors", 4, "a colour key [t, r, g, b]",
           [&](const float* v) { colors.push_back(GradientColorKey{Color{v[1], v[2], v[3], 1.f}, v[0]}); });
  readKeys("alphas", 2, "an alpha key [t, a]", [&](const float* v) { alphas.push_back(GradientAlphaKey{v[1], v[0]}); });
  // Unlike a curve without keys, {} replaces `out` here, with a gradient made from two empty
  // lists.
  if (ok) out = Gradient(std::move(colors), std::move(alphas));
  return ok;
}

// Leaves out the alpha of the colour keys, which the decoder would not accept in a row of four;
// alpha is written from its own keys.
json EncodeGradient(const Gradient& gradient) {
  json colors = json::array();
  for (const auto& key : gradient.ColorKeys())
    colors.push_back(json::array({FloatJson(key.time), FloatJson(key.color.r), FloatJson(key.color.g), FloatJson(key.color.b)}));
  json alphas = json::array();
  for (const auto& key : gradient.AlphaKeys()) alphas.push_back(json::array({FloatJson(key.time), FloatJson(key.alpha)}));
  return json{{"colors", colors}, {"alphas", alphas}};
}

// The path string in `j` if it stays inside the assets folder, or null with the problem reported.
const std::string* AssetPathIn(const json& j, DecodeContext& ctx, std::string_view kind, std::string_view example) {
  if (!j.is_string()) {
    ctx.Problem(ExpectedButGot("a " + std::string(kind) + " path such as " + std::string(example), j));
    return nullptr;
  }
  const std::string& path = j.get_ref<const std::string&>();
  if (!Resources::IsSafePath(path)) {
    ctx.Problem(std::string(kind) + " path " + Quoted(path) + " must be relative to the assets folder, without '..'");
    return nullptr;
  }
  // Points into `j`, so it is valid only as long as `j` is.
  return &path;
}

// null is a valid value meaning no template. Anything else loads the template at once, so problems
// in its file land in the same list as those of the data that names it.
bool DecodeTemplateRef(const json& j, DecodeContext& ctx, TemplateRef& out) {
  if (j.is_null()) {
    out = nullptr;
    return true;
  }
  const std::string* safe = AssetPathIn(j, ctx, "template", "\"templates/Coin\"");
  if (!safe) return false;
  const std::string& path = *safe;
  // On failure `out` has already been set to null; the old reference is not kept.
  out = Resources::LoadTemplate(path, ctx.Problems());
  if (out) return true;
  // The load result alone does not tell why it failed. FileProblem gives a reason when the file
  // itself is at fault; an empty answer means the fault is in its contents.
  if (std::string why = Resources::FileProblem(path + ".json"); !why.empty()) {
    ctx.Problem("missing template " + Quoted(path) + " (" + why + ")");
  } else {
    ctx.Problem("template " + Quoted(path) + " cannot be used: its file has problems");
  }
  return false;
}

// Reads the whole file while decoding and sets `out` only after all checks have passed, so a
// failure leaves the earlier value in place.
bool DecodeTextAsset(const json& j, DecodeContext& ctx, TextAsset& out) {
  if (j.is_null()) {
    out = TextAsset{};
    return true;
  }
  const std::string* safe = AssetPathIn(j, ctx, "text file", "\"text/Names.txt\"");
  if (!safe) return false;
  const std::string& path = *safe;
  std::string error;
  auto text = Resources::ReadFile(path, &error);
  if (!text) {
    ctx.Problem("missing text file " + Quoted(path) + " (" + error + ")");
    return false;
  }
  // Drops a leading UTF-8 byte order mark, which is valid UTF-8 and would otherwise stay as an
  // invisible first character. rfind from position 0 looks only at the start.
  if (text->rfind("\xEF\xBB\xBF", 0) == 0) text->erase(0, 3);
  if (!IsValidUtf8(*text)) {
    ctx.Problem("text file '" + path + "' is not UTF-8 text");
    return false;
  }
  // The path is kept beside the text because the encoder writes the path, not the contents.
  out.path = path;
  out.text = std::move(*text);
  return true;
}

}  // namespace

// Must run before values of these types are decoded or encoded.
void RegisterDataTypes() {
  RegisterCodec<bool>(
      "boolean",
      [](const json& j, DecodeContext& ctx, bool& out) {
        if (!j.is_boolean()) return ctx.Fail(ExpectedButGot("true or false", j));
        out = j.get<bool>();
        return true;
      },
      [](const bool& v) { return json(v); });

  RegisterCodec<int>(
      "integer",
      [](const json& j, DecodeContext& ctx, int& out) {
        auto outOfRange = [&] { return ctx.Fail(j.dump() + " is outside the integer range"); };
        // The JSON library counts unsigned numbers as integers too, so this test comes first. Read
        // as int64_t, 18446744073709551615 would wrap to -1 and pass the range check.
        if (j.is_number_unsigned()) {
          if (j.get<uint64_t>() > uint64_t{INT32_MAX}) return outOfRange();
          out = static_cast<int>(j.get<uint64_t>());
        } else if (j.is_number_integer()) {
          int64_t v = j.get<int64_t>();
          if (v < INT32_MIN || v > INT32_MAX) return outOfRange();
          out = static_cast<int>(v);
        } else if (j.is_number_float()) {
          // 3.0 is fine; 3.5 is not an integer.
          double v = j.get<double>();
          if (!std::isfinite(v) || std::trunc(v) != v) return ctx.Fail(ExpectedButGot("an integer", j));
          // Has to precede the cast, which is undefined for a double outside int's range. 3e9 is a
          // whole number, so it passes the test above and is stopped here.
          if (v < double{INT32_MIN} || v > double{INT32_MAX}) return outOfRange();
          out = static_cast<int>(v);
        } else {
          return ctx.Fail(ExpectedButGot("an integer", j));
        }
        return true;
      },
      [](const int& v) { return json(v); });

  RegisterCodec<float>(
      "number",
      [](const json& j, DecodeContext& ctx, float& out) {
        return DecodeFloat(j, ctx, out);
      },
      [](const float& v) { return FloatJson(v); });

  RegisterCodec<double>(
      "number",
      [](const json& j, DecodeContext& ctx, double& out) {
        // is_number() guards the get, which throws on other kinds of value. The finite test
        // matters for JSON values built in code, which can hold infinity.
        if (!j.is_number() || !std::isfinite(j.get<double>())) return ctx.Fail(ExpectedButGot("a number", j));
        out = j.get<double>();
        return true;
      },
      [](const double& v) { return json(v); });

  RegisterCodec<std::string>(
      "string",
      [](const json& j, DecodeContext& ctx, std::string& out) {
        if (!j.is_string()) return ctx.Fail(ExpectedButGot("a string", j));
        out = j.get<std::string>();
        return true;
      },
      [](const std::string& v) { return json(v); });

  RegisterVector<Vec2, 2>("vector2 [x, y]", "a vector2 [x, y]");
  RegisterVector<Vec3, 3>("vector3 [x, y, z]", "a vector3 [x, y, z]");
  RegisterVector<Vec4, 4>("vector4 [x, y, z, w]", "a vector4 [x, y, z, w]");

  RegisterCodec<Color>(
      "colour [r, g, b] or [r, g, b, a]",
      [](const json& j, DecodeContext& ctx, Color& out) {
        // The fourth value starts at 1, so [r, g, b] gives an opaque colour.
        float v[4] = {0.f, 0.f, 0.f, 1.f};
        if (!DecodeFloats(j, ctx, "a colour [r, g, b] or [r, g, b, a]", v, 3, 4)) return false;
        // Lighting adds and multiplies channels; below 0 they turn dark surfaces into holes.
        bool ok = true;
        // Goes by the size of the data, not by 4, because a three-number colour has no j[3] to
        // quote. There is no upper limit, so channels above 1 pass.
        for (size_t i = 0; i < j.size(); ++i) {
          if (v[i] >= 0.f) continue;
          auto scope = ctx.EnterIndex(i);
          ok = ctx.Fail("a colour channel must not be negative, got " + j[i].dump());
        }
        out = Color{v[0], v[1], v[2], v[3]};
        return ok;
      },
      [](const Color& c) { return json::array({FloatJson(c.r), FloatJson(c.g), FloatJson(c.b), FloatJson(c.a)}); });

  RegisterCodec<Quat>(
      "rotation [x, y, z] in Euler degrees",
      [](const json& j, DecodeContext& ctx, Quat& out) {
        float v[3] = {};
        if (!DecodeFloats(j, ctx, "a rotation [x, y, z] in Euler degrees", v, 3)) return false;
        out = Euler(v[0], v[1], v[2]);
        return true;
      },
      [](const Quat& q) {
        // The angles are worked out from the quaternion and may differ from those in the data,
        // since several triples describe the same rotation.
        Vec3 e = ToEuler(q);
        return json::array({FloatJson(e.x), FloatJson(e.y), FloatJson(e.z)});
      });

  RegisterCodec<Curve>("curve {\"keys\": [[time, value, inTangent, outTangent], ...]}", DecodeCurve, EncodeCurve);
  RegisterCodec<Gradient>("gradient {\"colors\": [[t, r, g, b], ...], \"alphas\": [[t, a], ...]}", DecodeGradient,
                          EncodeGradient);
  // Writes the path alone, or null for no template, the two forms DecodeTemplateRef reads.
  RegisterCodec<TemplateRef>("template path", DecodeTemplateRef,
                             [](const TemplateRef& t) { return t ? json(t->Path()) : json(nullptr); });
  RegisterCodec<TextAsset>("text file path", DecodeTextAsset,
                           [](const TextAsset& t) { return t.path.empty() ? json(nullptr) : json(t.path); });
}

}  // namespace burrow::engine
