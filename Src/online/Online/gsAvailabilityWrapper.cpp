/*
 * Runs one availability check at a time as a small state machine. Start begins the check, Think
 * polls it on each tick until an answer arrives, and Stop abandons it. All of them change the
 * state under the wrapper's own lock.
 */
#include "online/Online/gsAvailabilityWrapper.h"

#include "online/Online/gsEngine.h"
#include "online/Services/gsTexts.h"
#include "platform/GameSpy/Services.h"

namespace gs {

AvailabilityWrapper::~AvailabilityWrapper() { Stop(); }

int32_t AvailabilityWrapper::Start(bool force) {
  LocableGuard hold(*this);
  // An available result is final here: even a forced Start does not ask again.
  if (m_state == kAvailable) return 3;
  if (!force && m_state == kFailed) return 2;
  ClearError();
  // A Start during a running check clears the error but does not begin a second check.
  if (m_state != kRunning) {
    platform::gamespy::StartAvailabilityCheck(GetTitleConfiguration().gameName.ToUtf8());
    m_state = kRunning;
  }
  return 1;
}

void AvailabilityWrapper::Think() {
  LocableGuard hold(*this);
  if (m_state != kRunning) return;
  const int32_t result = platform::gamespy::PollAvailabilityCheck();
  if (result == kAvailabilityWaiting) return;
  if (result == kAvailabilityAvailable) {
    m_state = kAvailable;
    return;
  }
  // Unavailable, temporarily unavailable, or a code of no meaning (shown with its number).
  Fail(GameSpyAvailabilityMessageKey(result));
}

void AvailabilityWrapper::Fail(const kv::kvString& text) {
  SetError(text.c_str());
  if (Engine* engine = Engine::Instance()) engine->ReportError(text);
  m_state = kFailed;
}

void AvailabilityWrapper::Stop() {
  LocableGuard hold(*this);
  // Only a running check is released; a reached outcome and its error text stay.
  if (m_state != kRunning) return;
  Engine* engine = Engine::Instance();
  // The condition keeps the guard from locking when there is no engine.
  LocableGuard engineHold(engine, engine != nullptr);
  ClearError();
  platform::gamespy::ReleaseAvailabilityCheck();
  m_state = kIdle;
}

bool AvailabilityWrapper::IsAvailable() {
  LocableGuard hold(*this);
  return m_state == kAvailable;
}

}  // namespace gs
