#pragma once
// The burrow program: command line, then a headless or windowed run.

namespace burrow::app {

// Exit status: 0 done, 2 bad data or arguments, 1 other failure.
int RunProgram(int argc, char** argv);

}  // namespace burrow::app
