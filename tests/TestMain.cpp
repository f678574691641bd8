// Shared test entry: the engine log stays quiet unless a test captures it.
#include <gtest/gtest.h>

#include "engine/core/Log.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  burrow::engine::Log::SetStderrLevel(burrow::engine::LogLevel::Error);
  return RUN_ALL_TESTS();
}
