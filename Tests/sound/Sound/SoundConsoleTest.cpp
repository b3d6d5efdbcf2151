// The sound service's console command "snd" through the console, on the loopback driver (the
// volume it sets is heard), and the service's loading of the close-up generators and layers.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <typeinfo>
#include <vector>

#include "platform/FMOD/FmodLayer.h"
#include "sound/Sound/Events/snd_category_evt.h"
#include "sound/Sound/Events/snd_closeup_evt.h"
#include "sound/Sound/Events/snd_common_evt.h"
#include "logic/Units/Prototypes.h"
#include "sound/Sound/SoundCloseupLayers.h"
#include "sound/Sound/SoundSources.h"
#include "sound/Sound/SoundStateProcessor.h"
#include "sound/Sound/SoundSystem.h"
#include "tests/Support/LogCapture.h"
#include "tests/sound/Sound/Events/SoundEventsFixture.h"
#include "tests/sound/Sound/MappedSettingsSound.h"
#include "tests/Support/FileBytes.h"
#include "zorez/Console/kvConsole.h"
#include "zorez/Data/kvDataManager.h"

namespace {

using soundtest::MappedSettingsSound;

// The project "game": categories "fx" and "music", the reverb "hall", fx/tone (a 2D loop of
// 1 kHz in "fx").
const char* kProject = R"xml(<?xml version="1.0" encoding="UTF-8"?>
<project name="game">
  <category name="fx"/>
  <category name="music"/>
  <reverb name="hall" decaytime="2.5"/>
  <group name="fx"><event name="tone" loop="1" category="fx"><sound file="tone.wav"/></event></group>
</project>
)xml";

// Served by the fixture as main.xml. The project is found by joining path and name, "sound" and
// "game.xml" giving the key "sound/game.xml" of the sound file map. Of the six layers in the first
// "near", only closeup_layer_infantry and closeup_layer_artillery load; the other four are
// refused. The second "near" has the same name and adds one more artillery layer, so three are
// expected in all. "fx" is given a compressor and "music" is not, which the compressor test relies
// on.
const char* kData = R"xml(<root><preferences><sounds>
  <system>
    <projects path="sound"><project name="game.xml"/></projects>
    <categories><category name="fx"><compressor/></category></categories>
  </system>
  <closeuppers>
    <closeupper name="near" class_name="closeupper_infantry">
      <layer class_name="SoundCloseupLayer"/>
      <layer class_name="closeup_layer_infantry"><min_distance>2</min_distance><max_distance>40</max_distance><time_spawn>1.5</time_spawn><max_playbacks>3</max_playbacks></layer>
      <layer class_name="snd_evt::closeup_layer"/>
      <layer class_name="no_such_layer"/>
      <layer/>
      <layer class_name="closeup_layer_artillery"><max_playbacks>-5</max_playbacks></layer>
    </closeupper>
    <closeupper name="near" class_name="SoundCloseupper"><layer class_name="closeup_layer_artillery"/></closeupper>
  </closeuppers>
</sounds></preferences></root>)xml";

// Drives a real sound system through console lines, with files, data tree and clock all served
// from memory. SetUp only builds the objects; a test must call Start before it touches categories
// or events. After that Run or Printed sends a line, and the result is read from the captured
// console text, from the sound system's getters or from the rendered audio.
class SoundConsole : public ::testing::Test {
 protected:
  // The order matters: clock, loopback driver and file reader are in place before any sound system
  // exists, and the data tree is loaded before a test can initialize one that reads it.
  void SetUp() override {
    platform::SetMonotonicClock(&clock);
    platform::fmod::SetLoopbackDriver(true);
    // The report limits and the settings are static state shared by the whole process, so what an
    // earlier test left there is reset here; TearDown resets the settings again.
    snd_evt::snd_reset_report_limits();
    snd_evt::_snd_system::settings = snd_evt::_snd_system::_snd_settings{};
    sounds["sound/tone.wav"] = soundtest::ToneWave(48000);
    sounds["sound/game.xml"] = std::vector<uint8_t>(kProject, kProject + std::strlen(kProject));
    // Looks files up by their full name, such as "sound/tone.wav", and reports a missing one
    // through `error`. The lambda holds `this`, so TearDown has to replace the reader before the
    // fixture is gone.
    platform::fmod::SetFileReader([this](std::string_view name, std::vector<uint8_t>& bytes, std::string& error) {
      const auto found = sounds.find(std::string(name));
      if (found == sounds.end()) {
        error = "no such file";
        return false;
      }
      bytes = found->second;
      return true;
    });
    data = std::make_unique<kv::kvDataManager>();
    // The global instance is a bare pointer while the unique_ptr owns the manager; TearDown clears
    // the pointer before it frees the object.
    data->SetInstance(data.get());
    ASSERT_TRUE(data->Initialize());
    texts["main.xml"] = kData;
    // An unknown path gives false, so a data file has to be in `texts` before it is loaded.
    data->SetResourceReader([this](const kv::kvString& path, std::string& bytes) {
      const auto found = texts.find(path.ToUtf8());
      if (found == texts.end()) return false;
      bytes = found->second;
      return true;
    });
    if (loadsTestData) {
      ASSERT_TRUE(data->LoadRoot(u"main.xml"));
    }
    // Captures the console channel from here on, so that Run can read what a command printed.
    console = std::make_unique<test::LogCapture>(kv::kLogChannelConsole, u"test://console");
    sound = std::make_unique<MappedSettingsSound>();
  }
  void TearDown() override {
    // Takes things down in the reverse order of use: the sound system first, while the data tree,
    // the file reader and the loopback driver it may still need are there, and the clock near the
    // end because it is a member of this fixture.
    sound.reset();
    console.reset();
    data->SetInstance(nullptr);
    data.reset();
    platform::fmod::SetFileReader({});
    platform::fmod::SetLoopbackDriver(false);
    platform::SetMonotonicClock(nullptr);
    snd_evt::_snd_system::settings = snd_evt::_snd_system::_snd_settings{};
  }

  // The setting is written before initialize so that initialize can see it. With `enabled` false,
  // success means initialize alone worked and enable is not called; with true, both must succeed.
  bool Start(bool enabled = true) {
    sound->values[u"settings/sound/enabled"] = Variant::fromInt(enabled ? 1 : 0);
    return sound->initialize(false) && (!enabled || sound->enable(false));
  }
  // Runs a console line; `out` gets what it printed (the echo left out).
  bool Run(const char16_t* line, std::vector<std::string>* out = nullptr) {
    // Without this, `out` would also hold the lines of earlier commands.
    console->Clear();
    const bool ran = kv::kvConsole::getInstance()->Execute(line);
    if (out != nullptr) {
      out->clear();
      // Echo lines start with '>' and are dropped. The test for an empty line comes first because
      // printed[0] would have no character to look at; empty lines are kept.
      for (const std::u16string& printed : console->Lines())
        if (printed.empty() || printed[0] != u'>') out->push_back(kv::kvString(printed).ToUtf8());
    }
    return ran;
  }
  // For lines the console must accept. A well-formed command that fails at its work still counts
  // as accepted and prints an "ERROR: ..." line, so such failures are checked with this too;
  // malformed lines need Run.
  std::vector<std::string> Printed(const char16_t* line) {
    std::vector<std::string> out;
    EXPECT_TRUE(Run(line, &out)) << kv::kvString(line).ToUtf8();
    return out;
  }
  snd_evt::_snd_category& Category(const char16_t* name) { return *sound->categories().at(name); }
  // Renders 4800 frames of two channels, hence 9600 floats, and measures the 1 kHz part. Each call
  // moves the playback on, so two calls measure two successive blocks.
  double ToneHeard() {
    std::vector<float> block(9600);
    EXPECT_EQ(platform::fmod::RenderLoopback(sound->low_level_system(), block.data(), 4800), FMOD_OK);
    return soundtest::ToneLevel(block, 1000.0);
  }

  // False in fixtures that load data of their own.
  bool loadsTestData = true;
  soundtest::ManualClock clock;
  // Keyed by the full name the sound system asks for, folder included.
  std::map<std::string, std::vector<uint8_t>> sounds;
  std::map<std::string, std::string> texts;  // the data tree's files
  std::unique_ptr<kv::kvDataManager> data;
  std::unique_ptr<test::LogCapture> console;
  std::unique_ptr<MappedSettingsSound> sound;
};

// Checks the command's whole life: absent before initialize, there even while sound is off, and
// gone after shutdown.
TEST_F(SoundConsole, TheCommandLivesFromInitializeToShutdownAndShowsADisabledSystem) {
  EXPECT_FALSE(kv::kvConsole::getInstance()->HasCommand(u"snd"));
  ASSERT_TRUE(Start(false));
  EXPECT_TRUE(kv::kvConsole::getInstance()->HasCommand(u"snd"));
  EXPECT_EQ(Printed(u"snd"), std::vector<std::string>{"sound_system: [enabled=0]"}) << "no categories while off";
  // "music" is in the project, but with the system off no project is loaded, so the name is
  // unknown. The line itself is still accepted.
  EXPECT_EQ(Printed(u"snd music"), std::vector<std::string>{"ERROR: No category with the name 'music'!"});
  std::vector<std::string> out;
  EXPECT_TRUE(Run(u"snd stats", &out));
  // While sound is on, the command prints four lines of figures. Here the memory figure, the first
  // of them, fails, and the one error line shows that the other three were not tried.
  EXPECT_EQ(out, std::vector<std::string>{"ERROR: Failed on 'get_memory_usage()'!"}) << "stops at the first failure";
  ASSERT_TRUE(sound->shutdown(false));
  EXPECT_FALSE(kv::kvConsole::getInstance()->HasCommand(u"snd"));
}

TEST_F(SoundConsole, TheHelpTextByteForByte) {
  ASSERT_TRUE(Start(false));
  std::vector<std::string> out;
  ASSERT_TRUE(Run(u"help snd"));
  const std::u16string expected =
      u"snd - \n"
      u"Options:\n"
      u"   <stats> - shows CPU, memory and channel using.\n"
      u"   <reverb> [reverb_name] - enable reverb settings with the name.\n"
      u"   <system> <on|off> - enable or disable sound system.\n"
      u"   <3d_settings> <doppler_scale> <distance_factor> <rolloff_scale> - sets or show the system 3d settings.\n"
      u"   <category_name> [paused] [on|off] - set pause for the category.\n"
      u"   <category_name> [muted] [on|off] - set mute for the category.\n"
      u"   <category_name> [volume] [value] - set the category volume (0 - silent, 1000 - full volume).\n"
      u"   <category_name> [pitch] [value] - set the category pitch (1000 - normal pitch).\n"
      u"   <category_name> [compressor] [value_list] - set the category compressor parameters.\n"
      u"        <category_name> - name of an sound category: 'master' + defined in sound.xml .\n"
      u"        [value_list] = <threshold_value> <attack_value> <release_value> <gainmakeup_value>\n"
      u"        <threshold_value> - Threshold level (dB) in the range from -60 through 0. The default value is 0.\n"
      u"        <attack_value> - Gain reduction attack time (milliseconds), in the range from 10 through 200. The default value is 50.\n"
      u"        <release_value> - Gain reduction release time (milliseconds), in the range from 20 through 1000. The default value is 50.\n"
      u"        <gainmakeup_value> - Make-up gain (dB) applied after limiting, in the range from 0 through 30. The default value is 0.\n"
      u"Syntax:\n"
      u"   snd\n"
      u"   snd fx\n"
      u"   snd music muted on\n"
      u"   snd master paused on\n"
      u"   snd fx volume 780\n"
      u"   snd master compressor -10 43 170 15\n"
      u"\r\n";
  const std::u16string text = console->Text();
  // Skips whatever was captured before the help itself, such as the echo. The comparison then runs
  // to the end of the text, so the closing "\r\n" and anything printed after it count too.
  const size_t at = text.find(u"snd - ");
  ASSERT_NE(at, std::u16string::npos);
  EXPECT_EQ(kv::kvString(text.substr(at)).ToUtf8(), kv::kvString(expected).ToUtf8());
}

TEST_F(SoundConsole, StateFiguresReverbAndTheSwitch) {
  ASSERT_TRUE(Start());
  // The categories come in name order, which puts "master" between "fx" and "music" although the
  // project file does not list it.
  EXPECT_EQ(Printed(u"snd"), (std::vector<std::string>{"sound_system: [enabled=1]",
                                                        "fx: [paused=0] [muted=0] [pitch=0.00] [volume=1.00]",
                                                        "master: [paused=0] [muted=0] [pitch=0.00] [volume=1.00]",
                                                        "music: [paused=0] [muted=0] [pitch=0.00] [volume=1.00]"}));
  // Option words are matched with their case, so "Stats" is taken for a category name and not for
  // the option.
  EXPECT_EQ(Printed(u"snd Stats"), std::vector<std::string>{"ERROR: No category with the name 'Stats'!"});
  const std::vector<std::string> stats = Printed(u"snd stats");
  ASSERT_EQ(stats.size(), 4u);
  const char* prefixes[] = {"Memory usage: [alloc=", "CPU usage: [dsp=", "Channels: [max=", "Mixer: [block_size="};
  // rfind with position 0 can match only at the start, so this is a "starts with" test. The
  // figures after the prefix change from run to run and are left unchecked.
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(stats[i].rfind(prefixes[i], 0), 0u) << stats[i];

  std::vector<std::string> out;
  // A missing argument makes the line malformed: Execute returns false and the console adds
  // "failed". Compare "reverb cave" below, which is well formed, returns true and prints the
  // command's own error.
  EXPECT_FALSE(Run(u"snd reverb", &out)) << "no preset name: malformed";
  EXPECT_EQ(out, std::vector<std::string>{"failed"}) << "the console's own word";
  EXPECT_EQ(Printed(u"snd reverb hall"), std::vector<std::string>{});
  FMOD_REVERB_PROPERTIES reverb;
  ASSERT_EQ(sound->event_system()->getReverbProperties(&reverb), FMOD_OK);
  EXPECT_FLOAT_EQ(reverb.decaytime, 2.5f);
  EXPECT_EQ(Printed(u"snd reverb cave"), std::vector<std::string>{"ERROR: Failed on 'set_fmod_reverb()'!"});

  // Only the first of the three values is given. The other two keep their 1.0, as the getter and
  // then the printed line show.
  EXPECT_TRUE(Run(u"snd 3d_settings 2"));
  float doppler = 0, distance = 0, rolloff = 0;
  ASSERT_EQ(sound->low_level_system()->get3DSettings(&doppler, &distance, &rolloff), FMOD_OK);
  EXPECT_FLOAT_EQ(doppler, 2.0f);
  EXPECT_FLOAT_EQ(distance, 1.0f);
  EXPECT_FLOAT_EQ(rolloff, 1.0f);
  EXPECT_EQ(Printed(u"snd 3d_settings"),
            std::vector<std::string>{"Sound 3DSettings: doppler_scale=2.00, distance_factor=1.00, rolloff_scale=1.00"});

  EXPECT_EQ(Printed(u"snd system off"), std::vector<std::string>{});
  EXPECT_FALSE(sound->is_enabled());
  // Without "on" or "off" the command only shows the current state. A word it does not know, like
  // "maybe" below, does the same and changes nothing.
  EXPECT_EQ(Printed(u"snd system"), std::vector<std::string>{"SoundSystem: off"});
  EXPECT_EQ(Printed(u"snd system on"), std::vector<std::string>{});
  EXPECT_TRUE(sound->is_enabled());
  EXPECT_EQ(Printed(u"snd system maybe"), std::vector<std::string>{"SoundSystem: on"});
  // One line for the system and three for the categories, which were gone while it was off.
  EXPECT_EQ(Printed(u"snd").size(), 4u) << "the categories are back";
}

// Follows a volume from the console line to the rendered tone, then covers pitch, the counting of
// mutes and the words that pause and mute accept.
TEST_F(SoundConsole, CategoryVolumePitchPauseAndMute) {
  ASSERT_TRUE(Start());
  FMOD::Event* tone = sound->get_fmod_event(u"game/fx/tone", false, true);
  ASSERT_NE(tone, nullptr);
  ASSERT_EQ(tone->start(), FMOD_OK);
  sound->event_system()->update();
  // The level at full volume is the yardstick; later levels are compared with it as a ratio, so
  // the tone's own loudness does not matter. The check that it is above 0.1 makes sure there was a
  // tone to measure.
  const double full = ToneHeard();
  ASSERT_GT(full, 0.1);
  EXPECT_TRUE(Run(u"snd fx volume 780"));
  float volume = 0;
  ASSERT_TRUE(Category(u"fx").get_volume(&volume));
  EXPECT_FLOAT_EQ(volume, 0.78f);
  sound->event_system()->update();
  // This block is thrown away, so that a change of level still under way in it does not blur the
  // measurement that follows.
  ToneHeard();
  EXPECT_NEAR(ToneHeard() / full, 0.78, 0.02) << "heard at 0.78 of full";
  EXPECT_EQ(Printed(u"snd fx"), std::vector<std::string>{"fx: [paused=0] [muted=0] [pitch=0.00] [volume=0.78]"});
  // Both a word that is not a number and a missing value are read as 0. The volume is put back to
  // 1 before each line, so the 0 found afterwards must come from that line.
  for (const char16_t* line : {u"snd fx volume loud", u"snd fx volume"}) {
    ASSERT_TRUE(Category(u"fx").set_volume(1.0f));
    EXPECT_TRUE(Run(line));
    ASSERT_TRUE(Category(u"fx").get_volume(&volume));
    EXPECT_FLOAT_EQ(volume, 0.0f) << kv::kvString(line).ToUtf8();
  }
  // The console takes thousandths: 250 becomes 0.25, as 780 became 0.78 above.
  EXPECT_TRUE(Run(u"snd fx pitch 250"));
  float pitch = 0;
  ASSERT_TRUE(Category(u"fx").get_pitch(&pitch));
  EXPECT_FLOAT_EQ(pitch, 0.25f);

  // Each variable starts with the opposite of the value expected later, so a getter that succeeds
  // without writing would be noticed.
  bool muted = false, paused = true;
  // Mutes are counted: on, on, off goes 1, 2, 1, so one mute is left and the category stays
  // silent.
  for (const char16_t* line : {u"snd music muted on", u"snd music muted on", u"snd music muted off"})
    EXPECT_EQ(Printed(line), std::vector<std::string>{});
  ASSERT_TRUE(Category(u"music").get_muted(&muted));
  EXPECT_TRUE(muted) << "two mutes, one unmute";
  // Only "on" and "off" are accepted here; "yes", and "1" for muted below, are refused before
  // anything is changed.
  EXPECT_FALSE(Run(u"snd music paused yes"));
  ASSERT_TRUE(Category(u"music").get_paused(&paused));
  EXPECT_FALSE(paused) << "nothing changed";
  EXPECT_FALSE(Run(u"snd music muted 1"));
  EXPECT_TRUE(Run(u"snd music paused on"));
  ASSERT_TRUE(Category(u"music").get_paused(&paused));
  EXPECT_TRUE(paused);
  std::vector<std::string> out;
  // "loud" is no known property of a category, so the command prints its own format error before
  // the console's "failed".
  EXPECT_FALSE(Run(u"snd music loud", &out));
  EXPECT_EQ(out, (std::vector<std::string>{"Error: Parameters format not correct", "failed"}));
}

// A refused number must leave both categories untouched and be quoted in the error exactly as it
// was typed.
TEST_F(SoundConsole, VolumesAndPitchesOutsideTheirRangeAreRefusedWithIt) {
  ASSERT_TRUE(Start());
  struct Case {
    const char16_t* line;
    const char* error;
  };
  // Covers the limits of a 32-bit int, values just one step outside the range (1001, -1, -1001)
  // and numbers too long for 32 or even 64 bits. The long ones must be refused too, not wrapped or
  // cut to something in range.
  const Case cases[] = {
      {u"snd master volume 2147483647", "ERROR: the volume takes 0 to 1000, not '2147483647'!"},
      {u"snd master volume -2147483648", "ERROR: the volume takes 0 to 1000, not '-2147483648'!"},
      {u"snd master volume 1001", "ERROR: the volume takes 0 to 1000, not '1001'!"},
      {u"snd fx volume -1", "ERROR: the volume takes 0 to 1000, not '-1'!"},
      {u"snd master volume 99999999999999999999999", "ERROR: the volume takes 0 to 1000, not '99999999999999999999999'!"},
      {u"snd master pitch 99999999999999", "ERROR: the pitch takes -1000 to 1000, not '99999999999999'!"},
      {u"snd fx pitch -1001", "ERROR: the pitch takes -1000 to 1000, not '-1001'!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(kv::kvString(c.line).ToUtf8());
    // 0.5 is neither a default nor an end of a range, so any write would show. Both categories are
    // set and checked, which also catches a change made to the wrong one.
    ASSERT_TRUE(Category(u"master").set_volume(0.5f));
    ASSERT_TRUE(Category(u"fx").set_volume(0.5f));
    ASSERT_TRUE(Category(u"master").set_pitch(0.5f));
    ASSERT_TRUE(Category(u"fx").set_pitch(0.5f));
    std::vector<std::string> out;
    EXPECT_FALSE(Run(c.line, &out));
    EXPECT_EQ(out, (std::vector<std::string>{c.error, "failed"}));
    for (const char16_t* name : {u"master", u"fx"}) {
      float volume = 0, pitch = 0;
      ASSERT_TRUE(Category(name).get_volume(&volume));
      ASSERT_TRUE(Category(name).get_pitch(&pitch));
      EXPECT_FLOAT_EQ(volume, 0.5f) << "nothing changed";
      EXPECT_FLOAT_EQ(pitch, 0.5f) << "nothing changed";
    }
  }
  // The ends of the ranges are taken.
  for (const auto& [line, volume, pitch] :
       {std::tuple{u"snd master volume 1000", 1.0f, 0.5f}, std::tuple{u"snd master volume 0", 0.0f, 0.5f},
        std::tuple{u"snd master pitch -1000", 0.0f, -1.0f}, std::tuple{u"snd master pitch 1000", 0.0f, 1.0f}}) {
    // The rows build on each other: the pitch is still 0.5 from the last refused case, and the 0
    // volume set by the second row is what the two pitch rows expect to find.
    EXPECT_TRUE(Run(line)) << kv::kvString(line).ToUtf8();
    float v = 0, p = 0;
    ASSERT_TRUE(Category(u"master").get_volume(&v));
    ASSERT_TRUE(Category(u"master").get_pitch(&p));
    EXPECT_FLOAT_EQ(v, volume) << kv::kvString(line).ToUtf8();
    EXPECT_FLOAT_EQ(p, pitch) << kv::kvString(line).ToUtf8();
  }
}

// Starts with a single value: -10 sets the threshold, and attack, release and gain keep 50, 50 and
// 0.
TEST_F(SoundConsole, CompressorParametersKeepWhatIsNotGiven) {
  ASSERT_TRUE(Start());
  EXPECT_TRUE(Run(u"snd fx compressor -10"));
  EXPECT_EQ(Printed(u"snd fx compressor"),
            std::vector<std::string>{
                "fx [compressor]: [threshold=-10.00] [attack=50.00] [release=50.00] [gainmakeup=0.00]"});
  EXPECT_TRUE(Run(u"snd fx compressor -20 43 170 15 99"));
  float parameters[4] = {};
  ASSERT_TRUE(Category(u"fx").get_compressor_params(&parameters[0], &parameters[1], &parameters[2], &parameters[3]));
  EXPECT_FLOAT_EQ(parameters[0], -20.0f);
  EXPECT_FLOAT_EQ(parameters[1], 43.0f);
  EXPECT_FLOAT_EQ(parameters[2], 170.0f);
  EXPECT_FLOAT_EQ(parameters[3], 15.0f) << "the fifth value is not read";
  // The data gives "music" no compressor element, so there are no parameters to read; the command
  // reports that and the line still counts as accepted.
  EXPECT_EQ(Printed(u"snd music compressor"), std::vector<std::string>{"ERROR: Failed on 'get_compressor_params()'!"})
      << "a category without a compressor";
}

// The layers come from the data and need no running audio, so sound stays disabled here.
TEST_F(SoundConsole, TheSoundDataMakesTheCloseupLayersThatLoad) {
  ASSERT_TRUE(Start(false));
  snd_evt::_snd_closeupper* near = sound->closeuppers().at(u"near");
  ASSERT_NE(near, nullptr);
  // Used before and after the restart. Refused layers leave no gap: the second and sixth entries
  // of the first "near" become indexes 0 and 1, and the layer of the second "near" becomes index
  // 2. A failed ASSERT in here leaves only the lambda, not the test.
  const auto check = [&](size_t count) {
    ASSERT_EQ(near->layers().size(), count);
    auto* infantry = dynamic_cast<InfantryCloseupLayer*>(near->layers()[0].get());
    ASSERT_NE(infantry, nullptr);
    EXPECT_FLOAT_EQ(infantry->min_distance(), 2.0f);
    EXPECT_FLOAT_EQ(infantry->max_distance(), 40.0f);
    EXPECT_FLOAT_EQ(infantry->time_spawn(), 1.5f);
    EXPECT_EQ(infantry->max_playbacks(), 3);
    auto* artillery = dynamic_cast<ArtilleryCloseupLayer*>(near->layers()[1].get());
    ASSERT_NE(artillery, nullptr) << "the bare base and a layer without load are refused";
    // The data says -5 for this layer.
    EXPECT_EQ(artillery->max_playbacks(), 0) << "a negative count is 0";
    EXPECT_EQ(artillery->system(), sound.get());
    EXPECT_NE(dynamic_cast<ArtilleryCloseupLayer*>(near->layers()[2].get()), nullptr)
        << "the second entry of the name appends";
  };
  check(3);
  // A restart keeps the closeupper and makes its layers again, not twice.
  ASSERT_TRUE(sound->shutdown(true));
  // With true, shutdown and initialize keep the closeupper object, so the pointer taken earlier is
  // still the one in the map; only its layers are rebuilt. With false, as at the end, the map is
  // emptied.
  ASSERT_TRUE(sound->initialize(true));
  EXPECT_EQ(sound->closeuppers().at(u"near"), near);
  check(3);
  ASSERT_TRUE(sound->shutdown(false));
  EXPECT_TRUE(sound->closeuppers().empty());
}

// A soldier's source with its sound state, standing in for the display's unit sources.
class Soldier : public SoundSourceBase {
 public:
  static constexpr const char* kTypeName = "class test::ChatterSoldier";
  SoundStateProcessor* get_state_processor() override { return &processor; }
  SoundStateProcessor processor{this};
};

// Runs the same fixture on the sample game's own data and sound files read from disk, and adds a
// source type that a test can place and give a state.
class SampleChatter : public SoundConsole {
 protected:
  void SetUp() override {
    // The name given here is the one the test later passes to create_source_by_class.
    kv::PatternFactory<snd_evt::_snd_source>::getInstance().Register<Soldier>("test_chatter_soldier");
    // Must come before the base SetUp, which reads it to decide whether to load the small test
    // tree.
    loadsTestData = false;
    SoundConsole::SetUp();
    // The sample folder is linked beside the test binaries.
    folder = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
    const std::vector<uint8_t> main = test::ReadFileBytes(folder + "/game/main.xml");
    texts["game/main.xml"].assign(main.begin(), main.end());
    // A file that could not be read would leave this text empty, so the test stops here with a
    // plain cause instead of failing later in the parser.
    ASSERT_FALSE(texts["game/main.xml"].empty());
    ASSERT_TRUE(data->LoadRoot(u"game/main.xml"));
    // The sample's sound files as the packages hold them.
    platform::fmod::SetFileReader([this](std::string_view name, std::vector<uint8_t>& bytes, std::string& error) {
      // Replaces the base fixture's reader, so the in-memory tone and project are out of reach
      // here. An empty result is treated as a missing file.
      bytes = test::ReadFileBytes(folder + "/PackageSources/" + std::string(name));
      if (!bytes.empty()) return true;
      error = "no such file";
      return false;
    });
  }
  void TearDown() override {
    // The soldier was made by the sound system and points to a supervisor from it, so it goes
    // before the system does.
    soldier.reset();
    SoundConsole::TearDown();
    logic::ResetPrototypeStoreForTests();  // its prototypes point into this test's data tree
  }
  // The directory of the running test binary, taken from /proc/self/exe, so this fixture needs a
  // system with that link, such as Linux.
  std::string folder;
  std::unique_ptr<Soldier> soldier;
};

// Plays a soldier near the camera through the full chain: company, closeupper, layer, event and
// rendered sound. It then checks which shout was chosen and from which side it is heard.
TEST_F(SampleChatter, TheSampleBattlesRiflemenNearTheCameraSpeak) {
  ASSERT_TRUE(Start());
  for (const char16_t* project : {u"emotes_usa", u"emotes_ger"})
    EXPECT_EQ(sound->projects().count(project), 1u) << kv::kvString(project).ToUtf8();
  snd_evt::_snd_closeupper* infantry = sound->closeuppers().at(u"infantry");
  ASSERT_EQ(infantry->layers().size(), 1u);
  auto* layer = dynamic_cast<InfantryCloseupLayer*>(infantry->layers()[0].get());
  ASSERT_NE(layer, nullptr);
  // A rifleman of the allied squad, moving, three metres to the right of the camera and ahead.
  snd_evt::_snd_supervisor* company = sound->create_company_supervisor(u"RifleSquad");
  ASSERT_NE(company, nullptr);
  // This name links the company to the closeupper looked up above, and so to the layer whose slots
  // are watched below.
  EXPECT_EQ(company->closeupper_name, u"infantry");
  ASSERT_TRUE(sound->register_company_supervisor(1, company));
  // The cast is not checked at run time; it holds because Soldier is the type registered under
  // this name. The test owns the source from here on.
  soldier.reset(static_cast<Soldier*>(sound->create_source_by_class("test_chatter_soldier")));
  soldier->set_supervisor(company);
  // x is to the right and z is ahead, so the soldier is 5 units from the origin (3, 4, 5) and
  // clearly off to one side.
  soldier->position = FMOD_VECTOR{3.0f, 0.0f, 4.0f};
  soldier->processor.set_value(u"race", Variant::fromWString(u"usa"));
  soldier->processor.set_value(u"danger", Variant::fromFloat(0.3f));
  soldier->processor.set_state(SoundStateProcessor::kMoving, 0, true);
  std::string spoke;
  double left = 0, right = 0;
  float now = 0.0f;
  // The layer's first delay is 2 to 4 seconds; the shout lasts 0.6.
  for (int step = 0; step < 120 && spoke.empty(); ++step) {
    // Three clocks move together by 0.05 seconds a step: the time passed to update, the rendered
    // audio (2400 frames at 48000 a second) and the manual clock. 120 steps make 6 seconds, enough
    // to pass the longest first delay of 4.
    now += 0.05f;
    sound->update(now);
    std::vector<float> block(4800);
    ASSERT_EQ(platform::fmod::RenderLoopback(sound->low_level_system(), block.data(), 2400), FMOD_OK);
    clock.Advance(0.05);
    for (const auto& [slot, playback] : layer->slots()) {
      char* name = nullptr;
      // A slot may have no event yet, and then there is nothing to ask. The name is copied into
      // `spoke`, which also ends the outer loop.
      if (playback->event != nullptr && playback->event->getInfo(nullptr, &name, nullptr) == FMOD_OK) spoke = name;
    }
  }
  // If nothing was said within the 6 seconds, `spoke` is still empty and this fails.
  EXPECT_EQ(spoke, "danger_2_move");
  sound->event_system()->update();
  // 4800 frames are 0.1 seconds. The loop ended in the step that first saw the shout, so most of
  // its 0.6 seconds is still to come and the block falls inside it.
  std::vector<float> block(9600);
  ASSERT_EQ(platform::fmod::RenderLoopback(sound->low_level_system(), block.data(), 4800), FMOD_OK);
  left = soundtest::ChannelRms(block, 0);
  right = soundtest::ChannelRms(block, 1);
  EXPECT_GT(right, 0.01) << "the shout is heard";
  // Samples alternate left and right, with channel 1 on the right. A shout without direction would
  // give about equal levels, so the factor 1.5 shows that it is placed in space.
  EXPECT_GT(right, 1.5 * left) << "from the soldier's side";
}

}  // namespace
