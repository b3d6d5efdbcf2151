#pragma once
// The classes of the landscape's overlays in the class registry
// (engine/Archive/EngineClassRegistrations.h): the cursor and selection nodes, the water geometry
// and the trench geometry, in the crv::Object family. Rules: called once, by crv::RegisterEngineClasses.

namespace crv {

// Registers the landscape's classes; false when one was refused (logged).
bool RegisterLandscapeClasses();

}  // namespace crv
