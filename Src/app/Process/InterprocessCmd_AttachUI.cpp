#include "app/Process/InterprocessCmd_AttachUI.h"

#include <memory>

#include "zorez/Log/kvLog.h"
#include "zorez/XWin/GuiRootWindow.h"
#include "app/Process/hrxApplication.h"

void InterprocessCmd_AttachUI::Run(hrxProcess& /*target*/) {
  if (!m_window) return;
  kv::GuiRootWindow* root = kv::GuiRootWindow::Root();
  if (!root) {
    kv::kvLog::Error(u"InterprocessCmd_AttachUI::Run: there is no window tree to attach to");
    return;
  }
  root->AttachChild(m_window, m_parent);
}

void PostAttachUI(kv::XWin* window, kv::XWin* parent) {
  hrxApplication* application = hrxApplication::GetInstance();
  if (!application) {
    kv::kvLog::Error(u"PostAttachUI: there is no application process");
    return;
  }
  application->PostCommand(std::make_unique<InterprocessCmd_AttachUI>(window, parent));
}
