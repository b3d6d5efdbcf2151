/*
 * Carries transport packets over Steam's peer-to-peer messages, with small integer connection ids
 * standing for Steam ids. Connect, an incoming session request or a received packet gives a peer
 * its id, and two maps kept in step translate both ways. Tick drives the layer: it sends
 * keep-alives, runs Steam's callbacks, then drains waiting packets into the transport. The
 * reliable and unreliable layers share this code and differ in scheme, first id and send type,
 * while the keep-alive timing is common to both.
 */
#include "online/Online/gsNetLayerSteam.h"

#include <charconv>
#include <string>
#include <vector>

#include "app/Hooks/AppTime.h"
#include "app/Transport/TransportURI.h"
#include "app/Transport/hrxTransport.h"

namespace steam = platform::steam;

namespace {

float WallClock() { return GetTimeSeconds(true); }

appNetLayerSteam::KeepAliveClock g_clock = &WallClock;
// One pacing for every Steam layer: the time of the last keep-alive pass.
bool g_paced = false;
float g_lastKeepAlive = 0.0f;

// A signed decimal 64-bit number, 0 for any other text.
int64_t ParseSteamId(const kv::kvString& text) {
  std::string digits;
  for (char16_t c : text) {
    // Checked before the narrowing cast, which could otherwise turn a wide character into a digit:
    // U+0131 would become 0x31, '1'.
    if (c > 0x7F) return 0;
    digits.push_back(static_cast<char>(c));
  }
  int64_t value = 0;
  const char* first = digits.data();
  const char* last = first + digits.size();
  const auto [end, error] = std::from_chars(first, last, value);
  return error == std::errc() && end == last ? value : 0;
}

}  // namespace

appNetLayerSteam::appNetLayerSteam() : appNetLayerSteam(u"steam", kFirstReliableId, steam::kSendReliable) {}

appNetLayerSteam::appNetLayerSteam(const char16_t* schemes, int32_t firstId, int32_t sendType)
    : hrxNetLayerAbstractImpl(schemes),
      m_sessionRequest(this, &appNetLayerSteam::OnSessionRequest),
      m_sessionConnectFail(this, &appNetLayerSteam::OnSessionConnectFail),
      m_nextId(firstId),
      m_sendType(sendType) {}

appNetLayerSteam::~appNetLayerSteam() {
  m_peerById.clear();
  m_idByPeer.clear();
  m_references.clear();
  // The Callback members unregister themselves.
}

bool appNetLayerSteam::Open() { return steam::Init() && steam::GetNetworking() != nullptr; }

// An id not seen before starts from 0 here, so the first call leaves its count at 1.
void appNetLayerSteam::AddRef(int32_t connection) { ++m_references[connection]; }

// Connecting again to the same peer returns the same id with one more reference. No packet is sent
// here.
int32_t appNetLayerSteam::Connect(const char16_t* uri) {
  kv::kvString host;
  int64_t peer = 0;
  if (ParseTransportURI(uri, nullptr, nullptr, &host, nullptr, nullptr, nullptr)) peer = ParseSteamId(host);
  const int32_t id = IdForPeer(static_cast<steam::SteamId>(peer));
  ++m_references[id];
  return id;
}

// The count stops at 0 and both map entries stay, so a released peer keeps its id and can still be
// sent to; it only drops out of the keep-alives.
void appNetLayerSteam::Release(int32_t connection) {
  if (connection < kFirstReliableId || m_peerById.count(connection) == 0) return;
  const auto it = m_references.find(connection);
  if (it != m_references.end() && it->second > 0) --it->second;
}

bool appNetLayerSteam::Send(int32_t connection, const uint8_t* data, uint32_t length) {
  return SendTo(connection, data, length, m_sendType);
}

bool appNetLayerSteam::SendTo(int32_t connection, const uint8_t* data, uint32_t length, int32_t sendType) {
  const auto it = m_peerById.find(connection);
  if (it == m_peerById.end()) return false;
  steam::Networking* networking = steam::GetNetworking();
  return networking != nullptr && networking->SendP2PPacket(it->second, data, length, sendType);
}

void appNetLayerSteam::Tick() {
  KeepAlive();
  // Runs before the read loop, so session requests delivered here are accepted before this tick's
  // packets are read.
  steam::RunCallbacks();
  steam::Networking* networking = steam::GetNetworking();
  if (networking == nullptr) return;
  uint32_t size = 0;
  std::vector<uint8_t> packet;
  while (networking->IsP2PPacketAvailable(&size)) {
    packet.resize(size);
    uint32_t read = 0;
    steam::SteamId sender = steam::kNilSteamId;
    // A failed read drops the packet.
    if (!networking->ReadP2PPacket(packet.data(), size, &read, &sender)) continue;
    // Done before the keep-alive test, so even a lone keep-alive from a new peer gives it an id.
    const int32_t id = IdForPeer(sender);
    if (size == 1) continue;  // a keep-alive
    if (hrxTransport* transport = hrxTransport::Instance()) {
      // The buffer is reused by the next read, so the pointer holds this packet only during the
      // call.
      transport->ReceivePacket(packet.data(), read, TransportRoute{GetId(), id});
    }
  }
}

void appNetLayerSteam::KeepAlive() {
  const float now = g_clock != nullptr ? g_clock() : WallClock();
  // The first call only starts the interval; keep-alives go out on a later call, once more than
  // kKeepAliveSeconds have passed.
  if (!g_paced) {
    g_paced = true;
    g_lastKeepAlive = now;
    return;
  }
  if (now - g_lastKeepAlive <= kKeepAliveSeconds) return;
  static const uint8_t kKeepAlive = 0x00;
  for (const auto& [id, count] : m_references) {
    // Sent reliably whatever the layer's own send type. Its length of one byte is what the
    // receiving Tick recognises.
    if (count > 0) SendTo(id, &kKeepAlive, 1, steam::kSendReliable);
  }
  g_lastKeepAlive = now;
}

// Ids count up from the layer's first id and are not reused. Both maps are filled together, so
// each id found by peer can also be found by id.
int32_t appNetLayerSteam::IdForPeer(steam::SteamId peer) {
  const auto it = m_idByPeer.find(peer);
  if (it != m_idByPeer.end()) return it->second;
  const int32_t id = m_nextId++;
  m_idByPeer.emplace(peer, id);
  m_peerById.emplace(id, peer);
  return id;
}

void appNetLayerSteam::OnSessionRequest(const steam::P2PSessionRequest* request) {
  if (request == nullptr) return;
  IdForPeer(request->remote);
  if (steam::Networking* networking = steam::GetNetworking()) networking->AcceptP2PSessionWithUser(request->remote);
}

// A peer without an id is not reported. The maps and the reference count stay as they are, so the
// peer keeps its id if it returns.
void appNetLayerSteam::OnSessionConnectFail(const steam::P2PSessionConnectFail* failure) {
  if (failure == nullptr) return;
  const auto it = m_idByPeer.find(failure->remote);
  if (it == m_idByPeer.end()) return;
  if (hrxTransport* transport = hrxTransport::Instance()) {
    transport->OnConnectionLost(TransportRoute{GetId(), it->second}, 0, u"");
  }
}

bool appNetLayerSteam::GetPeer(int32_t connection, steam::SteamId* peer) const {
  const auto it = m_peerById.find(connection);
  if (it == m_peerById.end()) return false;
  if (peer != nullptr) *peer = it->second;
  return true;
}

kv::kvString appNetLayerSteam::GetRemoteAddress(int32_t connection) {
  steam::SteamId peer = steam::kNilSteamId;
  if (!GetPeer(connection, &peer)) return kv::kvString();
  // Signed, as the published ids ("STID") and the addresses write it.
  return kv::kvString::FromUtf8(std::to_string(static_cast<int64_t>(peer)));
}

int32_t appNetLayerSteam::GetReferenceCount(int32_t connection) const {
  const auto it = m_references.find(connection);
  return it == m_references.end() ? 0 : it->second;
}

void appNetLayerSteam::SetKeepAliveClock(KeepAliveClock clock) { g_clock = clock != nullptr ? clock : &WallClock; }

void appNetLayerSteam::ResetKeepAliveClock() {
  g_paced = false;
  g_lastKeepAlive = 0.0f;
}

appNetLayerSteamUnreliable::appNetLayerSteamUnreliable()
    : appNetLayerSteam(u"steamU", kFirstUnreliableId, steam::kSendUnreliableNoDelay) {}

appNetLayerSteamUnreliable::~appNetLayerSteamUnreliable() = default;

// Gives 0 both when there is no Steam user and when the user's id is nil, so callers have one
// value to test.
uint64_t GetLocalSteamId() {
  steam::User* user = steam::GetUser();
  if (user == nullptr) return 0;
  const steam::SteamId id = user->GetSteamID();
  return id == steam::kNilSteamId ? 0 : id;
}
