#pragma once
// UIOperationStatusLogModule: the loading and saving screen's log module ("status://log", channel
// 8). Threads that work behind the screen write status records there; a "ReadyEvent: <name>"
// record asks the screen to set that named event once it is visible, which lets the waiting
// thread go on. A battle's loading asks for a key the same way: "PromptEvent: <name>" opens the
// named event, then "Prompt: skip" (no key wanted) or "Prompt:" (wait for a key) signals it and
// lets it go. Until the interface exists there is no screen to wait for and no key to press: the
// module sets each event at once and passes over every other record.
// Rules: the log calls it under its lock, from the writing thread.
#include <cstdarg>
#include <string_view>

#include "platform/System/NamedEvent.h"
#include "zorez/Log/kvLogModule.h"
#include "zorez/Text/kvString.h"

class UIOperationStatusLogModule : public kv::kvLogModule {
 public:
  UIOperationStatusLogModule();

  // Formats the record's text into the line being built.
  void WriteV(const char16_t* format, va_list args) override;
  // Acts on the finished line, then starts a new one. A ready or prompt event that no thread
  // holds is reported as "UIOperationStatusLogModule::Flush: OpenEvent failed." in the log.
  void Flush() override;

 private:
  // The named event, or null after logging the failure.
  static platform::EventHandle OpenEvent(std::u16string_view name);

  kv::kvString m_line;
  platform::EventHandle m_promptEvent;  // opened by "PromptEvent:", let go by "Prompt:"
};
