#include "app/Camera/FancyBuzzingFactory.h"

#include <atomic>

namespace app {

namespace {

std::atomic<FancyBuzzingFactory::Maker> g_maker{nullptr};

}  // namespace

std::unique_ptr<FancyBuzzing> FancyBuzzingFactory::Create(int32_t algorithm, bool wallClock) {
  const Maker maker = g_maker.load();
  std::unique_ptr<FancyBuzzing> made = maker ? maker(algorithm, wallClock) : nullptr;
  if (made != nullptr) made->SetWallClock(wallClock);
  return made;
}

void FancyBuzzingFactory::SetMakerForTests(Maker maker) { g_maker.store(maker); }

}  // namespace app
