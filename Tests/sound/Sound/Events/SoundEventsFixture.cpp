/*
 * Gives the sound event tests a repeatable world without a sound device or files on disk. SetUp
 * puts a hand-driven clock, the loopback driver and a reader over an in-memory file map in place,
 * and then makes the system. Start loads the two projects through that reader and enables the
 * system, after which Play draws the mix and moves the clock and the updates forward by equal
 * steps. ToneLevel and ChannelRms turn a rendered block into numbers to compare, and Reports does
 * the same for the log. TearDown undoes the global hooks once the system is gone.
 */
#include "tests/sound/Sound/Events/SoundEventsFixture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "sound/Sound/Events/snd_common_evt.h"
#include "zorez/Text/kvString.h"

namespace soundtest {

// Writes a 44-byte header followed by the samples. For 12000 frames that is 24000 data bytes, a
// RIFF size of 24036 and a quarter of a second of sound.
std::vector<uint8_t> ToneWave(int frames, double hz) {
  std::vector<int16_t> samples(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i)
    samples[static_cast<size_t>(i)] = static_cast<int16_t>(std::lround(16000.0 * std::sin(2.0 * M_PI * hz * i / 48000.0)));
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  std::vector<uint8_t> out;
  // Exactly four characters are copied, so a chunk name must have four, which is why "fmt " keeps
  // its space.
  const auto text = [&](const char* t) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(t[i]));
  };
  // Wave files store numbers with the low byte first: 48000, or 0xBB80, becomes 80 BB 00 00.
  const auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  const auto u16 = [&](uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  text("RIFF");
  // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
  // for the data chunk's header make 36.
  u32(36 + dataBytes);
  text("WAVE");
  text("fmt ");
  u32(16);
  // The format fields are PCM, one channel, 48000 frames a second, 96000 bytes a second (48000
  // times 2), 2 bytes a frame and 16 bits a sample. They must agree with the samples written
  // below.
  u16(1);
  u16(1);
  u32(48000);
  u32(96000);
  u16(2);
  u16(16);
  text("data");
  u32(dataBytes);
  for (int16_t s : samples) u16(static_cast<uint16_t>(s));
  return out;
}

namespace {

std::vector<uint8_t> Text(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

const char* kProject = R"(<?xml version="1.0" encoding="UTF-8"?>
<project name="test">
  <reverb name="hall" decaytime="2.5" gain="0.4"/>
  <group name="ui">
    <event name="click"><sound file="tone.wav"/></event>
    <event name="loop" loop="1" instances="4">
      <sound file="tone.wav"/>
      <parameter index="0" name="load" min="0" max="10"/>
      <parameter index="1" name="level" min="0" max="10"/>
      <parameter index="2" name="gate" sustain="1" release="0"/>
      <parameter index="3" name="extra" min="0" max="10"/>
    </event>
    <event name="solo" loop="1" instances="1"><sound file="tone.wav"/></event>
  </group>
  <group name="world">
    <event name="shot" mode="3d" min_distance="1" max_distance="1000"><sound file="tone.wav"/></event>
    <event name="hum" mode="3d" loop="1" min_distance="1" max_distance="1000"><sound file="tone.wav"/></event>
  </group>
</project>
)";

const char* kPart = R"(<?xml version="1.0" encoding="UTF-8"?>
<project name="test_p02">
  <group name="far"><event name="wind" loop="1"><sound file="tone.wav"/></event></group>
</project>
)";

}  // namespace

// Takes an interleaved stereo block at 48 kHz. Since the channels are added, a tone of amplitude
// 0.25 in both reads as about 0.5.
double ToneLevel(const std::vector<float>& block, double hz) {
  // Goertzel over both channels summed: the amplitude of that frequency.
  const double w = 2.0 * M_PI * hz / 48000.0, c = 2.0 * std::cos(w);
  double s1 = 0, s2 = 0;
  const size_t frames = block.size() / 2;
  for (size_t i = 0; i < frames; ++i) {
    const double s0 = double{block[2 * i]} + block[2 * i + 1] + c * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  const double power = s1 * s1 + s2 * s2 - c * s1 * s2;
  // Rounding can push the power slightly below zero when the tone is absent, and the square root
  // would then give NaN. An empty block gives 0.
  return frames ? 2.0 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(frames) : 0.0;
}

// Channel is 0 or 1, the offset of the first sample, and steps of two stay within that channel. A
// block without samples gives 0.
double ChannelRms(const std::vector<float>& block, int channel) {
  double sum = 0;
  size_t n = 0;
  for (size_t i = static_cast<size_t>(channel); i < block.size(); i += 2, ++n) sum += double{block[i]} * block[i];
  return n ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
}

void SoundEvents::SetUp() {
  // The clock and the driver are global hooks, so they are set before the system that will use
  // them is made.
  platform::SetMonotonicClock(&clock);
  platform::fmod::SetLoopbackDriver(true);
  snd_evt::snd_reset_report_limits();
  snd_evt::_snd_system::settings = snd_evt::_snd_system::_snd_settings{};
  snd_evt::_snd_system::settings.channels = 64;
  files["sound/tone.wav"] = ToneWave(12000);
  files["sound/test.xml"] = Text(kProject);
  files["sound/test_p02.xml"] = Text(kPart);
  // The reader holds a pointer to this fixture, so TearDown has to replace it before the fixture
  // goes away.
  platform::fmod::SetFileReader([this](std::string_view name, std::vector<uint8_t>& bytes, std::string& error) {
    const auto found = files.find(std::string(name));
    if (found == files.end()) {
      error = "no such file";
      return false;
    }
    bytes = found->second;
    return true;
  });
  log = std::make_unique<test::LogCapture>();
  system = std::make_unique<TestSystem>();
}

void SoundEvents::TearDown() {
  // The prototype was initialized with the system and goes before it. The system in turn shuts
  // down while its log, reader, driver and clock are still in place.
  prototype.reset();
  system.reset();
  log.reset();
  platform::fmod::SetFileReader({});
  platform::fmod::ClearSimulatedDrivers();
  platform::fmod::SetLoopbackDriver(false);
  platform::SetMonotonicClock(nullptr);
  snd_evt::_snd_system::settings = snd_evt::_snd_system::_snd_settings{};
}

bool SoundEvents::Start() {
  if (!system->initialize(false)) return false;
  FMOD::EventSystem* events = system->event_system();
  // The media path is put before the names that follow, so "test.xml" is read from the key
  // "sound/test.xml".
  if (events->setMediaPath("sound") != FMOD_OK) return false;
  if (events->load("test.xml", nullptr, nullptr) != FMOD_OK) return false;
  if (events->load("test_p02.xml", nullptr, nullptr) != FMOD_OK) return false;
  // The index says which part holds an event: the suffix "_p02" after the project name "test"
  // leads to "test_p02", where far/wind is.
  system->projects()[u"test"].event_index[u"far/wind"] = u"_p02";
  return system->enable(false);
}

std::vector<float> SoundEvents::Render(uint32_t frames) {
  std::vector<float> block(size_t{frames} * 2);
  EXPECT_EQ(platform::fmod::RenderLoopback(system->low_level_system(), block.data(), frames), FMOD_OK);
  return block;
}

void SoundEvents::Play(double seconds) {
  // A step is 2400 frames at 48 kHz, or 0.05 s, and the time is rounded to whole steps: 1 s gives
  // 20 steps and 0.12 s gives 2.
  for (int steps = static_cast<int>(std::lround(seconds / 0.05)); steps > 0; --steps) {
    Render(2400);
    clock.Advance(0.05);
    now += 0.05f;
    system->update(now);
  }
}

std::vector<std::string> SoundEvents::Reports() {
  std::vector<std::string> out;
  for (const std::u16string& line : log->Lines()) {
    const std::string narrow = kv::kvString(line).ToUtf8();
    const size_t hook = narrow.find("snd_report_error: ");
    if (hook == std::string::npos) continue;
    // The offsets 18 and 9 are the lengths of the two markers just found. From "snd_report_error:
    // f: result 5: text" the part "text" is kept, while a report without that form is kept whole.
    const size_t result = narrow.find(": result ", hook + 18);
    const size_t text = result == std::string::npos ? std::string::npos : narrow.find(": ", result + 9);
    out.push_back(text == std::string::npos ? narrow : narrow.substr(text + 2));
  }
  // Clearing the log makes the next call return later reports only.
  log->Clear();
  return out;
}

// The tables hold plain pointers and the fixture owns the object. A second call replaces the
// prototype and overwrites the same entries, so a reference from an earlier call is then no longer
// valid.
snd_evt::_snd_prototype& SoundEvents::Prototype() {
  prototype = std::make_unique<snd_evt::_snd_prototype>();
  prototype->initialize(system.get(), u"proto", 1, 7);
  system->prototypes()[u"proto"] = prototype.get();
  system->prototypes_by_category()[1][7] = prototype.get();
  return *prototype;
}

snd_evt::_snd_work_record SoundEvents::Record(const char16_t* event, int slot,
                                              std::map<int, snd_evt::_snd_work_parameter> parameters) {
  snd_evt::_snd_work_record record{kv::kvString(event), slot, false};
  record.parameters = std::move(parameters);
  return record;
}

}  // namespace soundtest
