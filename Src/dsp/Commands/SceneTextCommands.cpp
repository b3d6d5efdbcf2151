// The scene texts, the message box and the removal of alerts: all on the interface's faces,
// looked up at each step.
#include "app/Process/CombatAlerts.h"
#include "app/Process/MovieScreen.h"
#include "dsp/Commands/CmdDispatcherBase.h"
#include "dsp/Commands/GUI_THAlert.h"
#include "dsp/Commands/MissionCommands.h"
#include "dsp/Commands/SceneCommands.h"
#include "zorez/Archive/Archive.h"
#include "zorez/XWin/XContainer.h"

namespace dsp::cmd {

bool GUI_ShowText::Execute(CmdDispatcherBase*) {
  if (app::MovieScreen* screen = app::MovieScreen::Current()) screen->ShowText(m_text);
  return true;
}

void GUI_ShowText::Serialize(kv::Archive& ar) {
  ar.BaseClass<MOBCmdBase>(*this);
  ar.Member("m_text", m_text);
}

bool GUI_ShowHeadText::Execute(CmdDispatcherBase*) {
  if (app::MovieScreen* screen = app::MovieScreen::Current()) screen->ShowHeadText(m_texture, m_text);
  return true;
}

void GUI_ShowHeadText::Serialize(kv::Archive& ar) {
  ar.BaseClass<MOBCmdBase>(*this);
  ar.Member("m_text", m_text).Member("m_texture", m_texture);
}

bool GUI_MessageBox::Execute(CmdDispatcherBase*) {
  app::ShowToolMessageBox(m_sMessage, m_Type);
  return true;
}

void GUI_MessageBox::Serialize(kv::Archive& ar) {
  ar.BaseClass<MOBCmdBase>(*this);
  ar.Member("m_Type", m_Type).Member("m_sMessage", m_sMessage);
}

bool GUI_THRemoveAlert::Process(CmdDispatcherBase*) {
  app::CombatAlerts* alerts = app::CombatAlerts::Current();
  kv::XWin* hud = alerts != nullptr ? alerts->GetCombatantHud(m_combatantID) : nullptr;
  kv::XWin* child = hud != nullptr ? hud->FindChildByName(app::TalkHeadAlertWindow::kName, false) : nullptr;
  if (dynamic_cast<app::TalkHeadAlertWindow*>(child) != nullptr) child->Destroy();
  return true;
}

bool RemoveAllAlerts::Process(CmdDispatcherBase*) {
  app::CombatAlerts* alerts = app::CombatAlerts::Current();
  kv::XWin* hud = alerts != nullptr ? alerts->GetCombatantHud(combatantID) : nullptr;
  kv::XWin* child = hud != nullptr ? hud->FindChildByName(app::CombatAlerts::kAlertContainer, false) : nullptr;
  if (auto* container = dynamic_cast<kv::XContainer*>(child)) container->DestroyChildren();
  return true;
}

void RemoveAllAlerts::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this);
  ar.Member("combatantID", combatantID);
}

bool GUI_THAlert::Process(CmdDispatcherBase* dispatcher) {
  if (m_text.empty()) return true;
  return dispatcher == nullptr || dispatcher->Step(*this);
}

}  // namespace dsp::cmd
