#include "app/Process/InterprocessCmd_AttachUI.h"

#include <memory>
#include <utility>
#include <vector>

#include "zorez/Log/kvLog.h"
#include "zorez/XWin/GuiRootWindow.h"
#include "zorez/XWin/XWin.h"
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

namespace {

void DestroyDetached(const std::vector<int32_t>& windowIds) {
  for (int32_t id : windowIds) {
    kv::XWin* window = kv::XWin::FindById(id);
    if (window != nullptr && window->GetParent() == nullptr) window->Destroy();
  }
}

}  // namespace

void InterprocessCmd_DestroyDetachedUI::Run(hrxProcess& /*target*/) { DestroyDetached(m_windowIds); }

void PostDestroyDetachedUI(std::vector<int32_t> windowIds) {
  if (windowIds.empty()) return;
  hrxApplication* application = hrxApplication::GetInstance();
  if (!application) {
    DestroyDetached(windowIds);
    return;
  }
  application->PostCommand(std::make_unique<InterprocessCmd_DestroyDetachedUI>(std::move(windowIds)));
}
