#pragma once
// The tutorial's mission HUD of the combatant entries (app/Process/CombatantHuds.h): the human
// player's HUD (UICombatantHuman.h) with the tutorial's additions, still stand-ins with the
// children, event ids and panel state that the logic uses.
// Rules: created on the logic thread, then run on the main thread.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/Process/CombatantHuds.h"
#include "ui/Hud/TutorialTaskPanel.h"
#include "ui/Hud/UICombatantHuman.h"
#include "zorez/Text/kvString.h"

namespace app {
class CombatScreen;
}
namespace logic::cmd::control {
class ControlBase;
}

// The tutorial HUD: the human HUD with the tutorial's events, its task panel (TutorialTaskPanel,
// made when the HUD is bound), the locks the tutorial script puts on the cinematic-camera button
// ("spriteFancyLock") and the minimap ("spriteMinimapLock"), the counted lock of the task and back
// buttons and the key waited for. The task dialog narrows while the reinforcement panel is open,
// to end 10 pixels left of it. What the panel shows is also kept here, so that the display
// commands read it back whether or not the screen holds the controls.
class UICombatantTutorial : public UICombatantHuman, public app::TutorialHud {
 public:
  // The text of a rotate order, "TutorialRotateCmd(getScriptHelper(), %.3f)", and of a move.
  static constexpr size_t kControlTextBytes = 256;
  // The gap between the narrowed task dialog and the reinforcement panel, pixels.
  static constexpr int32_t kDialogGap = 10;
  UICombatantTutorial(app::CombatScreen* parent, int32_t combatantId, int32_t flags);
  // The player HUD's binding, then the task panel and the locks' controls.
  void onGUICreate() override;
  // The idle watch never runs out in a tutorial; the task dialog keeps clear of the
  // reinforcement panel.
  bool Run() override;
  // The key waited for posts "TutorialKeyDown" with its text; any key ends the wait.
  int32_t onKeyDown(int32_t key, int32_t modifiers) override;
  // Move and rotate orders first post "TutorialControlCmd" with a Lua call naming their angle in
  // degrees (a 256-byte text); every order then goes as the player HUD sends it.
  void SendControl(std::unique_ptr<logic::cmd::control::ControlBase> command) override;

  int32_t GetNextTutorialStepEventId() const override { return m_next; }
  int32_t GetRollbackTutorialStepEventId() const override { return m_rollback; }
  int32_t GetTutorialKeyDownEventId() const override { return m_keyDown; }
  int32_t GetTutorialControlCmdEventId() const override { return m_controlCmd; }

  bool HasTaskPanel() const override { return GetTaskPanel() != nullptr; }
  void ShowTaskPanel(bool visible) override;
  void SetTaskText(const kv::kvString& text) override;
  void SetTaskIcon(const kv::kvString& sprite) override;
  void EnableTaskButtons(bool enable) override;
  void EnableRollbackButton(bool enable) override;
  void EnableFancyCameraButton(bool enable) override;
  void EnableMinimap(bool enable) override;
  void SetScanKey(int32_t keyCode, const std::string& text) override;
  // The player HUD's own selection, markers and fire ranges: what the tutorial's commands change
  // is what the player sees.
  using UICombatantHuman::SelectCompany;
  void SelectCompany(int32_t companyId) override { UICombatantHuman::SelectCompany(companyId, false, false, true); }
  bool GetFloatingMarkersVisible() const override { return IsMarkersVisible(); }
  void ShowFloatingMarkers(bool show) override { ShowMarkers(show); }
  void SetFloatingMarkersOn(bool on) override { SetMarkersFlag(on); }
  void EnableMarkersSwitch(bool enable) override { UICombatantHuman::EnableMarkersSwitch(enable); }
  bool GetFireRangesVisible() const override { return IsFireRangesVisible(); }
  void ShowFireRangesWindow(bool show) override { ShowFireRanges(show); }
  void EnableFireRangesSwitch(bool enable) override { UICombatantHuman::EnableFireRangesSwitch(enable); }
  bool IsTaskPanelVisible() const override { return m_panelVisible; }
  const kv::kvString& GetTaskText() const override { return m_text; }
  const kv::kvString& GetTaskIcon() const override { return m_icon; }
  bool IsNextButtonEnabled() const override { return m_nextEnabled; }
  bool IsRollbackButtonEnabled() const override { return m_rollbackEnabled; }
  std::vector<int32_t> GetSelectionList() const override { return GetSelection(); }
  void SetSelectionList(std::vector<int32_t> ids) override { SelectCompanies(ids, false, true); }

  TutorialTaskPanel* GetTaskPanel() const;
  // The task dialog's and its label's widths as bound, and whether the dialog is narrowed now.
  int32_t GetDialogWidth() const { return m_dialogWidth; }
  int32_t GetLabelWidth() const { return m_labelWidth; }
  bool IsDialogNarrowed() const { return m_narrowed; }
  bool IsFancyCameraButtonEnabled() const { return m_fancyCameraEnabled; }
  bool IsMinimapEnabled() const { return m_minimapEnabled; }
  int32_t GetTaskButtonLocks() const { return m_taskButtonLocks; }
  // The key waited for (0: none) and its text.
  int32_t GetScanKey() const { return m_scanKey; }
  const std::string& GetScanKeyText() const { return m_scanKeyText; }

 private:
  // Narrows the task dialog while the reinforcement panel is shown, restores it once hidden.
  void KeepDialogClearOfReinforcements();
  int32_t m_next = -1;
  int32_t m_rollback = -1;
  int32_t m_keyDown = -1;
  int32_t m_controlCmd = -1;
  // Window ids: the task panel, the cinematic-camera button and the lock sprites, the task
  // dialog and its label.
  int32_t m_taskPanel = -1;
  int32_t m_fancyButton = -1;
  int32_t m_fancyLock = -1;
  int32_t m_minimapLock = -1;
  int32_t m_dialog = -1;
  int32_t m_dialogLabel = -1;
  int32_t m_dialogWidth = 0;
  int32_t m_labelWidth = 0;
  bool m_narrowed = false;
  bool m_panelVisible = true;
  bool m_nextEnabled = true;
  bool m_rollbackEnabled = true;
  int32_t m_taskButtonLocks = 0;  // never below 0: an unlock without a lock is ignored
  bool m_fancyCameraEnabled = true;
  bool m_minimapEnabled = true;
  int32_t m_scanKey = 0;
  std::string m_scanKeyText;
  kv::kvString m_icon;
  kv::kvString m_text;
};
