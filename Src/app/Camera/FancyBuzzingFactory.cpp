#include "app/Camera/FancyBuzzingFactory.h"

#include <atomic>

namespace app {

namespace {

std::atomic<FancyBuzzingFactory::Maker> g_maker{nullptr};

}  // namespace

std::unique_ptr<FancyBuzzing> FancyBuzzingFactory::Create(int32_t trackingMode, bool appTime) {
  const Maker maker = g_maker.load();
  return maker ? maker(trackingMode, appTime) : nullptr;
}

void FancyBuzzingFactory::SetMakerForTests(Maker maker) { g_maker.store(maker); }

}  // namespace app
