#include "engine/Archive/EngineClassRegistration.h"

#include "zorez/Log/kvLog.h"

namespace crv::detail {

void LogRefusedEngineClass(const char* registeredName, const char* typeName, const char* reason) {
  kv::kvLog::ErrorA("crv::RegisterEngineClass: '%s' (%s) is not registered: %s", registeredName, typeName, reason);
}

}  // namespace crv::detail
