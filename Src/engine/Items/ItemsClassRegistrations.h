#pragma once
// The item kinds of this folder in the class registry (engine/Main/EngineClassRegistrations.h):
// the trench item in the crv::Object family. Cover items are made only by script and saved as
// plain items: they have no record.
// Rules: called once, by crv::RegisterEngineClasses.

namespace crv {

// Registers the folder's classes; false when one was refused (logged).
bool RegisterItemsClasses();

}  // namespace crv
