#pragma once
// What the event layer's tests share: a sound event system on the loopback driver (or on
// simulated drivers) with a clock the test drives, a small event project made in memory, the
// reports the layer wrote, and the rendered mix.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/FMOD/FmodLayer.h"
#include "platform/System/MonotonicClock.h"
#include "sound/Sound/Events/snd_source_evt.h"
#include "sound/Sound/Events/snd_supervisor_evt.h"
#include "sound/Sound/Events/snd_system_evt.h"
#include "tests/Support/LogCapture.h"

namespace soundtest {

class ManualClock : public platform::MonotonicClock {
 public:
  uint64_t Milliseconds() override { return micros / 1000; }
  uint64_t Microseconds() override { return micros; }
  void Advance(double seconds) { micros += static_cast<uint64_t>(seconds * 1e6); }
  uint64_t micros = 1000000;
};

// The hooks and steps a test watches: each call appends its name; a hook answers `answer`.
class TestSystem : public snd_evt::_snd_system {
 public:
  ~TestSystem() override {
    // The base's destructor no longer reaches these overrides.
    disable(false);
    shutdown(false);
  }
  bool on_initialize(bool) override { return Note("on_initialize"); }
  bool on_shutdown(bool) override { return Note("on_shutdown"); }
  bool on_enable(bool) override { return Note("on_enable"); }
  bool on_disable(bool) override { return Note("on_disable"); }
  void update_system(float now) override {
    calls.push_back("system");
    _snd_system::update_system(now);
  }
  void update_listener(float now) override {
    calls.push_back("listener");
    _snd_system::update_listener(now);
  }
  void update_sources(float now) override {
    calls.push_back("sources");
    _snd_system::update_sources(now);
  }

  std::vector<std::string> calls;
  bool answer = true;

 private:
  bool Note(const char* what) {
    calls.push_back(what);
    return answer;
  }
};

// The project "test" (sound/test.xml): the reverb "hall"; ui/click (a quarter second, 2D), ui/loop
// (looping, four instances, parameters 0..3 from 0 to 10 with 2 sustained), ui/solo (looping, one
// instance), world/shot (3D, a quarter second), world/hum (3D, looping); the part "test_p02"
// holds far/wind.
class SoundEvents : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Initializes, loads the projects (indexing far/wind in the part) and enables; false on any
  // failure.
  bool Start();
  // Renders this many frames of the mix (stereo, interleaved).
  std::vector<float> Render(uint32_t frames);
  // Renders and updates in steps of 50 ms, the clock going with the mix.
  void Play(double seconds);
  // The report texts written since the last call (the part after "result N: ").
  std::vector<std::string> Reports();
  // A prototype "proto" entered in the system's table.
  snd_evt::_snd_prototype& Prototype();
  // An event record with parameters {index, value, value_to, keyoff}.
  static snd_evt::_snd_work_record Record(const char16_t* event, int slot,
                                          std::map<int, snd_evt::_snd_work_parameter> parameters = {});

  ManualClock clock;
  std::map<std::string, std::vector<uint8_t>> files;
  std::unique_ptr<TestSystem> system;
  std::unique_ptr<snd_evt::_snd_prototype> prototype;
  std::unique_ptr<test::LogCapture> log;
  float now = 0.0f;
};

double ChannelRms(const std::vector<float>& block, int channel);
// The amplitude of one frequency in a rendered block, both channels summed.
double ToneLevel(const std::vector<float>& block, double hz);
// A mono 16-bit wave file at 48 kHz of a sine at `hz`, amplitude about one half.
std::vector<uint8_t> ToneWave(int frames, double hz = 1000.0);

}  // namespace soundtest
