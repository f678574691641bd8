/*
 * Reads recipe JSON into a Recipe that starts from the defaults of its structs. A Reader wraps
 * each JSON object: it copies typed values, remembers which keys were asked for, and when
 * destroyed reports the keys that were not. ParseRecipe uses one for the document and one each for
 * bends, theme and units, and passes the obstacles one at a time to ReadObstacle. Problems go into
 * one shared list and reading mostly carries on after them, so a single run can report many; a
 * single new entry is enough to make the result nullopt.
 */
#include "Recipe.h"

#include <nlohmann/json.hpp>

#include <set>

namespace burrow::levelgen {
namespace {

using nlohmann::json;

constexpr double kMaxLength = 10000.0;
constexpr double kMaxRunout = 1000.0;
constexpr int kMaxProps = 1000;  // in one stretch

// Reads typed keys of one JSON object, noting every wrong or unknown key under `where`.
class Reader {
 public:
  // Keeps references to the object and the error list, so both must outlive the Reader. A value
  // that is not an object gives one error here; after that Find returns null for each key and the
  // destructor stays silent.
  Reader(const json& object, std::string where, std::vector<std::string>& errors)
      : object_(object), where_(std::move(where)), errors_(errors) {
    if (!object_.is_object()) Fail("", "expected an object");
  }
  // Unknown keys can only be told once the reading is done, so they are reported here. Each
  // accepted key must therefore have been passed to Find, directly or through a typed getter,
  // before the Reader goes out of scope.
  ~Reader() {
    if (!object_.is_object()) return;
    for (const auto& [key, value] : object_.items())
      if (!seen_.count(key)) Fail(key, "unknown key");
  }
  // A copy would carry its own list of seen keys and report unknown ones a second time.
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  const json* Find(const std::string& key) {
    // The key is marked before its presence or type is checked, so one with a wrong type gets its
    // type error but is not called unknown as well.
    seen_.insert(key);
    if (!object_.is_object()) return nullptr;
    auto it = object_.find(key);
    return it == object_.end() ? nullptr : &*it;
  }
  // A missing key is no error and leaves `out` as it was, which is how defaults survive; a wrong
  // type also leaves it and adds an error. Whole, Flag and Text work the same way.
  void Number(const std::string& key, double& out) {
    if (const json* value = Find(key)) {
      if (value->is_number()) out = value->get<double>();
      else Fail(key, "expected a number");
    }
  }
  void Whole(const std::string& key, int& out) {
    if (const json* value = Find(key)) {
      // A number written with a fraction or exponent, such as 3.0, is stored as floating point and
      // is refused here.
      if (value->is_number_integer()) out = value->get<int>();
      else Fail(key, "expected a whole number");
    }
  }
  void Flag(const std::string& key, bool& out) {
    if (const json* value = Find(key)) {
      if (value->is_boolean()) out = value->get<bool>();
      else Fail(key, "expected true or false");
    }
  }
  void Text(const std::string& key, std::string& out) {
    if (const json* value = Find(key)) {
      if (value->is_string()) out = value->get<std::string>();
      else Fail(key, "expected a string");
    }
  }
  void Texts(const std::string& key, std::vector<std::string>& out) {
    if (const json* value = Find(key)) {
      // A given list replaces the default instead of adding to it, so "decor": [] means no decor.
      // One item of the wrong type rejects the whole list and leaves it empty.
      out.clear();
      bool ok = value->is_array();
      if (ok)
        for (const json& item : *value) ok = ok && item.is_string();
      if (!ok) return Fail(key, "expected an array of strings");
      for (const json& item : *value) out.push_back(item.get<std::string>());
    }
  }
  void Wholes(const std::string& key, std::vector<int>& out) {
    if (const json* value = Find(key)) {
      out.clear();
      bool ok = value->is_array();
      if (ok)
        for (const json& item : *value) ok = ok && item.is_number_integer();
      if (!ok) return Fail(key, "expected an array of whole numbers");
      for (const json& item : *value) out.push_back(item.get<int>());
    }
  }
  void Fail(const std::string& key, const std::string& what) {
    // An empty key puts the message on the object itself: "source: expected an object" instead of
    // "source: 'key': ...".
    errors_.push_back(where_ + (key.empty() ? "" : ": '" + key + "'") + ": " + what);
  }
  const std::string& Where() const { return where_; }

 private:
  const json& object_;
  std::string where_;
  std::vector<std::string>& errors_;
  std::set<std::string> seen_;
};

std::optional<ObstacleKind> KindFromName(const std::string& name) {
  // Names are compared through KindName, so their spelling lives in one place. A new kind has to
  // be added to this list too, or recipes cannot name it.
  for (ObstacleKind kind : {ObstacleKind::Eatables, ObstacleKind::House, ObstacleKind::Crowd, ObstacleKind::Barrier,
                            ObstacleKind::Mines, ObstacleKind::Walls, ObstacleKind::Arrow})
    if (KindName(kind) == name) return kind;
  return std::nullopt;
}

void ReadObstacle(const json& value, const std::string& where, Recipe& recipe, std::vector<std::string>& errors) {
  Reader in(value, where, errors);
  std::string kindName;
  in.Text("kind", kindName);
  // A missing or non-string "kind" leaves the name empty, which matches no kind and ends up in the
  // same error as a misspelt one.
  std::optional<ObstacleKind> kind = KindFromName(kindName);
  if (!kind) {
    in.Fail("kind", "expected one of eatables, house, crowd, barrier, mines, walls, arrow; got '" + kindName + "'");
    return;
  }
  Obstacle o;
  o.kind = *kind;
  in.Number("at", o.at);
  in.Number("lane", o.lane);
  // Only the keys of the obstacle's own kind are asked for, so "mobs" on a house is reported as
  // unknown.
  switch (o.kind) {
    case ObstacleKind::Eatables:
      // Without "to" the stretch has zero length: "at": 30 alone gives 30 to 30. Left at its
      // default of 0, `to` would fail the check below that it does not end before it starts.
      o.to = o.at;
      in.Number("to", o.to);
      in.Whole("count", o.count);
      in.Text("pattern", o.pattern);
      in.Texts("props", o.props);
      if (o.pattern != "line" && o.pattern != "zigzag" && o.pattern != "scatter" && o.pattern != "rows")
        in.Fail("pattern", "expected line, zigzag, scatter or rows");
      if (o.props.empty()) in.Fail("props", "needs at least one prop kind");
      if (o.count < 0 || o.count > kMaxProps) in.Fail("count", "0 to " + std::to_string(kMaxProps) + " props");
      if (o.to < o.at) in.Fail("to", "ends before it starts");
      break;
    case ObstacleKind::Crowd:
      in.Whole("mobs", o.mobs);
      in.Number("width", o.width);
      in.Number("depth", o.depth);
      in.Number("run", o.run);
      in.Number("speed", o.speed);
      in.Flag("toPlayer", o.toPlayer);
      in.Flag("sideToSide", o.sideToSide);
      break;
    case ObstacleKind::Barrier:
      in.Number("size", o.size);
      break;
    case ObstacleKind::Mines:
      in.Wholes("segments", o.segments);
      // Both ways of describing a field are read whatever the flag says; the generator uses it to
      // pick between the listed segments and segmentCount.
      in.Flag("rebuild", o.rebuild);
      in.Whole("types", o.types);
      in.Whole("segmentCount", o.segmentCount);
      break;
    case ObstacleKind::Walls:
      in.Wholes("powers", o.powers);
      break;
    case ObstacleKind::House:
    case ObstacleKind::Arrow:
      break;
  }
  recipe.obstacles.push_back(std::move(o));
}

}  // namespace

std::string KindName(ObstacleKind kind) {
  switch (kind) {
    case ObstacleKind::Eatables: return "eatables";
    case ObstacleKind::House: return "house";
    case ObstacleKind::Crowd: return "crowd";
    case ObstacleKind::Barrier: return "barrier";
    case ObstacleKind::Mines: return "mines";
    case ObstacleKind::Walls: return "walls";
    case ObstacleKind::Arrow: return "arrow";
  }
  return "?";
}

std::optional<Recipe> ParseRecipe(const std::string& text, const std::string& source, std::vector<std::string>& errors) {
  // The caller's list may already hold errors from elsewhere, so success is judged by whether it
  // grew, not by whether it is empty.
  const size_t before = errors.size();
  // With exceptions turned off, malformed text comes back as a discarded value, which is tested
  // next.
  json document = json::parse(text, nullptr, false);
  if (document.is_discarded()) {
    errors.push_back(source + ": not valid JSON");
    return std::nullopt;
  }
  Recipe recipe;
  {
    Reader in(document, source, errors);
    in.Text("name", recipe.name);
    int seed = 0;
    in.Whole("seed", seed);
    // Going through uint32_t keeps a negative seed within 32 bits: -1 becomes 4294967295 instead
    // of being sign-extended to 64 bits.
    recipe.seed = static_cast<uint64_t>(static_cast<uint32_t>(seed));
    in.Number("length", recipe.length);
    in.Flag("finish", recipe.finish);
    in.Number("runout", recipe.runout);
    if (recipe.name.empty()) in.Fail("name", "a level needs its scene name, e.g. \"Level3\"");
    if (recipe.length < 50.0) in.Fail("length", "a level is at least 50 m long");
    // The generator lays out every metre: a slip of the finger must not make it run for hours.
    if (recipe.length > kMaxLength) in.Fail("length", "at most " + std::to_string(int(kMaxLength)) + " m (levels are a few hundred)");
    if (recipe.runout < 0.0 || recipe.runout > kMaxRunout)
      in.Fail("runout", "0 to " + std::to_string(int(kMaxRunout)) + " m after the finish line");
    if (const json* bends = in.Find("bends")) {
      Reader b(*bends, source + ": bends", errors);
      b.Number("amplitude", recipe.bends.amplitude);
      b.Number("every", recipe.bends.every);
      // The track layout divides by this spacing, so it must not be zero. With the limits on
      // length and runout, the lower bound also caps the spline at 1101 points: 11000 m / 10 m,
      // plus one.
      if (recipe.bends.every < 10.0 || recipe.bends.every > 200.0) b.Fail("every", "spline points 10 to 200 m apart");
    }
    if (const json* theme = in.Find("theme")) {
      Reader t(*theme, source + ": theme", errors);
      t.Text("floor", recipe.theme.floor);
      t.Text("edge", recipe.theme.edge);
      t.Text("ground", recipe.theme.ground);
      t.Texts("decor", recipe.theme.decor);
      t.Number("decorSpacing", recipe.theme.decorSpacing);
      if (recipe.theme.decorSpacing < 1.0) t.Fail("decorSpacing", "at least 1 m");
    }
    if (const json* units = in.Find("units")) {
      Reader u(*units, source + ": units", errors);
      u.Whole("count", recipe.units.count);
      u.Number("stretch", recipe.units.stretch);
      u.Number("speedSpread", recipe.units.speedSpread);
      u.Number("startLine", recipe.units.startLine);
      u.Number("cheerAt", recipe.units.cheerAt);
      if (recipe.units.count < 0 || recipe.units.count > 5) u.Fail("count", "0 to 5 racers (the spawner has five slots)");
      if (!(recipe.units.stretch > 0.0)) u.Fail("stretch", "must be positive");
      if (!(recipe.units.speedSpread >= 0.0 && recipe.units.speedSpread < 1.0)) u.Fail("speedSpread", "0 up to 1");
      if (!(recipe.units.startLine > 0.0)) u.Fail("startLine", "must be ahead of the start");
      // Compares with the runout read above, so that must be read first. The default of 85 is
      // checked too: a recipe with "units" and a runout of 80 has to give its own cheerAt.
      if (!(recipe.units.cheerAt > 0.0 && recipe.units.cheerAt < recipe.runout))
        u.Fail("cheerAt", "must lie past the finish line and before the end of the runout");
    }
    if (const json* obstacles = in.Find("obstacles")) {
      if (!obstacles->is_array()) {
        in.Fail("obstacles", "expected an array");
      } else {
        for (size_t i = 0; i < obstacles->size(); ++i)
          ReadObstacle((*obstacles)[i], source + ": obstacles[" + std::to_string(i) + "]", recipe, errors);
      }
    }
  }
  // The document's Reader has gone out of scope by now, so its unknown keys are already in the
  // list. Without the inner block they would be added after this test and the recipe would pass.
  if (errors.size() != before) return std::nullopt;
  return recipe;
}

}  // namespace burrow::levelgen
