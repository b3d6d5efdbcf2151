/*
 * Drives a lobby server from the test's side: peers build request containers, send them through
 * the transport and turn what comes back into text lines that tests compare. A request leaves
 * through SendRaw, the server answers in Think, and the answer returns as a queue event whose
 * container calls the peer's Apply methods. Delivery happens only when the queue is processed, so
 * Process, Round and Settle set the pace. The fixture installs the event manager, transport and
 * engine as global instances before the server is built, and takes them down in reverse. Lines are
 * kept behind a mutex, as the queue may run on another thread.
 */
#include "tests/online/Online/LobbyTestSupport.h"

#include <utility>

#include "app/Transport/TransportPacket.h"
#include "app/Transport/hrxNetLayerLoopback.h"
#include "tests/online/Online/AddressedLoopback.h"

namespace test {

// Low byte first: 0x12345678 goes out as 78 56 34 12.
void PutInt32(Bytes& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The length counts UTF-16 units, not bytes, so "ab" is the number 2 followed by four bytes.
void PutText(Bytes& out, const std::u16string& text) {
  PutInt32(out, static_cast<uint32_t>(text.size()));
  for (char16_t unit : text) {
    out.push_back(static_cast<uint8_t>(unit & 0xFF));
    out.push_back(static_cast<uint8_t>(unit >> 8));
  }
}

Bytes LobbyPacket(const Bytes& message, int32_t session) {
  Bytes packet;
  PutInt32(packet, 1);
  PutInt32(packet, static_cast<uint32_t>(session));
  packet.insert(packet.end(), message.begin(), message.end());
  return packet;
}

std::string DescribeClients(const gs::LobbyClientTable& clients) {
  std::string text;
  for (const auto& [uid, client] : clients) {
    if (!text.empty()) text += " ";
    text += uid.ToUtf8() + ":" + std::to_string(client.flags);
    for (const auto& [key, value] : client.keys.Values()) text += "[" + key.ToUtf8() + "=" + value.ToUtf8() + "]";
    // A spare other than -1 adds text no expectation contains, so every table comparison checks
    // this field too.
    if (client.spare != -1) text += "!spare" + std::to_string(client.spare);
  }
  return text;
}

LobbyPeer::LobbyPeer(const char16_t* name, int32_t queue) : m_queue(queue) { SetName(this, name); }

LobbyPeer::~LobbyPeer() = default;

bool LobbyPeer::Connect(const std::u16string& uid, const char16_t* scheme) {
  const kv::kvString uri = kv::kvString::Format(u"%s://LobbyServer?uid=%s", scheme, uid.c_str());
  m_session = hrxTransport::Instance()->CreateSession(uri.c_str());
  // The peer attaches before connecting, because over in-process layers the server's answer can
  // already be on its way when Connect returns.
  if (m_session == -1 || !Attach(m_session)) return false;
  return hrxTransport::Instance()->Connect(m_session);
}

bool LobbyPeer::Send(std::vector<std::unique_ptr<gs::cmd::server::Request>> requests) {
  gs::LobbyServerContainer container;
  for (auto& request : requests) container.Add(std::move(request));
  Bytes bytes;
  // The container owns the requests by now; if it cannot be written, nothing is sent.
  return gs::WriteLobbyContainer(container, bytes) && SendRaw(bytes);
}

bool LobbyPeer::Send(std::unique_ptr<gs::cmd::server::Request> request) {
  std::vector<std::unique_ptr<gs::cmd::server::Request>> requests;
  requests.push_back(std::move(request));
  return Send(std::move(requests));
}

bool LobbyPeer::SendRaw(const Bytes& message) {
  return hrxTransport::Instance()->Send(m_session, message.data(), static_cast<uint32_t>(message.size()));
}

std::vector<std::string> LobbyPeer::Lines() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_lines;
}

void LobbyPeer::ClearLines() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_lines.clear();
}

void LobbyPeer::Add(std::string line) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_lines.push_back(std::move(line));
}

void LobbyPeer::OnConnect() { m_joined = true; }

void LobbyPeer::OnDisconnect() {
  const auto* event = kv::kvEventManager::Instance()->GetCurrentEvent(m_queue);
  // The close text lies in the current event's payload, so it is read and copied into a line
  // before the peer lets go of its own end of the session below.
  const auto close = TransportPacket::ReadClose(static_cast<const uint8_t*>(event->payload), event->size);
  ASSERT_TRUE(close);
  m_closed = true;
  m_joined = false;
  Add("disconnect " + kv::kvString(close->text).ToUtf8());
  Disconnect(m_session, 0, nullptr);
}

void LobbyPeer::OnReceive() {
  const auto* event = kv::kvEventManager::Instance()->GetCurrentEvent(m_queue);
  int32_t header[2] = {0, -1};
  std::unique_ptr<gs::LobbyClientContainer> container;
  ASSERT_TRUE(gs::ReadLobbyContainer(static_cast<const uint8_t*>(event->payload), event->size, header, container));
  gs::LobbyClientParam param{this, {header[0], header[1]}};
  // Apply calls back into this peer, once for each reply in the container, so one packet can add
  // several lines.
  container->Apply(param);
}

void LobbyPeer::ApplyKeyChange(const kv::kvString& key, const kv::kvString& value) {
  Add("key " + key.ToUtf8() + "=" + value.ToUtf8());
}

void LobbyPeer::ApplyClientKeyChange(const kv::kvString& uid, const kv::kvString& key, const kv::kvString& value) {
  Add("clientkey " + uid.ToUtf8() + " " + key.ToUtf8() + "=" + value.ToUtf8());
}

void LobbyPeer::ApplyClients(const gs::LobbyClientTable& clients) { Add("clients " + DescribeClients(clients)); }

void LobbyPeer::ApplyClientJoined(const gs::BaseClientInfo& client) { Add("joined " + client.uid.ToUtf8()); }

void LobbyPeer::ApplyStorage(const kv::kvDataStorage& storage) {
  std::string text = storage.Text().ToUtf8();
  for (char& c : text) {
    // Keeps a storage on one line: the text "\nGStart=1\nsender=c\n" becomes
    // ";GStart=1;sender=c;".
    if (c == '\n') c = ';';
  }
  Add("storage " + text);
}

LobbyTest::LobbyTest() : LobbyTest(nullptr) {}

LobbyTest::LobbyTest(std::unique_ptr<gs::Engine> engine) {
  m_events = std::make_unique<kv::kvEventManager>();
  m_events->SetInstance(m_events.get());
  m_queue = m_events->CreateQueue();
  m_transport = std::make_unique<hrxTransport>();
  m_transport->SetInstance(m_transport.get());
  // The order of registration gives the ids: "local" must be layer 0 for "udp" to become
  // kUdpLayer, which is 1.
  EXPECT_EQ((new hrxNetLayerLoopback())->Register(), 0);
  EXPECT_EQ((new AddressedLoopback(u"udp", kUdpAddress))->Register(), kUdpLayer);
  m_engine = engine != nullptr ? std::move(engine) : std::make_unique<gs::Engine>();
  m_engine->SetInstance(m_engine.get());
  // The server recognises the host by this id, so it is set before any client can connect.
  m_engine->SetUniqueId(kHostUid);
  m_server = std::make_unique<gs::LobbyServer>(m_queue);
}

LobbyTest::~LobbyTest() {
  m_server.reset();
  // Each global instance is cleared before its object is destroyed, so no lookup can find a dead
  // one. The server goes first, while all it was built on still stands.
  m_engine->SetInstance(nullptr);
  m_engine.reset();
  m_transport->SetInstance(nullptr);
  m_transport.reset();
  m_events->SetInstance(nullptr);
  m_events.reset();
}

void LobbyTest::Process() { m_events->ProcessQueue(m_queue); }

void LobbyTest::Round() {
  Process();
  m_server->Think();
  Process();
}

void LobbyTest::Settle() {
  Round();
  Round();
}

}  // namespace test
