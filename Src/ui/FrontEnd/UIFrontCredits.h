#pragma once
// UIFrontCredits: the credits page of the main menu ("FrontCredits", its windows from
// "Data/GUI/UIMain/FrontPages/UIFrontCredits.lua"): it hosts the running text "Credits_Ctrl"
// (made by its control provider for the type "UIRunningStringCtrl"), restarts it from below
// whenever it is shown, and freezes the menu's videos while it is shown. It raises no events.
// Rules: main thread, except construction, which may run on the logic thread with the main menu;
// the windows are then built on the page's first main-thread Run.
#include "ui/FrontEnd/UIFrontPageBase.h"
#include "zorez/Text/kvString.h"
#include "zorez/XWin/UICreator.h"

class UIRunningStringCtrl;

class UIFrontCredits : public UIFrontPageBase, public kv::UIProvider {
 public:
  static constexpr const char16_t* kWindowName = u"FrontCredits";
  static constexpr const char16_t* kScript = u"Data/GUI/UIMain/FrontPages/UIFrontCredits.lua";
  static constexpr const char16_t* kControl = u"Credits_Ctrl";

  explicit UIFrontCredits(UIMainMenu* menu);

  // Takes "Credits_Ctrl" as its running text and lays it out again.
  void onGUICreate() override;
  bool Run() override;
  // Queues the videos' freeze on the main menu (behind its queued steps), then restarts the text.
  void OnPageShow() override;
  // Queues the videos' resumption on the main menu.
  void OnPageHide() override;
  // "UIRunningStringCtrl" while the page's own Lua file runs; null otherwise.
  kv::XWinLua* CreateControl(kv::XWinLua* parent, const char* typeName, const kv::kvString& controlName) override;

  UIRunningStringCtrl* GetControl() const { return m_control; }

 private:
  void BuildWindows();

  UIRunningStringCtrl* m_control = nullptr;
  bool m_windowsBuilt = false;
};
