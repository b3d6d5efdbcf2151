// The game client's mission-script state.
#include "logic/Lockstep/GameClient.h"
#include "logic/Scenario/LuaState.h"

namespace logic {

LuaState& GameClient::GetLuaState() {
  if (!m_pLuaState) m_pLuaState = std::make_unique<LuaState>();
  return *m_pLuaState;
}

}  // namespace logic
