// Contacts joined into buddies: identities, providers that announce and remove, attributes.
#include <gtest/gtest.h>

#include "tests/ui/Messenger/MessengerTestSupport.h"
#include "ui/Messenger/IMBuddy.h"
#include "ui/Messenger/IMContactId.h"

namespace fieldrun_test {
namespace {

// Checks how contacts that providers announce are joined into buddies and how they leave again.
// Tests with this fixture announce through two providers made by one messenger, then read the
// messenger's buddy list and its record of added and removed buddies. Contacts whose kind and id
// text are equal share one buddy, whichever provider brought them, and the buddy lasts until its
// final contact is gone. The tests without the fixture try the identity builders, a single
// contact, a single provider or a single buddy directly.
class BuddiesTest : public testing::Test {
 protected:
  // Must stay the first member: members are initialised in declaration order, and both references
  // below come from calls on it.
  TestMessengerCore messenger;
  TestProvider& presence = messenger.MakeProvider(u"ProvGP");
  TestProvider& room = messenger.MakeProvider(u"ProvPeerGR");
};

TEST(IMContactIdTest, BuildersAndConstants) {
  EXPECT_EQ(MakeProfileContactId(1234), (IMContactId{u"GS", u"1234"}));
  EXPECT_EQ(MakePeerContactId(1234u), (IMContactId{u"GS", u"1234"}));
  // The same 32 bits give different text: the signed builder writes -2147483648, the unsigned one
  // below 2147483648. Under 2^31 both write the same digits, as with 1234 above.
  EXPECT_EQ(MakeProfileContactId(static_cast<int32_t>(0x80000000u)).id, u"-2147483648");
  EXPECT_EQ(MakePeerContactId(0x80000000u).id, u"2147483648");
  EXPECT_EQ(MakeServerContactId(u"host-1"), (IMContactId{u"SB", u"host-1"}));
  // Without an online engine no group-room player is known: profile 0.
  EXPECT_EQ(MakePeerContactIdByNick(u"Somebody"), (IMContactId{u"GS", u"0"}));
  EXPECT_EQ(MakePeerContactIdByNick(nullptr), (IMContactId{u"GS", u"0"}));
  EXPECT_EQ(kIMAllPlayersId, (IMContactId{u"G", u"4609"}));
  EXPECT_EQ(kIMOwnTeamId, (IMContactId{u"G", u"4610"}));
  EXPECT_EQ(kIMNobodyId, (IMContactId{u"UNKN", u"nobody"}));
  EXPECT_NE(kIMAllPlayersId, kIMOwnTeamId);
}

TEST(IMContactTest, ConstructorSetsTheFirstThreeAttributes) {
  // With a null messenger the contact can be examined alone, with no buddy list involved.
  IMProvider provider(nullptr, u"ProvSB");
  IMContact contact(&provider, MakeServerContactId(u"k"));
  const kv::kvString* text = nullptr;
  ASSERT_TRUE(contact.GetAttribute(IMContact::kAttrProvider, text));
  EXPECT_EQ(*text, u"ProvSB");
  ASSERT_TRUE(contact.GetAttribute(IMContact::kAttrKind, text));
  EXPECT_EQ(*text, u"SB");
  ASSERT_TRUE(contact.GetAttribute(IMContact::kAttrId, text));
  EXPECT_EQ(*text, u"k");
  // Still points at the id text "k", so the next two checks show that a failed lookup returns
  // false and leaves the caller's pointer as it was.
  const kv::kvString* untouched = text;
  EXPECT_FALSE(contact.GetAttribute(IMContact::kAttrNick, untouched));
  EXPECT_EQ(untouched, text);
  contact.SetAttribute(IMContact::kAttrNick, u"a");
  contact.SetAttribute(IMContact::kAttrNick, u"b");
  ASSERT_TRUE(contact.GetAttribute(IMContact::kAttrNick, text));
  EXPECT_EQ(*text, u"b");
}

TEST_F(BuddiesTest, OneProfileFromTwoProvidersIsOneBuddyThatKeepsItsPresenceContact) {
  presence.Announce(MakeProfileContactId(1234), u"Anna");
  room.Announce(MakePeerContactId(1234u), u"Anna-gs");
  ASSERT_EQ(messenger.GetBuddies().size(), 1u);
  IMBuddy* buddy = messenger.FindBuddyByContact(MakeProfileContactId(1234));
  ASSERT_NE(buddy, nullptr);
  EXPECT_EQ(buddy->GetContacts().size(), 2u);
  // The second announcement joined the existing buddy, so the messenger reported one addition, not
  // two.
  EXPECT_EQ(messenger.added.size(), 1u);

  // One of the two contacts goes; the buddy pointer found earlier stays usable because the
  // presence contact still holds the buddy in the list.
  room.RemoveContact(MakePeerContactId(1234u));
  ASSERT_EQ(messenger.GetBuddies().size(), 1u);
  ASSERT_EQ(buddy->GetContacts().size(), 1u);
  EXPECT_EQ(buddy->GetContacts().front()->GetProvider(), &presence);
  EXPECT_TRUE(messenger.removed.empty());

  presence.RemoveContact(MakeProfileContactId(1234));
  EXPECT_TRUE(messenger.GetBuddies().empty());
  // The buddy is reported removed once, with its last contact, and under the same entry that was
  // reported as added.
  EXPECT_EQ(messenger.removed, messenger.added);
}

TEST_F(BuddiesTest, ProfileAtTwoToTheThirtyFirstGivesTwoBuddies) {
  // The texts "-2147483648" and "2147483648" differ, so the identities do not match and no join
  // happens.
  presence.Announce(MakeProfileContactId(static_cast<int32_t>(0x80000000u)));
  room.Announce(MakePeerContactId(0x80000000u));
  EXPECT_EQ(messenger.GetBuddies().size(), 2u);
}

TEST_F(BuddiesTest, RemovalUnderAnotherProvidersNameRemovesNothing) {
  presence.Announce(MakeProfileContactId(7));
  IMBuddy* buddy = messenger.FindBuddyByContact(MakeProfileContactId(7));
  ASSERT_NE(buddy, nullptr);
  // The identity matches but the contact belongs to ProvGP: a removal needs both the identity and
  // the provider's name to fit.
  buddy->RemoveContact(MakeProfileContactId(7), u"ProvPeerGR");
  EXPECT_TRUE(buddy->HasContacts());
  // A provider that does not hold the identity still tells the messenger, and nothing changes.
  room.RemoveContact(MakeProfileContactId(7));
  EXPECT_EQ(messenger.GetBuddies().size(), 1u);
  EXPECT_EQ(presence.GetContacts().size(), 1u);
}

TEST_F(BuddiesTest, FindAttributeComesFromALaterContact) {
  presence.Announce(MakeProfileContactId(9));
  room.Announce(MakePeerContactId(9u), u"Bert");
  const IMBuddy* buddy = messenger.FindBuddyByContact(MakeProfileContactId(9));
  ASSERT_NE(buddy, nullptr);
  // The first contact was announced without a nick, so the search has to go on to the second one
  // to find Bert.
  const kv::kvString* nick = buddy->FindAttribute(IMContact::kAttrNick);
  ASSERT_NE(nick, nullptr);
  EXPECT_EQ(*nick, u"Bert");
  EXPECT_EQ(buddy->FindAttribute(IMContact::kAttrAddress), nullptr);
  EXPECT_EQ(messenger.GetBuddyDisplayName(buddy), u"Bert");
}

TEST_F(BuddiesTest, TwoContactsOfOneIdentityLeaveTogether) {
  presence.Announce(MakeProfileContactId(3), u"One");
  presence.Announce(MakeProfileContactId(3), u"Two");
  presence.Announce(MakeProfileContactId(4), u"Other");
  // A provider does not merge equal identities: both records of profile 3 are kept beside profile
  // 4.
  ASSERT_EQ(presence.GetContacts().size(), 3u);
  const IMContact* other = presence.FindContact(MakeProfileContactId(4));
  presence.RemoveContact(MakeProfileContactId(3));
  ASSERT_EQ(presence.GetContacts().size(), 1u);
  // The remaining record stayed where it was: buddies may point at it.
  EXPECT_EQ(&presence.GetContacts().front(), other);
  EXPECT_EQ(messenger.GetBuddies().size(), 1u);
  // The buddy holds the address of the provider's own record, not a copy, so a container that
  // shifted its elements on removal would leave this pointer wrong.
  EXPECT_EQ(messenger.FindBuddyByContact(MakeProfileContactId(4))->GetContacts().front(), other);
}

// A provider whose removal keeps its records (a faulty override).
class KeepingProvider final : public IMProvider {
 public:
  using IMProvider::IMProvider;
  // Counts the call and erases nothing, so the contact list does not shrink.
  void RemoveContact(const IMContactId&) override { ++asked; }
  int asked = 0;
};

TEST(IMProviderTest, RemovingAllEndsAlsoWhenAnOverrideKeepsTheContacts) {
  // Declared before the provider, so it is destroyed after it; the provider keeps its address.
  TestMessengerCore messenger;
  KeepingProvider provider(&messenger, u"ProvKeep");
  provider.AddContact(IMContact(&provider, MakeProfileContactId(1)));
  provider.AddContact(IMContact(&provider, MakeProfileContactId(2)));
  provider.RemoveAllContacts();
  EXPECT_TRUE(provider.GetContacts().empty());
  // Each of the two contacts was asked for once and the list was emptied regardless. A loop that
  // waited for the override to shrink the list would never end.
  EXPECT_EQ(provider.asked, 2);
  EXPECT_TRUE(messenger.GetBuddies().empty());
}

TEST(IMBuddyTest, AddContactRules) {
  IMProvider provider(nullptr, u"ProvX");
  IMContact first(&provider, MakeProfileContactId(1));
  IMContact same(&provider, MakeProfileContactId(1));
  IMContact other(&provider, MakeProfileContactId(2));
  IMBuddy buddy(5);
  EXPECT_FALSE(buddy.HasContacts());
  EXPECT_TRUE(buddy.AddContact(&first, false));  // an empty buddy takes anything
  EXPECT_TRUE(buddy.AddContact(&same, false));
  // Identity 2 matches neither contact held, and without the second argument set it is refused;
  // with true, two lines on, the same contact is taken.
  EXPECT_FALSE(buddy.AddContact(&other, false));
  EXPECT_EQ(buddy.GetContacts().size(), 2u);
  EXPECT_TRUE(buddy.AddContact(&other, true));
  EXPECT_EQ(buddy.FindContact(MakeProfileContactId(2)), &other);
  buddy.Clear();
  EXPECT_FALSE(buddy.HasContacts());
  // Clearing drops the contacts but keeps the key given at construction.
  EXPECT_EQ(buddy.GetKey(), 5u);
}

TEST_F(BuddiesTest, DestroyingTheMessengerDropsEveryContact) {
  // A messenger of its own, because the fixture's one cannot be destroyed in the middle of a test.
  auto core = std::make_unique<TestMessengerCore>();
  TestProvider& provider = core->MakeProvider(u"ProvGP");
  provider.Announce(MakeProfileContactId(1));
  provider.Announce(MakeProfileContactId(2));
  core.reset();  // the providers' destructors report to a messenger without buddies: no crash
  SUCCEED();
}

}  // namespace
}  // namespace fieldrun_test
