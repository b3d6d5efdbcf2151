// The Internet staging pages and their watcher on the service hub, built from the sample's page
// file under the Internet screen, with other engines as the other players: the ranked start rule,
// the ranked icon (a number when built, a text on updates), the published skill average ("TS"
// summed without overflow, a 20-digit one absent), a cancelled start, the slot player map from
// "Cbt", the client's connection and version checks ("CntPl" and the player's message, each once),
// kicks, an empty game start and a host that is gone.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/Localization/Localization.h"
#include "app/Version/AppVersion.h"
#include "platform/GameSpy/PeerHub.h"
#include "tests/ui/Multiplayer/InetSlotsFixture.h"
#include "tests/ui/Multiplayer/PreMatchFixture.h"
#include "tests/ui/Multiplayer/ScopedTempHome.h"
#include "tests/ui/Multiplayer/StagingPageFixture.h"
#include "ui/Multiplayer/Catalogue/RaceCatalogue.h"
#include "ui/Multiplayer/Catalogue/WideBase64Star.h"
#include "ui/Multiplayer/InetCombatParamsWatcher.h"
#include "ui/Multiplayer/InetStagingSupport.h"
#include "ui/Multiplayer/KeepConnectionJobs.h"
#include "ui/Multiplayer/UIInetGame.h"
#include "ui/Multiplayer/UIInet_ClientPage.h"
#include "ui/Multiplayer/UIInet_HostPage.h"
#include "ui/Screens/UIWaiting.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Text/Placeholder.h"
#include "zorez/Text/kvDataStorage.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XSprite.h"

namespace {

using gs::PeerWrapper;
using kv::kvString;
using platform::gamespy::PeerHub;

constexpr int32_t kStaging = PeerWrapper::kStagingRoom;
constexpr int32_t kGroup = PeerWrapper::kGroupRoom;

// A missing window counts as hidden, so a test that expects a hidden icon should first assert that
// the icon exists.
bool Shown(const kv::XWin* window) { return window != nullptr && window->HasFlag(kv::XWin::kVisible); }

// Puts a real Internet screen on the root and the own player, Ann, into the group room. AnnHosts
// leads to the host page and AnnJoins to the client page; Guest and OtherHost supply the players
// on the other side. The remaining helpers read back from the hub what Ann's pages wrote or sent.
class InetStagingPagesTest : public test::InetSlotsFixture {
 protected:
  void SetUp() override {
    InetSlotsFixture::SetUp();
    // The multiplayer scenarios of the staging pages' tests.
    Files()["main.xml"] = test::StagingMainXml(false);
    // The base SetUp has already loaded a tree with two races under the same name. It is replaced
    // here, and the race nodes are cleared after the reload so that none from the first tree
    // remain.
    ASSERT_TRUE(Manager().LoadRoot(u"main.xml"));
    ClearRaceNodes();
    // The published skill is static and would carry over from one test to the next; it is reset
    // here and again in TearDown.
    UIInetGame::ResetPublishedSkill();
    screen = new UIInetGame(2);
    scripts->root->AddChild(screen);
    screen->onGUICreate();
    ASSERT_TRUE(OwnInGroup());
    // What the games-room page watches before any staging page opens.
    OwnPeer().WatchPlayerKey(kGroup, u"APPV");
    // A pointer to a member of this fixture is installed, so TearDown has to take it out before
    // the fixture goes.
    MatchPlayers::Install(&matchPlayers);
  }
  void TearDown() override {
    MatchPlayers::Install(nullptr);
    // The screen was added to the root, so it is destroyed while the root still exists; the base
    // TearDown releases the scripts that hold it.
    screen->Destroy();
    screen = nullptr;
    UIInetGame::ResetPublishedSkill();
    InetSlotsFixture::TearDown();
  }
  void Settle() {
    // Eight pump rounds in all. What one engine does often makes another answer through the hub,
    // and a single round would leave such a chain half done.
    for (int i = 0; i < 4; ++i) Pump(2);
  }
  // Ann hosts a staging room and is ready in it, as the create page's job leaves her.
  void AnnHosts() {
    ASSERT_EQ(OwnPeer().CreateStagingRoom(4, u""), 1);
    Settle();
    ASSERT_TRUE(OwnPeer().IsInRoom(kStaging));
    ASSERT_EQ(OwnPeer().SetReady(true), 3);
    Settle();
  }
  // Another player in the group room who joins the host's staging room, its "TS" set first
  // (null: none).
  test::MultiplayerEngine& Guest(const char16_t* nick, int32_t profile, const char16_t* host, const char16_t* skill) {
    test::MultiplayerEngine& other = Player(nick, profile);
    // The skill is a group-room key and is written before the join, so the host's page already
    // finds it when the new player makes it compute the average.
    if (skill != nullptr) other.GetPeerWrapper()->SetKey(kGroup, nick, u"TS", skill);
    Settle();
    EXPECT_TRUE(JoinRoom(other, host));
    Settle();
    return other;
  }
  // Another player who hosts a staging room with the version key (null: none).
  test::MultiplayerEngine& OtherHost(const char16_t* nick, int32_t profile, const char16_t* version) {
    test::MultiplayerEngine& other = Player(nick, profile);
    // Set before the room is hosted, so a client that joins later can compare versions from the
    // start.
    if (version != nullptr) other.GetPeerWrapper()->SetKey(kGroup, nick, u"APPV", version);
    EXPECT_TRUE(Host(other));
    Settle();
    return other;
  }
  void AnnJoins(const char16_t* host) {
    // Player does this for the other engines; SetUp took the own one no further than the group
    // room.
    ASSERT_EQ(OwnPeer().StartListingGames(), 1);
    Settle();
    ASSERT_TRUE(JoinRoom(own, host));
    Settle();
  }
  UIInet_HostPage* HostPage(int32_t createMode) {
    auto* page = new UIInet_HostPage(screen->GetGuiPlace(), createMode);
    Settle();
    return page;
  }
  UIInet_ClientPage* ClientPage() {
    auto* page = new UIInet_ClientPage(screen->GetGuiPlace());
    // The page reads the test's clock, so its waiting times are stepped exactly and no real time
    // has to pass.
    page->SetClock([this] { return clock; });
    Settle();
    return page;
  }
  // The own player's "TSA" writes to the group room, in order.
  std::vector<std::u16string> AverageWrites() {
    std::vector<std::u16string> values;
    for (const PeerHub::KeySet& set : Hub().KeySets()) {
      if (set.from != u"Ann" || set.roomType != kGroup) continue;
      for (const auto& [key, value] : set.keys)
        if (key == u"b_TSA" || key == u"TSA") values.push_back(value);
    }
    return values;
  }
  // The decoded parameters of every "CntPl" Ann sent.
  std::vector<kv::kvDataStorage> CannotPlaySent() {
    std::vector<kv::kvDataStorage> sent;
    for (const PeerHub::Sent& command : Hub().SentBy(u"Ann")) {
      if (!command.command || command.name != u"CntPl") continue;
      // The command's text travels encoded; decoded, it is a parameter list with entries such as
      // "reason" and "nick".
      kvString decoded;
      DecodeWideBase64Star(decoded, kvString(command.text));
      sent.emplace_back(decoded.c_str());
    }
    return sent;
  }
  std::string Box(const char16_t* key) {
    return "MessageBox (warning) [" + app::Localize(kvString(u"MSG_WARNING_CAPTION")).ToUtf8() + "] " +
           app::Localize(kvString(key)).ToUtf8();
  }
  // Raises a service event directly on the own peer, without the hub taking part, so the room's
  // real state does not change by itself. Queue 0 is processed before returning, so the page has
  // reacted by then.
  void PostOwnPeerEvent(PeerWrapper::Event event, const kv::kvDataStorage& payload) {
    kv::kvEventManager::Instance()->PostEvent(OwnPeer().GetEvent(event), OwnPeer().GetEventerId(), payload.Data(),
                                              payload.ByteSize());
    kv::kvEventManager::Instance()->ProcessQueue(0);
  }

  test::ScopedTempHome home;  // the host page keeps its choices in the settings
  UIInetGame* screen = nullptr;
  test::ListedPlayers matchPlayers;
  double clock = 500.0;
};

TEST_F(InetStagingPagesTest, ARankedGameWithAComputerInASlotCannotStartAnUnrankedOneCan) {
  AnnHosts();
  // From a placeholder: one against one, the second row a computer, the scenario's races.
  UIInet_HostPage* page = HostPage(UIMultiplayer_HostPage::kCreateFromPlaceholder);
  ASSERT_NE(page->GetSlots(), nullptr) << "the sample's page is complete";
  Settle();
  // The qualified call asks the base page's rule alone. With it satisfied and the game ready, a
  // refusal further down can come from the ranked rule only.
  ASSERT_TRUE(page->UIMultiplayer_HostPage::canStart()) << "the rows allow it: the host seated, a computer opposite";
  // The settings went out as the room's keys, the scenario also as the host's own group-room key.
  std::map<std::u16string, std::u16string> room = Hub().RoomKeys(PeerHub::Staging(u"Ann"));
  EXPECT_EQ(room[u"b_MN"], u"sample_mp_duel");
  EXPECT_EQ(room[u"b_RI"], u"1");
  EXPECT_EQ(room[u"b_RQ"], u"1");
  EXPECT_EQ(Hub().PlayerKeys(PeerHub::Group(kGroupId), u"Ann")[u"b_MN"], u"sample_mp_duel");
  ASSERT_TRUE(OwnPeer().IsGameReady());
  // The key is written straight to the room, so canStart must go by the room's current value and
  // not by what the page was created with.
  OwnPeer().SetRoomKey(kStaging, u"GR", u"1");
  Settle();
  EXPECT_FALSE(page->canStart()) << "ranked: a row without a human player";
  OwnPeer().SetRoomKey(kStaging, u"GR", u"0");
  Settle();
  EXPECT_TRUE(page->canStart());
  // canStart just answers; the button's state is brought up to date when the page runs.
  page->Run();
  EXPECT_FALSE(page->GetStartButton()->HasFlag(kv::XWin::kDisabled)) << "the button follows";
  page->Destroy();
}

TEST_F(InetStagingPagesTest, TheRankedIconReadsANumberWhenBuiltButTheTextOnUpdates) {
  AnnHosts();
  OwnPeer().WatchRoomKey(kStaging, u"GR");
  // Written before the page exists, so the page meets "01" while it is being built and reads it as
  // the number 1.
  OwnPeer().SetRoomKey(kStaging, u"GR", u"01");
  Settle();
  UIInet_HostPage* page = HostPage(UIMultiplayer_HostPage::kCreateFromButton);
  ASSERT_NE(page->GetIcons().GetRanked(), nullptr) << "the sample's page has its icons";
  EXPECT_TRUE(Shown(page->GetIcons().GetRanked())) << "\"01\" is 1";
  EXPECT_FALSE(Shown(page->GetIcons().GetPassworded()));
  // The first entry makes the second a real change, from "0" back to "01". The same text that
  // showed the icon at construction now hides it, because an update shows the icon for exactly
  // "1".
  const struct {
    const char16_t* value;
    bool shown;
  } updates[] = {{u"0", false}, {u"01", false}, {u"1", true}, {u"", false}};
  for (const auto& update : updates) {
    OwnPeer().SetRoomKey(kStaging, u"GR", update.value);
    Settle();
    EXPECT_EQ(Shown(page->GetIcons().GetRanked()), update.shown) << kvString(update.value).ToUtf8();
  }
  page->Destroy();
}

TEST_F(InetStagingPagesTest, TheAverageSkillIsPublishedOnChangeWithoutOverflow) {
  AnnHosts();
  UIInet_HostPage* page = HostPage(UIMultiplayer_HostPage::kCreateFromButton);
  test::MultiplayerEngine& bob = Guest(u"Bob", 202, u"Ann", u"1000");
  test::MultiplayerEngine& cid = Guest(u"Cid", 303, u"Ann", u"1200");
  // Bob alone gives 1000, then Bob and Cid give (1000 + 1200) / 2 = 1100. Ann is left out of the
  // divisor too: counted as a zero she would pull the second value down to 733.
  EXPECT_EQ(AverageWrites(), (std::vector<std::u16string>{u"1000", u"1100"})) << "Ann has no skill";
  bob.GetPeerWrapper()->SetReady(true);
  Settle();
  // Bob's ready state changed but no skill did, so the average is 1100 again and must not cause a
  // third write.
  page->UpdateAverageSkill();
  Settle();
  EXPECT_EQ(AverageWrites().size(), 2u) << "an unchanged average is not written again";
  cid.GetPeerWrapper()->SetKey(kGroup, u"Cid", u"TS", u"12345678901234567890");
  Settle();
  page->UpdateAverageSkill();
  Settle();
  // With Cid's value ignored Bob's 1000 is the whole average, which differs from 1100 and is
  // written.
  EXPECT_EQ(AverageWrites(), (std::vector<std::u16string>{u"1000", u"1100", u"1000"})) << "20 digits count as absent";
  // Two skills near the top of the range: their sum would not fit 32 bits.
  bob.GetPeerWrapper()->SetKey(kGroup, u"Bob", u"TS", u"2147483647");
  cid.GetPeerWrapper()->SetKey(kGroup, u"Cid", u"TS", u"2147483645");
  Settle();
  page->UpdateAverageSkill();
  Settle();
  // The sum is 4294967292, beyond the signed 32-bit maximum of 2147483647, and half of it is
  // 2147483646. The last write alone is checked, as the two key changes may have caused writes in
  // between.
  EXPECT_EQ(AverageWrites().back(), u"2147483646");
  bob.GetPeerWrapper()->LeaveRoom(kStaging);
  cid.GetPeerWrapper()->LeaveRoom(kStaging);
  Settle();
  // Having no average is published as an empty value, so the old number does not stay behind in
  // the group room.
  EXPECT_EQ(AverageWrites().back(), u"") << "only a player without a skill is left";
  EXPECT_EQ(page->GetLastAverageSkill(), UIInet_HostPage::kNoAverage);
  page->Destroy();
}

TEST_F(InetStagingPagesTest, ACancelledStartShowsNothingButStopsTheGameAndEmptiesThePlayers) {
  AnnHosts();
  UIInet_HostPage* page = HostPage(UIMultiplayer_HostPage::kCreateFromButton);
  Guest(u"Bob", 202, u"Ann", nullptr).GetPeerWrapper()->SetReady(true);
  Settle();
  ASSERT_TRUE(OwnPeer().IsGameReady());
  // Filled beforehand, so that the empty list at the end proves that the cancelled start cleared
  // it.
  matchPlayers.list = {{kvString(u"Ann"), 101}};
  page->startCombat();
  auto* dialog = dynamic_cast<UIWaiting*>(page->FindChildByName(kvString(UIInet_HostPage::kWaitingName), false));
  ASSERT_NE(dialog, nullptr);
  Settle();
  EXPECT_TRUE(OwnPeer().IsPlaying()) << "the room's game started";
  dialog->OnCancelClicked();  // the dialog ends at once
  Settle();
  EXPECT_EQ(page->FindChildByName(kvString(UIInet_HostPage::kWaitingName), false), nullptr);
  // The front entry is read when the expectation fails, and then the list has one; on success the
  // streamed part is not evaluated.
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  EXPECT_FALSE(OwnPeer().IsPlaying()) << "stopped";
  EXPECT_TRUE(matchPlayers.list.empty());

  // A failure that was not cancelled names the engine's error.
  own.ReportError(kvString(u"no statistics"));
  // The job's end is imitated by posting the page's own event with a hand-made payload. Compared
  // with the cancelled start above, "canceled" is 0, and that is what makes the page show a box.
  kv::kvDataStorage failed;
  failed.SetInt(u"success", 0);
  failed.SetInt(u"canceled", 0);
  kv::kvEventManager::Instance()->PostEvent(page->GetCombatPreparedEvent(), page->GetEventerId(), failed.Data(),
                                            failed.ByteSize());
  Settle();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], Box(u"MSG_GAME_CANT_START") + "\nno statistics");
  // The error text is used up by the box, so it cannot turn up again in a later, unrelated
  // message.
  EXPECT_EQ(kvString(own.GetErrorText()), u"") << "cleared";
  page->Destroy();
}

TEST_F(InetStagingPagesTest, PlayersWithCbtSevenAndZeroSevenShareOneEntryTheLaterWinning) {
  test::MultiplayerEngine& hal = OtherHost(u"Hal", 202, nullptr);
  Guest(u"Bob", 303, u"Hal", nullptr);
  AnnJoins(u"Hal");
  // The watcher exists before the keys are set, so it has to pick them up from the changes that
  // follow.
  InetCombatParamsWatcher watcher(0);
  for (const auto& [nick, row] : {std::pair{u"Bob", u"7"}, std::pair{u"Ann", u"07"}, std::pair{u"Hal", u"1"}})
    hal.GetPeerWrapper()->SetKey(kStaging, nick, u"Cbt", row);
  hal.GetPeerWrapper()->SetRoomKey(kStaging, u"Race1", u"ger");
  Settle();
  std::vector<kvString> order;
  {
    // GetRoomPlayers hands out a pointer to a list, so the peer is held locked while it is read.
    // The nicks are copied out, and the lock ends with this block before the checks.
    gs::LocableGuard hold(OwnPeer());
    const std::vector<gs::PeerPlayer>* players = nullptr;
    ASSERT_EQ(OwnPeer().GetRoomPlayers(kStaging, &players), 3);
    for (const gs::PeerPlayer& player : *players)
      if (player.nick != u"Hal") order.push_back(player.nick);
  }
  ASSERT_EQ(order.size(), 2u);
  // Both "7" and "07" are row 7, so Bob and Ann compete for one entry. The order in which the room
  // lists them is read above instead of being assumed.
  EXPECT_EQ(screen->m_SlotPlayers, (logic::COMBAT_PARAMS::SlotTexts{{1, u"Hal"}, {7, order.back()}}))
      << "the later player of the room wins";
  // Row 7 stays in the player map but is missing from the combatants, where Hal in row 1 is the
  // one entry.
  EXPECT_EQ(screen->m_CombatParams.combatants, (logic::COMBAT_PARAMS::SlotTexts{{1, u"Hal"}}))
      << "only rows of the stage are seats";
  EXPECT_EQ(screen->m_CombatParams.races, (logic::COMBAT_PARAMS::SlotTexts{{1, u"ger"}}));
}

TEST_F(InetStagingPagesTest, TheConnectionCheckTellsTheRoomThreeSecondsAfterTheJobEndedOnce) {
  test::MultiplayerEngine& hal = OtherHost(u"Hal", 202, GetAppVersionString().c_str());
  // Hal's engine runs the host's side of the connection job, the counterpart of the client's job
  // that OnStart begins.
  hal.RunJob(JobKeepConnectionHost::kJobName, new JobKeepConnectionHost(0));
  AnnJoins(u"Hal");
  UIInet_ClientPage* page = ClientPage();
  page->OnStart();
  ASSERT_NE(own.GetJob(JobKeepConnectionClient::kJobName), nullptr) << "the page started the client's job";
  // The clock goes from 500 to 1000 here. While the job runs the check stays armed and does not
  // count, so even 500 seconds cause no message.
  for (int i = 0; i < 5; ++i) {
    clock += 100.0;
    page->Run();
    Pump(1);
  }
  EXPECT_TRUE(CannotPlaySent().empty()) << "the job runs: however long";
  EXPECT_EQ(page->GetConnectionCheckStart(), UIInet_ClientPage::kCheckArmed);
  EXPECT_TRUE(boxes.empty());

  const double started = clock;
  clock += 1.0;
  // Ends the client's job; after one pump it is gone, and the page can begin to count.
  UIInetGame::SetKeepConnection(false, false);
  Pump(1);
  ASSERT_EQ(own.GetJob(JobKeepConnectionClient::kJobName), nullptr);
  // The first check without the job, at 1001, fixes the start of the count. At 1003.9 only 2.9
  // seconds have passed and nothing is sent; at 1004 it is exactly three, and the check fails.
  EXPECT_TRUE(page->CheckConnection()) << "counting starts";
  EXPECT_FALSE(page->canBeReady());
  clock = started + 3.9;
  EXPECT_TRUE(page->CheckConnection());
  Settle();
  EXPECT_TRUE(CannotPlaySent().empty());
  clock = started + 4.0;
  EXPECT_FALSE(page->CheckConnection()) << "three seconds after the job ended";
  for (int i = 0; i < 3; ++i) {
    clock += 10.0;
    // The failure is returned once and later checks give true again. The player still cannot
    // become ready, so that state is tested separately below.
    EXPECT_TRUE(page->CheckConnection());
  }
  Settle();
  const std::vector<kv::kvDataStorage> sent = CannotPlaySent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].Get(u"reason"), u"0");
  EXPECT_EQ(sent[0].Get(u"nick"), u"Ann");
  // A connection failure carries reason 0 and no versions; the version check sends reason 1 with
  // both.
  EXPECT_EQ(sent[0].Get(u"ver_host", u"<none>"), u"<none>");
  EXPECT_EQ(boxes, (std::vector<std::string>{Box(u"MSG_CANT_PLAY_NODIRECT1")}));
  EXPECT_FALSE(page->canBeReady());
  page->Destroy();
}

TEST_F(InetStagingPagesTest, TheVersionCheckTellsTheRoomOnceWithBothVersionsTheOwnFirst) {
  const kvString ownVersion = GetAppVersionString();
  struct Case {
    const char* name;
    std::optional<std::u16string> hostVersion;
    bool differs;
  };
  const std::vector<Case> cases = {
      {"equal", std::u16string(ownVersion), false}, {"different", u"0.0.1", true}, {"missing", std::nullopt, true}};
  test::MultiplayerEngine& hal = OtherHost(u"Hal", 202, nullptr);
  AnnJoins(u"Hal");
  for (const Case& c : cases) {
    // A missing version is written as an empty value, which also clears what the case before it
    // left on Hal.
    hal.GetPeerWrapper()->SetKey(kGroup, u"Hal", u"APPV", c.hostVersion ? c.hostVersion->c_str() : u"");
    Settle();
    boxes.clear();
    // The hub keeps the commands of all cases, so each case counts from the number already sent.
    const size_t mark = CannotPlaySent().size();
    // Each case needs a new page: a page tells the room once, however often it is checked, and a
    // fresh one reports again.
    UIInet_ClientPage* page = ClientPage();
    EXPECT_EQ(page->CheckVersion(), !c.differs) << c.name;
    EXPECT_EQ(page->CheckVersion(), !c.differs) << c.name << ": the same again";
    Settle();
    const std::vector<kv::kvDataStorage> sent = CannotPlaySent();
    if (!c.differs) {
      EXPECT_TRUE(boxes.empty()) << c.name;
      EXPECT_EQ(sent.size(), mark) << c.name;
      page->Destroy();
      continue;
    }
    const kvString hostText = c.hostVersion ? kvString(*c.hostVersion) : kvString();
    ASSERT_EQ(sent.size(), mark + 1) << c.name << ": once";
    EXPECT_EQ(sent.back().Get(u"reason"), u"1");
    EXPECT_EQ(sent.back().Get(u"ver_host"), hostText) << c.name;
    EXPECT_EQ(sent.back().Get(u"ver_client"), ownVersion);
    // The placeholders are filled in order, the own version first and the host's second; for a
    // missing version the second one becomes empty.
    const kvString text =
        kv::FillPlaceholdersInOrder(app::Localize(kvString(u"MSG_CANT_PLAY_DIFFVER1")), {ownVersion, hostText});
    EXPECT_EQ(boxes, (std::vector<std::string>{"MessageBox (warning) [" +
                                               app::Localize(kvString(u"MSG_WARNING_CAPTION")).ToUtf8() + "] " +
                                               text.ToUtf8()}))
        << c.name;
    EXPECT_FALSE(page->canBeReady());
    page->Destroy();
  }
}

TEST_F(InetStagingPagesTest, KicksOfTheStagingRoomOnlyAnEmptyStartAndAHostThatIsGone) {
  test::MultiplayerEngine& hal = OtherHost(u"Hal", 202, GetAppVersionString().c_str());
  AnnJoins(u"Hal");
  UIInet_ClientPage* page = ClientPage();
  // The page may be destroyed while it handles a kick. Its id is kept so that the test can ask
  // later whether the page still exists, without touching the old pointer.
  const int32_t pageId = page->GetId();

  kv::kvDataStorage kicked;
  // The same event serves every room, so the page has to tell them apart by this number.
  kicked.SetInt(u"room", kGroup);
  kicked.Set(u"reason", u"");
  PostOwnPeerEvent(PeerWrapper::kKicked, kicked);
  EXPECT_TRUE(boxes.empty()) << "a kick from the group room is not this page's";
  EXPECT_TRUE(OwnPeer().IsInRoom(kStaging));

  kv::kvDataStorage started;
  started.Set(u"host", u"");
  PostOwnPeerEvent(PeerWrapper::kGameStarted, started);
  // A start that names no host must not open the waiting dialog.
  EXPECT_EQ(page->FindChildByName(kvString(UIInet_ClientPage::kWaitingName), false), nullptr);

  kicked.SetInt(u"room", kStaging);
  PostOwnPeerEvent(PeerWrapper::kKicked, kicked);
  Settle();
  EXPECT_EQ(boxes, (std::vector<std::string>{Box(u"MSG_YOU_ARE_KICKED_FROM_ROOM")}));
  // The event was posted locally and the hub removed nobody, so it is the page's own reaction that
  // took Ann out of the room.
  EXPECT_FALSE(OwnPeer().IsInRoom(kStaging)) << "left";
  if (kv::XWin::FindById(pageId) == page) page->Destroy();

  // Another page in Hal's room: Hal goes.
  boxes.clear();
  AnnJoins(u"Hal");
  page = ClientPage();
  const int32_t secondId = page->GetId();
  // This time nothing is posted by hand: the host really leaves, and the page has to learn it
  // through the hub.
  hal.GetPeerWrapper()->LeaveRoom(kStaging);
  Settle();
  EXPECT_EQ(boxes, (std::vector<std::string>{Box(u"MSG_HOST_CLOSED_LOBBY")}));
  // Destroyed here only if its id still leads to the same window; otherwise it is gone already,
  // and a second Destroy would use a dead pointer.
  if (kv::XWin::FindById(secondId) == page) page->Destroy();
}

}  // namespace
