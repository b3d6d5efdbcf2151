#pragma once
// crv::ScriptInstance and crv::LuaScriptInstance: the short-lived objects that run one script file
// in the engine's Lua state (class ids 53 and 54; the class-id factory gives a Lua one for
// either), and the coroutine side of an instance: a wake time and a resume that the script
// functions "pause" and "waitDeath" yield from.
// Rules: called by crv::LuaVM under its lock. An instance borrows the state it runs in.
#include <cstdint>

#include "engine/Core/ClassIds.h"
#include "engine/Core/Object.h"

struct lua_State;

namespace crv {

class LuaVM;

class ScriptInstance : public Object {
 public:
  static constexpr const char* kTypeName = "class crv::ScriptInstance";
  ScriptInstance() { setType(CRV_SCRIPTINSTANCE); }
};

class LuaScriptInstance : public ScriptInstance {
 public:
  static constexpr const char* kTypeName = "class crv::LuaScriptInstance";
  LuaScriptInstance() { setType(CRV_LUASCRIPTINSTANCE); }

  // Reads the file through the engine file system and runs it in `state`; the stack is as before
  // afterwards. A missing file logs "File not found: %s"; a parse or run error is reported with
  // its message. False when nothing ran or the run failed.
  bool executeFile(const char16_t* path, lua_State* state);
  // The same with the global `globalName` bound to `object` (pushed as the script type
  // `typeName`) for the run and nil afterwards, also after a failure; an empty file runs.
  bool executeFileWithObject(const char16_t* path, lua_State* state, const char16_t* globalName,
                             const char16_t* typeName, Object* object);

  // The coroutine this instance resumes and its slot in the VM's instance table.
  void setCoroutine(lua_State* coroutine, int32_t slot) {
    m_state = coroutine;
    m_slot = slot;
  }
  lua_State* getState() const { return m_state; }
  int32_t getSlot() const { return m_slot; }
  void setWakeTime(float time) { m_wakeTime = time; }
  float getWakeTime() const { return m_wakeTime; }
  // 1 when finished (or without a coroutine), 0 while it sleeps or after it yielded.
  int32_t resume(int32_t argumentCount);
  // Gives the slot back to the VM and forgets the coroutine.
  void release(LuaVM& vm);

  // The instance being resumed on this thread, null outside a resume.
  static LuaScriptInstance* resumed();

 private:
  lua_State* m_state = nullptr;
  int32_t m_slot = -1;
  float m_wakeTime = 0.0f;
};

// Registers the globals "waitDeath" and "pause": inside a resumed instance they yield (pause
// first sets the wake time to the game time plus its seconds); anywhere else they raise an error.
void RegisterInstanceFunctions(lua_State* state);

}  // namespace crv
