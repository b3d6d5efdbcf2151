#pragma once
// TutorialTaskPanel ("tutorTaskPanel"): the tutorial HUD's task panel, built from
// "data/GUI/Game/UITutorialDlg.lua": the task dialog "tutorialDlg" with the task's text
// "lbTextTutorial" and icon "cpIconTutorial", and the buttons "btNext" and "btRollback", whose
// clicks post the owner HUD's "NextTutorialStep" and "RollbackTutorialStep" from the panel.
// Rules: main thread only.
#include "zorez/XWin/XWinLua.h"

namespace app {
class TutorialHud;
}
namespace kv {
class XLabel;
class XSprite;
}

class TutorialTaskPanel : public kv::XWinLua {
 public:
  static constexpr const char16_t* kName = u"tutorTaskPanel";
  static constexpr const char16_t* kScript = u"data/GUI/Game/UITutorialDlg.lua";

  // A window under the owner HUD, its screen run at once.
  TutorialTaskPanel(kv::XWin& hud, app::TutorialHud& owner, const kv::kvString& name = kv::kvString(kName));
  kv::kvString GetClassName() const override;
  // Binds the buttons, the label and the icon ("UIInit: control not found - %s" for the first
  // missing one ends the binding) and listens to the buttons' clicks.
  void onGUICreate() override;

  kv::XWin* GetNextButton() const { return kv::XWin::FindById(m_next); }
  kv::XWin* GetRollbackButton() const { return kv::XWin::FindById(m_rollback); }
  kv::XLabel* GetTextLabel() const;
  kv::XSprite* GetIcon() const;

 private:
  void onNext();
  void onRollback();

  int32_t m_icon = -1;  // window ids
  int32_t m_next = -1;
  int32_t m_rollback = -1;
  int32_t m_text = -1;
  app::TutorialHud* m_owner;
};
