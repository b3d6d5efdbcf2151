/*
 * Windows travel from the posting thread to the main thread as ids, and each command looks them up
 * again when it runs. Attaching and destroying both act only on a window without a parent, so a
 * window attached by an earlier command survives a later destroy command that names it.
 */
#include "app/Process/InterprocessCmd_AttachUI.h"

#include <memory>
#include <utility>
#include <vector>

#include "zorez/Log/kvLog.h"
#include "zorez/XWin/XWin.h"
#include "zorez/XWin/XWinMain.h"
#include "app/Process/hrxApplication.h"

// The pointers are read only here, on the posting thread, so both must still be valid at the call;
// a null one becomes -1.
InterprocessCmd_AttachUI::InterprocessCmd_AttachUI(kv::XWin* window, kv::XWin* parent)
    : m_windowId(window ? window->GetId() : -1), m_parentId(parent ? parent->GetId() : -1) {}

void InterprocessCmd_AttachUI::Run(hrxProcess& /*target*/) {
  // A null window was posted: nothing to attach, and no error is logged.
  if (m_windowId == -1) return;
  kv::XWinMain* root = kv::XWinMain::GetRoot();
  if (!root) {
    kv::kvLog::Error(u"InterprocessCmd_AttachUI::Run: there is no window tree to attach to");
    return;
  }
  kv::XWin* window = kv::XWin::FindById(m_windowId);
  kv::XWin* parent = m_parentId == -1 ? nullptr : kv::XWin::FindById(m_parentId);
  // A parent that was named but is gone does not fall back to the root: with m_parentId 7 and no
  // window 7, the window stays detached.
  if (window == nullptr || (m_parentId != -1 && parent == nullptr)) {
    kv::kvLog::Error(u"InterprocessCmd_AttachUI::Run: window %d or its parent is gone", m_windowId);
    return;
  }
  if (window->GetParent() != nullptr) {
    kv::kvLog::Error(u"InterprocessCmd_AttachUI::Run: window %d is in the tree already", window->GetId());
    return;
  }
  (parent ? parent : root)->AddChild(window);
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
    // The parent is checked when the command runs, not when it is posted, so attaches made in
    // between count.
    if (window != nullptr && window->GetParent() == nullptr) window->Destroy();
  }
}

}  // namespace

void InterprocessCmd_DestroyDetachedUI::Run(hrxProcess& /*target*/) { DestroyDetached(m_windowIds); }

void PostDestroyDetachedUI(std::vector<int32_t> windowIds) {
  if (windowIds.empty()) return;
  hrxApplication* application = hrxApplication::GetInstance();
  if (!application) {
    // This runs on the calling thread, under the same no-parent check.
    DestroyDetached(windowIds);
    return;
  }
  application->PostCommand(std::make_unique<InterprocessCmd_DestroyDetachedUI>(std::move(windowIds)));
}
