// The LAN query path against plain UDP in the same run. One round: a query of 18 bytes goes from
// the browser's socket to the reporter's on 127.0.0.1, the reporter reads it, builds the answer
// of the eleven published keys through its callbacks and sends it back, and the browser reads
// the answer into its keys. Plainly: the same 18 bytes one way, a ready answer of the same size
// back, each copied out of the receive buffer.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "benchmarks/Support/RatioReport.h"
#include "platform/GameSpy/LanQuery.h"

namespace {

namespace gs = platform::gamespy;

// Four lists share this order: kValues[i] is the answer for kKeys[i], and names[i] in Plain is the
// text written for the same key. Adding or moving a key means changing all of them, and the count
// of 11 checked in Kit.
constexpr int32_t kKeys[] = {50, 4, 11, 5, 51, 52, 53, 2, 8, 10, 3};
const char* const kValues[] = {"Commander", "44497", "openwaiting", "Kursk_summer", "{8a4f-22c1}", "{8a4f-22c1}",
                               "stage-17", "duvidozivo", "3", "4", "1.0.2.117"};

// The zeroed sin_port asks the system for a free port, so runs don't clash over a fixed one, and
// getsockname then reads back the port that was chosen. The socket stays blocking, which both
// benchmarks rely on: their receive calls wait for the datagram instead of polling.
int Socket(uint16_t* port) {
  const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // getsockname reads this as the room available and writes the real length back, so it has to be
  // set beforehand.
  socklen_t size = sizeof local;
  bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
  getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size);
  *port = ntohs(local.sin_port);
  return fd;
}

// Takes the port in host order, as Socket hands it out, and converts it to network order here.
sockaddr_in To(uint16_t port) {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  to.sin_port = htons(port);
  return to;
}

// Members are initialised in the order they are declared, so the ports have to stand before the
// sockets. If a port came after its socket, its = 0 would wipe the number Socket had just stored
// through the pointer.
struct Pair {
  uint16_t reporterPort = 0, browserPort = 0;
  int reporter = Socket(&reporterPort);
  int browser = Socket(&browserPort);
  ~Pair() {
    close(reporter);
    close(browser);
  }
};

void Kit(benchmark::State& state) {
  Pair pair;
  // Starts from the settings in force and changes one field, so the others keep their values.
  gs::KitSettings settings = gs::GetKitSettings();
  settings.maxAnswersPerSecond = 1 << 30;  // the benchmark is the flood the cap is for
  gs::SetKitSettings(settings);
  // These four strings also stand in Plain's names array; change them in both places, or the ready
  // answer no longer matches the kit's in size.
  gs::QrRegisterKey(50, "DUZ_KEY_NICK");
  gs::QrRegisterKey(51, "DUZ_KEY_HOSTID");
  gs::QrRegisterKey(52, "DUZ_KEY_UNIQUEID");
  gs::QrRegisterKey(53, "DUZ_KEY_STAGEID");
  gs::QrCallbacks callbacks;
  // Only the server type lists keys. The other types leave the buffer empty, so the answer should
  // read back with exactly the 11 server keys.
  callbacks.keyList = [](gs::QrKeyType type, gs::QrKeyBuffer* keys, void*) {
    if (type != gs::QrKeyType::kServer) return;
    for (int32_t id : kKeys) gs::QrKeyBufferAdd(keys, id);
  };
  // Looks the id up in kKeys and adds the value at the same index: id 51 is at index 4, so it
  // gives "{8a4f-22c1}". The ids are distinct, so at most one value is added, and an unlisted id
  // adds none.
  callbacks.serverKey = [](int32_t id, gs::QrBuffer* reply, void*) {
    for (size_t i = 0; i < std::size(kKeys); ++i) {
      if (kKeys[i] == id) gs::QrBufferAdd(reply, kValues[i]);
    }
  };
  callbacks.count = [](gs::QrKeyType type, void*) { return type == gs::QrKeyType::kPlayer ? 1 : 0; };
  gs::QueryReporter* qr = nullptr;
  gs::QrStart(&qr, pair.reporter, pair.reporterPort, "duvidozivo", "k", false, false, callbacks, nullptr);
  uint8_t query[gs::kMaxQueryBytes];
  uint8_t buffer[2048];
  gs::LanAnswer answer;
  const sockaddr_in to = To(pair.reporterPort);
  // The sender's address is the same in each round, so it is converted once, outside the timed
  // loop; only the port is taken from the received datagram.
  uint32_t loopback = 0;
  gs::StringToAddress("127.0.0.1", &loopback, nullptr);
  uint32_t id = 1;
  for (auto _ : state) {
    // The id is raised before use, so the first query carries 2 and consecutive rounds carry
    // different ids.
    const size_t size = gs::WriteLanQuery(++id, "duvidozivo", query, sizeof query);
    sendto(pair.browser, query, size, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    sockaddr_in from{};
    socklen_t fromSize = sizeof from;
    // One thread plays both ends. This works because the query has already been sent when the
    // reporter's socket is read.
    const ssize_t got = recvfrom(pair.reporter, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &fromSize);
    // The answer has to be sent within this call: the next line blocks on the browser's socket,
    // and nothing else runs in this thread that could send it later.
    gs::QrParseQuery(qr, buffer, static_cast<int32_t>(got), loopback, ntohs(from.sin_port));
    const ssize_t back = recv(pair.browser, buffer, sizeof buffer, 0);
    // A short or unreadable answer would make the kit look faster than it is, so it ends the run
    // as an error. It leaves by break, not return, so that QrShutdown still runs.
    if (!gs::ParseLanAnswer(buffer, static_cast<size_t>(back), 64, &answer) || answer.keys.size() != 11) {
      state.SkipWithError("the answer did not read");
      break;
    }
    benchmark::DoNotOptimize(answer.keys.data());
  }
  gs::QrShutdown(qr);
}

void Plain(benchmark::State& state) {
  Pair pair;
  // A ready answer of the kit's size.
  gs::LanAnswerWriter writer;
  writer.Begin(1, "duvidozivo", 64);
  const char* const names[] = {"DUZ_KEY_NICK", "hostport", "gamemode", "mapname", "DUZ_KEY_HOSTID",
                               "DUZ_KEY_UNIQUEID", "DUZ_KEY_STAGEID", "gamename", "numplayers", "maxplayers",
                               "gamever"};
  for (size_t i = 0; i < std::size(kKeys); ++i) writer.Add(names[i], kValues[i]);
  const std::vector<uint8_t> answer(writer.Data(), writer.Data() + writer.Size());
  // Only the length matters here, since the plain reporter copies the bytes without reading them.
  const std::vector<uint8_t> query(18, 0xFE);
  uint8_t buffer[2048];
  // As large as the receive buffer, so the copies below fit and nothing is allocated inside the
  // timed loop.
  std::vector<uint8_t> copy(2048);
  const sockaddr_in to = To(pair.reporterPort);
  for (auto _ : state) {
    sendto(pair.browser, query.data(), query.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    sockaddr_in from{};
    socklen_t fromSize = sizeof from;
    const ssize_t got = recvfrom(pair.reporter, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &fromSize);
    std::copy(buffer, buffer + got, copy.begin());
    // Replies to the address recvfrom filled in, which is the browser's socket.
    sendto(pair.reporter, answer.data(), answer.size(), 0, reinterpret_cast<const sockaddr*>(&from), sizeof from);
    const ssize_t back = recv(pair.browser, buffer, sizeof buffer, 0);
    std::copy(buffer, buffer + back, copy.begin());
    benchmark::DoNotOptimize(copy.data());
  }
}

BENCHMARK(Kit);
BENCHMARK(Plain);

}  // namespace

int main(int argc, char** argv) {
  bench::InitializeWithRepetitions(argc, argv, 20, true, 0.05);
  bench::RatioReporter reporter(bench::RatioReporter::Clock::CpuOnOneThread);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (reporter.Failed()) return 1;
  // The names must match the registered functions. A median of zero or less counts as a failed
  // run, which also keeps the division below from dividing by zero.
  const double kit = reporter.Median("Kit");
  const double plain = reporter.Median("Plain");
  if (kit <= 0.0 || plain <= 0.0) return 1;
  std::printf("\nA query and its answer of 11 keys over 127.0.0.1: kit %.2f us, plain UDP %.2f us; ratio %.2f (goal at most 1.5)\n",
              kit * 1e6, plain * 1e6, kit / plain);
  return 0;
}
