/*
 * Hosts the running credits text and ties its restart and the menu's video freeze to the page
 * being shown or hidden. BuildWindows runs the Lua file, which gets its text control from
 * CreateControl; onGUICreate then finds that control by name for OnPageShow to restart.
 */
#include "ui/FrontEnd/UIFrontCredits.h"

#include <string_view>

#include "ui/FrontEnd/UIFrontEndJobs.h"
#include "ui/FrontEnd/UIMainMenu.h"
#include "ui/FrontEnd/UIRunningStringCtrl.h"
#include "zorez/Log/kvLog.h"

UIFrontCredits::UIFrontCredits(UIMainMenu* menu) : UIFrontPageBase(menu, kv::kvString(kWindowName)) {
  if (kv::UICreator::Instance().IsMainThread()) BuildWindows();
}

void UIFrontCredits::BuildWindows() {
  // Set before the script runs, so Run does not build the windows again.
  m_windowsBuilt = true;
  kv::UICreator::Instance().InitUI(this, kv::kvString(kScript), !IsCreated());
}

bool UIFrontCredits::Run() {
  if (!m_windowsBuilt && kv::UICreator::Instance().IsMainThread()) BuildWindows();
  return UIFrontPageBase::Run();
}

kv::XWinLua* UIFrontCredits::CreateControl(kv::XWinLua* parent, const char* typeName, const kv::kvString& controlName) {
  // Another screen's file gets no control from this provider, even for the same type name.
  if (kv::UICreator::Instance().GetCurrentUI() != this) return nullptr;
  if (typeName == nullptr || std::string_view(typeName) != "UIRunningStringCtrl") return nullptr;
  return new UIRunningStringCtrl(parent, controlName);
}

void UIFrontCredits::onGUICreate() {
  UIFrontPageBase::onGUICreate();
  m_control = dynamic_cast<UIRunningStringCtrl*>(FindChildByName(kv::kvString(kControl), false));
  if (m_control == nullptr) {
    // m_control stays null here, and OnPageShow checks for that.
    kv::kvLog::Error(u"UIInit: control not found - %s", kControl);
    return;
  }
  m_control->Relayout();
}

void UIFrontCredits::OnPageShow() {
  // The freeze goes behind what the menu has queued for the page switch.
  if (UIMainMenu* menu = GetOwner()) menu->AddJob(new UIJob_PassJob(new UIJob_SuspendAllVideos(true), menu->GetId()));
  if (m_control != nullptr) m_control->Restart();
}

void UIFrontCredits::OnPageHide() {
  if (UIMainMenu* menu = GetOwner()) menu->AddJob(new UIJob_SuspendAllVideos(false));
}
