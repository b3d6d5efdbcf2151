#include "engine/Core/EngineStartUpNames.h"

#include "engine/Archive/EngineClassRegistrations.h"
#include "engine/Core/EngineConsoleVariables.h"

namespace crv {

bool RegisterEngineStartUpNames() {
  const bool registered = RegisterEngineClasses();
  GetEngineConsoleVariables();
  return registered;
}

}  // namespace crv
