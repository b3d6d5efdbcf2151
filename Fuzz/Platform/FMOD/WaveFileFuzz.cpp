// The WAV reader over bytes from outside; what it accepts must lie inside the input.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "fuzz/Support/FuzzTarget.h"
#include "platform/FMOD/WaveFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::fmod::WaveData wave;
  std::string error;
  const std::span<const uint8_t> bytes(data, size);
  if (platform::fmod::ReadWave(bytes, wave, error)) {
    const size_t frameBytes = static_cast<size_t>(wave.channels * wave.bitsPerSample / 8);
    if (wave.samples.size() != size_t{wave.frames} * frameBytes) std::abort();
    if (!wave.samples.empty() &&
        (wave.samples.data() < data || wave.samples.data() + wave.samples.size() > data + size)) {
      std::abort();
    }
    // Touch every sample byte the reader hands out.
    volatile uint8_t sum = 0;
    for (uint8_t b : wave.samples) sum = static_cast<uint8_t>(sum + b);
  }
  return 0;
}
