#pragma once
// LuaState: the Lua interpreter that a battle's mission scripts run in, held by the game client
// for its lifetime. It runs script files (through the resource manager) and script text, calls
// script functions by name, and reports script errors as "SCRIPT ERROR: <message>".
// Rules:
// - One re-entrant lock guards every entry point: a script that calls back into the logic may run
//   script again on the same thread; any other thread waits until the running script is done.
// - The state is alive while the interpreter exists and no fatal script error has happened; once
//   dead it stays dead and every entry point does nothing. A failed file is always fatal; a failed
//   text chunk or call is fatal unless the caller asks to keep the state alive.
// - The libraries are the program's one sandbox (kv::kvLuaMachine::OpenSandbox), opened by
//   OpenLibs, never by the constructor, so that the owner registers its packages after them.
// - Only text chunks run: precompiled (binary) chunks are refused, since a crafted one can break
//   out of the interpreter. Text from outside (HUD payloads, timer names from peers and saves) is
//   never run as code: CallByName checks the name and calls the global function.
// - Narrow paths are UTF-8; script text is narrow in the process code page, as the script API
//   reads its strings.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string_view>

#include "zorez/Script/kvLuaMachine.h"
#include "zorez/Text/kvString.h"

struct lua_State;

namespace kv {
class Archive;
}

class LuaState {
 public:
  static constexpr const char* kTypeName = "class LuaState";
  // The saved form: 2 adds the state of math.random's generator after the globals; a form of
  // another version fails the load (version 1 would restart the scripts' draws from the default
  // seed and load a battle that differs from the one saved).
  static constexpr int32_t kArchiveVersion = 2;
  // The nesting of saved tables that loading accepts, unless the setting "lua_save_max_depth"
  // (clamped to 1 .. kMaxSaveDepthSetting) says otherwise; saving leaves deeper tables out.
  static constexpr int32_t kDefaultMaxSaveDepth = 64;
  static constexpr int32_t kMaxSaveDepthSetting = 1000;
  // The longest function name CallByName accepts.
  static constexpr size_t kMaxNameLength = 128;
  // The longest script path, in bytes of its narrow form, that ExecuteFile runs.
  static constexpr size_t kMaxPathBytes = 255;

  // Creates the interpreter without libraries; alive when it could be created.
  LuaState();
  virtual ~LuaState();
  LuaState(const LuaState&) = delete;
  LuaState& operator=(const LuaState&) = delete;

  // While alive, opens the sandboxed libraries (base with coroutine, string, table, math).
  virtual void OpenLibs();

  // Runs the script file at the resource path (UTF-8). False when the state is dead, the path is
  // longer than kMaxPathBytes (logged), the file cannot be read (logged) or is a binary chunk
  // (logged), or it fails; a failure to compile or run is reported and kills the state.
  bool ExecuteFile(std::string_view path);
  // ExecuteFile of the wide path converted to UTF-8.
  bool ExecuteFileW(const kv::kvString& path);
  // Compiles and runs narrow script text as one chunk. False when the state is dead, the text is
  // a binary chunk (refused, logged, the state stays alive) or it fails: reported, and the state
  // dies unless keepAlive.
  bool ExecuteString(std::string_view text, bool keepAlive);
  // ExecuteString of the wide text converted to the process code page.
  bool ExecuteStringW(const kv::kvString& text, bool keepAlive);
  // Calls the global function name(current script helper). A name that is not an identifier
  // (IsIdentifier) is refused with a log record and the state stays alive. A global that is not a
  // function, like a run-time error, is a script error: reported, the state dies unless keepAlive.
  bool CallByName(std::string_view name, bool keepAlive);

  // Saves or loads the script globals and the state of math.random's generator
  // (LuaState_archive.cpp), under the lock; an archive that has failed already is left alone, and
  // a saved form of another version than kArchiveVersion fails it (logged) with nothing read.
  // Saving writes the global table as one block: numbers (as
  // floats), booleans, strings, tables with their metatables, script functions (as their dump)
  // and the points and prototype views the scripts keep; it leaves out host functions, the
  // libraries and the tables the start rebuilds, a table met again on its own path, tables nested
  // past the limit, and any other object (logged "SAVELOAD: Unknown write userdata - <type>").
  // Loading merges the block into the globals of the freshly started state. Saved functions are
  // never compiled (Lua 5.1 does not verify byte code): their keys keep what the start gave them.
  // A block that does not start with its code, or nests past the limit, fails the archive. The
  // generator's 64-bit state and its complement follow the block (a state without a generator
  // saves the default seed's); loading sets it on the state's generator, so the scripts draw on as
  // if never saved, and a pair that does not match fails the archive.
  void Serialize(kv::Archive& ar);
  // Writes the table on top of the stack (globals: the global table) as one block.
  void SaveState(kv::Archive& ar, bool globals);
  // Reads one block into the table on top of the stack (globals: the global table).
  void LoadState(kv::Archive& ar, bool globals);

  // The LuaState that made the interpreter (the script API's IncludeScript runs files through it);
  // null for an interpreter made elsewhere.
  static LuaState* FromState(lua_State* state);

  bool IsEnabled() const { return m_alive.load(); }
  lua_State* GetState() const { return m_machine.GetState(); }
  // The lock of the entry points, for callers that work on the Lua stack themselves.
  std::recursive_mutex& GetLock() { return m_lock; }

  // Whether the text is a plain identifier: letters, digits and "_", not starting with a digit,
  // 1 to kMaxNameLength characters.
  static bool IsIdentifier(std::string_view name);

 private:
  // The generator's state after the globals block (Serialize).
  void SerializeRandom(kv::Archive& ar);
  // Compiles and runs the bytes under the chunk name; the lock is held by the caller.
  bool Run(std::string_view bytes, const char* chunkName, bool keepAlive, const char* method);
  // After a reported script error: the state dies unless the caller keeps it.
  void AfterError(bool keepAlive);

  std::recursive_mutex m_lock;
  kv::kvLuaMachine m_machine{nullptr, kv::kvLuaMachine::Libraries::Later, kv::kvLuaMachine::Kind::Battle};
  std::atomic<bool> m_alive{false};
};

// Reports the error value on top of the state's stack as a message record "SCRIPT ERROR: <text>"
// on the log file and the console: a text or number is its text and is popped; anything else
// (nothing usable on the stack) reads "Supposed to have error on the stack" and is left there.
void ReportError(lua_State* state);
