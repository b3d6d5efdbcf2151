/*
 * Runs the start-up registrations on the thread that becomes the message channel's main one; a
 * failed class registration changes the result but stops nothing.
 */
#include "engine/Core/EngineStartUpNames.h"

#include "engine/Archive/EngineClassRegistrations.h"
#include "engine/Core/EngineConsoleVariables.h"
#include "engine/Core/EngineMessages.h"
#include "engine/Particles/PS_ParticlesCommand.h"

namespace crv {

bool RegisterEngineStartUpNames() {
  const bool registered = RegisterEngineClasses();
  GetEngineConsoleVariables();
  StartEngineMessages();
  RegisterParticlesCommand();
  return registered;
}

}  // namespace crv
