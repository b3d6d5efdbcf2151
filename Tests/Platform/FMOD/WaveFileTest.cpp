// The WAV reader on its own: the formats it takes and the damage it refuses before reading on.
#include <gtest/gtest.h>

#include <span>
#include <vector>

#include "platform/FMOD/WaveFile.h"
#include "tests/Platform/FMOD/FmodTestSupport.h"

namespace fmodtest {
namespace {

struct GoodWave {
  int channels, bits, rate;
};

TEST(WaveFile, ReadsPcm8And16MonoAndStereo) {
  for (const GoodWave& good : {GoodWave{1, 8, 8000}, GoodWave{2, 8, 22050}, GoodWave{1, 16, 44100},
                               GoodWave{2, 16, 96000}}) {
    const int frameBytes = good.channels * good.bits / 8;
    // Frames wider than one byte get one stray byte after the tenth frame. For 16-bit mono that is
    // 21 bytes, of which 20 must be kept. An 8-bit mono frame is a single byte and cannot be cut,
    // so it gets none.
    std::vector<uint8_t> bytes = WaveFile(good.channels, good.bits, good.rate,
                                          std::vector<uint8_t>(static_cast<size_t>(frameBytes * 10 + (frameBytes > 1 ? 1 : 0)), 7));
    platform::fmod::WaveData wave;
    std::string error;
    ASSERT_TRUE(platform::fmod::ReadWave(bytes, wave, error)) << error;
    EXPECT_EQ(wave.channels, good.channels);
    EXPECT_EQ(wave.bitsPerSample, good.bits);
    EXPECT_EQ(wave.sampleRate, good.rate);
    EXPECT_EQ(wave.frames, 10u);  // a part frame at the end is not one
    EXPECT_EQ(wave.samples.size(), static_cast<size_t>(frameBytes * 10));
  }
}

TEST(WaveFile, SkipsOtherChunksWithTheirPadding) {
  std::vector<uint8_t> plain = WaveFile(1, 16, 8000, std::vector<uint8_t>(4, 1));
  // A "LIST" chunk of odd size (with its pad byte) between fmt and data.
  const uint8_t list[] = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < plain.size(); ++i) {
    // Offset 36 is where the "data" tag starts: 12 bytes of RIFF header, 8 of fmt chunk header and
    // 16 of format fields. The chunk declares 3 bytes but occupies 4, so a reader that ignores the
    // pad would look for the next tag one byte early.
    if (i == 36) bytes.insert(bytes.end(), std::begin(list), std::end(list));
    bytes.push_back(plain[i]);
  }
  platform::fmod::WaveData wave;
  std::string error;
  ASSERT_TRUE(platform::fmod::ReadWave(bytes, wave, error)) << error;
  EXPECT_EQ(wave.frames, 2u);
}

TEST(WaveFile, RefusesDamageWithAReason) {
  const std::vector<uint8_t> good = WaveFile(1, 16, 8000, std::vector<uint8_t>(8, 0));
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}});
  // Ten bytes end inside the 12-byte RIFF header.
  cases.push_back({"cut header", std::vector<uint8_t>(good.begin(), good.begin() + 10)});
  std::vector<uint8_t> notWave = good;
  notWave[8] = 'X';
  cases.push_back({"not WAVE", notWave});
  // The first 36 bytes are a complete header and fmt chunk with nothing behind them.
  cases.push_back({"no data chunk", std::vector<uint8_t>(good.begin(), good.begin() + 36)});
  std::vector<uint8_t> hugeFmt = good;
  // Bytes 16 to 19 hold the fmt size, low byte first. The value 16 becomes 0x7F0000FF, which is
  // far beyond the file yet still positive as a signed 32-bit number.
  hugeFmt[16] = 0xFF;
  hugeFmt[19] = 0x7F;
  cases.push_back({"fmt beyond the file", hugeFmt});
  std::vector<uint8_t> compressed = good;
  // Byte 20 is the low byte of the format tag, where 1 means PCM.
  compressed[20] = 2;
  cases.push_back({"ADPCM", compressed});
  std::vector<uint8_t> badAlign = good;
  // Mono 16-bit needs a block align of 2, so 3 contradicts the other fields.
  badAlign[32] = 3;
  cases.push_back({"block align", badAlign});
  std::vector<uint8_t> dataFirst;
  for (size_t i = 0; i < good.size(); ++i) {
    // Leaves out bytes 12 to 35, the whole fmt chunk, so the data chunk directly follows the RIFF
    // header.
    if (i < 12 || i >= 36) dataFirst.push_back(good[i]);
  }
  cases.push_back({"data before fmt", dataFirst});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::fmod::WaveData wave;
    // Fresh for each case, so a reason left by the previous one cannot satisfy the check below.
    std::string error;
    EXPECT_FALSE(platform::fmod::ReadWave(c.bytes, wave, error));
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace fmodtest
