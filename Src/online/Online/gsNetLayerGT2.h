#pragma once
// gs::appNetLayerGT2: the transport's net layer for play between two copies of the program over
// UDP ("udp://service@host[:port][?natneg]" and "gt2://..."). It carries each transport packet as
// reliable messages of the network kit (platform/GameSpy/GameSpy.h) over one socket bound to the
// first free port of 44497..44696, cut into pieces of at most 508 bytes behind a 4-byte
// little-endian marker (0xFEDC0BA0 when more pieces follow, 0xFEDC0BA1 on the last) and put
// together again on the receiving side. A "natneg" address is first negotiated through NAT with
// the cookie the provider gives (the online engine's), then connected.
// Rules:
// - Instances: the kit's callbacks are plain functions that reach their layer through the data of
//   the socket they report on, so several layers may live side by side (each with the transport
//   that is the instance while it thinks); Instance() is the one constructed last, and the NAT
//   negotiation, which reports on no socket of the layer, reaches only that one.
// - Lock order: the transport lock, then the layer's lock (Think, ThinkNatNegotiation and every
//   kit callback take both; the transport calls the other operations under its lock). The cookie
//   provider is called from Connect, under the transport lock and the layer's lock: it must not
//   wait for the online engine's lock, which the engine's tick holds while it takes the transport
//   lock. The online engine calls Think and then ThinkNatNegotiation once per tick.
// - Kit callbacks run only inside Think (the kit's think step) and ThinkNatNegotiation.
// - Connection states (bits): 0x01 connecting (or negotiating), 0x02 connected, 0x04 the last
//   reference went, 0x08 closing, 0x10 closed (reported to the transport and removed in the next
//   Think). Packets sent while connecting wait; packets sent after the last release still leave
//   before the close.
// - Bytes from peers are bounded: a packet being put together that would pass the reassembly cap
//   is dropped and closes its connection ("$MSG_INVALID_OR_UNEXPECTED_MESSAGE_WAS_RECEIVED").
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "app/Process/gsLocable.h"
#include "app/Transport/hrxNetLayer.h"
#include "platform/GameSpy/GameSpy.h"

namespace gs {

// The NAT-negotiation cookie of a remote address (IPv4 as the kit gives it, port), 0 for none.
using NatCookieProvider = int32_t (*)(uint32_t ip, uint16_t port, void* userData);

struct GT2LayerSettings {
  static constexpr int32_t kDefaultBasePort = 44497;
  // Open binds the first free port of basePort..basePort + portCount - 1 (basePort 0: a port the
  // system picks); an address without a port connects to basePort.
  int32_t basePort = kDefaultBasePort;
  int32_t portCount = 200;
  // Most bytes of one packet being put together from a peer's pieces.
  uint32_t reassemblyCap = 1u << 20;
  // An outgoing connect that gets no answer in this time fails.
  int32_t connectTimeoutMs = 180000;
};

// The receiving side of one connection: each message from the peer is a marker and a piece;
// pieces are collected until the last one, then the whole packet goes on. Bytes from the peer:
// short messages and unknown markers are dropped, the collected bytes are capped.
class GT2Reassembly {
 public:
  enum class Result {
    kIgnored,        // shorter than a marker
    kUnknownMarker,  // dropped; what was collected stays
    kPending,        // collected; more pieces follow
    kComplete,       // a whole packet: see Packet
    kOverCap,        // the piece would pass the cap: everything collected is dropped
  };
  explicit GT2Reassembly(uint32_t cap) : m_cap(cap) {}

  // Takes one message. On kComplete the packet lies in `message` itself when it came in one
  // piece, else in the collected bytes (TakeCollected hands them over).
  Result Add(uint8_t* message, int32_t length);
  // The complete packet of the last Add (valid until the next Add or TakeCollected).
  uint8_t* PacketData() const { return m_packet; }
  uint32_t PacketSize() const { return m_packetSize; }
  // Whether the complete packet lies in the collected bytes.
  bool PacketCollected() const { return m_packetCollected; }
  // The collected bytes, leaving none; and a spent buffer given back for its memory.
  std::vector<uint8_t> TakeCollected();
  void Reuse(std::vector<uint8_t>&& spent);
  size_t Collected() const { return m_collected.size(); }

 private:
  uint32_t m_cap;
  std::vector<uint8_t> m_collected;
  bool m_complete = false;
  uint8_t* m_packet = nullptr;
  uint32_t m_packetSize = 0;
  bool m_packetCollected = false;
};

class appNetLayerGT2 : public hrxNetLayerAbstractImpl, public Locable {
 public:
  static constexpr uint32_t kMarkerMore = 0xFEDC0BA0u;
  static constexpr uint32_t kMarkerLast = 0xFEDC0BA1u;
  static constexpr int32_t kPiecePayload = 508;
  static constexpr int32_t kMarkerBytes = 4;

  static constexpr int32_t kStateConnecting = 0x01;
  static constexpr int32_t kStateConnected = 0x02;
  static constexpr int32_t kStateReleased = 0x04;
  static constexpr int32_t kStateClosing = 0x08;
  static constexpr int32_t kStateClosed = 0x10;

  // Close reasons (the kit's, and the reassembly cap's 2).
  static constexpr int32_t kReasonLocalClose = 0;
  static constexpr int32_t kReasonRemoteClose = 1;
  static constexpr int32_t kReasonInvalidMessage = 2;
  static constexpr int32_t kReasonSocketError = 3;
  static constexpr int32_t kReasonNotEnoughMemory = 4;

  // Schemes "udp;gt2"; publishes the instance.
  explicit appNetLayerGT2(const GT2LayerSettings& settings = GT2LayerSettings());
  // Closes the layer as Close does and clears the instance pointer.
  ~appNetLayerGT2() override;
  appNetLayerGT2(const appNetLayerGT2&) = delete;
  appNetLayerGT2& operator=(const appNetLayerGT2&) = delete;

  static appNetLayerGT2* Instance();

  // Binds the socket (see GT2LayerSettings); false when no port is free.
  bool Open() override;
  // Reports every connection with "$MSG_CONNECTION_WAS_CLOSED", closes the socket.
  void Close() override;
  void AddRef(int32_t connection) override;
  // The connection to the address (the existing one when there is one, whatever its state), or
  // -1 for an address that does not parse or convert, a failed NAT-negotiation start or connect.
  int32_t Connect(const char16_t* uri) override;
  void Release(int32_t connection) override;
  // Queues a copy for the next Think; false for an unknown, closing or closed connection.
  bool Send(int32_t connection, const uint8_t* data, uint32_t length) override;
  // Nothing: the online engine's tick drives the layer through Think.
  void Tick() override {}

  // The kit's think step, then the queued packets leave, released connections close and closed
  // ones are reported and removed.
  void Think();
  // The kit's NAT negotiation step under the transport lock and the layer's lock.
  void ThinkNatNegotiation();
  void SetNatNegotiationProvider(NatCookieProvider provider, void* userData);

  // The kit socket (null while closed), shared with the query-and-report service.
  platform::gamespy::KitSocket* GetSocket() const;
  uint16_t GetLocalPort() const;
  const GT2LayerSettings& Settings() const { return m_settings; }

  // A connection's state bits, reference count and remote address; false for an unknown id.
  struct ConnectionInfo {
    int32_t state = 0;
    int32_t references = 0;
    uint32_t ip = 0;
    uint16_t port = 0;
    int32_t cookie = 0;
    size_t queued = 0;
    size_t reassembling = 0;
  };
  bool GetConnectionInfo(int32_t connection, ConnectionInfo* info);
  kv::kvString GetRemoteAddress(int32_t connection) override;
  int32_t ConnectionCount();
  // Whole packets put together from peers' pieces so far (diagnostics).
  uint64_t PacketsReceived();

  // The pieces of a packet as they leave: ceil(n / 508) messages of marker + piece (tests, fuzz).
  static std::vector<std::vector<uint8_t>> SplitIntoPieces(const uint8_t* data, uint32_t length);

 private:
  struct Connection {
    int32_t id = -1;
    platform::gamespy::KitConnection* handle = nullptr;
    int32_t cookie = 0;
    int32_t state = 0;
    int32_t references = 0;
    uint32_t ip = 0;
    uint16_t port = 0;
    std::deque<std::vector<uint8_t>> queue;
    std::unique_ptr<GT2Reassembly> reassembly;
    int32_t reason = kReasonLocalClose;
    // The kit still holds the connection and has not reported its end.
    bool handleLive = false;
  };

  static void OnGT2SocketError(platform::gamespy::KitSocket* socket);
  static void OnGT2ConnectAttempt(platform::gamespy::KitSocket* socket, platform::gamespy::KitConnection* connection,
                                  uint32_t ip, uint16_t port);
  static void OnGT2Connected(platform::gamespy::KitConnection* connection, platform::gamespy::Result result);
  static void OnGT2Received(platform::gamespy::KitConnection* connection, uint8_t* message, int32_t length,
                            bool reliable);
  static void OnGT2Closed(platform::gamespy::KitConnection* connection, platform::gamespy::CloseReason reason);
  static void GT2SendFilter(platform::gamespy::KitConnection* connection, int32_t filterId, const uint8_t* message,
                            int32_t length, bool reliable);
  static void GT2ReceiveFilter(platform::gamespy::KitConnection* connection, int32_t filterId, uint8_t* message,
                               int32_t length, bool reliable);
  static void OnNatNegotiationProgress(int32_t state, void* userData);
  static void OnNatNegotiationCompleted(platform::gamespy::NatOutcome outcome, int systemSocket, uint32_t ip,
                                        uint16_t port, void* userData);

  Connection* Find(int32_t id);
  Connection* FindByHandle(platform::gamespy::KitConnection* handle);
  // The lowest free id, growing the table by 16 slots when it is full.
  int32_t FreeSlot();
  void Attach(Connection& record, platform::gamespy::KitConnection* handle);
  void ReportClosed(const Connection& record, const char16_t* key);
  // Takes the record out of the table and frees it (closing the kit's connection when it lives).
  void Remove(int32_t id);
  void Receive(Connection& record, platform::gamespy::KitConnection* handle, int32_t filterId, uint8_t* message,
               int32_t length, bool reliable);

  GT2LayerSettings m_settings;
  platform::gamespy::ConnectionCallbacks m_callbacks;
  platform::gamespy::KitSocket* m_socket = nullptr;
  std::vector<std::unique_ptr<Connection>> m_table;
  NatCookieProvider m_provider = nullptr;
  void* m_providerData = nullptr;
  uint64_t m_packetsReceived = 0;
};

// The transport's key for a close reason.
const char16_t* GT2CloseReasonKey(int32_t reason);

}  // namespace gs
