#pragma once
// Our own mixer: voices of the sound bank summed with the music bus into one mono stream. The same code feeds
// the sound card and the offline render, so a recorded run sounds exactly as it would have played.
//
// Why not a mixing library: the game needs a render driven by simulated time (headless frames of exactly
// 1/60 s, as fast as the CPU goes), which a library that mixes inside its own device callback cannot give.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/audio/CommandQueue.h"
#include "engine/audio/SoundBank.h"

namespace burrow::engine {

struct MixerCommand {
  enum class Kind : uint8_t { Sound, LoopStart, LoopStop, Music, MusicDuck, Switches, Pause };
  Kind kind = Kind::Sound;
  int clip = -1;          // Sound, LoopStart, Music (-1 with Music: fade the music out)
  int loop = 0;           // LoopStart, LoopStop
  float volume = 1.f;     // Sound, LoopStart; the duck level for MusicDuck
  float pitch = 1.f;      // Sound, LoopStart
  float seconds = 0.f;    // fade or duck time
  bool soundOn = true;    // Switches; Pause uses it as "paused"
  bool musicOn = true;    // Switches
  int64_t askedAtNanos = 0;  // steady clock when the game asked, for the latency figures; 0 = not timed
};

class Mixer {
 public:
  static constexpr int kSampleRate = 48000;
  static constexpr int kMaxVoices = 32;
  static constexpr size_t kQueueCapacity = 1024;
  static constexpr float kCeiling = 0.98f;  // the limiter keeps every output sample within this

  explicit Mixer(std::shared_ptr<const SoundBank> bank);

  const SoundBank& Bank() const { return *bank_; }

  // Main thread. False when the queue is full and the command was dropped.
  bool Push(const MixerCommand& command);
  uint64_t DroppedCommands() const { return dropped_.load(std::memory_order_relaxed); }

  // One thread at a time (the sound card's, or the offline render): applies every command pushed so far, then
  // writes `frames` samples. Sounds asked for before the call start at its first sample. `nowNanos` (steady
  // clock) times how long sounds waited; 0 leaves the figures alone. Never blocks or allocates.
  void Render(float* out, int frames, int64_t nowNanos = 0);

  // How long timed sounds waited between the game's request and the render that started them.
  struct Latency {
    uint64_t sounds = 0;
    double meanMs = 0.0;
    double maxMs = 0.0;
  };
  Latency MeasuredLatency() const;

  // Voices sounding now, in all or of one clip. Only between renders (tests, the offline render).
  int VoicesPlaying() const;
  int VoicesPlaying(int clip) const;

 private:
  // A gain that slides to its target, one step per output sample.
  struct Ramp {
    float value = 0.f;
    float target = 0.f;
    float step = 0.f;
    void To(float goal, float seconds);
    float Next();
  };
  struct Voice {
    int clip = -1;  // -1: free
    double position = 0.0;  // in the clip's own samples
    double step = 1.0;      // clip samples per output sample: pitch and rate together
    float gain = 0.f;
    float fade = 1.f;       // falls to 0 when the voice is cut, so it ends without a click
    float fadeStep = 0.f;
    int loop = 0;           // the loop id it answers to; 0 once stopped or for one-shots
    bool repeats = false;
    uint64_t order = 0;     // start order: the oldest is the one replaced
  };
  struct MusicChannel {
    int clip = -1;
    double position = 0.0;
    double step = 1.0;
    Ramp gain;
  };
  static constexpr int kChunk = 256;

  void Apply(const MixerCommand& command, int64_t nowNanos);
  void StartVoice(const MixerCommand& command, int64_t nowNanos);
  void StartMusic(int clip, float seconds);
  void MixVoice(Voice& voice, float* bus, int frames);
  void MixMusic(MusicChannel& channel, float* bus, int frames);
  float Limit(float sample);
  bool AnyVoice() const;
  bool AnyMusic() const;

  std::shared_ptr<const SoundBank> bank_;
  CommandQueue<MixerCommand, kQueueCapacity> queue_;
  std::atomic<uint64_t> dropped_{0};

  // Owned by the rendering thread.
  std::array<Voice, kMaxVoices> voices_ = {};
  std::array<MusicChannel, 2> music_ = {};
  std::array<float, kChunk> soundBus_ = {};
  std::array<float, kChunk> musicBus_ = {};
  Ramp soundGain_{1.f, 1.f, 0.f};
  Ramp musicGain_{1.f, 1.f, 0.f};
  Ramp duck_{1.f, 1.f, 0.f};
  bool paused_ = false;
  uint64_t started_ = 0;
  float envelope_ = 0.f;

  std::atomic<uint64_t> timedSounds_{0};
  std::atomic<int64_t> waitedNanos_{0};
  std::atomic<int64_t> longestWaitNanos_{0};
};

}  // namespace burrow::engine
