// The campaign mode: a won mission's progress, open missions and automatic save, a lost one that
// changes nothing, the save description on the campaign screen, and the campaign settings a save
// carries (a loaded campaign name only when it is one of the game's campaigns).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/Process/FrontEndScreen.h"
#include "app/Profile/Profile.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Combatant.h"
#include "logic/Core/CombatStateAccessor.h"
#include "logic/Game/LGameCampaign.h"
#include "tests/logic/Game/GameModeFixture.h"
#include "tests/logic/Game/LogicThreadStandIn.h"
#include "tests/ui/ScreenFactory/InGameScreensForTests.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

using logic::COMBAT_PARAMS;
using logic::LGameCampaign;

// Returns the new child rather than the parent, so nested calls build a path from the inside out:
// Add(Add(p, u"a"), u"b") hangs a under p and b under a. No existing child of that name is looked
// up, which lets repeated calls create the list of sibling mission nodes below.
kv::kvDMNode* Add(kv::kvDMNode* parent, const char16_t* name, Variant value = Variant()) {
  kv::kvDMNode* node = parent->AddChild(new kv::kvDMNode(name));
  node->setValue(value);
  return node;
}

// The mode's saved campaign part alone.
struct ModeData {
  // Borrowed from the test, which must keep the game alive while the archive uses this wrapper.
  LGameCampaign* game;
  // Saving and loading both come through this one method, so the same wrapper serves kv::SaveRoot
  // and kv::LoadRoot.
  void Serialize(kv::Archive& ar) { game->SerializeModeData(ar); }
};

// Sets up the two trees a campaign works from: the data tree lists the missions in order, and the
// profile holds the player's settings and progress. The profile is also installed as the global
// instance, so a test must not create a game before SetUp has finished.
class Campaign : public test::GameModeTest {
 protected:
  void SetUp() override {
    GameModeTest::SetUp();
    // Campaign "c1" of three missions in the data tree.
    kv::kvDMNode* campaign = Add(Add(Add(Data().GetNode(u"/root"), u"preferences"), u"campaigns"), u"campaigns");
    // Here a campaign is a generic node with a name attribute, while the profile keeps its
    // settings under a node that is itself called c1. The two spellings must agree.
    campaign = Add(campaign, u"campaign");
    campaign->SetAttribute(u"name", u"c1");
    kv::kvDMNode* missions = Add(campaign, u"missions");
    // The order gives each mission its index: scen is 0, m2 is 1 and m3 is 2. EndedMission starts
    // scen, so a win there is a win of the first mission.
    for (const char16_t* mission : {u"scen", u"m2", u"m3"}) Add(missions, u"mission", Variant::fromWString(mission));

    m_defaults = std::make_unique<kv::kvDMNode>(u"default_settings");
    kv::kvDMNode* settings = Add(m_defaults.get(), u"settings");
    kv::kvDMNode* campaigns = Add(settings, u"campaigns");
    // Selects the campaign that $CURRENT_CAMPAIGN paths lead to, here settings/campaigns/c1. No
    // progress node is added, so progress starts out absent.
    Add(campaigns, u"current", Variant::fromWString(u"c1"));
    Add(Add(campaigns, u"c1"), u"medals", Variant::fromInt(3));
    // Out of alphabetical order, so a list that was rewritten can be told from one left alone.
    Add(Add(settings, u"single_scenario"), u"open_missions", Variant::fromWString(u"c, a"));
    // A failure here ends SetUp early and skips the test body, but TearDown still runs, then with
    // m_process null.
    ASSERT_TRUE(m_profile.BuildTrees(m_defaults.get(), kv::kvString::FromUtf8(InHome("settings"))));
    m_profile.SetInstance(&m_profile);
    m_process = std::make_unique<test::LogicThreadStandIn>();
  }
  void TearDown() override {
    GameModeTest::TearDown();
    m_profile.SetInstance(nullptr);
    m_process.reset();
  }

  // An absent path reads as -1, which cannot be confused with the progress values 1, 2 and 3 used
  // here.
  int32_t Int(const char16_t* path) { return m_profile.GetValue(path, Variant::fromInt(-1)).toInt(); }
  kv::kvString Text(const char16_t* path) { return m_profile.GetValue(path, Variant::fromWString(u"<none>")).toWString(); }

  // A campaign on its screen, then a mission battle that has ended, won or lost by side 0.
  LGameCampaign* EndedMission(bool won) {
    auto* game = new LGameCampaign();
    Root().Tick();  // the late start opens the screen
    EXPECT_TRUE(game->StartGame(Params(u"scen", COMBAT_PARAMS::kModeLocal)));
    logic::CombatState* state = logic::GetCurrentCombatState();
    // The ASSERT macros need a void function and this one returns the game, so a missing state is
    // reported here and then guarded by hand.
    EXPECT_NE(state, nullptr);
    if (state != nullptr) {
      state->m_isEndGame = true;
      // The flag is added with OR so that the combatant's other state bits survive.
      if (won) state->GetCombatant(0)->m_combatantState |= logic::Combatant::kStateWon;
    }
    // Empties the queue of events from opening and starting, so a later take shows just what
    // StopGame sent.
    test::TakeScreenEvents(*game->GetScreen());
    return game;
  }

  app::Profile m_profile;
  std::unique_ptr<kv::kvDMNode> m_defaults;
  std::unique_ptr<test::LogicThreadStandIn> m_process;
};

TEST(OpenMissions, NamesAreOrderedWithoutRepeats) {
  EXPECT_EQ(logic::AddOpenMission(u"c, a", u"b"), u"a, b, c");
  EXPECT_EQ(logic::AddOpenMission(u"a, b, c", u"b"), u"a, b, c");
  EXPECT_EQ(logic::AddOpenMission(u"", u"b"), u"b");
  // Blanks, tabs, semicolons, dots and colons all separate names, and the empty pieces between
  // them are dropped: x, y and z remain, and a is sorted in before them.
  EXPECT_EQ(logic::AddOpenMission(u" x;;y\t.z:", u"a"), u"a, x, y, z");
}

TEST_F(Campaign, AWonFirstMissionRecordsProgressOpensTheMissionTellsTheScreenAndSaves) {
  LGameCampaign* game = EndedMission(true);
  EXPECT_TRUE(game->StopGame());
  // Progress counts the missions won, so it is also the index of the next one: after scen it is 1,
  // which is m2.
  EXPECT_EQ(Int(u"$CURRENT_CAMPAIGN/progress/mission"), 1);
  EXPECT_EQ(Text(u"settings/single_scenario/open_missions"), u"a, c, scen");
  EXPECT_EQ(test::TakeScreenEvents(*game->GetScreen()), (std::vector<app::ScreenEvent>{{3, 2}}));
  ASSERT_TRUE(std::filesystem::exists("save"));
  // Fatal on purpose of the next check, since dereferencing the iterator of an empty directory is
  // undefined.
  ASSERT_FALSE(std::filesystem::is_empty("save"));
  EXPECT_EQ(std::filesystem::directory_iterator("save")->path().extension(), ".nest");
  EXPECT_EQ(logic::GetCurrentGame(), game) << "the campaign outlives its battle";
}

TEST_F(Campaign, ALostMissionChangesNothingAndSavesNothing) {
  LGameCampaign* game = EndedMission(false);
  EXPECT_TRUE(game->StopGame());
  EXPECT_EQ(Int(u"$CURRENT_CAMPAIGN/progress/mission"), -1);
  // Still in the unsorted order of the defaults, so the list was not even rewritten.
  EXPECT_EQ(Text(u"settings/single_scenario/open_missions"), u"c, a");
  EXPECT_TRUE(test::TakeScreenEvents(*game->GetScreen()).empty());
  EXPECT_FALSE(std::filesystem::exists("save"));
}

TEST_F(Campaign, OnTheScreenTheSaveNamesTheNextMissionUntilTheCampaignIsDone) {
  auto* game = new LGameCampaign();
  // The progress nodes do not exist in the defaults and are added by hand. A value of 2 picks
  // index 2, m3.
  Add(Add(m_profile.GetWorkingTree()->GetNode(u"settings/campaigns/c1"), u"progress"), u"mission",
      Variant::fromInt(2));
  logic::GAME_INFO info;
  ASSERT_TRUE(game->FillSaveInfo(info));
  EXPECT_EQ(info.type, u"nest");
  EXPECT_EQ(info.scenario, u"m3");
  EXPECT_EQ(info.localCombatantID, 0);
  // Three wins equal the number of missions, so no next mission is left to name and filling the
  // description fails.
  ASSERT_TRUE(m_profile.SetValue(u"$CURRENT_CAMPAIGN/progress/mission", Variant::fromInt(3)));
  EXPECT_FALSE(game->FillSaveInfo(info));
}

TEST_F(Campaign, ASaveCarriesTheCampaignSettingsAndAHostileNameIsRefused) {
  auto* game = new LGameCampaign();
  ArchiveHolder holder;
  kv::Archive& ar = *holder.CreateBinary();
  kv::kvMemStream saved;
  ModeData data{game};
  ASSERT_TRUE(kv::SaveRoot(ar, saved, data));
  // Changed after saving, so reading 3 again proves that the value came from the archive.
  ASSERT_TRUE(m_profile.SetValue(u"settings/campaigns/c1/medals", Variant::fromInt(9)));
  std::vector<uint8_t> bytes = saved.ToBytes();
  kv::kvMemStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
  ASSERT_TRUE(kv::LoadRoot(ar, in, data));
  EXPECT_EQ(Int(u"settings/campaigns/c1/medals"), 3);
  EXPECT_EQ(Text(u"settings/campaigns/current"), u"c1");

  // A save naming "../x" with a subtree of that name: discarded, the settings stay.
  struct Hostile {
    void Serialize(kv::Archive& a) {
      // Writes a name and then a node member called campaign, in the layout the mode loads, so the
      // load gets as far as judging the name.
      std::u16string name = u"../x";
      a.Write(name);
      auto node = std::make_unique<kv::kvDMNode>(u"../x");
      a.Member("campaign", node);
    }
  } hostile;
  kv::kvMemStream bad;
  ASSERT_TRUE(kv::SaveRoot(ar, bad, hostile));
  bytes = bad.ToBytes();
  kv::kvMemStream badIn(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
  // Refusing the name is not a read error: the load reports success and the profile simply keeps
  // what it had.
  ASSERT_TRUE(kv::LoadRoot(ar, badIn, data));
  EXPECT_EQ(Text(u"settings/campaigns/current"), u"c1");
  EXPECT_EQ(m_profile.GetWorkingTree()->GetNode(u"settings/campaigns")->GetChild(u"../x"), nullptr);
  EXPECT_EQ(Int(u"settings/campaigns/c1/medals"), 3);
}

}  // namespace
