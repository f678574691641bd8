/*
 * Turns queued commands into one mono stream of samples. Push puts commands in a ring from one
 * thread; Render, on the rendering thread, drains it through Apply before mixing, so commands
 * change voices, music channels and ramps only at the start of a call and need no lock. MixVoice
 * and MixMusic then add to separate buses, which are scaled by the switch and duck gains and
 * passed through Limit. Clip -1 marks a free voice or channel, and the mixing methods free
 * whatever has ended.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace burrow::engine {
namespace {

constexpr float kCutSeconds = 0.005f;          // a replaced or stopped voice fades this fast
constexpr float kSoundSwitchSeconds = 0.02f;   // the Sound switch fades what plays this fast
constexpr float kMusicSwitchSeconds = 0.3f;
constexpr float kLimiterReleaseSeconds = 0.08f;

// Change of fade per output sample: 0.005 s at 48000 Hz is 240 samples, so a cut voice loses 1/240
// each time.
const float kCutStep = -1.f / (kCutSeconds * static_cast<float>(Mixer::kSampleRate));
// Share of the envelope's excess kept per sample; after 0.08 s (3840 samples) about 37% of it is
// left.
const float kLimiterRelease = std::exp(-1.f / (kLimiterReleaseSeconds * static_cast<float>(Mixer::kSampleRate)));

// The sample at a fractional position, by a 4-point Hermite curve: smoother than a straight line between
// samples, so pitched and up-sampled sounds keep less of the mirror images above the clip's own band.
float Interpolate(const float* data, size_t length, double position, bool repeats) {
  // Position 2.25 gives index 2 and t 0.25, and the curve runs between samples 2 and 3 with 1 and
  // 4 as outer points. The position must lie within the clip, since data[index] is read unchecked.
  const auto index = static_cast<size_t>(position);
  const auto t = static_cast<float>(position - static_cast<double>(index));
  auto at = [&](size_t i, int offset) -> float {
    // Handled apart because i is unsigned and i - 1 would wrap round at 0. A repeating clip takes
    // its last sample here, so the seam is smooth.
    if (offset < 0 && i == 0) return repeats ? data[length - 1] : 0.f;
    const size_t j = offset < 0 ? i - 1 : i + static_cast<size_t>(offset);
    if (j < length) return data[j];
    return repeats ? data[j - length] : 0.f;
  };
  const float y0 = at(index, -1), y1 = data[index], y2 = at(index, 1), y3 = at(index, 2);
  const float c1 = 0.5f * (y2 - y0);
  const float c2 = y0 - 2.5f * y1 + 2.f * y2 - 0.5f * y3;
  const float c3 = 0.5f * (y3 - y0) + 1.5f * (y1 - y2);
  return ((c3 * t + c2) * t + c1) * t + y1;
}

}  // namespace

void Mixer::Ramp::To(float goal, float seconds) {
  target = goal;
  // Written as a negation so that a NaN time also jumps straight to the goal.
  if (!(seconds > 0.f)) {
    value = goal;
    step = 0.f;
    return;
  }
  step = (goal - value) / (seconds * static_cast<float>(kSampleRate));
  // A step of 0 means the ramp is at rest, so Next would never reach a goal that the step is too
  // small to move towards.
  if (step == 0.f) value = goal;
}

float Mixer::Ramp::Next() {
  if (step == 0.f) return value;
  value += step;
  // Lands exactly on the target despite rounding, which lets MixMusic compare a finished fade with
  // 0.
  if ((step > 0.f && value >= target) || (step < 0.f && value <= target)) {
    value = target;
    step = 0.f;
  }
  return value;
}

Mixer::Mixer(std::shared_ptr<const SoundBank> bank) : bank_(std::move(bank)) {
  assert(bank_ && "the mixer needs a sound bank");
}

bool Mixer::Push(const MixerCommand& command) {
  if (queue_.Push(command)) return true;
  // Relaxed is enough: the count stands alone and orders no other data.
  dropped_.fetch_add(1, std::memory_order_relaxed);
  return false;
}

void Mixer::Render(float* out, int frames, int64_t nowNanos) {
  MixerCommand command;
  while (queue_.Pop(command)) Apply(command, nowNanos);
  // Tested after the queue is drained, or the command that ends the pause would never be applied.
  // Returning here leaves positions, fades and ramps where they are.
  if (paused_) {
    std::fill(out, out + frames, 0.f);
    return;
  }
  // The buses hold kChunk samples, so a request for 600 frames is mixed as 256, 256 and 88.
  for (int offset = 0; offset < frames; offset += kChunk) {
    const int n = std::min(kChunk, frames - offset);
    std::fill(soundBus_.begin(), soundBus_.begin() + n, 0.f);
    std::fill(musicBus_.begin(), musicBus_.begin() + n, 0.f);
    for (Voice& voice : voices_)
      if (voice.clip >= 0) MixVoice(voice, soundBus_.data(), n);
    for (MusicChannel& channel : music_)
      if (channel.clip >= 0) MixMusic(channel, musicBus_.data(), n);
    for (int i = 0; i < n; ++i) {
      // Next must run once per output sample, even over silence, because ramp times are counted in
      // samples.
      const float mixed = soundBus_[i] * soundGain_.Next() + musicBus_[i] * musicGain_.Next() * duck_.Next();
      out[offset + i] = Limit(mixed);
    }
  }
}

Mixer::Latency Mixer::MeasuredLatency() const {
  Latency latency;
  latency.sounds = timedSounds_.load(std::memory_order_relaxed);
  // Also avoids dividing by zero for the mean.
  if (latency.sounds == 0) return latency;
  latency.meanMs = static_cast<double>(waitedNanos_.load(std::memory_order_relaxed)) / 1e6 /
                   static_cast<double>(latency.sounds);
  latency.maxMs = static_cast<double>(longestWaitNanos_.load(std::memory_order_relaxed)) / 1e6;
  return latency;
}

int Mixer::VoicesPlaying() const {
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.clip >= 0; }));
}

int Mixer::VoicesPlaying(int clip) const {
  return static_cast<int>(
      std::count_if(voices_.begin(), voices_.end(), [clip](const Voice& v) { return v.clip == clip; }));
}

void Mixer::Apply(const MixerCommand& command, int64_t nowNanos) {
  switch (command.kind) {
    case MixerCommand::Kind::Sound:
    case MixerCommand::Kind::LoopStart:
      StartVoice(command, nowNanos);
      break;
    case MixerCommand::Kind::LoopStop:
      for (Voice& voice : voices_) {
        if (voice.clip < 0 || voice.loop != command.loop) continue;
        // The voice no longer counts as a live loop, so it may be replaced early. It still
        // repeats, so a clip that reaches its end during the fade carries on.
        voice.loop = 0;
        voice.fadeStep = kCutStep;
      }
      break;
    case MixerCommand::Kind::Music:
      StartMusic(command.clip, command.seconds);
      break;
    case MixerCommand::Kind::MusicDuck:
      duck_.To(command.volume, command.seconds);
      break;
    case MixerCommand::Kind::Switches:
      // A switch fades what is playing; with nothing playing it holds at once, so the first sound is right.
      soundGain_.To(command.soundOn ? 1.f : 0.f, AnyVoice() ? kSoundSwitchSeconds : 0.f);
      musicGain_.To(command.musicOn ? 1.f : 0.f, AnyMusic() ? kMusicSwitchSeconds : 0.f);
      break;
    case MixerCommand::Kind::Pause:
      paused_ = command.soundOn;
      break;
  }
}

void Mixer::StartVoice(const MixerCommand& command, int64_t nowNanos) {
  if (command.clip < 0 || command.clip >= bank_->Count()) return;
  const SoundClip& clip = bank_->Clip(command.clip);
  // An empty clip has no sample for Interpolate to read and no length to wrap by.
  if (clip.samples.empty()) return;

  // Past the sound's limit the oldest copy gives way, so a burst keeps its newest hits and stays clean.
  int sounding = 0;
  Voice* oldestOfClip = nullptr;
  for (Voice& voice : voices_) {
    // Voices already fading out are not counted, or a burst would cut more copies than needed.
    // With a limit of 3 and three sounding, the fourth start cuts one, and four overlap for up to
    // 240 samples.
    if (voice.clip != command.clip || voice.fadeStep < 0.f) continue;
    ++sounding;
    if (!oldestOfClip || voice.order < oldestOfClip->order) oldestOfClip = &voice;
  }
  if (sounding >= clip.maxVoices && oldestOfClip) {
    oldestOfClip->fadeStep = kCutStep;
    oldestOfClip->loop = 0;
  }

  Voice* slot = nullptr;
  for (Voice& voice : voices_)
    if (voice.clip < 0) {
      slot = &voice;
      break;
    }
  if (!slot) {
    // Every voice busy: the oldest one-shot goes; a live loop only when there is nothing else.
    for (Voice& voice : voices_) {
      const bool liveLoop = voice.loop != 0;
      const bool slotIsLiveLoop = slot && slot->loop != 0;
      if (!slot || (slotIsLiveLoop && !liveLoop) || (liveLoop == slotIsLiveLoop && voice.order < slot->order))
        slot = &voice;
    }
  }

  *slot = Voice{};
  slot->clip = command.clip;
  // A 24000 Hz clip at pitch 1 moves 0.5 samples per output sample, and at pitch 2 it moves 1.
  slot->step = static_cast<double>(command.pitch) * clip.sampleRate / kSampleRate;
  slot->gain = command.volume * clip.volume;
  slot->loop = command.kind == MixerCommand::Kind::LoopStart ? command.loop : 0;
  slot->repeats = command.kind == MixerCommand::Kind::LoopStart;
  slot->order = ++started_;

  if (command.askedAtNanos != 0 && nowNanos != 0) {
    const int64_t waited = std::max<int64_t>(0, nowNanos - command.askedAtNanos);
    timedSounds_.fetch_add(1, std::memory_order_relaxed);
    waitedNanos_.fetch_add(waited, std::memory_order_relaxed);
    // A separate load and store suffice because only the rendering thread writes this maximum.
    if (waited > longestWaitNanos_.load(std::memory_order_relaxed))
      longestWaitNanos_.store(waited, std::memory_order_relaxed);
  }
}

void Mixer::StartMusic(int clip, float seconds) {
  // Any clip outside the bank means no music: both channels fade out, and the duck stays as it is.
  if (clip < 0 || clip >= bank_->Count()) {
    for (MusicChannel& channel : music_)
      if (channel.clip >= 0) channel.gain.To(0.f, seconds);
    return;
  }
  const float level = bank_->Clip(clip).volume;
  // The quieter channel takes the new track; the other fades out under it.
  MusicChannel* incoming = &music_[0];
  for (MusicChannel& channel : music_) {
    if (channel.clip < 0) {
      incoming = &channel;
      break;
    }
    if (channel.gain.value < incoming->gain.value) incoming = &channel;
  }
  for (MusicChannel& channel : music_)
    if (&channel != incoming && channel.clip >= 0) channel.gain.To(0.f, seconds);
  // If the quieter of two busy channels already holds this track, as when the music switches back
  // mid-fade, it keeps its position and rises from its present gain instead of restarting.
  if (incoming->clip != clip) {
    incoming->clip = clip;
    incoming->position = 0.0;
    incoming->step = static_cast<double>(bank_->Clip(clip).sampleRate) / kSampleRate;
    incoming->gain.value = 0.f;
  }
  // Comes after the gain value is reset, since To works out its slope from the current value.
  incoming->gain.To(level, seconds);
  duck_.To(1.f, seconds);
}

void Mixer::MixVoice(Voice& voice, float* bus, int frames) {
  const SoundClip& clip = bank_->Clip(voice.clip);
  const float* data = clip.samples.data();
  const size_t length = clip.samples.size();
  const auto end = static_cast<double>(length);
  for (int i = 0; i < frames; ++i) {
    bus[i] += Interpolate(data, length, voice.position, voice.repeats) * voice.gain * voice.fade;
    if (voice.fadeStep != 0.f) {
      voice.fade += voice.fadeStep;
      if (voice.fade <= 0.f) {
        voice.clip = -1;
        return;
      }
    }
    voice.position += voice.step;
    if (voice.position >= end) {
      if (!voice.repeats) {
        voice.clip = -1;
        return;
      }
      // Keeps the fraction so the loop stays in time: in a clip of 100 samples, 100.5 becomes 0.5.
      voice.position = std::fmod(voice.position, end);
    }
  }
}

void Mixer::MixMusic(MusicChannel& channel, float* bus, int frames) {
  const SoundClip& clip = bank_->Clip(channel.clip);
  const float* data = clip.samples.data();
  const size_t length = clip.samples.size();
  const auto end = static_cast<double>(length);
  for (int i = 0; i < frames; ++i) {
    bus[i] += Interpolate(data, length, channel.position, true) * channel.gain.Next();  // music always loops
    channel.position += channel.step;
    if (channel.position >= end) channel.position = std::fmod(channel.position, end);
  }
  // Both tests are needed: the target spares a channel that is rising from 0, the value one that
  // is still fading.
  if (channel.gain.target == 0.f && channel.gain.value == 0.f) channel.clip = -1;
}

float Mixer::Limit(float sample) {
  // Instant attack, smooth release: a pile of voices is turned down for a moment instead of clipping.
  const float level = std::fabs(sample);
  // A sample of 1.96 lifts the envelope to 1.96 at once, giving a gain of 0.98 / 1.96 = 0.5 and an
  // output of 0.98. Quieter samples after it stay turned down while the envelope sinks back.
  envelope_ = level > envelope_ ? level : level + (envelope_ - level) * kLimiterRelease;
  // Ends the endless decay towards silence before it reaches denormal numbers, which can be slow
  // to compute.
  if (envelope_ < 1e-9f) envelope_ = 0.f;
  const float limited = envelope_ > kCeiling ? sample * (kCeiling / envelope_) : sample;
  // The clamp catches rounding in the scaled value.
  return std::clamp(limited, -kCeiling, kCeiling);
}

// Voices that are fading out still count, so a switch flipped during a cut is smoothed too.
bool Mixer::AnyVoice() const {
  return std::any_of(voices_.begin(), voices_.end(), [](const Voice& v) { return v.clip >= 0; });
}

bool Mixer::AnyMusic() const {
  return std::any_of(music_.begin(), music_.end(), [](const MusicChannel& c) { return c.clip >= 0; });
}

}  // namespace burrow::engine
