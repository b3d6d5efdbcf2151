// The main-menu entry: its requests become replays, loads, saves and new game modes, and a failed
// load returns the screen to the menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/Process/FrontEndScreen.h"
#include "logic/Game/LGameCampaign.h"
#include "logic/Game/LGameMultiplayer.h"
#include "logic/Game/LGameSkirmish.h"
#include "logic/Game/LeMainMenu.h"
#include "logic/Game/ReplayManager.h"
#include "logic/Game/SavedGame.h"
#include "tests/logic/Game/GameModeFixture.h"
#include "tests/logic/Game/LogicThreadStandIn.h"
#include "tests/ui/ScreenFactory/InGameScreensForTests.h"
#include "zorez/Events/kvEventManager.h"

namespace {

using logic::COMBAT_PARAMS;
using logic::GetCurrentGame;

// Matches a substring anywhere in a line, so a check does not depend on the rest of the status
// text. With no lines the answer is false.
bool Contains(const std::vector<std::u16string>& lines, const std::u16string& part) {
  return std::any_of(lines.begin(), lines.end(),
                     [&part](const std::u16string& line) { return line.find(part) != std::u16string::npos; });
}

class MainMenu : public test::GameModeTest {
 protected:
  void SetUp() override {
    GameModeTest::SetUp();
    m_process = std::make_unique<test::LogicThreadStandIn>();
    m_menu = new logic::LeMainMenu(&Root());
    ASSERT_TRUE(m_menu->Start());
    // Request drains the queue once and the tests look at the result straight away, so the
    // handlers must not wait before they act.
    m_menu->SetHandlerDelay(0);
  }
  void TearDown() override {
    // Two tests install the fixture's own m_replays as the instance. It is taken out here, so that
    // no pointer to it remains once the fixture is destroyed.
    m_replays.SetInstance(nullptr);
    m_menu->Destroy();
    GameModeTest::TearDown();
    m_process.reset();
  }

  // Raises the request on the screen, then runs the logic thread's events.
  void Request(const char16_t* name, const kv::kvString& payload = kv::kvString()) {
    // Raise must find the named request, or this assertion fails. It leaves only Request, not the
    // calling test, whose later checks then run against the old state. The payload's form depends
    // on the request: a bare name for LoadReplay, key=value lines for the starts, loads and saves.
    ASSERT_TRUE(m_menu->GetScreen()->Raise(name, payload));
    kv::kvEventManager::Instance()->ProcessQueue(Root().GetEventQueue());
  }

  logic::LeMainMenu* m_menu = nullptr;
  logic::ReplayManager m_replays;
  std::unique_ptr<test::LogicThreadStandIn> m_process;
};

TEST_F(MainMenu, TheScreenRaisesTheThirteenRequests) {
  for (const char16_t* name :
       {u"StartSingleGame", u"LoadReplay", u"StartSingleScenario", u"StartDeathmatch", u"StartSurvival",
        u"StartCampaign", u"ContinueCampaign", u"StartLANGame", u"StartInetGame", u"StartTutorial", u"LoadGame",
        u"SaveGame", u"ReturnToMainMenu"})
    EXPECT_GE(m_menu->GetScreen()->GetEventId(name), 0) << kv::kvString(name).ToUtf8();
}

// The name is quoted in the message, so the empty payload shows as '' and the two failures can be
// told apart. The last check covers both requests: neither may leave a mode behind.
TEST_F(MainMenu, AnEmptyReplayNameOrAMissingReplayStartsNothing) {
  m_replays.SetInstance(&m_replays);
  Request(u"LoadReplay");
  EXPECT_TRUE(Contains(StatusLines(), u"Unable to load replay file ''"));
  Request(u"LoadReplay", u"missing");
  EXPECT_TRUE(Contains(StatusLines(), u"Unable to load replay file 'missing'"));
  EXPECT_EQ(GetCurrentGame(), nullptr);
}

TEST_F(MainMenu, AReplayWithoutStartParametersStillStartsTheReplayGameWithDefaults) {
  m_replays.SetInstance(&m_replays);
  ASSERT_TRUE(m_replays.StartRecording());
  m_replays.Clear();
  // The request passes only "empty", and the file is found as replay/empty.rep, so folder and
  // extension are added on the way. The file exists but holds no start parameters, which separates
  // this case from the missing replay above. This form of rename throws on failure, so a recording
  // that was never written fails the test here.
  std::filesystem::rename("replay/last_replay.rep", "replay/empty.rep");
  Request(u"LoadReplay", u"empty");
  EXPECT_TRUE(Contains(StatusLines(), u"Invalid replay data"));
  // The bad data is reported, yet the mode is still made. Its scenario equals that of a default
  // COMBAT_PARAMS, while its mode is set to replay.
  ASSERT_NE(GetCurrentGame(), nullptr);
  EXPECT_EQ(GetCurrentGame()->GetName(), u"DevGameReplay");
  EXPECT_EQ(GetCurrentGame()->GetParams().mode, COMBAT_PARAMS::kModeReplay);
  EXPECT_EQ(GetCurrentGame()->GetParams().scenario, COMBAT_PARAMS().scenario);
}

TEST_F(MainMenu, AFailedLoadLeavesNoModeAndReturnsTheScreenToTheMenu) {
  // Gives the failed load a mode to end. Without it the null check below would also pass if the
  // load left an existing mode running.
  new logic::LGameSkirmish();
  // Takes out the events queued so far, so the comparison at the end sees only what the load adds.
  // It compares the whole list, so a second event would fail as well.
  test::TakeScreenEvents(*m_menu->GetScreen());
  Request(u"LoadGame", u"filename=save/none.simple");
  EXPECT_EQ(GetCurrentGame(), nullptr);
  EXPECT_EQ(test::TakeScreenEvents(*m_menu->GetScreen()), (std::vector<app::ScreenEvent>{{3, 0}}));
}

TEST_F(MainMenu, StartsMakeTheirModes) {
  Request(u"StartCampaign");
  EXPECT_EQ(GetCurrentGame()->GetClassName(), u"LGameCampaign");
  // No return to the menu comes between the starts: each request has to replace the mode that the
  // one before it left running.
  Request(u"StartInetGame");
  EXPECT_EQ(GetCurrentGame()->GetClassName(), u"LGameMultiplayer");
  // The payload's mode number does not decide the mode: mode=0 here and mode=1 in the skirmish
  // page's test both end as kModeLocal.
  Request(u"StartDeathmatch", u"scenario=bare\nmode=0");
  EXPECT_EQ(GetCurrentGame()->GetClassName(), u"LGameSkirmish");
  EXPECT_EQ(GetCurrentGame()->GetParams().mode, COMBAT_PARAMS::kModeLocal);
  Request(u"ReturnToMainMenu");
  EXPECT_EQ(GetCurrentGame(), nullptr);
}

// The skirmish page's start as its own test pins it byte for byte (Tests/ui/FrontEnd): the player
// commands combatant 2, the other offered human 1 is the computer's.
TEST_F(MainMenu, TheSkirmishPagesStartMakesTheSkirmishWithItsParameters) {
  // The number that ends a key is the slot: combatant2=ger becomes {2, "ger"} and cbtnt_mode1=ai
  // becomes {1, "ai"}. The maps are compared whole, so slot 2 must not gain a mode, nor slot 1 a
  // combatant. The blank first line and the uri line must not disturb the fields after them. No
  // race is named, so races stays empty.
  Request(u"StartDeathmatch",
          u"\nuri=about:blank\nscenario=two\nmode=1\ndifficulty=0\nvictory=3\nresources_quantity=2\nresources_increase=1\n"
          u"additional_flags=0\ncombatant2=ger\ncbtnt_mode1=ai\n");
  ASSERT_NE(GetCurrentGame(), nullptr);
  EXPECT_EQ(GetCurrentGame()->GetClassName(), u"LGameSkirmish");
  const COMBAT_PARAMS& params = GetCurrentGame()->GetParams();
  EXPECT_EQ(params.scenario, u"two");
  EXPECT_EQ(params.mode, COMBAT_PARAMS::kModeLocal);
  EXPECT_EQ(params.difficulty, 0);
  EXPECT_EQ(params.victory, 3);
  EXPECT_EQ(params.resources_quantity, 2);
  EXPECT_EQ(params.resources_increase, 1);
  EXPECT_EQ(params.combatants, (COMBAT_PARAMS::SlotTexts{{2, u"ger"}}));
  EXPECT_EQ(params.modes, (COMBAT_PARAMS::SlotTexts{{1, u"ai"}}));
  EXPECT_TRUE(params.races.empty());
}

TEST_F(MainMenu, SavingOverASlotDeletesTheOldSlotButNeverTheFreshSave) {
  auto* game = new logic::LGameSkirmish();
  ASSERT_TRUE(game->StartGame(Params(u"scen", COMBAT_PARAMS::kModeNone)));
  std::filesystem::create_directory("save");
  // The old slot is plain text and no real save, so its deletion cannot depend on reading it.
  std::ofstream("save/old.skirmish") << "old";
  Request(u"SaveGame", u"filename=save/old.skirmish");
  EXPECT_FALSE(std::filesystem::exists("save/old.skirmish"));
  std::vector<std::string> saves;
  for (const auto& entry : std::filesystem::directory_iterator("save")) saves.push_back(entry.path().string());
  // With old.skirmish gone, the one file left is the fresh save, which was written under a name of
  // its own and not under the slot's.
  ASSERT_EQ(saves.size(), 1u);

  // The slot is the save just written: within the same second the fresh save has that very name
  // and stays; a second later the old one goes. Either way a save is left.
  Request(u"SaveGame", kv::kvString(u"filename=") + kv::kvString::FromUtf8(saves[0]));
  EXPECT_FALSE(std::filesystem::is_empty("save"));

  // A slot outside the save folder is never deleted.
  std::ofstream("outside.txt") << "keep";
  // This name begins with the save folder and leaves it by "..", so a test of the prefix alone
  // would let the file be deleted.
  Request(u"SaveGame", u"filename=save/../outside.txt");
  EXPECT_TRUE(std::filesystem::exists("outside.txt"));
}

TEST(SaveSlots, NamesOfOneFileAndDeletableSlots) {
  // Letter case and the kind of slash do not matter when two names are compared; the next check
  // adds a leading "./".
  EXPECT_TRUE(logic::SameSaveFile(u"save/20090503_140509.simple", u"SAVE\\20090503_140509.Simple"));
  EXPECT_TRUE(logic::SameSaveFile(u"./save/a.simple", u"save/a.simple"));
  EXPECT_FALSE(logic::SameSaveFile(u"save/a.simple", u"save/b.simple"));
  EXPECT_TRUE(logic::IsSaveFileName(u"save/a.simple"));
  // A deletable slot is one plain name directly inside save. Refused are a step upwards, an empty
  // name, a subfolder, an absolute path and text that names no file in the folder, such as
  // ">Empty<".
  for (const char16_t* refused : {u"save/../a", u"save/", u"save/x/y", u"../save/a", u">Empty<", u"/etc/passwd", u"save/.."})
    EXPECT_FALSE(logic::IsSaveFileName(refused)) << kv::kvString(refused).ToUtf8();
}

}  // namespace
