// The Internet main page on the service hub: the sample's page file, the statistics of the test
// record (Ann, skill 1234.9, records in "usa" and "ger"). It fills in when the own profile
// arrives, leaves an army without a record unfilled and copies skill and ranks into the saved
// account; its games-room action fails without a Steam user and publishes the Steam id with one;
// automatch without a game to join, or any failed automatch in the group room, shows the error
// alone and goes for the games room again; a cancelled wait shows nothing.
#include <gtest/gtest.h>

#include <limits>
#include <mutex>

#include "app/Localization/Localization.h"
#include "platform/Steam/FakeSteam.h"
#include "tests/ui/Multiplayer/InetProfilePagesFixture.h"
#include "ui/FrontEnd/ProfileManager.h"
#include "ui/Multiplayer/GroupRoomJobs.h"
#include "ui/Multiplayer/OwnProfileBlock.h"
#include "ui/Multiplayer/UIArmyProfileItem.h"
#include "ui/Multiplayer/UIInetSkillLabel.h"
#include "ui/Multiplayer/UIInet_MainPage.h"
#include "ui/Screens/UIWaiting.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Text/kvDataStorage.h"
#include "zorez/XWin/XLabel.h"

namespace {

using kv::kvString;

// The tests make the page under the script root and then either run frames until the hub's replies
// have taken effect or post a job's finishing event themselves. Results are read from the page's
// labels, from the recorded message boxes in boxes and from the screens asked for in
// screen->shown.
class InetMainPageTest : public test::InetProfilePagesTest {
 protected:
  // The page goes first, while the services of the base fixture are still there. The null check
  // covers the test that only formats skill texts and makes no page.
  void TearDown() override {
    if (page != nullptr) page->Destroy();
    page = nullptr;
    InetProfilePagesTest::TearDown();
  }
  void MakePage() {
    page = new UIInet_MainPage(scripts->root);
    // Item 2 belongs to the last of the three armies, rus.
    ASSERT_NE(page->GetArmyItem(2), nullptr) << "the sample's page is complete";
  }
  kvString Skill() const { return page->GetSkillLabel()->GetLabel()->GetText(); }
  static kvString RankName(UIArmyProfileItem* item) {
    auto* label = dynamic_cast<kv::XLabel*>(item->FindChildByName(kvString(u"txtRankName"), false));
    return label != nullptr ? label->GetText() : kvString(u"<none>");
  }
  // Stands in for a finished job: the outcome travels as the two integers "success" and
  // "canceled", and the event bears the page's own eventer id. One frame is pumped, so the page
  // has handled the event when this returns.
  void Post(int32_t event, int32_t success, int32_t canceled) {
    kv::kvDataStorage outcome;
    outcome.SetInt(u"success", success);
    outcome.SetInt(u"canceled", canceled);
    kv::kvEventManager::Instance()->PostEvent(event, page->GetEventerId(), outcome.Data(), outcome.ByteSize());
    Pump(1);
  }
  // Finds the games-room wait only; the automatch wait has a name of its own. Null means that no
  // games-room action is under way.
  UIWaiting* Waiting() const { return dynamic_cast<UIWaiting*>(page->FindChildByName(kvString(u"JoinGroupRoom"), true)); }

  UIInet_MainPage* page = nullptr;
};

TEST_F(InetMainPageTest, TheProfileFillsInWhenItArrivesAndGoesIntoTheSavedAccount) {
  // The account has to be in the saved list beforehand, since the test looks up that same entry to
  // see what the page copied into it.
  ProfileManager::Instance().AddProfile(AnnAccount());
  ASSERT_TRUE(InGroup());
  ASSERT_TRUE(StatsLoggedIn());
  MakePage();
  EXPECT_EQ(page->GetNickLabel()->GetText(), u"Ann");
  // No frame has run since the page was made, so no reply can have been handled yet.
  EXPECT_EQ(Skill(), u"") << "the profile is not there yet";
  EXPECT_EQ(RankName(page->GetArmyItem(0)), u"");
  // Skill and ranks may arrive in separate replies, so both are waited for. Item 2 cannot be part
  // of the condition because it stays empty for good.
  ASSERT_TRUE(RunUntil(*page, [&] { return !Skill().empty() && !RankName(page->GetArmyItem(1)).empty(); }));
  EXPECT_EQ(Skill(), u"1234") << "rounded down";
  EXPECT_EQ(RankName(page->GetArmyItem(0)), u"Lieutenant");
  EXPECT_EQ(RankName(page->GetArmyItem(1)), u"Feldwebel");
  EXPECT_EQ(RankName(page->GetArmyItem(2)), u"") << "no record in rus: the block stays unfilled";
  const InetProfileRecord* saved = ProfileManager::Instance().FindProfile(AnnAccount());
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->skill, u"1234");
  // The account stores rank keys, not the names on display: usa_2_s is what the page shows as
  // Lieutenant, and ger_1_s is Feldwebel. An army without a record is stored as an empty key.
  EXPECT_EQ(saved->ranks[0], u"usa_2_s");
  EXPECT_EQ(saved->ranks[1], u"ger_1_s");
  EXPECT_EQ(saved->ranks[2], u"");
}

TEST_F(InetMainPageTest, TheSkillTextIsTheSkillRoundedDownAndClamped) {
  EXPECT_EQ(TacticalSkillText(1234.9f), u"1234");
  // Rounding goes toward minus infinity: cutting off the fraction would give 0 here.
  EXPECT_EQ(TacticalSkillText(-0.5f), u"-1");
  // The value lies beyond 32 bits, where a plain conversion to int32_t is undefined, so it is
  // clamped to the largest one. NaN fails every range comparison and needs its own answer, 0.
  EXPECT_EQ(TacticalSkillText(3.0e10f), u"2147483647");
  EXPECT_EQ(TacticalSkillText(std::numeric_limits<float>::quiet_NaN()), u"0");
}

TEST_F(InetMainPageTest, WithoutASteamUserTheGamesRoomFailsWithItsMessage) {
  ASSERT_TRUE(InGroup());
  ASSERT_TRUE(StatsLoggedIn());
  MakePage();
  // A leftover error would otherwise end up in the message box as the reason for this failure.
  Online().SetError(u"an old error");
  page->JoinGroupRoom();
  EXPECT_FALSE(Online().HasError()) << "cleared before the action";
  ASSERT_NE(Waiting(), nullptr);
  ASSERT_TRUE(RunUntil(*page, [&] { return Waiting() == nullptr && !boxes.empty(); }));
  // The box holds the message, a line break and then the error text. The error is empty here, so
  // the text ends with the break.
  EXPECT_EQ(boxes, std::vector<std::string>{Box(app::Localize(kvString(u"MSG_GROUPROOM_FAILED")).ToUtf8() + "\n")});
  EXPECT_TRUE(screen->shown.empty());
  EXPECT_FALSE(Online().HasError());
}

TEST_F(InetMainPageTest, WithASteamUserTheGamesRoomPublishesItsIdAndTheVersionAndOpensTheLobby) {
  // Declared first so that the Steam user exists before its id is read and lasts until the test
  // ends.
  platform::steam::FakeSteam steam;
  ASSERT_TRUE(InGroup());
  ASSERT_TRUE(StatsLoggedIn());
  const char* steamId = gs::GetLocalSteamIdString();
  ASSERT_NE(steamId, nullptr);
  MakePage();
  page->JoinGroupRoom();
  ASSERT_TRUE(RunUntil(*page, [&] { return !screen->shown.empty(); }));
  EXPECT_EQ(screen->shown, std::vector<std::u16string>{u"lobby"});
  EXPECT_TRUE(boxes.empty());
  // The guard stays locked to the end of the test, so the returned pointer is also compared under
  // the lock.
  gs::LocableGuard hold(Peer());
  const char16_t* published = Peer().GetPlayerKey(gs::PeerWrapper::kGroupRoom, Peer().GetNick().c_str(), u"STID");
  ASSERT_NE(published, nullptr);
  EXPECT_EQ(kvString(published), kvString::FromUtf8(steamId));
}

TEST_F(InetMainPageTest, AFailedAutomatchInTheGroupRoomShowsTheErrorAndGoesForTheGamesRoomAgain) {
  ASSERT_TRUE(InGroup());
  MakePage();
  Online().SetError(u"nobody to play with");
  // Neither success nor cancelled: a real failure, which is the case that shows a box.
  Post(page->GetAutomatchFinishedEvent(), 0, 0);
  EXPECT_EQ(boxes, std::vector<std::string>{Box("nobody to play with")}) << "the error alone";
  EXPECT_NE(Waiting(), nullptr) << "a new games-room wait";
  EXPECT_FALSE(Online().HasError());
  // Out of the group room the games room's message.
  Waiting()->Destroy();
  Peer().LeaveRoom(gs::PeerWrapper::kGroupRoom);
  Pump(2);
  boxes.clear();
  Online().SetError(u"lost");
  Post(page->GetAutomatchFinishedEvent(), 0, 0);
  // The same event now gives the games-room message with the error below it, and no new wait is
  // started, because the player is no longer in the group room.
  EXPECT_EQ(boxes, std::vector<std::string>{Box(app::Localize(kvString(u"MSG_GROUPROOM_FAILED")).ToUtf8() + "\nlost")});
  EXPECT_EQ(Waiting(), nullptr);
  // Success opens the client screen whether or not the player is in the group room.
  Post(page->GetAutomatchFinishedEvent(), 1, 0);
  EXPECT_EQ(screen->shown, std::vector<std::u16string>{u"client"});
}

TEST_F(InetMainPageTest, AutomatchWithoutAGameToJoinEndsInTheGroupRoomWithTheReasonAndANewGamesRoomWait) {
  platform::steam::FakeSteam steam;
  ASSERT_TRUE(StatsLoggedIn());
  ASSERT_TRUE(InGroup());
  MakePage();
  // Planted to show that Automatch clears the old error, as JoinGroupRoom does.
  Online().SetError(u"an old error");
  page->Automatch();
  EXPECT_NE(page->FindChildByName(kvString(u"Automatch"), true), nullptr);
  ASSERT_TRUE(RunUntil(*page, [&] { return !boxes.empty(); }));
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find(app::Localize(kvString(u"MSG_STAGE_AUTOMATCH_NOSTAGE")).ToUtf8()), std::string::npos) << boxes[0];
  EXPECT_EQ(boxes[0].find("an old error"), std::string::npos) << "cleared before the action";
  EXPECT_EQ(boxes[0].find(app::Localize(kvString(u"MSG_GROUPROOM_FAILED")).ToUtf8()), std::string::npos)
      << "in the group room the error alone";
  EXPECT_NE(Waiting(), nullptr) << "the games room again";
  // The wait that follows the failed automatch is a full games-room action: with a Steam user
  // present it succeeds and opens the lobby without another click.
  ASSERT_TRUE(RunUntil(*page, [&] { return !screen->shown.empty(); }));
  EXPECT_EQ(screen->shown, std::vector<std::u16string>{u"lobby"});
}

TEST_F(InetMainPageTest, ACancelledWaitShowsNothingAndClearsTheError) {
  ASSERT_TRUE(InGroup());
  MakePage();
  for (int32_t event : {page->GetGroupRoomJoinedEvent(), page->GetAutomatchFinishedEvent()}) {
    // Set again on each pass, because handling the first event clears it.
    Online().SetError(u"cancelled");
    Post(event, 0, 1);
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(Online().HasError());
    // For the automatch event this is the difference from a failure, which would start a new
    // games-room wait in the group room.
    EXPECT_EQ(Waiting(), nullptr);
  }
  EXPECT_TRUE(screen->shown.empty());
}

TEST_F(InetMainPageTest, TheProfileAndLeaderboardButtonsAskTheScreen) {
  ASSERT_TRUE(StatsLoggedIn());
  MakePage();
  page->ShowFullProfile();
  page->ShowLeaderboard();
  // The profile asked for is 42, the logged-in player's own id. Both requests reach the screen in
  // the order of the calls, with no frame run in between.
  EXPECT_EQ(screen->shown, (std::vector<std::u16string>{u"profile 42", u"leaderboard"}));
}

}  // namespace
