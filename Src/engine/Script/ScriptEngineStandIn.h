#pragma once
// crv::ScriptEngineStandIn: the engine's script engine until the real one arrives: one sandboxed
// Lua state (kv::kvLuaMachine) made in crvMain::init's step 6, announced as engine event 17 so the
// application registers its packages in it, and freed with the engine.
// Rules: main thread; lives inside crvMain (crvMain::getScriptEngineStandIn). Script errors are
// logged by the machine and never stop the caller.
#include <memory>

namespace kv {
class kvLuaMachine;
}

namespace crv {

class ScriptEngineStandIn {
 public:
  // Makes the Lua state and raises event 17 through the engine that is starting.
  ScriptEngineStandIn();
  ~ScriptEngineStandIn();
  ScriptEngineStandIn(const ScriptEngineStandIn&) = delete;
  ScriptEngineStandIn& operator=(const ScriptEngineStandIn&) = delete;

  void ExecuteString(const char16_t* script);
  // `file` is a resource path.
  void ExecuteFile(const char16_t* file);
  kv::kvLuaMachine& Machine() { return *m_machine; }

 private:
  std::unique_ptr<kv::kvLuaMachine> m_machine;
};

}  // namespace crv
