/*
 * Checks how the data and state folders are chosen from the environment and an optional override.
 * Each row of a table sets HOME and the two XDG variables for its own duration, resolves the paths
 * and compares both.
 */
#include "platform/DataPaths.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

namespace burrow::platform {
namespace {
namespace fs = std::filesystem;

// Sets or clears an environment variable for one scope.
class ScopedEnv {
 public:
  // The old value is copied because setenv may invalidate the pointer from getenv. The name is
  // kept as a bare pointer, so it must outlive this object; the tests pass literals.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = ::getenv(name)) old_ = old;
    // Null removes the variable, while an empty string sets it to empty; the table needs both.
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    // A variable that was not set before is removed again, not left empty.
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  // A copy would restore the old value a second time, possibly too early.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_ = nullptr;
  std::optional<std::string> old_ = std::nullopt;
};

TEST(DataPathsTest, FoldersFollowXdgVariablesAndTheOverride) {
  struct Case {
    const char* name;
    const char* dataHome;
    const char* stateHome;
    std::optional<fs::path> override;
    fs::path data;
    fs::path state;
  };
  // The override is used as it is, without burrow appended. In the last row saves/../mine is also
  // normalised, which leaves mine under the current folder.
  const Case cases[] = {
      {"defaults under home", nullptr, nullptr, std::nullopt, "/home/w/.local/share/burrow",
       "/home/w/.local/state/burrow"},
      {"xdg variables", "/xdg/data", "/xdg/state", std::nullopt, "/xdg/data/burrow", "/xdg/state/burrow"},
      {"empty and relative values are ignored", "", "rel/state", std::nullopt, "/home/w/.local/share/burrow",
       "/home/w/.local/state/burrow"},
      {"override moves both", "/xdg/data", "/xdg/state", fs::path("/save/here"), "/save/here", "/save/here"},
      {"relative override is made absolute", nullptr, nullptr, fs::path("saves/../mine"),
       fs::current_path() / "mine", fs::current_path() / "mine"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedEnv home("HOME", "/home/w");
    ScopedEnv data("XDG_DATA_HOME", c.dataHome);
    ScopedEnv state("XDG_STATE_HOME", c.stateHome);
    std::optional<DataPaths> paths = ResolveDataPaths(c.override);
    ASSERT_TRUE(paths.has_value());
    EXPECT_EQ(paths->data, c.data);
    EXPECT_EQ(paths->state, c.state);
  }
}

}  // namespace
}  // namespace burrow::platform
