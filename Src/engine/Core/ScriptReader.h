#pragma once
// crv::ScriptReader: the script engine with its readers, for the engine parts below the script
// folder that run a description file and read its values back by path ("units/tank/speed"). The
// Lua engine (engine/Script/LuaVM.h) is its one implementation; those parts get it from whoever
// made them or through ScriptingEngine::pScrEng.
// Rules: as ScriptingEngine's; lock/unlock make several reads one step (recursive, same thread).
// Without a state every reader answers its default.
#include <string>

#include "engine/Core/ScriptingEngine.h"

struct lua_State;

namespace crv {

class ScriptReader : public ScriptingEngine {
 public:
  virtual bool hasGlobalTable(const char* path) = 0;
  virtual float getNumber(const char* path, float fallback) = 0;
  virtual std::string getString(const char* path, const char* fallback) = 0;
  virtual bool getBool(const char* path, bool fallback) = 0;
  // The engine object held by the global `name` (a single name), or the fallback.
  virtual void* getUserPointer(const char* name, void* fallback) = 0;
  virtual int32_t setGlobalNil(const char* name) = 0;

  virtual void lock() = 0;
  virtual void unlock() = 0;
  // The Lua state; null while there is none.
  virtual lua_State* state() const = 0;
};

}  // namespace crv
