// The communication stream over the loopback transport: opening, waiting for answers, the 30 s
// time-out on a driven clock, detaching and closing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logic/Game/CommunicationStream.h"
#include "platform/System/MonotonicClock.h"
#include "tests/Support/LogCapture.h"
#include "tests/app/Transport/TransportTestSupport.h"

namespace {

using Lines = std::vector<std::string>;
using logic::CommunicationStream;

// Says yes to every session and writes nothing through its pointers, so no connect in these tests
// fails because the endpoint refused it.
bool AcceptAll(HRX_SESSION*, int32_t*, kv::kvString*) { return true; }

// Elapsed time that moves one second every time it is read.
class SecondPerReadClock : public platform::MonotonicClock {
 public:
  // The first read gives 1000, the second 2000: code that polls this clock passes 30 s after about
  // thirty reads, without any real waiting. A read in microseconds moves it too.
  uint64_t Milliseconds() override { return m_ms += 1000; }
  uint64_t Microseconds() override { return Milliseconds() * 1000; }

 private:
  uint64_t m_ms = 0;
};

class CommunicationStreamTest : public test::TransportTest {
 protected:
  void SetUp() override { ASSERT_EQ(m_transport->RegisterEndpoint(u"game_v1", AcceptAll), 0); }
  // The installed clock is a local of its test. TearDown also runs after a failed ASSERT, so the
  // global pointer does not outlive the test.
  void TearDown() override { platform::SetMonotonicClock(nullptr); }

  // A stream opened to the local game endpoint, with the server's side attached to m_server.
  void OpenLocal(CommunicationStream& stream) {
    // A failed ASSERT in this helper returns from the helper only; the test body still runs on.
    ASSERT_TRUE(stream.Open(u"local://game_v1"));
    ASSERT_NE(stream.GetSession(), -1);
    // The two ends of a loopback session have neighbouring ids: if the client's is 4, the server's
    // is 5.
    ASSERT_TRUE(m_server.Attach(stream.GetSession() + 1));
  }
  void ServerSends(CommunicationStream& stream, const std::string& text) {
    // Sent from the server's end, so it arrives at the stream. The size leaves out the terminator:
    // "hello" goes as 5 bytes.
    ASSERT_TRUE(m_transport->Send(stream.GetSession() + 1, reinterpret_cast<const uint8_t*>(text.data()),
                                  static_cast<uint32_t>(text.size())));
  }

  test::RecordingConnector m_server{u"Server", m_queue};
};

TEST_F(CommunicationStreamTest, ReceiveReturnsTheNextMessageWithoutItsHeader) {
  CommunicationStream stream(m_queue);
  OpenLocal(stream);
  ServerSends(stream, "hello");
  kv::kvBuffer buffer;
  ASSERT_TRUE(stream.Receive(buffer));
  // Compared by size, so a single header byte left in front would fail the test.
  EXPECT_EQ(std::string(buffer.Data(), buffer.Data() + buffer.Size()), "hello");
}

TEST_F(CommunicationStreamTest, AConnectDuringReceiveEndsItWithAnEmptyBuffer) {
  CommunicationStream stream(m_queue);
  OpenLocal(stream);
  const int32_t other = m_transport->CreateSession(u"local://game_v1");
  // Attached before the connect, so that the stream hears this second session open while it waits
  // in Receive.
  ASSERT_TRUE(stream.Attach(other));
  ASSERT_TRUE(m_transport->Connect(other));
  kv::kvBuffer buffer(4);
  // True does not promise data: a caller must also check for an empty buffer.
  EXPECT_TRUE(stream.Receive(buffer));
  EXPECT_TRUE(buffer.IsEmpty());
}

TEST_F(CommunicationStreamTest, AMessageWithNoReceivePendingEndsAnOpenWait) {
  // A session already open, attached to the stream; its message is queued before the Open.
  const int32_t first = m_transport->CreateSession(u"local://game_v1");
  ASSERT_TRUE(m_transport->Connect(first));
  // Delivers the connect event before the stream exists; otherwise that event, not the message,
  // could end the wait below.
  Process();
  CommunicationStream stream(m_queue);
  ASSERT_TRUE(stream.Attach(first));
  const uint8_t byte = 'x';
  ASSERT_TRUE(m_transport->Send(first + 1, &byte, 1));
  // A peer that never answers the connect: only the message can end the wait.
  AddFakeLayer();
  EXPECT_TRUE(stream.Open(u"fake://peer"));
  EXPECT_NE(stream.GetSession(), -1);
}

TEST_F(CommunicationStreamTest, ThirtySecondsOfSilenceCloseTheSessionWithCode1) {
  CommunicationStream stream(m_queue);
  OpenLocal(stream);
  // Kept now, because the time-out resets the stream's own id to -1.
  const int32_t session = stream.GetSession();
  SecondPerReadClock clock;
  // Installed after the opening, so that only Receive uses up the driven seconds.
  platform::SetMonotonicClock(&clock);
  kv::kvBuffer buffer;
  EXPECT_FALSE(stream.Receive(buffer));
  EXPECT_EQ(stream.GetSession(), -1);
  EXPECT_FALSE(m_transport->GetSessionState(session, nullptr));
  // The server's side records the disconnect only once the queue is processed.
  Process();
  EXPECT_EQ(m_server.Lines(), Lines{"disconnect " + std::to_string(session + 1) + " 1 $MSG_CONNECTION_TIMEOUT"});
  EXPECT_FALSE(stream.Receive(buffer)) << "no session";
}

TEST_F(CommunicationStreamTest, TheOtherSideClosingEndsReceive) {
  CommunicationStream stream(m_queue);
  OpenLocal(stream);
  m_server.Disconnect(stream.GetSession() + 1, 0, nullptr);
  kv::kvBuffer buffer;
  EXPECT_FALSE(stream.Receive(buffer));
  EXPECT_EQ(stream.GetSession(), -1);
}

TEST_F(CommunicationStreamTest, DestroyingClosesTheSessionUnlessItWasDetached) {
  int32_t session = -1;
  {
    CommunicationStream stream(m_queue);
    OpenLocal(stream);
    session = stream.GetSession();
    stream.Detach();
    EXPECT_EQ(stream.GetSession(), -1);
  }
  EXPECT_TRUE(m_transport->GetSessionState(session, nullptr)) << "a detached session stays open";
  // Without this step the empty list below would prove nothing, as a disconnect could still be
  // queued.
  Process();
  EXPECT_TRUE(m_server.Lines().empty());
  {
    CommunicationStream stream(m_queue);
    OpenLocal(stream);
    session = stream.GetSession();
  }
  EXPECT_FALSE(m_transport->GetSessionState(session, nullptr));
  Process();
  // Code 0 and an empty reason, hence the trailing space; the time-out gives code 1 and a text.
  EXPECT_EQ(m_server.Lines(), Lines{"disconnect " + std::to_string(session + 1) + " 0 "});
}

TEST_F(CommunicationStreamTest, NamesCountUpAndAnUnknownSchemeIsLogged) {
  CommunicationStream first(m_queue);
  CommunicationStream second(m_queue);
  const std::string a = m_events->GetEventerName(first.GetEventerId()).ToUtf8();
  const std::string b = m_events->GetEventerName(second.GetEventerId()).ToUtf8();
  ASSERT_EQ(a.rfind("CommunicationStream", 0), 0u);
  ASSERT_EQ(b.rfind("CommunicationStream", 0), 0u);
  // The prefix has 19 characters, so "CommunicationStream7" yields 7. Only the difference is
  // checked, since the first number depends on the streams made earlier in the process.
  EXPECT_EQ(std::stoi(b.substr(19)), std::stoi(a.substr(19)) + 1);

  test::LogCapture log;
  EXPECT_FALSE(first.Open(u"nothing://x"));
  EXPECT_NE(log.Text().find(u"Can't create session : nothing://x"), std::u16string::npos);
  EXPECT_EQ(first.GetSession(), -1);
}

TEST_F(CommunicationStreamTest, AMessageShorterThanItsHeaderIsDroppedAndTheWaitGoesOn) {
  CommunicationStream stream(m_queue);
  OpenLocal(stream);
  const uint8_t shortPayload[4] = {1, 2, 3, 4};
  test::LogCapture log;
  // Posted straight to the receive event, because Send would put a header in front of the bytes.
  m_events->PostEvent(m_transport->GetOnReceiveEvent(stream.GetSession()), m_server.GetEventerId(), shortPayload, sizeof shortPayload);
  // Queued behind the short message, so Receive gets "ok" only by passing over the first one.
  ServerSends(stream, "ok");
  kv::kvBuffer buffer;
  ASSERT_TRUE(stream.Receive(buffer));
  EXPECT_EQ(std::string(buffer.Data(), buffer.Data() + buffer.Size()), "ok");
  EXPECT_NE(log.Text().find(u"logic::CommunicationStream::OnReceive"), std::u16string::npos);
}

}  // namespace
