#include "platform/FMOD/FmodMemory.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>

#include "platform/FMOD/Fmod.h"

namespace platform::fmod::detail {
namespace {

// Each block starts with its size and the release hook of the hooks that gave it, so a block made
// before the hooks changed goes back to its own.
struct alignas(16) BlockHeader {
  size_t size;
  FMOD_MEMORY_FREECALLBACK release;
};
static_assert(sizeof(BlockHeader) == 16);

struct Hooks {
  FMOD_MEMORY_ALLOCCALLBACK allocate = nullptr;
  FMOD_MEMORY_FREECALLBACK release = nullptr;
};

std::mutex& HookMutex() {
  static std::mutex mutex;
  return mutex;
}
Hooks& InstalledHooks() {
  static Hooks hooks;
  return hooks;
}
int& LiveSystems() {
  static int count = 0;
  return count;
}

std::atomic<int64_t> g_current{0};
std::atomic<int64_t> g_peak{0};

void CountAllocation(int64_t bytes) {
  const int64_t now = g_current.fetch_add(bytes) + bytes;
  int64_t peak = g_peak.load();
  while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
  }
}

}  // namespace

void* Allocate(size_t size) noexcept {
  if (size > std::numeric_limits<unsigned int>::max() - sizeof(BlockHeader)) return nullptr;
  Hooks hooks;
  {
    std::lock_guard lock(HookMutex());
    hooks = InstalledHooks();
  }
  const size_t total = size + sizeof(BlockHeader);
  void* raw = hooks.allocate ? hooks.allocate(static_cast<unsigned int>(total), FMOD_MEMORY_NORMAL)
                             : std::aligned_alloc(16, (total + 15) & ~size_t{15});
  if (!raw) return nullptr;
  auto* header = static_cast<BlockHeader*>(raw);
  header->size = size;
  header->release = hooks.release;
  CountAllocation(static_cast<int64_t>(size));
  return header + 1;
}

void Free(void* block) noexcept {
  if (!block) return;
  auto* header = static_cast<BlockHeader*>(block) - 1;
  g_current.fetch_sub(static_cast<int64_t>(header->size));
  if (header->release) {
    header->release(header, FMOD_MEMORY_NORMAL);
  } else {
    std::free(header);
  }
}

void AddSystem() {
  std::lock_guard lock(HookMutex());
  ++LiveSystems();
}

void RemoveSystem() {
  std::lock_guard lock(HookMutex());
  --LiveSystems();
}

}  // namespace platform::fmod::detail

FMOD_RESULT FMOD_Memory_Initialize(void* pool, int pool_length, FMOD_MEMORY_ALLOCCALLBACK allocate,
                                   FMOD_MEMORY_REALLOCCALLBACK reallocate, FMOD_MEMORY_FREECALLBACK release,
                                   FMOD_MEMORY_TYPE) {
  using namespace platform::fmod::detail;
  if (pool || pool_length != 0) return FMOD_ERR_UNSUPPORTED;
  const bool any = allocate || reallocate || release;
  // The layer never resizes in place, but a hook set without its resize is not a whole set.
  if (any && !(allocate && reallocate && release)) return FMOD_ERR_INVALID_PARAM;
  std::lock_guard lock(HookMutex());
  if (LiveSystems() > 0) return FMOD_ERR_INITIALIZED;
  InstalledHooks() = Hooks{allocate, release};
  g_peak.store(g_current.load());
  return FMOD_OK;
}

FMOD_RESULT FMOD_Memory_GetStats(int* current, int* maximum) {
  using namespace platform::fmod::detail;
  const auto clamp = [](int64_t v) {
    return static_cast<int>(v > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : v);
  };
  if (current) *current = clamp(g_current.load());
  if (maximum) *maximum = clamp(g_peak.load());
  return FMOD_OK;
}
