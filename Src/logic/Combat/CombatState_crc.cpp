// The combat state's checksum and its dump into a byte stream.
#include <memory>

#include "logic/Combat/CombatState.h"
#include "logic/Movement/TrafficController.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "logic/Tactics/Tactics.h"
#include "logic/Units/Unit.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Archive/kvMapVectorArchive.h"
#include "zorez/Stream/kvCRCStream.h"

namespace logic {

namespace {

// One part of the checksum: the archive is bound afresh, so object numbering restarts per part
// while the stream's sum carries on.
template <class T>
void WritePart(kv::Archive& ar, kv::kvCRCStream& stream, T& part) {
  kv::SaveRoot(ar, stream, part);
}

}  // namespace

uint32_t CombatState::CalcCRC(uint32_t flags) {
  if ((flags & 0xF) == 0) return 0;
  ArchiveHolder holder;
  kv::Archive& ar = *holder.CreateSimple();
  kv::kvCRCStream stream;
  if (flags & 0x2) WritePart(ar, stream, *m_scenarioTracker);
  if (flags & 0x4) WritePart(ar, stream, *m_trafficCtrlr);
  if (flags & 0x1) WritePart(ar, stream, *m_tactics);
  if (flags & 0x8) {
    kv::Rebind(ar, stream, false);
    kv::ArchiveScope scope(ar);
    kv::ArchiveSerialize(ar, m_units);
    scope.End();
  }
  return stream.GetCRC();
}

int32_t CombatState::WriteToStream(kv::kvStream* stream) {
  // Made on first use, unnamed members, freed at exit; only the logic thread writes through it.
  static const std::unique_ptr<kv::Archive> archive = std::make_unique<BinaryArchive>("", 0, false);
  if (stream == nullptr) return 1;
  return kv::SaveRoot(*archive, *stream, *this) ? 0 : 1;
}

}  // namespace logic
