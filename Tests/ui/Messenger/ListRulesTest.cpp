// Which buddies the players and friends lists show, and in which colours.
#include <gtest/gtest.h>

#include "tests/ui/Messenger/MessengerTestSupport.h"
#include "ui/Messenger/IMListRules.h"

namespace fieldrun_test {
namespace {

// The provider references are made by calls on messenger, so messenger has to stay declared ahead
// of them. localName is the out argument handed to both accept rules; it starts empty in each
// test, which lets a test tell whether a rule wrote to it.
class ListRulesTest : public testing::Test {
 protected:
  // Dereferences the lookup directly, so the contact must already have been added: an id without a
  // buddy gives null.
  const IMBuddy& BuddyOf(const IMContactId& id) { return *messenger.FindBuddyByContact(id); }

  TestMessengerCore messenger;
  TestProvider& presence = messenger.MakeProvider(u"ProvGP");
  TestProvider& room = messenger.MakeProvider(u"ProvPeerGR");
  TestProvider& game = messenger.MakeProvider(u"ProvGameInet");
  kv::kvString localName;
};

TEST_F(ListRulesTest, APresenceOnlyFriendIsAPlayerOnlyWithASecondContact) {
  presence.Announce(MakeProfileContactId(11), u"Eve");
  EXPECT_FALSE(AcceptsPlayer(BuddyOf(MakeProfileContactId(11)), &messenger, localName));
  EXPECT_TRUE(AcceptsFriend(BuddyOf(MakeProfileContactId(11)), &messenger, localName));
  // The room contact carries the same number, 11, and counts towards Eve's existing buddy: the
  // lookup by profile id below now passes the player rule too.
  room.Announce(MakePeerContactId(11u), u"Eve-gs");
  EXPECT_TRUE(AcceptsPlayer(BuddyOf(MakeProfileContactId(11)), &messenger, localName));
  EXPECT_TRUE(AcceptsFriend(BuddyOf(MakeProfileContactId(11)), &messenger, localName));
  // A room player alone is no friend.
  room.Announce(MakePeerContactId(12u), u"Finn");
  EXPECT_TRUE(AcceptsPlayer(BuddyOf(MakePeerContactId(12u)), &messenger, localName));
  EXPECT_FALSE(AcceptsFriend(BuddyOf(MakePeerContactId(12u)), &messenger, localName));
  // None of the six calls above met the local user, so a plain rejection leaves the name alone.
  EXPECT_TRUE(localName.empty());
}

TEST_F(ListRulesTest, TheLocalUserIsNeverListedButNamed) {
  IMContact self(&room, MakePeerContactId(42u));
  self.SetAttribute(IMContact::kAttrNick, u"Me");
  self.SetAttribute(IMContact::kAttrLocalUser, u"1");
  room.AddContact(self);
  // With this second contact the buddy stands where Eve stood when she passed both rules, so only
  // the local user mark can cause the two rejections below.
  presence.Announce(MakeProfileContactId(42));
  const IMBuddy& me = BuddyOf(MakePeerContactId(42u));
  EXPECT_FALSE(AcceptsPlayer(me, &messenger, localName));
  EXPECT_EQ(localName, u"Me");
  // Emptied so that the next check proves AcceptsFriend fills in the name by itself.
  localName.clear();
  EXPECT_FALSE(AcceptsFriend(me, &messenger, localName));
  EXPECT_EQ(localName, u"Me");
}

TEST_F(ListRulesTest, FriendRequestsAndStatus) {
  IMContact asking(&presence, MakeProfileContactId(13));
  asking.SetAttribute(IMContact::kAttrStatus, u"1");
  asking.SetAttribute(IMContact::kAttrFriendRequest, u"1");
  presence.AddContact(asking);
  presence.Announce(MakeProfileContactId(14));
  EXPECT_TRUE(HasFriendRequest(BuddyOf(MakeProfileContactId(13))));
  EXPECT_FALSE(HasFriendRequest(BuddyOf(MakeProfileContactId(14))));
  // Status "1" gives 0x4D4D4D as the first colour, status "0" below gives 0xFFFFFF; the second
  // colour does not depend on it.
  EXPECT_EQ(FriendRowColors(BuddyOf(MakeProfileContactId(13))), (IMRowColors{0x4D4D4D, 0xFFDCA4}));
  IMContact online(&presence, MakeProfileContactId(15));
  online.SetAttribute(IMContact::kAttrStatus, u"0");
  presence.AddContact(online);
  EXPECT_TRUE(IsOnlineFriend(BuddyOf(MakeProfileContactId(15))));
  EXPECT_EQ(FriendRowColors(BuddyOf(MakeProfileContactId(15))), (IMRowColors{0xFFFFFF, 0xFFDCA4}));
}

TEST_F(ListRulesTest, PlayerRowColours) {
  game.Announce(kIMOwnTeamId);
  game.Announce(kIMAllPlayersId);
  IMContact mate(&game, MakeProfileContactId(16));
  mate.SetAttribute(IMContact::kAttrTeam, u"1");
  game.AddContact(mate);
  game.Announce(MakeProfileContactId(17));
  // The two chat entries repeat one colour in both places. For a single player only the first
  // colour follows the team attribute.
  EXPECT_EQ(PlayerRowColors(BuddyOf(kIMOwnTeamId)), (IMRowColors{0x5479A5, 0x5479A5}));
  EXPECT_EQ(PlayerRowColors(BuddyOf(kIMAllPlayersId)), (IMRowColors{0xFFFFFF, 0xFFFFFF}));
  EXPECT_EQ(PlayerRowColors(BuddyOf(MakeProfileContactId(16))), (IMRowColors{0x5479A5, 0xFFDCA4}));
  EXPECT_EQ(PlayerRowColors(BuddyOf(MakeProfileContactId(17))), (IMRowColors{0xFFFFFF, 0xFFDCA4}));
}

}  // namespace
}  // namespace fieldrun_test
