#pragma once
// The classes of the landscape's overlays in the class registry
// (engine/Main/EngineClassRegistrations.h): the wire nodes, trails and their batch node, the fire-range and
// wireframe geometry and the trench geometry in the crv::Object family, and the type description
// of the loose wires' record.
// Rules: called once, by crv::RegisterEngineClasses.

namespace crv {

// Registers the landscape's classes; false when one was refused (logged).
bool RegisterLandscapeClasses();

}  // namespace crv
