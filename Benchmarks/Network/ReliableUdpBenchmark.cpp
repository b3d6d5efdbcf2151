// The network kit's send and receive path against plain UDP sockets, in the same run. A batch is
// 64 messages of one size from one socket to another on 127.0.0.1: through the kit, reliable
// (framed, kept until acknowledged, one acknowledgement back per Think) and unreliable; plainly,
// 64 sendto and 64 recvfrom calls and one small datagram back for the acknowledgement.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "benchmarks/Support/RatioReport.h"
#include "platform/GameSpy/GameSpy.h"

namespace {

namespace gs = platform::gamespy;

constexpr int kBatch = 64;
// Shared by the callback and KitBatch, which sets it to zero before each batch. Both ends use the
// same callbacks, but only one end sends messages, so the count is that of the receiving end.
int g_received = 0;

void OnReceived(gs::KitConnection*, uint8_t*, int32_t, bool) { ++g_received; }

// Lives at namespace scope, so the pointer given to Accept and Connect stays valid for as long as
// any connection uses it.
const gs::ConnectionCallbacks kCallbacks{nullptr, &OnReceived, nullptr};

void OnAttempt(gs::KitSocket*, gs::KitConnection* connection, uint32_t, uint16_t) {
  gs::Accept(connection, &kCallbacks);
}

// Two kit sockets with one connection between them.
struct KitPair {
  gs::KitSocket* a = nullptr;
  gs::KitSocket* b = nullptr;
  gs::KitConnection* ab = nullptr;
  // Stays false on each early return of the constructor, so KitBatch can tell a failed setup from
  // a usable pair.
  bool ok = false;
  KitPair() {
    // Has to come before the sockets are created: ":0" names no address, so the bind address comes
    // from these settings. Port 0 lets the system choose, and GetLocalPort reads the choice back
    // for Connect.
    gs::KitSettings settings;
    settings.bindAddress = "127.0.0.1";
    gs::SetKitSettings(settings);
    if (gs::CreateSocket(&a, ":0", 0, 0, nullptr) != gs::Result::kSuccess) return;
    if (gs::CreateSocket(&b, ":0", 0, 0, nullptr) != gs::Result::kSuccess) return;
    // The listener is in place before Connect, so the attempt finds someone to accept it.
    gs::Listen(b, &OnAttempt);
    const std::string to = "127.0.0.1:" + std::to_string(gs::GetLocalPort(b));
    if (gs::Connect(a, &ab, to.c_str(), 5000, &kCallbacks) != gs::Result::kSuccess) return;
    // Both ends run in this thread, so each must be given its turn for the handshake to go back
    // and forth. The limit of 1000 rounds turns a failed connection into ok = false instead of an
    // endless loop.
    for (int i = 0; i < 1000 && gs::GetConnectionState(ab) != gs::ConnectionState::kConnected; ++i) {
      gs::Think(b);
      gs::Think(a);
    }
    ok = gs::GetConnectionState(ab) == gs::ConnectionState::kConnected;
  }
  ~KitPair() {
    gs::CloseSocket(a);
    gs::CloseSocket(b);
  }
};

// The reliable and unreliable cases run the same steps and differ only in the flag passed to Send,
// so the gap between their times comes from that flag.
void KitBatch(benchmark::State& state, bool reliable) {
  KitPair pair;
  if (!pair.ok) {
    state.SkipWithError("no kit connection on 127.0.0.1");
    return;
  }
  const std::vector<uint8_t> message(static_cast<size_t>(state.range(0)), 0x5A);
  for (auto _ : state) {
    g_received = 0;
    for (int i = 0; i < kBatch; ++i) {
      gs::Send(pair.ab, message.data(), static_cast<int32_t>(message.size()), reliable);
    }
    // Stops as soon as all 64 messages are in. The limit on spins makes a lost message end in the
    // error below rather than hang the run.
    for (int spins = 0; g_received < kBatch && spins < 100000; ++spins) gs::Think(pair.b);
    gs::Think(pair.a);  // the acknowledgement
    if (g_received != kBatch) {
      state.SkipWithError("messages lost on 127.0.0.1");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

void KitReliable(benchmark::State& state) { KitBatch(state, true); }
void KitUnreliable(benchmark::State& state) { KitBatch(state, false); }

// Non-blocking, unlike a default socket, so a receive with nothing waiting returns -1 at once and
// the loops in Plain can poll. Port 0 again lets the system choose the port.
int PlainSocket(uint16_t* port) {
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
  socklen_t length = sizeof local;
  getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length);
  *port = ntohs(local.sin_port);
  return fd;
}

void Plain(benchmark::State& state) {
  uint16_t portA = 0, portB = 0;
  const int a = PlainSocket(&portA);
  const int b = PlainSocket(&portB);
  sockaddr_in toB{}, toA{};
  toB.sin_family = toA.sin_family = AF_INET;
  toB.sin_addr.s_addr = toA.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  toB.sin_port = htons(portB);
  toA.sin_port = htons(portA);
  const std::vector<uint8_t> message(static_cast<size_t>(state.range(0)), 0x5A);
  // Larger than the biggest possible UDP payload, so no datagram is cut short.
  std::vector<uint8_t> buffer(65536);
  const uint8_t ack[14] = {};
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) {
      sendto(a, message.data(), message.size(), 0, reinterpret_cast<sockaddr*>(&toB), sizeof toB);
    }
    int received = 0;
    // An empty poll also uses up a spin, so the loop ends after 100000 tries even if datagrams are
    // missing.
    for (int spins = 0; received < kBatch && spins < 100000; ++spins) {
      sockaddr_in from{};
      socklen_t length = sizeof from;
      if (recvfrom(b, buffer.data(), buffer.size(), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &length) >= 0) {
        ++received;
      }
    }
    sendto(b, ack, sizeof ack, 0, reinterpret_cast<sockaddr*>(&toA), sizeof toA);
    // Polls until the small datagram arrives. This takes it off the socket within the same batch,
    // as the kit's sender does with its acknowledgement.
    while (recv(a, buffer.data(), buffer.size(), MSG_DONTWAIT) < 0) {
    }
    // Leaves by break so the two descriptors are closed below; KitBatch can simply return because
    // KitPair closes its sockets in its destructor.
    if (received != kBatch) {
      state.SkipWithError("datagrams lost on 127.0.0.1");
      break;
    }
  }
  close(a);
  close(b);
  state.SetItemsProcessed(state.iterations() * kBatch);
}

// The argument becomes part of the reported name, such as KitReliable/64. The sizes in main's loop
// must be the same, or the medians it asks for don't exist.
BENCHMARK(KitReliable)->Arg(64)->Arg(1024);
BENCHMARK(KitUnreliable)->Arg(64)->Arg(1024);
BENCHMARK(Plain)->Arg(64)->Arg(1024);

}  // namespace

int main(int argc, char** argv) {
  bench::InitializeWithRepetitions(argc, argv, 20, true, 0.05);
  bench::RatioReporter reporter(bench::RatioReporter::Clock::CpuOnOneThread);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (reporter.Failed()) return 1;
  for (const char* size : {"64", "1024"}) {
    const double reliable = reporter.Median(std::string("KitReliable/") + size);
    const double unreliable = reporter.Median(std::string("KitUnreliable/") + size);
    const double plain = reporter.Median(std::string("Plain/") + size);
    if (reliable <= 0.0 || unreliable <= 0.0 || plain <= 0.0) return 1;
    // The medians are scaled by 1e6 for printing: 0.00013 against a plain 0.0001 shows as 130.0 us
    // and 100.0 us, with a ratio of 1.30.
    std::printf("\n%d messages of %s bytes over 127.0.0.1: kit reliable %.1f us, kit unreliable %.1f us, plain UDP %.1f us; "
                "ratios %.2f and %.2f (goal at most 1.5)\n",
                kBatch, size, reliable * 1e6, unreliable * 1e6, plain * 1e6, reliable / plain, unreliable / plain);
  }
  return 0;
}
