// The presence wrapper on the service hub's presence face (and on the kit's default backend):
// logins and their states, nick lookups, account creation, the status, the buddy list, requests,
// revocations and buddy messages; two engines in one process become buddies.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "online/Online/gsPresenceWrapper.h"
#include "online/Services/gsTexts.h"
#include "platform/GameSpy/Presence.h"
#include "tests/online/Online/PresenceTestSupport.h"

namespace {

namespace gsk = platform::gamespy;
using gs::PresenceWrapper;

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class PresenceWrapperTest : public test::PresenceTest {};

TEST_F(PresenceWrapperTest, WithoutTheServiceEveryAccountOperationFailsAsNotAvailable) {
  // The hub goes before the wrapper is fetched, so the wrapper meets the kit's default backend
  // from its first call on.
  RemoveHub();
  PresenceWrapper& presence = Presence();
  // The wrapper's results read the same way throughout these tests: 1 means started, with the
  // answer due in a later tick; 2 means refused or failed; 3 means done at once, or nothing needed
  // doing.
  EXPECT_EQ(presence.Login(Ann(), false), 2);
  EXPECT_EQ(std::u16string(presence.GetErrorText()), u"Not available");
  EXPECT_NE(std::u16string(engine.GetErrorText()).find(u"Not available"), std::u16string::npos);
  ASSERT_NE(presence.GetKit(), nullptr);
  const std::u16string cache = gsk::PresenceGetProfileCacheFile(presence.GetKit());
  // The size is checked first because size() - 8 is unsigned and would wrap around for a shorter
  // path. The ending "/gp.info" is exactly 8 characters long.
  EXPECT_TRUE(cache.size() >= 8 && cache.compare(cache.size() - 8, 8, u"/gp.info") == 0);
  EXPECT_EQ(cache.find(u"%USERDATA%"), std::u16string::npos) << "the path variables are expanded";

  EXPECT_EQ(presence.GetNicks(Ann()), 2) << "accepted in Error, refused by the kit";
  EXPECT_EQ(std::u16string(presence.GetErrorText()), u"Not available");
  EXPECT_EQ(presence.CreateAccount(Ann(), true), 2);
  EXPECT_EQ(std::u16string(presence.GetErrorText()), u"Not available");
  Pump(2);
  EXPECT_FALSE(presence.IsConnected());
  // The hub object still exists after RemoveHub, only uninstalled, so its counter can show that no
  // connection was attempted on it.
  EXPECT_EQ(Hub().ConnectsStarted(), 0) << "nothing reached a service";
}

TEST_F(PresenceWrapperTest, LoginStartsOnceKeepsTheProfileAndTheTicketCutAt24) {
  PresenceWrapper& presence = Presence();
  EXPECT_EQ(presence.Login(Ann(), false), 1);
  // The repeated call returns the same 1 as the first, so only the hub's counter can tell whether
  // a second connection was started.
  EXPECT_EQ(presence.Login(Ann(), false), 1) << "while connecting";
  EXPECT_EQ(Hub().ConnectsStarted(), 1) << "without a second start";
  Pump(2);
  ASSERT_TRUE(presence.IsConnected());
  EXPECT_EQ(presence.GetProfileId(), kAnn);
  EXPECT_EQ(presence.GetLoginTicket(), nullptr) << "only under the lock";
  {
    // The ticket is handed out as a pointer, so it is read inside the lock's scope. The braces
    // release the lock before the calls that follow.
    gs::LocableGuard hold(presence);
    ASSERT_NE(presence.GetLoginTicket(), nullptr);
    // The account's ticket is ANNTICKET0123456789abcdefXYZ, 28 characters; the first 24 end at
    // "e", so "fXYZ" is lost.
    EXPECT_EQ(*presence.GetLoginTicket(), kv::kvString(u"ANNTICKET0123456789abcde"));
  }
  EXPECT_EQ(presence.Login(Ann(), false), 2) << "while connected";
  presence.Disconnect();
  EXPECT_EQ(presence.GetProfileId(), 0);
  EXPECT_EQ(presence.GetState(), PresenceWrapper::kDisconnected);

  EXPECT_EQ(presence.Login(Ann(), false), 1);
  // The login is given up before any tick has run. The two ticks after it are as many as a
  // successful login gets above, so a late answer would have had time to set the state and the
  // profile id again.
  presence.Disconnect();
  Pump(2);
  EXPECT_EQ(presence.GetState(), PresenceWrapper::kDisconnected) << "an answer after the login was given up";
  EXPECT_EQ(presence.GetProfileId(), 0);

  EXPECT_EQ(presence.Login(Account(u"", u"AnnU"), true), 1) << "by unique nick, without the e-mail";
  Pump(2);
  EXPECT_TRUE(presence.IsConnected());
}

TEST_F(PresenceWrapperTest, AFailedLoginIsFatalAndTheFirstFailureKeepsItsText) {
  PresenceWrapper& presence = Presence();
  // The wrapper cannot judge a password, so the call is accepted with 1 and the refusal arrives
  // with the ticks.
  EXPECT_EQ(presence.Login(Account(u"ann@example.test", u"Ann", u"wrong"), false), 1);
  Pump(2);
  EXPECT_EQ(presence.GetState(), PresenceWrapper::kFatalError);
  const std::u16string first = presence.GetErrorText();
  EXPECT_EQ(kv::kvString(first), GameSpyGPResultMessageKey(gsk::kPresenceServerError));
  EXPECT_EQ(presence.Login(Ann(), false), 2) << "refused in FatalError";
  // Disconnect is the way out of FatalError: the same account that was just refused can log in on
  // the next line.
  presence.Disconnect();

  ASSERT_TRUE(LoginAs(presence, Ann()));
  // Both errors are raised before the tick, so the wrapper has no chance to recover between them
  // and the network error must win by coming first.
  Hub().RaiseError(kAnn, gsk::kPresenceNetworkError, 0, false);
  Hub().RaiseError(kAnn, gsk::kPresenceMiscError, 0, false);
  Pump();
  EXPECT_EQ(presence.GetState(), PresenceWrapper::kError);
  EXPECT_EQ(kv::kvString(presence.GetErrorText()), GameSpyGPErrorText(gsk::kPresenceNetworkError, 0))
      << "a second failure keeps the first text";
  // Unlike FatalError, Error does not block a new login. The old error is cleared by the accepted
  // call itself, which is why it is checked before the next Pump.
  EXPECT_EQ(presence.Login(Ann(), false), 1) << "accepted in Error";
  EXPECT_FALSE(presence.HasError());
  EXPECT_EQ(std::u16string(presence.GetErrorText()), u"") << "the text cleared";
  Pump(2);
  EXPECT_TRUE(presence.IsConnected());
}

TEST_F(PresenceWrapperTest, NickLookupKeepsNonEmptyNicksAndFailsWithoutEntries) {
  struct Case {
    std::vector<gsk::PresenceNickEntry> entries;
    bool received;
    std::vector<kv::kvString> nicks;
    std::vector<kv::kvString> uniqueNicks;
  };
  // Blanks are dropped from each list separately. In the first row Ann/AnnU, blank/Other and
  // Ann2/blank give the nicks Ann, Ann2 and the unique nicks AnnU, Other, so equal positions in
  // the two lists need not belong to the same entry. The second row shows that blank entries still
  // count as an answer, with both lists empty; only an answer without entries is an error.
  const Case cases[] = {
      {{{u"Ann", u"AnnU"}, {u"", u"Other"}, {u"Ann2", u""}}, true, {u"Ann", u"Ann2"}, {u"AnnU", u"Other"}},
      {{{u"", u""}, {u"", u""}}, true, {}, {}},
      {{}, false, {}, {}},
  };
  for (const Case& row : cases) {
    Hub().SetNickEntries(u"ann@example.test", row.entries);
    // Fetched anew for each row, because DropServices at the end of the row takes the previous
    // wrapper's services away. This keeps the lists and the error of one row out of the next.
    PresenceWrapper& presence = Presence();
    EXPECT_EQ(presence.GetNicks(Ann()), 1);
    EXPECT_EQ(presence.GetNicks(Ann()), 1) << "already running";
    Pump();
    EXPECT_EQ(presence.HasNicks(), row.received);
    EXPECT_EQ(presence.GetNickList(), row.nicks);
    EXPECT_EQ(presence.GetUniqueNickList(), row.uniqueNicks);
    if (!row.received) {
      EXPECT_EQ(presence.GetState(), PresenceWrapper::kError);
      EXPECT_EQ(std::u16string(presence.GetErrorText()), u"No nick of this account");
    }
    engine.DropServices();
  }
}

TEST_F(PresenceWrapperTest, CreateAccountMakesAnAccountTheNextLoginFinds) {
  PresenceWrapper& presence = Presence();
  const gs::LoginInfo dan = Account(u"dan@example.test", u"Dan");
  EXPECT_EQ(presence.CreateAccount(dan, true), 1);
  Pump();
  EXPECT_TRUE(presence.IsAccountCreated());
  // The e-mail is left empty, so the login can only succeed through the unique nick that the
  // creation reserved.
  EXPECT_EQ(presence.Login(Account(u"", u"Dan"), true), 1) << "the nick was reserved as unique nick";
  Pump(2);
  EXPECT_TRUE(presence.IsConnected());
  presence.Disconnect();
  // The call is accepted because only the service knows which e-mails are taken; the failure comes
  // with the tick. Passing false leaves the unique nick out of it, so the e-mail is the cause.
  EXPECT_EQ(presence.CreateAccount(dan, false), 1);
  Pump();
  EXPECT_EQ(presence.GetState(), PresenceWrapper::kFatalError) << "the e-mail is taken";
  // The wrapper is in FatalError here. Starting from a new one makes sure the 2 below comes from
  // the length of the nick and not from the old state.
  engine.DropServices();
  // 31 letters are one more than allowed, and no Pump follows because the refusal is the return
  // value itself.
  EXPECT_EQ(Presence().CreateAccount(Account(u"eve@example.test", std::u16string(31, u'e').c_str()), false), 2)
      << "a nick over 30 characters is refused at once";
}

TEST_F(PresenceWrapperTest, StatusTextsAreCutAndAStatusSetOfflineIsNotSentLater) {
  PresenceWrapper& presence = Presence();
  ASSERT_TRUE(LoginAs(presence, Ann()));
  // 300 characters go in and 255 remain, both in the wrapper's own copy and in what reaches the
  // hub.
  const std::u16string longText(300, u'x');
  EXPECT_EQ(presence.SetStatus(1, longText.c_str(), nullptr), 3);
  EXPECT_EQ(presence.GetStatusText().size(), 255u);
  EXPECT_EQ(Hub().StatusOf(kAnn).text.size(), 255u);
  EXPECT_EQ(Hub().StatusOf(kAnn).status, 1);
  presence.Disconnect();
  // Counted after Disconnect, since going offline is itself a status sent to the service. An equal
  // count after the next login then proves that "back" was not sent.
  const int32_t sends = Hub().StatusOf(kAnn).sends;
  EXPECT_EQ(Hub().StatusOf(kAnn).status, 0) << "Disconnect says offline";
  EXPECT_EQ(presence.SetStatus(1, u"back", nullptr), 3);
  EXPECT_EQ(presence.GetStatus(), 1) << "remembered";
  ASSERT_TRUE(LoginAs(presence, Ann()));
  EXPECT_EQ(Hub().StatusOf(kAnn).sends, sends) << "not sent at the next login";
}

TEST_F(PresenceWrapperTest, BuddiesAndRequestsFollowTheServiceAndRaiseTheirEvents) {
  PresenceWrapper& presence = Presence();
  test::GPEvents& events = EventsOf(presence);
  ASSERT_TRUE(LoginAs(presence, Ann()));
  // Set before Bob becomes a buddy, so the first tick already carries status 5 while his nick is
  // still empty. The nick and unique nick follow in the second tick, with an event of their own.
  Hub().SetStatus(kBob, 5);
  Hub().AddBuddy(kAnn, kBob);
  Pump();
  ASSERT_EQ(events.Count(u"BuddyChanged"), 1) << "the status first";
  {
    gs::LocableGuard hold(presence);
    const gs::BuddyInfo* bob = nullptr;
    // FindBuddy hands out a pointer to the wrapper's own entry, so it is called and read while the
    // guard is held. A call without the lock gives 2 even for a buddy that exists.
    ASSERT_EQ(presence.FindBuddy(kBob, &bob), 3);
    EXPECT_EQ(bob->status, 5);
    EXPECT_EQ(bob->nick, kv::kvString(u""));
  }
  Pump();
  EXPECT_EQ(events.Count(u"BuddyChanged"), 2) << "then its information";
  {
    gs::LocableGuard hold(presence);
    const gs::BuddyInfo* bob = nullptr;
    ASSERT_EQ(presence.FindBuddy(kBob, &bob), 3);
    EXPECT_EQ(bob->nick, kv::kvString(u"Bob"));
    EXPECT_EQ(bob->uniqueNick, kv::kvString(u"BobU"));
  }
  const gs::BuddyInfo* unlocked = nullptr;
  EXPECT_EQ(presence.FindBuddy(kBob, &unlocked), 2) << "refused without the lock";

  Hub().Request(kCid, kAnn);
  Pump(2);
  ASSERT_EQ(events.Count(u"BuddyRequest"), 1);
  EXPECT_EQ(events.Named(u"BuddyRequest")[0].payload.GetInt(u"profile", 0), kCid);
  {
    gs::LocableGuard hold(presence);
    const gs::BuddyInfo* cid = nullptr;
    ASSERT_EQ(presence.FindBuddyRequest(kCid, &cid), 3);
    EXPECT_EQ(cid->nick, kv::kvString(u"Cid"));
  }
  // Each pass makes a new request, since the answer removes it. The events are cleared after the
  // request has arrived, so the single BuddyChanged counted belongs to the answer.
  for (bool authorise : {true, false}) {
    Hub().Request(kCid, kAnn);
    Pump(2);
    events.all.clear();
    EXPECT_EQ(authorise ? presence.AuthorizeBuddyRequest(kCid) : presence.DenyBuddyRequest(kCid), 3);
    Pump();
    EXPECT_EQ(events.Count(u"BuddyChanged"), 1);
    // Taken after Pump and released at the end of the pass, so the next pass does not tick the
    // engine under the lock.
    gs::LocableGuard hold(presence);
    const gs::BuddyInfo* cid = nullptr;
    EXPECT_EQ(presence.FindBuddyRequest(kCid, &cid), 2) << "the request is gone";
  }
  // Authorising puts Ann on Cid's list and not Cid on Ann's. The denial in the second pass leaves
  // that entry alone. Cid is therefore still a stranger to Ann when he revokes below.
  EXPECT_EQ(Hub().BuddiesOf(kCid), std::vector<int32_t>{kAnn}) << "the authorisation reached the service";

  events.all.clear();
  Hub().Revoke(kCid, kAnn);
  Pump();
  EXPECT_TRUE(events.all.empty()) << "a revocation from a stranger raises nothing";
  Hub().Revoke(kBob, kAnn);
  Pump();
  // The order matters to a listener: the revocation is announced first, then the changed list.
  ASSERT_EQ(events.all.size(), 2u);
  EXPECT_EQ(events.all[0].name, u"BuddyRevoke");
  EXPECT_EQ(events.all[1].name, u"BuddyChanged");
  gs::LocableGuard hold(presence);
  const gs::BuddyInfo* bob = nullptr;
  EXPECT_EQ(presence.FindBuddy(kBob, &bob), 2);
}

TEST_F(PresenceWrapperTest, MessagesQueueUntilDeliveryAndDisconnectKeepsTheRequests) {
  PresenceWrapper& presence = Presence();
  test::GPEvents& events = EventsOf(presence);
  ASSERT_TRUE(LoginAs(presence, Ann()));
  Hub().AddBuddy(kAnn, kBob);
  Pump(2);
  // A player who is no buddy gives 3 although nothing is sent, while a zero profile or a null text
  // is an invalid argument and gives 2.
  EXPECT_EQ(presence.SendBuddyMessage(kCid, u"hi"), 3) << "no buddy: nothing is sent";
  EXPECT_TRUE(Hub().Messages().empty());
  EXPECT_EQ(presence.SendBuddyMessage(0, u"hi"), 2);
  EXPECT_EQ(presence.SendBuddyMessage(kBob, nullptr), 2);

  // All three arrive while delivery is off and have to wait. Once it is on, "one" and "two" come
  // out in the order sent and the empty one is dropped. Cid is not a buddy, yet his message is
  // delivered too.
  Hub().SendMessage(kBob, kAnn, u"one");
  Hub().SendMessage(kBob, kAnn, u"");
  Hub().SendMessage(kCid, kAnn, u"two");
  Pump();
  EXPECT_EQ(events.Count(u"BuddyMessage"), 0) << "delivery is off";
  presence.SetMessagesEnabled(true);
  Pump();
  const std::vector<test::WrapperEvent> delivered = events.Named(u"BuddyMessage");
  ASSERT_EQ(delivered.size(), 2u) << "an empty text raises nothing";
  EXPECT_EQ(delivered[0].payload.Get(u"message", u""), u"one");
  EXPECT_EQ(delivered[0].payload.GetInt(u"profile", 0), kBob);
  EXPECT_EQ(delivered[1].payload.Get(u"message", u""), u"two");
  EXPECT_NE(delivered[0].payload.GetInt(u"uid", 0), delivered[1].payload.GetInt(u"uid", 0));
  // A missing uid would read as the default 0, so asking for at least 1 also proves that the
  // payload has one.
  EXPECT_GE(delivered[0].payload.GetInt(u"uid", 0), 1);
  Hub().SendMessage(kBob, kAnn, u"three");
  Pump(2);
  // The count includes the two delivered before.
  EXPECT_EQ(events.Count(u"BuddyMessage"), 3) << "later ones at once";

  Hub().Request(kCid, kAnn);
  Pump(2);
  // Disconnect drops the buddy list but keeps open requests, so Cid's can still be found
  // afterwards.
  presence.Disconnect();
  gs::LocableGuard hold(presence);
  const gs::BuddyInfo* found = nullptr;
  EXPECT_EQ(presence.FindBuddy(kBob, &found), 2) << "the buddies are gone";
  EXPECT_EQ(presence.FindBuddyRequest(kCid, &found), 3) << "the requests stay";
}

TEST_F(PresenceWrapperTest, TwoEnginesBecomeBuddiesAndExchangeAMessage) {
  test::PresenceEngine other;
  // Pump ticks only the fixture's engine and those added here, so without this Bob's login would
  // get no answer. The fixture stores just a pointer, so no Pump may run once this local engine is
  // gone.
  AddEngine(other);
  PresenceWrapper& ann = Presence();
  PresenceWrapper& bob = *other.GetPresenceWrapper();
  test::GPEvents& annEvents = EventsOf(ann);
  test::GPEvents& bobEvents = EventsOf(bob);
  ASSERT_TRUE(LoginAs(ann, Ann()));
  ASSERT_TRUE(LoginAs(bob, Bob()));
  EXPECT_EQ(ann.SendBuddyRequest(kBob), 3);
  Pump(2);
  ASSERT_EQ(bobEvents.Count(u"BuddyRequest"), 1);
  // Ann asked, so it is Bob's consent that puts Bob on her list; she learns of it through
  // BuddyAuth.
  EXPECT_EQ(bob.AuthorizeBuddyRequest(kAnn), 3);
  Pump(2);
  EXPECT_EQ(annEvents.Count(u"BuddyAuth"), 1);
  EXPECT_TRUE(ann.IsBuddy(kBob));
  EXPECT_EQ(ann.SendBuddyRequest(kBob), 3) << "already a buddy";
  // Switched on before the message is sent, so it does not wait in Bob's queue and one tick is
  // enough.
  bob.SetMessagesEnabled(true);
  EXPECT_EQ(ann.SendBuddyMessage(kBob, u"hello"), 3);
  Pump();
  const std::vector<test::WrapperEvent> heard = bobEvents.Named(u"BuddyMessage");
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].payload.GetInt(u"profile", 0), kAnn);
  EXPECT_EQ(heard[0].payload.Get(u"message", u""), u"hello");
  // Ends the second engine's services while the hub and the recorders still exist.
  other.DropServices();
}

}  // namespace

namespace {

TEST_F(PresenceWrapperTest, BlockingAndRemovalReachTheServiceAndNeedAConnection) {
  PresenceWrapper& presence = Presence();
  EXPECT_EQ(presence.BlockPlayer(kCid), 2) << "not connected";
  EXPECT_EQ(presence.RemoveBuddy(kBob, true, true), 2);
  ASSERT_TRUE(LoginAs(presence, Ann()));
  EXPECT_EQ(presence.BlockPlayer(0), 2);
  EXPECT_EQ(presence.BlockPlayer(kCid), 3);
  EXPECT_EQ(presence.BlockPlayer(kCid), 3) << "already blocked";
  // Blocking twice leaves a single entry, and unblocking twice is equally harmless: the repeated
  // calls return 3.
  EXPECT_EQ(Hub().BlockedBy(kAnn), std::vector<int32_t>{kCid});
  EXPECT_EQ(presence.UnblockPlayer(kCid), 3);
  EXPECT_EQ(presence.UnblockPlayer(kCid), 3) << "not blocked";
  EXPECT_TRUE(Hub().BlockedBy(kAnn).empty());

  // Being a buddy is one-way in the hub, so both directions are entered. Only then can the removal
  // with both flags show that Ann's entry for Bob and Bob's entry for Ann are two separate
  // effects.
  Hub().AddBuddy(kAnn, kBob);
  Hub().AddBuddy(kBob, kAnn);
  Pump(2);
  EXPECT_EQ(presence.RemoveBuddy(kCid, false, true), 3) << "no buddy: nothing to delete";
  EXPECT_EQ(presence.RemoveBuddy(kBob, true, true), 3);
  EXPECT_TRUE(Hub().BuddiesOf(kAnn).empty()) << "deleted";
  EXPECT_TRUE(Hub().BuddiesOf(kBob).empty()) << "and its right to list the account revoked";
  const std::map<int32_t, gs::BuddyInfo>* buddies = nullptr;
  EXPECT_EQ(presence.GetBuddies(&buddies), 2) << "without the lock";
  gs::LocableGuard hold(presence);
  ASSERT_EQ(presence.GetBuddies(&buddies), 3);
  EXPECT_TRUE(buddies->empty());
}

}  // namespace
