/*
 * Owns one Lua machine and passes script text and file names to it, with null treated as an empty
 * string.
 */
#include "engine/Script/ScriptEngineStandIn.h"

#include "engine/Core/crvMain.h"
#include "engine/Facade/crvEventHandler.h"
#include "zorez/Script/kvLuaMachine.h"

namespace crv {

ScriptEngineStandIn::ScriptEngineStandIn() : m_machine(std::make_unique<kv::kvLuaMachine>()) {
  // The machine member already exists here, so handlers receive a usable state.
  if (crvMain* engine = crvMain::current) engine->invokeEvent(EngineEvent::kLuaStateCreated, 0, m_machine->GetState());
}

ScriptEngineStandIn::~ScriptEngineStandIn() = default;

void ScriptEngineStandIn::ExecuteString(const char16_t* script) {
  m_machine->ExecString(kv::kvString(script != nullptr ? script : u""));
}

void ScriptEngineStandIn::ExecuteFile(const char16_t* file) {
  m_machine->ExecFile(kv::kvString(file != nullptr ? file : u""));
}

}  // namespace crv
