/*
 * Converts between WAV files and mono float samples. Loading lets SDL parse and convert the file
 * in a scratch buffer, then copies the floats out. Writing shares one header builder and one
 * sample conversion between EncodeWav, which knows the length beforehand, and WavWriter, which
 * doesn't. The writer therefore goes Open, any number of Write calls, then Close, which rewrites
 * the header from the running sample count.
 */
#include "platform/WavFile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include <SDL.h>

namespace burrow::platform {
namespace {

constexpr uint32_t kHeaderBytes = 44;

// NaN becomes silence, since clamp would let it through to the integer conversion. Scaling by
// 32767 keeps both ends symmetric: -1 gives -32767, and 0.5 gives 16383.5, rounded away from zero
// to 16384.
int16_t ToPcm16(float sample) {
  const float clamped = std::isnan(sample) ? 0.f : std::clamp(sample, -1.f, 1.f);
  return static_cast<int16_t>(std::lround(clamped * 32767.f));
}

// Lowest byte first whatever the machine's order: 44100 (0xAC44) is stored as 44 AC 00 00.
void PutU32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}
void PutU16(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

// The canonical 44-byte header of a 16-bit mono PCM file with `dataBytes` of samples.
std::array<uint8_t, kHeaderBytes> Header(int sampleRate, uint32_t dataBytes) {
  std::array<uint8_t, kHeaderBytes> h{};
  std::memcpy(h.data(), "RIFF", 4);
  // The RIFF size leaves out its own tag and size field, 8 of the 44 bytes: 100 samples make 200
  // data bytes and a size of 236.
  PutU32(h.data() + 4, 36 + dataBytes);
  std::memcpy(h.data() + 8, "WAVEfmt ", 8);
  PutU32(h.data() + 16, 16);  // format chunk size
  PutU16(h.data() + 20, 1);   // PCM
  PutU16(h.data() + 22, 1);   // mono
  PutU32(h.data() + 24, static_cast<uint32_t>(sampleRate));
  PutU32(h.data() + 28, static_cast<uint32_t>(sampleRate) * 2);  // bytes per second
  PutU16(h.data() + 32, 2);                                      // bytes per sample frame
  PutU16(h.data() + 34, 16);                                     // bits per sample
  std::memcpy(h.data() + 36, "data", 4);
  PutU32(h.data() + 40, dataBytes);
  return h;
}

}  // namespace

std::optional<WavClip> LoadWav(const std::filesystem::path& path, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<WavClip> {
    if (error) *error = path.string() + ": " + why;
    return std::nullopt;
  };
  SDL_AudioSpec fileFormat{};
  Uint8* data = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(path.string().c_str(), &fileFormat, &data, &length)) return fail(SDL_GetError());

  // SDL turns whatever the file holds into float samples of the same rate, mixed down to one channel.
  SDL_AudioCVT cvt{};
  if (SDL_BuildAudioCVT(&cvt, fileFormat.format, fileFormat.channels, fileFormat.freq, AUDIO_F32SYS, 1,
                        fileFormat.freq) < 0) {
    SDL_FreeWAV(data);
    return fail(std::string("cannot convert its samples: ") + SDL_GetError());
  }
  // SDL converts in place, so the buffer needs room for the largest intermediate stage, len_mult
  // times the input.
  std::vector<uint8_t> work(static_cast<size_t>(length) * static_cast<size_t>(std::max(1, cvt.len_mult)));
  std::memcpy(work.data(), data, length);
  SDL_FreeWAV(data);
  cvt.buf = work.data();
  cvt.len = static_cast<int>(length);
  if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return fail(std::string("cannot convert its samples: ") + SDL_GetError());
  // Without a conversion the data already is mono float, and its length stands.
  const size_t bytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : length;

  WavClip clip;
  clip.sampleRate = fileFormat.freq;
  // The division drops a trailing partial sample.
  clip.samples.resize(bytes / sizeof(float));
  std::memcpy(clip.samples.data(), work.data(), clip.samples.size() * sizeof(float));
  if (clip.samples.empty()) return fail("holds no samples");
  return clip;
}

std::vector<uint8_t> EncodeWav(std::span<const float> samples, int sampleRate) {
  const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
  std::vector<uint8_t> bytes(kHeaderBytes + dataBytes);
  const auto header = Header(sampleRate, dataBytes);
  std::copy(header.begin(), header.end(), bytes.begin());
  uint8_t* at = bytes.data() + kHeaderBytes;
  for (float sample : samples) {
    // The cast keeps the bit pattern, so -1 is stored as FF FF.
    PutU16(at, static_cast<uint16_t>(ToPcm16(sample)));
    at += 2;
  }
  return bytes;
}

// A failure here goes unreported; call Close directly to learn of it.
WavWriter::~WavWriter() {
  if (file_.is_open()) (void)Close();
}

bool WavWriter::Open(const std::filesystem::path& path, int sampleRate, std::string* error) {
  path_ = path;
  samples_ = 0;
  file_.open(path, std::ios::binary | std::ios::trunc);
  if (!file_) {
    if (error) *error = "cannot write " + path.string();
    return false;
  }
  // Sizes are patched in by Close; a reader of a file cut short still finds a valid header.
  const auto header = Header(sampleRate, 0);
  file_.write(reinterpret_cast<const char*>(header.data()), header.size());
  rate_ = sampleRate;
  return static_cast<bool>(file_);
}

void WavWriter::Write(std::span<const float> samples) {
  if (!file_.is_open()) return;
  // The buffer only grows, so it may be longer than this block; the write below goes by the
  // block's own size.
  if (buffer_.size() < samples.size()) buffer_.resize(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    // Little-endian on disk, as on every machine the game runs on.
    buffer_[i] = ToPcm16(samples[i]);
  }
  file_.write(reinterpret_cast<const char*>(buffer_.data()), static_cast<std::streamsize>(samples.size() * 2));
  samples_ += samples.size();
}

// Closing a writer that isn't open succeeds and does nothing.
bool WavWriter::Close(std::string* error) {
  if (!file_.is_open()) return true;
  // The cap leaves room for the 36 that Header adds, so the RIFF size can't wrap in 32 bits.
  const auto dataBytes = static_cast<uint32_t>(std::min<uint64_t>(samples_ * 2, 0xFFFFFFFFu - 36));
  const auto header = Header(rate_, dataBytes);
  file_.seekp(0);
  file_.write(reinterpret_cast<const char*>(header.data()), header.size());
  file_.flush();
  // Stream errors stick, so this one check also covers earlier Write calls. The flush before it
  // brings out failures still hidden in the stream's buffer.
  const bool ok = static_cast<bool>(file_);
  file_.close();
  if (!ok && error) *error = "cannot write " + path_.string();
  return ok;
}

}  // namespace burrow::platform
