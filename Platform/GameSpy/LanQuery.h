#pragma once
// The online kit's LAN query protocol (our own; docs/LanQuery.md gives the wire form): a reporter
// answers the queries that reach the shared kit socket with the keys its callbacks give, and a
// browser sends queries from a socket of its own to a port range at every browse target and
// lists the answers.
// Rules:
// - One thread at a time per reporter and per browser. The reporter's callbacks run inside
//   QrParseQuery and QrThink; the browser's inside SbThink.
// - Queries and answers come from anyone on the network: every length is checked, anything
//   malformed is dropped, keys per answer and servers per update are capped (KitSettings).
// - Addresses are IPv4 in network byte order, ports in host order.
// - Nothing is ever sent to a broadcast address unless it is a browse target of the settings.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/GameSpy/GameSpy.h"

namespace platform::gamespy {

// Wire form -----------------------------------------------------------------------------------

inline constexpr uint8_t kQueryMark0 = 0xFE;
inline constexpr uint8_t kQueryMark1 = 0xFD;
inline constexpr uint8_t kQueryKind = 0x00;
inline constexpr uint8_t kAnswerKind = 0x01;
inline constexpr size_t kMaxGameName = 63;
inline constexpr size_t kMaxKeyName = 63;
inline constexpr size_t kMaxKeyValue = 255;
inline constexpr size_t kMaxAnswerBytes = 1400;
inline constexpr size_t kMaxQueryBytes = 8 + kMaxGameName;
inline constexpr int32_t kMaxBrowsePorts = 1024;

struct LanQuery {
  uint32_t requestId = 0;
  std::string_view gameName;  // points into the datagram
  bool text = false;          // the ';' form
};
// A query datagram (FE FD 00 ... or ';' and a game name). False for anything else.
bool ParseLanQuery(const uint8_t* bytes, size_t length, LanQuery* query);
// The query's bytes; 0 when the game name is empty, too long or not printable ASCII.
size_t WriteLanQuery(uint32_t requestId, std::string_view gameName, uint8_t* out, size_t capacity);

struct LanAnswer {
  uint32_t requestId = 0;
  std::string gameName;
  std::vector<std::pair<std::string, std::string>> keys;  // in the order sent, names unique
};
// An answer datagram; at most `maxKeys` keys are kept. False (answer left in any state) for
// anything malformed: a wrong mark, a length past the end, an empty or unprintable name,
// a name twice, bytes after the last key.
bool ParseLanAnswer(const uint8_t* bytes, size_t length, int32_t maxKeys, LanAnswer* answer);

// Builds one answer in place (at most kMaxAnswerBytes and `maxKeys` keys).
class LanAnswerWriter {
 public:
  void Begin(uint32_t requestId, std::string_view gameName, int32_t maxKeys);
  // False when the key does not fit (the answer stays well-formed without it). Values longer
  // than kMaxKeyValue are cut.
  bool Add(std::string_view name, std::string_view value);
  const uint8_t* Data() const { return m_bytes; }
  size_t Size() const { return m_size; }
  int32_t KeyCount() const { return m_keys; }

 private:
  uint8_t m_bytes[kMaxAnswerBytes];
  size_t m_size = 0;
  size_t m_countAt = 0;
  int32_t m_keys = 0;
  int32_t m_maxKeys = 0;
};

// Key names -----------------------------------------------------------------------------------

// Ids 1..254. Below 50 the protocol's reserved keys (the names it knows: 1 "hostname",
// 2 "gamename", 3 "gamever", 4 "hostport", 5 "mapname", 8 "numplayers", 10 "maxplayers",
// 11 "gamemode"); 50 and up the game's own, registered by name. False for a reserved or
// out-of-range id, or a name that is empty, longer than kMaxKeyName or not printable ASCII.
bool QrRegisterKey(int32_t keyId, std::string_view name);
// The key's name, "" for an id without one.
std::string QrKeyName(int32_t keyId);

// Query and report ----------------------------------------------------------------------------

enum class QrKeyType : int32_t { kServer = 0, kPlayer = 1, kTeam = 2 };
enum class QrResult : int32_t { kSuccess = 0, kInvalidArguments, kOutOfMemory };
// Error of the add-error callback: public reporting was asked for, but there is no master server.
inline constexpr int32_t kQrErrorNoMasterServer = 1;

class QueryReporter;
class QrBuffer;     // the value of one key
class QrKeyBuffer;  // a list of key ids

void QrBufferAdd(QrBuffer* buffer, std::string_view text);
void QrBufferAddInt(QrBuffer* buffer, int32_t value);
void QrKeyBufferAdd(QrKeyBuffer* keys, int32_t keyId);

struct QrCallbacks {
  void (*serverKey)(int32_t keyId, QrBuffer* reply, void* context) = nullptr;
  void (*playerKey)(int32_t keyId, int32_t index, QrBuffer* reply, void* context) = nullptr;
  void (*teamKey)(int32_t keyId, int32_t index, QrBuffer* reply, void* context) = nullptr;
  void (*keyList)(QrKeyType type, QrKeyBuffer* keys, void* context) = nullptr;
  int32_t (*count)(QrKeyType type, void* context) = nullptr;
  void (*addError)(int32_t error, const char* message, void* context) = nullptr;
};

// Reports on an existing socket (the kit socket's system socket and its port): answers go out
// from it. Public reporting has no master server to go to: asked for, the add-error callback
// says so at the first QrThink and the reporter answers LAN queries all the same. NAT
// negotiation needs nothing of the reporter.
QrResult QrStart(QueryReporter** reporter, int systemSocket, uint16_t port, std::string_view gameName,
                 std::string_view secretKey, bool isPublic, bool natNegotiate, const QrCallbacks& callbacks,
                 void* context);
// A datagram handed over by the socket's owner: true when it was a query of our game and was
// answered.
bool QrParseQuery(QueryReporter* reporter, const uint8_t* bytes, int32_t length, uint32_t ip, uint16_t port);
void QrThink(QueryReporter* reporter);
// The reported state changed (LAN browsers read it at their next query).
void QrStateChanged(QueryReporter* reporter);
void QrShutdown(QueryReporter* reporter);

struct QrStats {
  uint64_t answered = 0;
  uint64_t dropped = 0;        // malformed, or of another game
  uint64_t stateChanges = 0;
};
QrStats QrGetStats(QueryReporter* reporter);

// Server browsing -----------------------------------------------------------------------------

enum class SbReason : int32_t { kServerUpdated = 0, kServerDeleted, kUpdateComplete, kQueryError };
class ServerBrowser;
class SbServer;
// `server` is null for kUpdateComplete and kQueryError. After kServerDeleted the server is gone.
using SbCallback = void (*)(ServerBrowser* browser, SbReason reason, SbServer* server, void* context);

// A browser on a socket of its own (the settings' bind address, a port the system picks). Only
// LAN browsing: null, with a log record, when it is not asked for, or when no socket can be made.
ServerBrowser* SbCreate(std::string_view queryGame, std::string_view ownGame, std::string_view secretKey,
                        int32_t version, int32_t maxConcurrentUpdates, int32_t queryVersion, bool lanBrowsing,
                        SbCallback callback, void* context);
// Reads answers and completes the update once the settle time has passed.
void SbThink(ServerBrowser* browser);
// Frees every listed server (no callbacks); their handles are then dangling.
void SbClearServers(ServerBrowser* browser);
// Sends our query to every port from `startPort` to `endPort` at every browse target and returns;
// the answers arrive in SbThink. kInvalidMessage for an empty range or one of more than
// kMaxBrowsePorts ports (a query per port and target is a datagram), kNetworkError when no
// query could be sent at all (each target that fails gives a kQueryError).
Result SbLanUpdate(ServerBrowser* browser, uint16_t startPort, uint16_t endPort);
bool SbIsUpdating(ServerBrowser* browser);
int32_t SbServerCount(ServerBrowser* browser);
SbServer* SbServerAt(ServerBrowser* browser, int32_t index);
void SbFree(ServerBrowser* browser);
// The port the browser's socket is bound to.
uint16_t SbLocalPort(ServerBrowser* browser);

// A server's values by key name (valid until its next answer or the list is cleared).
const char* SbGetString(SbServer* server, std::string_view key, const char* defaultValue);
int32_t SbGetInt(SbServer* server, std::string_view key, int32_t defaultValue);
int32_t SbKeyCount(SbServer* server);
// The answer's source address and port (never a value from its text), and the milliseconds
// between the query and the answer.
uint32_t SbGetPublicIp(SbServer* server);
std::string SbGetPublicAddress(SbServer* server);
uint16_t SbGetPublicPort(SbServer* server);
int32_t SbGetPing(SbServer* server);

struct SbStats {
  uint64_t queriesSent = 0;
  uint64_t answersListed = 0;
  uint64_t answersDropped = 0;   // malformed, stale, of another game, or over the cap
  uint64_t outsideRange = 0;     // from a port outside the update's range
};
SbStats SbGetStats(ServerBrowser* browser);

}  // namespace platform::gamespy
