#pragma once
// The WAV reader: RIFF "WAVE" files of PCM samples, 8-bit unsigned or 16-bit signed, mono or
// stereo, 8000 to 96000 Hz. Every chunk size is checked against the bytes before it is followed,
// and nothing is allocated: the result points into the bytes.
// Rules: pure; any thread.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace platform::fmod {

inline constexpr int kMinSampleRate = 8000;
inline constexpr int kMaxSampleRate = 96000;
// Chunks walked before the data chunk must have turned up.
inline constexpr int kMaxWaveChunks = 256;

struct WaveData {
  int channels = 0;        // 1 or 2
  int bitsPerSample = 0;   // 8 or 16
  int sampleRate = 0;
  uint32_t frames = 0;     // whole frames in the data chunk
  std::span<const uint8_t> samples;  // frames * channels * bitsPerSample / 8 bytes
};

// True with `wave` filled for a file of the kind above; false with `error` saying what is wrong.
bool ReadWave(std::span<const uint8_t> bytes, WaveData& wave, std::string& error);

}  // namespace platform::fmod
