// The program's allocator against the C library's malloc on the same work, in the same run:
// allocate and release blocks of 16 B to 64 KB, on one thread, on 8 threads, and on 8 threads
// that release each other's blocks. After the table, one line per case gives the time ratio
// allocator / malloc (below 1: the allocator is faster).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "zorez/Memory/mmAllocator.h"

namespace {

constexpr int kBatch = 64;  // blocks alive at once per thread
constexpr int kThreads = 8;
const size_t kSizes[] = {16, 64, 256, 1024, 4096, 16384, 65536};

struct ProgramAllocator {
  static void* Alloc(size_t size) { return kv::mmAlloc(size); }
  static void Free(void* p) { kv::mmFree(p); }
};

struct SystemMalloc {
  static void* Alloc(size_t size) { return std::malloc(size); }
  static void Free(void* p) { std::free(p); }
};

// Each benchmark thread takes its own allocator slot once, as the program's threads do.
void BindThreadSlot() {
  thread_local bool bound = false;
  if (!bound) {
    kv::mmSetThreadControllerIndex(kv::mmNextThreadSlot());
    bound = true;
  }
}

template <typename A>
void AllocFree(benchmark::State& state, size_t size) {
  BindThreadSlot();
  void* blocks[kBatch];
  for (auto _ : state) {
    for (void*& p : blocks) {
      p = A::Alloc(size);
      static_cast<char*>(p)[0] = 1;
    }
    benchmark::ClobberMemory();
    for (void* p : blocks) A::Free(p);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

// Mailboxes of batches: thread i posts its batches to box (i + 1) % n and releases the batches in
// its own box, so every block is released by a thread other than the one that made it.
struct Mailbox {
  std::mutex lock;
  std::vector<std::vector<void*>> batches;
};
Mailbox g_boxes[kThreads];

template <typename A>
void CrossThreadFree(benchmark::State& state, size_t size) {
  BindThreadSlot();
  const int self = state.thread_index();
  const int threads = state.threads();
  Mailbox& outbox = g_boxes[(self + 1) % threads];
  Mailbox& inbox = g_boxes[self];
  std::vector<std::vector<void*>> received;
  for (auto _ : state) {
    std::vector<void*> batch(kBatch);
    for (void*& p : batch) {
      p = A::Alloc(size);
      static_cast<char*>(p)[0] = 1;
    }
    {
      std::lock_guard lock(outbox.lock);
      outbox.batches.push_back(std::move(batch));
    }
    {
      std::lock_guard lock(inbox.lock);
      received.swap(inbox.batches);
    }
    for (auto& b : received) {
      for (void* p : b) A::Free(p);
    }
    received.clear();
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

// Releases what is left in the mailboxes between runs (on the thread that runs the teardown).
template <typename A>
void DrainMailboxes(const benchmark::State&) {
  for (Mailbox& box : g_boxes) {
    std::lock_guard lock(box.lock);
    for (auto& b : box.batches) {
      for (void* p : b) A::Free(p);
    }
    box.batches.clear();
  }
}

std::string SizeName(size_t size) {
  return size >= 1024 ? std::to_string(size / 1024) + "KB" : std::to_string(size) + "B";
}

template <typename A>
void RegisterAll(const char* allocatorName) {
  for (size_t size : kSizes) {
    const std::string suffix = "/" + std::string(allocatorName) + "/" + SizeName(size);
    benchmark::RegisterBenchmark(("single" + suffix).c_str(), [size](benchmark::State& s) { AllocFree<A>(s, size); });
    benchmark::RegisterBenchmark(("threads8" + suffix).c_str(), [size](benchmark::State& s) { AllocFree<A>(s, size); })
        ->Threads(kThreads)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("crossfree8" + suffix).c_str(),
                                 [size](benchmark::State& s) { CrossThreadFree<A>(s, size); })
        ->Threads(kThreads)
        ->UseRealTime()
        ->Teardown(&DrainMailboxes<A>);
  }
}

// Keeps the console table and remembers each run's time for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      std::string name = run.benchmark_name();
      const size_t extra = name.find("/real_time");
      if (extra != std::string::npos) name = name.substr(0, extra);
      const size_t threadsAt = name.find("/threads:");
      if (threadsAt != std::string::npos) name = name.substr(0, threadsAt);
      m_times[name] = run.GetAdjustedRealTime();
    }
  }

  void PrintRatios() const {
    std::printf("\nallocator / malloc (real time; below 1.00 the allocator is faster)\n");
    for (const auto& [name, time] : m_times) {
      const size_t at = name.find("/mm/");
      if (at == std::string::npos) continue;
      std::string other = name;
      other.replace(at, 4, "/malloc/");
      const auto it = m_times.find(other);
      if (it == m_times.end() || it->second <= 0) continue;
      std::printf("  %-24s %6.2f\n", (name.substr(0, at) + "/" + name.substr(at + 4)).c_str(), time / it->second);
    }
  }

 private:
  std::map<std::string, double> m_times;
};

}  // namespace

int main(int argc, char** argv) {
  kv::mmSetThreadControllerIndex(kv::mmNextThreadSlot());
  RegisterAll<ProgramAllocator>("mm");
  RegisterAll<SystemMalloc>("malloc");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
