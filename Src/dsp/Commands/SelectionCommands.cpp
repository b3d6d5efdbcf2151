#include "dsp/Commands/SelectionCommands.h"

#include "dsp/Commands/ChangeCombatant.h"
#include "dsp/Commands/CmdDispatcherBase.h"
#include "zorez/Archive/ArchiveItems.h"

namespace dsp::cmd {

bool ToggleSelection::Process(CmdDispatcherBase* dispatcher) { return dispatcher == nullptr || dispatcher->Step(*this); }

void ToggleSelection::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this);
  ar.Member("m_CompaniesToSelect", m_CompaniesToSelect)
      .Member("m_CompaniesToUnselect", m_CompaniesToUnselect)
      .Member("m_Attachments", m_Attachments);
}

bool ChangeCombatant::Process(CmdDispatcherBase* dispatcher) { return dispatcher == nullptr || dispatcher->Step(*this); }

void ChangeCombatant::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this);
  ar.Member("m_unitsID", m_unitsID).Member("m_newCombatant", m_newCombatant);
}

}  // namespace dsp::cmd
