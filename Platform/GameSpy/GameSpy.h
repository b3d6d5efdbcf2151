#pragma once
// The online kit's network part: reliable messages between two copies of the program over
// non-blocking IPv4 UDP sockets (our own protocol, docs/ReliableUdp.md), the hook for datagrams
// that are not the kit's (query and NAT-negotiation traffic sharing the socket), NAT negotiation
// (paired by the in-process service hub, platform/GameSpy/ServiceHub.h, when one is installed;
// without it every negotiation fails at once), and the memory routines the kit allocates through.
// Rules:
// - One thread at a time per socket (the online layer holds its lock around every call).
// - Every event callback (socket error, connect attempt, connected, received, closed, NAT
//   progress and completion, the foreign-datagram hook) runs inside Think of its socket (or
//   NatThink); filters run inside the call that passes the message on (Send, FilteredSend, or
//   Think for received messages).
// - A connection handle stays valid until the Think after its closed (or failed connected)
//   callback; calls on it in between answer kInvalidConnection or do nothing.
// - Addresses are IPv4 in network byte order (as in_addr holds them), ports in host order.
// - Messages sent reliably on one connection arrive complete, once, and in the order sent.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::gamespy {

// Results of the kit's operations.
enum class Result : int32_t {
  kSuccess = 0,
  kOutOfMemory,
  kRejected,          // the remote side refused the connection
  kNetworkError,      // the socket could not be made or bound (a port in use), or a send failed
  kAddressError,      // an address text that is not "a.b.c.d:port"
  kDuplicateAddress,  // a connection to that address exists already
  kTimedOut,          // the connect time-out passed without an answer
  kInvalidConnection, // the connection is not (or no longer) connected
  kInvalidMessage,    // an unreliable message larger than one frame, or a negative length
  kSendFailed,        // the connection's queue is full, or the system refused the datagram
};

// Why a connection closed, as the closed callback reports it.
enum class CloseReason : int32_t {
  kLocalClose = 0,
  kRemoteClose = 1,
  kCommunicationError = 2,  // an invalid or unexpected message arrived
  kSocketError = 3,         // the socket failed, or the peer stopped acknowledging
  kNotEnoughMemory = 4,
};

class KitSocket;
class KitConnection;

using SocketErrorCallback = void (*)(KitSocket* socket);
// A peer asks to connect: Accept or Reject the connection (now or in a later Think).
using ConnectAttemptCallback = void (*)(KitSocket* socket, KitConnection* connection, uint32_t ip, uint16_t port);
// The outcome of Connect: kSuccess, kRejected, kTimedOut or kNetworkError. On any other result
// than kSuccess the connection is gone after the callback (no closed callback follows).
using ConnectedCallback = void (*)(KitConnection* connection, Result result);
using ReceivedCallback = void (*)(KitConnection* connection, uint8_t* message, int32_t length, bool reliable);
using ClosedCallback = void (*)(KitConnection* connection, CloseReason reason);
// A filter gets every message sent (received) on its connection and passes what it wants on with
// FilteredSend (FilteredReceive) and its own filter id, any number of times.
using SendFilterCallback = void (*)(KitConnection* connection, int32_t filterId, const uint8_t* message,
                                    int32_t length, bool reliable);
using ReceiveFilterCallback = void (*)(KitConnection* connection, int32_t filterId, uint8_t* message,
                                       int32_t length, bool reliable);
// A datagram that is not the kit's (sender, bytes; an empty one too): true when handled.
using ForeignDatagramHandler = bool (*)(KitSocket* socket, uint32_t ip, uint16_t port, const uint8_t* bytes,
                                        int32_t length);

struct ConnectionCallbacks {
  ConnectedCallback connected = nullptr;
  ReceivedCallback received = nullptr;
  ClosedCallback closed = nullptr;
};

// Sockets -----------------------------------------------------------------------------------------

// A socket bound to `localAddress`: ":port" binds the bind address of the settings (all
// interfaces unless set), "a.b.c.d:port" that address. Buffer sizes of 0 take the settings'
// defaults; the outgoing size caps the bytes queued on each connection, the incoming size is asked
// of the system. kAddressError for a bad text, kNetworkError when the port is in use or no socket
// can be made, kOutOfMemory when the memory routines fail.
Result CreateSocket(KitSocket** socket, const char* localAddress, int32_t outgoingBufferSize,
                    int32_t incomingBufferSize, SocketErrorCallback errorCallback);
// Installs the callback for connection requests; without one every request is rejected.
void Listen(KitSocket* socket, ConnectAttemptCallback callback);
// Receives and dispatches waiting datagrams, retransmits, acknowledges, times out, reports.
void Think(KitSocket* socket);
// Sends a close to every connected peer and frees the socket and its connections without
// callbacks (called inside a callback of the socket, it happens at the end of that Think).
void CloseSocket(KitSocket* socket);
// The operating-system socket under the kit socket (-1 for null).
int GetSystemSocket(KitSocket* socket);
// The port the socket is bound to (0 for null).
uint16_t GetLocalPort(KitSocket* socket);
void SetSocketData(KitSocket* socket, void* data);
void* GetSocketData(KitSocket* socket);
// The hook for datagrams that are not the kit's; null removes it (such datagrams are dropped).
void SetForeignDatagramHandler(KitSocket* socket, ForeignDatagramHandler handler);
// Sends bytes as one plain datagram (query replies, NAT traffic); never to a broadcast address.
Result SendRawDatagram(KitSocket* socket, const char* remoteAddress, const uint8_t* bytes, int32_t length);
Result SendRawDatagramTo(KitSocket* socket, uint32_t ip, uint16_t port, const uint8_t* bytes, int32_t length);

// What a socket has done, for tests and diagnostics.
struct SocketStats {
  uint64_t framesSent = 0;           // first transmissions of the kit's frames
  uint64_t retransmissions = 0;
  uint64_t framesReceived = 0;       // well-formed frames of the kit
  uint64_t duplicatesDropped = 0;    // reliable pieces received again
  uint64_t outOfOrderStored = 0;     // reliable pieces kept until the gap before them closed
  uint64_t malformedFrames = 0;      // frames with the kit's mark that did not read
  uint64_t foreignDatagrams = 0;     // datagrams given to the hook (or dropped without one)
  uint64_t handshakesRefused = 0;    // requests over the cap of pending handshakes or of connections
};
SocketStats GetSocketStats(KitSocket* socket);
// The number of connections of the socket that are not yet freed (pending, connected, closing).
int32_t GetConnectionCount(KitSocket* socket);

// Connections -------------------------------------------------------------------------------------

// Starts connecting to "a.b.c.d:port" and returns at once; the connected callback reports the
// outcome in a later Think. `timeoutMs` 0 waits for ever. kAddressError for a bad text or an
// address or port of 0, kDuplicateAddress when the socket has a connection to that address.
Result Connect(KitSocket* socket, KitConnection** connection, const char* remoteAddress, int32_t timeoutMs,
               const ConnectionCallbacks* callbacks);
// Accepts a requested connection; true when it is connected now.
bool Accept(KitConnection* connection, const ConnectionCallbacks* callbacks);
// Refuses a requested connection (the peer's connected callback gets kRejected).
void Reject(KitConnection* connection);
// Sends a message through the send filters: reliable messages of any length up to the settings'
// largest message, unreliable ones of at most one frame's payload. Messages sent before the
// connection is up wait for it. kSendFailed when the connection's queue would exceed its cap.
Result Send(KitConnection* connection, const uint8_t* message, int32_t length, bool reliable);
// Closes a connection once what it has sent reliably is acknowledged; the closed callback
// (kLocalClose) follows in a later Think. Closing a connection that is still connecting ends it.
void CloseConnection(KitConnection* connection);
// Filters, called in the order added; at most 8 of each kind per connection.
bool AddSendFilter(KitConnection* connection, SendFilterCallback callback);
bool AddReceiveFilter(KitConnection* connection, ReceiveFilterCallback callback);
// Passes a message from filter `filterId` on to the next filter, or to the wire (the received
// callback). The result of the wire's send is also what the Send call in progress returns.
Result FilteredSend(KitConnection* connection, int32_t filterId, const uint8_t* message, int32_t length,
                    bool reliable);
void FilteredReceive(KitConnection* connection, int32_t filterId, uint8_t* message, int32_t length, bool reliable);
void SetConnectionData(KitConnection* connection, void* data);
void* GetConnectionData(KitConnection* connection);
KitSocket* GetConnectionSocket(KitConnection* connection);
void GetRemoteAddress(KitConnection* connection, uint32_t* ip, uint16_t* port);

enum class ConnectionState : int32_t { kConnecting, kAwaitingAccept, kConnected, kClosing, kClosed };
ConnectionState GetConnectionState(KitConnection* connection);

// Addresses ---------------------------------------------------------------------------------------

// "a.b.c.d", "a.b.c.d:port", ":port", "localhost[:port]" (at most 63 characters) into an address
// and a port; what is not given is 0. No name service is asked. False for anything else.
bool StringToAddress(std::string_view text, uint32_t* ip, uint16_t* port);
// The dotted text of an address.
std::string AddressToString(uint32_t ip);

// NAT negotiation ---------------------------------------------------------------------------------

enum class NatStartResult : int32_t { kSuccess = 0, kNoService, kInvalidArguments, kLimitReached };
enum class NatOutcome : int32_t { kSuccess = 0, kTimedOut, kFailed };
// State 1: the partner was found and its address is being tried.
using NatProgressCallback = void (*)(int32_t state, void* userData);
// On kSuccess the remote address and port to connect to; the negotiation is then inert.
using NatCompletedCallback = void (*)(NatOutcome outcome, int systemSocket, uint32_t ip, uint16_t port,
                                      void* userData);

// Starts negotiating a path to the peer that holds the same cookie (`clientIndex` 0 for the host,
// 1 for the connecting side) over the operating-system socket of a kit socket. Fails with
// kNoService, and says so in the log once, while no service hub is installed.
NatStartResult StartNatNegotiation(int systemSocket, int32_t cookie, int32_t clientIndex,
                                   NatProgressCallback progress, NatCompletedCallback completed, void* userData);
// Pairs, times out and reports the negotiations.
void NatThink();
// Ends every negotiation (without callbacks) and frees the list.
void FreeNatNegotiations();
// The number of negotiations in the list.
int32_t NatNegotiationCount();
// A datagram that begins with the NAT-negotiation magic, from the foreign-datagram hook: true when
// it is a well-formed packet of a negotiation in the list.
bool ProcessNatDatagram(const uint8_t* bytes, size_t length, uint32_t ip, uint16_t port);
// The first six bytes of every NAT-negotiation packet.
inline constexpr uint8_t kNatMagic[6] = {0xFD, 0xFC, 0x1E, 0x66, 0x6A, 0xB2};

// Memory ------------------------------------------------------------------------------------------

struct MemoryRoutines {
  void* (*allocate)(size_t size) = nullptr;
  void (*release)(void* block) = nullptr;
  void* (*reallocate)(void* block, size_t size) = nullptr;
};
// The routines every later allocation of the kit goes through (the C library's by default). False,
// with nothing changed, when one is null or the kit still holds blocks of the routines in force.
bool SetMemoryRoutines(const MemoryRoutines& routines);
MemoryRoutines GetMemoryRoutines();
// The blocks the kit holds now.
int64_t KitBlocksInUse();

// Settings and log --------------------------------------------------------------------------------

// Taken by each socket when it is made (the NAT time-out at each start).
struct KitSettings {
  std::string bindAddress = "0.0.0.0";      // for ":port" local addresses; tests set "127.0.0.1"
  int32_t framePayload = 1200;              // bytes of a message per frame (at most kMaxFramePayload)
  int32_t retransmitInitialMs = 100;        // first retransmission of an unacknowledged piece
  int32_t retransmitMaxMs = 2000;           // the back-off doubles up to this
  int32_t peerSilenceMs = 30000;            // a piece unacknowledged this long closes (kSocketError)
  int32_t sendWindow = 128;                 // pieces in flight per connection
  int32_t outOfOrderCap = 256;              // pieces kept ahead of a gap per connection
  int32_t queuedBytesCap = 8 << 20;         // bytes waiting or in flight per connection
  int32_t maxMessageBytes = 256 << 10;      // largest reliable message
  int32_t pendingHandshakesCap = 32;        // requested connections not yet accepted per socket
  int32_t connectionsCap = 256;             // connections of a socket (requests beyond it are refused)
  int32_t handshakeExpiryMs = 30000;        // a request neither accepted nor rejected is dropped
  int32_t receiveBatch = 1024;              // datagrams read per Think at most
  int32_t natTimeoutMs = 10000;             // a negotiation without a partner fails
  int32_t natNegotiationsCap = 64;
  // LAN query and browsing (platform/GameSpy/LanQuery.h). Browse targets are dotted addresses;
  // empty means the broadcast address of every IPv4 interface that is up, plus 127.0.0.1.
  // Tests set {"127.0.0.1"} so that nothing is ever broadcast.
  std::vector<std::string> browseTargets;
  int32_t browseSettleMs = 500;             // an update completes this long after its last query
  int32_t maxKeysPerAnswer = 64;            // keys written into, and read from, one answer
  int32_t maxServersPerUpdate = 256;        // answers listed per update; more are ignored
  // The base UDP port of the game's sockets and browsed range; 0 keeps the title's own (44497).
  int32_t lanBasePort = 0;
  // Answers a reporter sends per second at most: a forged sender address must not turn a
  // reporter into a flood of answers at someone else.
  int32_t maxAnswersPerSecond = 256;
  // The HTTP module (platform/GameSpy/Services.h): a body larger than this fails the request.
  int64_t httpBodyCap = 16 << 20;
};
inline constexpr int32_t kMaxFramePayload = 1400;
// The settings start as the defaults above with the environment's LAN address and port
// (platform/GameSpy/LanEnvironment.h), read at the first call of either function.
void SetKitSettings(const KitSettings& settings);
KitSettings GetKitSettings();

// Where the kit writes its records: one UTF-8 line that begins with "Class::Method". Without a
// sink they go to stderr. Returns the sink it replaced.
using LogSink = std::function<void(std::string_view record)>;
LogSink SetLogSink(LogSink sink);

}  // namespace platform::gamespy
