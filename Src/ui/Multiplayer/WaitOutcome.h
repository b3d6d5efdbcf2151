#pragma once
// What a page does with the end of one of its waiting dialogs (UIWaiting): the outcome is the
// payload of the page's own event being handled ({"name", "success", "canceled"}); a failure
// that was not cancelled is shown as a warning box of a reason and the online engine's error
// text, and the error text is cleared after every failed or cancelled step, so that an old
// error never reaches a later message.
// Rules: main thread only; the engine's error text is read under its lock.
#include <cstdint>

#include "zorez/Text/kvDataStorage.h"
#include "zorez/Text/kvString.h"

// The style of the warning boxes.
inline constexpr int32_t kOnlineWarningStyle = 48;

// The payload of the event being handled on the queue (empty when none).
kv::kvDataStorage CurrentEventPayload(int32_t queue);
// The online engine's error text (empty without an engine or an error).
kv::kvString OnlineErrorText();
void ClearOnlineError();
// The warning box: the localised reason, a line feed and the engine's error text; without a
// reason the error text alone.
void ShowOnlineWarning(const char16_t* reasonKey);
// Shows the warning (unless cancelled) when the outcome is no success, and clears the engine's
// error text either way. True on success.
bool FinishWaitStep(const kv::kvDataStorage& outcome, const char16_t* reasonKey);
