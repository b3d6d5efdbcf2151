/*
 * Control point commands hold only their data here and hand the display work to the dispatcher.
 * Each Process passes the command itself to Step and returns the answer, where true means
 * finished. Each Serialize handles the CmdBase part first and then the command's own fields, with
 * the same code for saving and loading.
 */
#include "dsp/Commands/ControlPointCommands.h"

#include "dsp/Commands/CmdDispatcherBase.h"
#include "zorez/Archive/ArchiveItems.h"

namespace dsp::cmd {

bool CreateControlPoint::Process(CmdDispatcherBase* dispatcher) {
  // Without a dispatcher the test stops at the null check and the command counts as finished. The
  // type of *this picks the Step overload at compile time, so this body has to be repeated in each
  // class rather than shared from the base.
  return dispatcher == nullptr || dispatcher->Step(*this);
}

void CreateControlPoint::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this)
      .Member("m_pointID", m_pointID)
      .Member("m_combatantID", m_combatantID)
      .Member("m_point", m_point)
      .Member("m_radius", m_radius)
      .Member("m_flagTexture", m_flagTexture);
}

bool ChangePlayerControlPoint::Process(CmdDispatcherBase* dispatcher) {
  return dispatcher == nullptr || dispatcher->Step(*this);
}

// The progress and the first-run flag are stored along with the owners, so a command saved between
// two steps comes back with the state it had reached.
void ChangePlayerControlPoint::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this)
      .Member("m_pointID", m_pointID)
      .Member("m_oldCombatantID", m_oldCombatantID)
      .Member("m_newCombatantID", m_newCombatantID)
      .Member("m_progress", m_progress)
      .Member("m_fullTime", m_fullTime)
      .Member("m_bFirstRun", m_bFirstRun);
}

bool ProcessControlPoint::Process(CmdDispatcherBase* dispatcher) {
  return dispatcher == nullptr || dispatcher->Step(*this);
}

// Both flag textures and the times are kept with the command, so a loaded capture has its own
// values for them.
void ProcessControlPoint::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this)
      .Member("m_newCombatantID", m_newCombatantID)
      .Member("m_oldCombatantID", m_oldCombatantID)
      .Member("m_bFirstRun", m_bFirstRun)
      .Member("m_isMinus", m_isMinus)
      .Member("m_pointID", m_pointID)
      .Member("m_lastTime", m_lastTime)
      .Member("m_captureTime", m_captureTime)
      .Member("m_endTime", m_endTime)
      .Member("m_isEnd", m_isEnd)
      .Member("m_newFlagTexture", m_newFlagTexture)
      .Member("m_oldFlagTexture", m_oldFlagTexture);
}

bool SelectionControlPoint::Process(CmdDispatcherBase* dispatcher) {
  return dispatcher == nullptr || dispatcher->Step(*this);
}

void SelectionControlPoint::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this)
      .Member("m_mode", m_mode)
      .Member("m_pointID", m_pointID)
      .Member("m_lastTime", m_lastTime)
      .Member("m_isFirstRun", m_isFirstRun);
}

bool ShowControlPoint::Process(CmdDispatcherBase* dispatcher) {
  return dispatcher == nullptr || dispatcher->Step(*this);
}

void ShowControlPoint::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this)
      .Member("m_pointID", m_pointID)
      .Member("m_isHide", m_isHide)
      .Member("m_combatantID", m_combatantID);
}

}  // namespace dsp::cmd
