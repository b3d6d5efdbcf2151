#include "dsp/Commands/ParatrooperCommand.h"

#include <memory>

#include "zorez/Archive/ArchiveItems.h"

namespace dsp {

void Paratrooper::Serialize(kv::Archive& ar) {
  ar.BaseClass<cmd::Create>(*this);
  ar.Member("", kv::Array(m_vVelocity, 3)).Member("", m_nFallDuration).Member("", m_nStartTime).Member("", m_Phase);
  // The parachute's controller exists on the display side only, from the landing on; this side
  // keeps the slot and drops whatever a loaded one held.
  std::unique_ptr<CmdBase> parachute;
  ar.Member("", parachute);
  ar.Member("", m_nPlaneID).Member("", m_fHeightFactor).Member("", m_nDelay);
}

}  // namespace dsp
