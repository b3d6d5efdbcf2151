// The Internet network page on the service hub's peer and presence faces: the sample's page file
// on the published engine, logged in as Ann. Create needs a group room; the stage list shows the
// staging rooms its hosts describe in the group room (still staging before running, only complete
// and same-version ones, full ones not joinable, the name decoded); the player list shows the
// room's players of this version with their skill and the buddy buttons, which follow the buddy
// list on their own; only the group room's player changes refill.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/Localization/Localization.h"
#include "app/Version/AppVersion.h"
#include "online/Online/gsPeerJobs.h"
#include "online/Online/gsPresenceWrapper.h"
#include "zorez/Settings/kvProfile.h"
#include "platform/GameSpy/PresenceHub.h"
#include "platform/System/MessageBox.h"
#include "tests/ui/Multiplayer/ChatPanelSupport.h"
#include "tests/ui/Multiplayer/MultiplayerJobsFixture.h"
#include "tests/ui/Multiplayer/ScopedTempHome.h"
#include "ui/Multiplayer/Catalogue/WideBase64Star.h"
#include "ui/Multiplayer/UIInetChat.h"
#include "ui/Multiplayer/UIInetGame.h"
#include "ui/Multiplayer/UIInetPlayersList.h"
#include "ui/Multiplayer/UIInetStagesList.h"
#include "ui/Multiplayer/UIInet_NetworkPage.h"
#include "zorez/Text/kvDataStorage.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XComboBox.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XSprite.h"

namespace {

using kv::kvString;
using platform::gamespy::PeerHub;

// Stands in for the Internet screen: a request for a page switch only appends a word to `shown`,
// so the page under test stays where it is and the order of the requests can be compared
// afterwards. For "ctrlChat" it makes the real chat control; every other type name gets nullptr.
class RecordingInetScreen : public UIInetGame {
 public:
  RecordingInetScreen() : UIInetGame(0) {}
  void ShowClientPage() override { shown.push_back(u"client"); }
  // Only create mode 1 is told apart; every other value is recorded as "host 0".
  void ShowHostPage(int32_t createMode) override { shown.push_back(createMode == 1 ? u"host 1" : u"host 0"); }
  void ShowMainPage() override { shown.push_back(u"main"); }
  kv::XWinLua* CreateControl(kv::XWinLua* parent, const char* typeName, const kvString& controlName) override {
    return std::string(typeName) == "ctrlChat" ? new UIInetChat(parent, controlName) : nullptr;
  }
  std::vector<std::u16string> shown;
};

// Puts a window tree with the recording screen on top of the jobs fixture. A test first brings the
// hub and the own peer into the state it needs, then calls MakePage. `Describe` and `List` play
// the other players at the hub, and Pump lets their messages arrive before anything is checked.
class InetNetworkPageTest : public test::MultiplayerJobsTest {
 protected:
  // The expected hint text in the skill test spells this number out, so both have to change
  // together.
  static constexpr int32_t kBobProfile = 202;

  void SetUp() override {
    MultiplayerJobsTest::SetUp();
    app::ResetLocalization();
    scripts = std::make_unique<test::ChatPanelScripts>(true);
    screen = new RecordingInetScreen();
    scripts->root->AddChild(screen);
  }
  // The page was made under the scripts' root, so it is destroyed while that tree still stands. It
  // is null in a test that never got as far as MakePage.
  void TearDown() override {
    if (page != nullptr) page->Destroy();
    page = nullptr;
    scripts.reset();
    app::ResetLocalization();
    MultiplayerJobsTest::TearDown();
  }
  // Not part of SetUp, because the tests differ in what must exist before the page does: one wants
  // it before the group room is joined, the others after the join or the login.
  void MakePage() {
    page = new UIInet_NetworkPage(scripts->root);
    ASSERT_NE(page->GetRoomList(), nullptr) << "the sample's page is complete";
  }
  // A host in the group room with its description keys ("" drops one).
  void Describe(const char16_t* host, std::vector<std::pair<const char16_t*, std::u16string>> keys) {
    // The version key goes in last, so each host described here counts as one of this version; an
    // "APPV" given by the caller would be written first and then replaced. Keys get the prefix
    // "b_" on the way: {"NPl", "1"} is stored as "b_NPl" = "1".
    Hub().Join(PeerHub::Group(kGroupId), host, 0);
    keys.emplace_back(u"APPV", GetAppVersionString());
    for (const auto& [key, value] : keys)
      if (!value.empty()) Hub().SetKey(PeerHub::Group(kGroupId), host, std::u16string(u"b_") + key, value);
  }
  // A listed room; each server its own identity, by which its host is found.
  void List(const char16_t* host, bool staging) {
    // The counter is raised before use, so the first listed room gets 901 and no two rooms of a
    // test share an identity. With `staging` false the room is announced as a game already
    // running.
    Hub().ListingMessage(platform::gamespy::kPeerListAdd, host, platform::gamespy::PeerServer{0, 0, 0, 0, ++m_identity, 0},
                         staging);
  }
  // Asks the page anew on each call and dereferences the result at once, so MakePage must have
  // succeeded before.
  UIInetStagesList& Stages() { return *dynamic_cast<UIInetStagesList*>(page->GetStagesList()); }
  UIInetPlayersList& Players() { return *dynamic_cast<UIInetPlayersList*>(page->GetPlayersList()); }
  UIInetStageInfo* Stage(int32_t index) { return dynamic_cast<UIInetStageInfo*>(Stages().GetStage(index)); }
  // Finds a row by the text its label shows at the moment, not by the player behind it; once a
  // test has overwritten the label, the row is no longer found under the old nick. Gives nullptr
  // when no row matches.
  UIInetPlayerInfo* PlayerRow(const std::u16string& nick) {
    for (int32_t i = 0; i < Players().GetCount(); ++i) {
      auto* row = dynamic_cast<UIInetPlayerInfo*>(Players().GetPlayer(i));
      if (row != nullptr && row->GetNicknameLabel()->GetText() == nick) return row;
    }
    return nullptr;
  }
  static bool Shown(kv::XWin* window) { return window->HasFlag(kv::XWin::kVisible); }
  // Posts the peer's own event under the peer's eventer id, although nobody came or went. The room
  // number in the payload is thus the only thing that differs between two calls, and the pump has
  // the event handled before the caller looks.
  void PostPlayersUpdated(int32_t room) {
    kv::kvDataStorage payload;
    payload.SetInt(u"room", room);
    kv::kvEventManager::Instance()->PostEvent(OwnPeer().GetEvent(gs::PeerWrapper::kPlayersUpdated), OwnPeer().GetEventerId(),
                                              payload.Data(), payload.ByteSize());
    Pump(1);
  }

  std::unique_ptr<test::ChatPanelScripts> scripts;
  RecordingInetScreen* screen = nullptr;
  UIInet_NetworkPage* page = nullptr;

 private:
  uint32_t m_identity = 900;
};

// The button's state is read after a Run of the page, both before and after the join, since the
// frame is what brings it up to date.
TEST_F(InetNetworkPageTest, CreatingNeedsAGroupRoomAndTheChatTalksInIt) {
  MakePage();
  page->Run();
  EXPECT_TRUE(page->GetCreateButton()->HasFlag(kv::XWin::kDisabled)) << "no group room yet";
  ASSERT_TRUE(OwnInGroup());
  page->Run();
  EXPECT_FALSE(page->GetCreateButton()->HasFlag(kv::XWin::kDisabled)) << "in the group room";
  EXPECT_EQ(dynamic_cast<UIInetChat*>(page->GetChat())->GetRoomType(), gs::PeerWrapper::kGroupRoom);
  // Going back does two things, both checked below: it asks the screen for the main page and it
  // leaves the group room.
  page->OnBackClicked();
  EXPECT_EQ(screen->shown, std::vector<std::u16string>{u"main"});
  EXPECT_FALSE(OwnPeer().IsInRoom(gs::PeerWrapper::kGroupRoom));
}

// Four hosts cover the cases: Abe's game runs, Carl has a free seat and a name, Erin is full and
// passworded without a name, and Finn lacks "MPl" and so must not appear.
TEST_F(InetNetworkPageTest, StagingRoomsComeFirstAndOnlyCompleteOnesAreListed) {
  ASSERT_TRUE(OwnInGroup());
  kvString encoded;
  EncodeWideBase64Star(encoded, kvString(u"Carl's game"));
  Describe(u"Abe", {{u"GN", u"QQ*"}, {u"NPl", u"2"}, {u"MPl", u"2"}});
  Describe(u"Carl", {{u"GN", encoded}, {u"NPl", u"1"}, {u"MPl", u"2"}, {u"GR", u"1"}});
  Describe(u"Erin", {{u"NPl", u"2"}, {u"MPl", u"2"}, {u"GP", u"1"}});
  Describe(u"Finn", {{u"NPl", u"1"}});
  MakePage();
  // The listing has to be running before the rooms are announced below.
  ASSERT_EQ(OwnPeer().StartListingGames(), 1);
  Pump(2);
  List(u"Abe", false);  // its game runs
  List(u"Carl", true);
  List(u"Finn", true);
  List(u"Erin", true);
  Pump(2);
  ASSERT_TRUE(Stages().Refill());
  std::u16string keys;
  for (int32_t i = 0; i < Stages().GetCount(); ++i) keys += Stages().GetStage(i)->GetKey() + u",";
  ASSERT_EQ(Stages().GetCount(), 4) << "the placeholder, Carl, Erin and Abe; Finn publishes no maximum: " << kvString(keys).ToUtf8();
  EXPECT_FALSE(Stage(0)->IsServerEntry());
  // Compared as a set, because the order of the two staging rooms between themselves is not part
  // of the rule; only that both stand before Abe is.
  const std::set<kvString> staging = {Stage(1)->GetKey(), Stage(2)->GetKey()};
  EXPECT_EQ(staging, (std::set<kvString>{kvString(u"Carl"), kvString(u"Erin")})) << "still staging first";
  EXPECT_EQ(Stage(3)->GetKey(), u"Abe");
  EXPECT_TRUE(Shown(Stage(3)->GetPlayingSprite()));
  // The rows are told apart by key, as Carl may be in row 1 or row 2.
  UIInetStageInfo* carl = Stage(1)->GetKey() == u"Carl" ? Stage(1) : Stage(2);
  UIInetStageInfo* erin = carl == Stage(1) ? Stage(2) : Stage(1);
  EXPECT_EQ(carl->GetNameLabel()->GetText(), u"Carl's game") << "decoded";
  EXPECT_TRUE(Shown(carl->GetRankedSprite()));
  EXPECT_FALSE(Shown(carl->GetPasswordedSprite()));
  EXPECT_FALSE(Shown(carl->GetPlayingSprite()));
  // "NPl" 1 and "MPl" 2 give "1 / 2", which leaves a seat and makes the room joinable; Erin's 2 of
  // 2 does not.
  EXPECT_EQ(carl->GetPlayersLabel()->GetText(), u"1 / 2");
  EXPECT_EQ(carl->GetMapLabel()->GetText(), u"-") << "no scenario published";
  EXPECT_TRUE(carl->CanJoin());
  EXPECT_TRUE(Shown(erin->GetPasswordedSprite()));
  EXPECT_EQ(erin->GetNameLabel()->GetText(), u"-");
  EXPECT_FALSE(erin->CanJoin()) << "full";
}

// Covers both halves of a player row: what a refill writes into it, and how it follows a buddy
// change by itself. The presence login comes first, because the buddy buttons depend on it.
TEST_F(InetNetworkPageTest, ThePlayersShowTheirSkillAndTheBuddyButtonsFollowTheBuddyList) {
  Services().Presence().AddAccount({u"ann@example.test", u"pw", u"Ann", u"AnnU", kAnnProfile, "ANNTICKET", {}});
  Services().Presence().AddAccount({u"bob@example.test", u"pw", u"Bob", u"BobU", kBobProfile, "BOBTICKET", {}});
  gs::PresenceWrapper& presence = *own.GetPresenceWrapper();
  ASSERT_EQ(presence.Login(gs::LoginInfo{kvString(u"ann@example.test"), kvString(u"pw"), kvString(u"Ann"), {}}, false), 1);
  Pump(2);
  ASSERT_TRUE(presence.IsConnected());
  ASSERT_TRUE(OwnInGroup());
  Describe(u"Bob-gs", {{u"TS", u"1234567.8"}});
  // Ties the nick in the room to the profile id; the row's hint and the buddy check further down
  // both rest on that id.
  Hub().SetPlayerInfo(u"Bob-gs", PeerHub::kLoopbackAddress, kBobProfile);
  Describe(u"Old", {});
  // Must follow Describe, which has just written the current version for "Old".
  Hub().SetKey(PeerHub::Group(kGroupId), u"Old", u"b_APPV", u"0.99");
  MakePage();
  Pump(2);
  ASSERT_TRUE(Players().Refill());
  // From here on `own` is the nick and hides the fixture's engine of the same name, which is why
  // the presence wrapper was fetched above.
  const std::u16string own = gs::PeerWrapper::ToDisplayNick(OwnPeer().GetNick());
  UIInetPlayerInfo* mine = PlayerRow(own);
  UIInetPlayerInfo* bob = PlayerRow(u"Bob");
  ASSERT_NE(mine, nullptr) << "the local player is listed";
  ASSERT_NE(bob, nullptr) << "under the nick without \"-gs\"";
  EXPECT_EQ(PlayerRow(u"Old"), nullptr) << "another version gets no row";
  EXPECT_EQ(Players().GetCount(), 2);
  EXPECT_EQ(PlayerRow(own), mine);
  EXPECT_FALSE(Shown(mine->GetAddButton()));
  EXPECT_FALSE(Shown(mine->GetRemoveButton()));
  EXPECT_EQ(mine->GetSkillLabel()->GetText(), u"-") << "no \"TS\"";
  // "1234567.8" loses its fraction without rounding up (that would end in 568), and the digits are
  // grouped in threes by spaces.
  EXPECT_EQ(bob->GetSkillLabel()->GetText(), u"1 234 567");
  EXPECT_TRUE(Shown(bob->GetAddButton()));
  EXPECT_FALSE(Shown(bob->GetRemoveButton()));
  // A missing hint becomes an empty string, so the comparison fails normally instead of building a
  // string from a null pointer.
  EXPECT_EQ(bob->GetNicknameLabel()->GetHint(kv::XPoint{0, 0}) != nullptr
                ? std::u16string(bob->GetNicknameLabel()->GetHint(kv::XPoint{0, 0}))
                : std::u16string(),
            u"#type=profile\nnick=Bob\nProfileID=202");

  // A refill would give the own player a row again: it must not come.
  Players().RemoveItem(Players().GetPlayer(0) == mine ? 0 : 1);
  // One row left is the mark for the last check: a count of 2 would betray a refill.
  ASSERT_EQ(Players().GetCount(), 1);
  // A second mark: the label can only say "Bob" again if the row has read its player anew.
  bob->GetNicknameLabel()->SetText(kvString(u"unchanged"));
  Services().Presence().SetStatus(kBobProfile, 1);
  Services().Presence().AddBuddy(kAnnProfile, kBobProfile);
  Pump(3);
  // Makes sure the buddy has reached the engine, so that a failure below points to the row and not
  // to the hub.
  ASSERT_TRUE(presence.IsBuddy(kBobProfile));
  EXPECT_FALSE(Shown(bob->GetAddButton()));
  EXPECT_TRUE(Shown(bob->GetRemoveButton())) << "swapped";
  EXPECT_EQ(bob->GetNicknameLabel()->GetText(), u"Bob") << "the row read itself again";
  EXPECT_EQ(Players().GetCount(), 1) << "without a refill of the list";
}

// The label is overwritten by hand, and only a refill puts the real nick back. The two rooms that
// must do nothing are posted first, since the group room's event wipes the mark.
TEST_F(InetNetworkPageTest, OnlyTheGroupRoomsPlayerChangesRefill) {
  ASSERT_TRUE(OwnInGroup());
  MakePage();
  Pump(2);
  ASSERT_TRUE(Players().Refill());
  ASSERT_EQ(Players().GetCount(), 1);
  // This pointer is read again after the refill, so the test counts on the list keeping the row's
  // label object.
  kv::XLabel* nick = Players().GetPlayer(0)->GetNicknameLabel();
  const std::u16string real = nick->GetText();
  nick->SetText(kvString(u"marked"));
  PostPlayersUpdated(gs::PeerWrapper::kTitleRoom);
  PostPlayersUpdated(gs::PeerWrapper::kStagingRoom);
  EXPECT_EQ(nick->GetText(), u"marked") << "the title and staging rooms refresh nothing";
  PostPlayersUpdated(gs::PeerWrapper::kGroupRoom);
  EXPECT_EQ(nick->GetText(), real);
}

TEST_F(InetNetworkPageTest, TheOwnJoinOfAGroupRoomIsKeptAndSelected) {
  // The page stores the joined room in the profile, so the test works in a temporary home.
  test::ScopedTempHome home;
  ASSERT_TRUE(home.Made());
  Hub().AddGroupRoom(5, u"five");
  Hub().AddGroupRoom(kGroupId, u"seven");
  gs::JobProcessor login(new gs::JobPeerLogin({kvString(kAnnMail), kvString(u"pw"), kvString(u"Ann"), {}}, 0));
  ASSERT_TRUE(Run(login, 8));
  ASSERT_TRUE(OwnPeer().ListGroupRooms());
  Pump(3);
  MakePage();
  page->FillRoomList();
  ASSERT_GE(page->GetRoomList()->GetCount(), 2);
  // The row is looked up by the room id in the item data, so the test does not depend on the
  // listing order.
  int32_t index = -1;
  for (int32_t i = 0; i < page->GetRoomList()->GetCount(); ++i)
    if (page->GetRoomList()->GetItemData(i, 0) == kGroupId) index = i;
  ASSERT_GE(index, 0);
  // Selects some other row first; otherwise the joined room might be selected already and the
  // check would prove nothing.
  page->GetRoomList()->SetSelected(index == 0 ? 1 : 0, false);
  ASSERT_EQ(OwnPeer().JoinGroupRoom(kGroupId), 1);
  Pump(3);
  EXPECT_EQ(page->GetRoomList()->GetSelected(), index) << "the joined room is selected";
  // Rows count from 0 and the shown numbers from 1, so the room in row 1 reads as the prefix and
  // "2".
  EXPECT_EQ(std::u16string(page->GetRoomList()->GetItemText(index)),
            app::Localize(kvString(u"MSG_ENGINE_ROOM_PREFIX")) + kvString::Format(u"%d", index + 1))
      << "numbered in listing order";
  EXPECT_EQ(kv::kvProfile::Instance().ReadInt(kvString(u"UIInet_NetworkPage"), kvString(u"RoomId"), 0), kGroupId);
  // Another player's arrival stores nothing.
  EXPECT_TRUE(kv::kvProfile::Instance().WriteInt(kvString(u"UIInet_NetworkPage"), kvString(u"RoomId"), 0));
  Hub().Join(PeerHub::Group(kGroupId), u"Zed", 0);
  Pump(3);
  // The default of -1 separates the two cases: 0 is the value written above, still stored, while
  // -1 would mean the entry is gone.
  EXPECT_EQ(kv::kvProfile::Instance().ReadInt(kvString(u"UIInet_NetworkPage"), kvString(u"RoomId"), -1), 0);
}

// The placeholder creates at once (the own staging room, named after the nick, unranked, open),
// and its end switches to the host page; automatch's warning is the engine's error alone; success
// goes to the pages.
TEST_F(InetNetworkPageTest, CreateAndAutomatchEndOnTheirPagesOrAWarning) {
  ASSERT_TRUE(OwnInGroup());
  MakePage();
  std::vector<std::string> boxes;
  // The new sink refers to the local `boxes`, so the former one is kept and put back at the end.
  const platform::MessageBoxSink before = platform::GetMessageBoxSink();
  platform::SetMessageBoxEcho(false);
  platform::SetMessageBoxSink([&boxes](std::string_view line) { boxes.emplace_back(line); });
  ASSERT_EQ(OwnPeer().StartListingGames(), 1);
  Pump(2);
  // Row 0 is the placeholder, so the join click below creates a room instead of joining one.
  Stages().SetSelected(0, false);
  page->OnJoinClicked();
  EXPECT_EQ(page->GetCreateMode(), UIMultiplayer_NetworkPage::kCreateByPlaceholder);
  // The "CreateStage" window stands as long as the creation runs, so its absence ends the loop.
  // After twelve rounds the loop gives up and the checks below decide.
  for (int i = 0; i < 12 && page->FindChildByName(kvString(u"CreateStage"), false) != nullptr; ++i) {
    page->Run();
    Pump(1);
  }
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  EXPECT_TRUE(OwnPeer().IsInRoom(gs::PeerWrapper::kStagingRoom));
  EXPECT_EQ(Hub().RoomKeys(PeerHub::Staging(u"Ann"))[u"b_GP"], u"0");
  EXPECT_EQ(Hub().RoomKeys(PeerHub::Staging(u"Ann"))[u"b_GR"], u"0");
  EXPECT_EQ(screen->shown, (std::vector<std::u16string>{u"host 1"}));
  // Emptied so that the last comparison sees only the switches caused by the posted events.
  screen->shown.clear();
  const std::string caption = "MessageBox (warning) [" + app::Localize(kvString(u"MSG_WARNING_CAPTION")).ToUtf8() + "] ";

  boxes.clear();
  own.SetError(u"nobody to play with");
  // An empty payload carries no "success" and therefore counts as a failure; the text shown is the
  // error set on the engine just before.
  kv::kvDataStorage failed;
  kv::kvEventManager::Instance()->PostEvent(page->GetAutomatchFinishedEvent(), page->GetEventerId(), failed.Data(),
                                            failed.ByteSize());
  Pump(1);
  EXPECT_EQ(boxes, std::vector<std::string>{caption + "nobody to play with"}) << "the error alone";
  kv::kvDataStorage success;
  success.SetInt(u"success", 1);
  // The events go out in this order and the expected list mirrors it: automatch to the client
  // page, creation to the host page, joining to the client page.
  for (int32_t event : {page->GetAutomatchFinishedEvent(), page->GetCreateFinishedEvent(), page->GetJoinFinishedEvent()})
    kv::kvEventManager::Instance()->PostEvent(event, page->GetEventerId(), success.Data(), success.ByteSize());
  Pump(1);
  EXPECT_EQ(screen->shown, (std::vector<std::u16string>{u"client", u"host 1", u"client"}));
  platform::SetMessageBoxSink(before);
  platform::SetMessageBoxEcho(true);
}

// A passworded game asks for its password first; another one is joined in the waiting dialog.
// The switch to the page starts the staging-room listing and sets the presence status.
TEST_F(InetNetworkPageTest, APasswordedGameAsksFirstAndTheStartListsTheRooms) {
  ASSERT_TRUE(OwnInGroup());
  Describe(u"Carl", {{u"NPl", u"1"}, {u"MPl", u"2"}, {u"GP", u"1"}});
  Describe(u"Dora", {{u"NPl", u"1"}, {u"MPl", u"2"}});
  MakePage();
  // This call starts the listing, so the test does not start one itself; without it the refill
  // below would have no rooms to show.
  page->OnStart();
  Pump(2);
  List(u"Carl", true);
  List(u"Dora", true);
  Pump(2);
  ASSERT_TRUE(Stages().Refill()) << "the start began the listing";
  ASSERT_EQ(Stages().GetCount(), 3);
  // Starts at 1 to skip the placeholder. Which of the two rows is Carl's is left open, so each
  // turn reads the key and expects exactly one of the two windows.
  for (int32_t row = 1; row < 3; ++row) {
    Stages().SetSelected(row, false);
    page->OnJoinClicked();
    const bool carl = Stage(row)->GetKey() == u"Carl";
    kv::XWin* asking = page->FindChildByName(kvString(u"InetJoinStagePage"), false);
    kv::XWin* waiting = page->FindChildByName(kvString(u"JoinStage"), false);
    EXPECT_EQ(asking != nullptr, carl) << row;
    EXPECT_EQ(waiting != nullptr, !carl) << row;
    // The window of this turn has to go, or the next turn's search by name would find it and take
    // it for its own.
    for (kv::XWin* window : {asking, waiting})
      if (window != nullptr) window->Destroy();
  }
}

}  // namespace
