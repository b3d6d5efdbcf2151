/*
 * Finds the sample data of a WAV file by walking its chunks from byte 12 onward. The fmt chunk has
 * to come first, because its block align turns the data size into a frame count; other chunks are
 * skipped, and the first data chunk ends the walk. The result views the caller's bytes, which must
 * outlive it.
 */
#include "platform/FMOD/WaveFile.h"

#include <cstring>

namespace platform::fmod {
namespace {

// Built from single bytes, so neither host byte order nor alignment matters: 44 AC 00 00 reads as
// 44100.
uint32_t U32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

bool Fail(std::string& error, const char* text) {
  error = text;
  return false;
}

}  // namespace

bool ReadWave(std::span<const uint8_t> bytes, WaveData& wave, std::string& error) {
  // A failure after the fmt chunk leaves the format fields filled but no samples, so use wave only
  // on true.
  wave = WaveData{};
  if (bytes.size() < 12) return Fail(error, "too short for a RIFF header");
  if (std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    return Fail(error, "not a RIFF WAVE file");
  // The RIFF size may be stale in files cut or grown by tools: the chunks are walked over the
  // bytes there are.
  size_t at = 12;
  bool haveFormat = false;
  int blockAlign = 0;
  for (int chunk = 0; chunk < kMaxWaveChunks; ++chunk) {
    // The cursor never passes the end, so this subtraction cannot wrap.
    if (bytes.size() - at < 8) return Fail(error, haveFormat ? "no data chunk" : "no fmt chunk");
    const uint8_t* head = bytes.data() + at;
    const uint32_t size = U32(head + 4);
    at += 8;
    const size_t left = bytes.size() - at;
    if (std::memcmp(head, "fmt ", 4) == 0) {
      if (haveFormat) return Fail(error, "a second fmt chunk");
      // The fields below take 16 bytes; a longer chunk is accepted and its extra bytes are
      // skipped.
      if (size < 16 || size > left) return Fail(error, "fmt chunk size out of the file");
      const uint8_t* f = bytes.data() + at;
      const uint16_t tag = U16(f);
      const int channels = U16(f + 2);
      const uint32_t rate = U32(f + 4);
      const int align = U16(f + 12);
      const int bits = U16(f + 14);
      if (tag != 1) return Fail(error, "not PCM samples");
      if (channels != 1 && channels != 2) return Fail(error, "not mono or stereo");
      if (bits != 8 && bits != 16) return Fail(error, "samples are not 8 or 16 bits");
      if (rate < static_cast<uint32_t>(kMinSampleRate) || rate > static_cast<uint32_t>(kMaxSampleRate))
        return Fail(error, "sample rate out of 8000 to 96000 Hz");
      // For 16-bit stereo this is 2 * 16 / 8 = 4. A match also means the divisor used for the data
      // chunk is not zero.
      if (align != channels * bits / 8) return Fail(error, "block align does not match the format");
      wave.channels = channels;
      wave.bitsPerSample = bits;
      wave.sampleRate = static_cast<int>(rate);
      blockAlign = align;
      haveFormat = true;
    } else if (std::memcmp(head, "data", 4) == 0) {
      if (!haveFormat) return Fail(error, "data chunk before the fmt chunk");
      if (size > left) return Fail(error, "data chunk larger than the file");
      // A partial last frame is dropped: 10 bytes at 4 per frame give 2 frames and a span of 8
      // bytes.
      wave.frames = size / static_cast<uint32_t>(blockAlign);
      wave.samples = bytes.subspan(at, size_t{wave.frames} * static_cast<size_t>(blockAlign));
      return true;
    } else if (size > left) {
      return Fail(error, "chunk larger than the file");
    }
    // Chunks are padded to an even size; a missing pad byte at the very end is tolerated.
    at += size;
    if ((size & 1) != 0 && at < bytes.size()) ++at;
  }
  return Fail(error, "too many chunks before the data");
}

}  // namespace platform::fmod
