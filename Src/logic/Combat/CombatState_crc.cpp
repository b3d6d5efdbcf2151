// The combat state's checksum and its dump into a byte stream.
#include <memory>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/StateDump.h"
#include "logic/Movement/TrafficController.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "logic/Tactics/Tactics.h"
#include "logic/Units/Unit.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Archive/kvMapVectorArchive.h"
#include "zorez/Stream/kvCRCStream.h"

namespace logic {

uint32_t CombatState::CalcCRC(uint32_t flags) {
  if ((flags & 0xF) == 0) return 0;
  ArchiveHolder holder;
  kv::kvCRCStream stream;
  WriteChecksumParts(*holder.CreateSimple(), stream, flags);
  return stream.GetCRC();
}

void CombatState::WriteChecksumParts(kv::Archive& ar, kv::kvStream& stream, uint32_t flags) {
  // Each part is bound afresh, so object numbering restarts per part while the stream carries on.
  if (flags & 0x2) kv::SaveRoot(ar, stream, *m_scenarioTracker);
  if (flags & 0x4) kv::SaveRoot(ar, stream, *m_trafficCtrlr);
  if (flags & 0x1) kv::SaveRoot(ar, stream, *m_tactics);
  if (flags & 0x8) {
    kv::Rebind(ar, stream, false);
    kv::ArchiveScope scope(ar);
    kv::ArchiveSerialize(ar, m_units);
    scope.End();
  }
}

int32_t CombatState::WriteToStream(kv::kvStream* stream) {
  // Made on first use, unnamed members, freed at exit; only the logic thread writes through it.
  static const std::unique_ptr<kv::Archive> archive = MakeStateDumpArchive();
  if (stream == nullptr) return 1;
  return kv::SaveRoot(*archive, *stream, *this) ? 0 : 1;
}

}  // namespace logic
