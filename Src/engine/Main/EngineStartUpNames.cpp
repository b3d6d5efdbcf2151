/*
 * Runs the engine's start-up registrations in one fixed sequence, classes first.
 */
#include "engine/Main/EngineStartUpNames.h"

#include "engine/Core/EngineConsoleVariables.h"
#include "engine/Core/EngineMessages.h"
#include "engine/Main/EngineClassRegistrations.h"
#include "engine/Particles/PS_ParticlesCommand.h"

namespace crv {

bool RegisterEngineStartUpNames() {
  // Kept for the return, so a refused class skips none of the steps below.
  const bool registered = RegisterEngineClasses();
  GetEngineConsoleVariables();
  StartEngineMessages();
  RegisterParticlesCommand();
  return registered;
}

}  // namespace crv
