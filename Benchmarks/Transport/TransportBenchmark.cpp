// Cost of the transport's per-packet work: scrambling a payload, and one data packet over the
// loopback layer from Send to the owning connector's handler (build, scramble, deliver,
// unscramble, post, process).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "zorez/Events/kvEventManager.h"
#include "app/Transport/TransportPacket.h"
#include "app/Transport/hrxNetLayerLoopback.h"
#include "app/Transport/hrxTransport.h"
#include "app/Transport/hrxTransportConnector.h"

namespace {

void BM_ScrambleBuffer(benchmark::State& state) {
  std::vector<uint8_t> buffer(static_cast<size_t>(state.range(0)), 0x5a);
  const TransportPacket::ScrambleKey& key = TransportPacket::DefaultScrambleKey();
  for (auto _ : state) {
    // The buffer is scrambled in place, so each pass works on the bytes the previous one left;
    // only the first pass sees 0x5a throughout.
    ScrambleBuffer(key.data(), key.size(), buffer.data(), buffer.size());
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ScrambleBuffer)->Arg(64)->Arg(1024)->Arg(65536);

// Receiving end of the benchmark. OnReceive has no argument, so it asks the event manager for the
// event now being processed on its own queue and adds that event's size to the total; with no
// current event it adds nothing.
class Sink : public hrxTransportConnector {
 public:
  explicit Sink(int32_t queue) : m_queue(queue) { SetName(this, u"Sink"); }
  int32_t GetEventQueue() const override { return m_queue; }
  void OnReceive() override {
    if (const auto* current = kv::kvEventManager::Instance()->GetCurrentEvent(m_queue)) {
      bytes += current->size;
    }
  }
  uint64_t bytes = 0;

 private:
  int32_t m_queue;
};

// The endpoint callback has no context argument, so it finds the connector through this global. It
// must point to a live Sink before Connect is called, since AttachToSink dereferences it
// unchecked.
Sink* g_sink = nullptr;
bool AttachToSink(HRX_SESSION* session, int32_t*, kv::kvString*) {
  return g_sink->Attach(session->GetId());
}

void BM_LoopbackSendAndDeliver(benchmark::State& state) {
  // Declared outside the inner block so that it outlives the sink and the transport, which are
  // destroyed first, in that order.
  kv::kvEventManager events;
  events.SetInstance(&events);
  const int32_t queue = events.CreateQueue();
  {
    hrxTransport transport;
    transport.SetInstance(&transport);
    (new hrxNetLayerLoopback())->Register();
    Sink sink(queue);
    g_sink = &sink;
    transport.RegisterEndpoint(u"bench", AttachToSink);
    const int32_t session = transport.CreateSession(u"local://bench");
    transport.Connect(session);
    std::vector<uint8_t> payload(static_cast<size_t>(state.range(0)), 1);
    constexpr int kBatch = 64;
    for (auto _ : state) {
      // One iteration sends 64 packets and then processes the queue once, so the queue's cost is
      // spread over the batch. With a 1024-byte payload an iteration counts as 64 items and 65536
      // bytes.
      for (int i = 0; i < kBatch; ++i) {
        transport.Send(session, payload.data(), static_cast<uint32_t>(payload.size()));
      }
      events.ProcessQueue(queue);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
    state.SetBytesProcessed(state.iterations() * kBatch * state.range(0));
    // Connections and session are closed while the sink, the transport and both instance pointers
    // are still valid.
    sink.DisconnectAll(0, nullptr);
    transport.CloseSession(session, 0, nullptr);
    g_sink = nullptr;
    transport.SetInstance(nullptr);
  }
  events.SetInstance(nullptr);
}
BENCHMARK(BM_LoopbackSendAndDeliver)->Arg(16)->Arg(1024);

}  // namespace
