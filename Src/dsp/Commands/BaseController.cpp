/*
 * Archives the owner tag through nested base parts, unit to actor to base; the other three
 * controllers cut that chain.
 */
#include "dsp/Commands/BaseController.h"

#include "zorez/Archive/Archive.h"

namespace dsp {

void BaseController::Serialize(kv::Archive& ar) { ar.Unnamed(m_nOwnerTag); }

void ActorController::Serialize(kv::Archive& ar) { ar.BaseClass<BaseController>(*this); }

void UnitController::Serialize(kv::Archive& ar) { ar.BaseClass<ActorController>(*this); }

// Without the base part, a newly made controller still has owner tag 0 after loading.
void MultiUnitController::Serialize(kv::Archive& /*ar*/) {}

void ControlPointController::Serialize(kv::Archive& /*ar*/) {}

void PhantomController::Serialize(kv::Archive& /*ar*/) {}

}  // namespace dsp
