#pragma once
// What the sound layer's tests share: a system on the loopback driver with a clock the test
// drives, WAV files made in memory, and the RMS of rendered blocks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/FMOD/Fmod.h"
#include "platform/FMOD/FmodLayer.h"
#include "platform/System/MonotonicClock.h"

namespace fmodtest {

class ManualClock : public platform::MonotonicClock {
 public:
  uint64_t Milliseconds() override { return micros / 1000; }
  uint64_t Microseconds() override { return micros; }
  void Advance(double seconds) { micros += static_cast<uint64_t>(std::llround(seconds * 1e6)); }
  uint64_t micros = 1000000;
};

// A RIFF WAVE file of the given samples (bytes as the data chunk holds them).
std::vector<uint8_t> WaveFile(int channels, int bits, int rate, const std::vector<uint8_t>& data);
// One second of a 1 kHz sine at 48000 Hz, mono 16-bit, of the given amplitude.
std::vector<int16_t> Tone(int frames, double amplitude, int rate = 48000, double hertz = 1000.0);
std::vector<uint8_t> Bytes(const std::vector<int16_t>& samples);

// RMS of one channel of an interleaved stereo block.
double ChannelRms(const std::vector<float>& block, int channel);
double PeakOf(const std::vector<float>& block);

// The layer's records while it lives.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  std::vector<std::string> records;
};

class LoopbackTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // A sound made from WAV bytes in memory.
  FMOD::Sound* SoundFromBytes(const std::vector<uint8_t>& bytes, FMOD_MODE mode);
  std::vector<float> Render(uint32_t frames);

  ManualClock clock;
  FMOD::System* system = nullptr;
};

}  // namespace fmodtest
