#include "app/Camera/FancyBuzzingFactory.h"

namespace app {

std::unique_ptr<FancyBuzzing> FancyBuzzingFactory::Create(int32_t, bool) { return nullptr; }

}  // namespace app
