#pragma once
// UIOperationStatusLogModule: the loading and saving screen's log module ("status://log", channel
// 8). Threads that work behind the screen write status records there; a "ReadyEvent: <name>"
// record asks the screen to set that named event once it is visible, which lets the waiting
// thread go on. Until the interface exists there is no screen to wait for: the module sets the
// event at once. Nor is there a player to press a key: a "PromptEvent: <name>" record names the
// event a thread will wait on for the answer, and the "Prompt:" record that follows answers it at
// once, with or without "skip". The writer names its prompt event before it creates it (the
// screen would read the line a frame later), so the module creates the event under that name and
// holds it, answered, until the operation ends ("Done:", "Close:") or another prompt begins; the
// writer's own creation then finds it set. Every other record is
// passed over.
// Rules: the log calls it under its lock, from the writing thread.
#include <cstdarg>

#include "platform/System/NamedEvent.h"
#include "zorez/Log/kvLogModule.h"
#include "zorez/Text/kvString.h"

class UIOperationStatusLogModule : public kv::kvLogModule {
 public:
  UIOperationStatusLogModule();

  // Formats the record's text into the line being built.
  void WriteV(const char16_t* format, va_list args) override;
  // Acts on the finished line, then starts a new one. A ready event that no thread holds is
  // reported as "UIOperationStatusLogModule::Flush: OpenEvent failed." in the log.
  void Flush() override;

 private:
  kv::kvString m_line;
  // The event of the last "PromptEvent:" record, held until "Done:", "Close:" or the next one.
  platform::EventHandle m_promptEvent;
};
