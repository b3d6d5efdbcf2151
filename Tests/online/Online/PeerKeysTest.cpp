// The peer wrapper's room and player keys on the service hub's peer face: the key forms, one kit
// call per room and per nick in a tick, keys waiting for their room, watched keys fetched once,
// key changes stored and raised (never for the host's port), and reads that never answer an
// empty text.
#include <gtest/gtest.h>

#include "tests/online/Online/PeerTestSupport.h"

namespace {

using gs::PeerWrapper;
using platform::gamespy::PeerHub;
using platform::gamespy::PeerKeyValues;
using test::PeerTest;

constexpr int32_t kTitle = PeerWrapper::kTitleRoom;
constexpr int32_t kStaging = PeerWrapper::kStagingRoom;

// Ann is connected but in no room when a test starts, so a test can queue keys before a join or
// enter the rooms it needs.
class PeerKeys : public PeerTest {
 protected:
  void SetUp() override {
    PeerTest::SetUp();
    ann = &MakePeer();
    ASSERT_TRUE(ConnectAs(*ann, kAnnMail, u"Ann"));
  }
  // The wrapper answers null unless its lock is held, and the text is copied before the lock goes.
  // "<null>" keeps a missing key apart from an empty text, which a read must not return.
  std::u16string RoomKey(int32_t room, const char16_t* key) {
    gs::LocableGuard hold(*ann);
    const char16_t* value = ann->GetRoomKey(room, key);
    return value != nullptr ? value : u"<null>";
  }
  // The same for a player's key, looked up by room and nick.
  std::u16string PlayerKey(int32_t room, const char16_t* nick, const char16_t* key) {
    gs::LocableGuard hold(*ann);
    const char16_t* value = ann->GetPlayerKey(room, nick, key);
    return value != nullptr ? value : u"<null>";
  }
  std::vector<std::pair<std::u16string, std::u16string>> Updates() {
    std::vector<std::pair<std::u16string, std::u16string>> seen;
    for (const auto& e : EventsOf(*ann).Named(u"RoomKeyUpdated")) {
      seen.emplace_back(e.payload.Get(u"key", u"<none>"), e.payload.Get(u"value", u"<none>"));
    }
    return seen;
  }
  test::TestPeer* ann = nullptr;
};

// Stripping repeats while the text starts with b_ or r_: b_r_x loses b_, then r_, and leaves x. It
// looks at the front only and minds the case, so xb_ and B_x stay whole. The adding functions
// leave a prefix that is already in front, and r_x becomes b_r_x for broadcast.
TEST_F(PeerKeys, PrefixesAreAddedOnceAndStrippedInAnyOrder) {
  struct Case {
    const char16_t* key;
    const char16_t* stripped;
  };
  for (const Case& c : {Case{u"b_r_x", u"x"}, Case{u"r_b_x", u"x"}, Case{u"b_", u""}, Case{u"b_b_x", u"x"},
                        Case{u"xb_", u"xb_"}, Case{u"b", u"b"}, Case{u"B_x", u"B_x"}}) {
    EXPECT_EQ(PeerWrapper::StripKeyPrefixes(kv::kvString(c.key)), c.stripped);
  }
  EXPECT_EQ(PeerWrapper::ToBroadcastKey(kv::kvString(u"b_x")), u"b_x");
  EXPECT_EQ(PeerWrapper::ToBroadcastKey(kv::kvString(u"r_x")), u"b_r_x");
  EXPECT_EQ(PeerWrapper::ToStagingKey(kv::kvString(u"r_x")), u"r_x");
  EXPECT_EQ(PeerWrapper::ToStagingKey(kv::kvString(u"x")), u"r_x");
}

// In a staging room Cbt first becomes r_Cbt and then b_r_Cbt, in the title room just b_Cbt. Two
// values under one plain name can therefore live side by side.
TEST_F(PeerKeys, AStagingPlayerKeyTravelsInTheStagingFormAndReadsBackPlain) {
  ASSERT_TRUE(EnterTitle(*ann));
  ASSERT_TRUE(EnterOwnStaging(*ann));
  ann->SetKey(kStaging, u"Ann", u"Cbt", u"usa");
  ann->SetKey(PeerWrapper::kTitleRoom, u"Ann", u"Cbt", u"ger");
  Pump(2);
  const auto sets = Hub().KeySets();
  ASSERT_EQ(sets.size(), 3u) << "the host's port, then one set a room";
  // The staging key was written first, yet the title room's set goes out first: the order follows
  // the rooms, not the writes.
  EXPECT_EQ(sets[1].roomType, kTitle);
  EXPECT_EQ(sets[1].keys, (PeerKeyValues{{u"b_Cbt", u"ger"}}));
  EXPECT_EQ(sets[2].roomType, kStaging);
  EXPECT_EQ(sets[2].nick, u"Ann");
  EXPECT_EQ(sets[2].keys, (PeerKeyValues{{u"b_r_Cbt", u"usa"}}));
  EXPECT_EQ(PlayerKey(kStaging, u"Ann", u"Cbt"), u"usa");
  EXPECT_EQ(PlayerKey(kTitle, u"Ann", u"Cbt"), u"ger");
  EXPECT_EQ(PlayerKey(kStaging, u"Ann", u"b_r_Cbt"), u"<null>") << "read under the plain name only";
  EXPECT_EQ(PlayerKey(kStaging, u"Nobody", u"Cbt"), u"<null>");
  // Called without a guard on purpose.
  const char16_t* unlocked = ann->GetPlayerKey(kStaging, u"Ann", u"Cbt");
  EXPECT_EQ(unlocked, nullptr) << "without the lock";
}

// Writes are gathered until the tick. k is written twice and only "2" goes out, a null value is
// sent as an empty text, and a null key or nick is dropped. Four usable room and player groups
// shrink to three calls: the room, Ann and Bob.
TEST_F(PeerKeys, WritesOfATickBecomeOneCallPerRoomAndPerNick) {
  ASSERT_TRUE(EnterTitle(*ann));
  ann->SetRoomKey(kTitle, u"k", u"1");
  ann->SetRoomKey(kTitle, u"k", u"2");
  ann->SetRoomKey(kTitle, u"j", nullptr);
  ann->SetRoomKey(kTitle, nullptr, nullptr);
  ann->SetKey(kTitle, u"Ann", u"a", u"1");
  ann->SetKey(kTitle, u"Ann", u"b", u"2");
  ann->SetKey(kTitle, u"Bob", u"c", u"3");
  ann->SetKey(kTitle, nullptr, nullptr, nullptr);
  Pump();
  const auto sets = Hub().KeySets();
  ASSERT_EQ(sets.size(), 3u);
  EXPECT_EQ(sets[0].nick, u"");
  EXPECT_EQ(sets[0].keys, (PeerKeyValues{{u"b_j", u""}, {u"b_k", u"2"}})) << "the last value, in key order";
  EXPECT_EQ(sets[1].nick, u"Ann");
  EXPECT_EQ(sets[1].keys, (PeerKeyValues{{u"b_a", u"1"}, {u"b_b", u"2"}}));
  EXPECT_EQ(sets[2].nick, u"Bob");
  Pump();
  EXPECT_EQ(Hub().KeySets().size(), 3u) << "sent once";
}

// Keys for a room the peer is not in stay queued over any number of ticks. The join completes at
// the end of a tick, after that tick's keys were handled, so they go out one tick later.
TEST_F(PeerKeys, KeysQueuedBeforeAJoinGoOutInTheFirstTickInTheRoom) {
  ann->SetRoomKey(kTitle, u"early", u"v");
  ann->SetKey(kTitle, u"Ann", u"mine", u"w");
  Pump(2);
  EXPECT_TRUE(Hub().KeySets().empty());
  ASSERT_EQ(ann->JoinTitleRoom(), 1);
  Pump();
  ASSERT_TRUE(ann->IsInRoom(kTitle)) << "joined at the end of this tick";
  EXPECT_TRUE(Hub().KeySets().empty());
  Pump();
  EXPECT_EQ(Hub().KeySets().size(), 2u);
  EXPECT_EQ(Hub().RoomKeys(PeerHub::Title()).at(u"b_early"), u"v");
  // Set and left without a tick in between, so the key is still queued when the room goes and must
  // not appear after the new join.
  ann->SetRoomKey(kTitle, u"gone", u"x");
  ann->LeaveRoom(kTitle);
  ASSERT_TRUE(EnterTitle(*ann));
  Pump();
  EXPECT_EQ(Hub().KeySets().size(), 2u) << "leaving the room forgets its queued keys";
}

// The values are on the hub before Ann enters, so no change reaches her and she has to ask. A
// watch leads to a fetch in the next tick, and its answer can be read after that.
TEST_F(PeerKeys, AWatchedKeyIsFetchedOnceAndItsValueRead) {
  Hub().SetKey(PeerHub::Title(), u"", u"b_map", u"m1");
  Hub().Join(PeerHub::Title(), u"Carl", 0);
  Hub().SetKey(PeerHub::Title(), u"Carl", u"b_side", u"ger");
  ASSERT_TRUE(EnterTitle(*ann));
  EXPECT_EQ(RoomKey(kTitle, u"map"), u"<null>") << "not watched: never asked for";
  ann->WatchRoomKey(kTitle, u"map");
  // The repeated name, its b_ form and null add nothing to the first watch, so a single fetch
  // follows.
  ann->WatchRoomKey(kTitle, u"map");
  ann->WatchRoomKey(kTitle, u"b_map");
  ann->WatchRoomKey(kTitle, nullptr);
  EXPECT_EQ(RoomKey(kTitle, u"map"), u"<null>") << "watched but still empty";
  Pump();
  EXPECT_EQ(Hub().KeyFetches(u"Ann"), 1);
  Pump();
  EXPECT_EQ(RoomKey(kTitle, u"map"), u"m1");
  EXPECT_EQ(RoomKey(kTitle, u"b_map"), u"m1");
  EXPECT_EQ(Updates(), (std::vector<std::pair<std::u16string, std::u16string>>{{u"map", u"m1"}}));
  ann->WatchPlayerKey(kTitle, u"side");
  ann->WatchPlayerKey(kTitle, u"side");
  Pump(2);
  EXPECT_EQ(Hub().KeyFetches(u"Ann"), 2);
  EXPECT_EQ(PlayerKey(kTitle, u"Carl", u"side"), u"ger");
  {
    gs::LocableGuard hold(*ann);
    const auto* keys = ann->GetRoomKeys(kTitle);
    ASSERT_NE(keys, nullptr);
    // The one entry shows that "map" and "b_map" share a place in the table.
    EXPECT_EQ(keys->size(), 1u);
    EXPECT_EQ(keys->count(kv::kvString(u"b_map")), 1u) << "stored in the broadcast form";
    EXPECT_EQ(ann->GetRoomKeys(PeerWrapper::kGroupRoom), nullptr) << "not in that room";
  }
  EXPECT_EQ(ann->GetRoomKeys(kTitle), nullptr) << "without the lock";
  Hub().RenewPlayerList(PeerHub::Title());
  Pump();
  EXPECT_EQ(PlayerKey(kTitle, u"Carl", u"side"), u"<null>") << "a new list has no keys until they come again";
  Pump(2);
  EXPECT_EQ(Hub().KeyFetches(u"Ann"), 2) << "a fetch only follows a new watched key";
}

// An event needs a changed value: ctf twice raises one, clearing it raises another with an empty
// value. The host's port is stored and readable, here as 5001 after 5000, but raises nothing.
TEST_F(PeerKeys, OnlyRealChangesRaiseRoomKeyUpdatedAndTheHostPortNever) {
  ASSERT_TRUE(EnterTitle(*ann));
  Hub().Join(PeerHub::Title(), u"Carl", 0);
  Hub().SetKey(PeerHub::Title(), u"", u"b_mode", u"ctf");
  Pump();
  Hub().SetKey(PeerHub::Title(), u"", u"b_mode", u"ctf");
  Pump();
  EXPECT_EQ(Updates().size(), 1u) << "an equal value raises nothing";
  EXPECT_EQ(RoomKey(kTitle, u"mode"), u"ctf") << "an arriving key is kept without being watched";
  // All three changes arrive within one tick, and the mode's clearing is the only one of them to
  // be reported.
  Hub().SetKey(PeerHub::Title(), u"", u"b_mode", u"");
  Hub().SetKey(PeerHub::Title(), u"", u"b_pvtHostPort", u"5000");
  Hub().SetKey(PeerHub::Title(), u"", u"b_pvtHostPort", u"5001");
  Pump();
  EXPECT_EQ(Updates(), (std::vector<std::pair<std::u16string, std::u16string>>{{u"mode", u"ctf"}, {u"mode", u""}}));
  EXPECT_EQ(RoomKey(kTitle, u"mode"), u"<null>");
  EXPECT_EQ(RoomKey(kTitle, u"pvtHostPort"), u"5001");
  EXPECT_EQ(ann->GetRoomKey(kTitle, u"pvtHostPort"), nullptr) << "without the lock";
  Hub().SetKey(PeerHub::Title(), u"Carl", u"b_side", u"rus");
  Pump();
  EXPECT_EQ(PlayerKey(kTitle, u"Carl", u"side"), u"rus");
  Hub().SetKey(PeerHub::Title(), u"Carl", u"b_side", u"");
  Pump();
  EXPECT_EQ(PlayerKey(kTitle, u"Carl", u"side"), u"<null>") << "a cleared player key reads as missing";
  EXPECT_EQ(Updates().size(), 2u) << "player keys raise no room-key event";
  EXPECT_GE(EventsOf(*ann).Count(u"PlayersUpdated"), 2);
}

// The answer says whether the stored value changed. Storing an empty value for x, which holds 2,
// removes the entry and answers true. For w, which is watched and empty already, nothing changes
// and the entry stays, so the watch is not lost.
TEST_F(PeerKeys, EmptyValuesAreNeverStoredAndAWatchedEntryStays) {
  std::map<kv::kvString, kv::kvString> table{{kv::kvString(u"w"), kv::kvString()}};
  EXPECT_FALSE(PeerWrapper::StoreKeyValue(table, kv::kvString(u"w"), kv::kvString()));
  EXPECT_EQ(table.count(kv::kvString(u"w")), 1u);
  EXPECT_FALSE(PeerWrapper::StoreKeyValue(table, kv::kvString(u"x"), kv::kvString()));
  EXPECT_TRUE(PeerWrapper::StoreKeyValue(table, kv::kvString(u"x"), kv::kvString(u"1")));
  EXPECT_FALSE(PeerWrapper::StoreKeyValue(table, kv::kvString(u"x"), kv::kvString(u"1")));
  EXPECT_TRUE(PeerWrapper::StoreKeyValue(table, kv::kvString(u"x"), kv::kvString(u"2")));
  EXPECT_TRUE(PeerWrapper::StoreKeyValue(table, kv::kvString(u"x"), kv::kvString()));
  EXPECT_EQ(table.count(kv::kvString(u"x")), 0u);
}

}  // namespace
