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
// Every machine is also bounded, by the limits of its kind of state (LimitsOf, the one table):
// - Work: each call into the state (CallScope) runs under an instruction budget counted by Lua's
//   count hook, the same on every machine; memory a call allocates and the steps of the string
//   library's pattern matcher count against it too. Past the budget the call ends with a Lua
//   error naming the function and the budget, which pcall, xpcall and coroutine.resume pass on
//   rather than catch; the caller logs it once and goes on. RequestStop ends every running script
//   the same way within a few thousand instructions, so the program can always stop.
// - Memory: the allocator refuses to grow the state past the kind's limit; the script gets Lua's
//   "not enough memory".
// - Patterns: string.find, match, gmatch and gsub are the project's own matcher (ScriptPatterns.h)
//   with a nesting depth and a step budget, since Lua 5.1's recurses in C without limit and can
//   backtrack for ever where no hook fires.
// - Finalizers: Lua 5.1 turns the hooks off while a __gc finalizer runs, so no budget could end
//   one; scripts therefore cannot make any: no newproxy, and getmetatable of a userdata is nil.
// - The string metatable is hidden from scripts; setfenv refuses level 0 (the thread's globals),
//   C functions and the functions the global table names.
// - The tolua table is the sandbox's own in every state: type, takeownership and
//   releaseownership (always false: scripts own no object of the program) and cast (the value
//   unchanged). A binding library that opens its own (tolua++: with inherit, setpeer, getpeer and
//   a cast that reinterprets an object) is followed by RestoreSandbox.
// - The battle's kind is deterministic on top (ScriptDeterminism.h): no addresses in tostring,
//   collectgarbage without its counts, no gcinfo, and no iteration over tables keyed by values
//   whose order is their address.
// Rules: one thread at a time per machine (the main thread for the current one). Script errors
// are logged ("kv::kvLuaMachine::<method>: <Lua's message>") and never stop the caller.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "zorez/Text/kvString.h"

struct lua_State;

namespace kv {

// The limits and the counters of one state (kvLuaMachine.cpp).
struct LuaStateControl;

class kvLuaMachine {
 public:
  // Lua's allocator function: a new size of 0 frees and returns null.
  using Allocator = void* (*)(void* userData, void* block, size_t oldSize, size_t newSize);

  // What a new machine opens: the sandbox at once, or nothing until the owner calls OpenSandbox
  // (a state whose owner registers its own functions after the libraries, in its own order).
  enum class Libraries { Sandbox, Later };

  // The kinds of state the program runs content in; each has its limits.
  enum class Kind {
    DataFile,  // the data files of start-up and the console's scripts
    Engine,    // the engine's script engine: scene scripts, material descriptions, item scripts
    Battle,    // the mission scripts of a battle, run on every client of a lock-step battle
    Interface  // the interface screens
  };
  struct Limits {
    uint64_t instructions;  // the budget of one call into the state
    size_t memoryBytes;     // the most the state may hold
  };
  static Limits LimitsOf(Kind kind);

  // A state (see above), its memory from `allocator` (null: the process's default allocator, see
  // SetDefaultAllocator).
  explicit kvLuaMachine(Allocator allocator = nullptr, Libraries libraries = Libraries::Sandbox,
                        Kind kind = Kind::DataFile);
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
  Kind GetKind() const { return m_kind; }

  // One call into a state from the program: the outermost scope on a state starts a fresh work
  // budget; nested scopes (a script calling back into the program, which runs script again) share
  // it. A state that no machine made is left alone.
  class CallScope {
   public:
    explicit CallScope(lua_State* state);
    ~CallScope();
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

   private:
    LuaStateControl* m_control;
  };

  // Ends every running script of every machine with a Lua error, and every later call at once:
  // the process is stopping. ClearStop is for tests.
  static void RequestStop();
  static void ClearStop();
  static bool StopRequested();

  // The bytes the state holds now, and the work of the call in progress (tests, diagnostics).
  static size_t MemoryInUse(lua_State* state);
  static uint64_t WorkDone(lua_State* state);
  // Counts `units` of work against the state's budget from C (the pattern matcher): a Lua error
  // naming `what` once the budget is spent or the process is stopping. States made elsewhere are
  // not bounded.
  static void ChargeWork(lua_State* state, uint64_t units, const char* what);
  // Whether a machine made the state (its work and memory are bounded).
  static bool IsBounded(lua_State* state);

  // Opens the sandbox's libraries in the state: base (with coroutine) without dofile, loadfile,
  // newproxy (and gcinfo in a battle), its load and loadstring replaced by the text-only ones,
  // then string (with the bounded matcher), table and math, and the guards above. On a state that
  // has them already they are opened again. False (logged) without a state or when the state
  // runs out of memory.
  bool OpenSandbox();

  // After a binding library opened itself in a state of a machine (tolua++ adds its own tolua
  // table): the sandbox's tolua table in its place and the globals no state offers removed again,
  // so that the state offers what every other one does. False (logged) when memory runs out.
  static bool RestoreSandbox(lua_State* state);
  // The script type name of the userdata at `index`: the one SetTypeName gave its metatable, else
  // the name a binding library keeps under the metatable in the registry (tolua++'s classes);
  // empty for anything else.
  static std::string TypeName(lua_State* state, int index);
  // Names the class whose metatable is at `metatable` for TypeName (and tolua.type).
  static void SetTypeName(lua_State* state, int metatable, const char* typeName);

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
  std::unique_ptr<LuaStateControl> m_control;  // outlives the state: lua_close frees through it
  lua_State* m_state = nullptr;
  Kind m_kind = Kind::DataFile;
};

}  // namespace kv
