#include "engine/data/JsonReader.h"

#include <cstdint>

#include "engine/data/PlainJsonParser.h"

namespace burrow::engine {
namespace {

using nlohmann::json;

// A file full of repeats says so once it has said it this often.
constexpr size_t kMaxNotes = 50;

// Builds the document from the parser's events with an explicit stack, so no step recurses.
class Builder final : public nlohmann::json_sax<json> {
 public:
  Builder(JsonReadResult& result, int maxDepth) : result_(result), maxDepth_(static_cast<size_t>(maxDepth)) {}

  bool null() override { return Add(json(nullptr)); }
  bool boolean(bool value) override { return Add(json(value)); }
  bool number_integer(number_integer_t value) override { return Add(json(value)); }
  bool number_unsigned(number_unsigned_t value) override { return Add(json(value)); }
  bool number_float(number_float_t value, const string_t&) override { return Add(json(value)); }
  bool string(string_t& value) override { return Add(json(std::move(value))); }
  bool binary(binary_t& value) override { return Add(json::binary(std::move(value))); }

  bool start_object(std::size_t) override { return Open(json::object()); }
  bool start_array(std::size_t) override {
    // Most arrays are vectors and colours: room for four saves growing them one element at a time.
    json array = json::array();
    array.get_ref<json::array_t&>().reserve(4);
    return Open(std::move(array));
  }
  bool end_object() override { return Close(); }
  bool end_array() override { return Close(); }

  // The member's slot is made here, with one look-up; the value that follows is moved into it. A key given
  // again keeps its slot and takes the later value, as the parser alone would.
  bool key(string_t& key) override {
    if (skipping_ > 0) return true;
    auto& members = stack_.back().value->get_ref<json::object_t&>();
    auto [member, added] = members.emplace(std::move(key), nullptr);
    slot_ = &member->second;
    slotKey_ = &member->first;
    if (!added) Note(JsonReadNote::Kind::KeyTwice, Path(), "key " + QuotedKey(*slotKey_) + " given twice", TopKey());
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) override {
    std::string what = error.what();
    // Drop nlohmann's "[json.exception.parse_error.101] " prefix; the rest names line and column.
    if (size_t close = what.find("] "); what.rfind("[json.exception", 0) == 0 && close != std::string::npos)
      what.erase(0, close + 2);
    result_.syntaxError = std::move(what);
    return false;
  }

  void Finish() {
    if (dropped_ > 0)
      result_.notes.push_back(
          JsonReadNote{JsonReadNote::Kind::LeftOut, "", "and " + std::to_string(dropped_) + " more notes like these"});
  }

  json root_ = nullptr;

 private:
  struct Frame {
    json* value = nullptr;
    const std::string* key = nullptr;  // under which key of the parent object it sits (the member's own key)
  };

  static std::string QuotedKey(const std::string& key) {
    constexpr size_t kShown = 80;
    if (key.size() <= kShown) return "'" + key + "'";
    return "'" + key.substr(0, kShown) + "...' (" + std::to_string(key.size()) + " bytes)";
  }

  // The path of the container on top of the stack.
  std::string Path() const {
    std::string path;
    for (size_t i = 1; i < stack_.size(); ++i) {
      const json& parent = *stack_[i - 1].value;
      if (parent.is_array()) {
        path += "[" + std::to_string(parent.size() - 1) + "]";
      } else {
        path = JoinJsonPath(path, *stack_[i].key);
      }
    }
    return path;
  }

  // The path the next value will have.
  std::string NextPath() const {
    if (stack_.empty()) return "";
    const json& top = *stack_.back().value;
    if (top.is_array()) return Path() + "[" + std::to_string(top.size()) + "]";
    return JoinJsonPath(Path(), *slotKey_);
  }

  // The member of the top-level object the next value belongs to.
  std::string TopKey() const {
    if (stack_.empty() || !stack_.front().value->is_object()) return "";
    return stack_.size() == 1 ? *slotKey_ : *stack_[1].key;
  }

  void Note(JsonReadNote::Kind kind, std::string path, std::string message, std::string topKey) {
    if (result_.notes.size() >= kMaxNotes) {
      ++dropped_;
      return;
    }
    result_.notes.push_back(JsonReadNote{kind, std::move(path), std::move(message), std::move(topKey)});
  }

  json* Insert(json value) {
    if (stack_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    json& top = *stack_.back().value;
    if (top.is_array()) {
      top.push_back(std::move(value));
      return &top.back();
    }
    *slot_ = std::move(value);
    return slot_;
  }

  bool Add(json value) {
    if (skipping_ == 0) Insert(std::move(value));
    return true;
  }

  bool Open(json container) {
    if (skipping_ > 0) {
      ++skipping_;
      return true;
    }
    if (stack_.size() >= maxDepth_) {
      Note(JsonReadNote::Kind::LeftOut, NextPath(),
           "values nested deeper than " + std::to_string(maxDepth_) + " levels left out", TopKey());
      skipping_ = 1;
      return true;
    }
    const std::string* key = stack_.empty() || stack_.back().value->is_array() ? nullptr : slotKey_;
    json* opened = Insert(std::move(container));
    stack_.push_back(Frame{opened, key});
    return true;
  }

  bool Close() {
    if (skipping_ > 0) {
      --skipping_;
      return true;
    }
    stack_.pop_back();
    return true;
  }

  JsonReadResult& result_;
  size_t maxDepth_ = 0;
  std::vector<Frame> stack_ = {};
  json* slot_ = nullptr;                  // where the next member of the innermost object goes
  const std::string* slotKey_ = nullptr;  // its key, kept by the object itself
  size_t skipping_ = 0;  // nesting inside a container being left out
  size_t dropped_ = 0;   // notes past kMaxNotes
};

}  // namespace

std::string JoinJsonPath(const std::string& path, std::string_view key) {
  if (path.empty()) return std::string(key);
  return path + "." + std::string(key);
}

JsonReadResult ReadJson(std::string_view text, int maxDepth) {
  // Most text is the game's own plainly written data; the full parser reads the rest and words any error.
  try {
    JsonReadResult quick;
    Builder builder(quick, maxDepth);
    if (ParsePlainJson(text, builder)) {
      builder.Finish();
      quick.document = std::move(builder.root_);
      return quick;
    }
  } catch (const std::exception&) {
    // Out of memory: the full parser below says so.
  }
  JsonReadResult result;
  Builder builder(result, maxDepth);
  bool ok = false;
  try {
    ok = json::sax_parse(text.begin(), text.end(), &builder);
  } catch (const std::exception& error) {
    // The builder's own allocations are all that can throw here.
    result.syntaxError = error.what();
    ok = false;
  }
  builder.Finish();
  if (ok) {
    result.document = std::move(builder.root_);
  } else if (result.syntaxError.empty()) {
    result.syntaxError = "unreadable JSON";
  }
  return result;
}

}  // namespace burrow::engine
