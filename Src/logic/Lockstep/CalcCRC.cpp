/*
 * Turns a scheduled check into a checksum that reaches the game statistics, the current client
 * and, through the client's outgoing queue, the server. A dump may go with it or take its place,
 * depending on the flags and dump_on_crc_fail.
 */
#include "logic/Lockstep/CalcCRC.h"

#include "dsp/Commands/GameTweakables.h"
#include "logic/Combat/CombatState.h"
#include "logic/Lockstep/CRCCommands.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Scenario/GameStatistics.h"
#include "zorez/Archive/Archive.h"

void CalcCRC::Run(logic::CombatState& state) {
  logic::GameClient* client = logic::GetCurrentGameClient();
  const int level = dsp::GetGameTweakables().dump_on_crc_fail;
  // Flags 3 enter here, so the branch below is left for bit 0x2 without bit 0x1: flags 2 dump from
  // level 2 up, flags 3 from level 4 up.
  if ((m_flags & kFlagCalculate) != 0) {
    const uint32_t crc = state.CalcCRC(15);
    if (client == nullptr) return;
    if (state.m_GameStatistics) state.m_GameStatistics->setLastCRC(crc);
    client->NoteChecksum(crc, state.GetTime());
    if (level > 3 && (m_flags & kFlagDump) != 0)
      client->DumpState(kv::kvString::Format(u"replay/calc_crc_%d", client->GetClientID()));
    client->QueueOutgoing(std::make_unique<logic::cmd::protocol::ClientCRCCalculated>(
        static_cast<uint32_t>(client->GetClientID()), crc));
  } else if ((m_flags & kFlagDump) != 0 && level > 1 && client != nullptr) {
    client->DumpState();
  }
}

void CalcCRC::Serialize(kv::Archive& ar) { ar.Member("m_flags", m_flags); }
