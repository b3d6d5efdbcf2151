#include "app/Camera/FancyManeuver.h"

#include "zorez/Log/kvLog.h"

namespace app {

void FancyManeuver::InitFancyValue(const char* key, const kv::variant&) {
  kv::kvLog::ErrorA("app::FancyManeuver::InitFancyValue: unknown parameter - '%s'", key ? key : "");
}

}  // namespace app
