/*
 * Fetches the registered screen factory for the logic and logs a failed lookup under the caller's
 * name.
 */
#include "app/Process/ScreenFactory.h"

#include "zorez/Log/kvLog.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace app {

ScreenFactory* FindScreenFactory(const char* method) {
  // Nothing is cached here, so each call asks the registry again.
  ScreenFactory* factory = kv::SubsystemRegistry::Find<ScreenFactory>();
  if (factory == nullptr)
    kv::kvLog::Error(u"%S: there are no interface screens (%S)", method, ScreenFactory::kTypeName);
  return factory;
}

}  // namespace app
