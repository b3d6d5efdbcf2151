/*
 * Steps a processor through its availability calls with two flags: the last answer, and whether
 * OnAvailable is still owed.
 */
#include "platform/System/Clock.h"
#include "ui/Messenger/IMPlugin.h"

namespace {

double ClockSeconds() { return static_cast<double>(platform::GetClock().Milliseconds()) / 1000.0; }

}  // namespace

void IMPluginProcessor::Update() {
  if (!m_bAvailable) {
    const double now = ClockSeconds();
    if (now - m_fLastCheckTime > kRetrySeconds) {
      m_fLastCheckTime = now;
      m_bAvailable = IsAvailable();
    }
    if (!m_bAvailable) return;
  }
  if (m_bWasUnavailable) {
    m_bWasUnavailable = false;
    OnAvailable();
  }
  // Asked again even in the frame that has just called OnAvailable, so OnUnavailable can follow at
  // once without a Process between.
  m_bAvailable = IsAvailable();
  if (m_bAvailable) {
    Process();
    return;
  }
  OnUnavailable();
  m_bWasUnavailable = true;
}
