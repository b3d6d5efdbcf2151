#include "app/Process/InterprocessCmd_AttachUI.h"

#include <atomic>
#include <memory>

#include "zorez/Log/kvLog.h"
#include "app/Process/hrxApplication.h"

namespace {
std::atomic<InterprocessCmd_AttachUI::Attacher> g_attacher{nullptr};
}

void InterprocessCmd_AttachUI::SetAttacher(Attacher attacher) { g_attacher.store(attacher); }

void InterprocessCmd_AttachUI::Run(hrxProcess& /*target*/) {
  if (!m_window) return;
  const Attacher attach = g_attacher.load();
  if (!attach) {
    kv::kvLog::Error(u"InterprocessCmd_AttachUI::Run: there is no window tree to attach to");
    return;
  }
  attach(m_window, m_parent);
}

void PostAttachUI(kv::XWin* window, kv::XWin* parent) {
  hrxApplication* application = hrxApplication::GetInstance();
  if (!application) {
    kv::kvLog::Error(u"PostAttachUI: there is no application process");
    return;
  }
  application->PostCommand(std::make_unique<InterprocessCmd_AttachUI>(window, parent));
}
