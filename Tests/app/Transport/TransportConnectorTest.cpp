/*
 * Checks how a connector binds to sessions and where its events arrive. A helper opens a loopback
 * session whose accepted end, one id higher, starts without an owner; sending on one end makes the
 * other receive. Events wait in the connector's queue until a thread processes it, so the tests
 * process the queue before they expect recorded lines.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/app/Transport/TransportTestSupport.h"

namespace {

using test::RecordingConnector;
using Lines = std::vector<std::string>;

bool AcceptAll(HRX_SESSION*, int32_t*, kv::kvString*) { return true; }

class TransportConnectorTest : public test::TransportTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(m_transport->RegisterEndpoint(u"game_v1", AcceptAll), 0);
  }

  // An accepted loopback client session (the server side belongs to nobody).
  int32_t OpenSession() {
    const int32_t id = m_transport->CreateSession(u"local://game_v1");
    EXPECT_TRUE(m_transport->Connect(id));
    return id;
  }

  void SendByte(int32_t session) {
    const uint8_t byte = 'x';
    EXPECT_TRUE(m_transport->Send(session, &byte, 1));
  }
};

TEST_F(TransportConnectorTest, AConnectorThatIsNoEventerCannotAttachAndLeavesTheSessionOpen) {
  struct Unnamed : hrxTransportConnector {} unnamed;
  const int32_t id = OpenSession();
  EXPECT_FALSE(unnamed.Attach(id));
  EXPECT_EQ(unnamed.AttachedCount(), 0u);
  EXPECT_TRUE(m_transport->GetSessionState(id, nullptr));
}

TEST_F(TransportConnectorTest, AttachingAnUnknownSessionFailsAndClosesNothing) {
  RecordingConnector connector(u"C", m_queue);
  const int32_t id = OpenSession();
  EXPECT_FALSE(connector.Attach(id + 100));
  EXPECT_EQ(connector.AttachedCount(), 0u);
  EXPECT_TRUE(m_transport->GetSessionState(id, nullptr));
}

TEST_F(TransportConnectorTest, AttachingTwiceBindsOnceAndDetachLeavesTheSecondEntry) {
  RecordingConnector connector(u"C", m_queue);
  const int32_t id = OpenSession();
  ASSERT_TRUE(connector.Attach(id));
  // The connector's list takes the session twice, but the session has one binding, so one message
  // gives one line.
  ASSERT_TRUE(connector.Attach(id));
  EXPECT_EQ(connector.AttachedCount(), 2u);
  SendByte(id + 1);
  Process();
  EXPECT_EQ(connector.Lines(), Lines{"receive " + std::to_string(id) + " x"});

  // The first Detach ends the binding and removes one of the two entries. The other stays behind,
  // which is why Detach succeeds once more below, after the session has gone to another connector,
  // and then fails.
  EXPECT_TRUE(connector.Detach(id));
  EXPECT_EQ(connector.AttachedCount(), 1u);
  SendByte(id + 1);
  Process();
  EXPECT_EQ(connector.Lines().size(), 1u) << "no events after Detach";
  EXPECT_TRUE(m_transport->GetSessionState(id, nullptr)) << "Detach leaves the session open";

  RecordingConnector next(u"Next", m_queue);
  ASSERT_TRUE(next.Attach(id));
  SendByte(id + 1);
  Process();
  EXPECT_EQ(next.Lines(), Lines{"receive " + std::to_string(id) + " x"});
  EXPECT_TRUE(connector.Detach(id));
  EXPECT_FALSE(connector.Detach(id));
}

TEST_F(TransportConnectorTest, DestroyingAConnectorClosesItsSessionsTowardsThePeers) {
  RecordingConnector server(u"Server", m_queue);
  const int32_t id = OpenSession();
  ASSERT_TRUE(server.Attach(id + 1));
  {
    // Leaving this block destroys the client connector, and that has to close the session it
    // holds.
    RecordingConnector client(u"Client", m_queue);
    ASSERT_TRUE(client.Attach(id));
  }
  EXPECT_FALSE(m_transport->GetSessionState(id, nullptr));
  Process();
  EXPECT_EQ(server.Lines(), Lines{"disconnect " + std::to_string(id + 1) + " 0 "});
}

TEST_F(TransportConnectorTest, HandlersRunOnTheThreadThatOwnsTheConnectorsQueue) {
  // The queue is created on this thread but processed by the worker thread, and the handlers must
  // run on the latter.
  const int32_t workerQueue = m_events->CreateQueue();
  RecordingConnector worker(u"Worker", workerQueue);
  RecordingConnector main(u"Main", m_queue);
  const int32_t id = OpenSession();
  ASSERT_TRUE(worker.Attach(id));
  ASSERT_TRUE(main.Attach(id + 1));
  SendByte(id + 1);
  SendByte(id);

  std::thread::id workerId;
  std::thread thread([&] {
    workerId = std::this_thread::get_id();
    m_events->ProcessQueue(workerQueue);
  });
  // The join must come before workerId is read, since it is a plain variable written by the other
  // thread.
  thread.join();
  EXPECT_TRUE(main.Lines().empty()) << "the main queue was not processed yet";
  Process();
  EXPECT_EQ(worker.Lines(), (Lines{"receive " + std::to_string(id) + " x"}));
  EXPECT_EQ(worker.HandlerThread(), workerId);
  EXPECT_EQ(main.Lines(), (Lines{"receive " + std::to_string(id + 1) + " x"}));
  EXPECT_EQ(main.HandlerThread(), std::this_thread::get_id());
  // Both connectors let go of their sessions before the worker queue is destroyed, so no session
  // is left bound to a connector on that queue.
  main.DisconnectAll(0, nullptr);
  worker.DisconnectAll(0, nullptr);
  m_events->DestroyQueue(workerQueue);
}

}  // namespace
