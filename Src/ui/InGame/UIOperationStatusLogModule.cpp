/*
 * Collects the pieces of a status record in WriteV and acts on the whole line in Flush, where the
 * line's prefix picks the action. Prompt records work as a sequence: the event is created first,
 * set by the prompt and released at the end.
 */
#include "ui/InGame/UIOperationStatusLogModule.h"

#include <string>
#include <string_view>

#include "platform/System/NamedEvent.h"
#include "zorez/Log/kvLog.h"

namespace {

constexpr std::u16string_view kReadyEvent = u"ReadyEvent:";
constexpr std::u16string_view kPromptEvent = u"PromptEvent:";
constexpr std::u16string_view kPrompt = u"Prompt:";
constexpr std::u16string_view kDone = u"Done:";
constexpr std::u16string_view kClose = u"Close:";

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// The line without its leading and trailing blanks and line ends.
std::u16string_view Trimmed(std::u16string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

UIOperationStatusLogModule::UIOperationStatusLogModule() : kvLogModule(u"status://log", kv::kLogChannelStatus) {}

void UIOperationStatusLogModule::WriteV(const char16_t* format, va_list args) {
  if (!format || !*format) return;
  kv::kvString text;
  text.FormatV(format, args);
  m_line += text;
}

void UIOperationStatusLogModule::Flush() {
  const std::u16string line = std::move(m_line);
  // A moved-from string has no promised content, so the clear is what makes the next record start
  // empty. The views below point into the local line, which lives until Flush returns.
  m_line.clear();
  const std::u16string_view text = Trimmed(line);
  if (text.starts_with(kPromptEvent)) {
    // The line "PromptEvent: abc" yields the name "abc". The assignment also lets go of the event
    // held for an earlier prompt.
    m_promptEvent = platform::CreateNamedEvent(std::u16string(Trimmed(text.substr(kPromptEvent.size()))));
    if (!m_promptEvent) kv::kvLog::Error(u"%S: OpenEvent failed.", "UIOperationStatusLogModule::Flush");
    return;
  }
  // The colon keeps this test apart from the one above: "PromptEvent:" does not start with
  // "Prompt:".
  if (text.starts_with(kPrompt)) {
    // Still held: the writer may create its handle only after this line.
    if (m_promptEvent) m_promptEvent->Set();
    return;
  }
  if (text.starts_with(kDone) || text.starts_with(kClose)) {
    m_promptEvent.reset();
    return;
  }
  if (!text.starts_with(kReadyEvent)) return;
  const std::u16string name(Trimmed(text.substr(kReadyEvent.size())));
  // This handle is held just long enough to set the event, unlike the prompt's, which is kept as a
  // member.
  if (platform::EventHandle event = platform::OpenNamedEvent(name)) {
    event->Set();
  } else {
    kv::kvLog::Error(u"%S: OpenEvent failed.", "UIOperationStatusLogModule::Flush");
  }
}
