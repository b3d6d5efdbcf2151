#pragma once
// crv::ScriptingEngine: the engine's script interface. Its one implementation is the Lua engine
// (LuaVM.h), which crvMain makes at start-up; engine parts that run description files reach it
// through pScrEng or crvMain::pScriptEngine.
// Rules: every operation may be called from inside a running script (it re-enters on the same
// thread); paths and texts are null-ended and only read during the call.
#include <cstdint>

namespace crv {

class Object;

class ScriptingEngine {
 public:
  // The engine made last; null while none exists.
  static ScriptingEngine* pScrEng;

  ScriptingEngine() { pScrEng = this; }
  virtual ~ScriptingEngine() {
    if (pScrEng == this) pScrEng = nullptr;
  }
  ScriptingEngine(const ScriptingEngine&) = delete;
  ScriptingEngine& operator=(const ScriptingEngine&) = delete;

  // Creates and prepares the script state; non-zero on success, zero when no state was made.
  virtual int32_t Init() = 0;
  // Runs a script file (a resource path of the engine's file system).
  virtual void ExecuteFile(const char16_t* path) = 0;
  virtual void ExecuteFile(const char* path) = 0;
  // Runs a file with the global `globalName` bound to `object` as a value of the script type
  // `typeName`; the global is nil again afterwards.
  virtual void ExecuteFileWithObject(const char16_t* path, const char16_t* globalName, const char16_t* typeName,
                                     Object* object) = 0;
  // Runs a file unless a file of exactly that path ran before.
  virtual void ExecuteFileOnce(const char* path) = 0;
  // No behaviour in this engine; 0.
  virtual int32_t ReservedCall(int32_t first, int32_t second) = 0;
  // Runs a script text; a text that begins with "$$" restarts the state instead.
  virtual void ExecuteString(const char16_t* text) = 0;
  virtual void ExecuteStringA(const char* text) = 0;
  // No behaviour in this engine.
  virtual void ReservedHook() = 0;
};

}  // namespace crv
