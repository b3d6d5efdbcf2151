#include "zorez/Memory/mmAllocator.h"

#include <atomic>

#include "zorez/Memory/AllocatorFastPath.h"

namespace kv {
namespace {

std::atomic<MemoryManager*> g_manager{nullptr};
// The manager's view, copied before g_manager is set and never changed after: the entry points
// read it at its fixed address once they have seen g_manager set.
constinit MemoryManager::FastView g_view{};

// Out of line: every allocation passes the test in mmManager, and only the first one comes here.
[[gnu::noinline, gnu::cold]] MemoryManager& CreateProcessManager() {
  // The first allocation may come from any static initialiser; the manager lives on the C heap
  // and is never destroyed, so it serves until the last release at process exit.
  static MemoryManager* manager = [] {
    auto* created = new MemoryManager(MemoryConfig());
    g_view = created->View();
    g_manager.store(created, std::memory_order_release);
    return created;
  }();
  manager->ReportStartup();
  return *manager;
}

}  // namespace

MemoryManager& mmManager() {
  MemoryManager* manager = g_manager.load(std::memory_order_acquire);
  return manager ? *manager : CreateProcessManager();
}

void* mmAlloc(size_t size) {
  if (g_manager.load(std::memory_order_acquire) == nullptr) [[unlikely]] return CreateProcessManager().Alloc(size);
  return MemoryManager::AllocFast(g_view, size);
}
void* mmAllocAligned(size_t size, size_t alignment) { return mmManager().AllocAligned(size, alignment); }
void mmFree(void* address) {
  if (address == nullptr) return;
  if (g_manager.load(std::memory_order_acquire) == nullptr) [[unlikely]] return CreateProcessManager().Free(address);
  MemoryManager::FreeFast(g_view, address);
}
void* mmAllocHuge(size_t size) { return mmManager().AllocHuge(size); }
void mmFreeHuge(void* address) {
  if (address) mmManager().FreeHuge(address);
}

int32_t mmNextThreadSlot() { return mmManager().NextThreadSlot(); }
void mmSetThreadControllerIndex(int32_t slot) { MemoryManager::SetThreadControllerIndex(slot); }
int32_t mmGetThreadControllerIndex() { return MemoryManager::GetThreadControllerIndex(); }
AbstractMemoryController* mmGetController(int32_t slot) { return mmManager().GetController(slot); }
bool mmSetController(AbstractMemoryController* controller, int32_t slot) {
  return mmManager().SetController(controller, slot);
}
bool mmRegisterControllerClass(MemoryControllerFactory factory, const char* name) {
  return mmManager().RegisterControllerClass(factory, name);
}
AbstractMemoryController* mmCreateController(const char* name, const char* parameter) {
  return mmManager().CreateController(name, parameter);
}
AbstractMemoryController* mmGetDefaultController() { return mmManager().GetDefaultController(); }
AbstractMemoryController* mmGetSharedController() { return mmManager().GetSharedController(); }
AbstractMemoryController* mmGetOwner(const void* address) { return mmManager().GetOwner(address); }

void mmMemoryReport(char* buffer, size_t capacity) { mmManager().Report(buffer, capacity); }

}  // namespace kv
