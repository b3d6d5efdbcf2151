/*
 * Writes the error records of class registration, narrow text for a refused class and wide text
 * for a missing family base.
 */
#include "engine/Archive/EngineClassRegistration.h"

#include "zorez/Log/kvLog.h"

namespace crv::detail {

void LogRefusedEngineClass(const char* registeredName, const char* typeName, const char* reason) {
  kv::kvLog::ErrorA("crv::RegisterEngineClass: '%s' (%s) is not registered: %s", registeredName, typeName, reason);
}

void LogUnregisteredEngineBase(const char* baseTypeName) {
  // The converted name is a temporary that lives until the call returns.
  kv::kvLog::Error(u"[Serialization] Unregistered class: %s (app aborted)",
                   kv::kvString::FromUtf8(baseTypeName != nullptr ? baseTypeName : "").c_str());
}

}  // namespace crv::detail
