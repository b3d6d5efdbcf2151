#pragma once
// The particle system's classes in the class registry (engine/Main/EngineClassRegistrations.h):
// the effect node in the crv::Object family, so scene loading makes it by its name.
// Rules: called once, by crv::RegisterEngineClasses.

namespace crv {

// Registers the particle system's classes; false when one was refused (logged).
bool RegisterParticleClasses();

}  // namespace crv
