#pragma once
// The classes of the scene in the class registry (engine/Main/EngineClassRegistrations.h):
// its nodes and the main camera in the crv::Object family, and the scene manager in its own.
// Rules: called once, by crv::RegisterEngineClasses.

namespace crv {

// Registers the scene's classes; false when one was refused (logged).
bool RegisterSceneClasses();

}  // namespace crv
