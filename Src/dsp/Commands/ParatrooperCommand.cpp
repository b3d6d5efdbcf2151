/*
 * Hands each run of the command to the dispatcher's Step, counts it as finished when there is no
 * dispatcher, and archives its state.
 */
#include "dsp/Commands/ParatrooperCommand.h"

#include "dsp/Commands/BaseController.h"
#include "dsp/Commands/CmdDispatcherBase.h"
#include "zorez/Archive/ArchiveItems.h"

namespace dsp {

Paratrooper::~Paratrooper() { delete m_pParachute; }

bool Paratrooper::Process(CmdDispatcherBase* dispatcher) { return dispatcher == nullptr || dispatcher->Step(*this); }

void Paratrooper::Serialize(kv::Archive& ar) {
  ar.BaseClass<cmd::Create>(*this);
  // These values carry no names, so their order is the saved format.
  ar.Unnamed(kv::Array(m_vVelocity, 3)).Unnamed(m_nFallDuration).Unnamed(m_nStartTime).Unnamed(m_Phase);
  ar.Unnamed(kv::Owner(m_pParachute));
  ar.Unnamed(m_nPlaneID).Unnamed(m_fHeightFactor).Unnamed(m_nDelay);
}

}  // namespace dsp
