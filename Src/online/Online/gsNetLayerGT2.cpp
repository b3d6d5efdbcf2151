/*
 * Carries transport packets over one UDP socket of the kit. Send only queues a packet on its
 * connection record; Think runs the kit, sends the queues, closes released connections, and
 * reports and removes closed ones. The kit's connected and closed callbacks just change a record's
 * state, which Think then acts on. On the wire a packet travels as marked pieces, cut by the send
 * filter and joined by GT2Reassembly in the receive filter before the transport sees it. Records
 * live in m_table under their id, and code that reaches the transport takes its lock before the
 * layer's.
 */
#include "online/Online/gsNetLayerGT2.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "app/Transport/TransportURI.h"
#include "app/Transport/hrxTransport.h"
#include "online/Services/gsPosts.h"
#include "zorez/Log/kvLog.h"

namespace gs {
namespace kit = platform::gamespy;

namespace {

// The layer built last. The negotiation callback needs it, since its user data carries a cookie
// and no layer.
appNetLayerGT2* g_instance = nullptr;

// The layer whose socket the kit reports on: each layer hears only its own socket, so that
// several layers (copies of the program in one process) can live side by side.
appNetLayerGT2* LayerOf(kit::KitSocket* socket) { return static_cast<appNetLayerGT2*>(kit::GetSocketData(socket)); }
appNetLayerGT2* LayerOf(kit::KitConnection* connection) { return LayerOf(kit::GetConnectionSocket(connection)); }

// Lowest byte first whatever the machine's own order: 0x01020304 is written as 04 03 02 01.
void WriteMarker(uint8_t* out, uint32_t marker) {
  out[0] = static_cast<uint8_t>(marker);
  out[1] = static_cast<uint8_t>(marker >> 8);
  out[2] = static_cast<uint8_t>(marker >> 16);
  out[3] = static_cast<uint8_t>(marker >> 24);
}

uint32_t ReadMarker(const uint8_t* in) {
  // Each byte is widened to unsigned before its shift; a plain int would take the top byte into
  // its sign bit.
  return static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 | static_cast<uint32_t>(in[2]) << 16 |
         static_cast<uint32_t>(in[3]) << 24;
}

// The kit's connection data holds the record's id + 1 (null: no record).
void* IdTag(int32_t id) { return reinterpret_cast<void*>(static_cast<intptr_t>(id) + 1); }
// Id 0 is stored as 1, and a null tag reads back as -1, which Find rejects.
int32_t TagId(void* tag) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(tag) - 1); }

// The cookie travels as the negotiation's user data.
void* CookieTag(int32_t cookie) { return reinterpret_cast<void*>(static_cast<intptr_t>(cookie)); }
int32_t TagCookie(void* tag) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(tag)); }

}  // namespace

// Turns the number stored in a record's reason into the text reported to the transport. A number
// outside the list gives plain text instead of a message key.
const char16_t* GT2CloseReasonKey(int32_t reason) {
  switch (reason) {
    case appNetLayerGT2::kReasonLocalClose: return u"$MSG_CONNECTION_WAS_CLOSED";
    case appNetLayerGT2::kReasonRemoteClose: return u"$MSG_CONNECTION_WAS_CLOSED_REMOTELY";
    case appNetLayerGT2::kReasonInvalidMessage: return u"$MSG_INVALID_OR_UNEXPECTED_MESSAGE_WAS_RECEIVED";
    case appNetLayerGT2::kReasonSocketError: return u"$MSG_SOCKET_ERROR";
    case appNetLayerGT2::kReasonNotEnoughMemory: return u"$MSG_NOT_ENOUGH_MEMORY_FOR_MESSAGE";
    default: return u"unknown error";
  }
}

appNetLayerGT2::appNetLayerGT2(const GT2LayerSettings& settings)
    : hrxNetLayerAbstractImpl(u"udp;gt2"), m_settings(settings) {
  g_instance = this;
}

appNetLayerGT2::~appNetLayerGT2() {
  Close();
  if (g_instance == this) g_instance = nullptr;
}

appNetLayerGT2* appNetLayerGT2::Instance() { return g_instance; }

bool appNetLayerGT2::Open() {
  LocableGuard hold(*this);
  if (m_open) return true;
  // Filled before listening starts, and kept in a member because the kit is given its address for
  // each connection.
  m_callbacks = kit::ConnectionCallbacks{&OnGT2Connected, &OnGT2Received, &OnGT2Closed};
  // Port 0 asks the system for any free port, so one try is enough. Otherwise the ports are tried
  // upward: base 5000 with a count of 3 tries 5000, 5001 and 5002 and stops at the first that
  // opens.
  const int32_t count = m_settings.basePort == 0 ? 1 : m_settings.portCount;
  for (int32_t i = 0; i < count && m_socket == nullptr; ++i) {
    const std::string local = ":" + std::to_string(m_settings.basePort + i);
    kit::KitSocket* socket = nullptr;
    if (kit::CreateSocket(&socket, local.c_str(), 0, 0, &OnGT2SocketError) == kit::Result::kSuccess) {
      m_socket = socket;
    }
  }
  if (m_socket == nullptr) {
    kv::kvLog::ErrorA("gs::appNetLayerGT2::Open: no free port in %d..%d", m_settings.basePort,
                      m_settings.basePort + count - 1);
    return false;
  }
  // Set before Listen, because LayerOf finds the layer through it and OnGT2ConnectAttempt gives up
  // without one.
  kit::SetSocketData(m_socket, this);
  kit::Listen(m_socket, &OnGT2ConnectAttempt);
  m_open = true;
  // The port the copy's games are reached on: a second copy on the machine takes the next one.
  kv::kvLog::MessageA("gs::appNetLayerGT2::Open: port %d", static_cast<int32_t>(kit::GetLocalPort(m_socket)));
  return true;
}

// Ends every connection at once: packets still queued are discarded, and the transport hears of
// each loss. Its lock is taken first because ReportClosed calls into it.
void appNetLayerGT2::Close() {
  platform::CriticalSectionLock transport(hrxTransport::GetLock());
  LocableGuard hold(*this);
  if (!m_open) return;
  if (m_socket != nullptr) {
    for (size_t id = 0; id < m_table.size(); ++id) {
      Connection* record = m_table[id].get();
      if (record == nullptr) continue;
      record->queue.clear();
      if ((record->state & kStateConnected) != 0 && (record->state & kStateReleased) != 0 && record->handleLive) {
        kit::CloseConnection(record->handle);
      }
      // Reported before Remove, which destroys the record that the report reads.
      ReportClosed(*record, u"$MSG_CONNECTION_WAS_CLOSED");
      Remove(static_cast<int32_t>(id));
    }
    m_table.clear();
    // Frees every connection of the socket without callbacks.
    kit::CloseSocket(m_socket);
    // Connect and Think return early on a null socket, so the layer stays idle until Open runs
    // again.
    m_socket = nullptr;
  }
  m_open = false;
}

void appNetLayerGT2::AddRef(int32_t connection) {
  LocableGuard hold(*this);
  if (Connection* record = Find(connection)) ++record->references;
}

// The last release only marks the record. Think closes the connection after sending its queue, so
// packets queued before the release still go out. A release without a matching AddRef is ignored.
void appNetLayerGT2::Release(int32_t connection) {
  LocableGuard hold(*this);
  Connection* record = Find(connection);
  if (record == nullptr || record->references <= 0) return;
  if (--record->references == 0) record->state |= kStateReleased;
}

// True means that the bytes were copied into the queue, not that they were sent. A connection
// still being set up accepts packets too, and they wait until it is connected.
bool appNetLayerGT2::Send(int32_t connection, const uint8_t* data, uint32_t length) {
  LocableGuard hold(*this);
  Connection* record = Find(connection);
  if (record == nullptr || (record->state & (kStateClosing | kStateClosed)) != 0) return false;
  if (data == nullptr && length > 0) return false;
  record->queue.emplace_back(data, data + length);
  return true;
}

int32_t appNetLayerGT2::Connect(const char16_t* uri) {
  LocableGuard hold(*this);
  if (m_socket == nullptr) return -1;
  kv::kvString host;
  kv::kvString port;
  TransportURIParams params;
  if (!ParseTransportURI(uri, nullptr, nullptr, &host, &port, nullptr, &params)) return -1;
  // An address without a port is taken to mean the layer's configured base port.
  if (port.empty()) port = kv::kvString::FromUtf8(std::to_string(m_settings.basePort));
  // Only the presence of the parameter counts; its value is not read.
  const bool natneg = params.count(kv::kvString(u"natneg")) != 0;
  const std::string address = host.ToUtf8() + ":" + port.ToUtf8();
  uint32_t ip = 0;
  uint16_t remotePort = 0;
  if (!kit::StringToAddress(address, &ip, &remotePort) || ip == 0 || remotePort == 0) return -1;

  for (const auto& record : m_table) {
    // A second Connect to the same address and port shares the existing record, so one peer does
    // not get two.
    if (record != nullptr && record->ip == ip && record->port == remotePort) return record->id;
  }
  auto record = std::make_unique<Connection>();
  record->state = kStateConnecting;
  record->ip = ip;
  record->port = remotePort;
  // FreeSlot does not reserve anything: the slot is taken when the record is stored below, so the
  // early returns leave it free.
  const int32_t id = FreeSlot();

  // Without a provider the parameter has no effect and the connection is made directly.
  if (natneg && m_provider != nullptr) {
    record->cookie = m_provider(ip, remotePort, m_providerData);
    if (record->cookie == 0) return -1;
    // The record is stored without a handle and stays in the connecting state;
    // OnNatNegotiationCompleted finds it by its cookie and attaches one.
    if (kit::StartNatNegotiation(kit::GetSystemSocket(m_socket), record->cookie, 1, &OnNatNegotiationProgress,
                                 &OnNatNegotiationCompleted, CookieTag(record->cookie)) != kit::NatStartResult::kSuccess) {
      return -1;
    }
  } else {
    kit::KitConnection* handle = nullptr;
    if (kit::Connect(m_socket, &handle, address.c_str(), m_settings.connectTimeoutMs, &m_callbacks) !=
        kit::Result::kSuccess) {
      return -1;
    }
    // The id must be set before Attach, which writes it into the kit's connection data.
    record->id = id;
    Attach(*record, handle);
  }
  record->id = id;
  // FindByHandle goes through the table, so a kit callback can find the record only from here on.
  m_table[id] = std::move(record);
  return id;
}

void appNetLayerGT2::Think() {
  platform::CriticalSectionLock transport(hrxTransport::GetLock());
  LocableGuard hold(*this);
  if (m_socket == nullptr) return;
  // Callbacks run inside this call take both locks again on this thread, and may change or add
  // records before the walk below.
  kit::Think(m_socket);
  // Walked by index, because FreeSlot may resize the table if a connection is added while a report
  // runs. The records themselves do not move.
  for (size_t slot = 0; slot < m_table.size(); ++slot) {
    Connection* record = m_table[slot].get();
    if (record == nullptr) continue;
    // A connection the kit closed in this think step (the peer's close, perhaps meeting the last
    // release) is only reported: it has no handle left to send on or to close.
    const bool open = (record->state & kStateClosed) == 0;
    if (open && (record->state & kStateConnected) != 0) {
      for (const std::vector<uint8_t>& packet : record->queue) {
        if (kit::Send(record->handle, packet.data(), static_cast<int32_t>(packet.size()), true) !=
            kit::Result::kSuccess) {
          // Plain assignment drops the connected flag, so the release step below is skipped and
          // the record is reported and removed in this same pass. Its handle is still live, so
          // Remove closes it at the kit.
          record->state = kStateClosed;
          break;
        }
      }
      // After a failed send the rest of the queue is lost as well. Records that are not connected
      // yet do not come here and keep theirs.
      record->queue.clear();
    }
    if ((record->state & kStateClosed) == 0 && (record->state & kStateConnected) != 0 &&
        (record->state & kStateReleased) != 0) {
      kit::CloseConnection(record->handle);
      // Losing the connected flag keeps this step from running again, and the closing flag makes
      // Send refuse new packets.
      record->state = kStateClosing;
    }
    if ((record->state & kStateClosed) != 0) {
      ReportClosed(*record, GT2CloseReasonKey(record->reason));
      Remove(static_cast<int32_t>(slot));
    }
  }
}

void appNetLayerGT2::ThinkNatNegotiation() {
  // The completion callback reports to the transport, so its lock must come before the layer's
  // here too.
  platform::CriticalSectionLock transport(hrxTransport::GetLock());
  LocableGuard hold(*this);
  kit::NatThink();
}

void appNetLayerGT2::SetNatNegotiationProvider(NatCookieProvider provider, void* userData) {
  LocableGuard hold(*this);
  m_provider = provider;
  m_providerData = userData;
}

kit::KitSocket* appNetLayerGT2::GetSocket() const {
  LocableGuard hold(const_cast<appNetLayerGT2&>(*this));
  return m_socket;
}

uint16_t appNetLayerGT2::GetLocalPort() const { return kit::GetLocalPort(GetSocket()); }

// Copies the record's figures under the lock, so callers hold no pointer into the table. With a
// null info it only tells whether the id exists.
bool appNetLayerGT2::GetConnectionInfo(int32_t connection, ConnectionInfo* info) {
  LocableGuard hold(*this);
  const Connection* record = Find(connection);
  if (record == nullptr) return false;
  if (info != nullptr) {
    *info = ConnectionInfo{record->state, record->references, record->ip, record->port, record->cookie,
                           record->queue.size(), record->reassembly != nullptr ? record->reassembly->Collected() : 0};
  }
  return true;
}

// Works on a copy, so the text is formatted without the layer's lock; an unknown id gives an empty
// string.
kv::kvString appNetLayerGT2::GetRemoteAddress(int32_t connection) {
  ConnectionInfo info;
  if (!GetConnectionInfo(connection, &info)) return kv::kvString();
  return kv::kvString::Format(u"%s:%d", kv::kvString::FromUtf8(kit::AddressToString(info.ip)).c_str(),
                              static_cast<int32_t>(info.port));
}

int32_t appNetLayerGT2::ConnectionCount() {
  LocableGuard hold(*this);
  int32_t count = 0;
  // The table's size is no answer, because it grows in blocks: after the first connection it has
  // 16 slots and one record.
  for (const auto& record : m_table) count += record != nullptr ? 1 : 0;
  return count;
}

uint64_t appNetLayerGT2::PacketsReceived() {
  LocableGuard hold(*this);
  return m_packetsReceived;
}

// Makes the same cut as GT2SendFilter. Twice kPiecePayload plus one byte gives two full pieces
// marked "more" and a one-byte piece marked "last"; exactly kPiecePayload gives a single "last"
// piece, and an empty packet gives none.
std::vector<std::vector<uint8_t>> appNetLayerGT2::SplitIntoPieces(const uint8_t* data, uint32_t length) {
  std::vector<std::vector<uint8_t>> pieces;
  for (uint32_t offset = 0; offset < length;) {
    const uint32_t size = std::min<uint32_t>(length - offset, kPiecePayload);
    std::vector<uint8_t> piece(kMarkerBytes + size);
    WriteMarker(piece.data(), offset + size < length ? kMarkerMore : kMarkerLast);
    std::memcpy(piece.data() + kMarkerBytes, data + offset, size);
    pieces.push_back(std::move(piece));
    offset += size;
  }
  return pieces;
}

// The table ----------------------------------------------------------------------------------------

appNetLayerGT2::Connection* appNetLayerGT2::Find(int32_t id) {
  // Negative ids, ids past the end and empty slots all come back as null, so callers need one
  // check.
  if (id < 0 || static_cast<size_t>(id) >= m_table.size()) return nullptr;
  return m_table[static_cast<size_t>(id)].get();
}

appNetLayerGT2::Connection* appNetLayerGT2::FindByHandle(kit::KitConnection* handle) {
  if (handle == nullptr) return nullptr;
  Connection* record = Find(TagId(kit::GetConnectionData(handle)));
  // Slots are reused, so the id alone is not proof: the handle must also match the record now in
  // the slot.
  return record != nullptr && record->handle == handle ? record : nullptr;
}

// Returns the lowest empty slot, so the id of a removed connection is soon given out again. When
// 16 slots are all taken, the table grows to 32 and the answer is 16.
int32_t appNetLayerGT2::FreeSlot() {
  for (size_t slot = 0; slot < m_table.size(); ++slot) {
    if (m_table[slot] == nullptr) return static_cast<int32_t>(slot);
  }
  const size_t first = m_table.size();
  m_table.resize(first + 16);
  return static_cast<int32_t>(first);
}

void appNetLayerGT2::Attach(Connection& record, kit::KitConnection* handle) {
  record.handle = handle;
  record.handleLive = true;
  // Through this tag the later callbacks find the record, so record.id must be final by now.
  kit::SetConnectionData(handle, IdTag(record.id));
  kit::AddSendFilter(handle, &GT2SendFilter);
  kit::AddReceiveFilter(handle, &GT2ReceiveFilter);
}

void appNetLayerGT2::ReportClosed(const Connection& record, const char16_t* key) {
  if (hrxTransport* transport = hrxTransport::Instance()) {
    transport->OnConnectionLost(TransportRoute{m_id, record.id}, -1, key);
  }
}

void appNetLayerGT2::Remove(int32_t id) {
  if (id < 0 || static_cast<size_t>(id) >= m_table.size() || m_table[static_cast<size_t>(id)] == nullptr) return;
  // The slot is emptied before the kit is called, so a callback from the close cannot find the
  // record. The record itself lives until this method returns.
  std::unique_ptr<Connection> record = std::move(m_table[static_cast<size_t>(id)]);
  if (record->handleLive) {
    // A connection the layer gives up on (a failed send, a peer over the cap) ends at the kit too,
    // and whatever the kit still reports of it reaches no record.
    kit::SetConnectionData(record->handle, nullptr);
    kit::CloseConnection(record->handle);
  }
  // A cookie still set means the negotiation did not succeed; OnNatNegotiationCompleted clears it
  // on success.
  if (record->cookie != 0 && m_provider != nullptr) kit::FreeNatNegotiations();
}

// Kit callbacks --------------------------------------------------------------------------------------

void appNetLayerGT2::OnGT2SocketError(kit::KitSocket* /*socket*/) {
  // The callback only posts messages and logs; it leaves the layer's socket and table as they are.
  PostInterprocessMessage(u"Internal socket error", u"$MSG_ERROR_CAPTION", kOnlineBoxError);
  PostDestroyCurrentGame();
  kv::kvLog::Error(u"ServerSocketErrorCallback");
}

void appNetLayerGT2::OnGT2ConnectAttempt(kit::KitSocket* socket, kit::KitConnection* connection, uint32_t ip,
                                         uint16_t port) {
  appNetLayerGT2* layer = LayerOf(socket);
  if (layer == nullptr) return;
  platform::CriticalSectionLock transport(hrxTransport::GetLock());
  LocableGuard hold(*layer);
  if (!kit::Accept(connection, &layer->m_callbacks)) return;
  auto record = std::make_unique<Connection>();
  // An incoming connection is usable once accepted, so its record skips the connecting state.
  record->state = kStateConnected;
  record->ip = ip;
  record->port = port;
  record->id = layer->FreeSlot();
  layer->Attach(*record, connection);
  // std::move is only a cast, so record->id can still be read for the index; the pointer changes
  // hands in the assignment.
  layer->m_table[static_cast<size_t>(record->id)] = std::move(record);
}

void appNetLayerGT2::OnGT2Connected(kit::KitConnection* connection, kit::Result result) {
  appNetLayerGT2* layer = LayerOf(connection);
  if (layer == nullptr) return;
  platform::CriticalSectionLock transport(hrxTransport::GetLock());
  LocableGuard hold(*layer);
  Connection* record = layer->FindByHandle(connection);
  if (record == nullptr) return;
  record->state &= ~kStateConnecting;
  if (result == kit::Result::kSuccess) {
    record->state |= kStateConnected;
  } else {
    // The kit has let go of the connection.
    record->state = kStateClosed;
    // Keeps Remove from closing a handle the kit has already freed. The next pass of Think over
    // the table reports the failure.
    record->handleLive = false;
  }
}

void appNetLayerGT2::OnGT2Closed(kit::KitConnection* connection, kit::CloseReason reason) {
  appNetLayerGT2* layer = LayerOf(connection);
  if (layer == nullptr) return;
  platform::CriticalSectionLock transport(hrxTransport::GetLock());
  LocableGuard hold(*layer);
  Connection* record = layer->FindByHandle(connection);
  if (record == nullptr) return;
  // Only marks the record, since the kit may be in the middle of its own step; Think reports and
  // removes it after the kit returns.
  record->state |= kStateClosed;
  record->reason = static_cast<int32_t>(reason);
  record->handleLive = false;
}

void appNetLayerGT2::OnGT2Received(kit::KitConnection* connection, uint8_t* message, int32_t length,
                                   bool /*reliable*/) {
  appNetLayerGT2* layer = LayerOf(connection);
  if (layer == nullptr || message == nullptr || length <= 0) return;
  platform::CriticalSectionLock transport(hrxTransport::GetLock());
  LocableGuard hold(*layer);
  Connection* record = layer->FindByHandle(connection);
  if (record == nullptr || hrxTransport::Instance() == nullptr) return;
  // The message is a whole packet by now, because the receive filter passes on nothing less. The
  // record is not touched after this call, as handling the packet may remove it.
  hrxTransport::Instance()->ReceivePacket(message, static_cast<uint32_t>(length),
                                          TransportRoute{layer->m_id, record->id});
}

void appNetLayerGT2::GT2SendFilter(kit::KitConnection* connection, int32_t filterId, const uint8_t* message,
                                   int32_t length, bool reliable) {
  uint8_t piece[kMarkerBytes + kPiecePayload];
  for (int32_t offset = 0; offset < length;) {
    const int32_t size = std::min(length - offset, kPiecePayload);
    // The marker says whether bytes remain after this piece, so a packet that fits into one piece
    // is marked "last" at once.
    WriteMarker(piece, offset + size < length ? kMarkerMore : kMarkerLast);
    std::memcpy(piece + kMarkerBytes, message + offset, static_cast<size_t>(size));
    // A failed piece ends the packet: the pieces after it are not sent.
    if (kit::FilteredSend(connection, filterId, piece, kMarkerBytes + size, reliable) != kit::Result::kSuccess) return;
    offset += size;
  }
}

void appNetLayerGT2::GT2ReceiveFilter(kit::KitConnection* connection, int32_t filterId, uint8_t* message,
                                      int32_t length, bool reliable) {
  // A message too short to hold a marker is dropped without a log entry.
  if (message == nullptr || length < kMarkerBytes) return;
  appNetLayerGT2* layer = LayerOf(connection);
  if (layer == nullptr) return;
  platform::CriticalSectionLock transport(hrxTransport::GetLock());
  LocableGuard hold(*layer);
  Connection* record = layer->FindByHandle(connection);
  if (record == nullptr) return;
  layer->Receive(*record, connection, filterId, message, length, reliable);
}

void appNetLayerGT2::Receive(Connection& record, kit::KitConnection* handle, int32_t filterId, uint8_t* message,
                             int32_t length, bool reliable) {
  // After an overflow the record stays in the table until Think, and pieces arriving in between
  // are ignored.
  if ((record.state & kStateClosed) != 0) return;
  // Created with the first piece, so a connection that receives nothing holds no buffer.
  if (record.reassembly == nullptr) record.reassembly = std::make_unique<GT2Reassembly>(m_settings.reassemblyCap);
  GT2Reassembly& reassembly = *record.reassembly;
  switch (reassembly.Add(message, length)) {
    case GT2Reassembly::Result::kIgnored:
    case GT2Reassembly::Result::kPending:
      return;
    case GT2Reassembly::Result::kUnknownMarker:
      kv::kvLog::Error(u"Unknown GT2Packet");
      return;
    case GT2Reassembly::Result::kOverCap:
      kv::kvLog::ErrorA("gs::appNetLayerGT2::Receive: a packet of connection %d passes %u bytes; the connection closes",
                        record.id, m_settings.reassemblyCap);
      record.queue.clear();
      // The handle stays marked as live, which is how Remove knows that it must still be closed at
      // the kit.
      record.state = kStateClosed;
      record.reason = kReasonInvalidMessage;
      // Nothing more of this connection reaches the record; Think closes it at the kit.
      kit::SetConnectionData(handle, nullptr);
      return;
    case GT2Reassembly::Result::kComplete:
      // Counts whole packets, not pieces.
      ++m_packetsReceived;
      break;
  }
  if (!reassembly.PacketCollected()) {
    // A packet in one piece goes on as it lies in the kit's buffer.
    kit::FilteredReceive(handle, filterId, reassembly.PacketData(), static_cast<int32_t>(reassembly.PacketSize()),
                         reliable);
    return;
  }
  // The record may go while the transport handles the packet: hand it a buffer of its own.
  std::vector<uint8_t> whole = reassembly.TakeCollected();
  const int32_t id = record.id;
  GT2Reassembly* const owner = record.reassembly.get();
  kit::FilteredReceive(handle, filterId, whole.data(), static_cast<int32_t>(whole.size()), reliable);
  // The slot may be empty or hold another connection by now. The old pointer is only compared
  // until it matches what the slot owns, and used after that.
  if (Connection* still = Find(id); still != nullptr && still->reassembly.get() == owner) {
    owner->Reuse(std::move(whole));
  }
}

// Reassembly -----------------------------------------------------------------------------------------

GT2Reassembly::Result GT2Reassembly::Add(uint8_t* message, int32_t length) {
  if (m_complete) {
    // The packet handed on last time was collected here: start anew.
    if (m_packetCollected) m_collected.clear();
    m_complete = false;
    m_packet = nullptr;
    m_packetSize = 0;
    m_packetCollected = false;
  }
  if (message == nullptr || length < appNetLayerGT2::kMarkerBytes) return Result::kIgnored;
  const uint32_t marker = ReadMarker(message);
  // Pieces collected so far are kept, so a stray message does not spoil the packet being joined.
  if (marker != appNetLayerGT2::kMarkerMore && marker != appNetLayerGT2::kMarkerLast) return Result::kUnknownMarker;
  uint8_t* piece = message + appNetLayerGT2::kMarkerBytes;
  const auto size = static_cast<uint32_t>(length - appNetLayerGT2::kMarkerBytes);
  // Checking size first keeps the subtraction from wrapping below zero. With a cap of 1000 and 900
  // bytes collected, a piece of 100 is accepted and one of 101 is refused.
  if (size > m_cap || m_collected.size() > m_cap - size) {
    // Swapping with an empty vector gives the memory back; clear would keep the capacity.
    std::vector<uint8_t>().swap(m_collected);
    return Result::kOverCap;
  }
  if (marker == appNetLayerGT2::kMarkerMore) {
    m_collected.insert(m_collected.end(), piece, piece + size);
    return Result::kPending;
  }
  m_complete = true;
  // Nothing collected means the packet came in one piece. It is not copied: m_packet points into
  // the caller's message and is good only as long as that buffer is.
  if (m_collected.empty()) {
    m_packet = piece;
    m_packetSize = size;
    return Result::kComplete;
  }
  m_collected.insert(m_collected.end(), piece, piece + size);
  // Read after the insert, which may have moved the buffer.
  m_packet = m_collected.data();
  m_packetSize = static_cast<uint32_t>(m_collected.size());
  m_packetCollected = true;
  return Result::kComplete;
}

// Hands the joined packet to the caller and resets the state, so a piece that arrives while the
// packet is being handled starts a new one.
std::vector<uint8_t> GT2Reassembly::TakeCollected() {
  std::vector<uint8_t> taken;
  taken.swap(m_collected);
  m_complete = false;
  m_packet = nullptr;
  m_packetSize = 0;
  m_packetCollected = false;
  return taken;
}

// Takes a spent buffer back so that the next long packet need not allocate again. It is refused
// when a new packet has begun collecting or when it is no larger than the present buffer.
void GT2Reassembly::Reuse(std::vector<uint8_t>&& spent) {
  if (!m_collected.empty() || spent.capacity() <= m_collected.capacity()) return;
  // Clearing drops the bytes but keeps the capacity, which is what the swap brings back.
  spent.clear();
  m_collected.swap(spent);
}

void appNetLayerGT2::OnNatNegotiationProgress(int32_t /*state*/, void* /*userData*/) {}

void appNetLayerGT2::OnNatNegotiationCompleted(kit::NatOutcome outcome, int /*systemSocket*/, uint32_t ip,
                                               uint16_t port, void* userData) {
  appNetLayerGT2* layer = g_instance;
  if (layer == nullptr) return;
  platform::CriticalSectionLock transport(hrxTransport::GetLock());
  LocableGuard hold(*layer);
  const int32_t cookie = TagCookie(userData);
  Connection* record = nullptr;
  for (const auto& entry : layer->m_table) {
    // Records that already have a handle are past negotiation and are left out of the search.
    if (entry != nullptr && entry->cookie == cookie && entry->handle == nullptr) record = entry.get();
  }
  if (record == nullptr) return;
  if (outcome == kit::NatOutcome::kSuccess && layer->m_socket != nullptr) {
    // Cleared before the attempt below, so Remove does not free negotiations for this record even
    // if connecting fails.
    record->cookie = 0;
    const std::string address = kit::AddressToString(ip) + ":" + std::to_string(port);
    kit::KitConnection* handle = nullptr;
    // Connects to the address the negotiation found, while the record keeps the one that was asked
    // for, so a repeated Connect to that address still finds it.
    if (kit::Connect(layer->m_socket, &handle, address.c_str(), layer->m_settings.connectTimeoutMs,
                     &layer->m_callbacks) == kit::Result::kSuccess) {
      layer->Attach(*record, handle);
      return;
    }
  }
  // A failed negotiation and a failed connect both end here, and the record goes at once without
  // waiting for Think.
  layer->ReportClosed(*record, u"$MSG_SOCKET_ERROR");
  layer->Remove(record->id);
}

}  // namespace gs
