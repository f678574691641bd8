#pragma once
// The sound card: one mono float output stream filled by a render callback on SDL's audio thread.
#include <memory>
#include <string>

namespace burrow::platform {

// Fills `frames` samples at `out` from the audio thread. It must not block, allocate or touch game state.
using AudioRenderCallback = void (*)(void* user, float* out, int frames);

struct AudioDeviceOptions {
  int sampleRate = 48000;
  int bufferFrames = 512;  // one callback's worth; with the device's own buffer this sets the latency
};

class AudioDevice {
 public:
  AudioDevice();
  ~AudioDevice();  // stops the callback before it returns
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // Opens the default output and starts calling `render`. False with `error` saying why (no driver, no
  // device); the game then plays on without sound.
  [[nodiscard]] bool Open(const AudioDeviceOptions& options, AudioRenderCallback render, void* user,
                          std::string* error = nullptr);
  void Close();
  bool IsOpen() const;
  // The driver in use ("pulseaudio", "alsa", "dummy", ...), empty when closed.
  std::string DriverName() const;
  // Seconds of sound between a sample the callback writes and the speaker: one buffer of the device.
  double OutputLatencySeconds() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace burrow::platform
