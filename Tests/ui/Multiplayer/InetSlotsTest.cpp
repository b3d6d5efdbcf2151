// The Internet slots on the service hub: Hal hosts a staging room, Cid and Dee join it, each copy
// with its own container over its own engine. The rows read the room's keys (numbers are other
// players' texts: anything that is not a 32-bit decimal counts as absent), the ranked rule keeps
// every row open, the profile number comes from the group room, else the staging room; a client
// writes no key and publishes nothing, the host keeps "NPl" and "MPl" published once per change.
// The seating road: players are seated as they join, move and change race by commands to the
// host, and the host acts only for the sender the service names.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/Localization/Localization.h"
#include "platform/GameSpy/PeerHub.h"
#include "tests/ui/Multiplayer/InetSlotsFixture.h"
#include "ui/Multiplayer/UIInetProfileLabel.h"
#include "ui/Multiplayer/UIInetSlot.h"
#include "ui/Multiplayer/UIInetSlotsContainer.h"
#include "zorez/XWin/XButton.h"

namespace {

using gs::PeerWrapper;
using kv::kvString;
using platform::gamespy::PeerHub;

constexpr int32_t kHalProfile = 202;
constexpr int32_t kCidProfile = 303;
constexpr int32_t kDeeProfile = 404;

// A host container that counts what the base asks it to publish.
class CountingHost : public UIInetSlotsContainerHost {
 public:
  using UIInetSlotsContainerHost::UIInetSlotsContainerHost;
  bool publishPlayerCount(int32_t count) override {
    playerCounts.push_back(count);
    return UIInetSlotsContainerHost::publishPlayerCount(count);
  }
  bool publishMaxPlayers(int32_t count) override {
    maxCounts.push_back(count);
    return UIInetSlotsContainerHost::publishMaxPlayers(count);
  }
  std::vector<int32_t> playerCounts, maxCounts;
};

class InetSlotsTest : public test::InetSlotsFixture {
 protected:
  void SetUp() override {
    InetSlotsFixture::SetUp();
    hal = &Player(u"Hal", kHalProfile);
    cid = &Player(u"Cid", kCidProfile);
    dee = &Player(u"Dee", kDeeProfile);
    ASSERT_TRUE(Host(*hal));
  }
  void Settle() {
    for (int i = 0; i < 4; ++i) Pump(2);
  }
  static UIInetSlot* Row(UISlotsContainer* container, int32_t row) {
    return dynamic_cast<UIInetSlot*>(container->GetSlot(row));
  }
  // The row the container shows the player in, -1 for none.
  static int32_t RowOf(UISlotsContainer* container, const char16_t* nick) {
    UISlotInfo* row = container->findRowByPlayer(kvString(nick));
    return row != nullptr ? row->getPosition() : -1;
  }
  // The value the hub stores for the host's group-room player key (its travelling name ends with
  // the key); "<none>" without one.
  std::u16string GroupKeyOfHal(const std::u16string& key) {
    for (const auto& [name, value] : Hub().PlayerKeys(PeerHub::Group(kGroupId), u"Hal"))
      if (name.ends_with(key)) return value;
    return u"<none>";
  }
  int GroupKeyWrites(const std::u16string& key) {
    int n = 0;
    for (const auto& set : Hub().KeySets()) {
      if (set.from != u"Hal" || set.roomType != PeerWrapper::kGroupRoom) continue;
      for (const auto& [name, value] : set.keys) n += std::u16string_view(name).ends_with(key) ? 1 : 0;
    }
    return n;
  }
  // The host sets a key of the player in the staging room.
  void HalSetsPlayerKey(const char16_t* nick, const char16_t* key, const char16_t* value) {
    hal->GetPeerWrapper()->SetKey(PeerWrapper::kStagingRoom, nick, key, value);
    Settle();
  }
  void HalSetsRoomKey(const char16_t* key, const char16_t* value) {
    hal->GetPeerWrapper()->SetRoomKey(PeerWrapper::kStagingRoom, key, value);
    Settle();
  }

  test::MultiplayerEngine* hal = nullptr;
  test::MultiplayerEngine* cid = nullptr;
  test::MultiplayerEngine* dee = nullptr;
};

TEST(InetSlotKeyNumbers, DecimalsInsideTheRangeCountTheRestIsAbsent) {
  constexpr int32_t kAbsent = -99;
  const struct {
    const char16_t* text;
    int32_t number;
  } cases[] = {
      {u"7", 7},          {u"07", 7},          {u"0", 0},          {u"-1", -1},
      {u"2147483647", 2147483647},             {u"2147483648", kAbsent},
      {u"-2147483649", kAbsent},               {u"99999999999999999999", kAbsent},
      {u"", kAbsent},     {u"x1", kAbsent},    {nullptr, kAbsent},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReadKeyNumber(c.text, kAbsent), c.number) << (c.text ? kvString(c.text).ToUtf8() : "null");
}

TEST_F(InetSlotsTest, RowsReadTheRoomKeysAsNumbersOrAbsent) {
  ASSERT_TRUE(JoinRoom(*cid, u"Hal"));
  auto* slots = Slots<UIInetSlotsContainer>(*cid);
  Settle();
  // No "SlSt" yet: unknown, not open.
  EXPECT_EQ(Row(slots, 0)->getRemoteStatus(), 5);
  HalSetsRoomKey(u"SlSt0", u"1");
  HalSetsRoomKey(u"SlSt1", u"4294967297");
  HalSetsRoomKey(u"SlSt2", u"9");
  HalSetsRoomKey(u"Race3", u"ger");
  EXPECT_EQ(Row(slots, 0)->getRemoteStatus(), 1);
  EXPECT_EQ(Row(slots, 1)->getRemoteStatus(), 5) << "outside the 32-bit range: absent";
  EXPECT_EQ(Row(slots, 2)->getRemoteStatus(), 5) << "no such status";
  EXPECT_EQ(Row(slots, 3)->getRemoteRace(), u"ger");
  EXPECT_EQ(Row(slots, 2)->getRemoteRace(), u"");

  // "Cbt": missing -1, "7" and "07" the same row, out of range -1.
  std::vector<StagePlayerEntry> players;
  const auto rowOf = [&](const char16_t* nick) {
    players.clear();
    EXPECT_TRUE(slots->collectStagePlayers(players));
    for (const StagePlayerEntry& entry : players)
      if (entry.playerId == nick) return entry.row;
    return -100;
  };
  EXPECT_EQ(rowOf(u"Cid"), -1);
  HalSetsPlayerKey(u"Cid", u"Cbt", u"7");
  EXPECT_EQ(rowOf(u"Cid"), 7);
  HalSetsPlayerKey(u"Cid", u"Cbt", u"07");
  EXPECT_EQ(rowOf(u"Cid"), 7);
  HalSetsPlayerKey(u"Cid", u"Cbt", u"3000000000");
  EXPECT_EQ(rowOf(u"Cid"), -1);
  HalSetsPlayerKey(u"Cid", u"Cbt", u"1");
  EXPECT_EQ(RowOf(slots, u"Cid"), 1) << "the client seats by the key";
  EXPECT_EQ(players.size(), 2u) << "Hal and Cid, in room order";
  slots->Destroy();
}

TEST_F(InetSlotsTest, ARankedRoomKeepsEveryRowOpen) {
  auto* slots = Slots<UIInetSlotsContainerHost>(*hal);
  Settle();
  HalSetsRoomKey(u"GR", u"1");
  const std::string warning = "MessageBox (warning) [" + app::Localize(kvString(u"MSG_WARNING_CAPTION")).ToUtf8() +
                              "] " + app::Localize(kvString(u"MSG_OPEN_SLOTS_FOR_RANKED")).ToUtf8();
  for (int32_t status : {1, 2, 3, 4}) {
    boxes.clear();
    EXPECT_FALSE(Row(slots, 3)->requestStatus(3, status)) << status;
    ASSERT_EQ(boxes.size(), 1u) << status;
    EXPECT_EQ(boxes[0], warning);
  }
  Settle();
  EXPECT_EQ(Hub().RoomKeys(PeerHub::Staging(u"Hal"))[u"b_SlSt3"], u"0") << "a refused change writes nothing";
  EXPECT_EQ(Row(slots, 3)->getStatus(), 0);
  boxes.clear();
  EXPECT_TRUE(Row(slots, 3)->requestStatus(3, 0));
  EXPECT_TRUE(boxes.empty());

  // Unranked (and "GR" that is no number) allows closing.
  HalSetsRoomKey(u"GR", u"01x");
  EXPECT_FALSE(Row(slots, 3)->requestStatus(3, 1)) << "\"01x\" reads as 1";
  HalSetsRoomKey(u"GR", u"0");
  EXPECT_TRUE(Row(slots, 3)->requestStatus(3, 1));
  Settle();
  EXPECT_EQ(Row(slots, 3)->getRemoteStatus(), 1);
  slots->Destroy();
}

TEST_F(InetSlotsTest, TheProfileComesFromTheGroupRoomElseTheStagingRoomElseNone) {
  ASSERT_TRUE(JoinRoom(*cid, u"Hal"));
  auto* slots = Slots<UIInetSlotsContainerHost>(*hal);
  Settle();
  UIInetSlot* row = Row(slots, 2);
  ASSERT_NE(row->GetProfileButton(), nullptr) << "the sample's Internet row";
  auto* label = dynamic_cast<UIInetProfileLabel*>(row->GetNickLabel());
  ASSERT_NE(label, nullptr) << "the nick label is the profile label";

  EXPECT_EQ(row->GetProfileId(kvString(u"Dee")), kDeeProfile) << "group room only";
  row->setPlayer(kvString(u"Cid"));
  EXPECT_EQ(row->GetProfileId(kvString(u"Cid")), kCidProfile);
  EXPECT_TRUE((row->GetProfileButton()->GetFlags() & kv::XWin::kVisible) != 0);
  cid->GetPeerWrapper()->LeaveRoom(PeerWrapper::kGroupRoom);
  Settle();
  EXPECT_EQ(row->GetProfileId(kvString(u"Cid")), kCidProfile) << "staging room only";
  row->setPlayer(kvString(u"Nobody"));
  EXPECT_EQ(row->GetProfileId(kvString(u"Nobody")), 0);
  EXPECT_FALSE((row->GetProfileButton()->GetFlags() & kv::XWin::kVisible) != 0);
  EXPECT_EQ(row->GetProfileId(kvString()), 0);
  slots->Destroy();
}

TEST_F(InetSlotsTest, AClientWritesNoKeyAndPublishesNothing) {
  ASSERT_TRUE(JoinRoom(*cid, u"Hal"));
  auto* slots = Slots<UIInetSlotsContainer>(*cid);
  Settle();
  EXPECT_FALSE(slots->isHost());
  EXPECT_FALSE(slots->setStageKey(kvString(), kvString(u"SlSt0"), kvString(u"1")));
  EXPECT_FALSE(slots->setStageKey(kvString(u"Cid"), kvString(u"Cbt"), kvString(u"0")));
  EXPECT_FALSE(slots->publishPlayerCount(2));
  EXPECT_FALSE(slots->publishMaxPlayers(4));
  // A host container of a player who does not host the room writes no room key either.
  auto* wrong = Slots<UIInetSlotsContainerHost>(*cid);
  EXPECT_FALSE(wrong->setStageKey(kvString(), kvString(u"SlSt0"), kvString(u"1")));
  EXPECT_FALSE(wrong->publishMaxPlayers(4));
  Settle();
  for (const auto& set : Hub().KeySets())
    EXPECT_FALSE(set.from == u"Cid" && set.roomType == PeerWrapper::kStagingRoom) << "Cid set a staging-room key";
  wrong->Destroy();
  slots->Destroy();
}

TEST_F(InetSlotsTest, TheHostPublishesItsCountsOncePerChange) {
  auto* slots = Slots<CountingHost>(*hal);
  Settle();
  EXPECT_EQ(slots->playerCounts, std::vector<int32_t>({1}));
  EXPECT_EQ(slots->maxCounts, std::vector<int32_t>({4}));
  EXPECT_EQ(GroupKeyOfHal(u"NPl"), u"1");
  EXPECT_EQ(GroupKeyOfHal(u"MPl"), u"4");
  EXPECT_EQ(Hub().MaxPlayersOf(u"Hal"), 4);

  ASSERT_TRUE(JoinRoom(*cid, u"Hal"));
  Settle();
  ASSERT_TRUE(Row(slots, 3)->requestStatus(3, 1));
  Settle();
  EXPECT_EQ(slots->playerCounts, std::vector<int32_t>({1, 2}));
  EXPECT_EQ(slots->maxCounts, std::vector<int32_t>({4, 3}));
  EXPECT_EQ(GroupKeyOfHal(u"NPl"), u"2");
  EXPECT_EQ(GroupKeyOfHal(u"MPl"), u"3");
  EXPECT_EQ(Hub().MaxPlayersOf(u"Hal"), 3);
  EXPECT_EQ(GroupKeyWrites(u"NPl"), 2);
  EXPECT_EQ(GroupKeyWrites(u"MPl"), 2);
  slots->Destroy();
}

// Seat, move, re-race and kick: three copies of the program through the hub.
TEST_F(InetSlotsTest, ThreeCopiesSeatMoveChangeRaceAndKickThroughTheHost) {
  auto* host = Slots<UIInetSlotsContainerHost>(*hal);
  Settle();
  ASSERT_TRUE(JoinRoom(*cid, u"Hal"));
  auto* cidSlots = Slots<UIInetSlotsContainer>(*cid);
  ASSERT_TRUE(JoinRoom(*dee, u"Hal"));
  auto* deeSlots = Slots<UIInetSlotsContainer>(*dee);
  Settle();
  const std::string seated = Seating(*host);
  EXPECT_NE(RowOf(host, u"Hal"), -1);
  EXPECT_NE(RowOf(host, u"Cid"), -1);
  EXPECT_NE(RowOf(host, u"Dee"), -1);
  EXPECT_EQ(Seating(*cidSlots), seated);
  EXPECT_EQ(Seating(*deeSlots), seated);
  EXPECT_EQ(Row(deeSlots, RowOf(deeSlots, u"Hal"))->getRemoteNick(), u"Hal");
  EXPECT_TRUE(Row(cidSlots, RowOf(cidSlots, u"Cid"))->isOwnSlot());
  EXPECT_FALSE(Row(cidSlots, RowOf(cidSlots, u"Cid"))->isHostView());
  EXPECT_TRUE(Row(host, 0)->isHostView());

  // Cid moves to the free row.
  int32_t free = -1;
  for (int32_t r = 0; r < 4; ++r)
    if (!host->GetSlot(r)->hasPlayer()) free = r;
  ASSERT_NE(free, -1);
  Row(cidSlots, free)->onChangePosClicked();
  Settle();
  EXPECT_EQ(RowOf(host, u"Cid"), free);
  EXPECT_EQ(RowOf(cidSlots, u"Cid"), free);
  EXPECT_EQ(RowOf(deeSlots, u"Cid"), free);

  // Dee changes its race; every copy shows it.
  const int32_t deeRow = RowOf(deeSlots, u"Dee");
  UIInetSlot* own = Row(deeSlots, deeRow);
  own->setRace(kvString(u"ger"), false);
  own->onRaceChanged();
  Settle();
  for (UISlotsContainer* copy : {static_cast<UISlotsContainer*>(host), static_cast<UISlotsContainer*>(cidSlots),
                                 static_cast<UISlotsContainer*>(deeSlots)})
    EXPECT_EQ(copy->GetSlot(deeRow)->getRaceName(), u"ger");

  // The host acts only for the sender the service names: Cid asking for Dee's race and status,
  // and an actor's command in Cid's name for Dee's row, change nothing.
  cid->GetPeerWrapper()->SendPlayerCommand(u"Hal", kvString::Format(u"RRace%d", deeRow).c_str(), u"usa");
  Hub().Command(u"Cid", u"Hal", std::u16string(kvString::Format(u"RRace%d", deeRow)), u"usa");
  cid->GetPeerWrapper()->SendPlayerCommand(u"Hal", kvString::Format(u"RSlSt%d", deeRow).c_str(), u"1");
  Settle();
  EXPECT_EQ(Row(host, deeRow)->getRemoteRace(), u"ger");
  EXPECT_EQ(host->GetSlot(deeRow)->getPlayer(), u"Dee");
  EXPECT_EQ(Row(host, deeRow)->getRemoteStatus(), 0) << "a client sets no status";

  // The host kicks Dee: Dee leaves the room and every copy frees the row.
  Row(host, deeRow)->onKickClicked();
  Settle();
  EXPECT_FALSE(dee->GetPeerWrapper()->IsInRoom(PeerWrapper::kStagingRoom));
  EXPECT_EQ(RowOf(host, u"Dee"), -1);
  EXPECT_EQ(RowOf(cidSlots, u"Dee"), -1);

  deeSlots->Destroy();
  cidSlots->Destroy();
  host->Destroy();
}

}  // namespace
