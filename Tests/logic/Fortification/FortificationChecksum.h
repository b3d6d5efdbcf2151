#pragma once
// The checksum the fortification tests compare between a battle run on after a save and the one
// never saved: the battle's state checksum with the manager's own saved form, which the state
// checksum leaves out.
#include <cstdint>

#include "logic/Combat/CombatState.h"
#include "logic/Fortification/LFortificationManager.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Stream/kvCRCStream.h"

namespace fortification_test {

inline uint32_t Checksum(logic::CombatState& cs) {
  ArchiveHolder holder;
  kv::kvCRCStream stream;
  kv::SaveRoot(*holder.CreateSimple(), stream, *cs.m_poFortificationManager);
  return cs.CalcCRC(15) ^ stream.GetCRC();
}

}  // namespace fortification_test
