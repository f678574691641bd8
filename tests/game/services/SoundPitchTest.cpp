/*
 * Checks two pitch helpers whose results are factors, 1 being the base pitch and 2 an octave up:
 * PitchRun, which keeps state between calls, and PitchAlongRow, which takes a position and a row
 * length.
 */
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
  // Up to a second apart climbs, a longer gap resets; past the octave the pitch holds.
  const std::vector<Case> cases = {{1.0, 0},  {1.7, 2},  {2.4, 4},  {3.1, 5},  {3.8, 7},  {4.5, 9},
                                   {5.2, 11}, {5.9, 12}, {6.6, 12}, {8.0, 0},  {8.5, 2},  {11.0, 0}};
  PitchRun run;
  // Each time is measured from the call before, so order matters: 8.0 comes 1.4 s after 6.6 and
  // resets, 8.5 comes 0.5 s later and climbs to 2.
  for (const Case& c : cases) EXPECT_FLOAT_EQ(run.Next(c.at), Semitones(c.semitones)) << "at " << c.at << " s";
}

TEST(SoundPitchTest, FinishBlocksRiseEvenlyFromTheFirstToAnOctaveAtTheLast) {
  EXPECT_FLOAT_EQ(PitchAlongRow(0, 5), 1.f);
  // Block 2 of 5 is halfway, 12 * 2 / 4 = 6 semitones, about 1.414. Steps are even in semitones
  // and not in frequency, which would give 1.5.
  EXPECT_FLOAT_EQ(PitchAlongRow(2, 5), Semitones(6));
  EXPECT_FLOAT_EQ(PitchAlongRow(4, 5), 2.f);
  EXPECT_FLOAT_EQ(PitchAlongRow(0, 1), 1.f) << "a row of one block";
  EXPECT_FLOAT_EQ(PitchAlongRow(9, 5), 2.f) << "stored progress past the row is held to its end";
  EXPECT_FLOAT_EQ(PitchAlongRow(-1, 5), 1.f);
  for (int i = 1; i < 12; ++i) EXPECT_GT(PitchAlongRow(i, 12), PitchAlongRow(i - 1, 12));
}

}  // namespace
}  // namespace burrow::game
