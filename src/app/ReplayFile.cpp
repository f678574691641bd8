/*
 * Turns replay data into JSON lines and a replay file back into checked data. The three line
 * functions build one line each and leave order and newlines to the caller. ReadReplay goes
 * through a file line by line, sending the first to ReadHeader and later ones to ReadFrame until
 * the closing line. The small readers check one value each and throw Problem, which ReadReplay
 * catches and turns into a message with file and line number. Keys and commands go through the
 * same name tables in both directions.
 */
#include "app/ReplayFile.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <utility>

namespace burrow::app {
namespace {

using nlohmann::json;
using Line = nlohmann::ordered_json;  // written in the order the format lists its fields
using Kind = ReplayEvent::Kind;

// Upper bound for width and height, in the header and in screen events alike; checked on reading,
// not on writing.
constexpr int kMaxScreenSide = 16384;
// A key's position here is its engine::UiKey value, cast both ways, so the order must follow that
// enum. kCommandNames is tied to engine::UiCommand in the same way.
constexpr const char* kKeyNames[] = {"Backspace", "Delete", "Left", "Right", "Home", "End", "Enter", "Escape"};
constexpr const char* kCommandNames[] = {"Up", "Down", "Left", "Right", "Submit", "Cancel", "Pause"};
// Indexed by ReplayEvent::Kind when writing. ReadEvent spells the names out itself, so a new or
// renamed kind must be changed in both places.
constexpr const char* kKindNames[] = {"press", "move", "release", "cancel", "text",
                                      "key",   "screen", "command", "hover", "hoverEnd"};

// Through double, which holds every float exactly, so the value read back is the very float written.
Line Exact(float value) { return static_cast<double>(value); }

Line EventJson(const ReplayEvent& e) {
  Line out = Line::array({kKindNames[static_cast<int>(e.kind)]});
  switch (e.kind) {
    case Kind::Press:
    case Kind::Move:
      out.push_back(e.finger);
      out.push_back(Exact(e.x));
      out.push_back(Exact(e.y));
      break;
    case Kind::Release:
    case Kind::Cancel: out.push_back(e.finger); break;
    case Kind::Text: out.push_back(e.text); break;
    case Kind::Key: out.push_back(kKeyNames[static_cast<int>(e.key)]); break;
    case Kind::Screen:
      out.push_back(e.width);
      out.push_back(e.height);
      out.push_back(Exact(e.dpi));
      break;
    case Kind::Command: out.push_back(kCommandNames[static_cast<int>(e.command)]); break;
    case Kind::Hover:
      out.push_back(Exact(e.x));
      out.push_back(Exact(e.y));
      break;
    case Kind::HoverEnd: break;
  }
  return out;
}

// Indent -1 keeps the value on one line, and line breaks inside strings are escaped, so one value
// is always one line of the file. Text that is not valid UTF-8 makes the strict handler throw.
std::string Dump(const Line& value) { return value.dump(-1, ' ', false, Line::error_handler_t::strict); }

// ---- reading: each check names what it expected ------------------------------------------------------------

struct Problem {
  std::string what;
};

// True for signed and unsigned storage alike, but not for 3.0, which the parser keeps as a
// floating-point number.
bool IsInt64(const json& v) { return v.is_number_integer(); }

int64_t Int64(const json& v, const std::string& name) {
  // The parser stores non-negative numbers as unsigned, so 9223372036854775808 (2^63) would turn
  // negative in get<int64_t>() without this check.
  if (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
    throw Problem{name + " is out of range"};
  if (!IsInt64(v)) throw Problem{name + ": expected a whole number"};
  return v.get<int64_t>();
}

int Int(const json& v, const std::string& name, int64_t min, int64_t max) {
  // The range is checked at 64 bits before narrowing, so a value too big for int is reported, not
  // wrapped. The bounds passed must themselves fit an int.
  const int64_t value = Int64(v, name);
  if (value < min || value > max)
    throw Problem{name + ": expected " + std::to_string(min) + " to " + std::to_string(max) + ", got " +
                  std::to_string(value)};
  return static_cast<int>(value);
}

float Float(const json& v, const std::string& name) {
  if (!v.is_number()) throw Problem{name + ": expected a number"};
  const double value = v.get<double>();
  // Checked before the cast: 1e39 is a finite double but lies beyond the largest float, about
  // 3.4e38.
  if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
    throw Problem{name + ": expected a finite number"};
  return static_cast<float>(value);
}

// The reference points into `object` and is good only as long as that lives.
const json& Field(const json& object, const char* name) {
  auto it = object.find(name);
  if (it == object.end()) throw Problem{std::string("no \"") + name + "\""};
  return *it;
}

std::string String(const json& v, const std::string& name) {
  if (!v.is_string()) throw Problem{name + ": expected text"};
  return v.get<std::string>();
}

// The position of `value` in `names`; `unknown` (with the value) as the problem when it is none of them.
template <size_t N>
int NameIndex(const char* const (&names)[N], const std::string& value, const std::string& unknown) {
  // The match is exact and case-sensitive: "Left" in kKeyNames gives 2, while "left" is a problem.
  for (int i = 0; i < static_cast<int>(N); ++i)
    if (value == names[i]) return i;
  throw Problem{unknown + " '" + value + "'"};
}

ReplayEvent ReadEvent(const json& e, const std::string& name) {
  if (!e.is_array() || e.empty() || !e[0].is_string()) throw Problem{name + ": expected [kind, ...]"};
  const std::string kind = e[0].get<std::string>();
  // `count` includes the kind itself, so a press needs 4 elements and its message asks for 3
  // values. It must run before e[1] and later are read, because indexing a const array past its
  // end is undefined.
  auto arity = [&](size_t count) {
    if (e.size() != count)
      throw Problem{name + " (" + kind + "): expected " + std::to_string(count - 1) + " values after the kind"};
  };
  ReplayEvent out;
  if (kind == "press" || kind == "move") {
    arity(4);
    out.kind = kind == "press" ? Kind::Press : Kind::Move;
    out.finger = Int(e[1], name + " finger", 0, std::numeric_limits<int>::max());
    out.x = Float(e[2], name + " x");
    out.y = Float(e[3], name + " y");
  } else if (kind == "release" || kind == "cancel") {
    arity(2);
    out.kind = kind == "release" ? Kind::Release : Kind::Cancel;
    out.finger = Int(e[1], name + " finger", 0, std::numeric_limits<int>::max());
  } else if (kind == "text") {
    arity(2);
    out.kind = Kind::Text;
    out.text = String(e[1], name + " text");
  } else if (kind == "key") {
    arity(2);
    out.kind = Kind::Key;
    out.key = static_cast<engine::UiKey>(NameIndex(kKeyNames, String(e[1], name + " key"), name + ": unknown key"));
  } else if (kind == "command") {
    arity(2);
    out.kind = Kind::Command;
    out.command = static_cast<engine::UiCommand>(
        NameIndex(kCommandNames, String(e[1], name + " command"), name + ": unknown command"));
  } else if (kind == "hover") {
    arity(3);
    out.kind = Kind::Hover;
    out.x = Float(e[1], name + " x");
    out.y = Float(e[2], name + " y");
  } else if (kind == "hoverEnd") {
    arity(1);
    out.kind = Kind::HoverEnd;
  } else if (kind == "screen") {
    arity(4);
    out.kind = Kind::Screen;
    out.width = Int(e[1], name + " width", 1, kMaxScreenSide);
    out.height = Int(e[2], name + " height", 1, kMaxScreenSide);
    out.dpi = Float(e[3], name + " dpi");
    if (out.dpi <= 0.f) throw Problem{name + " dpi: expected a positive number"};
  } else {
    throw Problem{name + ": unknown kind '" + kind + "'"};
  }
  return out;
}

ReplayHeader ReadHeader(const json& h) {
  if (!h.is_object() || h.value("replay", "") != "burrow") throw Problem{"not a burrow replay"};
  ReplayHeader out;
  // The format is checked before the other fields, so a file in another format is reported as such
  // and not as lacking some field.
  const int format = Int(Field(h, "format"), "format", 0, std::numeric_limits<int>::max());
  if (format != kReplayFormat)
    throw Problem{"written in replay format " + std::to_string(format) + "; this burrow reads format " +
                  std::to_string(kReplayFormat)};
  out.version = String(Field(h, "version"), "version");
  const json& seed = Field(h, "seed");
  // A seed may use all 64 bits, so it does not go through Int64, which stops at 2^63 - 1.
  if (!seed.is_number_unsigned() && !(seed.is_number_integer() && seed.get<int64_t>() >= 0))
    throw Problem{"seed: expected a whole number from 0 to 2^64 - 1"};
  out.seed = seed.get<uint64_t>();
  out.scene = String(Field(h, "scene"), "scene");
  const json& screen = Field(h, "screen");
  if (!screen.is_array() || screen.size() != 3) throw Problem{"screen: expected [width, height, dpi]"};
  out.screenWidth = Int(screen[0], "screen width", 1, kMaxScreenSide);
  out.screenHeight = Int(screen[1], "screen height", 1, kMaxScreenSide);
  out.dpi = Float(screen[2], "screen dpi");
  if (out.dpi <= 0.f) throw Problem{"screen dpi: expected a positive number"};
  const json& window = Field(h, "window");
  const json& autoplay = Field(h, "autoplay");
  if (!window.is_boolean() || !autoplay.is_boolean()) throw Problem{"window and autoplay: expected true or false"};
  out.window = window.get<bool>();
  out.autoplay = autoplay.get<bool>();
  out.clock = Int64(Field(h, "clock"), "clock");
  out.player = Field(h, "player");
  if (!out.player.is_object()) throw Problem{"player: expected the player record as an object"};
  return out;
}

ReplayFrame ReadFrame(const json& f, uint64_t expectedIndex, int64_t startClock) {
  if (!f.is_object()) throw Problem{"expected a frame or the closing line"};
  const int64_t index = Int64(Field(f, "f"), "f");
  // The expected index is the number of frames read so far, so a missing, repeated or swapped line
  // is caught at once. The sign is tested first because -1 cast to unsigned would be a huge index.
  if (index < 0 || static_cast<uint64_t>(index) != expectedIndex)
    throw Problem{"frame " + std::to_string(index) + " where frame " + std::to_string(expectedIndex) + " belongs"};
  ReplayFrame out;
  out.dt = Float(Field(f, "dt"), "dt");
  if (out.dt < 0.f) throw Problem{"dt: a frame time cannot be negative"};
  out.clock = Int64(Field(f, "t"), "t");
  int64_t reading = 0;
  // ReplayPlayer adds the same two numbers without a check, so a sum that does not fit 64 bits has
  // to be refused here.
  if (__builtin_add_overflow(startClock, out.clock, &reading)) throw Problem{"t: the clock reading is out of range"};
  // No "in" means a frame without events. Events are numbered from 1 in messages.
  if (auto in = f.find("in"); in != f.end()) {
    if (!in->is_array()) throw Problem{"in: expected a list of events"};
    for (size_t i = 0; i < in->size(); ++i) out.events.push_back(ReadEvent((*in)[i], "event " + std::to_string(i + 1)));
  }
  return out;
}

}  // namespace

std::string ReplayHeaderLine(const ReplayHeader& h) {
  Line line = Line::object();
  line["replay"] = "burrow";
  line["format"] = kReplayFormat;
  line["version"] = h.version;
  line["seed"] = h.seed;
  line["scene"] = h.scene;
  line["screen"] = Line::array({h.screenWidth, h.screenHeight, Exact(h.dpi)});
  line["window"] = h.window;
  line["autoplay"] = h.autoplay;
  line["clock"] = h.clock;
  // The player record is a plain json and the line an ordered_json; going through text converts
  // one to the other.
  line["player"] = Line::parse(h.player.dump());
  return Dump(line);
}

// `index` must count up from 0 without gaps, or ReadFrame refuses the file.
std::string ReplayFrameLine(uint64_t index, const ReplayFrame& frame) {
  Line line = Line::object();
  line["f"] = index;
  line["dt"] = Exact(frame.dt);
  line["t"] = frame.clock;
  if (!frame.events.empty()) {
    Line& in = line["in"] = Line::array();
    for (const ReplayEvent& e : frame.events) in.push_back(EventJson(e));
  }
  return Dump(line);
}

// The inner braces form a key and value pair, so this gives the object {"end":3000} and not an
// array.
std::string ReplayEndLine(uint64_t frames) { return Dump(Line{{"end", frames}}); }

std::optional<Replay> ReadReplay(const std::filesystem::path& path, std::string* error) {
  const std::string file = path.string();
  auto fail = [&](const std::string& message) -> std::optional<Replay> {
    if (error) *error = message;
    return std::nullopt;
  };
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail("Cannot read the replay " + file + ": no such file, or it cannot be opened");

  Replay replay;
  std::string text;
  uint64_t lineNumber = 0;
  bool ended = false;
  try {
    while (std::getline(in, text)) {
      ++lineNumber;
      // Even a blank line after the closing one is refused.
      if (ended) throw Problem{"more follows the closing line"};
      const json line = json::parse(text, nullptr, false);
      if (line.is_discarded()) throw Problem{"not a JSON line"};
      if (lineNumber == 1) {
        replay.header = ReadHeader(line);
        // The version must match as an exact string. This is checked right after the header,
        // before any frame is read.
        if (replay.header.version != BURROW_VERSION)
          return fail(file + " was recorded by burrow " + replay.header.version + "; this is burrow " +
                      BURROW_VERSION + ", which would not play it the same way");
        continue;
      }
      // The "end" key alone tells the closing line from a frame, so it is looked for first.
      if (line.is_object() && line.contains("end")) {
        const int64_t count = Int64(line["end"], "end");
        if (count < 0 || static_cast<uint64_t>(count) != replay.frames.size())
          throw Problem{"the closing line counts " + std::to_string(count) + " frames, the file holds " +
                        std::to_string(replay.frames.size())};
        ended = true;
        continue;
      }
      replay.frames.push_back(ReadFrame(line, replay.frames.size(), replay.header.clock));
    }
  } catch (const Problem& problem) {
    return fail(file + ": line " + std::to_string(lineNumber) + ": " + problem.what);
  }
  // A failed read also ends the loop, so it is ruled out before the file is called empty or cut
  // off.
  if (in.bad()) return fail("Cannot read the replay " + file + ": the read failed");
  if (lineNumber == 0) return fail(file + " is empty, not a burrow replay");
  // A file cut exactly between two lines parses without a problem; only the absent closing line
  // gives it away.
  if (!ended)
    return fail(file + " was cut off after " + std::to_string(replay.frames.size()) +
                " frames (it has no closing line)");
  return replay;
}

}  // namespace burrow::app
