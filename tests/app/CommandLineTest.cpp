// What the command line refuses about recordings and replays, before anything runs.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace burrow::app {
namespace {

// Hands argument lists to ParseCommandLine and checks that each is turned down with exit status 2
// and a message on the error stream. Parse returns the status and passes the error text back
// through its last parameter; one table pairs each argument list with the text that must appear in
// it.
struct Refused {
  std::vector<const char*> args;
  const char* message;
};

std::optional<int> Parse(std::vector<const char*> args, Options& options, std::string& error) {
  // Fills the argv[0] slot, where a program's arguments carry its name. The vector is a copy, so
  // the caller's table row stays as written.
  args.insert(args.begin(), "burrow");
  std::ostringstream out, err;
  const std::optional<int> exit = ParseCommandLine(static_cast<int>(args.size()), args.data(), options, out, err);
  error = err.str();
  return exit;
}

TEST(CommandLineTest, AReplayTakesSeedSceneAndWindowFromItsFileAndCannotAlsoRecordOrAutoplay) {
  const Refused cases[] = {
      {{"--replay", "a.replay", "--seed", "3"}, "--replay takes the seed from the recording"},
      {{"--replay", "a.replay", "--scene", "Demo"}, "--replay takes the scene from the recording"},
      {{"--replay", "a.replay", "--window", "800x600"}, "--replay takes the window size from the recording"},
      {{"--replay", "a.replay", "--autoplay"}, "--replay plays the recorded input"},
      {{"--replay", "a.replay", "--record", "b.replay"}, "--replay cannot record at the same time"},
      {{"--record", ""}, "--record needs a file"},
      {{"--record", "b.replay", "--validate-levels"}, "--record cannot go with --validate-levels"},
  };
  for (const Refused& c : cases) {
    Options options;
    std::string error;
    EXPECT_EQ(Parse(c.args, options, error), 2) << c.message;
    // A substring match, so other text around the message does not matter.
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace burrow::app
