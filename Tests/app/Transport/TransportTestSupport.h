#pragma once
// Shared pieces of the transport tests: an event manager with one queue, a transport published as
// hrxTransport::Instance(), connectors that record what reaches them, and a scriptable net layer.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "zorez/Events/kvEventManager.h"
#include "app/Transport/hrxNetLayer.h"
#include "app/Transport/hrxNetLayerLoopback.h"
#include "app/Transport/hrxTransport.h"
#include "app/Transport/hrxTransportConnector.h"

namespace test {

// A connector that writes one line per event it handles: "connect <session>",
// "disconnect <session> <code> <text>" or "receive <session> <payload as text>".
class RecordingConnector : public hrxTransportConnector {
 public:
  RecordingConnector(const char16_t* name, int32_t queue);
  ~RecordingConnector() override;

  int32_t GetEventQueue() const override { return m_queue; }
  void OnConnect() override;
  void OnDisconnect() override;
  void OnReceive() override;

  // The lines so far; any thread.
  std::vector<std::string> Lines() const;
  // Id of the thread that ran the last handler.
  std::thread::id HandlerThread() const;

 private:
  const kv::kvEventManager::CurrentEvent* Current();
  void Add(std::string line);

  int32_t m_queue;
  mutable std::mutex m_mutex;
  std::vector<std::string> m_lines;
  std::thread::id m_handlerThread;
};

// A net layer for the scheme "fake" whose sends the test reads and whose deliveries and lost
// connections the test drives. Each Connect opens a new connection id.
class FakeLayer : public hrxNetLayerAbstractImpl {
 public:
  explicit FakeLayer(const char16_t* schemes = u"fake") : hrxNetLayerAbstractImpl(schemes) {}

  int32_t Connect(const char16_t* uri) override;
  void AddRef(int32_t connection) override { ++refs[connection]; }
  void Release(int32_t connection) override { --refs[connection]; }
  bool Send(int32_t connection, const uint8_t* data, uint32_t length) override;
  void Tick() override { ++ticks; }

  // Hands a block to the transport as arriving on the connection, under the transport lock.
  bool Deliver(int32_t connection, std::vector<uint8_t> packet);

  struct Sent {
    int32_t connection;
    std::vector<uint8_t> packet;  // as sent: header plus scrambled payload
    // The payload unscrambled with the default key.
    std::vector<uint8_t> Payload() const;
    int32_t Target() const;
  };
  std::vector<Sent> sent;
  std::map<int32_t, int32_t> refs;
  std::atomic<int32_t> ticks{0};
  bool failSends = false;

 private:
  int32_t m_nextConnection = 10;
};

// An event manager with one queue and a transport published as hrxTransport::Instance(), with the
// loopback layer registered first (id 0).
// Built in the constructor, so that connectors among a test's members can register.
class TransportTest : public testing::Test {
 protected:
  TransportTest();
  ~TransportTest() override;

  // Delivers everything queued for the test's queue, on the calling thread.
  void Process();
  // Registers a fake layer after the loopback layer.
  FakeLayer& AddFakeLayer();

  std::unique_ptr<kv::kvEventManager> m_events;
  int32_t m_queue = -1;
  std::unique_ptr<hrxTransport> m_transport;
};

// A scrambled packet to target with the given payload, as a peer using the default key sends it.
std::vector<uint8_t> PeerPacket(int32_t target, const std::vector<uint8_t>& payload);
std::vector<uint8_t> Bytes(const std::string& text);

}  // namespace test
