#pragma once
// What the engine publishes at start-up: its classes in the class registry
// (engine/Main/EngineClassRegistrations.h) and its console variables
// (engine/Core/EngineConsoleVariables.h), and it starts the engine message channel
// (engine/Landscape/EngineMessages.h). The other engine-wide objects (the log output, ...)
// come through their getters: the first use makes one, process exit destroys them in the reverse
// order. The program's entry calls this beside the logic's start-up, before any service starts:
// a static library's static initialisers would be dropped by the linker.
// Rules: main thread; later calls register nothing again.

namespace crv {

// Registers the engine's classes and makes its console variables; false when a class was refused
// (logged), the same answer on every call.
bool RegisterEngineStartUpNames();

}  // namespace crv
