#include "dsp/Commands/ReinforcementCommands.h"

namespace dsp::cmd {

void CallReinforcement::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this);
  ar.Member("m_point", kv::Array(m_point, 2))
      .Member("m_combatantID", m_combatantID)
      .Member("m_bFirstRun", m_bFirstRun)
      .Member("m_removeTime", m_removeTime);
}

void FLChangeFLUnitsToLUnits::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this);
  ar.Member("m_flUnitID", m_flUnitID)
      .Member("m_unitID", m_unitID)
      .Member("m_companyID", m_companyID)
      .Member("m_unitPrototype", m_unitPrototype)
      .Member("m_companyPrototype", m_companyPrototype);
}

}  // namespace dsp::cmd
