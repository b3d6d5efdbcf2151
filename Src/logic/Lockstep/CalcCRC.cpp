#include "logic/Lockstep/CalcCRC.h"

#include "logic/Combat/CombatState.h"
#include "logic/Lockstep/GameClient.h"
#include "zorez/Archive/Archive.h"

void CalcCRC::Run(logic::CombatState& state) {
  if ((m_flags & kFlagCalculate) == 0) return;
  const uint32_t crc = state.CalcCRC(15);
  if (logic::GameClient* client = logic::GetCurrentGameClient()) {
    client->m_lastCRC = crc;
    client->m_lastCRCTime = state.GetTime();
  }
}

void CalcCRC::Serialize(kv::Archive& ar) { ar.Member("m_flags", m_flags); }
