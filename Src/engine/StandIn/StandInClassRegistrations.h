#pragma once
// The stand-in back end's classes in the engine's class registry
// (engine/Main/EngineClassRegistrations.h): its effects in the crv::Object family, so a scene
// saved through the headless renderer reads back with effects of their own class.
// Rules: main thread, after crv::RegisterEngineClasses and before any archive is read or
// written; the program or test that links this back end calls it.

namespace crv {

// Registers the back end's classes on the first call; answers whether every one registered, the
// same answer on every later call, which registers nothing again.
bool RegisterStandInClasses();

}  // namespace crv
