#include "dsp/Commands/ParatrooperCommand.h"

#include <memory>

#include "zorez/Archive/ArchiveItems.h"

namespace dsp {

void Paratrooper::Serialize(kv::Archive& ar) {
  ar.BaseClass<cmd::Create>(*this);
  ar.Unnamed(kv::Array(m_vVelocity, 3)).Unnamed(m_nFallDuration).Unnamed(m_nStartTime).Unnamed(m_Phase);
  // The parachute's controller exists on the display side only, from the landing on; this side
  // keeps the slot and drops whatever a loaded one held.
  std::unique_ptr<CmdBase> parachute;
  ar.Unnamed(parachute);
  ar.Unnamed(m_nPlaneID).Unnamed(m_fHeightFactor).Unnamed(m_nDelay);
}

}  // namespace dsp
