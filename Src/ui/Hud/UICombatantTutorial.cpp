/*
 * Adds the tutorial's layer to the human player's HUD: a task panel, controls that can be locked,
 * and events that report a key press or an order to the script. The setters store a state first
 * and then change the window if it is found. Windows are held by id and looked up at each use, and
 * a lookup that finds nothing is skipped. Binding, Run, key handling and order sending each also
 * run the base class's version.
 */
#include "ui/Hud/UICombatantTutorial.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "logic/Orders/CompanyOrderCommands.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/XWin/XLabel.h"

namespace {

void SetVisible(kv::XWin* window, bool visible) {
  if (window != nullptr) window->ModifyFlags(visible ? kv::XWin::kVisible : 0u, visible ? 0u : kv::XWin::kVisible);
}

}  // namespace

UICombatantTutorial::UICombatantTutorial(app::CombatScreen* parent, int32_t combatantId, int32_t flags)
    : UICombatantHuman(parent, combatantId, flags) {
  m_next = RegisterEvent(u"NextTutorialStep");
  m_rollback = RegisterEvent(u"RollbackTutorialStep");
  m_keyDown = RegisterEvent(u"TutorialKeyDown");
  m_controlCmd = RegisterEvent(u"TutorialControlCmd");
}

void UICombatantTutorial::onGUICreate() {
  UICombatantHuman::onGUICreate();
  // A repeated binding keeps the panel already made, along with its contents.
  if (GetTaskPanel() == nullptr) {
    auto* panel = new TutorialTaskPanel(*this, *this);
    panel->ModifyFlags(kVisible, 0);
    m_taskPanel = panel->GetId();
    // What the commands set before the panel existed.
    ShowTaskPanel(m_panelVisible);
  }
  TutorialTaskPanel* panel = GetTaskPanel();
  const struct {
    kv::XWin* in;
    const char16_t* name;
    int32_t* id;
  } controls[] = {{this, u"switchFancyCamera", &m_fancyButton}, {this, u"spriteFancyLock", &m_fancyLock},
                  {this, u"spriteMinimapLock", &m_minimapLock}, {panel, u"tutorialDlg", &m_dialog},
                  {panel, u"lbTextTutorial", &m_dialogLabel}};
  // The first missing control ends the binding, so the ids after it stay -1. The dialog and its
  // label come last: if both are found, the widths below are stored too, and the narrowing never
  // works with unset widths.
  for (const auto& control : controls) {
    kv::XWin* found = control.in->FindChildByName(kv::kvString(control.name), false);
    if (found == nullptr) {
      kv::kvLog::Error(u"UIInit: control not found - %s", control.name);
      return;
    }
    *control.id = found->GetId();
  }
  const auto width = [](const kv::XWin* window) { return std::abs(window->GetRect().right - window->GetRect().left); };
  m_dialogWidth = width(kv::XWin::FindById(m_dialog));
  m_labelWidth = width(kv::XWin::FindById(m_dialogLabel));
}

TutorialTaskPanel* UICombatantTutorial::GetTaskPanel() const {
  return dynamic_cast<TutorialTaskPanel*>(kv::XWin::FindById(m_taskPanel));
}

void UICombatantTutorial::ShowTaskPanel(bool visible) {
  m_panelVisible = visible;
  SetVisible(GetTaskPanel(), visible);
}

// The text is stored even without a panel or label, because GetTaskText answers from the stored
// copy.
void UICombatantTutorial::SetTaskText(const kv::kvString& text) {
  m_text = text;
  if (TutorialTaskPanel* panel = GetTaskPanel(); panel != nullptr && panel->GetTextLabel() != nullptr)
    panel->GetTextLabel()->SetText(text);
}

void UICombatantTutorial::SetTaskIcon(const kv::kvString& sprite) {
  m_icon = sprite;
  if (TutorialTaskPanel* panel = GetTaskPanel(); panel != nullptr && panel->GetIcon() != nullptr)
    panel->GetIcon()->SetSprite(sprite);
}

namespace {

void SetEnabled(kv::XWin* window, bool enabled) {
  if (window != nullptr) window->ModifyFlags(enabled ? 0u : kv::XWin::kDisabled, enabled ? kv::XWin::kDisabled : 0u);
}

}  // namespace

// The next button is switched directly, while the back button only goes through its lock count and
// may therefore stay locked after an enable.
void UICombatantTutorial::EnableTaskButtons(bool enable) {
  m_nextEnabled = enable;
  if (TutorialTaskPanel* panel = GetTaskPanel()) SetEnabled(panel->GetNextButton(), enable);
  // The back button shares its lock count with the script's own locks.
  EnableRollbackButton(enable);
}

void UICombatantTutorial::EnableFancyCameraButton(bool enable) {
  m_fancyCameraEnabled = enable;
  SetEnabled(kv::XWin::FindById(m_fancyButton), enable);
  SetVisible(kv::XWin::FindById(m_fancyLock), !enable);
}

void UICombatantTutorial::EnableMinimap(bool enable) {
  m_minimapEnabled = enable;
  // The lock sprite covers the minimap and takes its clicks while it is locked.
  kv::XWin* lock = kv::XWin::FindById(m_minimapLock);
  SetVisible(lock, !enable);
  SetEnabled(lock, !enable);
}

// Locks nest. Two disables take the count from 0 to 2; the first enable brings it to 1 and the
// button stays locked, and the second brings it to 0 and unlocks it. Only the steps between 0 and
// 1 change m_rollbackEnabled.
void UICombatantTutorial::EnableRollbackButton(bool enable) {
  if (enable) {
    // An enable without a matching disable is ignored: the count never goes below 0, so every
    // later disable still locks the button.
    if (m_taskButtonLocks == 0) return;
    if (m_taskButtonLocks-- == 1) m_rollbackEnabled = true;
  } else {
    if (m_taskButtonLocks++ == 0) m_rollbackEnabled = false;
  }
  if (TutorialTaskPanel* panel = GetTaskPanel()) SetEnabled(panel->GetRollbackButton(), m_rollbackEnabled);
}

void UICombatantTutorial::SetScanKey(int32_t keyCode, const std::string& text) {
  m_scanKey = keyCode;
  m_scanKeyText = text;
}

bool UICombatantTutorial::Run() {
  // Reset before the base class runs, and on every run, so that the idle time cannot add up.
  ResetIdleWatch();
  KeepDialogClearOfReinforcements();
  return UICombatantHuman::Run();
}

void UICombatantTutorial::KeepDialogClearOfReinforcements() {
  kv::XWin* panel = GetReinforcementPanel();
  kv::XWin* dialog = kv::XWin::FindById(m_dialog);
  kv::XWin* label = kv::XWin::FindById(m_dialogLabel);
  if (panel == nullptr || dialog == nullptr || label == nullptr) return;
  const auto height = [](const kv::XWin* window) { return window->GetRect().bottom - window->GetRect().top; };
  // m_narrowed makes this act only when the panel opens or closes. It is set even if the dialog
  // already fits, so the width is worked out once per opening.
  if (panel->HasFlag(kVisible) && !m_narrowed) {
    m_narrowed = true;
    // With the panel's left at 500 and the dialog's at 100, the width is 500 - 100 - 10 = 390. If
    // the bound width is 450, a label 430 wide becomes 430 + 390 - 450 = 370, losing the same 60
    // pixels as the dialog.
    const int32_t width = panel->GetRect().left - dialog->GetRect().left - kDialogGap;
    if (width < m_dialogWidth) {
      const int32_t labelWidth = label->GetRect().right - label->GetRect().left + width - m_dialogWidth;
      dialog->SetSize(width, height(dialog));
      label->SetSize(labelWidth, height(label));
    }
  } else if (!panel->HasFlag(kVisible) && m_narrowed) {
    m_narrowed = false;
    // The widths return to those stored at binding; the heights are kept as they are now.
    dialog->SetSize(m_dialogWidth, height(dialog));
    label->SetSize(m_labelWidth, height(label));
  }
}

int32_t UICombatantTutorial::onKeyDown(int32_t key, int32_t modifiers) {
  if (m_scanKey != 0 && key == m_scanKey) {
    // The size includes the terminating zero, so the receiver gets a complete C string.
    if (kv::kvEventManager* events = kv::kvEventManager::Instance())
      events->PostEvent(m_keyDown, GetEventerId(), m_scanKeyText.c_str(), static_cast<uint32_t>(m_scanKeyText.size() + 1));
  }
  // Cleared on a key that does not match as well; the base class still gets the key in either
  // case.
  m_scanKey = 0;
  return UICombatantHuman::onKeyDown(key, modifiers);
}

void UICombatantTutorial::SendControl(std::unique_ptr<logic::cmd::control::ControlBase> command) {
  // Turns radians into degrees: an angle of 1.5708 is written as 90.000.
  constexpr float kDegrees = 57.29578f;
  char text[kControlTextBytes] = {};
  if (const auto* move = dynamic_cast<const logic::cmd::control::MoveCompaniesToPoint*>(command.get())) {
    std::snprintf(text, sizeof(text), "TutorialMoveToPointCmd(getScriptHelper(), %.3f)",
                  static_cast<double>(move->m_layout.getAngle() * kDegrees));
  } else if (const auto* rotate = dynamic_cast<const logic::cmd::control::RotateCompanies*>(command.get())) {
    std::snprintf(text, sizeof(text), "TutorialRotateCmd(getScriptHelper(), %.3f)",
                  static_cast<double>(rotate->m_fDirection * kDegrees));
  }
  // The buffer starts zeroed, so an empty first character means that the order was neither a move
  // nor a rotation and nothing is posted.
  if (text[0] != '\0') {
    if (kv::kvEventManager* events = kv::kvEventManager::Instance())
      events->PostEvent(m_controlCmd, GetEventerId(), text, sizeof(text));
  }
  // Ownership passes on here, so the text has to be built from the command before this call.
  UICombatantHuman::SendControl(std::move(command));
}
