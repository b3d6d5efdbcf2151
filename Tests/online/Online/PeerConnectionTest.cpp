// The peer wrapper's connection on the service hub's peer face (and without it): connecting with
// an account and its nick errors, the heartbeat on an injected wall clock, losing the connection,
// the server closing it with a reason, and the chat and command channel between two wrappers.
#include <gtest/gtest.h>

#include <set>

#include "tests/online/Online/PeerTestSupport.h"

namespace {

using gs::PeerWrapper;
using platform::gamespy::PeerHub;
using test::PeerTest;

// Adds one count to the peer fixture: how often a wrapper has sent its own heartbeat, read from
// the hub's record of what was sent.
class PeerConnection : public PeerTest {
 protected:
  // A wrapper's heartbeat is a private command to its own nick, and the hub's delivery of it is
  // the echo. So the count takes commands named pvtHB whose receiver is the sender; a heartbeat to
  // a room or to someone else stays out.
  int32_t HeartbeatsSent(const char16_t* nick) {
    int32_t count = 0;
    for (const PeerHub::Sent& sent : Hub().SentBy(nick)) {
      if (sent.command && sent.name == u"pvtHB" && sent.to == nick) ++count;
    }
    return count;
  }
};

// The hub goes before the wrapper is made. Connect answers 2 with and without ignoreError, since
// passing over a held error cannot supply the missing kit object. The engine's text is compared as
// a whole, so a second copy of the line from the second Connect would fail the test.
TEST_F(PeerConnection, WithoutTheServiceConnectFailsWithTheNotAvailableTextOnce) {
  platform::gamespy::InstallServiceHub(nullptr);
  test::TestPeer& peer = MakePeer();
  const gs::LoginInfo account{kv::kvString(kAnnMail), kv::kvString(u"pw"), kv::kvString(u"Ann"), {}};
  EXPECT_EQ(peer.Connect(account, false, true), 2);
  EXPECT_EQ(peer.Connect(account, true, true), 2) << "no kit object can be made";
  EXPECT_EQ(std::u16string(peer.GetErrorText()), u"Not available");
  EXPECT_EQ(EngineError(), u"Not available") << "one line in the engine's error text";
  EXPECT_TRUE(peer.HasError());
  // Reads back what the wrapper holds after the refusals; the password must not have been stored.
  gs::LoginInfo kept;
  peer.GetLoginInfo(kept);
  EXPECT_TRUE(kept.password.empty());
}

// Walks through Connect's answers: 1 while an attempt is started or under way, 2 for a refusal, 3
// when already connected. A refused login shows up in the connection state (2) after the ticks,
// not in Connect's own answer, which was 1.
TEST_F(PeerConnection, ConnectAnswersByStateAndAFailureRefusesUntilDisconnectOrIgnoreError) {
  test::TestPeer& peer = MakePeer();
  const gs::LoginInfo wrong{kv::kvString(kAnnMail), kv::kvString(u"bad"), kv::kvString(u"Ann"), {}};
  ASSERT_EQ(peer.Connect(wrong, false, true), 1);
  EXPECT_EQ(peer.Connect(wrong, false, true), 1) << "still connecting";
  Pump(2);
  EXPECT_EQ(peer.GetConnectionState(), 2);
  EXPECT_EQ(std::u16string(peer.GetErrorText()), u"Login failed");
  gs::LoginInfo kept;
  peer.GetLoginInfo(kept);
  EXPECT_TRUE(kept.password.empty()) << "the account goes with the failure";

  const gs::LoginInfo right{kv::kvString(kAnnMail), kv::kvString(u"pw"), kv::kvString(u"Ann"), {}};
  EXPECT_EQ(peer.Connect(right, false, true), 2) << "the failure refuses";
  // The held failure alone made the call above answer 2. With ignoreError the same account starts
  // a new attempt, and no Disconnect is needed in between.
  EXPECT_EQ(peer.Connect(right, true, true), 1) << "ignoreError passes over it";
  Pump(2);
  ASSERT_TRUE(peer.IsConnected());
  EXPECT_EQ(peer.Connect(right, false, true), 3);
  EXPECT_EQ(peer.GetNick(), u"Ann");
  EXPECT_EQ(peer.GetProfileId(), 101);

  // Disconnect drops the error state, the whole account and the nick, so a later Connect starts
  // from nothing.
  peer.Disconnect();
  EXPECT_FALSE(peer.HasError());
  peer.GetLoginInfo(kept);
  EXPECT_TRUE(kept.email.empty() && kept.password.empty() && kept.nick.empty());
  EXPECT_EQ(peer.GetNick(), u"");
}

// The kind of nick error picks the way on. Kind 1 sends the same nick once more, kinds 3, 4 and 5
// register the nick and then connect, and 2 and 9 end the attempt with "Nick error". Kind 3, for
// example, gives no retry, one registration and a connected peer.
TEST_F(PeerConnection, NickErrorsAreRetriedRegisteredOrFail) {
  struct Case {
    int32_t kind;
    bool retried;
    bool registered;
    bool connected;
  };
  for (const Case& c : {Case{1, true, false, true}, Case{3, false, true, true}, Case{4, false, true, true},
                        Case{5, false, true, true}, Case{2, false, false, false}, Case{9, false, false, false}}) {
    SCOPED_TRACE(c.kind);
    test::TestPeer& peer = MakePeer();
    // The hub's records grow over the cases, so the sizes before the attempt are kept and the
    // checks use the difference.
    const size_t retries = Hub().Retries().size();
    const size_t registrations = Hub().Registrations().size();
    // Scripted before Connect, so that the error meets this attempt.
    Hub().ScriptNickErrors({c.kind});
    const gs::LoginInfo account{kv::kvString(kBobMail), kv::kvString(u"pw"), kv::kvString(u"Bob"),
                                kv::kvString(u"extra")};
    ASSERT_EQ(peer.Connect(account, false, true), 1);
    Pump(3);
    EXPECT_EQ(peer.IsConnected(), c.connected);
    EXPECT_EQ(Hub().Retries().size() - retries, c.retried ? 1u : 0u);
    // An ASSERT, because the checks below call back() on this list, which must not be empty.
    ASSERT_EQ(Hub().Registrations().size() - registrations, c.registered ? 1u : 0u);
    if (c.retried) {
      EXPECT_EQ(Hub().Retries().back(), u"Bob");
    }
    if (c.registered) {
      EXPECT_EQ(Hub().Registrations().back().nick, u"Bob");
      EXPECT_EQ(Hub().Registrations().back().nameSpace, 1);
      // The fourth field of the login info is what the registration passes on as its key.
      EXPECT_EQ(Hub().Registrations().back().cdKey, u"extra");
    }
    if (!c.connected) {
      EXPECT_EQ(peer.GetConnectionState(), 2);
      EXPECT_EQ(std::u16string(peer.GetErrorText()), u"Nick error");
    }
    // Ends this case's wrapper before the next turn connects another with the same account.
    peer.Shutdown();
  }
}

// Traces the clock. The first heartbeat goes at the connection, none at +10, the second at +16.
// Then the echo is lost: the third goes 16 later, nothing happens 10 after that, and at 16 after
// it the connection fails. A heartbeat that falls due while the last echo is missing is thus the
// failure itself, not another send.
TEST_F(PeerConnection, TheHeartbeatWaitsForItsEchoAndAMissingEchoFailsTheConnectionOnce) {
  test::TestPeer& peer = MakePeer();
  ASSERT_TRUE(ConnectAs(peer, kAnnMail, u"Ann"));
  ASSERT_EQ(HeartbeatsSent(u"Ann"), 1) << "the first goes once connected";
  now += 10;
  Pump();
  EXPECT_EQ(HeartbeatsSent(u"Ann"), 1);
  now += 6;
  Pump();
  EXPECT_EQ(HeartbeatsSent(u"Ann"), 2) << "the echo came back, so the next one goes";
  EXPECT_TRUE(peer.IsConnected());

  // From here the hub drops commands to Ann, her own heartbeats' echoes included; sending still
  // works and is still recorded.
  Hub().LoseCommandsTo(u"Ann", true);
  now += 16;
  Pump();
  EXPECT_EQ(HeartbeatsSent(u"Ann"), 3);
  now += 10;
  Pump();
  EXPECT_EQ(HeartbeatsSent(u"Ann"), 3) << "no further heartbeat before the echo";
  EXPECT_TRUE(peer.IsConnected());
  now += 6;
  Pump(3);
  EXPECT_EQ(peer.GetConnectionState(), 2);
  EXPECT_EQ(std::u16string(peer.GetErrorText()), u"Connection error");
  const auto lost = EventsOf(peer).Named(u"Disconnected");
  ASSERT_EQ(lost.size(), 1u);
  EXPECT_EQ(lost[0].payload.Get(u"err"), u"Connection error");
  // Much more time passes after the failure, and neither a second event nor a second line in the
  // engine's text may follow.
  now += 100;
  Pump();
  EXPECT_EQ(EventsOf(peer).Count(u"Disconnected"), 1);
  EXPECT_EQ(EngineError(), u"Connection error");
}

// Commands to Ann are lost and 5 x 20 = 100 passes on the clock, far beyond the 16 after which a
// missing echo fails the connection. Staying connected therefore shows that the check rests while
// playing.
TEST_F(PeerConnection, NoHeartbeatWhileTheGameIsStarted) {
  test::TestPeer& peer = MakePeer();
  ASSERT_TRUE(ConnectAs(peer, kAnnMail, u"Ann"));
  Hub().LoseCommandsTo(u"Ann", true);
  Hub().SetPlaying(u"Ann", true);
  EXPECT_TRUE(peer.IsPlaying());
  for (int i = 0; i < 5; ++i) {
    now += 20;
    Pump();
  }
  EXPECT_EQ(HeartbeatsSent(u"Ann"), 1) << "only the one sent when the connection was made";
  EXPECT_TRUE(peer.IsConnected());
  EXPECT_EQ(peer.StopGame(), 3);
  EXPECT_FALSE(peer.IsPlaying());
}

// Ann's second heartbeat loses its echo, and Zed's private pvtHB stands in for it: 16 later a
// third heartbeat goes instead of a failure. The same name sent to the room is an ordinary command
// and raises the one Command event, recognised by its parameter x.
TEST_F(PeerConnection, APrivateHeartbeatOnlySetsTheEchoWhileARoomHeartbeatIsACommand) {
  test::TestPeer& peer = MakePeer();
  ASSERT_TRUE(ConnectAs(peer, kAnnMail, u"Ann"));
  ASSERT_TRUE(EnterTitle(peer));
  Hub().LoseCommandsTo(u"Ann", true);
  now += 16;
  Pump();
  ASSERT_EQ(HeartbeatsSent(u"Ann"), 2);
  // Delivery must be back before Zed sends, or his command would be lost like the echo.
  Hub().LoseCommandsTo(u"Ann", false);
  Hub().Command(u"Zed", u"Ann", u"pvtHB", u"");
  Hub().RoomCommand(PeerHub::Title(), u"Zed", u"pvtHB", u"x");
  Pump();
  now += 16;
  Pump();
  EXPECT_TRUE(peer.IsConnected());
  EXPECT_EQ(HeartbeatsSent(u"Ann"), 3) << "another sender's echo counts too";
  const auto commands = EventsOf(peer).Named(u"Command");
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].payload.Get(u"sender"), u"Zed");
  EXPECT_EQ(commands[0].payload.Get(u"cmd"), u"pvtHB");
  EXPECT_EQ(commands[0].payload.Get(u"params"), u"x");
}

// Unlike a missing echo, a dropped service raises no Disconnected event. The wrapper finds out in
// its tick, goes to state 2 and is out of its rooms, so callers learn of it from the state and the
// error.
TEST_F(PeerConnection, TheServiceNoLongerConnectedFailsWithoutAnEvent) {
  test::TestPeer& peer = MakePeer();
  ASSERT_TRUE(ConnectAs(peer, kAnnMail, u"Ann"));
  ASSERT_TRUE(EnterTitle(peer));
  Hub().Drop(u"Ann");
  Pump();
  EXPECT_EQ(peer.GetConnectionState(), 2);
  EXPECT_EQ(peer.GetRoomState(PeerWrapper::kTitleRoom), 0);
  EXPECT_EQ(std::u16string(peer.GetErrorText()), u"Connection error");
  EXPECT_EQ(EventsOf(peer).Count(u"Disconnected"), 0);
  EXPECT_TRUE(peer.HasError());
}

// A code is taken from the end of the reason, between a '(' or ':' and the closing ')', with white
// space around it removed. "x ( \tBANNED \r\n)" gives BANNED and its translation. Without the
// closing ')' or without a translation the reason is shown as it came.
TEST_F(PeerConnection, TheServerClosingTheConnectionShowsItsTranslatedReason) {
  struct Case {
    const char16_t* reason;
    const char16_t* shown;
  };
  for (const Case& c : {Case{u"Go away (BANNED)", u"You are banned"}, Case{u"text (CODE)", u"text (CODE)"},
                        Case{u"a: b )", u"a: b )"}, Case{u"cut (BANNED", u"cut (BANNED"},
                        Case{u"x ( \tBANNED \r\n)", u"You are banned"}, Case{u"Server: BANNED )", u"You are banned"},
                        Case{u"odd (../../BANNED)", u"odd (../../BANNED)"}}) {
    SCOPED_TRACE(std::string(c.reason, c.reason + std::u16string_view(c.reason).size()));
    // Empties the engine's text so that the comparison below sees this case's line alone.
    engine.ClearError();
    test::TestPeer& peer = MakePeer();
    ASSERT_TRUE(ConnectAs(peer, kAnnMail, u"Ann"));
    ASSERT_TRUE(EnterTitle(peer));
    Hub().Close(u"Ann", c.reason);
    Pump();
    const std::u16string text = std::u16string(u"Closed remotely:\n") + c.shown;
    const auto lost = EventsOf(peer).Named(u"Disconnected");
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_EQ(lost[0].payload.Get(u"err"), text);
    EXPECT_EQ(EngineError(), text);
    // A remote closing ends in state 0, not in the failure state 2. HasError is still true,
    // because it also reports a missing kit object.
    EXPECT_EQ(peer.GetConnectionState(), 0);
    EXPECT_TRUE(peer.HasError()) << "the kit object went";
    EXPECT_EQ(EventsOf(peer).Count(u"PlayerLeft"), 0) << "the joined room is not reported as left";
    ASSERT_TRUE(ConnectAs(peer, kAnnMail, u"Ann")) << "a new kit object";
    peer.Shutdown();
  }
}

// The closing is under way when Disconnect is called and arrives with the next Pump. HasError
// turns from false to true there: the kit object lives until the closing is delivered, and then
// goes silently.
TEST_F(PeerConnection, AClosingAfterDisconnectRaisesNothingButFreesTheKitObject) {
  test::TestPeer& peer = MakePeer();
  ASSERT_TRUE(ConnectAs(peer, kAnnMail, u"Ann"));
  Hub().Close(u"Ann", u"bye");
  peer.Disconnect();
  EXPECT_FALSE(peer.HasError());
  Pump();
  EXPECT_EQ(EventsOf(peer).Count(u"Disconnected"), 0);
  EXPECT_TRUE(peer.HasError()) << "no kit object any more";
  EXPECT_EQ(EngineError(), u"");
}

// Both wrappers run in one process and meet on the hub. Answers of 3 mean the send was accepted
// and 2 that it was refused.
TEST_F(PeerConnection, MessagesAndCommandsTravelBetweenTwoEnginesWrappersUnchanged) {
  test::TestPeer& ann = MakePeer();
  gs::Engine second;  // another copy of the program in this process
  gs::PeerWrapper* made = nullptr;
  {
    gs::LocableGuard hold(second);
    made = second.GetPeerWrapper();
  }
  gs::PeerWrapper& bob = *made;
  test::PeerEvents bobEvents(bob);
  // Pump has to tick the second engine too, or Bob's wrapper would never move on.
  AddEngine(second);
  ASSERT_TRUE(ConnectAs(ann, kAnnMail, u"Ann"));
  ASSERT_TRUE(ConnectAs(bob, kBobMail, u"Bob"));
  ASSERT_TRUE(EnterTitle(ann));
  ASSERT_TRUE(EnterTitle(bob));
  // The text imitates further payload fields. If the line breaks or '=' were not kept inside the
  // value, the receiver would read nick x or room 2 instead of Bob and 0.
  const char16_t* tricky = u"hi\nnick=x\nroom=2=3";
  EXPECT_EQ(bob.SendRoomMessage(PeerWrapper::kTitleRoom, tricky), 3);
  EXPECT_EQ(bob.SendRoomMessage(PeerWrapper::kTitleRoom, tricky), 3);
  EXPECT_EQ(bob.SendPlayerMessage(u"Ann", u"psst"), 3);
  EXPECT_EQ(bob.SendRoomCommand(PeerWrapper::kTitleRoom, u"CntPl", u"a=b"), 3);
  EXPECT_EQ(bob.SendPlayerCommand(u"Ann", u"PRF", u"p\n=q"), 3);
  EXPECT_EQ(bob.SendRoomMessage(PeerWrapper::kGroupRoom, u"nobody"), 2) << "not in that room";
  EXPECT_EQ(bob.SendRoomMessage(PeerWrapper::kTitleRoom, u""), 2);
  EXPECT_EQ(bob.SendPlayerCommand(nullptr, nullptr, nullptr), 2);
  EXPECT_EQ(bob.SendPlayerCommand(u"Ann", nullptr, nullptr), 3) << "the kit sends nothing";
  Pump(2);

  const auto messages = EventsOf(ann).Named(u"Message");
  ASSERT_EQ(messages.size(), 3u);
  std::set<int32_t> uids;
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(messages[i].payload.Get(u"nick"), u"Bob");
    EXPECT_EQ(messages[i].payload.Get(u"message"), tricky);
    // The default -1 tells a missing room from room 0.
    EXPECT_EQ(messages[i].payload.GetInt(u"room", -1), 0);
  }
  EXPECT_EQ(messages[2].payload.Get(u"message"), u"psst");
  EXPECT_EQ(messages[2].payload.Get(u"room", u"none"), u"none") << "a private message has no room";
  // The first two messages have equal text, so distinct uids are what keeps them apart for a
  // receiver.
  for (const auto& m : messages) {
    const int32_t uid = m.payload.GetInt(u"uid");
    EXPECT_GE(uid, 1);
    uids.insert(uid);
  }
  EXPECT_EQ(uids.size(), 3u) << "every message a new uid";
  const auto commands = EventsOf(ann).Named(u"Command");
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(commands[0].payload.Get(u"cmd"), u"CntPl");
  EXPECT_EQ(commands[0].payload.Get(u"params"), u"a=b");
  EXPECT_EQ(commands[1].payload.Get(u"cmd"), u"PRF");
  EXPECT_EQ(commands[1].payload.Get(u"params"), u"p\n=q");
  EXPECT_EQ(bobEvents.Count(u"Message"), 0) << "the sender does not hear itself";
  EXPECT_EQ(bobEvents.Count(u"PlayerJoined"), 1);
}

}  // namespace
