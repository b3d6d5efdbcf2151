// Saved games: the file's magic in battle and from the menu, the automatic name, the modes that
// refuse, the failures of a load, the temporary file of a failed save, the logic-thread rule and
// a battle that comes back with the same checksum.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dsp/Commands/CmdQueue.h"
#include "logic/Combat/CombatState.h"
#include "logic/Core/CombatStateAccessor.h"
#include "logic/Game/LGameMultiplayer.h"
#include "logic/Game/LGameQuickCombat.h"
#include "logic/Game/LGameSkirmish.h"
#include "logic/Game/LGameTutorial.h"
#include "logic/Game/SavedGame.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "tests/logic/Game/GameModeFixture.h"
#include "tests/logic/Game/LogicThreadStandIn.h"
#include "tests/logic/Scenario/SampleTracker.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Stream/kvCompressStream.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

using logic::COMBAT_PARAMS;
using logic::GetCurrentGame;
using logic::GetCurrentGameClient;
using logic::LGameQuickCombat;

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool Has(const std::vector<std::u16string>& lines, const std::u16string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class SavedGames : public test::GameModeTest {
 protected:
  // A file with the menu magic and the archive of the description and the given logic state.
  template <class State>
  static void WriteSave(const std::string& path, State& state) {
    std::string bytes(logic::kSaveMagicMenu);
    bytes.push_back('\0');
    kv::kvMemStream body;
    {
      kv::kvCompressStream compressed(&body);
      ArchiveHolder holder;
      kv::Archive& ar = *holder.CreateBinarySigned(logic::kSaveMagicMenu, 0, false);
      logic::GAME_INFO info;
      ASSERT_TRUE(kv::SaveRoot(ar, compressed, info));
      ASSERT_TRUE(kv::SaveRoot(ar, compressed, state));
    }
    const std::vector<uint8_t> tail = body.ToBytes();
    bytes.append(tail.begin(), tail.end());
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
};

TEST_F(SavedGames, TheMagicTellsABattleFromTheMenuAndTheFileComesBack) {
  auto* game = new LGameQuickCombat(u"DevGameSingle");
  COMBAT_PARAMS params = Params(u"scen", COMBAT_PARAMS::kModeNone);
  params.difficulty = 2;
  ASSERT_TRUE(game->StartGame(params));
  logic::GAME_INFO info;
  ASSERT_TRUE(game->FillSaveInfo(info));
  ASSERT_TRUE(logic::SaveGameArchive(u"save/menu.simple", info));
  EXPECT_EQ(FileBytes("save/menu.simple").substr(0, 13), std::string("IVL_SAVE0001", 13));
  EXPECT_FALSE(std::filesystem::exists("save/menu.simple.tmp"));

  auto* battle = new LGameQuickCombat(u"DevGameSingle");
  ASSERT_TRUE(battle->StartGame(Params(u"scen", COMBAT_PARAMS::kModeLocal)));
  ASSERT_TRUE(logic::SaveGameArchive(u"save/battle.simple", info));
  EXPECT_EQ(FileBytes("save/battle.simple").substr(0, 13), std::string("IVL_INGAME02", 13));

  ClearCaptures();
  ASSERT_TRUE(logic::LoadGameArchive(u"save/menu.simple"));
  ASSERT_NE(GetCurrentGame(), nullptr);
  EXPECT_EQ(GetCurrentGame()->GetName(), u"DevGameSingle");
  EXPECT_EQ(GetCurrentGame()->GetParams().difficulty, 2);
  EXPECT_EQ(GetCurrentGameClient(), nullptr) << "the battle ended with the mode the load replaced";
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(SavedGames, ABattleSavedAndLoadedHasTheSameChecksumWithEveryRecordOfItsTracker) {
  auto* game = new LGameQuickCombat(u"DevGameSingle");
  ASSERT_TRUE(game->StartGame(Params(u"scen", COMBAT_PARAMS::kModeLocal)));
  ASSERT_NE(logic::GetCurrentCombatState(), nullptr);
  scenario_test::FillSampleTracker(*logic::GetCurrentCombatState()->m_scenarioTracker);
  const uint32_t before = logic::GetCurrentCombatState()->CalcCRC(0xF);
  logic::GAME_INFO info;
  ASSERT_TRUE(game->FillSaveInfo(info));
  ASSERT_TRUE(logic::SaveGameArchive(u"save/battle.simple", info));

  ASSERT_TRUE(logic::LoadGameArchive(u"save/battle.simple"));
  ASSERT_NE(GetCurrentGameClient(), nullptr);
  EXPECT_TRUE(GetCurrentGameClient()->IsRestored());
  ASSERT_NE(GetCurrentGameClient()->GetCombat(), nullptr);
  ASSERT_NE(logic::GetCurrentCombatState(), nullptr);
  EXPECT_EQ(logic::GetCurrentCombatState()->CalcCRC(0xF), before);
  EXPECT_EQ(logic::GetCurrentCombatState()->m_scenarioTracker->getTimer(1), 2.5f);
}

TEST_F(SavedGames, TheAutomaticNameHasTheFourDigitYearAndTheTypeAsExtension) {
  logic::GAME_INFO info;
  info.creationTime = {2009, 5, 0, 3, 14, 5, 9, 0};
  info.type = u"skirmish";
  EXPECT_EQ(logic::AutomaticSaveName(info), u"save/20090503_140509.skirmish");
  info.type = u"simple";
  EXPECT_EQ(logic::AutomaticSaveName(info), u"save/20090503_140509.simple");
}

TEST_F(SavedGames, AnUnknownModeClassFailsTheLoadEndsThePartialGameAndCleansTheScene) {
  struct TutorialState {
    void Serialize(kv::Archive& ar) {
      std::u16string name = u"LGameTutorial";
      ar.Write(name);
      ar.Write(name);
    }
  } state;
  WriteSave("save/tutorial.simple", state);
  new LGameQuickCombat(u"DevGameSingle");
  dsp::CmdQueue::getInstance()->Clear();
  ClearCaptures();
  EXPECT_FALSE(logic::LoadGameArchive(u"save/tutorial.simple"));
  EXPECT_TRUE(Has(FileLines(), u"ERROR: Unknown gametype: 'LGameTutorial'"));
  EXPECT_EQ(Boxes(), std::vector<std::string>{"MessageBox (error) [$MSG_ERROR_CAPTION] $MSG_ERROR_GAME_LOAD_TEXT"});
  EXPECT_EQ(StatusLines().back(), u"Close:");
  EXPECT_EQ(GetCurrentGame(), nullptr);
  EXPECT_GT(dsp::CmdQueue::getInstance()->GetCount(), 0u) << "a scene clean-up is queued";
}

TEST_F(SavedGames, AWrongMagicOrAMissingFileIsRefusedWithItsBox) {
  for (const std::string& bytes : {std::string("IVL_SAVE0001\x01rest", 17), std::string("IVL_SAVE"),
                                   std::string("IVL_GAME00012\0", 14)}) {
    std::ofstream("save.bad", std::ios::binary) << bytes;
    ClearCaptures();
    EXPECT_FALSE(logic::LoadGameArchive(u"save.bad"));
    EXPECT_EQ(Boxes(), std::vector<std::string>{"MessageBox (error) [$MSG_ERROR_CAPTION] $MSG_INVALID_ARCHIVE_VERSION"});
    EXPECT_EQ(StatusLines(), std::vector<std::u16string>{u"Close:"}) << "the loading screen closes";
  }
  ClearCaptures();
  EXPECT_FALSE(logic::LoadGameArchive(u""));
  EXPECT_TRUE(Boxes().empty()) << "an empty path fails quietly";
  EXPECT_EQ(StatusLines(), std::vector<std::u16string>{u"Close:"});
  ClearCaptures();
  EXPECT_FALSE(logic::LoadGameArchive(u"save/none.simple"));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].find("save/none.simple"), std::string::npos);
  EXPECT_EQ(StatusLines(), std::vector<std::u16string>{u"Close:"});
}

TEST_F(SavedGames, AFailedSaveKeepsTheOlderFileOfThatName) {
  new LGameQuickCombat(u"DevGameSingle");
  std::filesystem::create_directory("save");
  std::ofstream("save/slot.simple", std::ios::binary) << "the player's old save";
  // A folder in the way of the temporary file: the save cannot be written.
  std::filesystem::create_directory("save/slot.simple.tmp");
  logic::GAME_INFO info;
  EXPECT_FALSE(logic::SaveGameArchive(u"save/slot.simple", info));
  EXPECT_EQ(FileBytes("save/slot.simple"), "the player's old save");
}

TEST_F(SavedGames, TheLogicThreadSavesWithTheAutomaticNameAndTheModesThatCannotBeSavedRefuseQuietly) {
  test::LogicThreadStandIn process;
  auto* game = new logic::LGameSkirmish();
  ASSERT_TRUE(game->StartGame(Params(u"scen", COMBAT_PARAMS::kModeNone)));
  kv::kvString written;
  ASSERT_TRUE(process.SaveGame(kv::kvString(), &written));
  EXPECT_EQ(written.substr(0, 5), u"save/");
  EXPECT_EQ(written.substr(written.size() - 9), u".skirmish");
  EXPECT_TRUE(std::filesystem::exists(written.ToUtf8()));
  EXPECT_EQ(StatusLines().back(), u"Close:");

  for (bool tutorial : {true, false}) {
    if (tutorial) {
      new logic::LGameTutorial();
    } else {
      new logic::LGameMultiplayer();
    }
    ClearCaptures();
    EXPECT_FALSE(process.SaveGame(u"save/refused"));
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(StatusLines().empty());
    EXPECT_FALSE(std::filesystem::exists("save/refused"));
  }
}

TEST_F(SavedGames, TheEntryPointsDoNothingOffTheLogicThread) {
  logic::MainProcess process;  // its thread never started: every caller is off it
  new LGameQuickCombat(u"DevGameSingle");
  ClearCaptures();
  EXPECT_FALSE(process.SaveGame(u"save/off"));
  EXPECT_FALSE(process.LoadGame(u"save/off"));
  EXPECT_NE(GetCurrentGame(), nullptr) << "the load did not end the mode";
  EXPECT_TRUE(StatusLines().empty());
  EXPECT_FALSE(std::filesystem::exists("save/off"));
}

}  // namespace
