#include "dsp/Commands/FortificationCommands.h"

#include "zorez/Archive/ArchiveItems.h"

namespace dsp::cmd {

void CreateFortFirepoint::Serialize(kv::Archive& ar) {
  ar.BaseClass<Create>(*this);
  ar.Member("m_nLogicID", m_nLogicID).Member("m_Position", kv::Array(m_Position, 3)).Member("m_DeltaH", m_DeltaH);
}

void UpdateFortState::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this);
  ar.Member("m_bOccupied", m_bOccupied).Member("m_nMELogicID", m_nMELogicID).Member("m_CompanyID", m_CompanyID);
}

void FortUnitCommand::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this);
  ar.Member("m_nUnitID", m_nUnitID).Member("m_bClosedFort", m_bClosedFort);
}

}  // namespace dsp::cmd
