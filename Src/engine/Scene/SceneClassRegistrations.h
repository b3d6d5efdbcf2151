#pragma once
// The classes of the scene in the class registry (engine/Main/EngineClassRegistrations.h):
// its nodes and the main camera, the cursor, selection and phantom nodes with their ground-mark
// sprites in the crv::Object family, and the scene manager in its own.
// Rules: called once, by crv::RegisterEngineClasses.

namespace crv {

// Registers the scene's classes; false when one was refused (logged).
bool RegisterSceneClasses();

}  // namespace crv
