#pragma once
// The classes of the vegetation in the class registry (engine/Main/EngineClassRegistrations.h):
// the forest's scene node, the grass and billboard nodes in the crv::Object family, and the
// fixed types the forest's saved form holds (the forest, its groups, the fall of a tree).
// Rules: called once, by crv::RegisterEngineClasses.

namespace crv {

// Registers the vegetation's classes; false when one was refused (logged).
bool RegisterVegetationClasses();

}  // namespace crv
