/*
 * Evaluates the result of a waiting dialog: the caller passes the current event's payload to
 * FinishWaitStep, which warns if needed and then clears the engine's error.
 */
#include "ui/Multiplayer/WaitOutcome.h"

#include "app/Localization/Localization.h"
#include "online/Online/gsEngine.h"
#include "online/Services/gsPosts.h"
#include "zorez/Events/kvEventManager.h"

kv::kvDataStorage CurrentEventPayload(int32_t queue) {
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  const auto* event = events != nullptr ? events->GetCurrentEvent(queue) : nullptr;
  return event != nullptr ? kv::kvDataStorage(event->payload, event->size) : kv::kvDataStorage();
}

kv::kvString OnlineErrorText() {
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr) return {};
  gs::LocableGuard hold(*engine);
  const char16_t* text = engine->GetErrorText();
  // The text is copied into the returned string before the guard lets go, so callers never hold
  // the engine's own pointer.
  return text != nullptr ? kv::kvString(text) : kv::kvString();
}

void ClearOnlineError() {
  if (gs::Engine* engine = gs::Engine::Instance()) engine->ClearError();
}

void ShowOnlineWarning(const char16_t* reasonKey) {
  const kv::kvString error = OnlineErrorText();
  const kv::kvString text =
      reasonKey != nullptr ? kv::kvString(app::Localize(kv::kvString(reasonKey)) + u"\n" + error) : error;
  PostInterprocessMessage(text.c_str(), u"$MSG_WARNING_CAPTION", kOnlineWarningStyle);
}

bool FinishWaitStep(const kv::kvDataStorage& outcome, const char16_t* reasonKey) {
  // Missing fields read as 0, so an empty payload counts as a failure that was not cancelled and
  // brings up the warning.
  const bool success = outcome.GetInt(u"success", 0) != 0;
  if (!success && outcome.GetInt(u"canceled", 0) == 0) ShowOnlineWarning(reasonKey);
  // Must follow the warning, which still reads this text.
  ClearOnlineError();
  return success;
}
