#pragma once
// The Direct3D 9 back end's classes in the engine's class registry
// (engine/Main/EngineClassRegistrations.h): its textures and vertex sets in the crv::Object
// family, its renderer in the crv::Renderer family, so archives that name them find them.
// Rules: main thread, after crv::RegisterEngineClasses and before any archive is read or
// written; the program that links this back end calls it.

namespace crv {

// Registers the back end's classes on the first call; answers whether every one registered, the
// same answer on every later call, which registers nothing again.
bool RegisterDX9Classes();

}  // namespace crv
