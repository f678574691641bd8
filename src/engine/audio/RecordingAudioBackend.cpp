/*
 * Keeps audio requests in memory so that they can be read back in the order they came. The
 * handlers copy names out of their string_view, which need not outlive the call, and Add stamps
 * the frame and appends. SoundNames and Of return copies, so their results stay valid after Clear
 * or further requests.
 */
#include "engine/audio/RecordingAudioBackend.h"

#include "engine/core/World.h"

namespace burrow::engine {

void RecordingAudioBackend::OnSound(std::string_view sound, float volume, float pitch) {
  Add({.kind = AudioRequest::Kind::Sound, .name = std::string(sound), .volume = volume, .pitch = pitch});
}

void RecordingAudioBackend::OnLoopStart(int loop, std::string_view sound, float volume, float pitch) {
  Add({.kind = AudioRequest::Kind::LoopStart, .name = std::string(sound), .volume = volume, .pitch = pitch,
       .loop = loop});
}

void RecordingAudioBackend::OnLoopStop(int loop) { Add({.kind = AudioRequest::Kind::LoopStop, .loop = loop}); }

void RecordingAudioBackend::OnMusic(std::string_view music, float fadeSeconds) {
  Add({.kind = AudioRequest::Kind::Music, .name = std::string(music), .seconds = fadeSeconds});
}

void RecordingAudioBackend::OnMusicDuck(float level, float seconds) {
  Add({.kind = AudioRequest::Kind::MusicDuck, .volume = level, .seconds = seconds});
}

void RecordingAudioBackend::OnSwitches(bool soundOn, bool musicOn) {
  Add({.kind = AudioRequest::Kind::Switches, .on = soundOn, .musicOn = musicOn});
}

void RecordingAudioBackend::OnPaused(bool paused) { Add({.kind = AudioRequest::Kind::Paused, .on = paused}); }

// Repeats are kept: a sound played twice appears twice. Music tracks are left out.
std::vector<std::string> RecordingAudioBackend::SoundNames() const {
  std::vector<std::string> names;
  for (const AudioRequest& request : requests_)
    if (request.kind == AudioRequest::Kind::Sound || request.kind == AudioRequest::Kind::LoopStart)
      names.push_back(request.name);
  return names;
}

// An empty name means no name filter, so Of(Kind::Music) returns track starts and fade-outs
// together; tell them apart by the empty name in the result.
std::vector<AudioRequest> RecordingAudioBackend::Of(AudioRequest::Kind kind, std::string_view name) const {
  std::vector<AudioRequest> found;
  for (const AudioRequest& request : requests_)
    if (request.kind == kind && (name.empty() || request.name == name)) found.push_back(request);
  return found;
}

void RecordingAudioBackend::Add(AudioRequest request) {
  // The world is looked up at each request rather than stored, so the recorder can outlive a world
  // or work without one.
  if (const World* world = World::CurrentOrNull()) request.frame = world->FrameCount();
  requests_.push_back(std::move(request));
}

}  // namespace burrow::engine
