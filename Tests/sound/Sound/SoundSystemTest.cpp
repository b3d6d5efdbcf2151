// The sound service on the loopback driver: the settings it reads, the sound data it loads (with
// the data's rules for defaults and duplicates), restarts, company supervisors, the saved-game
// state and the interface sound hook.
#include "sound/Sound/SoundSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "app/Hooks/AppHooks.h"
#include "dsp/Commands/BaseController.h"
#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/SoundVideoCommands.h"
#include "dsp/Commands/SupportCommands.h"
#include "dsp/Commands/UnitCommands.h"
#include "dsp/Commands/WeaponHitCommands.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/DisplaySound.h"
#include "dsp/Entities/UnitEntity.h"
#include "engine/Math/crvMatrix.h"
#include "engine/Scene/EffectsFactory.h"
#include "logic/Game/SavedSoundPart.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/UnitPrototype.h"
#include "logic/Units/WeaponPrototype.h"
#include "platform/FMOD/FmodLayer.h"
#include "sound/Sound/Events/snd_common_evt.h"
#include "sound/Sound/Events/snd_source_evt.h"
#include "sound/Sound/Events/snd_supervisor_evt.h"
#include "sound/Sound/SoundSources.h"
#include "sound/Sound/SoundStateProcessor.h"
#include "sound/Sound/SoundUnitSources.h"
#include "tests/Support/LogCapture.h"
#include "tests/sound/Sound/Events/SoundEventsFixture.h"
#include "tests/sound/Sound/MappedSettingsSound.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Archive/SimpleArchive.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Stream/kvMemStream.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace {

TEST(SoundSystem, TheServiceIsOffAndTheInterfaceSoundHookPlaysNothingThroughIt) {
  // Registered but not initialized, as in a program without sound data. The registry finds the
  // service by its interface, so the application's hooks reach it and must cope with a service
  // that is off, including a null sound name.
  auto* sound = static_cast<SoundSystem*>(kv::SubsystemRegistry::RegisterSubsystem(new SoundSystem()));
  EXPECT_FALSE(sound->IsEnabled());
  EXPECT_EQ(kv::SubsystemRegistry::Find<app::GuiSoundPlayer>(), sound) << "the application finds it";
  AppPlayGuiSound(u"click");
  AppPlayGuiSound(nullptr);
  AppPlayWaveFile(u"data\\GUI\\common\\missing.wav");  // the skin's sound: no output plays it
  EXPECT_FALSE(platform::fmod::WaveFileBusy());
  kv::SubsystemRegistry::ShutdownSubsystem(sound);
  EXPECT_EQ(kv::SubsystemRegistry::Find<app::GuiSoundPlayer>(), nullptr);
}

// The user settings come from a map instead of the profile; the camera is the test's.
class SettingsSoundSystem : public soundtest::MappedSettingsSound {
 public:
  // The test moves the listener by writing to this matrix; CameraTransformation() below hands it
  // to the service and reports success, so a listener update does not depend on a scene or a
  // camera object.
  crvMat34 camera;
  // The three overrides below log their name and then run the real update, so a test reads both
  // their order and which of them a call of update() left out.
  std::vector<std::string> steps;

  void update_system(float now) override {
    steps.push_back("system");
    SoundSystem::update_system(now);
  }
  void update_listener(float now) override {
    steps.push_back("listener");
    SoundSystem::update_listener(now);
  }
  void update_sources(float now) override {
    steps.push_back("sources");
    SoundSystem::update_sources(now);
  }
  // The display's requests for weapons' sounds, "weapon/sound", then played.
  void PlayWeaponSound(const kv::kvString& weapon, const char16_t* sound, const crvVec3& point) override {
    // Logged before the lookup, so a request shows up here even when the weapon or its work does
    // not exist. A null sound name is logged as an empty one, and the real call still gets the
    // null.
    weaponSounds.push_back(weapon.ToUtf8() + "/" + kv::kvString(sound != nullptr ? sound : u"").ToUtf8());
    SoundSystem::PlayWeaponSound(weapon, sound, point);
  }
  std::vector<std::string> weaponSounds;

 protected:
  bool CameraTransformation(crvMat34& out) const override {
    out = camera;
    return true;
  }
};

// An event project "game": music/theme (2D loop) in the category "music", world/boom and
// world/shot (3D) in "effects", ui/click; its part "game_p01" holds world/boom and far/wind,
// "game_p02" far/wind.
const char* kGameProject = R"xml(<?xml version="1.0" encoding="UTF-8"?>
<project name="game">
  <category name="music"/>
  <category name="effects"/>
  <group name="music"><event name="theme" loop="1" category="music"><sound file="tone.wav"/></event></group>
  <group name="world">
    <event name="boom" mode="3d" category="effects" min_distance="1" max_distance="1000"><sound file="tone.wav"/></event>
    <event name="shot" mode="3d" category="effects" min_distance="1" max_distance="1000"><sound file="tone.wav"/></event>
    <event name="engine" mode="3d" loop="1" category="effects" min_distance="1" max_distance="1000"><sound file="tone.wav"/></event>
  </group>
  <group name="ui"><event name="click"><sound file="tone.wav"/></event></group>
</project>
)xml";
// Repeats world/boom of the base project, so the index has to choose between the two. Its far/wind
// is repeated in turn by part 2, which makes the order of the parts visible.
const char* kPart1 = R"xml(<?xml version="1.0" encoding="UTF-8"?>
<project name="game_p01">
  <group name="world"><event name="boom"><sound file="tone.wav"/></event></group>
  <group name="far"><event name="wind" loop="1"><sound file="tone.wav"/></event></group>
</project>
)xml";
const char* kPart2 = R"xml(<?xml version="1.0" encoding="UTF-8"?>
<project name="game_p02">
  <group name="far"><event name="wind" loop="1"><sound file="tone.wav"/></event></group>
</project>
)xml";
const char* kMission = R"xml(<?xml version="1.0" encoding="UTF-8"?>
<project name="mission">
  <group name="talk"><event name="hello"><sound file="tone.wav"/></event></group>
</project>
)xml";

// Holds the settings the tests expect when the user has none: 2000 channels and a sources' period
// of a quarter second. The empty compressor node brings out the default parameters, and
// "absent.xml" is a project for which no file exists.
const char* kSystem = R"xml(
  <system>
    <channels>2000</channels>
    <update_sources>0.25</update_sources>
    <projects path="sound"><project name="game.xml"/><other name="absent.xml" preload="true"/></projects>
    <categories><category name="effects"><compressor/></category></categories>
  </system>)xml";

// Many entries clash on purpose: two "crate" prototypes, two works "hit", the type 3 used twice,
// two "(default)" companies, a work without a name, one without records and a closeup layer
// without a class. The start must survive them, and the tests count on the order in which they
// stand here.
const char* kBody = R"xml(
  <closeuppers>
    <closeupper name="near" class_name="closeupper_infantry"><layer/><layer class_name="snd_evt::closeup_layer"/></closeupper>
  </closeuppers>
  <parent_supervisors>
    <supervisor name="ground" class_name="SoundSupervisor3D" closeupper="near"><max_playbacks>8</max_playbacks></supervisor>
    <supervisor name="air" class_name="SoundSupervisor3D"/>
  </parent_supervisors>
  <company_supervisors>
    <company name="(default)" class_name="supervisor_infantry_class" parent="ground"><max_playbacks>4</max_playbacks></company>
    <company name="(default)" class_name="supervisor_tank_class" parent="air"/>
    <company name="Planes" class_name="supervisor_aircraft_class" parent="air" closeupper="sky"/>
  </company_supervisors>
  <units>
    <prototype name="NoSuchUnit" class_name="source_tank_class"><work name="create"><record event="game/world/boom"/></work></prototype>
    <prototype name="Tankette" class_name="test_placed_source"><work name="create"><record event="game/world/engine"><tag>0</tag></record></work></prototype>
  </units>
  <weapons>
    <prototype name="Mortar"><work name="hit_ground"><record event="game/world/shot"/></work></prototype>
  </weapons>
  <objects>
    <prototype name="crate">
      <work name="hit"><type>3</type><record event="game/world/boom"><tag>2</tag>
        <parameter><index>1</index><value>4</value></parameter>
        <parameter><index>1</index><value>5</value><value_to>6</value_to></parameter>
        <parameter><index>-1</index><value>9</value></parameter>
        <parameter><index>0</index><value>7</value><keyoff/></parameter>
      </record></work>
      <work name="hit2"><type>3</type><record event="game/world/boom"/></work>
      <work name="hit"><record event="game/ui/click"/></work>
      <work name="halt"><record event="game/world/boom"><tag>2</tag><stop/></record></work>
      <work name="empty"/>
      <work><record event="game/ui/click"/></work>
    </prototype>
    <prototype name="crate"><work name="other"><record event="game/ui/click"/></work></prototype>
  </objects>
  <prototype name="mob" class_name="source_mob_class"><work name="x"><record event="mission/talk/hello"/></work></prototype>
  <prototype name="ambient" class_name="source_ambient_class">
    <work name="cannonade_start"><record event="game/far/wind"><tag>0</tag></record></work>
  </prototype>
  <prototype name="music" class_name="source_music_class"><work name="theme"><record event="game/music/theme"><tag>0</tag></record></work></prototype>
  <prototype name="gui" class_name="source_gui_class"><work name="click"><record event="game/ui/click"/></work></prototype>
)xml";

// A 3D source of the display's units that notes how it was placed.
class PlacedSource : public SoundSourceBase {
 public:
  static constexpr const char* kTypeName = "class test::PlacedSource";
  void set_position(const FMOD_VECTOR* at, const FMOD_VECTOR* forward, bool reset) override {
    // Counts how often the display placed the source anew instead of moving it, and then does the
    // real placement, so position, orientation and velocity remain valid for the checks.
    resets += reset ? 1 : 0;
    SoundSourceBase::set_position(at, forward, reset);
  }
  int resets = 0;
};

// The logic's prototypes of the display's test units: "Tankette", and "Panzer" with its cannon
// under weapon index 1, of the company "Armour" (race axis).
const char* kLogicPrototypes = R"xml(<prototypes><weapons><weapon name="Cannon"/></weapons><units>
  <unit name="Tankette"><states><state name="S0"/></states></unit>
  <unit name="Panzer"><states><state name="S0"><weapons><w><prototype>Cannon</prototype><weaponID>1</weaponID></w></weapons></state></states></unit>
  </units><companies><company name="Armour"><primary_unit>Panzer</primary_unit><race>axis</race></company></companies></prototypes>)xml";

class SoundSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Done before data is loaded, because kBody names this class for the unit "Tankette" and an
    // unknown class name would give a plain source instead.
    kv::PatternFactory<snd_evt::_snd_source>::getInstance().Register<PlacedSource>("test_placed_source");
    platform::SetMonotonicClock(&clock);
    platform::fmod::SetLoopbackDriver(true);
    // Repeated reports are held back after a while, and that count is shared by the tests of the
    // process. Without the reset a report expected by a later test could be missing from the log.
    snd_evt::snd_reset_report_limits();
    // The settings are static and outlive the service, so they go back to their defaults before
    // and after each test. Otherwise values read by one test would look like defaults in the next.
    snd_evt::_snd_system::settings = snd_evt::_snd_system::_snd_settings{};
    sounds["sound/tone.wav"] = soundtest::ToneWave(12000);
    sounds["sound/game.xml"] = Bytes(kGameProject);
    sounds["sound/game_p01.xml"] = Bytes(kPart1);
    sounds["sound/game_p02.xml"] = Bytes(kPart2);
    sounds["sound/mission.xml"] = Bytes(kMission);
    // Serves the sound layer from the `sounds` map and counts the successful reads by file; a name
    // that is missing fails and is not counted. The data manager has a reader of its own below,
    // which uses `files`.
    platform::fmod::SetFileReader([this](std::string_view name, std::vector<uint8_t>& bytes, std::string& error) {
      const auto found = sounds.find(std::string(name));
      if (found == sounds.end()) {
        error = "no such file";
        return false;
      }
      ++reads[found->first];
      bytes = found->second;
      return true;
    });
    data = std::make_unique<kv::kvDataManager>();
    data->SetInstance(data.get());
    ASSERT_TRUE(data->Initialize());
    data->SetResourceReader([this](const kv::kvString& path, std::string& bytes) {
      std::string key = path.ToUtf8();
      // Paths are compared in lower case, so the keys put into `files` must be lower case too. The
      // cast to unsigned char is needed because tolower is undefined for negative char values,
      // such as the bytes of a UTF-8 name.
      for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      const auto found = files.find(key);
      if (found == files.end()) return false;
      bytes = found->second;
      return true;
    });
    log = std::make_unique<test::LogCapture>();
  }
  void TearDown() override {
    // The service goes first, while the log, the data manager, the file reader and the loopback
    // driver it was built on are still there. The data manager is taken out as the global instance
    // before it is deleted, so no pointer to it remains.
    sound.reset();
    log.reset();
    data->SetInstance(nullptr);
    data.reset();
    platform::fmod::SetFileReader({});
    platform::fmod::SetLoopbackDriver(false);
    platform::SetMonotonicClock(nullptr);
    snd_evt::_snd_system::settings = snd_evt::_snd_system::_snd_settings{};
  }

  static std::vector<uint8_t> Bytes(const char* text) { return std::vector<uint8_t>(text, text + std::strlen(text)); }

  // Loads the data tree "/root/preferences/sounds" made of these parts.
  void Data(const std::string& system, const std::string& body = kBody) {
    // Replaces the whole data tree on each call. A running service does not notice until its next
    // initialize(), which is how the restart tests swap good data for bad. The logic's prototypes
    // stand beside the sounds because unit and weapon sounds are matched to them by name.
    files["main.xml"] = "<root><preferences>" + std::string(kLogicPrototypes) + "<sounds>" + system + body +
                        "</sounds></preferences></root>";
    ASSERT_TRUE(data->LoadRoot(u"main.xml"));
  }
  SettingsSoundSystem& Sound() {
    // Made on first use, so a test can call sound.reset() and get a fresh service from the next
    // call. References and pointers taken from the old one are then dead.
    if (!sound) sound = std::make_unique<SettingsSoundSystem>();
    return *sound;
  }
  // The enabled setting is known after initialize() has read it, so it is checked second. With
  // sound switched off enable() is skipped and the start still counts as a success.
  bool Start() { return Sound().initialize(false) && (!snd_evt::_snd_system::settings.enabled || Sound().enable(false)); }
  std::vector<std::string> Reports() {
    std::vector<std::string> out;
    // Takes the text from lines of the form "snd_report_error: <place>: result <n>: <text>". The
    // 18 and 9 are the lengths of the two markers searched for, and 2 skips the colon and space. A
    // line without the result part is returned whole.
    for (const std::u16string& line : log->Lines()) {
      const std::string narrow = kv::kvString(line).ToUtf8();
      const size_t hook = narrow.find("snd_report_error: ");
      if (hook == std::string::npos) continue;
      const size_t result = narrow.find(": result ", hook + 18);
      const size_t text = result == std::string::npos ? std::string::npos : narrow.find(": ", result + 9);
      out.push_back(text == std::string::npos ? narrow : narrow.substr(text + 2));
    }
    // Empties the log, so each call gives the reports since the previous one. Several tests call
    // this just to drop what came before the step they look at.
    log->Clear();
    return out;
  }
  std::vector<float> Render(uint32_t frames) {
    // Two interleaved channels, so the block holds two floats for each frame.
    std::vector<float> block(size_t{frames} * 2);
    EXPECT_EQ(platform::fmod::RenderLoopback(Sound().low_level_system(), block.data(), frames), FMOD_OK);
    return block;
  }
  // Renders and updates in steps of 50 ms.
  void Play(double seconds) {
    // Adding 0.5 rounds to the nearest step: 0.3 / 0.05 can come out slightly below 6 and would
    // otherwise lose one. Each step renders 2400 frames, 50 ms at 48 kHz, and moves the layer's
    // clock and the service's time by the same amount, so the two do not drift apart.
    for (int steps = static_cast<int>(seconds / 0.05 + 0.5); steps > 0; --steps) {
      Render(2400);
      clock.Advance(0.05);
      now += 0.05f;
      Sound().update(now);
    }
  }

  soundtest::ManualClock clock;
  std::map<std::string, std::vector<uint8_t>> sounds;
  std::map<std::string, int> reads;  // of each sound file
  std::map<std::string, std::string> files;
  std::unique_ptr<kv::kvDataManager> data;
  std::unique_ptr<test::LogCapture> log;
  std::unique_ptr<SettingsSoundSystem> sound;
  float now = 0.0f;
};

TEST_F(SoundSystemTest, ChannelSettingsAreRoundedDownToWholeStepsWithinTheirRange) {
  Data(kSystem);
  // Channels go in steps of 1000 from 1000 to 3000 and mixed channels in steps of 32 with at least
  // 32. So 2999 gives 2000 and 70 gives 64, while 500 and 0 are raised to the lower bounds and
  // 9000 is cut to 3000.
  const struct {
    int channels, mixed, wantChannels, wantMixed;
  } cases[] = {{500, 0, 1000, 32}, {2999, 70, 2000, 64}, {9000, 100, 3000, 96}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.channels);
    Sound().values = {{u"settings/sound/channels", Variant::fromInt(c.channels)},
                      {u"settings/sound/channels_mix", Variant::fromInt(c.mixed)},
                      {u"settings/sound/enabled", Variant::fromInt(0)}};
    ASSERT_TRUE(Sound().initialize(false));
    EXPECT_EQ(snd_evt::_snd_system::settings.channels, c.wantChannels);
    EXPECT_EQ(snd_evt::_snd_system::settings.software_channels, c.wantMixed);
    ASSERT_TRUE(Sound().shutdown(false));
  }
  // With the user's values gone, both remaining sources of a setting show: 2000 channels come from
  // kSystem, and the mixed channels, which kSystem does not mention, fall to the built-in 32.
  Sound().values.clear();
  ASSERT_TRUE(Sound().initialize(false));
  EXPECT_EQ(snd_evt::_snd_system::settings.channels, 2000) << "the data's value without a setting";
  EXPECT_EQ(snd_evt::_snd_system::settings.software_channels, 32) << "the default without either";
  EXPECT_FLOAT_EQ(snd_evt::_snd_system::settings.sources_period, 0.25f);
  EXPECT_NE(snd_evt::_snd_system::settings.allocate, nullptr);
}

TEST_F(SoundSystemTest, WithoutSystemDataTheServiceStaysOffAndHoldsNothing) {
  // The tree still has prototypes and supervisors, just no system node. The checks below show that
  // a service which refuses to start does not keep those parts either.
  Data("");
  EXPECT_FALSE(Sound().initialize(false));
  EXPECT_FALSE(Sound().is_initialized());
  EXPECT_TRUE(Sound().prototypes().empty());
  EXPECT_EQ(Sound().master_supervisor(), nullptr);
  // The options screen's restart enables whatever its initialize gave: a system that never made
  // its event system stays off.
  EXPECT_FALSE(Sound().enable(true));
  EXPECT_FALSE(Sound().is_enabled());
  EXPECT_FALSE(Sound().has_frame_handler());
}

TEST_F(SoundSystemTest, SoundSwitchedOffLoadsTheDataButNoProjectAndRunsNoFrames) {
  Data(kSystem);
  Sound().values = {{u"settings/sound/enabled", Variant::fromInt(0)}};
  // Succeeds because the setting is off and enable() is not called. Prototypes and the interface
  // source exist all the same, so lookups by the game work without sound; projects and the frame
  // handler belong to enable().
  ASSERT_TRUE(Start());
  EXPECT_TRUE(Sound().is_initialized());
  EXPECT_FALSE(Sound().is_enabled());
  EXPECT_NE(Sound().find_prototype(u"crate"), nullptr);
  EXPECT_NE(Sound().gui(), nullptr);
  EXPECT_TRUE(Sound().projects().empty());
  EXPECT_FALSE(Sound().has_frame_handler());
}

TEST_F(SoundSystemTest, EnablingLoadsProjectsPartsCategoriesAndTheirSettings) {
  Data(kSystem);
  Sound().values = {{u"settings/sound/categories/music/enabled", Variant::fromInt(0)},
                    {u"settings/sound/categories/effects/volume", Variant::fromFloat(0.5f)}};
  ASSERT_TRUE(Start());
  EXPECT_TRUE(Sound().has_frame_handler());
  ASSERT_EQ(Sound().projects().count(u"game"), 1u);
  const snd_evt::_snd_project_record& game = Sound().projects().at(u"game");
  // The three parts share one record under the base name. Its index maps an event path to the
  // suffix of the part that holds it, so a request for "game/far/wind" goes to "_p02" without the
  // caller knowing about parts.
  EXPECT_EQ(game.projects.size(), 3u) << "the base and parts 1 and 2";
  EXPECT_EQ(game.event_index.at(u"far/wind"), u"_p02") << "a later part wins";
  EXPECT_EQ(game.event_index.at(u"world/boom"), u"_p01");
  EXPECT_EQ(Sound().projects().count(u"absent"), 0u) << "a sibling of another name is read and fails alone";
  for (const char16_t* name : {u"master", u"music", u"effects"}) EXPECT_EQ(Sound().categories().count(name), 1u) << kv::kvString(name).ToUtf8();
  bool muted = false;
  ASSERT_TRUE(Sound().categories().at(u"music")->get_muted(&muted));
  EXPECT_TRUE(muted);
  EXPECT_NE(Sound().categories().at(u"effects")->compressor(), nullptr);
  // Preset to values that differ from the expected defaults, so a call that leaves an output
  // untouched is noticed.
  float threshold = 1, attack = 0, release = 0, gain = 1;
  ASSERT_TRUE(Sound().categories().at(u"effects")->get_compressor_params(&threshold, &attack, &release, &gain));
  EXPECT_FLOAT_EQ(threshold, 0.0f);
  EXPECT_FLOAT_EQ(attack, 50.0f);
  EXPECT_FLOAT_EQ(release, 50.0f);
  EXPECT_FLOAT_EQ(gain, 0.0f);

  // A restart keeps the music muted and the sources.
  snd_evt::_snd_source* gui = Sound().gui();
  // The four steps of a restart, in the order they need; && stops at the first that fails. The
  // argument true asks each step to keep the sources, which is why the interface source is the
  // same object afterwards.
  ASSERT_TRUE(Sound().disable(true) && Sound().shutdown(true) && Sound().initialize(true) && Sound().enable(true));
  EXPECT_EQ(Sound().gui(), gui);
  ASSERT_TRUE(Sound().categories().at(u"music")->get_muted(&muted));
  EXPECT_TRUE(muted);
}

TEST_F(SoundSystemTest, ProjectPartsAreNumberedWithoutGapsAndOnlyAOnePreloads) {
  // A project of one event sounding its own file.
  const auto project = [this](const std::string& file, const std::string& name, const std::string& event) {
    // Each project gets a sound file named after itself, so the read counter tells which project's
    // sound data was loaded. The file name is given separately, since "bare" has no extension.
    sounds["sound/" + file] = Bytes(("<project name=\"" + name + "\"><group name=\"g\"><event name=\"" + event +
                                     "\"><sound file=\"" + name + ".wav\"/></event></group></project>")
                                        .c_str());
    sounds["sound/" + name + ".wav"] = soundtest::ToneWave(2400);
  };
  project("gap.xml", "gap", "base");
  project("gap_p01.xml", "gap_p01", "one");
  project("gap_p03.xml", "gap_p03", "three");
  project("bare", "bare", "base");
  project("bare_p01", "bare_p01", "one");
  project("soft.xml", "soft", "base");
  project("zero.xml", "zero", "base");
  Data(R"xml(<system><projects path="sound">
      <project name="gap.xml" preload="1"/><project name="bare"/>
      <project name="soft.xml" preload="true"/><project name="zero.xml" preload="01"/>
    </projects></system>)xml");
  ASSERT_TRUE(Start());
  // Parts are tried in the order 1, 2, 3 until one is missing. Part 2 does not exist here, so the
  // search ends and part 3 is not even asked for, as the read count of 0 shows.
  const snd_evt::_snd_project_record& gap = Sound().projects().at(u"gap");
  EXPECT_EQ(gap.projects.size(), 2u) << "part 3 without part 2 is not loaded";
  EXPECT_EQ(gap.event_index.count(u"g/one"), 1u);
  EXPECT_EQ(gap.event_index.count(u"g/three"), 0u);
  EXPECT_EQ(reads["sound/gap_p03.xml"], 0);
  for (const std::string& report : Reports())
    EXPECT_EQ(report.find("EventSystem::load"), std::string::npos) << report << ": a missing part is no failure";
  EXPECT_EQ(Sound().projects().at(u"bare").projects.size(), 2u) << "a name without a dot: parts without extension";
  // The sound layer reads every sound of a project once as it loads it (to check it), and again
  // when it loads the event's data: with the project when preloaded, else once the event is wanted.
  EXPECT_EQ(reads["sound/gap.wav"], 2) << "preloaded with its project";
  EXPECT_EQ(reads["sound/gap_p01.wav"], 2) << "its parts too";
  EXPECT_EQ(reads["sound/soft.wav"], 1) << "\"true\" is no \"1\"";
  EXPECT_EQ(reads["sound/zero.wav"], 1) << "nor is \"01\"";
  // Asking for the event is what loads the data of a project that was not preloaded, so the count
  // goes from 1 to 2 with this call.
  EXPECT_NE(Sound().get_fmod_event(u"soft/g/base", false, true), nullptr);
  EXPECT_EQ(reads["sound/soft.wav"], 2) << "read once the event is wanted";
}

TEST_F(SoundSystemTest, PrototypesWorksAndRecordsFollowTheDataRules) {
  Data(kSystem);
  ASSERT_TRUE(Start());
  const std::vector<std::string> reports = Reports();
  const auto reported = [&](const std::string& text) {
    return std::find(reports.begin(), reports.end(), text) != reports.end();
  };
  EXPECT_TRUE(reported("Prototype with the name 'crate' already exists!"));
  EXPECT_TRUE(reported("Work with the name 'hit' already exists!"));
  EXPECT_TRUE(reported("Work with the id '3' already exists!"));
  EXPECT_TRUE(reported("Work with name 'empty' contains no records!"));
  EXPECT_TRUE(reported("Can't create a work with no name!"));
  EXPECT_TRUE(reported("Company with the name '(default)' already exists!"));

  snd_evt::_snd_prototype* crate = Sound().find_prototype(u"crate");
  ASSERT_NE(crate, nullptr);
  EXPECT_EQ(crate->find_work(u"other"), nullptr) << "the first prototype of a name stays";
  // The first "hit" stays and the later one of the same name is dropped. "hit2" repeats type 3,
  // which is already taken, so it is missing from the index by id but can still be found by name.
  snd_evt::_snd_work* hit = crate->find_work(u"hit");
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(crate->find_work_by_id(3), hit);
  EXPECT_NE(crate->find_work(u"hit2"), nullptr) << "a repeated id leaves the work reachable by name";
  ASSERT_EQ(hit->records().size(), 1u);
  const snd_evt::_snd_work_record& record = *hit->records()[0];
  EXPECT_EQ(record.index, 2);
  // Four parameters are given and two remain: index 1 is written twice and keeps the later 5 to 6,
  // index -1 is refused, and index 0 is a key-off, whose 7 is stored as 0.
  ASSERT_EQ(record.parameters.size(), 2u) << "the negative index is dropped";
  EXPECT_FLOAT_EQ(record.parameters.at(1).value, 5.0f) << "a later parameter of an index replaces the earlier";
  EXPECT_FLOAT_EQ(record.parameters.at(1).value_to, 6.0f);
  EXPECT_TRUE(record.parameters.at(0).keyoff);
  EXPECT_FLOAT_EQ(record.parameters.at(0).value, 0.0f) << "a key-off ignores its value";
  ASSERT_NE(crate->find_work(u"halt"), nullptr);
  EXPECT_TRUE(crate->find_work(u"halt")->records()[0]->stop);
  EXPECT_TRUE(crate->find_work(u"halt")->records()[0]->event.empty()) << "a stop record with an event stays a stop";

  snd_evt::_snd_prototype* unit = Sound().find_prototype(u"NoSuchUnit");
  ASSERT_NE(unit, nullptr) << "a unit prototype without a logic unit stays";
  EXPECT_NE(dynamic_cast<SoundUnitPrototype*>(unit), nullptr);
  EXPECT_NE(unit->find_work(u"create"), nullptr);
  EXPECT_TRUE(unit->class_name().empty());
  // The data ask for a tank class, but a unit the logic does not know loses its class name, so a
  // plain source is made. create_source() hands the object over, and the test deletes it.
  snd_evt::_snd_source* plain = Sound().create_source(u"NoSuchUnit");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(typeid(*plain), typeid(snd_evt::_snd_source)) << "its sources are of the base class";
  delete plain;
  for (const auto& [id, indexed] : Sound().prototypes_by_category()[SOUND_PROTOTYPE_UNITS])
    EXPECT_NE(indexed, unit) << "not in the units' index by id";
}

TEST_F(SoundSystemTest, CompanySupervisorsComeFromTheirTemplateOrTheDefault) {
  Data(kSystem);
  ASSERT_TRUE(Start());
  snd_evt::_snd_supervisor* ground = Sound().find_supervisor(u"ground");
  snd_evt::_snd_supervisor* air = Sound().find_supervisor(u"air");
  ASSERT_NE(ground, nullptr);
  ASSERT_NE(air, nullptr);
  EXPECT_EQ(ground->parent(), Sound().master_supervisor()) << "parent supervisors hang below the master";
  EXPECT_EQ(ground->max_playbacks, 8);
  EXPECT_EQ(air->max_playbacks, -1) << "unlimited by default";

  // "Planes" has its own template, which wins over the defaults. Its closeupper "sky" is not
  // defined anywhere in the data; the name is stored as given and does not stop the start.
  snd_evt::_snd_supervisor* planes = Sound().create_company_supervisor(u"Planes");
  ASSERT_NE(planes, nullptr);
  EXPECT_EQ(planes->parent(), air);
  EXPECT_EQ(planes->closeupper_name, u"sky");
  // No template is called "Rifles", so the first "(default)" is used and the second, the tank one
  // under "air", was refused as a duplicate. The template names no closeupper, so the one of its
  // parent "ground" is taken over.
  snd_evt::_snd_supervisor* other = Sound().create_company_supervisor(u"Rifles");
  ASSERT_NE(other, nullptr) << "the first default template";
  EXPECT_EQ(other->parent(), ground);
  EXPECT_EQ(other->max_playbacks, 4);
  EXPECT_EQ(other->closeupper_name, u"near") << "the parent's closeupper";
  EXPECT_TRUE(other->name().empty());
  EXPECT_EQ(Sound().find_supervisor(u""), nullptr) << "company supervisors have no name";

  std::string body = kBody;
  // Cuts everything from the first default company up to "Planes", which removes both defaults in
  // one go. Without them an unknown company gets null, and callers have to expect that.
  body.erase(body.find("<company name=\"(default)\""), body.find("<company name=\"Planes\"") - body.find("<company name=\"(default)\""));
  sound.reset();
  Data(kSystem, body);
  ASSERT_TRUE(Start());
  EXPECT_EQ(Sound().create_company_supervisor(u"Rifles"), nullptr) << "no template, no default";
}

TEST_F(SoundSystemTest, NamesAndClassesTheDataRequiresStopTheStart) {
  const struct {
    const char* node;
    const char* report;
  } cases[] = {
      {"<closeuppers><closeupper class_name='SoundCloseupper'/></closeuppers>", "Can't create a closeupper with no name!"},
      {"<closeuppers><closeupper name='x'/></closeuppers>", "Can't create a closeupper with no class_name!"},
      {"<parent_supervisors><supervisor class_name='master'/></parent_supervisors>", "Can't create a supervisor with no name!"},
      {"<parent_supervisors><supervisor name='x'/></parent_supervisors>", "Can't create a supervisor with no class_name!"},
      {"<company_supervisors><company class_name='x' parent='ground'/></company_supervisors>", "Can't create a company with no name!"},
      {"<company_supervisors><company name='Solo' parent='ground'/></company_supervisors>", "Can't create a company with no class_name!"},
      {"<objects><prototype/></objects>", "Can't create a prototype with no name!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.report);
    sound.reset();
    // The bad node is put in front of the good data, so it is met before anything in kBody of its
    // kind. A new service for each case keeps one failed start from influencing the next.
    Data(kSystem, std::string(c.node) + kBody);
    // Drops the reports of loading the tree, so that the search below finds only what initialize()
    // said.
    Reports();
    EXPECT_FALSE(Sound().initialize(false));
    const std::vector<std::string> reports = Reports();
    EXPECT_NE(std::find(reports.begin(), reports.end(), c.report), reports.end());
    EXPECT_TRUE(Sound().prototypes().empty());
  }
  sound.reset();
  snd_evt::snd_reset_report_limits();  // the layer's report was said often enough above
  Data(kSystem);
  Reports();
  ASSERT_TRUE(Sound().initialize(false));
  const std::vector<std::string> reports = Reports();
  EXPECT_NE(std::find(reports.begin(), reports.end(), "Can't create a closeup layer with no class_name!"), reports.end())
      << "a layer without a class is skipped, the start goes on";
}

TEST_F(SoundSystemTest, AFailedStartReleasesWhatItLoaded) {
  std::string body = kBody;
  // Added at the end, so prototypes, templates and supervisors have been read when the missing
  // parent is found. That gives the failed start something to release, which is the point of the
  // checks below.
  body += R"xml(<company_supervisors><company name="Lost" class_name="x" parent="nobody"/></company_supervisors>)xml";
  Data(kSystem, body);
  EXPECT_FALSE(Sound().initialize(false));
  EXPECT_EQ(Reports().back(), "Can't find a parent supervisor with the name 'nobody' for the company!");
  EXPECT_TRUE(Sound().prototypes().empty()) << "a later start would meet stale prototypes";
  EXPECT_TRUE(Sound().company_templates().empty());
  EXPECT_TRUE(Sound().supervisors().empty());
  EXPECT_EQ(Sound().master_supervisor(), nullptr);
}

// A restart whose data no longer loads: the sources, supervisors and generators the display's
// entities name stay (they were deleted, and the entities named freed sources); the prototypes
// and templates go, as the shutdown for the restart let them go. A later restart on good data
// goes on with the same sources.
TEST_F(SoundSystemTest, AFailedRestartKeepsTheSourcesTheEntitiesName) {
  Data(kSystem);
  ASSERT_TRUE(Start());
  snd_evt::_snd_supervisor* planes = Sound().create_company_supervisor(u"Planes");
  // Enters the supervisor under company id 7, so the test can ask later whether the table still
  // leads to the same object.
  Sound().register_company_supervisor(7, planes);
  snd_evt::_snd_source* ambient = Sound().ambient();
  ASSERT_NE(ambient, nullptr);
  snd_evt::_snd_closeupper* near = Sound().closeuppers().at(u"near");
  const size_t sources = Sound().sources().size();
  // The shutdown for a restart drops prototypes and templates but leaves the sources, the
  // closeuppers and the company table. The pointers taken above stay valid through the failed
  // start that follows.
  ASSERT_TRUE(Sound().disable(true) && Sound().shutdown(true));

  std::string body = kBody;
  body += R"xml(<company_supervisors><company name="Lost" class_name="x" parent="nobody"/></company_supervisors>)xml";
  Data(kSystem, body);
  EXPECT_FALSE(Sound().initialize(true));
  EXPECT_TRUE(Sound().prototypes().empty());
  EXPECT_TRUE(Sound().company_templates().empty());
  EXPECT_EQ(Sound().ambient(), ambient);
  EXPECT_EQ(Sound().sources().size(), sources);
  EXPECT_EQ(Sound().company_supervisor(7), planes);
  EXPECT_EQ(Sound().closeuppers().at(u"near"), near);

  // The good data again: prototypes are read anew while the sources and company supervisors made
  // before the failure are taken over, compared here by address.
  Data(kSystem);
  ASSERT_TRUE(Sound().initialize(true) && Sound().enable(true));
  EXPECT_EQ(Sound().ambient(), ambient);
  EXPECT_EQ(Sound().company_supervisor(7), planes);
  EXPECT_FALSE(Sound().prototypes().empty());
}

TEST_F(SoundSystemTest, TheInterfaceSoundAndTheMusicAreHeard) {
  Data(kSystem);
  ASSERT_TRUE(Start());
  Play(0.1);
  EXPECT_LT(soundtest::ToneLevel(Render(2400), 1000.0), 0.01);
  Sound().PlayGuiSound(u"click");
  // The sound is heard after the service's next update, so one is run before rendering.
  Sound().update(now += 0.05f);
  EXPECT_GT(soundtest::ToneLevel(Render(2400), 1000.0), 0.05);
  // The click and the music use the same tone file. Half a second lets the click run out, so that
  // the next measurement can be due to the music alone.
  Play(0.5);
  EXPECT_TRUE(Sound().PlayMusic(u"theme"));
  EXPECT_EQ(Sound().music_name(), u"theme");
  Play(0.1);
  EXPECT_GT(soundtest::ToneLevel(Render(2400), 1000.0), 0.05) << "the music loops";
  EXPECT_TRUE(Sound().PlayMusic(u"theme")) << "the current music";
  // An empty name stands for the current music. While it is playing nothing is started and the
  // answer is false, so false does not mean that there is silence.
  EXPECT_FALSE(Sound().PlayMusic(u"")) << "still playing: it goes on";
  EXPECT_FALSE(Sound().PlayMusic(u"march")) << "no such work";
  // The name is taken over although no work of that name exists. An empty name after this means
  // "march", which is why the last call fails once the old music has been stopped.
  EXPECT_EQ(Sound().music_name(), u"march");
  Sound().music()->stop_all(false);
  Play(0.1);
  EXPECT_LT(soundtest::ToneLevel(Render(2400), 1000.0), 0.01);
  EXPECT_FALSE(Sound().PlayMusic(u"")) << "the current name has no work";
}

TEST_F(SoundSystemTest, ASavedGameBringsBackTheMissionProjectTheMusicAndTheAmbience) {
  Data(kSystem);
  ASSERT_TRUE(Start());
  EXPECT_FALSE(Sound().load_mission_project(u"lost.xml"));
  ASSERT_TRUE(Sound().load_mission_project(u"mission.xml"));
  EXPECT_EQ(Sound().projects().count(u"mission"), 1u);
  // The old project is unloaded before the new one is tried, so a failure leaves no mission
  // project at all, while the stored name still says "mission.xml". A caller cannot tell from the
  // name alone whether the project is loaded.
  EXPECT_FALSE(Sound().load_mission_project(u"lost.xml"));
  EXPECT_EQ(Sound().projects().count(u"mission"), 0u) << "the previous project goes first";
  EXPECT_EQ(Sound().mission_project(), u"mission.xml") << "a project that does not load leaves the name";
  ASSERT_TRUE(Sound().load_mission_project(u"mission.xml"));
  Sound().PlayMusic(u"theme");
  kv::kvMemStream stream;
  {
    // Holder, archive and scope live in this block, so writing is finished before the stream is
    // read. The last argument of Rebind() chooses the direction: false writes, true reads.
    ArchiveHolder holder;
    kv::Archive* ar = holder.CreateSimple();
    SimpleArchive::Rebind(ar, &stream, false);
    kv::ArchiveScope scope(*ar);
    Sound().Serialize(*ar);
    EXPECT_FALSE(ar->Failed());
  }
  // A new service, so whatever it knows after loading has come out of the stream and not from
  // memory.
  sound.reset();
  ASSERT_TRUE(Start());
  EXPECT_FALSE(Sound().ambient()->active) << "off until a game is loaded";
  stream.Seek(0, kv::kvSeekBegin);
  {
    ArchiveHolder holder;
    kv::Archive* ar = holder.CreateSimple();
    SimpleArchive::Rebind(ar, &stream, true);
    kv::ArchiveScope scope(*ar);
    Sound().Serialize(*ar);
    EXPECT_FALSE(ar->Failed());
  }
  EXPECT_EQ(Sound().mission_project(), u"mission.xml");
  EXPECT_EQ(Sound().projects().count(u"mission"), 1u);
  EXPECT_EQ(Sound().music_name(), u"theme");
  EXPECT_TRUE(Sound().ambient()->active);
  // The ambience was off before the load, so this slot shows that loading switches the source on
  // and also starts its "cannonade_start" work.
  EXPECT_NE(Sound().ambient()->playback(0), nullptr) << "cannonade_start";
  EXPECT_NE(Sound().music()->playback(0), nullptr);

  // An archive that fails clears both names.
  kv::kvMemStream empty;
  ArchiveHolder holder;
  kv::Archive* ar = holder.CreateSimple();
  // Reading from an empty stream fails at the first value. The names set by the earlier load must
  // then be cleared and not kept as if they belonged to this game.
  SimpleArchive::Rebind(ar, &empty, true);
  kv::ArchiveScope scope(*ar);
  Sound().Serialize(*ar);
  EXPECT_TRUE(Sound().mission_project().empty());
  EXPECT_TRUE(Sound().music_name().empty());
}

TEST_F(SoundSystemTest, TimedUpdatesKeepTheirPeriodsUntilTimeRunsBack) {
  Data(kSystem);
  ASSERT_TRUE(Start());
  Sound().steps.clear();
  Sound().update(1.0f);
  // 0.1 s have passed and the sources wait for 0.25 s, so their step is left out while the
  // listener and the system run on each call.
  Sound().update(1.1f);  // the sources' period is a quarter second
  EXPECT_EQ(Sound().steps, (std::vector<std::string>{"listener", "sources", "system", "listener", "system"}));
  Sound().steps.clear();
  // Time goes from 1.1 back to 0.5, as when another game is loaded. A plain comparison with the
  // last update would hold the sources back until the old time was reached again; they run at once
  // instead.
  Sound().update(0.5f);
  EXPECT_EQ(Sound().steps, (std::vector<std::string>{"listener", "sources", "system"})) << "a clock that ran back";
}

TEST_F(SoundSystemTest, TheListenerFollowsTheCameraAndAJumpGivesOneUpdateOfVelocity) {
  Data(kSystem);
  ASSERT_TRUE(Start());
  Sound().update(1.0f);
  Sound().camera.translation = crvVec3{0.0f, 0.0f, 100.0f};
  Sound().update(1.5f);
  snd_evt::_snd_listener* listener = Sound().get_listener(0);
  EXPECT_FLOAT_EQ(listener->position().z, 100.0f);
  // 100 m in 0.5 s gives 200 m/s for this update. At the next one the camera has not moved, so the
  // velocity returns to 0. Forward +z and up +y follow from the rotation that the test leaves
  // alone.
  EXPECT_FLOAT_EQ(listener->velocity().z, 200.0f);
  Sound().update(2.0f);
  EXPECT_FLOAT_EQ(listener->velocity().z, 0.0f);
  EXPECT_FLOAT_EQ(listener->forward().z, 1.0f);
  EXPECT_FLOAT_EQ(listener->up().y, 1.0f);
}

TEST_F(SoundSystemTest, EffectActionsOfTypeZeroPlayTheirEventWhereTheEffectIs) {
  Data(kSystem);
  ASSERT_TRUE(Start());
  // The hook is a static function, so it reaches the service through this instance pointer. It is
  // cleared at the end of the test, before the service is deleted.
  Sound().SetInstance(&Sound());
  Play(0.1);
  // Fires one effect, updates once so that it starts, measures it, and then plays half a second so
  // that its tail does not reach the next measurement. The listener is at the origin, so the sign
  // of x decides the side.
  const auto heard = [&](int type, float x) {
    const crv::AppEffectRecord record{type, u"game/world/shot", u"unused", crvVec3{x, 0.0f, 0.0f}};
    SoundSystem::effect_sound_hook(record);
    Sound().update(now += 0.05f);
    std::vector<float> block = Render(4800);
    Play(0.5);
    return std::pair{soundtest::ChannelRms(block, 0), soundtest::ChannelRms(block, 1)};
  };
  const auto [rightLeft, rightRight] = heard(0, 20.0f);
  EXPECT_GT(rightRight, 2.0 * rightLeft) << "to the right of the listener";
  const auto [leftLeft, leftRight] = heard(0, -20.0f);
  EXPECT_GT(leftLeft, 2.0 * leftRight) << "to the left";
  const auto [otherLeft, otherRight] = heard(1, 20.0f);
  EXPECT_LT(otherLeft + otherRight, 0.001) << "other types are not the sound system's";
  Sound().SetInstance(nullptr);
}

TEST_F(SoundSystemTest, ARestartThatKeepsTheSourcesLoadsTheMissionProjectAgain) {
  Data(kSystem);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(Sound().load_mission_project(u"mission.xml"));
  snd_evt::_snd_supervisor* planes = Sound().create_company_supervisor(u"Planes");
  Sound().register_company_supervisor(7, planes);
  snd_evt::_snd_source* ambient = Sound().ambient();
  snd_evt::_snd_closeupper* near = Sound().closeuppers().at(u"near");
  ASSERT_TRUE(Sound().disable(true) && Sound().shutdown(true));
  EXPECT_TRUE(Sound().projects().empty());
  EXPECT_TRUE(Sound().prototypes().empty()) << "read again";
  // The mission project is not part of the system data. It comes back because its name was kept
  // through the shutdown and enable() loads it again.
  ASSERT_TRUE(Sound().initialize(true) && Sound().enable(true));
  EXPECT_EQ(Sound().ambient(), ambient);
  EXPECT_EQ(Sound().company_supervisor(7), planes);
  EXPECT_EQ(Sound().closeuppers().at(u"near"), near) << "the generators stay";
  EXPECT_EQ(Sound().find_supervisor(u"air"), planes->parent());
  EXPECT_EQ(Sound().projects().count(u"mission"), 1u);
  EXPECT_EQ(Sound().mission_project(), u"mission.xml");
  // The same steps with false give everything up: mission name, company table, ambient source and
  // closeuppers. The pointers taken earlier in this test are dead from here on.
  ASSERT_TRUE(Sound().disable(false) && Sound().shutdown(false));
  EXPECT_TRUE(Sound().mission_project().empty());
  EXPECT_EQ(Sound().company_supervisor(7), nullptr);
  EXPECT_EQ(Sound().ambient(), nullptr);
  EXPECT_TRUE(Sound().closeuppers().empty());
}

// The options screen's restart: new settings read, the sources kept, the music started again on
// the new system; asked to stay off, the system is initialised but silent.
TEST_F(SoundSystemTest, ARestartReadsTheNewSettingsKeepsTheSourcesAndPlaysTheMusicAgain) {
  Data(kSystem);
  ASSERT_TRUE(Start());
  snd_evt::_snd_source* music = Sound().music();
  ASSERT_TRUE(Sound().PlayMusic(u"theme"));
  Play(0.1);
  ASSERT_GT(soundtest::ToneLevel(Render(2400), 1000.0), 0.05);
  // Changed while the service runs, which has no effect until the restart reads the settings
  // again.
  Sound().values[u"settings/sound/channels"] = Variant::fromInt(1000);
  ASSERT_TRUE(Sound().Restart(true));
  EXPECT_EQ(snd_evt::_snd_system::settings.channels, 1000);
  // The entities and the service hold the source by pointer, so the restart has to play the music
  // again on the same object and not on a new one.
  EXPECT_EQ(Sound().music(), music);
  EXPECT_TRUE(Sound().IsEnabled());
  Play(0.1);
  EXPECT_GT(soundtest::ToneLevel(Render(2400), 1000.0), 0.05) << "the music plays on";
  ASSERT_TRUE(Sound().Restart(false));
  EXPECT_TRUE(Sound().is_initialized());
  EXPECT_FALSE(Sound().IsEnabled());
}

// The service's voice chat: its settings from the user's record device, its update with the
// system's, enabled and disabled with sound, and started again, speakers kept, by a restart.
TEST_F(SoundSystemTest, TheVoiceChatRunsWithTheServiceAndARestartStartsItAgain) {
  sounds["sound/voicechat.xml"] = Bytes(R"xml(<?xml version="1.0" encoding="UTF-8"?>
<project name="voicechat"><group name="playbacks"><event name="playback_event"><programmer name="speaker"/></event></group></project>
)xml");
  Data(R"xml(<system><projects path="sound"><project name="game.xml"/><project name="voicechat.xml"/></projects></system>)xml");
  Sound().values[u"settings/sound/voice/record_device_id"] = Variant::fromInt(3);
  ASSERT_TRUE(Start());
  // The record driver comes from the user's setting, while quality 6 and the delay 0.25 come from
  // this call. Starting succeeds with driver 3; it is the recording that fails later, as the
  // loopback system has no such driver.
  ASSERT_TRUE(Sound().start_voice_chat(false, 0, 6, 0.25f));
  SoundVoiceChat& chat = Sound().voice_chat();
  ASSERT_NE(chat.settings(), nullptr);
  EXPECT_EQ(chat.settings()->record_driver, 3);
  EXPECT_EQ(chat.settings()->quality, 6);
  EXPECT_EQ(chat.settings()->buffer_length, 2.0f);
  EXPECT_EQ(chat.settings()->playback_delay, 0.25f);
  EXPECT_NE(chat.settings()->clock, nullptr);
  EXPECT_EQ(chat.settings()->playback_event, SoundSystem::kVoicePlaybackEvent);
  EXPECT_FALSE(chat.start_recording()) << "the loopback system records from driver 0 only";

  Sound().values[u"settings/sound/voice/record_device_id"] = Variant::fromInt(0);
  // Starting again replaces the settings of the running chat. The second argument selects the rate
  // by number: 1 gives 16000 here.
  ASSERT_TRUE(Sound().start_voice_chat(false, 1, 6, 0.25f));
  EXPECT_EQ(chat.settings()->sample_rate, 16000);
  ASSERT_TRUE(chat.start_recording());
  const int id = chat.add_playback();
  ASSERT_TRUE(chat.start_playback(id));
  Play(0.2);
  EXPECT_NE(chat.recorder().ring(), nullptr) << "the system's update polls the recorder";
  // With no buffer the call copies nothing and still answers with a positive amount, which shows
  // that recorded data is waiting.
  EXPECT_GT(chat.read_recorded(nullptr, nullptr, nullptr, 0), 0);
  constexpr uint32_t kRunning = SoundVoicePlayback::kRunning;
  ASSERT_TRUE(Sound().disable(false));
  // Switching sound off takes away the enabled bit alone. The speaker still counts as started, so
  // enable() below brings it back to running without a new start_playback().
  EXPECT_EQ(chat.playback(id)->state(), kRunning & ~SoundVoicePlayback::kEnabled);
  EXPECT_EQ(chat.recorder().ring(), nullptr);
  ASSERT_TRUE(Sound().enable(false));
  Play(0.1);
  EXPECT_EQ(chat.playback(id)->state(), kRunning) << "enabled again, it plays on";
  EXPECT_NE(chat.recorder().ring(), nullptr);

  ASSERT_TRUE(Sound().disable(true) && Sound().shutdown(true));
  EXPECT_EQ(chat.settings(), nullptr);
  ASSERT_TRUE(Sound().initialize(true) && Sound().enable(true));
  ASSERT_NE(chat.settings(), nullptr);
  EXPECT_EQ(chat.settings()->sample_rate, 16000);
  ASSERT_NE(chat.playback(id), nullptr) << "the speakers stay";
  Play(0.1);
  // A full restart goes further than disable and enable: the speaker and its id survive, but the
  // started bit is gone, so the caller has to start it again.
  EXPECT_EQ(chat.playback(id)->state(), kRunning & ~SoundVoicePlayback::kStarted);
  EXPECT_TRUE(chat.start_playback(id));
  ASSERT_TRUE(Sound().disable(false) && Sound().shutdown(false));
  EXPECT_EQ(chat.settings(), nullptr);
  EXPECT_EQ(chat.playback_count(), 0u);
}

TEST_F(SoundSystemTest, AGameSavedWithoutSoundLoadsWithSound) {
  Data(kSystem);
  ASSERT_TRUE(Start());
  kv::kvMemStream stream;
  {
    ArchiveHolder holder;
    kv::Archive* ar = holder.CreateSimple();
    SimpleArchive::Rebind(ar, &stream, false);
    kv::ArchiveScope scope(*ar);
    // Writes what stands in for the sound state when no service is registered. The number after it
    // is a marker: if the reader took more or less than was written, it would not come back as 42.
    logic::SerializeSavedSoundPart(*ar);  // no sound part registered
    int32_t after = 42;
    ar->Member("after", after);
  }
  stream.Seek(0, kv::kvSeekBegin);
  // The registered part is a global pointer, so it is set just for the reading and cleared at the
  // end of the test, before the fixture deletes the service.
  logic::SetSavedSoundPart(&Sound());
  ArchiveHolder holder;
  kv::Archive* ar = holder.CreateSimple();
  SimpleArchive::Rebind(ar, &stream, true);
  kv::ArchiveScope scope(*ar);
  logic::SerializeSavedSoundPart(*ar);
  int32_t after = 0;
  ar->Member("after", after);
  EXPECT_FALSE(ar->Failed());
  EXPECT_EQ(after, 42) << "the same place holds the same values";
  EXPECT_TRUE(Sound().mission_project().empty());
  EXPECT_TRUE(Sound().ambient()->active);
  logic::ClearSavedSoundPart(&Sound());
  EXPECT_EQ(logic::GetSavedSoundPart(), nullptr);
}

std::string Slurp(const std::string& path) {
  // Reads the file as bytes. A file that is missing or cannot be opened gives an empty string,
  // which the callers treat as not found.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(SoundSystemTest, TheSampleSoundDataLoadsAndPlays) {
  // The logic's prototypes are read from this data tree and must not outlive it.
  struct ForgetPrototypes {
    // A destructor, so that the prototypes are dropped also when a failed ASSERT leaves the test
    // early. It runs at the end of the test body, before TearDown() deletes the data tree they
    // point into.
    ~ForgetPrototypes() { logic::ResetPrototypeStoreForTests(); }
  } forget;
  // The sample folder is linked beside the test binaries.
  const std::string folder = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
  files["game/main.xml"] = Slurp(folder + "/game/main.xml");
  ASSERT_FALSE(files["game/main.xml"].empty());
  ASSERT_TRUE(data->LoadRoot(u"game/main.xml"));
  // Takes the place of the fixture's reader, so the `sounds` map and its read counts play no part
  // in this test. An empty file is reported as missing.
  platform::fmod::SetFileReader([&](std::string_view name, std::vector<uint8_t>& bytes, std::string& error) {
    const std::string text = Slurp(folder + "/PackageSources/" + std::string(name));
    if (text.empty()) {
      error = "no such file";
      return false;
    }
    bytes.assign(text.begin(), text.end());
    return true;
  });
  ASSERT_TRUE(Start());
  EXPECT_EQ(Reports(), std::vector<std::string>{}) << "a project without parts is no failure";
  EXPECT_EQ(Sound().projects().count(u"sample"), 1u);
  for (const char16_t* name : {u"Rifle", u"TankGun", u"MediumTank", u"Truck", u"mob", u"ambient", u"music", u"gui"})
    EXPECT_NE(Sound().find_prototype(name), nullptr) << kv::kvString(name).ToUtf8();
  EXPECT_EQ(Sound().categories().count(u"effects"), 1u);
  auto* tank = dynamic_cast<SoundUnitPrototype*>(Sound().find_prototype(u"MediumTank"));
  ASSERT_NE(tank, nullptr);
  EXPECT_EQ(tank->class_name(), u"source_tank_class") << "the logic's unit prototype of that name exists";
  // The reference is the logic's prototype id, 0 or above once a match by name was found. The
  // units' index uses the same id as its key, as the next check shows.
  ASSERT_GE(tank->logic_reference(), 0);
  EXPECT_EQ(Sound().prototypes_by_category()[SOUND_PROTOTYPE_UNITS][tank->logic_reference()], tank);
  bool gun = false;
  for (const auto& [index, weapon] : tank->weapons()) {
    EXPECT_GE(index, 0);
    EXPECT_EQ(weapon->category(), SOUND_PROTOTYPE_WEAPONS);
    gun = gun || weapon == Sound().find_prototype(u"TankGun");
  }
  EXPECT_TRUE(gun) << "the weapon table holds the gun's prototype";
  EXPECT_GE(Sound().find_prototype(u"TankGun")->logic_reference(), 0);
  EXPECT_NE(Sound().create_company_supervisor(u"RifleSquad"), nullptr);
  for (const char16_t* event :
       {u"sample/world/explosion", u"sample/world/gun_shot", u"sample/weapons/rifle", SoundSystem::kVoicePlaybackEvent})
    EXPECT_NE(Sound().get_fmod_event(event, true, true), nullptr) << kv::kvString(event).ToUtf8();

  Sound().PlayMusic(u"theme");
  Play(0.2);
  double music = 0;
  // The sample music is not a pure tone, so its energy is summed instead of the level at one
  // frequency.
  for (float v : Render(22050)) music += double{v} * v;
  EXPECT_GT(music, 1.0) << "the Ogg Vorbis music is heard";
}

// The movies' tracks: the movie screen's Ogg Vorbis file (the sample's intro.ogg, a 660 Hz tone)
// and a video window's own sound (samples), outside the categories, until they are stopped.
TEST_F(SoundSystemTest, TheMoviesTracksAreHeardUntilTheyStop) {
  const std::string folder = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
  const std::string track = Slurp(folder + "/PackageSources/data/video/intro.ogg");
  ASSERT_FALSE(track.empty());
  sounds["data/video/intro.ogg"] = std::vector<uint8_t>(track.begin(), track.end());
  // Asked before the service has been started: tracks need a running sound system, and -1 is the
  // answer for a track that was not started.
  EXPECT_EQ(Sound().PlayTrackFile(u"data/video/intro.ogg", false), -1) << "sound is not on yet";
  Data(kSystem);
  ASSERT_TRUE(Start());
  EXPECT_EQ(Sound().PlayTrackFile(u"data/video/missing.ogg", false), -1);
  const int32_t file = Sound().PlayTrackFile(u"data/video/intro.ogg", true);
  ASSERT_GE(file, 0);
  Play(0.2);
  EXPECT_GT(soundtest::ToneLevel(Render(4800), 660.0), 0.05);
  EXPECT_TRUE(Sound().IsTrackPlaying(file));
  Sound().StopTrack(file);
  // The second stop has an id that no longer names a track and must do nothing.
  Sound().StopTrack(file);
  EXPECT_FALSE(Sound().IsTrackPlaying(file));
  Play(0.1);
  EXPECT_LT(soundtest::ToneLevel(Render(4800), 660.0), 0.01);

  std::vector<int16_t> tone(22050);
  // One second of 440 Hz at 22050 samples a second. The frequency differs from the 660 Hz of the
  // file, so a leftover of the first track could not pass for this one.
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<int16_t>(12000.0 * std::sin(2.0 * 3.14159265358979 * 440.0 * i / 22050.0));
  EXPECT_EQ(Sound().PlayTrackSamples(tone.data(), tone.size(), 3, 22050, 1.0f, false), -1) << "three channels";
  const int32_t own = Sound().PlayTrackSamples(tone.data(), tone.size(), 1, 22050, 1.0f, false);
  ASSERT_GE(own, 0);
  Play(0.2);
  EXPECT_GT(soundtest::ToneLevel(Render(4800), 440.0), 0.05);
  // Sound switched off stops every track.
  ASSERT_TRUE(Sound().disable(false));
  EXPECT_FALSE(Sound().IsTrackPlaying(own));
}

TEST_F(SoundSystemTest, AFailedEnableReleasesTheProjectsAndCategoriesItLoaded) {
  Data(kSystem);
  ASSERT_TRUE(Sound().initialize(false));
  // A compressor the output cannot make fails the category tree and so the enable.
  Sound().low_level_system()->close();
  EXPECT_FALSE(Sound().enable(false));
  EXPECT_EQ(Reports().back(), "Fail on FMOD::System::createDSPByType(FMOD_DSP_TYPE_COMPRESSOR)!");
  EXPECT_TRUE(Sound().projects().empty());
  EXPECT_TRUE(Sound().categories().empty());
  EXPECT_FALSE(Sound().has_frame_handler());
}

// An engine item standing where the test puts it.
class PlacedItem : public dsp::BaseController {
 public:
  static constexpr const char* kTypeName = "class test::PlacedItem";
  // GetTransform() returns the address of this matrix, so a test moves the item by writing to
  // `at`, and the next update of the sources sees the new place.
  explicit PlacedItem(float x, float z) { at.translation = crvVec3{x, 0.0f, z}; }
  const crvMat34* GetTransform() override { return &at; }
  crvMat34 at;
};

// An engine item of a unit that takes hits, standing where the test puts it.
class PlacedActor : public dsp::ActorController {
 public:
  static constexpr const char* kTypeName = "class test::PlacedActor";
  explicit PlacedActor(float x, float z) { at.translation = crvVec3{x, 0.0f, z}; }
  const crvMat34* GetTransform() override { return &at; }
  crvMat34 at;
};

// The sound system and a display dispatcher registered as the program registers them; both are
// shut down (the dispatcher first, as its entities give their sources back) however the test ends.
class DisplaySoundTest : public SoundSystemTest {
 protected:
  void Register() {
    dispatcher = new dsp::CmdDispatcher();
    kv::SubsystemRegistry::RegisterSubsystem(dispatcher);
    kv::SubsystemRegistry::RegisterSubsystem(&Sound());
  }
  void TearDown() override {
    // The dispatcher exists once Register() has run, so both lines depend on it. The release()
    // passes the service to the registry, which ends it, and the base class then finds an empty
    // pointer. Without Register() the base class deletes the service as usual.
    if (dispatcher != nullptr) kv::SubsystemRegistry::ShutdownSubsystem(dispatcher);
    if (dispatcher != nullptr) kv::SubsystemRegistry::ShutdownSubsystem(sound.release());
    logic::ResetPrototypeStoreForTests();  // its prototypes point into this test's data tree
    SoundSystemTest::TearDown();
  }
  // A unit entity of the dispatcher under the id, of the logic prototype (none: -1), with an item.
  dsp::UnitEntity* Unit(int32_t id, const char16_t* prototype, PlacedItem* item) {
    // Company and prototype are set before the entity gets its item, since giving it an item is
    // what makes the sound source, and the source is chosen by the prototype and placed under the
    // company's supervisor.
    auto owned = std::make_unique<dsp::UnitEntity>();
    owned->m_companyID = 3;
    if (prototype != nullptr) owned->m_prototypeID = logic::GetUnitPrototype(prototype, false)->prototypeID;
    dsp::UnitEntity* entity = dispatcher->AddUnitEntity(std::move(owned), id);
    // SetItemController() takes the new item and returns the one it replaces, which the caller has
    // to delete. For a new entity that is null, and deleting null does nothing.
    delete entity->SetItemController(item);
    return entity;
  }
  // The tank "Panzer" of the company "Armour" under the id, with the item.
  dsp::UnitEntity* Panzer(int32_t id, dsp::BaseController* item) {
    auto owned = std::make_unique<dsp::UnitEntity>();
    owned->m_companyID = 3;
    owned->m_prototypeID = static_cast<int32_t>(logic::GetUnitPrototype(u"Panzer", false)->prototypeID);
    // The company prototype carries the race, which the source's state processor is expected to
    // know; Unit() leaves it out.
    owned->m_companyPrototypeID = static_cast<int32_t>(logic::GetCompanyPrototype(u"Armour")->prototypeID);
    dsp::UnitEntity* tank = dispatcher->AddUnitEntity(std::move(owned), id);
    delete tank->SetItemController(item);
    return tank;
  }
  std::pair<double, double> Sides(uint32_t frames = 4800) {
    const std::vector<float> block = Render(frames);
    return {soundtest::ChannelRms(block, 0), soundtest::ChannelRms(block, 1)};
  }
  dsp::CmdDispatcher* dispatcher = nullptr;
};

TEST_F(DisplaySoundTest, TheDisplayFindsTheSoundSystemOnlyWhileItIsEnabled) {
  Data(kSystem);
  Sound().values = {{u"settings/sound/enabled", Variant::fromInt(0)}};
  ASSERT_TRUE(Start());
  Register();
  // Registered alone is not enough: Find() answers null while the service is off, so the display
  // needs no further check before it makes sources. Enabling the service changes the answer
  // without a new registration.
  EXPECT_EQ(dsp::DisplaySound::Find(), nullptr) << "sound switched off: the display is silent";
  ASSERT_TRUE(Sound().enable(false));
  EXPECT_EQ(dsp::DisplaySound::Find(), static_cast<dsp::DisplaySound*>(&Sound()));
}

TEST_F(DisplaySoundTest, UnitSourcesAreMadeUnderTheirCompanysSupervisorAndSoundWhereTheirItemsAre) {
  Data(kSystem);
  ASSERT_TRUE(Start());
  Register();
  auto* item = new PlacedItem(20.0f, 0.0f);
  dsp::UnitEntity* tank = Unit(0, u"Tankette", item);
  ASSERT_GE(tank->m_soundSourceID, 0) << "the display made the unit's source through the sound system";
  // The entity stores an index into the service's table of sources, not a pointer. This is why a
  // source deleted elsewhere can be noticed and skipped.
  auto* source = dynamic_cast<PlacedSource*>(Sound().sources()[static_cast<size_t>(tank->m_soundSourceID)]);
  ASSERT_NE(source, nullptr) << "of the class the unit's sound prototype names";
  snd_evt::_snd_supervisor* company = Sound().company_supervisor(3);
  ASSERT_NE(company, nullptr) << "made on first need from \"(default)\" and entered for the company";
  EXPECT_EQ(company->parent(), Sound().find_supervisor(u"ground"));
  EXPECT_EQ(source->supervisor(), company);
  EXPECT_FALSE(Sound().register_company_supervisor(3, company)) << "one supervisor a company";
  EXPECT_FALSE(Sound().register_company_supervisor(4, nullptr));
  dsp::UnitEntity* second = Unit(1, u"Tankette", new PlacedItem(0.0f, 0.0f));
  EXPECT_EQ(Sound().sources()[static_cast<size_t>(second->m_soundSourceID)]->supervisor(), company) << "the same";
  // Removed again so that its engine loop at the listener's place does not blur the comparison of
  // left and right below.
  dispatcher->DestroyUnitEntity(1);
  dsp::UnitEntity* silent = Unit(2, nullptr, new PlacedItem(0.0f, 0.0f));
  EXPECT_EQ(silent->m_soundSourceID, -1) << "no sound prototype of that name";

  // The "create" work (an engine loop) sounds at the item, to the right of the listener, once the
  // supervisors have let it play (the sources' update runs every quarter second here).
  Play(0.4);
  auto [left, right] = Sides();
  EXPECT_GT(right, 2.0 * left);
  // The item crosses to the left between two updates: the source follows it at the next update,
  // placed anew (so a jump gives it no velocity).
  const int before = source->resets;
  // A jump of 40 m between two updates would give a very high velocity if it were taken as
  // movement, and with it a false Doppler shift. The source is placed with reset set, so the
  // velocity stays 0.
  item->at.translation = crvVec3{-20.0f, 0.0f, 5.0f};
  Play(0.3);
  EXPECT_FLOAT_EQ(source->position.x, -20.0f);
  EXPECT_FLOAT_EQ(source->position.z, 5.0f);
  EXPECT_FLOAT_EQ(source->orientation.z, 1.0f) << "the item's forward axis";
  EXPECT_GT(source->resets, before);
  EXPECT_FLOAT_EQ(source->velocity.x, 0.0f);
  std::tie(left, right) = Sides();
  EXPECT_GT(left, 2.0 * right) << "heard where the item is now";

  // Scene-only units (the dispatcher's second table) are placed too.
  auto* sceneItem = new PlacedItem(0.0f, -7.0f);
  // A negative id puts the unit into the dispatcher's table of scene-only units. Moving its item
  // shows that the update goes through this table as well.
  dsp::UnitEntity* scene = Unit(-4, u"Tankette", sceneItem);
  ASSERT_GE(scene->m_soundSourceID, 0);
  sceneItem->at.translation.z = -9.0f;
  Play(0.3);
  EXPECT_FLOAT_EQ(Sound().sources()[static_cast<size_t>(scene->m_soundSourceID)]->position.z, -9.0f);

  // A source deleted behind the entity's back, and ids that name nothing, are skipped.
  const int32_t id = tank->m_soundSourceID;
  Sound().DeleteSource(id);
  EXPECT_FALSE(Sound().IsSource(id));
  // An index far beyond the table, and above it a source that is gone while the tank still holds
  // its id. The update has to test an id before using it.
  silent->m_soundSourceID = 999;
  Play(0.3);
  std::tie(left, right) = Sides();
  EXPECT_LT(left + right, 0.01) << "the deleted source's loop stopped with it";
  dispatcher->DestroyUnitEntity(-4);
  EXPECT_FALSE(Sound().IsSource(-1));
}

// A scene's state sound: every work of another sound prototype, played through the unit's source
// where its item is; nothing for a prototype or a source that is not there.
TEST_F(DisplaySoundTest, AnotherPrototypesWorksPlayThroughAUnitsSourceWhereItsItemIs) {
  Data(kSystem);
  ASSERT_TRUE(Start());
  Register();
  dsp::UnitEntity* tank = Unit(0, u"Tankette", new PlacedItem(20.0f, 0.0f));
  ASSERT_GE(tank->m_soundSourceID, 0);
  Play(0.4);
  // The engine loop alone is the reference. The shot comes from the same place, so it shows as a
  // higher level on the right and not as a change of side.
  const std::pair<double, double> engine = Sides();
  Sound().PlayPrototypeWorks(tank->m_soundSourceID, u"Mortar");
  Sound().update(now += 0.05f);
  auto [left, right] = Sides();
  EXPECT_GT(right, 1.5 * engine.second) << "the shot joins the engine, at the item's side";
  EXPECT_GT(right, 2.0 * left);
  Play(0.5);
  const std::pair<double, double> before = Sides();
  Sound().PlayPrototypeWorks(tank->m_soundSourceID, u"Nobody");
  Sound().PlayPrototypeWorks(999, u"Mortar");
  Sound().update(now += 0.05f);
  std::tie(left, right) = Sides();
  // Measured again after the shot has run out, so the engine loop is all that may sound. Its
  // steady level makes the narrow tolerance possible.
  EXPECT_NEAR(right, before.second, 1e-6) << "nothing more";
}

TEST_F(DisplaySoundTest, CategoriesTheSceneSourceWeaponSoundsAndEventsAtAPoint) {
  Data(kSystem);
  ASSERT_TRUE(Start());
  Register();
  Play(0.1);
  float volume = 0.0f;
  EXPECT_FALSE(Sound().GetCategoryVolume(u"game", volume)) << "no such category";
  ASSERT_TRUE(Sound().GetCategoryVolume(u"effects", volume));
  EXPECT_FLOAT_EQ(volume, 1.0f);

  // An event once at a point, and a weapon's sound: heard at their side, at the category's volume.
  ASSERT_TRUE(Sound().PlayEventAt(u"game/world/shot", crvVec3{-20.0f, 0.0f, 0.0f}));
  Sound().update(now += 0.05f);
  auto [left, right] = Sides();
  EXPECT_GT(left, 2.0 * right);
  // The level of one shot at full volume, used as the measure for the later ones: at a category
  // volume of 0.25 the same shot must come out at a quarter of it.
  const double full = left;
  Play(0.5);
  Sound().SetCategoryVolume(u"effects", 0.25f);
  ASSERT_TRUE(Sound().GetCategoryVolume(u"effects", volume));
  EXPECT_FLOAT_EQ(volume, 0.25f);
  Sound().PlayWeaponSound(u"Mortar", u"hit_ground", crvVec3{-20.0f, 0.0f, 0.0f});
  Sound().update(now += 0.05f);
  std::tie(left, right) = Sides();
  EXPECT_NEAR(left / full, 0.25, 0.05) << "the same shot at a quarter of the volume";
  Play(0.5);
  Sound().PlayWeaponSound(u"Mortar", u"hit_water", crvVec3{});  // no such work: nothing
  Sound().PlayWeaponSound(u"Nobody", u"hit_ground", crvVec3{});
  EXPECT_FALSE(Sound().PlayEventAt(u"game/world/nothing", crvVec3{}));
  Sound().update(now += 0.05f);
  std::tie(left, right) = Sides();
  EXPECT_LT(left + right, 0.001);

  // The counted mute: two requests, one taken back, still silent.
  Sound().SetCategoryVolume(u"effects", 1.0f);
  // Two mutes need two unmutes. One request is taken back before the next shot, so the count is 1
  // and the effects stay silent; the second unmute further down brings it to 0.
  EXPECT_TRUE(Sound().ChangeCategoryMute(u"effects", true));
  EXPECT_TRUE(Sound().ChangeCategoryMute(u"effects", true));
  EXPECT_TRUE(Sound().ChangeCategoryMute(u"effects", false));
  // A category that does not exist answers false, which lets a caller mute a list of names without
  // knowing which of them the data define.
  EXPECT_FALSE(Sound().ChangeCategoryMute(u"game", true));
  Sound().PlayEventAt(u"game/world/shot", crvVec3{-20.0f, 0.0f, 0.0f});
  Sound().update(now += 0.05f);
  std::tie(left, right) = Sides();
  EXPECT_LT(left + right, 0.001) << "one request is still open";
  Play(0.5);
  EXPECT_TRUE(Sound().ChangeCategoryMute(u"effects", false));
  Sound().PlayEventAt(u"game/world/shot", crvVec3{-20.0f, 0.0f, 0.0f});
  Sound().update(now += 0.05f);
  std::tie(left, right) = Sides();
  EXPECT_GT(left, 0.5 * full);
  Play(0.5);

  // The scene source is the mob source: the fader's list stops slot 1, then plays its sound there.
  ASSERT_TRUE(Sound().LoadMOBSoundProject(u"mission.xml"));
  EXPECT_EQ(Sound().mission_project(), u"mission.xml");
  EXPECT_FALSE(Sound().IsSceneSoundPlaying());
  float state = -1.0f;
  // Slot 1 is empty before the first scene sound, so there is no state to report and the call says
  // so by its result instead of by a value.
  EXPECT_FALSE(Sound().GetSceneSoundState(1, state));
  Sound().PlaySceneSound({{u"", 1.0f, 1.0f}, {u"mission/talk/hello", 1.0f, 0.0f}});
  Sound().update(now += 0.05f);
  EXPECT_GT(soundtest::ToneLevel(Render(2400), 1000.0), 0.05);
  EXPECT_TRUE(Sound().IsSceneSoundPlaying());
  ASSERT_TRUE(Sound().GetSceneSoundState(1, state));
  EXPECT_FLOAT_EQ(state, 1.0f);
  Sound().StopSceneSound();
  Sound().update(now += 0.05f);
  EXPECT_FALSE(Sound().IsSceneSoundPlaying());
  EXPECT_LT(soundtest::ToneLevel(Render(2400), 1000.0), 0.01);
}

TEST_F(DisplaySoundTest, TheAmbienceOfAScene) {
  Data(kSystem);
  ASSERT_TRUE(Start());
  Register();
  snd_evt::_snd_source* ambient = Sound().ambient();
  Sound().EnableAmbient(false, false);
  EXPECT_FALSE(ambient->active) << "off, and left off";
  Sound().EnableAmbient(true, false);
  EXPECT_TRUE(ambient->active) << "the terrain alone switches it on";
  EXPECT_EQ(ambient->playback(0), nullptr) << "no cannonade asked for";
  Sound().EnableAmbient(false, true);
  ASSERT_NE(ambient->playback(0), nullptr) << "cannonade_start";
  Sound().update(now += 0.05f);
  EXPECT_GT(soundtest::ToneLevel(Render(2400), 1000.0), 0.05);
  // Kept to show that the cannonade is muted and not stopped: the same event is still in the slot
  // after it has been switched off and is heard again later without a new start.
  FMOD::Event* cannonade = ambient->playback(0)->event;
  Sound().EnableAmbient(true, false);
  EXPECT_EQ(ambient->playback(0)->event, cannonade) << "still playing: not started again";
  Sound().update(now += 0.05f);
  EXPECT_LT(soundtest::ToneLevel(Render(2400), 1000.0), 0.01) << "the cannonade muted";
  Sound().EnableAmbient(true, true);
  Sound().update(now += 0.05f);
  EXPECT_GT(soundtest::ToneLevel(Render(2400), 1000.0), 0.05) << "and heard again";
  // With neither the terrain nor the cannonade wanted the whole source is switched off, and not
  // just muted as before.
  Sound().EnableAmbient(false, false);
  EXPECT_FALSE(ambient->active);
  Sound().update(now += 0.05f);
  EXPECT_LT(soundtest::ToneLevel(Render(2400), 1000.0), 0.01);
}

// A tank of the five unit classes: its state calls reach its processor through the display's
// state object and play its works (the engine loop on "create", a shot on "stand_move", the
// loop's stop on "death", the cannon on a fire event), each from its side of the listener.
const char* kTankBody = R"xml(
  <parent_supervisors><supervisor name="armour" class_name="SoundSupervisor3D"/></parent_supervisors>
  <company_supervisors>
    <company name="(default)" class_name="supervisor_tank_class" parent="armour"><max_playbacks>4</max_playbacks></company>
  </company_supervisors>
  <weapons><prototype name="Cannon"><work name="fire"><record event="game/world/shot"/></work></prototype></weapons>
  <units>
    <prototype name="Panzer" class_name="source_tank_class">
      <work name="create"><record event="game/world/engine"><tag>0</tag></record></work>
      <work name="stand_move"><record event="game/world/shot"/></work>
      <work name="death"><record><tag>0</tag><stop/></record></work>
    </prototype>
    <prototype name="Tankette" class_name="test_placed_source"/>
  </units>
  <prototype name="mob" class_name="source_mob_class"/>
  <prototype name="ambient" class_name="source_ambient_class"/>
  <prototype name="music" class_name="source_music_class"/>
  <prototype name="gui" class_name="source_gui_class"/>)xml";

TEST_F(DisplaySoundTest, TheDisplaysStateCallsReachTheUnitsProcessorAndPlayItsWorks) {
  Data(kSystem, kTankBody);
  ASSERT_TRUE(Start()) << ::testing::PrintToString(Reports());
  Register();
  dsp::UnitEntity* tank = Panzer(0, new PlacedItem(20.0f, 0.0f));
  ASSERT_GE(tank->m_soundSourceID, 0);
  auto* source = dynamic_cast<SoundSource3D<TankStateProcessor>*>(Sound().sources()[static_cast<size_t>(tank->m_soundSourceID)]);
  ASSERT_NE(source, nullptr) << "the class the unit's prototype names";
  SoundStateProcessor* processor = source->get_state_processor();
  ASSERT_NE(processor, nullptr);
  EXPECT_EQ(processor->value_text(u"race"), u"axis") << "the company prototype's race";
  ASSERT_NE(source->playback(0), nullptr) << "\"create\" started the engine loop";
  Play(0.3);
  auto [left, right] = Sides();
  EXPECT_GT(right, 2.0 * left) << "the engine at the tank's side";

  // The display's helpers: state index and motion without commit, then bits with it.
  tank->SetSoundStateId(2, false);
  // Both calls pass false and so collect bits without acting on them: pending is 2 | (1 << 3) = 10
  // while applied stays 0. The state thus changes in one go, and no work plays for a half-set
  // state.
  tank->SetSoundMotion(1, false);
  EXPECT_EQ(processor->pending(), 2u | (1u << 3));
  EXPECT_EQ(processor->applied(), 0u);
  // The true commits the collected bits together with kMoving. The change from standing to moving
  // is what plays "stand_move", a shot without a tag, so the slot of the engine remains the only
  // one.
  tank->SetSoundStateBits(SoundStateProcessor::kMoving, 0, true);
  EXPECT_EQ(processor->applied(), SoundStateProcessor::kMoving | 2u | (1u << 3));
  EXPECT_EQ(source->slots().size(), 1u) << "stand_move plays once, without a slot";
  if (dsp::SoundStateObject* state = tank->GetSoundState()) state->SetParameter(u"danger", 0.25f);
  EXPECT_FLOAT_EQ(processor->value_float(u"danger", 0.0f), 0.25f);

  // The cannon under weapon index 1: load alone plays nothing, fire the cannon's work.
  Play(0.5);
  // Loading is followed by an update and a measurement, so the reference level below would already
  // contain a sound that loading had wrongly started.
  tank->SetWeaponSoundState(1, SoundStateProcessor::kWeaponLoad, 0xE0000000u, true);
  Sound().update(now += 0.05f);
  const double engine = Sides(2400).second;
  tank->SetWeaponSoundState(1, SoundStateProcessor::kWeaponFire, 0xE0000000u, true);
  // The fire bit does not remain after the shot, so setting it again can give another one.
  EXPECT_EQ(processor->weapon_state(1), 0u);
  Sound().update(now += 0.05f);
  std::tie(left, right) = Sides(2400);
  EXPECT_GT(right, 1.3 * engine) << "the shot on top of the engine";
  EXPECT_GT(right, 2.0 * left);

  // Destroyed: "death" stops the engine.
  tank->SetSoundStateBits(SoundStateProcessor::kDestroyed, SoundStateProcessor::kMoving, true);
  Play(0.5);
  std::tie(left, right) = Sides();
  EXPECT_LT(left + right, 0.01);

  // A class other than the five: no race, no state object, the calls do nothing.
  auto owned = std::make_unique<dsp::UnitEntity>();
  owned->m_companyID = 3;
  owned->m_prototypeID = static_cast<int32_t>(logic::GetUnitPrototype(u"Tankette", false)->prototypeID);
  // The same company prototype as the tank, so a race would be at hand. The missing state object
  // is therefore due to the class of the source.
  owned->m_companyPrototypeID = tank->m_companyPrototypeID;
  dsp::UnitEntity* other = dispatcher->AddUnitEntity(std::move(owned), 1);
  delete other->SetItemController(new PlacedItem(0.0f, 0.0f));
  ASSERT_GE(other->m_soundSourceID, 0);
  EXPECT_EQ(other->GetSoundState(), nullptr);
  other->SetSoundStateBits(SoundStateProcessor::kMoving, 0, true);
  other->SetWeaponSoundState(0, SoundStateProcessor::kWeaponFire, 0, true);

  // Losing the controller deletes the source; the next update skips the unit.
  const int32_t id = tank->m_soundSourceID;
  // Taking the item away returns it for deletion and deletes the source as well. The calls after
  // this line run with the id -1 and must do nothing.
  delete tank->SetItemController(nullptr);
  EXPECT_EQ(tank->m_soundSourceID, -1);
  EXPECT_FALSE(Sound().IsSource(id));
  EXPECT_EQ(tank->GetSoundState(), nullptr);
  tank->SetSoundStateBits(SoundStateProcessor::kMoving, 0, true);
  Play(0.3);
}

// The scene sound commands as the dispatcher runs them, heard in the mix.
TEST_F(DisplaySoundTest, SceneSoundCommandsAreHeardThroughTheDispatcher) {
  Data(kSystem);
  ASSERT_TRUE(Start());
  Register();
  Play(0.1);
  // The fader on the test's clock.
  dispatcher->GetMOBEntity()->GetSoundFader().SetClock([this] { return static_cast<float>(now); });
  // Queues a command, lets the dispatcher run it and then updates the sound, since a sound is
  // heard after the service's update. The queue takes over the command, so the callers do not
  // delete it.
  const auto run = [this](dsp::CmdBase* command) {
    dsp::CmdQueue::getInstance()->PushLocked(command);
    dispatcher->Update();
    Sound().update(now += 0.05f);
  };
  const auto shot = [] {
    auto* command = new dsp::cmd::GUI_Play3DSound();
    command->m_name = u"game/world/shot";
    command->m_x = -20.0f;
    return command;
  };
  run(shot());
  auto [left, right] = Sides();
  EXPECT_GT(left, 2.0 * right) << "at its map point, to the left";
  const double full = left;
  Play(0.5);

  // A mute silences the effects until its unmute; "game" and "ambient" are not in these data.
  auto* mute = new dsp::cmd::GUI_MuteSound();
  // A new mute command has this flag false, which makes it an unmute; the second command further
  // down relies on that and sets nothing.
  mute->m_mute = true;
  run(mute);
  run(shot());
  std::tie(left, right) = Sides();
  EXPECT_LT(left + right, 0.001);
  Play(0.5);
  auto* unmute = new dsp::cmd::GUI_MuteSound();
  run(unmute);
  run(shot());
  std::tie(left, right) = Sides();
  EXPECT_GT(left, 0.5 * full) << "heard again";
  Play(0.5);

  // The mission project, then its talk as the scene's music on the mob source.
  auto* project = new dsp::cmd::GUI_LoadMOBSoundProject();
  project->m_sProjectName = u"mission.xml";
  run(project);
  EXPECT_EQ(Sound().mission_project(), u"mission.xml");
  auto* talk = new dsp::cmd::GUI_PlaySound();
  talk->m_work = u"mission/talk/hello";
  run(talk);
  EXPECT_GT(soundtest::ToneLevel(Render(2400), 1000.0), 0.05);
  // The scene's sound channel holds the command that is playing, so its address shows that the
  // talk is still running. The command stays alive for as long as it is there.
  EXPECT_EQ(dispatcher->GetMOBEntity()->Get(dsp::MOBEntity::kSoundChannel), talk);
  // Another project stops it; the music's step sees it over and turns the fade back, and the
  // next one ends it and gives the channel back.
  auto* other = new dsp::cmd::GUI_LoadMOBSoundProject();
  other->m_sProjectName = u"mission.xml";
  run(other);
  // Two passes are needed: one notices that the sound has ended and turns the fade, the next
  // finishes the command and frees the channel. With a single pass the channel would still be
  // taken.
  for (int i = 0; i < 2; ++i) {
    Sound().update(now += 0.05f);
    dispatcher->Update();
  }
  EXPECT_EQ(dispatcher->GetMOBEntity()->Get(dsp::MOBEntity::kSoundChannel), nullptr);
  Sound().update(now += 0.05f);
  EXPECT_LT(soundtest::ToneLevel(Render(2400), 1000.0), 0.01);

  // The cannonade of the ambience.
  auto* ambience = new dsp::cmd::GUI_EnableAmbient();
  ambience->m_bEnabledCannonade = true;
  run(ambience);
  EXPECT_TRUE(Sound().ambient()->active);
  EXPECT_GT(soundtest::ToneLevel(Render(2400), 1000.0), 0.05);
  // A new command has terrain and cannonade both off, so running it unchanged switches the
  // ambience off.
  run(new dsp::cmd::GUI_EnableAmbient());
  EXPECT_FALSE(Sound().ambient()->active);
  EXPECT_TRUE(dispatcher->HasNoPendingCommands());
}


// The weapons' sounds as the unit commands give them through the dispatcher: the shot plays the
// fire work of the weapon under the shooter's slot on the shooter's source; a damaging hit plays
// the weapon's hit sound where it struck and sets the hit bit, which makes the tank burn
// ("damages_burn", a loop in slot 1); the explosion plays its impact sound at its ground point;
// a far gun's shot asks for the weapon's "fire" where the gun stands.
std::string WeaponBody() {
  std::string body = kTankBody;
  const auto insert = [&body](const std::string& before, const std::string& added) {
    // Inserts the text in front of a piece that is known to stand in kTankBody. If that piece is
    // renamed there, the check reports it and the insertion is skipped, since inserting at npos
    // would throw.
    const size_t at = body.find(before);
    EXPECT_NE(at, std::string::npos) << before;
    if (at != std::string::npos) body.insert(at, added);
  };
  insert(R"(</prototype></weapons>)", R"(<work name="hit_vehicle"><record event="game/world/boom"/></work>)"
                                     R"(<work name="hit_ground"><record event="game/world/boom"/></work>)"
                                     R"(<work name="hit_water"><record event="game/world/boom"/></work>)");
  insert(R"(<work name="death">)", R"(<work name="damages_burn"><record event="game/world/engine"><tag>1</tag></record></work>)");
  return body;
}

TEST_F(DisplaySoundTest, TheWeaponsShotsHitsAndExplosionsAreHeard) {
  Data(kSystem, WeaponBody());
  ASSERT_TRUE(Start()) << ::testing::PrintToString(Reports());
  Register();
  // The tank to the right of the listener, the hits and the explosion to its left.
  dsp::UnitEntity* tank = Panzer(0, new PlacedActor(20.0f, 0.0f));
  auto* source = dynamic_cast<SoundSource3D<TankStateProcessor>*>(Sound().sources()[static_cast<size_t>(tank->m_soundSourceID)]);
  ASSERT_NE(source, nullptr);
  const auto cannon = static_cast<int32_t>(logic::GetWeaponPrototype(u"Cannon")->prototypeID);
  const auto run = [this](dsp::CmdBase* command) {
    dsp::CmdQueue::getInstance()->PushLocked(command);
    dispatcher->Update();
    Sound().update(now += 0.05f);
  };
  Play(0.3);
  // Left and right levels with the engine alone, at the tank on the right. The left one is low, so
  // it serves as the measure for hits and explosions, which come from the left.
  const auto [quiet, engine] = Sides(2400);

  // The cannon under weapon index 1 fires (no ready, aiming or recovery time: one pass).
  auto* fire = new dsp::cmd::FireBase();
  // The shooter is named by unit id and weapon index, while the prototype id is the weapon's own.
  // Index 1 is the place of the cannon in the logic's unit "Panzer".
  fire->m_zUnitID = 0;
  fire->m_zWeaponID = 1;
  fire->m_zWeaponPrototype = cannon;
  fire->m_bDrawTracer = false;
  run(fire);
  auto [left, right] = Sides(2400);
  EXPECT_GT(right, 1.3 * engine) << "the shot on top of the engine";
  EXPECT_TRUE(dispatcher->HasNoPendingCommands());
  Play(0.5);

  // A damaging hit from the left.
  EXPECT_EQ(source->playback(1), nullptr);
  auto* hit = new dsp::cmd::WeaponHitUnit();
  hit->m_zLogicalID = 0;
  hit->m_zWeaponPrototype = cannon;
  hit->m_eLifeCycleChange = 1;
  hit->m_Epicentre[0] = -20.0f;
  run(hit);
  EXPECT_EQ(Sound().weaponSounds, std::vector<std::string>{"Cannon/hit_vehicle"});
  // The bit stays set after the hit and keeps "damages_burn" playing in slot 1, next to the engine
  // in slot 0.
  EXPECT_NE(source->get_state_processor()->applied() & 0x4000000u, 0u) << "hit with damage";
  EXPECT_NE(source->playback(1), nullptr) << "the tank burns";
  std::tie(left, right) = Sides(2400);
  EXPECT_GT(left, 4.0 * quiet) << "the hit is heard where it struck";
  Play(0.5);
  // A hit without damage puts the fire out.
  auto* graze = new dsp::cmd::WeaponHitUnit();
  graze->m_zLogicalID = 0;
  graze->m_zWeaponPrototype = cannon;
  // So little destructiveness, with no change of the life cycle, counts as a hit without damage.
  // It clears the bit that the earlier hit set.
  graze->m_Destructiveness = 0.005f;
  run(graze);
  EXPECT_EQ(source->get_state_processor()->applied() & 0x4000000u, 0u);
  Play(0.5);

  // The explosion on the ground at the left: its impact sound at the second pass.
  const size_t heard = Sound().weaponSounds.size();
  auto* explosion = new dsp::cmd::WeaponExplosion();
  explosion->m_zWeaponPrototype = cannon;
  explosion->m_Epicentre[0] = -20.0f;
  run(explosion);
  // The first pass sets the explosion up without asking for a sound; the request comes with the
  // next dispatcher update. The number is compared with the one taken before, as the earlier hits
  // are in the same list.
  EXPECT_EQ(Sound().weaponSounds.size(), heard);
  dispatcher->Update();
  Sound().update(now += 0.05f);
  ASSERT_EQ(Sound().weaponSounds.size(), heard + 1);
  // The test has no map to say whether the point is land or water, so both names are accepted;
  // their works play the same event.
  EXPECT_TRUE(Sound().weaponSounds.back() == "Cannon/hit_ground" || Sound().weaponSounds.back() == "Cannon/hit_water")
      << Sound().weaponSounds.back();
  std::tie(left, right) = Sides(2400);
  EXPECT_GT(left, 4.0 * quiet) << "the impact at its point";
  Play(0.5);

  // A far gun: its "fire" once its delay has passed.
  run(new dsp::cmd::ArtilleryShot(-20.0f, 0.0f, 0.0f, cannon, 0));
  // The shot waits for its delay, so the dispatcher is run until nothing is pending. The limit of
  // 100 passes makes a command that does not end fail at the last check instead of hanging the
  // test.
  for (int pass = 0; pass < 100 && !dispatcher->HasNoPendingCommands(); ++pass) dispatcher->Update();
  EXPECT_EQ(Sound().weaponSounds.back(), "Cannon/fire");
  EXPECT_TRUE(dispatcher->HasNoPendingCommands());
}

}  // namespace
