// The reporter: queries handed over from the shared kit socket are answered at once from the
// callbacks' keys; the key names live in one process-wide table.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "platform/GameSpy/KitSupport.h"
#include "platform/GameSpy/LanQuery.h"
#include "platform/GameSpy/TestHooks.h"
#include "platform/System/MonotonicClock.h"

namespace platform::gamespy {

class QrBuffer {
 public:
  std::string text;
};
class QrKeyBuffer {
 public:
  std::vector<int32_t> ids;
};

class QueryReporter {
 public:
  int systemSocket = -1;
  uint16_t port = 0;
  std::string gameName;
  bool isPublic = false;
  bool publicErrorSaid = false;
  bool fullSaid = false;
  bool rateSaid = false;
  // An add-error a test asked for, reported at the next think.
  bool errorInjected = false;
  int32_t injectedError = 0;
  std::string injectedMessage;
  uint64_t windowStartMs = 0;
  int32_t answersInWindow = 0;
  QrCallbacks callbacks;
  void* context = nullptr;
  QrStats stats;
  LanAnswerWriter writer;
  QrBuffer value;
  QrKeyBuffer keys;
};

namespace {

constexpr int32_t kMaxKeyId = 254;
constexpr int32_t kFirstCustomKey = 50;
// Players and teams answered per query at most (each adds its own keys).
constexpr int32_t kMaxCounted = 64;

struct KeyTable {
  std::mutex mutex;
  std::array<std::string, kMaxKeyId + 1> names;
  KeyTable() {
    names[1] = "hostname";
    names[2] = "gamename";
    names[3] = "gamever";
    names[4] = "hostport";
    names[5] = "mapname";
    names[8] = "numplayers";
    names[10] = "maxplayers";
    names[11] = "gamemode";
  }
};
KeyTable& Keys() {
  static KeyTable table;
  return table;
}

bool ValidName(std::string_view name) {
  if (name.empty() || name.size() > kMaxKeyName) return false;
  for (char c : name) {
    if (c <= 0x20 || c >= 0x7F) return false;
  }
  return true;
}

// One section of the answer: the keys of one list, for one player or team (index >= 0) or the
// server (index -1).
void AddSection(QueryReporter& r, QrKeyType type, int32_t index, const std::vector<int32_t>& ids) {
  for (int32_t id : ids) {
    std::string name = QrKeyName(id);
    if (name.empty()) continue;
    r.value.text.clear();
    if (type == QrKeyType::kServer) {
      if (r.callbacks.serverKey) r.callbacks.serverKey(id, &r.value, r.context);
    } else {
      auto callback = type == QrKeyType::kPlayer ? r.callbacks.playerKey : r.callbacks.teamKey;
      if (callback) callback(id, index, &r.value, r.context);
      name += type == QrKeyType::kPlayer ? "_" : "_t";
      name += std::to_string(index);
    }
    if (!r.writer.Add(name, r.value.text) && !r.fullSaid) {
      r.fullSaid = true;
      detail::Log("QueryReport::Answer: the answer is full at " + std::to_string(r.writer.KeyCount()) +
                  " keys; the rest are left out");
    }
  }
}

}  // namespace

void QrBufferAdd(QrBuffer* buffer, std::string_view text) {
  if (!buffer) return;
  const size_t room = kMaxKeyValue > buffer->text.size() ? kMaxKeyValue - buffer->text.size() : 0;
  buffer->text.append(text.substr(0, room));
}
void QrBufferAddInt(QrBuffer* buffer, int32_t value) { QrBufferAdd(buffer, std::to_string(value)); }
void QrKeyBufferAdd(QrKeyBuffer* keys, int32_t keyId) {
  if (keys && keyId > 0 && keyId <= kMaxKeyId && keys->ids.size() < 256) keys->ids.push_back(keyId);
}

bool QrRegisterKey(int32_t keyId, std::string_view name) {
  if (keyId < kFirstCustomKey || keyId > kMaxKeyId || !ValidName(name)) return false;
  KeyTable& table = Keys();
  std::lock_guard<std::mutex> lock(table.mutex);
  table.names[static_cast<size_t>(keyId)].assign(name);
  return true;
}

std::string QrKeyName(int32_t keyId) {
  if (keyId <= 0 || keyId > kMaxKeyId) return {};
  KeyTable& table = Keys();
  std::lock_guard<std::mutex> lock(table.mutex);
  return table.names[static_cast<size_t>(keyId)];
}

QrResult QrStart(QueryReporter** reporter, int systemSocket, uint16_t port, std::string_view gameName,
                 std::string_view /*secretKey*/, bool isPublic, bool /*natNegotiate*/, const QrCallbacks& callbacks,
                 void* context) {
  if (!reporter) return QrResult::kInvalidArguments;
  *reporter = nullptr;
  if (systemSocket < 0 || gameName.empty() || gameName.size() > kMaxGameName || !ValidName(gameName)) {
    detail::Log("QueryReport::Start: no socket or an invalid game name");
    return QrResult::kInvalidArguments;
  }
  QueryReporter* r = detail::KitNew<QueryReporter>();
  if (!r) return QrResult::kOutOfMemory;
  r->systemSocket = systemSocket;
  r->port = port;
  r->gameName.assign(gameName);
  r->isPublic = isPublic;
  r->callbacks = callbacks;
  r->context = context;
  *reporter = r;
  return QrResult::kSuccess;
}

bool QrParseQuery(QueryReporter* r, const uint8_t* bytes, int32_t length, uint32_t ip, uint16_t port) {
  if (!r) return false;
  LanQuery query;
  if (length < 0 || !ParseLanQuery(bytes, static_cast<size_t>(length), &query) || query.gameName != r->gameName ||
      port == 0 || ip == 0 || ip == INADDR_BROADCAST) {
    ++r->stats.dropped;
    return false;
  }
  const KitSettings settings = GetKitSettings();
  const uint64_t now = platform::Milliseconds();
  if (now - r->windowStartMs >= 1000) {
    r->windowStartMs = now;
    r->answersInWindow = 0;
  }
  if (r->answersInWindow >= settings.maxAnswersPerSecond) {
    ++r->stats.dropped;
    if (!r->rateSaid) {
      r->rateSaid = true;
      detail::Log("QueryReport::Answer: more than " + std::to_string(settings.maxAnswersPerSecond) +
                  " queries in a second; the rest of the second goes unanswered");
    }
    return true;
  }
  ++r->answersInWindow;
  r->writer.Begin(query.requestId, r->gameName, settings.maxKeysPerAnswer);
  r->keys.ids.clear();
  if (r->callbacks.keyList) r->callbacks.keyList(QrKeyType::kServer, &r->keys, r->context);
  const std::vector<int32_t> serverKeys = r->keys.ids;
  AddSection(*r, QrKeyType::kServer, -1, serverKeys);
  for (QrKeyType type : {QrKeyType::kPlayer, QrKeyType::kTeam}) {
    int32_t count = r->callbacks.count ? r->callbacks.count(type, r->context) : 0;
    count = std::clamp(count, 0, kMaxCounted);
    if (count == 0) continue;
    r->keys.ids.clear();
    if (r->callbacks.keyList) r->callbacks.keyList(type, &r->keys, r->context);
    const std::vector<int32_t> ids = r->keys.ids;
    for (int32_t i = 0; i < count && !ids.empty(); ++i) AddSection(*r, type, i, ids);
  }
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = ip;
  to.sin_port = htons(port);
  const ssize_t sent = ::sendto(r->systemSocket, r->writer.Data(), r->writer.Size(), 0,
                                reinterpret_cast<const sockaddr*>(&to), sizeof to);
  if (sent < 0) {
    detail::Log("QueryReport::Answer: the answer to " + AddressToString(ip) + ":" + std::to_string(port) +
                " was not sent (" + std::strerror(errno) + ")");
    return true;
  }
  ++r->stats.answered;
  return true;
}

void QrThink(QueryReporter* r) {
  if (!r) return;
  if (r->isPublic && !r->publicErrorSaid) {
    r->publicErrorSaid = true;
    detail::Log("QueryReport::Think: there is no master server; reporting stays on the local network");
    if (r->callbacks.addError) r->callbacks.addError(kQrErrorNoMasterServer, "NoMasterServer", r->context);
  }
  if (r->errorInjected) {
    r->errorInjected = false;
    if (r->callbacks.addError) r->callbacks.addError(r->injectedError, r->injectedMessage.c_str(), r->context);
  }
}

void InjectQrAddError(QueryReporter* r, int32_t error, const char* message) {
  if (!r) return;
  r->errorInjected = true;
  r->injectedError = error;
  r->injectedMessage = message ? message : "";
}

void QrStateChanged(QueryReporter* r) {
  // Browsers on the LAN ask again about once a second; there is no master server to tell.
  if (r) ++r->stats.stateChanges;
}

void QrShutdown(QueryReporter* r) { detail::KitDelete(r); }

QrStats QrGetStats(QueryReporter* r) { return r ? r->stats : QrStats{}; }

}  // namespace platform::gamespy
