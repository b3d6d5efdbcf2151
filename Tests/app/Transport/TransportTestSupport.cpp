#include "tests/app/Transport/TransportTestSupport.h"

#include "app/Transport/TransportPacket.h"

namespace test {

RecordingConnector::RecordingConnector(const char16_t* name, int32_t queue) : m_queue(queue) {
  SetName(this, name);
}

RecordingConnector::~RecordingConnector() = default;

std::vector<std::string> RecordingConnector::Lines() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_lines;
}

std::thread::id RecordingConnector::HandlerThread() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_handlerThread;
}

void RecordingConnector::Add(std::string line) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_lines.push_back(std::move(line));
  m_handlerThread = std::this_thread::get_id();
}

const kv::kvEventManager::CurrentEvent* RecordingConnector::Current() {
  return kv::kvEventManager::Instance()->GetCurrentEvent(m_queue);
}

void RecordingConnector::OnConnect() {
  const auto* event = Current();
  const auto* bytes = static_cast<const uint8_t*>(event->payload);
  Add("connect " + std::to_string(TransportPacket::ReadInt32(bytes + 4)));
}

void RecordingConnector::OnDisconnect() {
  const auto* event = Current();
  const auto close =
      TransportPacket::ReadClose(static_cast<const uint8_t*>(event->payload), event->size);
  ASSERT_TRUE(close);
  Add("disconnect " + std::to_string(close->target) + " " +
                  std::to_string(close->code) + " " + kv::kvString(close->text).ToUtf8());
}

void RecordingConnector::OnReceive() {
  const auto* event = Current();
  const auto* bytes = static_cast<const uint8_t*>(event->payload);
  ASSERT_GE(event->size, 8u);
  Add("receive " + std::to_string(TransportPacket::ReadInt32(bytes + 4)) + " " +
                  std::string(bytes + 8, bytes + event->size));
}

int32_t FakeLayer::Connect(const char16_t* uri) {
  (void)uri;
  return m_nextConnection++;
}

bool FakeLayer::Send(int32_t connection, const uint8_t* data, uint32_t length) {
  if (failSends) return false;
  sent.push_back(Sent{connection, std::vector<uint8_t>(data, data + length)});
  return true;
}

bool FakeLayer::Deliver(int32_t connection, std::vector<uint8_t> packet) {
  platform::CriticalSectionLock lock(hrxTransport::GetLock());
  return hrxTransport::Instance()->ReceivePacket(packet.data(), static_cast<uint32_t>(packet.size()),
                                               TransportRoute{GetId(), connection});
}

std::vector<uint8_t> FakeLayer::Sent::Payload() const {
  std::vector<uint8_t> payload(packet.begin() + 8, packet.end());
  const auto& key = TransportPacket::DefaultScrambleKey();
  ScrambleBuffer(key.data(), key.size(), payload.data(), payload.size());
  return payload;
}

int32_t FakeLayer::Sent::Target() const { return TransportPacket::ReadInt32(packet.data() + 4); }

TransportTest::TransportTest() {
  m_events = std::make_unique<kv::kvEventManager>();
  m_events->SetInstance(m_events.get());
  m_queue = m_events->CreateQueue();
  m_transport = std::make_unique<hrxTransport>();
  m_transport->SetInstance(m_transport.get());
  auto* loopback = new hrxNetLayerLoopback();
  EXPECT_EQ(loopback->Register(), 0);
}

TransportTest::~TransportTest() {
  m_transport->SetInstance(nullptr);
  m_transport.reset();
  m_events->SetInstance(nullptr);
  m_events.reset();
}

void TransportTest::Process() { m_events->ProcessQueue(m_queue); }

FakeLayer& TransportTest::AddFakeLayer() {
  auto* layer = new FakeLayer();
  EXPECT_NE(layer->Register(), -1);
  return *layer;
}

std::vector<uint8_t> PeerPacket(int32_t target, const std::vector<uint8_t>& payload) {
  return TransportPacket::BuildPacket(target, payload.data(), payload.size(),
                                      TransportPacket::DefaultScrambleKey());
}

std::vector<uint8_t> Bytes(const std::string& text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

}  // namespace test
