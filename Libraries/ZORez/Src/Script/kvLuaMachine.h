#pragma once
// kv::kvLuaMachine: one Lua 5.1 state that runs script texts and script files (read through the
// resource manager), with its memory from a given allocator function. The application installs
// its machine as the current one; the framework's script users (the Lua data-file loader) run
// through it.
// Every machine is a sandbox (opened at construction, or when its owner calls OpenSandbox), since
// content files run with the user's rights: the base library without dofile and loadfile, plus
// string, table and math; no io, os (mission scripts stay deterministic), package, require,
// loadlib or debug. load and loadstring take text chunks only, and so does every chunk the
// machine runs: precompiled chunks are refused. Scripts reach files only through the functions
// the program registers, which go through the resource manager.
// math.random and math.randomseed work on a generator of the machine's own (ScriptRandom.h),
// never on the C library's process-wide one.
// Rules: one thread at a time per machine (the main thread for the current one). Script errors
// are logged ("kv::kvLuaMachine::<method>: <Lua's message>") and never stop the caller.
#include <cstddef>
#include <string_view>

#include "zorez/Text/kvString.h"

struct lua_State;

namespace kv {

class kvLuaMachine {
 public:
  // Lua's allocator function: a new size of 0 frees and returns null.
  using Allocator = void* (*)(void* userData, void* block, size_t oldSize, size_t newSize);

  // What a new machine opens: the sandbox at once, or nothing until the owner calls OpenSandbox
  // (a state whose owner registers its own functions after the libraries, in its own order).
  enum class Libraries { Sandbox, Later };

  // A state (see above), its memory from `allocator` (null: the process's default allocator, see
  // SetDefaultAllocator).
  explicit kvLuaMachine(Allocator allocator = nullptr, Libraries libraries = Libraries::Sandbox);
  ~kvLuaMachine();
  kvLuaMachine(const kvLuaMachine&) = delete;
  kvLuaMachine& operator=(const kvLuaMachine&) = delete;

  // Runs a script text (narrowed with the current code page); false after a syntax or run error.
  bool ExecString(const kvString& script);
  // Runs a script file, a resource path or, with ":" or a leading "/", a file-system path of a
  // trusted caller; false when it cannot be read, or after an error.
  bool ExecFile(const kvString& path);
  // Runs narrow script bytes under a chunk name.
  bool ExecBuffer(std::string_view bytes, const char* chunkName);

  lua_State* GetState() const { return m_state; }

  // Opens the sandbox's libraries in the state: base (with coroutine) without dofile and loadfile,
  // its load and loadstring replaced by the text-only ones, then string, table and math. On a
  // state that has them already they are opened again. False (logged) without a state or when
  // the state runs out of memory.
  bool OpenSandbox();

  // Whether the bytes are a precompiled chunk (they begin with the escape byte of Lua's signature).
  static bool IsBinaryChunk(std::string_view bytes);
  // Loads text bytes as a function onto the state's stack under the chunk name, as luaL_loadbuffer
  // does, but a precompiled chunk is refused: a non-zero status and the message pushed instead.
  // Every place that loads script bytes into a state goes through here.
  static int LoadChunk(lua_State* state, std::string_view bytes, const char* chunkName);

  // The allocator of machines made without one: the program installs its own at start-up, so
  // that states made by lower layers (the engine's) take their memory from it too. Null (the
  // start value) is the C library's. Set before any such machine is made.
  static void SetDefaultAllocator(Allocator allocator);

  // The machine that script hooks run in; null when the application installed none.
  static kvLuaMachine* Current();
  static void SetCurrent(kvLuaMachine* machine);

 private:
  lua_State* m_state = nullptr;
};

}  // namespace kv
