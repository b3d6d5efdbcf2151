/*
 * Keeps the process-wide state the kit's sources share: memory routines with a count of the blocks
 * taken through them, settings, log sink and the fault hook's random sequence. Allocating raises
 * the count and releasing lowers it, and the routines can be replaced just while it is zero. The
 * first read or replacement of the settings pulls in the environment's values. Records are logged
 * after g_mutex is released, so a sink may itself ask for the settings.
 */
#include "platform/GameSpy/KitSupport.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "platform/GameSpy/LanEnvironment.h"
#include "platform/GameSpy/TestHooks.h"

namespace platform::gamespy {
namespace {

std::mutex g_mutex;      // guards the routines, the settings and the faults
std::mutex g_sinkMutex;  // guards the sink
MemoryRoutines g_routines{&std::malloc, &std::free, &std::realloc};
std::atomic<int64_t> g_blocks{0};
KitSettings g_settings;
LogSink g_sink;

DatagramFaults g_faults;
uint64_t g_faultState = 1;

uint64_t NextRandom() {
  // splitmix64: a fixed sequence for a seed on every machine.
  uint64_t z = (g_faultState += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// The environment's LAN address and port, once, before the settings are first read or replaced:
// the refused values' records, which the caller logs outside the lock. Called under g_mutex.
std::vector<std::string> ReadEnvironmentOnce() {
  static bool read = false;
  if (read) return {};
  read = true;
  return ApplyLanEnvironment(g_settings, std::getenv(kLanAddressVariable), std::getenv(kLanPortVariable));
}

}  // namespace

bool SetMemoryRoutines(const MemoryRoutines& routines) {
  if (!routines.allocate || !routines.release || !routines.reallocate) {
    detail::Log("GameSpy::SetMemoryRoutines: a routine is missing, the routines stay as they were");
    return false;
  }
  int64_t held = 0;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    held = g_blocks.load();
    // A block from the old allocate must not end in a new release, so a single held block keeps
    // the old routines.
    if (held == 0) g_routines = routines;
  }
  if (held != 0) {
    detail::Log("GameSpy::SetMemoryRoutines: the kit still holds " + std::to_string(held) +
                " blocks, the routines stay as they were");
    return false;
  }
  return true;
}

MemoryRoutines GetMemoryRoutines() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_routines;
}

int64_t KitBlocksInUse() { return g_blocks.load(); }

void SetKitSettings(const KitSettings& settings) {
  std::vector<std::string> refused;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    refused = ReadEnvironmentOnce();
    // Overwrites the environment's values too; a caller that wants them kept starts from
    // GetKitSettings.
    g_settings = settings;
  }
  for (const std::string& record : refused) detail::Log(record);
}

KitSettings GetKitSettings() {
  std::vector<std::string> refused;
  KitSettings settings;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    refused = ReadEnvironmentOnce();
    settings = g_settings;
  }
  for (const std::string& record : refused) detail::Log(record);
  return settings;
}

LogSink SetLogSink(LogSink sink) {
  std::lock_guard<std::mutex> lock(g_sinkMutex);
  // After the swap `sink` holds the former one, which the caller can put back later.
  std::swap(g_sink, sink);
  return sink;
}

void SetDatagramFaults(const DatagramFaults& faults) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_faults = faults;
  g_faultState = faults.seed;
}

namespace detail {

void* KitAllocate(size_t size) {
  // Size 0 becomes 1, since malloc(0) may answer null and null here means failure.
  void* block = g_routines.allocate(size == 0 ? 1 : size);
  if (block) ++g_blocks;
  return block;
}

void KitRelease(void* block) {
  if (!block) return;
  g_routines.release(block);
  --g_blocks;
}

void* KitReallocate(void* block, size_t size) {
  if (!block) return KitAllocate(size);
  // The count stays, as one block replaces another; size 0 becomes 1 because realloc with 0 may
  // free the block.
  return g_routines.reallocate(block, size == 0 ? 1 : size);
}

void Log(const std::string& record) {
  LogSink sink;
  {
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    // Calling a copy outside the lock lets the sink use Log or SetLogSink without a deadlock.
    sink = g_sink;
  }
  if (sink) {
    sink(record);
  } else {
    std::fprintf(stderr, "%s\n", record.c_str());
  }
}

FaultAction NextFault() {
  if (g_faults.dropPercent == 0 && g_faults.duplicatePercent == 0 && g_faults.reorderPercent == 0) {
    return FaultAction::kSend;
  }
  // One roll from 0 to 99 meets stacked shares: with drop 10, duplicate 20 and reorder 5, rolls 0
  // to 9 drop, 10 to 29 duplicate, 30 to 34 hold back and the rest send.
  const auto roll = static_cast<int32_t>(NextRandom() % 100);
  if (roll < g_faults.dropPercent) return FaultAction::kDrop;
  if (roll < g_faults.dropPercent + g_faults.duplicatePercent) return FaultAction::kDuplicate;
  if (roll < g_faults.dropPercent + g_faults.duplicatePercent + g_faults.reorderPercent) return FaultAction::kHoldBack;
  return FaultAction::kSend;
}

}  // namespace detail
}  // namespace platform::gamespy
