#pragma once
// The saved script globals as a game client's archive member, for the fuzz target and its seeds:
// a state opened as a battle opens it (the sandbox and both script API packages).
#include <memory>

#include "logic/Scenario/Script/LuaState.h"
#include "logic/Scenario/Script/ScriptApi.h"
#include "zorez/Archive/Archive.h"

namespace fuzz {

struct LuaStateRoot {
  static constexpr const char* kTypeName = "struct fuzz::LuaStateRoot";
  std::unique_ptr<LuaState> state = Opened();

  static std::unique_ptr<LuaState> Opened() {
    auto state = std::make_unique<LuaState>();
    state->OpenLibs();
    logic::OpenScriptApiPackageA(state->GetState());
    logic::OpenScriptApiPackageB(state->GetState());
    return state;
  }
  void Serialize(kv::Archive& ar) { ar.Member("m_luaState", *state); }
};

}  // namespace fuzz
