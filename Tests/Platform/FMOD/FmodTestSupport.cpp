/*
 * Makes in-memory wave files and sine samples for the sound tests, runs a sound system on the
 * loopback driver, and measures what it renders. Samples from Tone go through Bytes into WaveFile,
 * whose result SoundFromBytes can load; Render then yields interleaved stereo floats for
 * ChannelRms and PeakOf. The clock, the driver switch and the log sink are installed outside the
 * objects here, so what SetUp or a constructor installs has to be taken back by TearDown or the
 * destructor.
 */
#include "tests/Platform/FMOD/FmodTestSupport.h"

#include <cstdlib>
#include <cstring>

namespace fmodtest {
namespace {

// The tests mix on the loopback device only: OpenAL Soft is given no playback backend at all, so
// no machine's sound card is opened (and none is listed) whatever the machine has.
const bool kNoBackends = [] {
  // Runs during static initialization, ahead of the fixture's first call into the sound layer. The
  // final 1 overwrites a value already in the environment.
  setenv("ALSOFT_DRIVERS", "fieldrun-tests-none", 1);
  return true;
}();

// Low byte first, as RIFF stores numbers: 16 is written as 10 00 00 00 in hex.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutText(std::vector<uint8_t>& out, const char* text) {
  for (; *text; ++text) out.push_back(static_cast<uint8_t>(*text));
}
void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

}  // namespace

std::vector<uint8_t> WaveFile(int channels, int bits, int rate, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> out;
  out.reserve(44 + data.size());
  PutText(out, "RIFF");
  // Counts everything after this field: the 44 header bytes less the 8 of the tag and the size
  // itself. Eight data bytes give 44 in a 52-byte file.
  Put32(out, static_cast<uint32_t>(36 + data.size()));
  PutText(out, "WAVEfmt ");
  Put32(out, 16);
  Put16(out, 1);
  Put16(out, static_cast<uint16_t>(channels));
  Put32(out, static_cast<uint32_t>(rate));
  Put32(out, static_cast<uint32_t>(rate * channels * bits / 8));
  Put16(out, static_cast<uint16_t>(channels * bits / 8));
  Put16(out, static_cast<uint16_t>(bits));
  PutText(out, "data");
  Put32(out, static_cast<uint32_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

// The amplitude is in sample units and has to stay within 32767 to fit the cast. At the default
// rate and pitch the wave repeats every 48 frames.
std::vector<int16_t> Tone(int frames, double amplitude, int rate, double hertz) {
  std::vector<int16_t> samples(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i)
    samples[static_cast<size_t>(i)] =
        static_cast<int16_t>(std::lround(amplitude * std::sin(2.0 * M_PI * hertz * i / rate)));
  return samples;
}

std::vector<uint8_t> Bytes(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> out;
  out.reserve(samples.size() * 2);
  for (int16_t s : samples) {
    out.push_back(static_cast<uint8_t>(s));
    // The high byte follows the low one, so -2 becomes FE FF.
    out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(s) >> 8));
  }
  return out;
}

double ChannelRms(const std::vector<float>& block, int channel) {
  double sum = 0;
  size_t n = 0;
  // Starts at the channel's own offset, 0 or 1, and steps over the other channel. An empty block
  // leaves n at zero, which the return turns into 0.0 instead of dividing by it.
  for (size_t i = static_cast<size_t>(channel); i < block.size(); i += 2, ++n) sum += double{block[i]} * block[i];
  return n ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
}

double PeakOf(const std::vector<float>& block) {
  double peak = 0;
  for (float v : block) peak = std::max(peak, std::fabs(double{v}));
  return peak;
}

LogCapture::LogCapture() {
  // The sink holds this object's address, so the capture must not be copied or moved while it is
  // installed.
  platform::fmod::SetLogSink([this](std::string_view record) { records.emplace_back(record); });
}

LogCapture::~LogCapture() { platform::fmod::SetLogSink({}); }

void LoopbackTest::SetUp() {
  ASSERT_TRUE(kNoBackends);
  platform::SetMonotonicClock(&clock);
  platform::fmod::SetLoopbackDriver(true);
  ASSERT_EQ(FMOD::System_Create(&system), FMOD_OK);
  int drivers = 0;
  ASSERT_EQ(system->getNumDrivers(&drivers), FMOD_OK);
  ASSERT_EQ(drivers, 1);
  ASSERT_EQ(system->setDriver(0), FMOD_OK);
  ASSERT_EQ(system->init(64, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
}

void LoopbackTest::TearDown() {
  // TearDown also runs when SetUp stopped at a failed assertion, so system may still be null. The
  // system goes before the driver and clock it was set up with.
  if (system) system->release();
  system = nullptr;
  platform::fmod::SetLoopbackDriver(false);
  platform::SetMonotonicClock(nullptr);
}

FMOD::Sound* LoopbackTest::SoundFromBytes(const std::vector<uint8_t>& bytes, FMOD_MODE mode) {
  FMOD_CREATESOUNDEXINFO info;
  info.cbsize = sizeof(info);
  info.length = static_cast<uint32_t>(bytes.size());
  FMOD::Sound* sound = nullptr;
  // A failure is recorded without ending the test, and the caller then gets whatever createSound
  // left in sound, which starts as null.
  EXPECT_EQ(system->createSound(reinterpret_cast<const char*>(bytes.data()), mode | FMOD_OPENMEMORY, &info, &sound),
            FMOD_OK);
  return sound;
}

std::vector<float> LoopbackTest::Render(uint32_t frames) {
  std::vector<float> block(size_t{frames} * 2);
  EXPECT_EQ(platform::fmod::RenderLoopback(system, block.data(), frames), FMOD_OK);
  return block;
}

}  // namespace fmodtest
