// The GT2 net layer's send and reassembly path against the network kit alone, in the same run.
// A batch is 64 packets of one size. GT2: the layer queues them, cuts them into pieces in its
// Think and sends them to a kit socket; that socket sends the same pieces back, and the layer puts
// the packets together again. Plain: one kit socket sends the same pieces (cut beforehand) to the
// other, which sends them back, and the first collects each packet's bytes into a buffer. The
// wire traffic is the same, so the ratio is the layer's own cost: its locks, its queue, its table,
// its filters and its reassembly.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/Transport/hrxTransport.h"
#include "benchmarks/Support/RatioReport.h"
#include "online/Online/gsNetLayerGT2.h"
#include "platform/GameSpy/GameSpy.h"

namespace {

namespace kit = platform::gamespy;
using gs::appNetLayerGT2;
using Bytes = std::vector<uint8_t>;

constexpr int kBatch = 64;

// The far side: a kit socket that accepts one connection and counts (and keeps) what arrives.
struct Far {
  kit::KitSocket* socket = nullptr;
  kit::KitConnection* connection = nullptr;
  int received = 0;

  static Far& Of(kit::KitConnection* c) { return *static_cast<Far*>(kit::GetSocketData(kit::GetConnectionSocket(c))); }
  static const kit::ConnectionCallbacks& Callbacks() {
    static const kit::ConnectionCallbacks callbacks{
        nullptr, [](kit::KitConnection* c, uint8_t*, int32_t, bool) { ++Of(c).received; }, nullptr};
    return callbacks;
  }
  bool Open() {
    if (kit::CreateSocket(&socket, ":0", 0, 0, nullptr) != kit::Result::kSuccess) return false;
    kit::SetSocketData(socket, this);
    kit::Listen(socket, [](kit::KitSocket* s, kit::KitConnection* c, uint32_t, uint16_t) {
      static_cast<Far*>(kit::GetSocketData(s))->connection = c;
      kit::Accept(c, &Callbacks());
    });
    return true;
  }
  ~Far() {
    if (socket != nullptr) kit::CloseSocket(socket);
  }
  std::string Address() const { return "127.0.0.1:" + std::to_string(kit::GetLocalPort(socket)); }
  void SendBack(const std::vector<Bytes>& pieces) const {
    for (int i = 0; i < kBatch; ++i) {
      for (const Bytes& piece : pieces) kit::Send(connection, piece.data(), static_cast<int32_t>(piece.size()), true);
    }
  }
};

void UseLoopback() {
  kit::KitSettings settings;
  settings.bindAddress = "127.0.0.1";
  kit::SetKitSettings(settings);
}

void GT2Layer(benchmark::State& state) {
  UseLoopback();
  Far far;
  gs::GT2LayerSettings settings;
  settings.basePort = 0;
  appNetLayerGT2 layer(settings);
  if (!far.Open() || !layer.Open()) {
    state.SkipWithError("no sockets on 127.0.0.1");
    return;
  }
  const std::u16string uri = u"udp://game@" + std::u16string(far.Address().begin(), far.Address().end());
  const int32_t id = layer.Connect(uri.c_str());
  appNetLayerGT2::ConnectionInfo info;
  for (int i = 0; i < 10000 && (far.connection == nullptr || info.state != appNetLayerGT2::kStateConnected); ++i) {
    layer.Think();
    kit::Think(far.socket);
    layer.GetConnectionInfo(id, &info);
  }
  if (info.state != appNetLayerGT2::kStateConnected) {
    state.SkipWithError("no connection on 127.0.0.1");
    return;
  }
  const Bytes packet(static_cast<size_t>(state.range(0)), 0x5A);
  const std::vector<Bytes> pieces = appNetLayerGT2::SplitIntoPieces(packet.data(), static_cast<uint32_t>(packet.size()));
  const int piecesPerBatch = kBatch * static_cast<int>(pieces.size());
  for (auto _ : state) {
    far.received = 0;
    for (int i = 0; i < kBatch; ++i) layer.Send(id, packet.data(), static_cast<uint32_t>(packet.size()));
    const uint64_t before = layer.PacketsReceived();
    // Both sides think while waiting: at most the send window of pieces is in flight.
    layer.Think();
    for (int spins = 0; far.received < piecesPerBatch && spins < 100000; ++spins) {
      kit::Think(far.socket);
      layer.Think();
    }
    far.SendBack(pieces);
    for (int spins = 0; layer.PacketsReceived() - before < kBatch && spins < 100000; ++spins) {
      layer.Think();
      kit::Think(far.socket);
    }
    if (far.received != piecesPerBatch || layer.PacketsReceived() - before != kBatch) {
      state.SkipWithError("packets lost on 127.0.0.1");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * kBatch * 2);
}

// The near side of the plain case: a kit socket that collects each packet from the pieces.
struct Near {
  kit::KitSocket* socket = nullptr;
  kit::KitConnection* connection = nullptr;
  bool connected = false;
  Bytes collected;
  int packets = 0;

  static Near& Of(kit::KitConnection* c) { return *static_cast<Near*>(kit::GetSocketData(kit::GetConnectionSocket(c))); }
  static const kit::ConnectionCallbacks& Callbacks() {
    static const kit::ConnectionCallbacks callbacks{
        [](kit::KitConnection* c, kit::Result r) { Of(c).connected = r == kit::Result::kSuccess; },
        [](kit::KitConnection* c, uint8_t* message, int32_t length, bool) {
          Near& near = Of(c);
          near.collected.insert(near.collected.end(), message + 4, message + length);
          if (message[0] == 0xA1) {
            ++near.packets;
            near.collected.clear();
          }
        },
        nullptr};
    return callbacks;
  }
  ~Near() {
    if (socket != nullptr) kit::CloseSocket(socket);
  }
};

void PlainKit(benchmark::State& state) {
  UseLoopback();
  Far far;
  Near near;
  if (!far.Open() || kit::CreateSocket(&near.socket, ":0", 0, 0, nullptr) != kit::Result::kSuccess) {
    state.SkipWithError("no sockets on 127.0.0.1");
    return;
  }
  kit::SetSocketData(near.socket, &near);
  kit::Connect(near.socket, &near.connection, far.Address().c_str(), 5000, &Near::Callbacks());
  for (int i = 0; i < 10000 && (!near.connected || far.connection == nullptr); ++i) {
    kit::Think(far.socket);
    kit::Think(near.socket);
  }
  if (!near.connected) {
    state.SkipWithError("no connection on 127.0.0.1");
    return;
  }
  const Bytes packet(static_cast<size_t>(state.range(0)), 0x5A);
  const std::vector<Bytes> pieces = appNetLayerGT2::SplitIntoPieces(packet.data(), static_cast<uint32_t>(packet.size()));
  const int piecesPerBatch = kBatch * static_cast<int>(pieces.size());
  for (auto _ : state) {
    far.received = 0;
    for (int i = 0; i < kBatch; ++i) {
      for (const Bytes& piece : pieces) kit::Send(near.connection, piece.data(), static_cast<int32_t>(piece.size()), true);
    }
    near.packets = 0;
    kit::Think(near.socket);
    for (int spins = 0; far.received < piecesPerBatch && spins < 100000; ++spins) {
      kit::Think(far.socket);
      kit::Think(near.socket);
    }
    far.SendBack(pieces);
    for (int spins = 0; near.packets < kBatch && spins < 100000; ++spins) {
      kit::Think(near.socket);
      kit::Think(far.socket);
    }
    if (far.received != piecesPerBatch || near.packets != kBatch) {
      state.SkipWithError("packets lost on 127.0.0.1");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * kBatch * 2);
}

BENCHMARK(GT2Layer)->Arg(64)->Arg(1024)->Arg(4096);
BENCHMARK(PlainKit)->Arg(64)->Arg(1024)->Arg(4096);

}  // namespace

int main(int argc, char** argv) {
  kit::SetLogSink([](std::string_view) {});
  bench::InitializeWithRepetitions(argc, argv, 20, true, 0.05);
  bench::RatioReporter reporter(bench::RatioReporter::Clock::CpuOnOneThread);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (reporter.Failed()) return 1;
  for (const char* size : {"64", "1024", "4096"}) {
    const double layer = reporter.Median(std::string("GT2Layer/") + size);
    const double plain = reporter.Median(std::string("PlainKit/") + size);
    if (layer <= 0.0 || plain <= 0.0) return 1;
    std::printf("\n%d packets of %s bytes each way over 127.0.0.1: GT2 layer %.1f us, plain kit %.1f us; ratio %.2f "
                "(goal at most 1.5)\n",
                kBatch, size, layer * 1e6, plain * 1e6, layer / plain);
  }
  return 0;
}
