// The client's staging page on the test stage, fed as a variant feeds it: the host's game keys
// arrive on the frame after the host page wrote them. The ready button's rules, the keys that drop
// readiness (and tell the host), a failing send, the ready block, kicks, the host going and
// updates after leaving, and the resources labels. The pages read the sample's texts.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/ui/Multiplayer/StagingPageFixture.h"
#include "ui/Multiplayer/UISlotInfo.h"
#include "zorez/Settings/kvProfile.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XSprite.h"

namespace test {
namespace {

using kv::kvString;

// Drives a TestClientPage through the fixture's fake stage and checks what it shows, what it keeps
// in its combat parameters and what it sends, the last through the page's record in calls. Each
// test starts from ReadyToPlay, which seats the host "h" in row 0 and the client "c" in row 1.
// Host changes are mostly injected by appending to stage->pendingKeys and reach the page on the
// next Frame(). The stage, params and boxes belong to the fixture and serve every page, so entries
// from one page stay there when a second is made.
class ClientPage : public StagingPageFixture {
 protected:
  // A host page on two teams of one with its scenario published, and the client "c" seated with
  // both rows' entries in its parameters (the watcher's part); visible, settled.
  TestClientPage* ReadyToPlay() {
    // Stored before MakeHost because the page reads its profile while it is built. Type 0 gives
    // two rows; the default, type 1, would give four.
    kv::kvProfile::Instance().WriteInt(UIMultiplayer_HostPage::ProfileSection(), kvString(u"GameType"), 0);
    host = MakeHost();
    // The host's changes are queued one behind the other: the game type fills the scenario list,
    // whose own change then publishes MN. The client must join a stage that already holds that
    // key.
    Frame(3);
    TestClientPage* client = MakeClient("c", "Nick_c");
    Frame(3);
    logic::COMBAT_PARAMS& own = params["c"];
    // Both maps are keyed by row. Readiness needs the seated rows in combatants and the
    // participants in races, so leaving out either line would keep the button disabled.
    own.combatants = {{0, u"h"}, {1, u"c"}};
    own.races = {{0, u"usa"}, {1, u"ger"}};
    Frame();
    return client;
  }
  static bool Enabled(const kv::XWin* window) { return window != nullptr && !window->HasFlag(kv::XWin::kDisabled); }
  static int32_t Count(const std::vector<std::string>& calls, const std::string& call) {
    return static_cast<int32_t>(std::count(calls.begin(), calls.end(), call));
  }
  // Null until ReadyToPlay has run.
  TestHostPage* host = nullptr;
};

TEST_F(ClientPage, TheStageKeysShowAndFillTheParametersAndTheReadyButtonFollowsItsRules) {
  TestClientPage* client = ReadyToPlay();
  EXPECT_EQ(client->GetCombatParams()->mode, logic::COMBAT_PARAMS::kModeJoin);
  EXPECT_EQ(client->GetCombatParams()->scenario, u"sample_mp_duel");
  EXPECT_EQ(client->GetScenarioName()->GetText(), u"sample_mp_duel") << "the caption: no caption key";
  EXPECT_GE(client->GetScenarioName()->GetTag(), 0) << "the node id";
  EXPECT_EQ(client->GetSlots()->getRowCount(), 2) << "the scenario's layout";
  EXPECT_EQ(Seating("c"), "h c");
  EXPECT_TRUE(client->canBeReady());
  EXPECT_TRUE(Enabled(client->GetReadyButton()));
  EXPECT_EQ(client->GetReadyButton()->GetText(), u"Ready");

  // Each reason alone forbids readiness.
  logic::COMBAT_PARAMS& own = params["c"];
  // Breaks one condition, checks, then repairs it. The check after mend matters as much as the
  // first: it proves the next case starts from a page that can be ready, so that one spoiled
  // condition is tested at a time.
  const auto forbids = [&](const char* why, auto&& spoil, auto&& mend) {
    spoil();
    Frame();
    EXPECT_FALSE(client->canBeReady()) << why;
    EXPECT_FALSE(Enabled(client->GetReadyButton())) << why;
    mend();
    Frame();
    EXPECT_TRUE(Enabled(client->GetReadyButton())) << why << " mended";
  };
  forbids("no scenario", [&] { own.scenario.clear(); }, [&] { own.scenario = u"sample_mp_duel"; });
  // The client sits in row 1, so without key 1 it is still seated but has no entry in the map.
  forbids("a seated row not in the combatant map", [&] { own.combatants.erase(1); }, [&] { own.combatants[1] = u"c"; });
  forbids("a participant not in the race map", [&] { own.races.erase(0); }, [&] { own.races[0] = u"usa"; });
  forbids("cannot play", [&] { client->m_bCannotPlay = true; }, [&] { client->m_bCannotPlay = false; });
  forbids("blocked", [&] { client->adjustReadyBlock(true); }, [&] { client->adjustReadyBlock(false); });

  client->onReadyClicked();
  EXPECT_TRUE(client->IsReady());
  EXPECT_EQ(client->GetReadyButton()->GetText(), u"Not ready");
  EXPECT_TRUE(stage->ready["c"]) << "the host was told";
  client->onReadyClicked();
  EXPECT_FALSE(client->IsReady());
  EXPECT_FALSE(stage->ready["c"]);

  client->m_bCannotPlay = true;
  // No frame has passed since the flag was set, so the button still looks enabled. The click
  // handler therefore has to ask the rules itself.
  client->onReadyClicked();
  EXPECT_FALSE(client->IsReady()) << "a click does not get past the rules";
  EXPECT_EQ(Count(client->calls, "ready 1"), 1);
}

TEST_F(ClientPage, TheHostsChangesDropReadinessAndTellTheHostAnotherKeyDoesNot) {
  TestClientPage* client = ReadyToPlay();
  struct Change {
    const char* key;
    const char* value;
    // Whether this key is expected to take readiness away and send "ready 0".
    bool drops;
  };
  // The scenario and the resource values differ from the ones in force (sample_mp_duel, 1 and 1),
  // so these are real changes. GN and Cbt are the counterexamples that leave readiness alone.
  for (const Change& change : {Change{"MN", "plain_duel", true}, Change{"RI", "2", true}, Change{"RQ", "0", true},
                               Change{"SlSt2", "1", true}, Change{"Race1", "usa", true}, Change{"GN", "x", false},
                               Change{"Cbt", "1", false}}) {
    // Raised again in every round, since the key of the round before may have dropped it.
    client->setReady(true);
    ASSERT_TRUE(client->IsReady()) << change.key;
    // Cleared after setReady, so the count below covers only what the key itself caused.
    client->calls.clear();
    // On the stage a name carries a leading newline, "\nMN" for MN; onStageKey takes the bare
    // name.
    stage->pendingKeys.emplace_back(std::string("\n") + change.key, change.value);
    Frame();
    EXPECT_EQ(client->IsReady(), !change.drops) << change.key;
    EXPECT_EQ(Count(client->calls, "ready 0"), change.drops ? 1 : 0) << change.key;
    EXPECT_EQ(stage->ready["c"], !change.drops) << change.key;
  }
  // These values come from three different rounds. Each was stored although it also dropped
  // readiness, and the later keys did not disturb them.
  EXPECT_EQ(client->GetCombatParams()->scenario, u"plain_duel");
  EXPECT_EQ(client->GetCombatParams()->resources_increase, 2);
  EXPECT_EQ(client->GetCombatParams()->resources_quantity, 0);
}

// The ready state and the button text change only when the send succeeds. This is checked both
// ways: a refused raise leaves the page not ready, and a refused drop leaves it ready.
TEST_F(ClientPage, AFailingSendChangesNothing) {
  TestClientPage* client = ReadyToPlay();
  client->refuseReady = true;
  client->onReadyClicked();
  EXPECT_FALSE(client->IsReady());
  EXPECT_EQ(client->GetReadyButton()->GetText(), u"Ready");
  client->refuseReady = false;
  client->onReadyClicked();
  ASSERT_TRUE(client->IsReady());
  client->refuseReady = true;
  stage->pendingKeys.emplace_back("\nMN", "plain_duel");
  Frame();
  EXPECT_TRUE(client->IsReady()) << "a drop that could not be sent keeps the state";
  EXPECT_EQ(client->GetReadyButton()->GetText(), u"Not ready");
}

// The block is a counter, not a flag: raise, raise, lower runs 1, 2, 1, and only the last lowering
// reaches 0 and frees the button.
TEST_F(ClientPage, TheBlockRaisedTwiceAndLoweredOnceStillForbidsReadiness) {
  TestClientPage* client = ReadyToPlay();
  client->setReady(true);
  ASSERT_TRUE(client->IsReady());
  client->adjustReadyBlock(true);
  EXPECT_FALSE(client->IsReady()) << "raising drops readiness";
  client->adjustReadyBlock(true);
  client->adjustReadyBlock(false);
  EXPECT_EQ(client->GetReadyBlock(), 1);
  Frame();
  EXPECT_FALSE(Enabled(client->GetReadyButton()));
  // The direct call obeys the block too, not just the button.
  client->setReady(true);
  EXPECT_FALSE(client->IsReady());
  client->adjustReadyBlock(false);
  Frame();
  EXPECT_TRUE(Enabled(client->GetReadyButton()));
}

// An empty reason falls back to the page's own kicked text, while a reason such as
// $MSG_KICKED_BY_HOST is looked up and shown as its text.
TEST_F(ClientPage, AKickShowsTheHostsReasonOrTheKickedText) {
  TestClientPage* client = ReadyToPlay();
  client->onKicked(kvString());
  Frame();
  EXPECT_EQ(client->calls, (std::vector<std::string>{"leave", "network"})) << "left before the box";
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"You were removed from the game.");
  EXPECT_EQ(boxes[0].caption, u"Warning");
  EXPECT_EQ(boxes[0].icon, platform::MessageBoxIcon::Warning);
  client->onKicked(kvString(u"$MSG_KICKED_BY_HOST"));
  Frame();
  EXPECT_EQ(boxes.size(), 1u) << "once left, nothing more";

  // The first client has left and ignores further kicks, so the second reason needs a fresh page.
  // Its box is the second one because boxes still holds the first.
  TestClientPage* other = MakeClient("d", "Nick_d");
  Frame();
  other->onKicked(kvString(u"$MSG_KICKED_BY_HOST"));
  Frame();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text, u"The host removed you from the game.");
}

TEST_F(ClientPage, TheHostGoneLeavesForTheNetworkPageWithItsBoxAndLaterUpdatesChangeNothing) {
  TestClientPage* client = ReadyToPlay();
  EXPECT_TRUE(client->checkHostPresent());
  client->OnStart();
  EXPECT_EQ(client->calls.back(), "started");
  client->calls.clear();
  stage->members.erase(std::find(stage->members.begin(), stage->members.end(), "h"));
  EXPECT_FALSE(client->checkHostPresent());
  Frame();
  EXPECT_EQ(client->calls, (std::vector<std::string>{"leave", "network"}));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"The host closed the game.");
  EXPECT_EQ(boxes[0].caption, u"Warning");

  client->calls.clear();
  client->inStage = true;  // a late member update of a variant that still answers
  // The host is still absent from the members, so true here means that a page that has left no
  // longer acts on it. Otherwise a second leave and a second box would follow.
  EXPECT_TRUE(client->checkHostPresent());
  client->onStageKey(kvString(u"MN"), kvString(u"plain_duel"));
  Frame();
  EXPECT_TRUE(client->calls.empty());
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(client->GetCombatParams()->scenario, u"sample_mp_duel");
}

TEST_F(ClientPage, CancelLeavesTheStage) {
  TestClientPage* client = ReadyToPlay();
  client->calls.clear();
  client->onCancelClicked();
  EXPECT_EQ(client->calls, (std::vector<std::string>{"leave", "network"}));
  EXPECT_TRUE(boxes.empty());
}

// The labels read 1 as Normal and 2 as High. The value 5 has no text, yet it is kept as received,
// so the parameters still match what the host sent.
TEST_F(ClientPage, AResourcesValueOutsideTheTableShowsAnEmptyLabelAndIsStored) {
  TestClientPage* client = ReadyToPlay();
  EXPECT_EQ(client->GetResourcesIncreaseLabel()->GetText(), u"Normal");
  stage->pendingKeys.emplace_back("\nRI", "5");
  stage->pendingKeys.emplace_back("\nRQ", "2");
  Frame();
  EXPECT_EQ(client->GetResourcesIncreaseLabel()->GetText(), u"");
  EXPECT_EQ(client->GetCombatParams()->resources_increase, 5);
  EXPECT_EQ(client->GetResourcesQuantityLabel()->GetText(), u"High");
  EXPECT_EQ(client->GetCombatParams()->resources_quantity, 2);
}

// For an unknown scenario the tag becomes -1 instead of a node id, and the two rows of the
// scenario before it stay.
TEST_F(ClientPage, AScenarioWithoutPictureOrGameTypeKeepsTheUnknownPictureAndTheLayout) {
  TestClientPage* client = ReadyToPlay();
  stage->pendingKeys.emplace_back("\nMN", "nowhere");
  Frame();
  const kv::kvSpriteLayer* layer = client->GetMissionMap()->GetSprite().FirstNamedLayer();
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->textureName, u"Data/GUI/Scenarious/Multiplayer/_unknown.dds");
  EXPECT_EQ(client->GetScenarioName()->GetTag(), -1);
  EXPECT_EQ(client->GetSlots()->getRowCount(), 2);
}

}  // namespace
}  // namespace test
