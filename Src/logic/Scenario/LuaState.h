#pragma once
// LuaState: the game client's mission-script state. Scenario scripts (files and chunks of text)
// run in it with the script API of the battle (ScriptApi.h); a failed chunk is reported as
// "SCRIPT ERROR: <message>" and, unless the caller asks to keep it, switches the state off so
// that later chunks and files do nothing.
// Rules: logic thread; every call holds the state's recursive lock (scripts call back into the
// logic, which may run script again). Only text chunks run: precompiled (binary) chunks are
// refused, since a crafted one can break out of the interpreter. Names that arrive from outside
// (HUD payloads) are never run as text: CallByName checks them and calls the global function.
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "zorez/Script/kvLuaMachine.h"
#include "zorez/Text/kvString.h"

struct lua_State;

class LuaState {
 public:
  // The longest function name CallByName accepts.
  static constexpr size_t kMaxNameLength = 128;

  // A sandboxed state (kv::kvLuaMachine) with the script API.
  LuaState();
  LuaState(const LuaState&) = delete;
  LuaState& operator=(const LuaState&) = delete;

  // Runs the script file at the resource path (read through the data manager); false when the
  // state is off, the file cannot be read, it is a binary chunk, or it fails (the state goes off).
  bool ExecuteFileW(const kv::kvString& path);
  // Runs wide script text, narrowed with the process code page; see ExecuteString.
  bool ExecuteStringW(const kv::kvString& text, bool keepEnabled);
  // Runs narrow script text; false when the state is off, the text is a binary chunk (refused,
  // logged, the state stays on) or it fails (reported; the state goes off unless keepEnabled).
  bool ExecuteString(std::string_view text, bool keepEnabled);
  // Calls the global function name(current script helper). The name must be an identifier
  // (letters, digits, "_", not starting with a digit, at most kMaxNameLength); anything else, or
  // a global that is not a function, is refused with a log record and leaves the state on. A
  // run-time error is reported and switches the state off unless keepEnabled.
  bool CallByName(std::string_view name, bool keepEnabled);
  // Takes the error text off the top of the stack and logs "SCRIPT ERROR: <text>" (channels 2
  // and 16); "(error with no message)" when it is not a text.
  void ReportError();

  bool IsEnabled() const { return m_enabled; }
  void SetEnabled(bool enabled) { m_enabled = enabled; }
  lua_State* GetState() const { return m_machine.GetState(); }
  std::recursive_mutex& GetLock() { return m_lock; }

  // Whether the text is a plain identifier that CallByName accepts.
  static bool IsIdentifier(std::string_view name);

 private:
  // Loads and runs the bytes under the chunk name, the lock held.
  bool Run(std::string_view bytes, const char* chunkName, bool keepEnabled, const char* method);

  kv::kvLuaMachine m_machine;
  std::recursive_mutex m_lock;
  bool m_enabled = true;
};
