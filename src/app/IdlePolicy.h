#pragma once
// How the window loop spends a frame while nobody plays: the one decision about standing still. Paused or in the
// background, the world stands still and the loop sleeps until an event comes (or a quarter of a second passes).
// On a screen that waits for the player (a menu, an end screen) left alone for a while, the world runs as ever
// but the picture is drawn at most kQuietDrawRate times a second; any input brings back every frame at once.
// Whatever runs, the render system skips a picture that equals the one on screen.
namespace burrow::app {

class IdlePolicy {
 public:
  static constexpr double kQuietAfterSeconds = 2.0;  // no input for this long on a waiting screen
  static constexpr double kQuietDrawRate = 20.0;     // pictures per second then
  static constexpr double kWakeSeconds = 0.25;       // standing still, the loop looks round this often

  struct Situation {
    bool paused = false;         // the player paused the game
    bool background = false;     // another window has the focus, or this one is minimised or hidden
    bool waitingScreen = false;  // a menu or end screen is up: the run is not going on
    bool input = false;          // the player did something since the last frame
  };
  struct Decision {
    bool runWorld = true;          // false: the world stands still, the last picture stays
    bool mayDraw = true;           // false: the picture on screen stays even if the world moved on
    bool sleepUntilEvent = false;  // wait for an event (at most kWakeSeconds) instead of the next frame's time
  };

  // `now` in seconds, from any fixed start.
  Decision Decide(double now, const Situation& situation);

 private:
  double lastInput_ = -1.0;  // also when a waiting screen came up
  double nextDraw_ = 0.0;  // quiet: the earliest time of the next picture
  bool wasWaiting_ = false;
};

}  // namespace burrow::app
