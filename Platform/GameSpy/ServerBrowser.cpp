// The LAN browser: one socket of its own, our query to every port of a range at every browse
// target, the answers listed by their source address.
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <memory>

#include "platform/GameSpy/KitSupport.h"
#include "platform/GameSpy/LanQuery.h"
#include "platform/System/MonotonicClock.h"

namespace platform::gamespy {

// One answering server, keyed by source address and port. `ip` is kept in network byte order, as
// the socket gave it, and `port` in host byte order; `keys` holds what its latest accepted answer
// said.
class SbServer {
 public:
  uint32_t ip = 0;
  uint16_t port = 0;
  int32_t ping = 0;
  std::vector<std::pair<std::string, std::string>> keys;
};

// State of one browser, driven by SbLanUpdate, which sends, and SbThink, which receives. There is
// no lock here, so calls on the same browser must not overlap.
class ServerBrowser {
 public:
  int fd = -1;
  uint16_t localPort = 0;
  std::string queryGame;
  SbCallback callback = nullptr;
  void* context = nullptr;
  // Held by pointer so that an SbServer handed to the callback keeps its address while the vector
  // grows or other entries go.
  std::vector<std::unique_ptr<SbServer>> servers;
  bool updating = false;
  uint16_t startPort = 0;
  uint16_t endPort = 0;
  // Raised by each SbLanUpdate and sent in the query; an answer carrying another number is
  // dropped, which keeps late answers to an earlier update out of the list.
  uint32_t requestId = 0;
  uint64_t sentMs = 0;
  int32_t listedThisUpdate = 0;
  bool capSaid = false;
  SbStats stats;
  // Scratch space for parsing, reused between answers; its contents mean something only inside
  // HandleAnswer.
  LanAnswer answer;
};

namespace {

// The settings' targets, or every up IPv4 interface's broadcast address and 127.0.0.1.
std::vector<uint32_t> BrowseTargets() {
  std::vector<uint32_t> targets;
  const KitSettings settings = GetKitSettings();
  // Configured targets replace the interface scan entirely: loopback is not added, and if none of
  // them parses the result is empty and SbLanUpdate returns kNetworkError.
  if (!settings.browseTargets.empty()) {
    for (const std::string& text : settings.browseTargets) {
      uint32_t ip = 0;
      uint16_t port = 0;
      if (StringToAddress(text, &ip, &port) && ip != 0) {
        targets.push_back(ip);
      } else {
        detail::Log("ServerBrowser::Update: the browse target \"" + text + "\" is not an address; skipped");
      }
    }
    return targets;
  }
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) == 0) {
    for (ifaddrs* i = list; i; i = i->ifa_next) {
      if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
      // The broadcast flag matters because on point-to-point links the same field holds the peer's
      // address instead of a broadcast address.
      if (!(i->ifa_flags & IFF_UP) || !(i->ifa_flags & IFF_BROADCAST) || !i->ifa_broadaddr) continue;
      targets.push_back(reinterpret_cast<const sockaddr_in*>(i->ifa_broadaddr)->sin_addr.s_addr);
    }
    freeifaddrs(list);
  }
  // Loopback is added by hand so that a server on this same machine is asked even when no
  // interface is up.
  targets.push_back(htonl(INADDR_LOOPBACK));
  // Two interfaces on one subnet share a broadcast address; without sorting and removing repeats,
  // that subnet would be queried twice.
  std::sort(targets.begin(), targets.end());
  targets.erase(std::unique(targets.begin(), targets.end()), targets.end());
  return targets;
}

void Report(ServerBrowser* b, SbReason reason, SbServer* server) {
  if (b->callback) b->callback(b, reason, server, b->context);
}

SbServer* Find(ServerBrowser* b, uint32_t ip, uint16_t port) {
  for (const auto& s : b->servers) {
    if (s->ip == ip && s->port == port) return s.get();
  }
  return nullptr;
}

// The entry leaves the list before the callback runs, so the callback sees the list without it,
// yet `gone` keeps the object alive until the callback returns. The pointer must not be kept after
// that.
void Remove(ServerBrowser* b, SbServer* server) {
  const auto it = std::find_if(b->servers.begin(), b->servers.end(), [&](const auto& s) { return s.get() == server; });
  if (it == b->servers.end()) return;
  std::unique_ptr<SbServer> gone = std::move(*it);
  b->servers.erase(it);
  Report(b, SbReason::kServerDeleted, gone.get());
}

// Takes one datagram through the checks, cheapest first: update running and port in range, then
// parse and request number, then game name, then the cap. What passes adds or refreshes one server
// and is reported.
void HandleAnswer(ServerBrowser* b, const uint8_t* bytes, size_t length, uint32_t ip, uint16_t port) {
  if (!b->updating || port < b->startPort || port > b->endPort) {
    // During an update a wrong port counts as outsideRange; with no update running, any datagram
    // counts as answersDropped.
    ++(b->updating ? b->stats.outsideRange : b->stats.answersDropped);
    return;
  }
  const KitSettings settings = GetKitSettings();
  if (!ParseLanAnswer(bytes, length, settings.maxKeysPerAnswer, &b->answer) || b->answer.requestId != b->requestId) {
    ++b->stats.answersDropped;
    return;
  }
  SbServer* server = Find(b, ip, port);
  // A listed address that now answers for another game has changed what it hosts, so its old entry
  // is removed as well.
  if (b->answer.gameName != b->queryGame) {
    ++b->stats.answersDropped;
    if (server) Remove(b, server);
    return;
  }
  if (!server) {
    // The cap counts entries added since the last SbLanUpdate, not the length of the list; servers
    // already listed are still refreshed once it is reached.
    if (b->listedThisUpdate >= settings.maxServersPerUpdate) {
      ++b->stats.answersDropped;
      if (!b->capSaid) {
        b->capSaid = true;
        detail::Log("ServerBrowser::Think: more than " + std::to_string(settings.maxServersPerUpdate) +
                    " servers answered; the rest are ignored");
      }
      return;
    }
    b->servers.push_back(std::make_unique<SbServer>());
    server = b->servers.back().get();
    server->ip = ip;
    server->port = port;
    ++b->listedThisUpdate;
  }
  // Swapped to avoid a copy; from here on b->answer holds the server's former keys.
  server->keys.swap(b->answer.keys);
  const uint64_t now = platform::Milliseconds();
  // The time runs from just before the first query to the moment this answer is read, so it
  // includes the wait for SbThink: sent at 1000 and read at 1045 gives 45, even if the datagram
  // arrived earlier. The cap keeps the cast within int32_t.
  server->ping = static_cast<int32_t>(std::min<uint64_t>(now - b->sentMs, 0x7FFFFFFF));
  ++b->stats.answersListed;
  // New and refreshed servers are reported with the same reason.
  Report(b, SbReason::kServerUpdated, server);
}

const std::string* Value(SbServer* server, std::string_view key) {
  if (!server) return nullptr;
  for (const auto& [name, value] : server->keys) {
    if (name == key) return &value;
  }
  return nullptr;
}

}  // namespace

ServerBrowser* SbCreate(std::string_view queryGame, std::string_view /*ownGame*/, std::string_view /*secretKey*/,
                        int32_t /*version*/, int32_t /*maxConcurrentUpdates*/, int32_t /*queryVersion*/,
                        bool lanBrowsing, SbCallback callback, void* context) {
  uint8_t probe[kMaxQueryBytes];
  if (!lanBrowsing) {
    detail::Log("ServerBrowser::Create: there is no master server; only LAN browsing is offered");
    return nullptr;
  }
  // A trial write that checks the name now, because SbLanUpdate sends its query without looking
  // for a size of 0.
  if (WriteLanQuery(0, queryGame, probe, sizeof probe) == 0) {
    detail::Log("ServerBrowser::Create: an invalid game name");
    return nullptr;
  }
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    detail::Log(std::string("ServerBrowser::Create: no socket (") + std::strerror(errno) + ")");
    return nullptr;
  }
  const int on = 1;
  // Without this option the system refuses sends to a broadcast address.
  setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  uint32_t bindIp = 0;
  uint16_t ignored = 0;
  // An address that does not parse becomes 0, meaning all interfaces. The port stays 0, so the
  // system picks a free one, and getsockname below reads it back for localPort.
  if (!StringToAddress(GetKitSettings().bindAddress, &bindIp, &ignored)) bindIp = 0;
  local.sin_addr.s_addr = bindIp;
  socklen_t size = sizeof local;
  if (bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size) != 0) {
    detail::Log(std::string("ServerBrowser::Create: the socket could not be bound (") + std::strerror(errno) + ")");
    close(fd);
    return nullptr;
  }
  ServerBrowser* b = detail::KitNew<ServerBrowser>();
  if (!b) {
    close(fd);
    return nullptr;
  }
  b->fd = fd;
  b->localPort = ntohs(local.sin_port);
  b->queryGame.assign(queryGame);
  b->callback = callback;
  b->context = context;
  // Answers to an earlier browser on the same port must not pass for ours.
  b->requestId = static_cast<uint32_t>(platform::Microseconds() * 2654435761u) ^ (uint32_t{b->localPort} << 16);
  return b;
}

// Must be called regularly: it reads at most `batch` datagrams without blocking, then ends the
// update once the settle time has passed. Reading comes first so that answers already waiting can
// still be listed.
void SbThink(ServerBrowser* b) {
  if (!b) return;
  const int32_t batch = std::max(1, GetKitSettings().receiveBatch);
  // One byte larger than the longest answer, so an oversized datagram shows a length above the
  // limit instead of being cut to exactly that limit.
  uint8_t buffer[kMaxAnswerBytes + 1];
  for (int32_t i = 0; i < batch && b->fd >= 0; ++i) {
    sockaddr_in from{};
    socklen_t size = sizeof from;
    const ssize_t got = recvfrom(b->fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &size);
    if (got < 0) {
      // Port-unreachable notes of earlier queries may surface here; they end this round only.
      break;
    }
    HandleAnswer(b, buffer, static_cast<size_t>(got), from.sin_addr.s_addr, ntohs(from.sin_port));
  }
  if (b->updating &&
      platform::Milliseconds() - b->sentMs >= static_cast<uint64_t>(std::max(0, GetKitSettings().browseSettleMs))) {
    // Cleared before the report so that the callback sees a finished update and may start the next
    // one.
    b->updating = false;
    Report(b, SbReason::kUpdateComplete, nullptr);
  }
}

// Sends no kServerDeleted; SbServer pointers obtained earlier are invalid afterwards.
void SbClearServers(ServerBrowser* b) {
  if (b) b->servers.clear();
}

// Sends the query to each port of the range on each target and returns without waiting; SbThink
// collects the answers. Servers from earlier updates stay listed.
Result SbLanUpdate(ServerBrowser* b, uint16_t startPort, uint16_t endPort) {
  if (!b) return Result::kInvalidConnection;
  // Both ends are included, so a difference of kMaxBrowsePorts - 1 is exactly the widest range
  // allowed.
  if (startPort == 0 || endPort < startPort || endPort - startPort >= kMaxBrowsePorts) {
    detail::Log("ServerBrowser::Update: the port range " + std::to_string(startPort) + "-" + std::to_string(endPort) +
                " is empty or wider than " + std::to_string(kMaxBrowsePorts) + " ports");
    return Result::kInvalidMessage;
  }
  uint8_t query[kMaxQueryBytes];
  ++b->requestId;
  const size_t size = WriteLanQuery(b->requestId, b->queryGame, query, sizeof query);
  // Set before sending and left set even when nothing could be sent, so SbThink still reports
  // kUpdateComplete after the settle time.
  b->updating = true;
  b->startPort = startPort;
  b->endPort = endPort;
  b->listedThisUpdate = 0;
  b->capSaid = false;
  b->sentMs = platform::Milliseconds();
  bool anySent = false;
  for (uint32_t target : BrowseTargets()) {
    bool failed = false;
    // The counter is 32 bits wide because a uint16_t would wrap from 65535 to 0 and the loop would
    // never end when endPort is 65535.
    for (uint32_t port = startPort; port <= endPort; ++port) {
      sockaddr_in to{};
      to.sin_family = AF_INET;
      to.sin_addr.s_addr = target;
      to.sin_port = htons(static_cast<uint16_t>(port));
      if (::sendto(b->fd, query, size, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) < 0) {
        // A refused earlier datagram may be reported on this one; anything else ends the target.
        if (errno == ECONNREFUSED) continue;
        detail::Log("ServerBrowser::Update: the query to " + AddressToString(target) + " failed (" +
                    std::strerror(errno) + ")");
        failed = true;
        break;
      }
      anySent = true;
      ++b->stats.queriesSent;
    }
    // Reported once per failed target; the remaining targets are still tried.
    if (failed) Report(b, SbReason::kQueryError, nullptr);
  }
  return anySent ? Result::kSuccess : Result::kNetworkError;
}

bool SbIsUpdating(ServerBrowser* b) { return b && b->updating; }
int32_t SbServerCount(ServerBrowser* b) { return b ? static_cast<int32_t>(b->servers.size()) : 0; }
SbServer* SbServerAt(ServerBrowser* b, int32_t index) {
  if (!b || index < 0 || static_cast<size_t>(index) >= b->servers.size()) return nullptr;
  return b->servers[static_cast<size_t>(index)].get();
}

void SbFree(ServerBrowser* b) {
  if (!b) return;
  if (b->fd >= 0) close(b->fd);
  detail::KitDelete(b);
}

uint16_t SbLocalPort(ServerBrowser* b) { return b ? b->localPort : 0; }

// The returned pointer belongs to the server's key list and lasts until that server's next answer
// or its removal.
const char* SbGetString(SbServer* server, std::string_view key, const char* defaultValue) {
  const std::string* value = Value(server, key);
  return value ? value->c_str() : defaultValue;
}

int32_t SbGetInt(SbServer* server, std::string_view key, int32_t defaultValue) {
  const std::string* value = Value(server, key);
  if (!value) return defaultValue;
  int32_t result = 0;
  const char* end = value->data() + value->size();
  // The whole value must be a number in range: "12" gives 12, while "12a", "+5", an empty value
  // and an overflow give the default.
  const auto [at, error] = std::from_chars(value->data(), end, result);
  return error == std::errc() && at == end ? result : defaultValue;
}

int32_t SbKeyCount(SbServer* server) { return server ? static_cast<int32_t>(server->keys.size()) : 0; }
uint32_t SbGetPublicIp(SbServer* server) { return server ? server->ip : 0; }
std::string SbGetPublicAddress(SbServer* server) { return server ? AddressToString(server->ip) : std::string(); }
uint16_t SbGetPublicPort(SbServer* server) { return server ? server->port : 0; }
int32_t SbGetPing(SbServer* server) { return server ? server->ping : -1; }

SbStats SbGetStats(ServerBrowser* b) { return b ? b->stats : SbStats{}; }

}  // namespace platform::gamespy
