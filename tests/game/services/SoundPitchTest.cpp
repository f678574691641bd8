#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/services/SoundPitch.h"

namespace burrow::game {
namespace {

float Semitones(float n) { return std::pow(2.f, n / 12.f); }

TEST(SoundPitchTest, AQuickRunOfSwallowsClimbsTheScaleToAnOctaveAndAPauseStartsItAgain) {
  struct Case {
    double at;
    float semitones;
  };
  // 0.5 s apart climbs, a gap over 0.6 s resets; past the octave the pitch holds.
  const std::vector<Case> cases = {{1.0, 0},  {1.5, 2},  {2.0, 4},  {2.5, 5},  {3.0, 7},  {3.5, 9},
                                   {4.0, 11}, {4.5, 12}, {5.0, 12}, {5.7, 0},  {6.2, 2},  {9.0, 0}};
  PitchRun run;
  for (const Case& c : cases) EXPECT_FLOAT_EQ(run.Next(c.at), Semitones(c.semitones)) << "at " << c.at << " s";
}

TEST(SoundPitchTest, FinishBlocksRiseEvenlyFromTheFirstToAnOctaveAtTheLast) {
  EXPECT_FLOAT_EQ(PitchAlongRow(0, 5), 1.f);
  EXPECT_FLOAT_EQ(PitchAlongRow(2, 5), Semitones(6));
  EXPECT_FLOAT_EQ(PitchAlongRow(4, 5), 2.f);
  EXPECT_FLOAT_EQ(PitchAlongRow(0, 1), 1.f) << "a row of one block";
  EXPECT_FLOAT_EQ(PitchAlongRow(9, 5), 2.f) << "stored progress past the row is held to its end";
  EXPECT_FLOAT_EQ(PitchAlongRow(-1, 5), 1.f);
  for (int i = 1; i < 12; ++i) EXPECT_GT(PitchAlongRow(i, 12), PitchAlongRow(i - 1, 12));
}

}  // namespace
}  // namespace burrow::game
