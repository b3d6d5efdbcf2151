// The keep-connection sessions over the transport's in-process "udp" layer, the jobs run by
// online engines as the program runs them: what the host grants and replies, what its stop does
// to the clients, a request that finds no live host, and a client that is never accepted.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/Transport/TransportPacket.h"
#include "tests/Support/LogCapture.h"
#include "tests/ui/Multiplayer/MultiplayerJobsFixture.h"
#include "ui/Multiplayer/KeepConnectionJobs.h"
#include "zorez/Events/kvEventManager.h"

namespace {

using kv::kvString;

// Writes "connect" or "disconnect <code> <text>" for the sessions it opens.
class Requester : public hrxTransportConnector {
 public:
  Requester() { SetName(this, u"Requester"); }
  std::string Request(hrxTransport& transport, const char16_t* uri) {
    lines.clear();
    const int32_t session = transport.CreateSession(uri);
    if (session == -1 || !Attach(session)) return "(no session)";
    transport.Connect(session);
    kv::kvEventManager::Instance()->ProcessQueue(0);
    return lines.empty() ? "(no answer)" : lines.back();
  }
  void OnConnect() override { lines.push_back("connect"); }
  void OnDisconnect() override {
    const auto* event = kv::kvEventManager::Instance()->GetCurrentEvent(0);
    const auto close = TransportPacket::ReadClose(static_cast<const uint8_t*>(event->payload), event->size);
    if (close) lines.push_back("disconnect " + std::to_string(close->code) + " " + kvString(close->text.c_str()).ToUtf8());
  }
  std::vector<std::string> lines;
};

// An endpoint of the test's own whose requests the live host decides, so that the reply text an
// accepted request gets can be read.
kvString g_reply;
bool SpyOnHost(HRX_SESSION* session, int32_t* code, kvString* reply) {
  const bool accepted = JobKeepConnectionHost::OnConnectRequest(session, code, reply);
  g_reply = *reply;
  return accepted;
}

size_t CountLines(const test::LogCapture& log, std::u16string_view text) {
  const std::vector<std::u16string> lines = log.Lines();
  return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::u16string& line) {
    return line.find(text) != std::u16string::npos;
  }));
}

class KeepConnectionTest : public test::MultiplayerJobsTest {
 protected:
  TransportURI HostAddress() const { return TransportURI(u"udp", u"x", u"127.0.0.1", nullptr); }
  JobKeepConnectionHost& RunHost() {
    auto* host = new JobKeepConnectionHost(0);
    own.RunJob(JobKeepConnectionHost::kJobName, host);
    return *host;
  }
  // A client run by another copy of the program.
  test::MultiplayerEngine& RunClient() {
    test::MultiplayerEngine& other = AddOtherEngine();
    other.RunJob(JobKeepConnectionClient::kJobName, new JobKeepConnectionClient(HostAddress(), 0));
    return other;
  }
  static JobKeepConnectionClient* ClientOf(test::MultiplayerEngine& other) {
    return static_cast<JobKeepConnectionClient*>(other.GetJob(JobKeepConnectionClient::kJobName));
  }
};

TEST_F(KeepConnectionTest, TheHostGrantsEveryRequestWithItsReplyAndTheClientHoldsItsSession) {
  test::LogCapture log;
  JobKeepConnectionHost& host = RunHost();
  EXPECT_EQ(JobKeepConnectionHost::GetLive(), &host);
  EXPECT_NE(host.GetEndpointId(), -1) << "listening from construction";
  EXPECT_EQ(kv::kvEventManager::Instance()->GetEventerName(host.GetEventerId()), u"KeepConnSrvc");

  Requester requester;
  const int32_t spy = transport->RegisterEndpoint(u"KeepSpy", &SpyOnHost);
  EXPECT_EQ(requester.Request(*transport, u"udp://KeepSpy"), "connect") << "no unique id needed";
  EXPECT_EQ(g_reply, u"You are connected!");

  test::MultiplayerEngine& other = RunClient();
  Pump(3);
  JobKeepConnectionClient* client = ClientOf(other);
  ASSERT_NE(client, nullptr);
  EXPECT_TRUE(client->IsConnected());
  EXPECT_EQ(CountLines(log, u"] KeepConnection(Host): New session granted ("), 2u);
  EXPECT_EQ(CountLines(log, u"] KeepConnection(Client): connected"), 1u);
  EXPECT_EQ(host.AttachedCount(), 2u);
  requester.DisconnectAll(0, nullptr);
  Pump();
  EXPECT_EQ(host.AttachedCount(), 1u) << "a session its client closed is forgotten";
  transport->UnregisterEndpoint(spy);
  Pump(5);
  EXPECT_EQ(ClientOf(other), client) << "the client never finishes by itself";
  EXPECT_EQ(own.GetJob(JobKeepConnectionHost::kJobName), &host);
}

TEST_F(KeepConnectionTest, StoppingTheHostUnregistersTheServiceAndEveryClientLogsItsEndAndFails) {
  test::LogCapture log;
  JobKeepConnectionHost& host = RunHost();
  test::MultiplayerEngine& first = RunClient();
  test::MultiplayerEngine& second = RunClient();
  Pump(3);
  ASSERT_TRUE(ClientOf(first)->IsConnected());
  ASSERT_TRUE(ClientOf(second)->IsConnected());

  host.Stop();
  Pump();  // the host ends, the clients hear their sessions close
  Pump();  // the clients fail
  EXPECT_EQ(own.GetJob(JobKeepConnectionHost::kJobName), nullptr) << "finished at its next poll";
  EXPECT_EQ(JobKeepConnectionHost::GetLive(), nullptr);
  EXPECT_EQ(CountLines(log, u"] KeepConnection(Client): disconnected"), 2u);
  EXPECT_EQ(ClientOf(first), nullptr) << "failed, so its engine dropped it";
  EXPECT_EQ(ClientOf(second), nullptr);
  const int32_t again = transport->RegisterEndpoint(JobKeepConnectionHost::kServiceName, nullptr);
  EXPECT_NE(again, -1) << "the name is free again";
  transport->UnregisterEndpoint(again);
}

TEST_F(KeepConnectionTest, ARequestThatFindsNoLiveHostIsRefusedWithoutAText) {
  Requester requester;
  {
    JobKeepConnectionHost first(0);
    JobKeepConnectionHost second(0);
    EXPECT_EQ(second.GetEndpointId(), -1) << "the name is taken";
    EXPECT_EQ(JobKeepConnectionHost::GetLive(), &first) << "only the host that listens is live";
  }
  EXPECT_EQ(JobKeepConnectionHost::GetLive(), nullptr);
  // The endpoint of a host that is gone, as a request could still reach it.
  const int32_t stale = transport->RegisterEndpoint(JobKeepConnectionHost::kServiceName, &JobKeepConnectionHost::OnConnectRequest);
  EXPECT_EQ(requester.Request(*transport, u"udp://KeepConnSrvc?UniqueId=Bob"), "disconnect 0 ");
  transport->UnregisterEndpoint(stale);
}

TEST_F(KeepConnectionTest, AClientThatIsNeverAcceptedFailsAtTheFirstPollAfterTheTransportGivesUp) {
  test::LogCapture log;
  JobKeepConnectionClient client(HostAddress(), 0);
  client.Start();
  EXPECT_FALSE(client.IsFinished());
  EXPECT_FALSE(client.IsFailed()) << "the refusal has not been handled yet";
  Pump();
  EXPECT_TRUE(client.IsFailed());
  EXPECT_FALSE(client.IsConnected());
  EXPECT_EQ(CountLines(log, u"] KeepConnection(Client): disconnected"), 1u);
  EXPECT_EQ(CountLines(log, u"] KeepConnection(Client): connected"), 0u);
  client.OnFinish(false);
}

}  // namespace
