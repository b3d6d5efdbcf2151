#pragma once
// The engine's class registry: every engine class that an archive may have to create again is
// registered once in the kv::PatternFactory of its family (crv::Object, crv::Timer, ... one
// factory per family base, each holding its base's own record), under its registered name. A
// lookup by run-time type name, registered name or type id (the CRC-32 of the registered name)
// that finds nothing answers the base's own record; an abstract base's own record creates nothing.
// Each engine folder has one registration function listing its classes in a fixed order; this
// runs them. A static library's static initialisers are dropped by the linker when nothing refers
// to their file, so the program calls this (through crv::RegisterEngineStartUpNames) instead.
// Rules: main thread, before any service starts and before any archive is read or written; the
// factories are only read afterwards.

namespace crv {

class ClassIdFactory;

// Runs every engine folder's registration function on the first call; answers whether every
// class registered, the same answer on every later call, which registers nothing again.
bool RegisterEngineClasses();

// Registers the creators of the engine's classes in the class-id factory, in their fixed order:
// the shaders, textures, parameter sets, animation tracks and the Lua script instance (the
// vertices and the back end's resources are the back end's to register).
void RegisterEngineClassIds(ClassIdFactory& factory);

}  // namespace crv
