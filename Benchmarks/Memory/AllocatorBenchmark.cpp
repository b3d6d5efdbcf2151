// The program's allocator against the C library's malloc on the same work, in the same run:
// - single: one thread allocates a batch of blocks and releases it, 16 B to just below 512 KB
//   (the controllers' range) and 512 KB (the system path);
// - threads8: eight threads at once, all on the shared default block controller;
// - owned8: eight threads at once, each with its own block controller installed into its slot
//   (mmCreateController / mmSetController, as the logic thread does);
// - crossfree8, crossowned8: eight threads that release each other's blocks, on the shared
//   controller and on owned ones.
// - lock, lockword: a controller's lock taken and let go twice per block (once for the allocation,
//   once for the release), with nothing else: the least a block controller's allocation and
//   release cost, for the thread the lock favours and through the lock word;
// - map: one mapping per 512 KB block made and released straight through the system, without the
//   allocator's bookkeeping: the least the system path costs.
// After the table, one line per case gives the time ratio allocator / malloc (median of the
// repetitions, processor time on one thread and real time on eight; below 1: the allocator is
// faster), the lock alone (both ways) against malloc at 16 B and the
// mappings alone against malloc at 512 KB. Run with --benchmark_repetitions=3
// --benchmark_enable_random_interleaving=true so that both sides see the same machine load.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <barrier>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

#include "benchmarks/Support/RatioReport.h"
#include "platform/Memory/VirtualMemory.h"
#include "zorez/Memory/ControllerLock.h"
#include "zorez/Memory/mmAllocator.h"

namespace {

constexpr int kBatch = 64;  // blocks alive at once per thread
constexpr int kThreads = 8;
constexpr size_t kMailboxBatches = 4;  // batches a mailbox holds at most
const size_t kSingleSizes[] = {16, 64, 256, 1024, 4096, 16384, 65536, 131072, 262144, 524287, 524288};
const size_t kThreadedSizes[] = {16, 64, 256, 1024, 4096, 16384, 65536};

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

// For the length of one benchmark run, the calling thread allocates small blocks from a block
// controller of its own (what the logic thread does with the parameter "6"); malloc runs the same
// code without it. Blocks still alive when the scope ends must have gone back first.
template <typename A>
class OwnController {
 public:
  explicit OwnController(bool own) {
    if (!own || !std::is_same_v<A, ProgramAllocator>) return;
    m_slot = kv::mmGetThreadControllerIndex();
    m_controller = kv::mmCreateController("SBC", "6");
    if (m_controller) kv::mmSetController(m_controller, m_slot);
  }
  ~OwnController() {
    if (!m_controller) return;
    kv::mmSetController(kv::mmGetDefaultController(), m_slot);
    delete m_controller;
  }
  OwnController(const OwnController&) = delete;
  OwnController& operator=(const OwnController&) = delete;

 private:
  int32_t m_slot = 0;
  kv::AbstractMemoryController* m_controller = nullptr;
};

// Fills blocks with fresh blocks of the size; false (nothing held) when one could not be had.
template <typename A>
bool AllocBatch(void** blocks, size_t size) {
  for (int i = 0; i < kBatch; ++i) {
    blocks[i] = A::Alloc(size);
    if (blocks[i] == nullptr) {
      for (int j = 0; j < i; ++j) A::Free(blocks[j]);
      return false;
    }
    static_cast<char*>(blocks[i])[0] = 1;
  }
  return true;
}

template <typename A>
void AllocFree(benchmark::State& state, size_t size, bool ownController) {
  BindThreadSlot();
  OwnController<A> own(ownController);
  void* blocks[kBatch];
  for (auto _ : state) {
    if (!AllocBatch<A>(blocks, size)) {
      state.SkipWithError("the allocator returned null");
      break;
    }
    benchmark::ClobberMemory();
    for (void* p : blocks) A::Free(p);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

// Bounded mailboxes of batches: thread i posts its batches to box (i + 1) % n and releases the
// batches in its own box, so every block is released by a thread other than the one that made it.
// A poster that finds the box full empties its own box first; when the box is still full (its
// reader is descheduled or has finished its iterations), it releases its batch itself, counted
// as "self_freed", so that memory stays bounded and no thread waits for one that has stopped.
struct Batch {
  void* blocks[kBatch];
};
struct Mailbox {
  std::mutex lock;
  std::vector<Batch> batches;  // at most kMailboxBatches
};
Mailbox g_boxes[kThreads];
// Holds the mailbox threads together at the end of a run, so that no controller is destroyed
// while another thread still releases its blocks.
std::barrier<> g_runEnd(kThreads);

template <typename A>
void ReleaseBatches(std::vector<Batch>& batches) {
  for (Batch& b : batches) {
    for (void* p : b.blocks) A::Free(p);
  }
  batches.clear();
}

template <typename A>
void CrossThreadFree(benchmark::State& state, size_t size, bool ownController) {
  BindThreadSlot();
  const int self = state.thread_index();
  const int threads = state.threads();
  Mailbox& outbox = g_boxes[(self + 1) % threads];
  Mailbox& inbox = g_boxes[self];
  std::vector<Batch> received;
  received.reserve(kMailboxBatches);
  int64_t selfFreed = 0;
  {
    OwnController<A> own(ownController);
    for (auto _ : state) {
      Batch batch;
      if (!AllocBatch<A>(batch.blocks, size)) {
        state.SkipWithError("the allocator returned null");
        break;
      }
      bool posted = false;
      for (int attempt = 0; attempt < 2 && !posted; ++attempt) {
        {
          std::lock_guard lock(outbox.lock);
          if (outbox.batches.size() < kMailboxBatches) {
            outbox.batches.push_back(batch);
            posted = true;
          }
        }
        {
          std::lock_guard lock(inbox.lock);
          received.swap(inbox.batches);
        }
        ReleaseBatches<A>(received);
      }
      if (!posted) {
        for (void* p : batch.blocks) A::Free(p);
        ++selfFreed;
      }
    }
    // Every block goes back before any controller is destroyed: once all threads have left
    // their loops, each releases what is left in its own box, and then all go on together.
    g_runEnd.arrive_and_wait();
    {
      std::lock_guard lock(inbox.lock);
      ReleaseBatches<A>(inbox.batches);
    }
    g_runEnd.arrive_and_wait();
  }
  state.counters["self_freed"] = benchmark::Counter(static_cast<double>(selfFreed), benchmark::Counter::kAvgThreads);
  state.SetItemsProcessed(state.iterations() * kBatch);
}

// Releases what is left in the mailboxes between runs (on the thread that runs the teardown).
template <typename A>
void DrainMailboxes(const benchmark::State&) {
  for (Mailbox& box : g_boxes) {
    std::lock_guard lock(box.lock);
    ReleaseBatches<A>(box.batches);
  }
}

// The lock of a controller that one thread has to itself, taken and let go as often as a batch of
// allocations and releases takes it: favourAfter 0 keeps it on the lock word (what every thread
// pays while others share the controller), the default lets it favour this thread.
void LockOnly(benchmark::State& state, uint32_t favourAfter) {
  kv::ControllerLock lock(favourAfter);
  for (auto _ : state) {
    for (int i = 0; i < 2 * kBatch; ++i) {
      lock.lock();
      benchmark::ClobberMemory();
      lock.unlock();
    }
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

// A batch of 512 KB blocks, each its own mapping straight from the system, touched and unmapped.
void MapOnly(benchmark::State& state) {
  constexpr size_t kSize = 524288;
  void* blocks[kBatch];
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) {
      blocks[i] = platform::MapCommitted(kSize, 0);
      if (blocks[i] == nullptr) {
        for (int j = 0; j < i; ++j) platform::ReleaseAddressSpace(blocks[j], kSize);
        state.SkipWithError("the system refused a mapping");
        return;
      }
      static_cast<char*>(blocks[i])[0] = 1;
    }
    benchmark::ClobberMemory();
    for (void* p : blocks) platform::ReleaseAddressSpace(p, kSize);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

std::string SizeName(size_t size) {
  if (size == 524287) return "512KB-1";
  return size >= 1024 ? std::to_string(size / 1024) + "KB" : std::to_string(size) + "B";
}

template <typename A>
void RegisterAll(const char* allocatorName) {
  const std::string name = allocatorName;
  for (size_t size : kSingleSizes) {
    benchmark::RegisterBenchmark(("single/" + name + "/" + SizeName(size)).c_str(),
                                 [size](benchmark::State& s) { AllocFree<A>(s, size, false); });
  }
  for (size_t size : kThreadedSizes) {
    const std::string suffix = "/" + name + "/" + SizeName(size);
    benchmark::RegisterBenchmark(("threads8" + suffix).c_str(), [size](benchmark::State& s) { AllocFree<A>(s, size, false); })
        ->Threads(kThreads)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("owned8" + suffix).c_str(), [size](benchmark::State& s) { AllocFree<A>(s, size, true); })
        ->Threads(kThreads)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("crossfree8" + suffix).c_str(),
                                 [size](benchmark::State& s) { CrossThreadFree<A>(s, size, false); })
        ->Threads(kThreads)
        ->UseRealTime()
        ->Teardown(&DrainMailboxes<A>);
    benchmark::RegisterBenchmark(("crossowned8" + suffix).c_str(),
                                 [size](benchmark::State& s) { CrossThreadFree<A>(s, size, true); })
        ->Threads(kThreads)
        ->UseRealTime()
        ->Teardown(&DrainMailboxes<A>);
  }
}

// Prints allocator / malloc for every case both ran; false when a run failed.
bool PrintRatios(const bench::RatioReporter& reporter) {
  std::printf("\nallocator / malloc (median of the repetitions; processor time on one thread, real time on eight;\n"
              "below 1.00 the allocator is faster)\n");
  for (const std::string& name : reporter.Names()) {
    const size_t at = name.find("/mm/");
    if (at == std::string::npos) continue;
    std::string other = name;
    other.replace(at, 4, "/malloc/");
    const double base = reporter.Median(other);
    if (base <= 0) continue;
    std::printf("  %-24s %6.2f\n", (name.substr(0, at) + "/" + name.substr(at + 4)).c_str(), reporter.Median(name) / base);
  }
  const double malloc16 = reporter.Median("single/malloc/16B");
  const double lock = reporter.Median("single/lock/16B"), lockWord = reporter.Median("single/lockword/16B");
  if (lock > 0 && malloc16 > 0)
    std::printf("  %-24s %6.2f  (the controller lock alone, taken for each allocation and release,\n"
                "  %-24s         by the one thread it favours)\n", "lock alone/16B", lock / malloc16, "");
  if (lockWord > 0 && malloc16 > 0)
    std::printf("  %-24s %6.2f  (the same through the lock word, as threads that share a controller)\n",
                "lock word alone/16B", lockWord / malloc16);
  const double map = reporter.Median("single/map/512KB"), malloc512 = reporter.Median("single/malloc/512KB");
  if (map > 0 && malloc512 > 0)
    std::printf("  %-24s %6.2f  (one system mapping per block, made and released, nothing else)\n",
                "mapping alone/512KB", map / malloc512);
  if (reporter.Failed()) std::printf("\nA run failed (see the table): its figures are missing.\n");
  return !reporter.Failed();
}

}  // namespace

int main(int argc, char** argv) {
  kv::mmSetThreadControllerIndex(kv::mmNextThreadSlot());
  RegisterAll<ProgramAllocator>("mm");
  RegisterAll<SystemMalloc>("malloc");
  benchmark::RegisterBenchmark("single/lock/16B", [](benchmark::State& s) { LockOnly(s, kv::ControllerLock::kDefaultFavourAfter); });
  benchmark::RegisterBenchmark("single/lockword/16B", [](benchmark::State& s) { LockOnly(s, 0); });
  benchmark::RegisterBenchmark("single/map/512KB", &MapOnly);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench::RatioReporter reporter(bench::RatioReporter::Clock::CpuOnOneThread);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const bool ok = PrintRatios(reporter);
  benchmark::Shutdown();
  return ok ? 0 : 1;
}
