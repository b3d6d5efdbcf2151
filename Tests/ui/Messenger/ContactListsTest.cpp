// The players and friends lists kept in step with the buddies, their rows built from the sample's
// screen file: the game chat entries on top, who is listed where, the local user's name, the
// remembered selection and a friend request's buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Localization/Localization.h"
#include "tests/ui/Messenger/MessengerListsFixture.h"
#include "ui/Messenger/IMMessengerListFriendItem.h"
#include "ui/Messenger/IMMessengerListPlayerItem.h"
#include "ui/Screens/UIFlashSprite.h"
#include "zorez/XWin/XButton.h"

namespace fieldrun_test {
namespace {

using ContactListsTest = MessengerListsFixture;

// Checks that row order does not follow arrival order. The team entry is announced first, Pat
// second and the all-players entry last, yet the last one ends up on top. The automatic selection
// is covered too: with nothing chosen it stays at -1 until the all-players row exists, then
// becomes 0.
TEST_F(ContactListsTest, TheTeamRowComesFirstThenTheAllPlayersRowAboveIt) {
  // The entries' names as the sample's texts give them.
  const std::u16string team(app::Localize(u"MESSENGER_ITEM_TEAM").c_str());
  const std::u16string all(app::Localize(u"MESSENGER_ITEM_ALL").c_str());
  game.Announce(kIMOwnTeamId);
  game.Announce(MakeProfileContactId(5), u"Pat");
  EXPECT_EQ(Rows(*players), (std::vector<std::u16string>{team, u"Pat"}));
  EXPECT_EQ(players->GetSelected(), -1);
  // Until the all-players entry is announced, its key reads as kNoBuddy; a caller has to expect
  // that value.
  EXPECT_EQ(players->GetAllKey(), IMMessenger::kNoBuddy);
  game.Announce(kIMAllPlayersId);
  EXPECT_EQ(Rows(*players), (std::vector<std::u16string>{all, team, u"Pat"}));
  EXPECT_EQ(players->GetSelected(), 0) << "the all-players row is selected while nothing else was chosen";
  EXPECT_EQ(players->GetAllKey(), messenger.FindBuddyByContact(kIMAllPlayersId)->GetKey());
  EXPECT_EQ(players->GetTeamKey(), messenger.FindBuddyByContact(kIMOwnTeamId)->GetKey());
  EXPECT_EQ(friends->GetCount(), 0);
  // The rows sit in their places.
  for (int32_t i = 0; i < players->GetCount(); ++i) {
    // Each row is 20 units below the one before, measured from row 0, so Pat in row 2 must start
    // 40 lower. A row inserted on top without moving the others down would fail here.
    EXPECT_EQ(players->GetItemOf(i)->GetRect().top - players->GetItemOf(0)->GetRect().top, i * 20);
  }
}

// The counterpart of the automatic selection: once a row was chosen, the arriving all-players
// entry must not take the selection. Pat moves from row 1 to row 2 and the index has to follow.
TEST_F(ContactListsTest, AnEntryArrivingAboveAChosenRowLeavesTheChoice) {
  game.Announce(kIMOwnTeamId);
  game.Announce(MakeProfileContactId(5), u"Pat");
  players->SetSelected(1, true);
  // Selecting a row and remembering its buddy are two separate calls, and the test makes both. The
  // index alone says nothing about who was meant once rows move.
  players->RememberSelection(messenger.FindBuddyByContact(MakeProfileContactId(5)));
  game.Announce(kIMAllPlayersId);
  ASSERT_EQ(players->GetSelected(), 2) << "the selection moved with its row";
  EXPECT_EQ(players->GetItemOf(2)->GetDisplayName(), u"Pat");
}

TEST_F(ContactListsTest, APresenceOnlyFriendIsInThePlayersListOnlyWithASecondContact) {
  presence.Announce(MakeProfileContactId(11), u"Eve");
  EXPECT_EQ(Rows(*friends), std::vector<std::u16string>{u"Eve"});
  EXPECT_EQ(players->GetCount(), 0);
  // The room contact carries the same number, 11, as the presence contact. The friends count
  // staying at 1 shows that it joined Eve's existing buddy instead of making a second one.
  room.Announce(MakePeerContactId(11u), u"Eve");
  EXPECT_EQ(Rows(*players), std::vector<std::u16string>{u"Eve"});
  EXPECT_EQ(friends->GetCount(), 1);
  // Losing the room contact takes Eve out of the players list only; the presence contact still
  // keeps her among the friends.
  room.RemoveContact(MakePeerContactId(11u));
  EXPECT_EQ(players->GetCount(), 0);
  EXPECT_EQ(friends->GetCount(), 1);
}

TEST_F(ContactListsTest, TheLocalUserIsNeverListedButNamed) {
  IMContact self(&room, MakePeerContactId(42u));
  self.SetAttribute(IMContact::kAttrNick, u"Me");
  self.SetAttribute(IMContact::kAttrLocalUser, u"1");
  room.AddContact(self);
  // Only the room contact is marked as the local user and given a nick here. The friends list must
  // still leave number 42 out and know the name "Me", so both facts have to come through the
  // shared buddy.
  presence.Announce(MakeProfileContactId(42));
  EXPECT_EQ(players->GetCount(), 0);
  EXPECT_EQ(friends->GetCount(), 0);
  EXPECT_EQ(players->GetLocalUserName(), u"Me");
  EXPECT_EQ(friends->GetLocalUserName(), u"Me");
}

TEST_F(ContactListsTest, AReturningBuddyIsSelectedAgain) {
  room.Announce(MakePeerContactId(1u), u"Ada");
  room.Announce(MakePeerContactId(2u), u"Bo");
  ASSERT_EQ(Rows(*players), (std::vector<std::u16string>{u"Ada", u"Bo"}));
  players->SetSelected(1, true);
  players->RememberSelection(messenger.FindBuddyByContact(MakePeerContactId(2u)));
  room.RemoveContact(MakePeerContactId(2u));
  EXPECT_EQ(players->GetSelected(), -1) << "nobody else has the remembered contact";
  room.Announce(MakePeerContactId(3u), u"Cy");
  // Cy now stands in row 1, where Bo was when chosen. A selection remembered by index would
  // wrongly land on Cy.
  EXPECT_EQ(players->GetSelected(), -1);
  room.Announce(MakePeerContactId(2u), u"Bo");
  ASSERT_EQ(Rows(*players), (std::vector<std::u16string>{u"Ada", u"Cy", u"Bo"}));
  // Bo returns at the end, in row 2 instead of 1, and is selected there because the memory is tied
  // to the contact.
  EXPECT_EQ(players->GetSelected(), 2);
}

TEST_F(ContactListsTest, AFriendRequestSwapsTheButtons) {
  IMContact online(&presence, MakeProfileContactId(13));
  online.SetAttribute(IMContact::kAttrNick, u"Gil");
  online.SetAttribute(IMContact::kAttrStatus, u"0");
  presence.AddContact(online);
  auto* row = dynamic_cast<IMMessengerListFriendItem*>(friends->GetItemOf(0));
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(Shown(row->GetRemoveButton()));
  EXPECT_FALSE(Shown(row->GetRequestButton()));
  EXPECT_FALSE(Shown(row->GetRequestHighlight()));
  EXPECT_FALSE(friends->HasPendingRequest());
  EXPECT_EQ(row->GetProfileId(), 13);

  // The same contact id is added a second time, now with the request attribute and without nick or
  // status. The count must stay 1: the existing row changes, no second one appears.
  IMContact asking(&presence, MakeProfileContactId(13));
  asking.SetAttribute(IMContact::kAttrFriendRequest, u"2");
  presence.AddContact(asking);
  ASSERT_EQ(friends->GetCount(), 1);
  // The row pointer fetched before the update is used again, so this relies on the list keeping
  // the row object rather than rebuilding it.
  EXPECT_FALSE(Shown(row->GetRemoveButton()));
  EXPECT_TRUE(Shown(row->GetRequestButton()));
  EXPECT_TRUE(Shown(row->GetRequestHighlight()));
  EXPECT_TRUE(friends->HasPendingRequest());
}

TEST_F(ContactListsTest, PlayerRowButtonsStayHiddenWithoutAPresenceConnection) {
  room.Announce(MakePeerContactId(7u), u"Hal");
  auto* row = dynamic_cast<IMMessengerListPlayerItem*>(players->GetItemOf(0));
  ASSERT_NE(row, nullptr);
  EXPECT_FALSE(Shown(row->GetAddButton()));
  EXPECT_FALSE(Shown(row->GetRemoveButton()));
  EXPECT_EQ(row->GetSelectedColor(), 0xFFDCA4);
}

}  // namespace
}  // namespace fieldrun_test
