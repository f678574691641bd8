#pragma once
// Parses burrow's command line into Options.
#include <optional>
#include <ostream>
#include <string_view>

#include "app/Options.h"

namespace burrow::app {

// Fills `options`. Returns an exit status when the program should stop now: 0 after --help or --version
// (printed to `out`), 2 after a bad flag or value (the error and the usage printed to `err`).
std::optional<int> ParseCommandLine(int argc, const char* const* argv, Options& options, std::ostream& out,
                                    std::ostream& err);

// "540x960" -> 540, 960; false for anything else, or sizes outside 1..16384.
bool ParseWindowSize(std::string_view text, int& width, int& height);

}  // namespace burrow::app
