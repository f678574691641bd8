/*
 * Runs one output stream through SDL and hands each buffer SDL asks for to the caller's render
 * function. Open starts the audio subsystem, stores the callback and its user pointer in Impl,
 * then opens and unpauses the device; from then on Fill reads Impl on SDL's audio thread. Close
 * undoes this in reverse order and also serves reopening, a failed open and destruction.
 */
#include "platform/AudioDevice.h"

#include <SDL.h>

namespace burrow::platform {

struct AudioDevice::Impl {
  SDL_AudioDeviceID device = 0;
  SDL_AudioSpec obtained{};
  AudioRenderCallback render = nullptr;
  void* user = nullptr;
  bool subsystemStarted = false;

  static void SDLCALL Fill(void* self, Uint8* stream, int bytes) {
    // With one channel a sample is a frame, so 2048 bytes of 4-byte floats make 512 frames.
    auto* impl = static_cast<Impl*>(self);
    impl->render(impl->user, reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float)));
  }
};

AudioDevice::AudioDevice() : impl_(std::make_unique<Impl>()) {}

AudioDevice::~AudioDevice() { Close(); }

bool AudioDevice::Open(const AudioDeviceOptions& options, AudioRenderCallback render, void* user,
                       std::string* error) {
  Close();
  Impl& m = *impl_;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = std::string("no audio driver: ") + SDL_GetError();
    return false;
  }
  // Set before the device is opened, so that Close on the failure path still gives the subsystem
  // back.
  m.subsystemStarted = true;
  m.render = render;
  m.user = user;

  SDL_AudioSpec wanted{};
  wanted.freq = options.sampleRate;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 1;
  wanted.samples = static_cast<Uint16>(options.bufferFrames);
  wanted.callback = &Impl::Fill;
  wanted.userdata = &m;
  // No changes allowed: SDL converts to whatever the hardware takes, so the mixer always sees its own format.
  m.device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &m.obtained, 0);
  if (m.device == 0) {
    if (error) *error = std::string("no audio device: ") + SDL_GetError();
    Close();
    return false;
  }
  // SDL opens a device paused, so callbacks start only here.
  SDL_PauseAudioDevice(m.device, 0);
  return true;
}

void AudioDevice::Close() {
  Impl& m = *impl_;
  if (m.device != 0) {
    SDL_CloseAudioDevice(m.device);  // waits for a callback in progress
    m.device = 0;
  }
  if (m.subsystemStarted) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m.subsystemStarted = false;
  }
}

bool AudioDevice::IsOpen() const { return impl_->device != 0; }

std::string AudioDevice::DriverName() const {
  if (impl_->device == 0) return {};
  const char* name = SDL_GetCurrentAudioDriver();
  return name ? name : "";
}

double AudioDevice::OutputLatencySeconds() const {
  const SDL_AudioSpec& stream = impl_->obtained;
  // 512 samples at 48000 Hz give about 0.0107 seconds.
  return impl_->device != 0 && stream.freq > 0 ? static_cast<double>(stream.samples) / stream.freq : 0.0;
}

}  // namespace burrow::platform
