// The messenger's core: buddy keys, sending through the protocols, received messages.
#include <gtest/gtest.h>

#include "app/Localization/Localization.h"
#include "tests/ui/Messenger/MessengerTestSupport.h"

namespace fieldrun_test {
namespace {

// The constructor's reset runs after the members are built but before a test announces a contact
// or receives a line, so expected texts can hold raw keys such as MESSENGER_ITEM_ALL. Both
// providers are registered through messenger, which must therefore be declared first.
class MessengerCoreTest : public testing::Test {
 protected:
  // No texts loaded (another test may have loaded the sample's): entries are named by their keys.
  MessengerCoreTest() { app::ResetLocalization(); }
  TestMessengerCore messenger;
  TestProvider& presence = messenger.MakeProvider(u"ProvGP");
  TestProvider& game = messenger.MakeProvider(u"ProvGameInet");
};

TEST(MessengerKeysTest, BuddyKeysAreNeverReusedAlsoByANewMessenger) {
  // Carried out of the inner block because the first messenger is destroyed at its closing brace.
  // The second messenger's key must still be greater, so the numbering cannot start again with
  // each messenger.
  uint32_t last = 0;
  {
    TestMessengerCore first;
    TestProvider& provider = first.MakeProvider(u"ProvGP");
    provider.Announce(MakeProfileContactId(1));
    // Removing and announcing the same contact again has to yield a second, higher key; a key kept
    // from before the removal then cannot reach the new buddy.
    provider.RemoveContact(MakeProfileContactId(1));
    provider.Announce(MakeProfileContactId(1));
    ASSERT_EQ(first.added.size(), 2u);
    EXPECT_GT(first.added[1], first.added[0]);
    last = first.added[1];
  }
  TestMessengerCore second;
  second.MakeProvider(u"ProvGP").Announce(MakeProfileContactId(1));
  ASSERT_EQ(second.added.size(), 1u);
  EXPECT_GT(second.added[0], last);
}

// The history size shows what was dropped: "a" makes 1 line and "b" none, ids 100 to 108 bring it
// to 10, "c" adds none, id 109 makes 11 and "d" 12. The dropped "c" does not renew the memory of
// id 7; if it did, only id 109 would have followed it and "d" would be dropped too.
TEST_F(MessengerCoreTest, MessageIdSevenIsDroppedUntilTenOtherIdsArrived) {
  const IMContactId from = MakeProfileContactId(1);
  messenger.OnMessageReceived(from, kIMNobodyId, u"a", 7);
  messenger.OnMessageReceived(from, kIMNobodyId, u"b", 7);
  EXPECT_EQ(messenger.history.size(), 1u);
  for (int32_t id = 100; id < 109; ++id) messenger.OnMessageReceived(from, kIMNobodyId, u"x", id);
  messenger.OnMessageReceived(from, kIMNobodyId, u"c", 7);  // nine others: still remembered
  EXPECT_EQ(messenger.history.size(), 10u);
  messenger.OnMessageReceived(from, kIMNobodyId, u"x", 109);  // the tenth other id
  messenger.OnMessageReceived(from, kIMNobodyId, u"d", 7);
  EXPECT_EQ(messenger.history.size(), 12u);
  // The sender was never announced and localName is empty, hence the unknown buddy key before the
  // arrow and nothing after it.
  EXPECT_EQ(messenger.history.back().text, u"[MESSENGER_UNKNOWN_BUDDY > ] d");
  // Id 0 is no id: never dropped.
  messenger.OnMessageReceived(from, kIMNobodyId, u"e", 0);
  messenger.OnMessageReceived(from, kIMNobodyId, u"e", 0);
  EXPECT_EQ(messenger.history.size(), 14u);
}

// The target picks both the text after the arrow and the colour. Nobody as target means a private
// line to the local user, whose name may be empty; the two chat entries show their localization
// keys; another contact's id, here the unannounced 6, leaves just the sender.
TEST_F(MessengerCoreTest, ReceivedLinesByTarget) {
  presence.Announce(MakeProfileContactId(5), u"Carl");
  const IMContactId carl = MakeProfileContactId(5);
  struct Case {
    IMContactId to;
    const char16_t* localName;
    const char16_t* line;
    int32_t color;
  };
  const Case cases[] = {
      {kIMNobodyId, u"Me", u"[Carl > Me] hi", IMMessenger::kColorPrivate},
      {kIMNobodyId, u"", u"[Carl > ] hi", IMMessenger::kColorPrivate},
      {kIMAllPlayersId, u"Me", u"[Carl > MESSENGER_ITEM_ALL] hi", IMMessenger::kColorAllPlayers},
      {kIMOwnTeamId, u"Me", u"[Carl > MESSENGER_ITEM_TEAM] hi", IMMessenger::kColorOwnTeam},
      {MakeProfileContactId(6), u"Me", u"[Carl] hi", IMMessenger::kColorOthers},
  };
  for (const Case& c : cases) {
    messenger.localName = c.localName;
    messenger.history.clear();
    // Id 0 keeps the repeated "hi" from being dropped as a message already seen.
    messenger.OnMessageReceived(carl, c.to, u"hi", 0);
    ASSERT_EQ(messenger.history.size(), 1u);
    EXPECT_EQ(messenger.history[0].text, c.line);
    EXPECT_EQ(messenger.history[0].color, c.color);
    EXPECT_FALSE(messenger.history[0].mine);
  }
}

TEST_F(MessengerCoreTest, UnreadOnlyWhileTheBodyIsClosed) {
  // Set directly, not through SetOpened, so the test controls what IsOpened reports and nothing
  // else happens. The order below matters: the flag has to be still clear when the system line
  // arrives, or that check would prove nothing.
  messenger.opened_ = true;
  messenger.OnMessageReceived(MakeProfileContactId(1), kIMNobodyId, u"a", 0);
  EXPECT_FALSE(messenger.unread());
  messenger.opened_ = false;
  messenger.AddSystemLine(u"request");
  EXPECT_FALSE(messenger.unread());  // a system line is no message
  EXPECT_EQ(messenger.history.back().text, u"[MESSENGER_SYSTEM_NICK] request");
  EXPECT_EQ(messenger.history.back().color, IMMessenger::kColorSystem);
  messenger.OnMessageReceived(MakeProfileContactId(1), kIMNobodyId, u"b", 0);
  EXPECT_TRUE(messenger.unread());
}

TEST_F(MessengerCoreTest, TheLocalUsersEchoIsShownOnlyWhileListed) {
  IMContact self(&presence, MakeProfileContactId(42));
  self.SetAttribute(IMContact::kAttrLocalUser, u"1");
  presence.AddContact(self);
  ASSERT_TRUE(messenger.IsLocalUser(MakeProfileContactId(42)));
  EXPECT_FALSE(messenger.IsLocalUser(MakeProfileContactId(43)));
  // The sender is the local user and IsListed reports false, so the line is discarded. The same
  // call after listed turns true adds it; with id 0 the second call is not taken for a repeat.
  messenger.OnMessageReceived(MakeProfileContactId(42), kIMAllPlayersId, u"mine", 0);
  EXPECT_TRUE(messenger.history.empty());
  messenger.listed = true;
  messenger.OnMessageReceived(MakeProfileContactId(42), kIMAllPlayersId, u"mine", 0);
  EXPECT_EQ(messenger.history.size(), 1u);
}

// Protocols are tried in the order they were made. ProtOff would take Dora's kind, GS, but is
// unavailable; ProtSB is available but takes only SB; ProtGS accepts, which ends the search before
// ProtLater is asked.
TEST_F(MessengerCoreTest, SendingGoesThroughTheFirstAvailableProtocolThatAccepts) {
  TestProtocol& off = messenger.MakeProtocol(u"ProtOff", u"GS");
  TestProtocol& refusing = messenger.MakeProtocol(u"ProtSB", u"SB");
  TestProtocol& accepting = messenger.MakeProtocol(u"ProtGS", u"GS");
  TestProtocol& later = messenger.MakeProtocol(u"ProtLater", u"GS");
  off.available = false;
  messenger.localName = u"Me";
  presence.Announce(MakeProfileContactId(8), u"Dora");
  const uint32_t dora = messenger.FindBuddyByContact(MakeProfileContactId(8))->GetKey();

  ASSERT_TRUE(messenger.SendMessage(dora, u"hello"));
  EXPECT_TRUE(off.sent.empty());
  EXPECT_TRUE(refusing.sent.empty());
  EXPECT_EQ(accepting.sent, std::vector<std::u16string>{u"GS:8:hello"});
  EXPECT_TRUE(later.sent.empty());
  ASSERT_EQ(messenger.history.size(), 1u);
  EXPECT_EQ(messenger.history[0].text, u"[Me > Dora] hello");
  EXPECT_EQ(messenger.history[0].color, IMMessenger::kColorPrivate);
  EXPECT_TRUE(messenger.history[0].mine);

  // Unknown buddies, no buddy, and nobody accepting: false and no line.
  EXPECT_FALSE(messenger.SendMessage(IMMessenger::kNoBuddy, u"x"));
  // Dora is the only buddy here, so a key 1000 above hers belongs to nobody.
  EXPECT_FALSE(messenger.SendMessage(dora + 1000, u"x"));
  // With both remaining GS protocols off, only ProtSB is still available, and it refuses Dora's
  // kind. The history stays at the one line from the successful send.
  accepting.available = false;
  later.available = false;
  EXPECT_FALSE(messenger.SendMessage(dora, u"x"));
  EXPECT_EQ(messenger.history.size(), 1u);
}

// Sent lines use the same colours and entry names as received ones: the target entry decides, not
// the protocol that carried the text.
TEST_F(MessengerCoreTest, GameChatLinesTakeTheEntrysColour) {
  messenger.MakeProtocol(u"ProtGame", u"G");
  game.Announce(kIMAllPlayersId);
  game.Announce(kIMOwnTeamId);
  messenger.localName = u"Me";
  ASSERT_TRUE(messenger.SendMessage(messenger.FindBuddyByContact(kIMAllPlayersId)->GetKey(), u"go"));
  ASSERT_TRUE(messenger.SendMessage(messenger.FindBuddyByContact(kIMOwnTeamId)->GetKey(), u"hold"));
  ASSERT_EQ(messenger.history.size(), 2u);
  EXPECT_EQ(messenger.history[0].text, u"[Me > MESSENGER_ITEM_ALL] go");
  EXPECT_EQ(messenger.history[0].color, IMMessenger::kColorAllPlayers);
  EXPECT_EQ(messenger.history[1].text, u"[Me > MESSENGER_ITEM_TEAM] hold");
  EXPECT_EQ(messenger.history[1].color, IMMessenger::kColorOwnTeam);
}

TEST_F(MessengerCoreTest, AProviderBecomingAvailableDropsItsContactsByDefault) {
  ManualMessengerClock clock;
  clock.ms = 5000;
  // TestProvider ignores ResetContacts while keepOnReset is true. Clearing it for presence alone
  // lets one update show both outcomes: its contact and that contact's buddy go, while the game
  // provider's entry stays.
  presence.keepOnReset = false;
  presence.Announce(MakeProfileContactId(1));
  game.Announce(kIMAllPlayersId);
  ASSERT_EQ(messenger.GetBuddies().size(), 2u);
  messenger.UpdatePlugins();  // both become available: only the presence provider resets
  EXPECT_TRUE(presence.GetContacts().empty());
  EXPECT_EQ(messenger.FindBuddyByContact(MakeProfileContactId(1)), nullptr);
  EXPECT_NE(messenger.FindBuddyByContact(kIMAllPlayersId), nullptr);
}

}  // namespace
}  // namespace fieldrun_test
