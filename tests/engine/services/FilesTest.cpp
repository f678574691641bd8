/*
 * Checks the file helpers on a real temporary folder: atomic replacement, bounded reading,
 * appending of whole lines, renaming without overwriting, and clearing of leftover temporaries.
 * Most tests cause a failure on purpose, then check that the error names the path and that the
 * files on disk are as they were before.
 */
#include "platform/Files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/services/TempFolder.h"
#include "fixtures/FileSizeLimit.h"

namespace burrow::platform {
namespace {
namespace fs = std::filesystem;
using engine::testing::ReadText;
using engine::testing::TempFolder;
using engine::testing::WriteText;
using fixtures::FileSizeLimit;

// Names starting with a dot are counted too, so a hidden temporary left behind raises the number.
// Subfolders count as one entry and are not entered.
size_t EntryCount(const fs::path& folder) {
  return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}));
}

TEST(FilesTest, AtomicWriteReplacesTheWholeFileAndLeavesNoTemporaries) {
  TempFolder folder;
  const fs::path file = folder / "prefs.json";
  ASSERT_TRUE(AtomicWriteFile(file, std::string(100000, 'a')));
  // The new text is far shorter than the old, so bytes left from the first write would be seen.
  ASSERT_TRUE(AtomicWriteFile(file, "short"));
  EXPECT_EQ(ReadText(file), "short");
  EXPECT_EQ(EntryCount(folder.Path()), 1u);

  std::string error;
  // The parent folder does not exist. The error must name the file the caller asked for, and
  // nothing may be created along the way.
  EXPECT_FALSE(AtomicWriteFile(folder / "missing" / "prefs.json", "x", &error));
  EXPECT_NE(error.find((folder / "missing" / "prefs.json").string()), std::string::npos) << error;
  EXPECT_EQ(EntryCount(folder.Path()), 1u);
}

TEST(FilesTest, ReadAndEnsureDirectoryReportFailuresNamingThePath) {
  TempFolder folder;
  std::string error;
  EXPECT_FALSE(ReadFile(folder / "absent", &error).has_value());
  EXPECT_NE(error.find((folder / "absent").string()), std::string::npos) << error;

  // Neither a folder nor a FIFO is read (a FIFO would wait for a writer for ever), nor a file over the limit.
  ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
  EXPECT_FALSE(ReadFile(folder / "fifo", &error).has_value());
  EXPECT_NE(error.find("a FIFO"), std::string::npos) << error;
  EXPECT_FALSE(ReadFile(folder.Path(), &error).has_value());
  EXPECT_NE(error.find("a folder"), std::string::npos) << error;
  WriteText(folder / "big", std::string(2000, 'b'));
  // The limit is inclusive: 2000 bytes fail against 1999 and pass against 2000.
  EXPECT_FALSE(ReadFile(folder / "big", &error, 1999).has_value());
  EXPECT_NE(error.find("more than the 1999 bytes"), std::string::npos) << error;
  EXPECT_EQ(ReadFile(folder / "big", &error, 2000)->size(), 2000u);

  WriteText(folder / "plain", "not a folder");
  error.clear();
  // A plain file stands where the parent folder would have to be, so nothing can be created below
  // it.
  EXPECT_FALSE(EnsureDirectory(folder / "plain" / "sub", &error));
  EXPECT_NE(error.find((folder / "plain" / "sub").string()), std::string::npos) << error;
  EXPECT_TRUE(EnsureDirectory(folder / "a" / "b"));
  // Repeated on purpose: a folder that already exists counts as success.
  EXPECT_TRUE(EnsureDirectory(folder / "a" / "b"));
  EXPECT_EQ(ReadFile(folder / "plain"), "not a folder");
}

TEST(FilesTest, AppendedLinesAreWholeOrNotThere) {
  TempFolder folder;
  const fs::path file = folder / "events.jsonl";
  ASSERT_TRUE(AppendLinesToFile(file, "one\n"));
  ASSERT_TRUE(AppendLinesToFile(file, "two\nthree\n"));
  EXPECT_EQ(ReadText(file), "one\ntwo\nthree\n");

  // A crash mid-append left half a line: it is cut off, not glued to what comes next.
  size_t torn = 0;
  // The torn piece is the 6 bytes after the last line break. The file is cut back to that break
  // before the new line is added.
  WriteText(file, "one\n{\"torn");
  ASSERT_TRUE(AppendLinesToFile(file, "four\n", nullptr, &torn));
  EXPECT_EQ(ReadText(file), "one\nfour\n");
  EXPECT_EQ(torn, 6u);
  // There is no line break at all, so the search for one has to reach the start of the file and
  // the whole content goes.
  WriteText(file, std::string(10000, 'x'));  // a single torn line longer than one read
  ASSERT_TRUE(AppendLinesToFile(file, "five\n", nullptr, &torn));
  EXPECT_EQ(ReadText(file), "five\n");
  EXPECT_EQ(torn, 10000u);

  // The disk fills in the middle of the lines: none of them stays.
  const std::string lines = "six " + std::string(200, 's') + "\nseven\n";
  // The file holds 5 bytes and may grow by 100, but the new lines need 211, so the write breaks
  // off inside the first of them.
  const auto before = fs::file_size(file);
  std::string error;
  {
    FileSizeLimit full(before + 100);
    EXPECT_FALSE(AppendLinesToFile(file, lines, &error));
  }
  EXPECT_NE(error.find(file.string()), std::string::npos) << error;
  EXPECT_EQ(ReadText(file), "five\n");
  // The limit ended with the block above, so the same lines now fit, and they follow directly on
  // the old content.
  ASSERT_TRUE(AppendLinesToFile(file, lines));
  EXPECT_EQ(ReadText(file), "five\n" + lines);
}

TEST(FilesTest, RenameNoReplaceKeepsAnExistingTarget) {
  TempFolder folder;
  WriteText(folder / "from", "new");
  WriteText(folder / "to", "old");
  std::string error;
  // A plain rename would silently replace the target. This one must refuse and leave both files as
  // they are.
  EXPECT_FALSE(RenameNoReplace(folder / "from", folder / "to", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(ReadText(folder / "to"), "old");
  EXPECT_EQ(ReadText(folder / "from"), "new");

  ASSERT_TRUE(RenameNoReplace(folder / "from", folder / "fresh"));
  EXPECT_EQ(ReadText(folder / "fresh"), "new");
  EXPECT_FALSE(fs::exists(folder / "from"));
}

TEST(FilesTest, LeftoverTemporariesOfDeadWritersAreRemoved) {
  // This yields the id of a process that has certainly ended. The child leaves through _exit so
  // that it runs none of the test program's exit handlers.
  pid_t dead = ::fork();
  if (dead == 0) ::_exit(0);
  // The child has to be reaped: until then its id still belongs to a zombie and would look alive.
  ASSERT_EQ(::waitpid(dead, nullptr, 0), dead);

  TempFolder folder;
  // The names hold the target file, the writer's process id and a number. The three differ so that
  // one has a dead writer, one a living writer, and one belongs to another file.
  const std::string deadTemp = ".prefs.json.tmp-" + std::to_string(dead) + "-0";
  const std::string liveTemp = ".prefs.json.tmp-" + std::to_string(::getpid()) + "-0";
  const std::string otherFile = ".other.json.tmp-" + std::to_string(dead) + "-0";
  for (const std::string& name : {deadTemp, liveTemp, otherFile, std::string("prefs.json")}) {
    WriteText(folder / name, "x");
  }
  // Just the first temporary may go: the second could still be in use by its writer, and the third
  // does not belong to prefs.json.
  RemoveLeftoverTempFiles(folder / "prefs.json");
  EXPECT_FALSE(fs::exists(folder / deadTemp));
  EXPECT_TRUE(fs::exists(folder / liveTemp));
  EXPECT_TRUE(fs::exists(folder / otherFile));
  EXPECT_TRUE(fs::exists(folder / "prefs.json"));
}

}  // namespace
}  // namespace burrow::platform
