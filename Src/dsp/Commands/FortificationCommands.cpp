/*
 * Hands the fortification commands to the dispatcher and defines what they save. Each Process
 * passes its own object to Step, so the command's static type picks the step that runs, and Step's
 * answer tells whether the command is finished. Without a dispatcher a command counts as finished
 * at once. ApplyTo alone computes something here: the new fort word of a house.
 */
#include "dsp/Commands/FortificationCommands.h"

#include "dsp/Commands/CmdDispatcherBase.h"
#include "zorez/Archive/ArchiveItems.h"

namespace dsp::cmd {

bool UpdateFortState::Process(CmdDispatcherBase* dispatcher) { return dispatcher == nullptr || dispatcher->Step(*this); }

bool FortOccupy::Process(CmdDispatcherBase* dispatcher) { return dispatcher == nullptr || dispatcher->Step(*this); }

bool FortLeave::Process(CmdDispatcherBase* dispatcher) { return dispatcher == nullptr || dispatcher->Step(*this); }

bool CreateFortFirepoint::Process(CmdDispatcherBase* dispatcher) {
  return dispatcher == nullptr || dispatcher->Step(*this);
}

bool FireFirepoint::Process(CmdDispatcherBase* dispatcher) { return dispatcher == nullptr || dispatcher->Step(*this); }

void FireFirepoint::Serialize(kv::Archive& ar) { ar.BaseClass<FireBase>(*this); }

int32_t UpdateFortState::ApplyTo(int32_t fortFlags) const {
  constexpr uint32_t kKnown = 0x100000u;
  constexpr uint32_t kOccupied = 0x200000u;
  constexpr uint32_t kCompanyBits = 0xFFFFFu;
  uint32_t flags = static_cast<uint32_t>(fortFlags);
  // Occupying 0x400007 for company 5 gives 0x700005: both state bits are set and the higher bit
  // survives. Freeing that with company -1 clears only the occupied bit and fills the company
  // bits, giving 0x5FFFFF.
  flags = m_bOccupied ? (flags | kKnown | kOccupied) : ((flags & ~kOccupied) | kKnown);
  flags = (flags & ~kCompanyBits) | (static_cast<uint32_t>(m_CompanyID) & kCompanyBits);
  return static_cast<int32_t>(flags);
}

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
