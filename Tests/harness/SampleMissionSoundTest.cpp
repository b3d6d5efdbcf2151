// The sound state of the sample mission in its saved game: a battle saved with a mission sound
// project and music loads into a fresh sound system with the project loaded again, the music
// playing and the ambience on with its cannonade, and runs on with the checksum rounds of the
// battle that was never saved. The sound systems play on the loopback driver and are heard.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "harness/HeadlessBattle.h"
#include "logic/Combat/CombatState.h"
#include "logic/Game/LGameBase.h"
#include "logic/Game/SavedGame.h"
#include "logic/Game/SavedSoundPart.h"
#include "platform/FMOD/FmodLayer.h"
#include "sound/Sound/Events/snd_source_evt.h"
#include "sound/Sound/SoundSystem.h"
#include "tests/Support/TempHome.h"
#include "tests/harness/SampleBattleOptions.h"

namespace {

constexpr int32_t kSaveMs = 10000;
constexpr int32_t kEndMs = 20000;

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class SampleMissionSound : public test::TempHomeTest {
 protected:
  void SetUp() override {
    test::TempHomeTest::SetUp();
    platform::fmod::SetLoopbackDriver(true);
    // The sample's sound files, as the packages hold them.
    platform::fmod::SetFileReader([](std::string_view name, std::vector<uint8_t>& bytes, std::string& error) {
      const std::string text = Slurp(std::string(FIELDRUN_SAMPLE_DIR) + "/PackageSources/" + std::string(name));
      if (text.empty()) {
        error = "no such file";
        return false;
      }
      bytes.assign(text.begin(), text.end());
      return true;
    });
  }
  void TearDown() override {
    for (std::unique_ptr<SoundSystem>& sound : sounds) {
      if (sound) logic::ClearSavedSoundPart(sound.get());
      sound.reset();
    }
    platform::fmod::SetFileReader({});
    platform::fmod::SetLoopbackDriver(false);
    snd_evt::_snd_system::settings = snd_evt::_snd_system::_snd_settings{};
    test::TempHomeTest::TearDown();
  }
  static logic::HeadlessBattleOptions Options(int32_t endMs) {
    return test::SampleBattleOptions(u"sample_mission", endMs, 4000);
  }
  // A sound system started on the sample's sound data (read while a battle has it in place) and
  // registered as the saved games' sound part.
  SoundSystem& StartSound() {
    sounds.push_back(std::make_unique<SoundSystem>());
    SoundSystem& sound = *sounds.back();
    EXPECT_TRUE(sound.initialize(false));
    EXPECT_TRUE(sound.enable(false));
    logic::SetSavedSoundPart(&sound);
    return sound;
  }
  // How loud the tone of the mix is over a quarter second of updates and rendering.
  double Loudness(SoundSystem& sound) {
    double energy = 0.0;
    for (int step = 0; step < 5; ++step) {
      sound.update(now += 0.05f);
      std::vector<float> block(2400 * 2);
      EXPECT_EQ(platform::fmod::RenderLoopback(sound.low_level_system(), block.data(), 2400), FMOD_OK);
      for (float v : block) energy += double{v} * v;
    }
    return energy;
  }
  static std::vector<logic::ChecksumRound> After(const std::vector<logic::ChecksumRound>& rounds, int32_t time) {
    std::vector<logic::ChecksumRound> out;
    for (const logic::ChecksumRound& round : rounds)
      if (round.time > time) out.push_back(round);
    return out;
  }

  std::vector<std::unique_ptr<SoundSystem>> sounds;
  float now = 0.0f;
};

TEST_F(SampleMissionSound, ASavedMissionBringsBackItsSoundProjectMusicAndAmbienceAndRunsOnAsBefore) {
  test::WorkingFolder inHome(Home());

  // The battle never saved; the first sound system starts once the sample's data is in place.
  SoundSystem* saving = nullptr;
  logic::HeadlessBattleOptions reference = Options(kEndMs);
  reference.atEnd = [&] { saving = &StartSound(); };
  const logic::HeadlessBattleResult unsaved = RunHeadlessBattle(reference);
  ASSERT_TRUE(unsaved.ran);
  ASSERT_NE(saving, nullptr);
  ASSERT_TRUE(saving->load_mission_project(u"sample_mission.xml"));
  ASSERT_TRUE(saving->PlayMusic(u"theme"));
  EXPECT_GT(Loudness(*saving), 1.0) << "the music plays before the save";

  // Saved halfway with the mission project and the music; a fresh sound system takes the load.
  SoundSystem* loading = nullptr;
  int32_t savedAt = -1;
  logic::HeadlessBattleOptions save = Options(kSaveMs);
  save.atEnd = [&] {
    logic::GAME_INFO info;
    ASSERT_TRUE(logic::GetCurrentGame()->FillSaveInfo(info));
    ASSERT_TRUE(logic::SaveGameArchive(u"save/sound.simple", info));
    savedAt = logic::GetCurrentCombatState()->GetTime();
    // The program has one sound system: the saving one goes first.
    logic::ClearSavedSoundPart(saving);
    sounds.front().reset();
    loading = &StartSound();
  };
  ASSERT_TRUE(RunHeadlessBattle(save).ran);
  ASSERT_NE(loading, nullptr);
  ASSERT_GE(savedAt, kSaveMs);
  EXPECT_TRUE(loading->mission_project().empty());
  EXPECT_FALSE(loading->ambient()->active) << "off until a game is loaded";
  EXPECT_LT(Loudness(*loading), 0.01) << "nothing plays yet";

  logic::HeadlessBattleOptions load = Options(kEndMs);
  load.load = u"save/sound.simple";
  const logic::HeadlessBattleResult loaded = RunHeadlessBattle(load);
  ASSERT_TRUE(loaded.ran);
  EXPECT_EQ(loading->mission_project(), u"sample_mission.xml");
  EXPECT_EQ(loading->projects().count(u"sample_mission"), 1u) << "the mission project is loaded again";
  EXPECT_NE(loading->get_fmod_event(u"sample_mission/radio/call", true, true), nullptr);
  EXPECT_EQ(loading->music_name(), u"theme");
  ASSERT_NE(loading->music()->playback(0), nullptr);
  EXPECT_TRUE(loading->ambient()->active);
  ASSERT_NE(loading->ambient()->playback(0), nullptr) << "cannonade_start";
  EXPECT_EQ(loading->ambient()->playback(0)->record.event, u"sample/ambient/wind");
  EXPECT_GT(Loudness(*loading), 1.0) << "the music and the wind are heard";

  // The loaded battle's rounds are those of the battle that was never saved, at the same times.
  const std::vector<logic::ChecksumRound> after = After(loaded.rounds, savedAt);
  ASSERT_GE(after.size(), 5u);
  size_t partners = 0;
  for (const logic::ChecksumRound& round : after) {
    const auto same = std::find_if(unsaved.rounds.begin(), unsaved.rounds.end(),
                                   [&](const logic::ChecksumRound& r) { return r.time == round.time; });
    if (same == unsaved.rounds.end()) continue;
    ++partners;
    EXPECT_EQ(round.checksum, same->checksum) << "round at game time " << round.time;
  }
  EXPECT_GE(partners, after.size() / 2);
}

}  // namespace
