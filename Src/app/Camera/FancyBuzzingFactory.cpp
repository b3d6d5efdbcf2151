/*
 * Keeps one creator pointer per algorithm id in a table of atomics, which Register swaps and
 * Create reads without a lock.
 */
#include "app/Camera/FancyBuzzingFactory.h"

#include <array>
#include <atomic>

namespace app {

namespace {

std::array<std::atomic<FancyBuzzingFactory::Creator>, FancyBuzzingFactory::kIds> g_creators{};

}  // namespace

FancyBuzzingFactory::Creator FancyBuzzingFactory::Register(int32_t id, Creator creator) {
  if (id < 0 || id >= kIds) return nullptr;
  return g_creators[static_cast<size_t>(id)].exchange(creator);
}

std::unique_ptr<FancyBuzzing> FancyBuzzingFactory::Create(int32_t id, bool wallClock) {
  if (id < 0 || id >= kIds) return nullptr;
  // Loaded once, so the null test and the call use the same pointer even if Register swaps the
  // entry in between.
  const Creator creator = g_creators[static_cast<size_t>(id)].load();
  std::unique_ptr<FancyBuzzing> made = creator ? creator() : nullptr;
  if (made != nullptr) made->SetWallClock(wallClock);
  return made;
}

}  // namespace app
