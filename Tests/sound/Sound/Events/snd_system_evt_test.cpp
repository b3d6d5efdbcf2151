// The sound event system on the sound layer's loopback driver: initialize with its driver and
// speaker choices and its exact reports, the state changes and their hooks, the timed update,
// events by name and id with part projects, reverb and figures, works played once at a position
// (checked in the rendered mix), and what is created by class name.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sound/Sound/Events/snd_closeup_evt.h"
#include "sound/Sound/Events/snd_common_evt.h"
#include "tests/sound/Sound/Events/SoundEventsFixture.h"

namespace soundtest {
namespace {

using platform::fmod::SimulatedDriver;
using snd_evt::_snd_system;
using Strings = std::vector<std::string>;

// The system is not started here. Each test calls Start(), or initialize after setting the drivers
// it needs, so that the steps of initialize can be checked one at a time.
class SoundSystemEvents : public SoundEvents {};

// ---- initialize ----

TEST_F(SoundSystemEvents, WithoutAnyDriverTheNoSoundOutputIsChosenAndTheEventSystemIsNeverOpened) {
  platform::fmod::SetSimulatedDrivers({});
  system = std::make_unique<TestSystem>();
  ASSERT_TRUE(system->initialize(false));
  EXPECT_TRUE(system->is_initialized());
  FMOD_OUTPUTTYPE output = FMOD_OUTPUTTYPE_AUTODETECT;
  ASSERT_EQ(system->low_level_system()->getOutput(&output), FMOD_OK);
  EXPECT_EQ(output, FMOD_OUTPUTTYPE_NOSOUND);
  // Rendering zero frames writes nothing to the block; the call serves only to ask whether the
  // output was opened.
  float block = 0;
  EXPECT_EQ(platform::fmod::RenderLoopback(system->low_level_system(), &block, 0), FMOD_ERR_UNINITIALIZED)
      << "init was not called";
  // The listener object exists even now, but it has no system because the event system was not
  // opened.
  EXPECT_EQ(system->get_listener(0)->system(), nullptr) << "no listener is bound";
  EXPECT_TRUE(Reports().empty());
}

TEST_F(SoundSystemEvents, ADriverSettingOutOfRangeBecomesZeroAndIsStoredBack) {
  for (int setting : {-1, 2, 7}) {
    SCOPED_TRACE(setting);
    // With two drivers the valid settings are 0 and 1, so the loop tries one below the range, the
    // first one above it and one far above.
    platform::fmod::SetSimulatedDrivers({SimulatedDriver{}, SimulatedDriver{}});
    system = std::make_unique<TestSystem>();
    // The settings are static and shared by all systems. Initialize reads them and writes the
    // corrected driver back, so the value must be set before the call and can be checked after it.
    _snd_system::settings.driver = setting;
    EXPECT_TRUE(system->initialize(false));
    EXPECT_EQ(_snd_system::settings.driver, 0);
    EXPECT_TRUE(Reports().empty());
  }
}

TEST_F(SoundSystemEvents, ADriverThatCannotBeSelectedFallsBackToDriverZeroUnlessItWasZero) {
  SimulatedDriver refusing;
  refusing.selectable = false;
  // The refusing driver is the last of four, index 3, so the setting is in range and it is the
  // selection itself that fails. One report is written, driver 0 takes over and initialize still
  // succeeds.
  platform::fmod::SetSimulatedDrivers({SimulatedDriver{}, SimulatedDriver{}, SimulatedDriver{}, refusing});
  system = std::make_unique<TestSystem>();
  _snd_system::settings.driver = 3;
  EXPECT_TRUE(system->initialize(false));
  EXPECT_EQ(Reports(), Strings{"Fail on FMOD::System::setDriver(3)!"});
  system.reset();

  // Now driver 0 is the one that refuses. Driver 1 could be selected but is not tried: the
  // fallback goes to 0 alone, so initialize fails after a single report.
  platform::fmod::SetSimulatedDrivers({refusing, SimulatedDriver{}});
  system = std::make_unique<TestSystem>();
  _snd_system::settings.driver = 0;
  EXPECT_FALSE(system->initialize(false));
  EXPECT_EQ(Reports(), Strings{"Fail on FMOD::System::setDriver(0)!"});
  EXPECT_FALSE(system->is_initialized());
  EXPECT_EQ(system->event_system(), nullptr) << "a failed initialize gives back what it made";

  // Nothing was left behind: the next initialize on a good driver starts from nothing.
  platform::fmod::SetSimulatedDrivers({SimulatedDriver{}});
  // The same system object is used again after its failure, which works only if the failed attempt
  // left no event system and no initialized state behind.
  EXPECT_TRUE(system->initialize(false));
  EXPECT_TRUE(Reports().empty());
}

TEST_F(SoundSystemEvents, AModeTheOutputCannotOpenIsRetriedInStereo) {
  // The loopback output opens neither a surround nor a raw layout: init answers result 57.
  for (FMOD_SPEAKERMODE reported : {FMOD_SPEAKERMODE_SURROUND, FMOD_SPEAKERMODE_RAW}) {
    SCOPED_TRACE(reported);
    SimulatedDriver driver;
    driver.speaker_mode = reported;
    platform::fmod::SetSimulatedDrivers({driver});
    system = std::make_unique<TestSystem>();
    ASSERT_TRUE(system->initialize(false));
    // Starts as a mode other than the expected one, so a call that left it untouched would be
    // noticed. The retry is silent: stereo is in use and no report was written.
    FMOD_SPEAKERMODE mode = FMOD_SPEAKERMODE_RAW;
    ASSERT_EQ(system->low_level_system()->getSpeakerMode(&mode), FMOD_OK);
    EXPECT_EQ(mode, FMOD_SPEAKERMODE_STEREO);
    EXPECT_TRUE(Reports().empty());
  }
}

TEST_F(SoundSystemEvents, SpeakerModesWithoutALayoutFailInitialize) {
  SimulatedDriver driver;
  // A value outside the enumeration, cast in to stand for a driver that reports a mode the layer
  // does not know.
  driver.speaker_mode = static_cast<FMOD_SPEAKERMODE>(8);
  platform::fmod::SetSimulatedDrivers({driver});
  system = std::make_unique<TestSystem>();
  EXPECT_FALSE(system->initialize(false));
  // The layer knows no mode above 7, so it refuses the mode before any speaker is placed.
  EXPECT_EQ(Reports(), Strings{"Fail on FMOD::System::setSpeakerMode()!"});
  EXPECT_FALSE(system->is_initialized());

  platform::fmod::ClearSimulatedDrivers();
  system = std::make_unique<TestSystem>();
  ASSERT_TRUE(system->initialize(false));
  // Called directly to reach the layout choice itself, which initialize did not get to above. A
  // raw mode and an unknown one have no layout and are refused, while mono has one.
  EXPECT_FALSE(system->set_speaker_positions(FMOD_SPEAKERMODE_RAW));
  EXPECT_FALSE(system->set_speaker_positions(static_cast<FMOD_SPEAKERMODE>(8)));
  EXPECT_TRUE(system->set_speaker_positions(FMOD_SPEAKERMODE_MONO));
}

TEST_F(SoundSystemEvents, TheSpeakersOfTheModeAreActiveAtTheirLayoutPositions) {
  struct Place {
    float x, y;
  };
  // Indexed by FMOD_SPEAKER: front left, front right, centre, low frequency, back left, back
  // right, side left, side right. x runs from -1 on the left to 1 on the right and y from -1
  // behind to 1 in front, so back left is (-1, -1).
  const Place layout[8] = {{-1, 1}, {1, 1}, {0, 1}, {0, 0}, {-1, -1}, {1, -1}, {-1, 0}, {1, 0}};
  struct Case {
    FMOD_SPEAKERMODE mode;
    std::vector<bool> active;
  };
  const Case cases[] = {
      {FMOD_SPEAKERMODE_STEREO, {true, true, false, false, false, false, false, false}},
      {FMOD_SPEAKERMODE_7POINT1, {true, true, true, true, true, true, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    SimulatedDriver driver;
    driver.speaker_mode = c.mode;
    platform::fmod::SetSimulatedDrivers({driver});
    system = std::make_unique<TestSystem>();
    ASSERT_TRUE(system->initialize(false));
    for (int speaker = 0; speaker < 8; ++speaker) {
      SCOPED_TRACE(speaker);
      // 9 is no coordinate of the layout, so a position that was never written cannot pass for a
      // right one.
      float x = 9, y = 9;
      bool active = false;
      ASSERT_EQ(system->low_level_system()->get3DSpeakerPosition(static_cast<FMOD_SPEAKER>(speaker), &x, &y, &active),
                FMOD_OK);
      EXPECT_EQ(active, c.active[static_cast<size_t>(speaker)]);
      // A speaker the mode does not use has only its active flag checked; in stereo that leaves
      // positions to compare for speakers 0 and 1.
      if (active) {
        EXPECT_EQ(x, layout[speaker].x);
        EXPECT_EQ(y, layout[speaker].y);
      }
    }
  }
}

TEST_F(SoundSystemEvents, EachStateChangeRunsItsHookOnceAndRepeatsAnswerTrue) {
  EXPECT_TRUE(system->shutdown(false)) << "not initialized";
  ASSERT_TRUE(system->initialize(false));
  EXPECT_TRUE(system->initialize(false));
  EXPECT_TRUE(system->enable(false));
  EXPECT_TRUE(system->enable(false));
  EXPECT_TRUE(system->disable(false));
  EXPECT_TRUE(system->disable(false));
  EXPECT_TRUE(system->shutdown(false));
  EXPECT_TRUE(system->shutdown(false));
  // Eight of the calls above repeat a state or change it, yet each hook appears once: a call that
  // finds the system already in the wanted state answers true before its hook is reached. The same
  // holds for the shutdown before the first initialize.
  EXPECT_EQ(system->calls, (Strings{"on_initialize", "on_enable", "on_disable", "on_shutdown"}));
  EXPECT_EQ(system->event_system(), nullptr);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(SoundSystemEvents, AHookThatRefusesStopsItsOperation) {
  system->answer = false;
  EXPECT_FALSE(system->initialize(false));
  // The hook is asked before anything is made, so a refusal leaves nothing to give back.
  EXPECT_EQ(system->event_system(), nullptr) << "nothing was created";
  system->answer = true;
  ASSERT_TRUE(system->initialize(true));
  system->answer = false;
  EXPECT_FALSE(system->enable(false));
  EXPECT_FALSE(system->is_enabled());
  EXPECT_FALSE(system->shutdown(false));
  EXPECT_TRUE(system->is_initialized()) << "nothing was released";
  system->answer = true;
  ASSERT_TRUE(system->enable(false));
  system->answer = false;
  // Disable is the exception among the four. Initialize, enable and shutdown are held back by a
  // refusing hook, while disable is carried out anyway and only passes the refusal on as its
  // result.
  EXPECT_FALSE(system->disable(false)) << "the hook's answer";
  EXPECT_FALSE(system->is_enabled()) << "disabled all the same";
  system->answer = true;
  EXPECT_TRUE(Reports().empty()) << "a hook's refusal is not reported";
}

// ---- update ----

TEST_F(SoundSystemEvents, TheUpdateRunsListenerSourcesAndSystemEachOnItsPeriod) {
  ASSERT_TRUE(Start());
  // Start() has already logged its own hooks, which would otherwise stand in front of the expected
  // calls.
  system->calls.clear();
  system->update(1.0f);
  // The same time is passed twice, so no time has gone by; a period of 0 is due even then.
  system->update(1.0f);
  EXPECT_EQ(system->calls, (Strings{"listener", "sources", "system", "listener", "sources", "system"}))
      << "periods of 0 run on every call";

  _snd_system::settings.listener_period = 0.1f;
  _snd_system::settings.sources_period = 0.25f;
  _snd_system::settings.system_period = 0.5f;
  system->calls.clear();
  // All three last ran at 1.0. Only 0.05 has passed, less than the shortest period of 0.1, so
  // nothing is due.
  system->update(1.05f);
  EXPECT_TRUE(system->calls.empty());
  // 0.125 has passed since 1.0: enough for the listener's 0.1, not for the 0.25 of the sources.
  system->update(1.125f);
  EXPECT_EQ(system->calls, Strings{"listener"});
  system->calls.clear();
  // The sources last ran at 1.0, so exactly 0.25 has passed and an elapsed time equal to the
  // period counts as due. The times are exact binary fractions, so the comparison does not hang on
  // rounding.
  system->update(1.25f);
  EXPECT_EQ(system->calls, (Strings{"listener", "sources"}));
  system->calls.clear();
  // The system's 0.5 since 1.0 is now complete as well, and the listener and the sources each have
  // 0.25 behind them since 1.25.
  system->update(1.5f);
  EXPECT_EQ(system->calls, (Strings{"listener", "sources", "system"}));
  system->calls.clear();
  // 0.5 lies before the last run at 1.5. Plain subtraction would give a negative time and hold
  // everything back until the clock caught up; instead all three run at once.
  system->update(0.5f);
  EXPECT_EQ(system->calls, (Strings{"listener", "sources", "system"})) << "the clock went back";

  system->calls.clear();
  ASSERT_TRUE(system->disable(false));
  // Cleared a second time because disable logs its hook.
  system->calls.clear();
  system->update(10.0f);
  EXPECT_TRUE(system->calls.empty()) << "nothing runs while disabled";
}

// ---- events ----

TEST_F(SoundSystemEvents, EventPathsGainThePartSuffixOnlyWhenTheProjectIndexHoldsThem) {
  // The index is kept per project, and its key is the path without the project name.
  // "test/far/wind" splits into "test" and "far/wind", the entry gives "_p02", and the suffix goes
  // on the project name: "test_p02/far/wind".
  system->projects()[u"test"].event_index[u"far/wind"] = u"_p02";
  struct Case {
    const char16_t* path;
    const char16_t* resolved;
  };
  const Case cases[] = {
      {u"nowhere", u"nowhere"},
      {u"other/far/wind", u"other/far/wind"},
      {u"test/ui/click", u"test/ui/click"},
      {u"test/far/wind", u"test_p02/far/wind"},
      {u"test/", u"test/"},
  };
  for (const Case& c : cases) {
    kv::kvString path(c.path);
    // The path is changed in place. A path without a slash, one of a project that has no entry for
    // it and one with nothing after the slash come back as they were.
    system->resolve_event_path(path);
    EXPECT_EQ(path, kv::kvString(c.resolved));
  }
}

TEST_F(SoundSystemEvents, EventsAreFoundByNameThroughTheirPartAndById) {
  ASSERT_TRUE(Start());
  // The second argument asks for the info-only event and the third for the part suffix. The same
  // path is found with the suffix and fails without it in the next lookup, whose report names the
  // unchanged path.
  EXPECT_NE(system->get_fmod_event(u"test/far/wind", false, true), nullptr);
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(system->get_fmod_event(u"test/far/wind", true, false), nullptr);
  EXPECT_EQ(Reports(), Strings{"Fail on FMOD::EventSystem::getEvent('test/far/wind', FMOD_EVENT_INFOONLY)!"});

  const unsigned int id = system->get_fmod_event_id(u"test/ui/loop", true);
  ASSERT_NE(id, 0xFFFFFFFFu);
  FMOD::Event* byId = system->get_fmod_event(id, true);
  ASSERT_NE(byId, nullptr);
  // Info-only lookups give the one shared description of an event, so the lookups by id and by
  // name can be compared as pointers.
  EXPECT_EQ(byId, system->get_fmod_event(u"test/ui/loop", true, true)) << "the same info-only event";
  EXPECT_NE(system->get_fmod_event(id, false), nullptr);
  EXPECT_TRUE(Reports().empty());

  // All bits set is the answer for an event that was not found while enabled. While disabled the
  // answer is 0, as checked below, so a caller has to tell the two apart.
  EXPECT_EQ(system->get_fmod_event_id(u"test/ui/none", true), 0xFFFFFFFFu);
  EXPECT_EQ(system->get_fmod_event(999999u, false), nullptr);
  EXPECT_EQ(system->get_fmod_event(u"test/ui/none", false, true), nullptr);
  EXPECT_EQ(Reports(), (Strings{"Fail on FMOD::EventSystem::getEvent('test/ui/none', FMOD_EVENT_INFOONLY)!",
                                "Fail on FMOD::EventSystem::getEventBySystemID(999999, FMOD_EVENT_DEFAULT)!",
                                "Fail on FMOD::EventSystem::getEvent('test/ui/none', FMOD_EVENT_DEFAULT)!"}));

  ASSERT_TRUE(system->disable(false));
  EXPECT_EQ(system->get_fmod_event(u"test/ui/loop", true, true), nullptr);
  EXPECT_EQ(system->get_fmod_event(id, true), nullptr);
  EXPECT_EQ(system->get_fmod_event_id(u"test/ui/loop", true), 0u);
  EXPECT_TRUE(Reports().empty()) << "lookups while disabled are not reported";
}

TEST_F(SoundSystemEvents, AReportNamesItsPlaceAndARepeatedTextIsHeldToAFewPerSecond) {
  ASSERT_TRUE(Start());
  log->Clear();
  for (int i = 0; i < 10; ++i) system->get_fmod_event(u"test/ui/none", false, false);
  const std::vector<std::u16string> lines = log->Lines();
  // Ten equal failures leave four lines; the rest are held back by the limit on repeated texts.
  ASSERT_EQ(lines.size(), 4u);
  const std::string line = kv::kvString(lines[0]).ToUtf8();
  EXPECT_NE(line.find("Src/sound/Sound/Events/snd_system_evt.cpp("), std::string::npos) << line;
  EXPECT_NE(line.find("get_fmod_event"), std::string::npos) << line;
  // The line carries FMOD's result code as a number, next to the source file and the function that
  // failed.
  EXPECT_NE(line.find("result " + std::to_string(FMOD_ERR_EVENT_NOT_FOUND)), std::string::npos) << line;
  log->Clear();
  // The fixture's clock is moved on by a second, after which the same text is let through again
  // without any real waiting. The other event's text differs, so it is reported in its own right.
  clock.Advance(1.0);
  system->get_fmod_event(u"test/ui/none", false, false);
  system->get_fmod_event(u"test/ui/other", false, false);
  EXPECT_EQ(Reports(), (Strings{"Fail on FMOD::EventSystem::getEvent('test/ui/none', FMOD_EVENT_DEFAULT)!",
                                "Fail on FMOD::EventSystem::getEvent('test/ui/other', FMOD_EVENT_DEFAULT)!"}));
}

TEST_F(SoundSystemEvents, ReverbPresetsAreReadAndSetWhileEnabled) {
  ASSERT_TRUE(Start());
  FMOD_REVERB_PROPERTIES hall{};
  ASSERT_TRUE(system->get_fmod_reverb(u"hall", hall));
  EXPECT_FLOAT_EQ(hall.decaytime, 2.5f);
  ASSERT_TRUE(system->set_fmod_reverb(u"hall"));
  FMOD_REVERB_PROPERTIES now{};
  // Read back from FMOD itself, to show that the preset reached the event system and was not just
  // found.
  ASSERT_EQ(system->event_system()->getReverbProperties(&now), FMOD_OK);
  EXPECT_FLOAT_EQ(now.decaytime, 2.5f);
  EXPECT_FALSE(system->set_fmod_reverb(u"cave"));
  EXPECT_EQ(Reports(), Strings{"Fail on FMOD::System::getReverbPreset('cave')"});
  // The cast picks the overload that takes the properties over the one that takes a name. A null
  // pointer is refused without a report, as the empty list at the end confirms.
  EXPECT_FALSE(system->set_fmod_reverb(static_cast<FMOD_REVERB_PROPERTIES*>(nullptr)));
  ASSERT_TRUE(system->disable(false));
  EXPECT_FALSE(system->get_fmod_reverb(u"hall", hall));
  EXPECT_FALSE(system->set_fmod_reverb(&hall));
  EXPECT_TRUE(Reports().empty());
}

TEST_F(SoundSystemEvents, FiguresAndListenerAttributesAnswerOnlyWhileEnabled) {
  ASSERT_TRUE(Start());
  int channels = 0, software = 0, playing = -1;
  ASSERT_TRUE(system->get_channel_usage(&channels, &software, &playing));
  EXPECT_EQ(channels, 64);
  EXPECT_EQ(software, 32);
  EXPECT_EQ(playing, 0);
  float block = 0, total = 0, latency = 0;
  ASSERT_TRUE(system->get_mixer_usage(&block, &total, &latency));
  // The loopback driver is an emulated one: 10 blocks of 1024 frames at 48 kHz.
  EXPECT_FLOAT_EQ(block, 1024.0f * 1000.0f / 48000.0f);
  EXPECT_FLOAT_EQ(total, block * 10.0f);
  EXPECT_FLOAT_EQ(latency, block * 8.5f);
  int current = -1, maximum = -1;
  EXPECT_TRUE(system->get_memory_usage(&current, &maximum));
  EXPECT_GT(maximum, 0);
  float dsp, stream, update, all;
  EXPECT_TRUE(system->get_cpu_usage(&dsp, &stream, &update, &all));

  const FMOD_VECTOR at{3, 0, 4}, forward{0, 0, 1}, up{0, 1, 0};
  ASSERT_TRUE(system->set_listener_attributes(0, &at, nullptr, &forward, &up));
  FMOD_VECTOR read{};
  // Attributes that are not wanted may be passed as null, both here and when setting them; only
  // the position is read back.
  ASSERT_TRUE(system->get_listener_attributes(0, &read, nullptr, nullptr, nullptr));
  EXPECT_EQ(read.x, 3.0f);
  EXPECT_EQ(read.z, 4.0f);
  EXPECT_EQ(system->get_listener(0)->index(), 0);
  EXPECT_EQ(system->get_listener(0)->system(), system.get());
  EXPECT_EQ(system->get_listener(4), nullptr);
  EXPECT_EQ(system->get_listener(-1), nullptr);

  // The same calls with the same arguments are repeated after disable, so the system's state alone
  // accounts for the different answers.
  ASSERT_TRUE(system->disable(false));
  EXPECT_FALSE(system->get_channel_usage(&channels, &software, &playing));
  EXPECT_FALSE(system->get_mixer_usage(&block, &total, &latency));
  EXPECT_FALSE(system->get_memory_usage(&current, &maximum));
  EXPECT_FALSE(system->get_cpu_usage(&dsp, &stream, &update, &all));
  EXPECT_FALSE(system->set_listener_attributes(0, &at, nullptr, &forward, &up));
  EXPECT_FALSE(system->get_listener_attributes(0, &read, nullptr, nullptr, nullptr));
}

TEST_F(SoundSystemEvents, TheMemoryHooksKeepABlocksBytesWhenItGrows) {
  // The hooks are static, so they can be tried without a system or FMOD running.
  auto* block = static_cast<unsigned char*>(_snd_system::memory_allocate(8, FMOD_MEMORY_NORMAL));
  ASSERT_NE(block, nullptr);
  for (unsigned char i = 0; i < 8; ++i) block[i] = i;
  block = static_cast<unsigned char*>(_snd_system::memory_reallocate(block, 4096, FMOD_MEMORY_NORMAL));
  ASSERT_NE(block, nullptr);
  for (unsigned char i = 0; i < 8; ++i) EXPECT_EQ(block[i], i);
  // Writes the last byte of the grown block, which must really be 4096 bytes long and not just
  // keep its first 8.
  block[4095] = 1;
  _snd_system::memory_release(block, FMOD_MEMORY_NORMAL);
  // Releasing null is allowed and does nothing.
  _snd_system::memory_release(nullptr, FMOD_MEMORY_NORMAL);

  // The hooks go into the settings before Start(), because FMOD accepts its memory functions only
  // ahead of its other calls.
  _snd_system::settings.allocate = &_snd_system::memory_allocate;
  _snd_system::settings.reallocate = &_snd_system::memory_reallocate;
  _snd_system::settings.release = &_snd_system::memory_release;
  ASSERT_TRUE(Start()) << "the layer takes the hooks";
  ASSERT_TRUE(system->disable(false));
  ASSERT_TRUE(system->shutdown(false));
  _snd_system::settings = _snd_system::_snd_settings{};
  // FMOD's memory functions hold for the whole process, so resetting the settings is not enough.
  // This gives FMOD its own allocator back for the tests that follow, and it must come after
  // shutdown, when no block taken through the hooks is still in use.
  ASSERT_EQ(FMOD_Memory_Initialize(nullptr, 0, nullptr, nullptr, nullptr), FMOD_OK);
}

// ---- the FMOD call wrappers ----

TEST_F(SoundSystemEvents, TheWrappersRefuseANullEventQuietlyAndReportWhatFMODRefuses) {
  ASSERT_TRUE(Start());
  const FMOD_VECTOR v{};
  float value = 0;
  // A null event is turned away before FMOD is called, so there is no result to report and the log
  // stays empty.
  EXPECT_FALSE(snd_evt::snd_set_position(nullptr, &v, &v, &v));
  EXPECT_FALSE(snd_evt::snd_set_parameter(nullptr, 0, 1));
  EXPECT_FALSE(snd_evt::snd_get_parameter(nullptr, 0, &value));
  EXPECT_FALSE(snd_evt::snd_key_off(nullptr, 0));
  EXPECT_FALSE(snd_evt::snd_set_paused(nullptr, true));
  EXPECT_FALSE(snd_evt::snd_set_muted(nullptr, true));
  EXPECT_FALSE(snd_evt::snd_set_volume(nullptr, 1));
  EXPECT_FALSE(snd_evt::snd_set_pitch(nullptr, 0));
  EXPECT_TRUE(Reports().empty());

  FMOD::Event* info = system->get_fmod_event(u"test/ui/loop", true, true);
  FMOD::Event* instance = system->get_fmod_event(u"test/ui/loop", false, true);
  ASSERT_NE(info, nullptr);
  ASSERT_NE(instance, nullptr);
  // Not a number is a value FMOD refuses wherever it is passed, which gives every setter a way to
  // fail on a perfectly good event.
  const float nan = std::nanf("");
  const FMOD_VECTOR bad{nan, 0, 0};
  struct Case {
    bool result;
    std::string text;  // a text ending in "(" is compared as the start of the report
  };
  // The calls run while this table is being built, and a braced list is evaluated from left to
  // right, so the reports come in the order written here. The order also matters for the values:
  // parameter 1 is set to 2.5 just before it is read.
  const std::pair<bool, Case> cases[] = {
      {snd_evt::snd_set_position(instance, &bad, nullptr, nullptr), {false, "Fail on FMOD::Event::set3DAttributes()!"}},
      {snd_evt::snd_set_parameter(instance, 9, 1), {false, "Fail on FMOD::Event::getParameterByIndex(9)!"}},
      {snd_evt::snd_set_parameter(instance, 1, nan), {false, "Fail on FMOD::EventParameter::setValue("}},
      {snd_evt::snd_get_parameter(instance, 1, nullptr), {false, "Fail on FMOD::EventParameter::getValue()!"}},
      {snd_evt::snd_get_parameter(instance, 4, &value), {false, "Fail on FMOD::Event::getParameterByIndex(4)!"}},
      {snd_evt::snd_key_off(info, 2), {false, "Fail on FMOD::EventParameter::keyOff()!"}},
      {snd_evt::snd_key_off(instance, 7), {false, "Fail on FMOD::Event::getParameterByIndex(7)!"}},
      {snd_evt::snd_set_volume(instance, nan), {false, "Fail on FMOD::EventParameter::setVolume("}},
      {snd_evt::snd_set_pitch(instance, nan), {false, "Fail on FMOD::EventParameter::setPitch("}},
      {snd_evt::snd_set_parameter(instance, 1, 2.5f), {true, ""}},
      {snd_evt::snd_get_parameter(instance, 1, &value), {true, ""}},
      {snd_evt::snd_set_paused(instance, true), {true, ""}},
      {snd_evt::snd_set_muted(instance, true), {true, ""}},
      {snd_evt::snd_set_volume(instance, 0.5f), {true, ""}},
      {snd_evt::snd_set_pitch(instance, 0.25f), {true, ""}},
  };
  // Taken once after all the calls, then matched against the failing cases in turn.
  const Strings reports = Reports();
  size_t next = 0;
  for (const auto& [got, c] : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(got, c.result);
    // A successful call writes no report, so it must not use one up.
    if (c.result) continue;
    ASSERT_LT(next, reports.size());
    const std::string& report = reports[next++];
    // These texts go on with the refused value, whose printed form for not a number differs
    // between platforms, so only the part before it is compared.
    if (c.text.back() == '(') {
      EXPECT_EQ(report.substr(0, c.text.size()), c.text);
    } else {
      EXPECT_EQ(report, c.text);
    }
  }
  // Every report belongs to a failing case; one too many would show up here.
  EXPECT_EQ(next, reports.size());
  EXPECT_EQ(value, 2.5f);
}

// ---- works played once at a position ----

class SystemWorks : public SoundEvents {
 protected:
  // Has the listener at the origin looking along +z, as a work's position is judged by the channel
  // it is heard in.
  void SetUp() override {
    SoundEvents::SetUp();
    ASSERT_TRUE(Start());
    const FMOD_VECTOR origin{}, forward{0, 0, 1}, up{0, 1, 0};
    ASSERT_TRUE(system->set_listener_attributes(0, &origin, nullptr, &forward, &up));
  }
  int Playing() {
    int playing = 0;
    EXPECT_TRUE(system->get_channel_usage(nullptr, nullptr, &playing));
    return playing;
  }
};

TEST_F(SystemWorks, PrototypesFindWorksByExactNameAndById) {
  snd_evt::_snd_prototype& proto = Prototype();
  auto* fire = new snd_evt::_snd_work;
  auto* other = new snd_evt::_snd_work;
  ASSERT_TRUE(proto.add_work(u"fire", fire));
  EXPECT_FALSE(proto.add_work(u"fire", other)) << "the name is held";
  EXPECT_EQ(proto.find_work(u"fire"), fire);
  // A refused add leaves the work with the caller, so it can be added again under a name that is
  // free; "Fire" and "fire" are two names.
  ASSERT_TRUE(proto.add_work(u"Fire", other));
  EXPECT_EQ(proto.find_work(u"Fire"), other) << "names compare exactly";
  EXPECT_EQ(proto.find_work(u"reload"), nullptr);
  EXPECT_EQ(proto.find_work(nullptr), nullptr);

  // The same work may be held by name and by id at once.
  ASSERT_TRUE(proto.add_work_by_id(3, fire));
  EXPECT_FALSE(proto.add_work_by_id(3, other));
  EXPECT_FALSE(proto.add_work_by_id(-1, other));
  EXPECT_EQ(proto.find_work_by_id(3), fire);
  // An id between or below the held ones finds nothing, just as one beyond them does: with only 3
  // in use, 0 and 2 give null like 4 and 100.
  for (int id : {-1, 0, 2, 4, 100}) EXPECT_EQ(proto.find_work_by_id(id), nullptr) << id;
  EXPECT_EQ(system->find_prototype(u"proto"), &proto);
  EXPECT_EQ(system->find_prototype(u"Proto"), nullptr);
}

TEST_F(SystemWorks, ReleaseLeavesBothTablesAndANeverInitializedPrototypeTouchesNoTable) {
  snd_evt::_snd_prototype& proto = Prototype();
  proto.add_work(u"fire", new snd_evt::_snd_work);
  proto.set_class_name(u"snd_evt::source");
  proto.release();
  EXPECT_EQ(system->find_prototype(u"proto"), nullptr);
  // The second table is keyed by category and then by logic reference, here 1 and 7. Both are back
  // at -1 after the release, so the entry has to be removed while they still hold their values.
  EXPECT_EQ(system->prototypes_by_category()[1].count(7), 0u);
  EXPECT_EQ(proto.find_work(u"fire"), nullptr);
  EXPECT_TRUE(proto.class_name().empty());
  EXPECT_EQ(proto.category(), -1);
  EXPECT_EQ(proto.logic_reference(), -1);

  // It has a work of its own but no name, category or system, so its release must clear the work
  // without looking into the system's tables.
  snd_evt::_snd_prototype loose;
  loose.add_work(u"fire", new snd_evt::_snd_work);
  snd_evt::_snd_prototype& again = Prototype();
  loose.release();
  EXPECT_EQ(system->find_prototype(u"proto"), &again) << "a never initialized prototype removes nothing";
}

TEST_F(SystemWorks, ParametersAreSetInAscendingIndex) {
  snd_evt::_snd_work work;
  snd_evt::_snd_work_record* record = work.add_record(u"test/ui/click", -1, false);
  // ui/click has no parameters: the first one tried is the one reported.
  record->set_parameter(5, {1.0f, 1.0f, false});
  record->set_parameter(3, {1.0f, 1.0f, false});
  EXPECT_FALSE(record->set_parameter(-2, {}));
  EXPECT_FALSE(system->apply(&work, nullptr, nullptr, nullptr));
  EXPECT_EQ(Reports(), Strings{"Fail on FMOD::Event::getParameterByIndex(3)!"});
}

TEST_F(SystemWorks, ALeadingStopRecordPlaysNothing) {
  snd_evt::_snd_work work;
  work.add_record(kv::kvString(), 0, true);
  work.add_record(u"test/ui/click", -1, false);
  // A stop record ends the work with success, so the click behind it is not reached. No channel is
  // taken and the mix is exactly zero, not merely quiet.
  EXPECT_TRUE(system->apply(&work, nullptr, nullptr, nullptr));
  EXPECT_EQ(Playing(), 0);
  EXPECT_EQ(ChannelRms(Render(4800), 0), 0.0);
  EXPECT_FALSE(system->apply(nullptr, nullptr, nullptr, nullptr));
}

TEST_F(SystemWorks, AnUnknownSecondEventLeavesTheFirstPlaying) {
  snd_evt::_snd_work work;
  work.add_record(u"test/ui/loop", 2, false);  // the index is ignored here
  work.add_record(u"test/ui/none", -1, false);
  EXPECT_FALSE(system->apply(&work, nullptr, nullptr, nullptr));
  // The name is looked up as info-only first, so an unknown event fails before an instance of it
  // is asked for. The loop was started before that and is not taken back.
  EXPECT_EQ(Reports(), Strings{"Fail on FMOD::EventSystem::getEvent('test/ui/none', FMOD_EVENT_INFOONLY)!"});
  EXPECT_EQ(Playing(), 1);
  Render(2400);
  EXPECT_GT(ChannelRms(Render(4800), 0), 0.1);
}

TEST_F(SystemWorks, AWorkTenMetresRightOfTheListenerIsMixedIntoTheRightChannelOnly) {
  snd_evt::_snd_work work;
  work.add_record(u"test/world/hum", -1, false);
  const FMOD_VECTOR right{10, 0, 0};
  ASSERT_TRUE(system->apply(&work, &right, nullptr, nullptr));
  system->update(0.05f);
  Render(2400);  // past the gain ramp of a starting voice
  const std::vector<float> block = Render(4800);
  const double loud = ChannelRms(block, 1);
  // A tone of amplitude 16000/32768 at a tenth of its level (inverse distance, min 1 m).
  EXPECT_NEAR(loud, 0.1 * (16000.0 / 32768.0) / std::sqrt(2.0), 0.004);
  EXPECT_LT(ChannelRms(block, 0), 0.01 * loud);
}

// ---- creation by class name ----

// A source class of the game's kind, created by the factory under its own name.
class TaggedSource : public snd_evt::_snd_source {
 public:
  static constexpr const char* kTypeName = "class soundtest::TaggedSource";
};
// Registration runs when the program's statics are initialized, before any test. The string given
// here is the key the factory looks for, so this is the name a prototype has to carry as its class
// name.
const bool g_taggedRegistered =
    kv::PatternFactory<snd_evt::_snd_source>::getInstance().Register<TaggedSource>("test_tagged_source");

TEST_F(SystemWorks, SourcesAreMadeByThePrototypesClassAndTheirIndicesAreReused) {
  ASSERT_TRUE(g_taggedRegistered);
  snd_evt::_snd_prototype& proto = Prototype();
  proto.set_class_name(u"test_tagged_source");
  std::unique_ptr<snd_evt::_snd_source> tagged(system->create_source(u"proto"));
  ASSERT_NE(tagged, nullptr);
  EXPECT_NE(dynamic_cast<TaggedSource*>(tagged.get()), nullptr);
  EXPECT_EQ(tagged->prototype(), &proto);
  EXPECT_EQ(tagged->system_index(), 0);

  // An unknown class still yields a working source of the base class, without a report. A missing
  // prototype, tried further down, gives null and is reported.
  proto.set_class_name(u"no_such_class");
  std::unique_ptr<snd_evt::_snd_source> plain(system->create_source(u"proto"));
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(dynamic_cast<TaggedSource*>(plain.get()), nullptr) << "an unknown class gives the base";
  EXPECT_EQ(plain->system_index(), 1);

  EXPECT_EQ(system->create_source(u"missing"), nullptr);
  EXPECT_EQ(Reports(), Strings{"Can't find a prototype with the name 'missing'!"});

  std::unique_ptr<snd_evt::_snd_source> named(system->create_source_by_class("snd_evt::source"));
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(named->system_index(), 2);
  // A source made by its class alone has no prototype, though it takes an index in the table like
  // the others.
  EXPECT_EQ(named->prototype(), nullptr);
  tagged.reset();
  EXPECT_EQ(system->sources()[0], nullptr) << "a released source leaves the table";
  // Indices 0, 1 and 2 were given out and 0 was freed, so the next source gets 0 and not 3. An
  // empty class name also produces a source.
  std::unique_ptr<snd_evt::_snd_source> reused(system->create_source_by_class(""));
  ASSERT_NE(reused, nullptr);
  EXPECT_EQ(reused->system_index(), 0) << "the freed index";
  EXPECT_EQ(system->sources()[0], reused.get());
}

TEST_F(SystemWorks, SupervisorsAndCloseUpGeneratorsAreKeptUnderTheirNames) {
  snd_evt::_snd_supervisor master;
  ASSERT_TRUE(master.initialize(system.get(), u""));
  // The system keeps only a pointer to this local object. From here on, supervisors created
  // without a parent are placed under it.
  system->set_master_supervisor(&master);
  std::unique_ptr<snd_evt::_snd_supervisor> company(
      system->create_supervisor("snd_evt::supervisor", nullptr, u"company"));
  ASSERT_NE(company, nullptr);
  EXPECT_EQ(company->parent(), &master) << "no parent: under the master";
  // The name alone decides: the class given here is not considered and the existing object comes
  // back. The result must not be given a second owner, so it is only compared.
  EXPECT_EQ(system->create_supervisor("other", nullptr, u"company"), company.get()) << "the one of that name";
  std::unique_ptr<snd_evt::_snd_supervisor> squad(system->create_supervisor("unknown", company.get(), u"squad"));
  ASSERT_NE(squad, nullptr);
  EXPECT_EQ(squad->parent(), company.get());
  std::unique_ptr<snd_evt::_snd_supervisor> loose(system->create_supervisor("snd_evt::supervisor", nullptr, u""));
  ASSERT_NE(loose, nullptr);
  // The two are "company" and "squad". The supervisor with the empty name exists and can be used,
  // but it cannot be found by name.
  EXPECT_EQ(system->supervisors().size(), 2u) << "an empty name is not entered";
  // Destroying a supervisor takes it out of both places that point to it, the system's table and
  // its parent's list of children.
  squad.reset();
  EXPECT_EQ(system->supervisors().count(kv::kvString(u"squad")), 0u);
  EXPECT_TRUE(company->children().empty());

  EXPECT_EQ(system->create_closeupper(nullptr, u"chatter"), nullptr);
  EXPECT_EQ(system->create_closeupper("snd_evt::closeupper", nullptr), nullptr);
  std::unique_ptr<snd_evt::_snd_closeupper> chatter(system->create_closeupper("closeupper_infantry", u"chatter"));
  ASSERT_NE(chatter, nullptr);
  // As with supervisors, a name already in use gives back the object that holds it, whatever class
  // is asked for.
  EXPECT_EQ(system->create_closeupper("snd_evt::closeupper", u"chatter"), chatter.get());
  EXPECT_EQ(system->closeuppers().at(kv::kvString(u"chatter")), chatter.get());
  // The table holds plain pointers, so clearing it destroys nothing; the generator still belongs
  // to its unique_ptr.
  system->closeuppers().clear();
  std::unique_ptr<snd_evt::_snd_closeup_layer> layer(system->create_closeup_layer("snd_evt::closeup_layer"));
  EXPECT_NE(layer, nullptr);
  EXPECT_TRUE(Reports().empty());
  loose.reset();
  company.reset();
  // The master is a local variable, so the system's pointer to it is cleared before it goes out of
  // scope, after the supervisors placed under it are gone.
  system->set_master_supervisor(nullptr);
}

}  // namespace
}  // namespace soundtest
