// Cost of the event manager's two ways of delivery: posting (copy into the queue, later
// processing on the queue's thread) and sending (dispatch at once), with one or several
// listeners.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "zorez/Events/kvEventManager.h"

namespace {

// Measures events delivered to a chosen number of listeners, which add up the sizes of the events
// they see. Setup wires manager, queue, sender, event and listeners together before the clock
// starts; the benchmarks then either post a batch and process the queue once, or send each event
// directly.
struct Listener {
  kv::kvEventManager* manager = nullptr;
  int32_t queue = 0;
  uint64_t bytes = 0;
  void On() {
    if (const auto* current = manager->GetCurrentEvent(queue)) bytes += current->size;
  }
};

struct Setup {
  kv::kvEventManager manager;
  // The initializer calls manager, so this must stay declared after it.
  int32_t queue = manager.CreateQueue();
  int32_t sender = -1;
  int32_t event = -1;
  std::vector<Listener> listeners;

  // The vector gets its final size here: the manager is handed each listener's address, and a
  // later reallocation would leave those dangling.
  explicit Setup(int count) : listeners(static_cast<size_t>(count)) {
    sender = manager.RegisterEventer(this, u"Bench");
    event = manager.RegisterEvent(u"Bench.Data", sender);
    for (Listener& l : listeners) {
      l.manager = &manager;
      l.queue = queue;
      const int32_t owner = manager.RegisterEventer(&l, u"Listener");
      manager.AddListener(event, owner, &l, &Listener::On, queue);
    }
  }
};

void BM_PostThenProcess(benchmark::State& state) {
  Setup setup(static_cast<int>(state.range(0)));
  const uint8_t payload[64] = {};
  constexpr int kBatch = 256;
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i)
      setup.manager.PostEvent(setup.event, setup.sender, payload, sizeof payload);
    setup.manager.ProcessQueue(setup.queue);
  }
  // Counts events, not deliveries: an iteration is 256 items with one listener or with eight.
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_PostThenProcess)->Arg(1)->Arg(8);

void BM_Send(benchmark::State& state) {
  Setup setup(static_cast<int>(state.range(0)));
  const uint8_t payload[64] = {};
  for (auto _ : state)
    setup.manager.SendEvent(setup.event, setup.sender, payload, sizeof payload, setup.queue);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Send)->Arg(1)->Arg(8);

}  // namespace
