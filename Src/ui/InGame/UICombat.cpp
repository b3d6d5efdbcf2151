#include "ui/InGame/UICombat.h"

#include <utility>

#include "app/Process/hrxApplication.h"
#include "app/Process/hrxInterprocessCmd.h"
#include "zorez/Log/kvLog.h"

void UICombat::QueueEvent(int32_t id, int32_t value) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_inbox.push_back({id, value});
}

std::vector<UICombat::Event> UICombat::TakeEvents() {
  std::lock_guard<std::mutex> lock(m_lock);
  return std::exchange(m_inbox, {});
}

void UICombat::AdoptWindow(kv::XWin* window) {
  if (window) m_windows.emplace_back(window);
}

bool UICombat::IsAttached() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_attached;
}

void UICombat::PostAttach() { PostAttachCombatUI(weak_from_this().lock()); }

// Makes the window the current interface window on the main thread.
class InterprocessCmd_AttachCombatUI : public hrxInterprocessCmd {
 public:
  explicit InterprocessCmd_AttachCombatUI(std::shared_ptr<UICombat> window) : m_window(std::move(window)) {}
  void Run(hrxProcess& /*target*/) override {
    std::lock_guard<std::mutex> lock(m_window->m_lock);
    m_window->m_attached = true;
  }

 private:
  std::shared_ptr<UICombat> m_window;
};

void PostAttachCombatUI(std::shared_ptr<UICombat> window) {
  if (!window) return;
  hrxApplication* application = hrxApplication::GetInstance();
  if (!application) {
    kv::kvLog::Error(u"%S: there is no application process", "PostAttachCombatUI");
    return;
  }
  application->PostCommand(std::make_unique<InterprocessCmd_AttachCombatUI>(std::move(window)));
}
