#pragma once
// The pitch rules of repeated sounds: a quick run of swallows climbs a scale, the finish row climbs with it.

namespace burrow::game {

// Each call within kRunGapSeconds of the last climbs one step of a major scale, up to an octave; a longer
// pause starts again at the bottom. Times are seconds of game time.
class PitchRun {
 public:
  static constexpr double kRunGapSeconds = 1.0;  // the props of one row come about 0.7 s apart
  static constexpr int kTopStep = 7;  // the octave

  // The pitch for a sound played at `now` (1 = as made, 2 = an octave up).
  float Next(double now);
  int Step() const { return step_; }

 private:
  int step_ = -1;
  double last_ = 0.0;
};

// From 1 at the row's first block to 2 (an octave up) at its last, evenly; 1 for a row of one block. An index
// outside the row is held to its ends.
float PitchAlongRow(int blockIndex, int rowLength);

}  // namespace burrow::game
