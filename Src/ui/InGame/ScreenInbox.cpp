/*
 * Passes events and the attached state between threads under one mutex, and lets a command posted
 * to the application process set that state.
 */
#include "ui/InGame/ScreenInbox.h"

#include <utility>

#include "app/Process/hrxApplication.h"
#include "app/Process/hrxInterprocessCmd.h"
#include "zorez/Log/kvLog.h"

void ScreenInbox::Queue(int32_t id, int32_t value) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_events.push_back({id, value});
}

std::vector<app::ScreenEvent> ScreenInbox::Take() {
  std::lock_guard<std::mutex> lock(m_lock);
  // Swapping in an empty list under the lock means an event is delivered once: one queued later
  // waits for the next Take.
  return std::exchange(m_events, {});
}

bool ScreenInbox::IsAttached() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_attached;
}

void ScreenInbox::MarkAttached() {
  std::lock_guard<std::mutex> lock(m_lock);
  m_attached = true;
}

namespace {

// Marks the screen attached on the main thread.
class InterprocessCmd_AttachScreen : public hrxInterprocessCmd {
 public:
  InterprocessCmd_AttachScreen(std::shared_ptr<void> screen, ScreenInbox& inbox)
      : m_screen(std::move(screen)), m_inbox(inbox) {}
  void Run(hrxProcess& /*target*/) override { m_inbox.MarkAttached(); }

 private:
  // The command holds only a reference to the inbox, so the inbox must live inside this object or
  // be kept alive by it.
  std::shared_ptr<void> m_screen;  // keeps the inbox alive
  ScreenInbox& m_inbox;
};

}  // namespace

void PostAttachCommand(std::shared_ptr<void> screen, ScreenInbox& inbox, const char* method) {
  if (!screen) return;
  hrxApplication* application = hrxApplication::GetInstance();
  if (!application) {
    kv::kvLog::Error(u"%S: there is no application process", method);
    return;
  }
  // The screen is moved into the command, so it may outlive its last other owner until the command
  // is destroyed.
  application->PostCommand(std::make_unique<InterprocessCmd_AttachScreen>(std::move(screen), inbox));
}
