#pragma once
// ScreenInbox: what the stand-in screens keep for the interface to drain: the events queued for
// the screen and whether its attach command has run on the main thread.
// Rules: any thread (its own lock).
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "app/Process/ScreenEvent.h"

class ScreenInbox {
 public:
  // Appends the event.
  void Queue(int32_t id, int32_t value);
  // Empties the inbox; the events in the order queued.
  std::vector<app::ScreenEvent> Take();
  bool IsAttached() const;
  void MarkAttached();

 private:
  mutable std::mutex m_lock;
  std::vector<app::ScreenEvent> m_events;
  bool m_attached = false;
};

// Posts to the application process the command that marks the inbox of `screen` attached on the
// main thread; the command holds the screen until it has run. Without an application process it
// writes "<method>: there is no application process" and does nothing; null does nothing.
void PostAttachCommand(std::shared_ptr<void> screen, ScreenInbox& inbox, const char* method);
