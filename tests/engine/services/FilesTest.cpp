#include "platform/Files.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/services/TempFolder.h"

namespace burrow::platform {
namespace {
namespace fs = std::filesystem;
using engine::testing::ReadText;
using engine::testing::TempFolder;
using engine::testing::WriteText;

size_t EntryCount(const fs::path& folder) {
  return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}));
}

TEST(FilesTest, AtomicWriteReplacesTheWholeFileAndLeavesNoTemporaries) {
  TempFolder folder;
  const fs::path file = folder / "prefs.json";
  ASSERT_TRUE(AtomicWriteFile(file, std::string(100000, 'a')));
  ASSERT_TRUE(AtomicWriteFile(file, "short"));
  EXPECT_EQ(ReadText(file), "short");
  EXPECT_EQ(EntryCount(folder.Path()), 1u);

  std::string error;
  EXPECT_FALSE(AtomicWriteFile(folder / "missing" / "prefs.json", "x", &error));
  EXPECT_NE(error.find((folder / "missing" / "prefs.json").string()), std::string::npos) << error;
  EXPECT_EQ(EntryCount(folder.Path()), 1u);
}

TEST(FilesTest, ReadAndEnsureDirectoryReportFailuresNamingThePath) {
  TempFolder folder;
  std::string error;
  EXPECT_FALSE(ReadFile(folder / "absent", &error).has_value());
  EXPECT_NE(error.find((folder / "absent").string()), std::string::npos) << error;

  WriteText(folder / "plain", "not a folder");
  error.clear();
  EXPECT_FALSE(EnsureDirectory(folder / "plain" / "sub", &error));
  EXPECT_NE(error.find((folder / "plain" / "sub").string()), std::string::npos) << error;
  EXPECT_TRUE(EnsureDirectory(folder / "a" / "b"));
  EXPECT_TRUE(EnsureDirectory(folder / "a" / "b"));
  EXPECT_EQ(ReadFile(folder / "plain"), "not a folder");
}

TEST(FilesTest, AppendedLinesStayWholeAfterATornLine) {
  TempFolder folder;
  const fs::path file = folder / "events.jsonl";
  ASSERT_TRUE(AppendLinesToFile(file, "one\n"));
  ASSERT_TRUE(AppendLinesToFile(file, "two\nthree\n"));
  EXPECT_EQ(ReadText(file), "one\ntwo\nthree\n");

  WriteText(file, "one\n{\"torn");
  ASSERT_TRUE(AppendLinesToFile(file, "four\n"));
  EXPECT_EQ(ReadText(file), "one\n{\"torn\nfour\n");
}

TEST(FilesTest, RenameNoReplaceKeepsAnExistingTarget) {
  TempFolder folder;
  WriteText(folder / "from", "new");
  WriteText(folder / "to", "old");
  std::string error;
  EXPECT_FALSE(RenameNoReplace(folder / "from", folder / "to", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(ReadText(folder / "to"), "old");
  EXPECT_EQ(ReadText(folder / "from"), "new");

  ASSERT_TRUE(RenameNoReplace(folder / "from", folder / "fresh"));
  EXPECT_EQ(ReadText(folder / "fresh"), "new");
  EXPECT_FALSE(fs::exists(folder / "from"));
}

TEST(FilesTest, LeftoverTemporariesOfDeadWritersAreRemoved) {
  pid_t dead = ::fork();
  if (dead == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(dead, nullptr, 0), dead);

  TempFolder folder;
  const std::string deadTemp = ".prefs.json.tmp-" + std::to_string(dead) + "-0";
  const std::string liveTemp = ".prefs.json.tmp-" + std::to_string(::getpid()) + "-0";
  const std::string otherFile = ".other.json.tmp-" + std::to_string(dead) + "-0";
  for (const std::string& name : {deadTemp, liveTemp, otherFile, std::string("prefs.json")}) {
    WriteText(folder / name, "x");
  }
  RemoveLeftoverTempFiles(folder / "prefs.json");
  EXPECT_FALSE(fs::exists(folder / deadTemp));
  EXPECT_TRUE(fs::exists(folder / liveTemp));
  EXPECT_TRUE(fs::exists(folder / otherFile));
  EXPECT_TRUE(fs::exists(folder / "prefs.json"));
}

}  // namespace
}  // namespace burrow::platform
