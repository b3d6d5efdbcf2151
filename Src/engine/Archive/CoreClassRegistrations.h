#pragma once
// The classes of the engine core in the class registry (engine/Main/EngineClassRegistrations.h):
// the root crv::Object in its own family's factory, and the engine timers.
// Rules: called once, by crv::RegisterEngineClasses.

namespace crv {

// Registers the core's classes; false when one was refused (logged).
bool RegisterCoreClasses();

}  // namespace crv
