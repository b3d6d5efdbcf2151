#include "engine/Core/EngineStartUpNames.h"

#include "engine/Archive/EngineClassRegistrations.h"
#include "engine/Core/EngineConsoleVariables.h"
#include "engine/Landscape/EngineMessages.h"

namespace crv {

bool RegisterEngineStartUpNames() {
  const bool registered = RegisterEngineClasses();
  GetEngineConsoleVariables();
  StartEngineMessages();
  return registered;
}

}  // namespace crv
