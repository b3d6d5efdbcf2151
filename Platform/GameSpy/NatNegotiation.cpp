// NAT negotiation. The service that found a path through two NAT routers no longer exists; the
// in-process service hub pairs negotiations instead. A paired side sends one punch packet to its
// partner over its own socket (as the path through a router would be opened) and reports the
// partner's address. Without a hub every start fails.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <mutex>

#include "platform/GameSpy/GameSpy.h"
#include "platform/GameSpy/KitSupport.h"
#include "platform/GameSpy/ReliableFrame.h"
#include "platform/GameSpy/ServiceHub.h"
#include "platform/System/MonotonicClock.h"

namespace platform::gamespy {
namespace {

struct Negotiation {
  Negotiation* next = nullptr;
  int systemSocket = -1;
  uint16_t localPort = 0;
  int32_t cookie = 0;
  int32_t clientIndex = 0;
  NatProgressCallback progress = nullptr;
  NatCompletedCallback completed = nullptr;
  void* userData = nullptr;
  uint64_t startedMs = 0;
  uint64_t reportedMs = 0;
  // Waiting for a partner; reported (kept a while for the partner's punch); ended (to be freed).
  enum class Phase { kWaiting, kReported, kEnded } phase = Phase::kWaiting;
  bool registered = false;
};
using Phase = Negotiation::Phase;

std::recursive_mutex g_mutex;
Negotiation* g_head = nullptr;
bool g_thinking = false;
std::atomic<bool> g_serviceSaid{false};

void Withdraw(Negotiation* n) {
  if (!n->registered) return;
  n->registered = false;
  if (ServiceHub* hub = InstalledServiceHub()) hub->RemoveNegotiation(n->cookie, n->systemSocket);
}

void FreeDone() {
  Negotiation** link = &g_head;
  while (*link) {
    Negotiation* n = *link;
    if (n->phase == Phase::kEnded) {
      *link = n->next;
      Withdraw(n);
      detail::KitDelete(n);
    } else {
      link = &n->next;
    }
  }
}

void Punch(const Negotiation& n, uint16_t port) {
  uint8_t packet[kNatPacketBytes];
  WriteNatPacket(packet, NatPacket{kNatVersion, kNatPunch, n.cookie, static_cast<uint8_t>(n.clientIndex)});
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  to.sin_port = htons(port);
  sendto(n.systemSocket, packet, sizeof packet, MSG_DONTWAIT | MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&to), sizeof to);
}

}  // namespace

namespace detail {

void ForgetServiceSaid() { g_serviceSaid.store(false); }

// A kit socket closes: its negotiations end without a report.
void ForgetNatSocket(int systemSocket) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  for (Negotiation* n = g_head; n; n = n->next) {
    if (n->systemSocket == systemSocket) {
      Withdraw(n);
      n->phase = Phase::kEnded;
    }
  }
  if (!g_thinking) FreeDone();
}

}  // namespace detail

NatStartResult StartNatNegotiation(int systemSocket, int32_t cookie, int32_t clientIndex, NatProgressCallback progress,
                                   NatCompletedCallback completed, void* userData) {
  if (systemSocket < 0 || cookie == 0 || !completed || clientIndex < 0 || clientIndex > 1) {
    return NatStartResult::kInvalidArguments;
  }
  ServiceHub* hub = InstalledServiceHub();
  if (!hub) {
    if (!g_serviceSaid.exchange(true)) {
      detail::Log("NatNegotiation::Start: there is no NAT-negotiation service; negotiated connections fail");
    }
    return NatStartResult::kNoService;
  }
  sockaddr_in local{};
  socklen_t length = sizeof local;
  if (getsockname(systemSocket, reinterpret_cast<sockaddr*>(&local), &length) != 0 || local.sin_family != AF_INET) {
    return NatStartResult::kInvalidArguments;
  }
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  int32_t count = 0;
  for (Negotiation* n = g_head; n; n = n->next) count += n->phase == Phase::kWaiting ? 1 : 0;
  if (count >= GetKitSettings().natNegotiationsCap) return NatStartResult::kLimitReached;
  Negotiation* n = detail::KitNew<Negotiation>();
  if (!n) return NatStartResult::kLimitReached;
  n->systemSocket = systemSocket;
  n->localPort = ntohs(local.sin_port);
  n->cookie = cookie;
  n->clientIndex = clientIndex;
  n->progress = progress;
  n->completed = completed;
  n->userData = userData;
  n->startedMs = platform::Milliseconds();
  n->registered = true;
  hub->AddNegotiation(cookie, systemSocket, n->localPort);
  Negotiation** link = &g_head;
  while (*link) link = &(*link)->next;
  *link = n;
  return NatStartResult::kSuccess;
}

void NatThink() {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  if (g_thinking) return;
  g_thinking = true;
  const uint64_t now = platform::Milliseconds();
  const auto timeout = static_cast<uint64_t>(GetKitSettings().natTimeoutMs);
  // Negotiations started by callbacks join the walk; ended ones are freed after it.
  for (Negotiation* n = g_head; n; n = n->next) {
    if (n->phase == Phase::kReported && now - n->reportedMs >= timeout) n->phase = Phase::kEnded;
    if (n->phase != Phase::kWaiting) continue;
    ServiceHub* hub = InstalledServiceHub();
    uint16_t port = 0;
    if (hub && n->registered && hub->FindPartner(n->cookie, n->systemSocket, &port)) {
      n->phase = Phase::kReported;
      n->reportedMs = now;
      if (n->progress) n->progress(1, n->userData);
      Punch(*n, port);
      n->completed(NatOutcome::kSuccess, n->systemSocket, htonl(INADDR_LOOPBACK), port, n->userData);
    } else if (now - n->startedMs >= timeout) {
      n->phase = Phase::kEnded;
      Withdraw(n);
      n->completed(NatOutcome::kTimedOut, n->systemSocket, 0, 0, n->userData);
    }
  }
  g_thinking = false;
  // Reported negotiations leave the hub only now, so that a partner later in the same walk still
  // found them.
  for (Negotiation* n = g_head; n; n = n->next) {
    if (n->phase != Phase::kWaiting) Withdraw(n);
  }
  FreeDone();
}

void FreeNatNegotiations() {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  for (Negotiation* n = g_head; n; n = n->next) {
    Withdraw(n);
    n->phase = Phase::kEnded;
  }
  if (!g_thinking) FreeDone();
}

int32_t NatNegotiationCount() {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  int32_t count = 0;
  for (Negotiation* n = g_head; n; n = n->next) count += n->phase == Phase::kEnded ? 0 : 1;
  return count;
}

bool ProcessNatDatagram(const uint8_t* bytes, size_t length, uint32_t, uint16_t) {
  NatPacket packet;
  if (!bytes || !ReadNatPacket(bytes, length, packet) || packet.type != kNatPunch) return false;
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  // The partner's punch: the path to it is open (ours is reported already, or will be).
  ServiceHub* hub = InstalledServiceHub();
  for (Negotiation* n = g_head; n; n = n->next) {
    if (n->phase == Phase::kEnded) continue;
    if (n->cookie == packet.cookie || (hub && hub->ArePartners(n->cookie, packet.cookie))) return true;
  }
  return false;
}

}  // namespace platform::gamespy
