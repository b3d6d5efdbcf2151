/*
 * Counts two timers down by the same clamped frame time: one reaches the start of the fade-out,
 * the other ends the window, so hold 2 and fade 0.5 give 2.5 and 3 seconds.
 */
#include "ui/InGame/UIScreenHider.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/Hooks/AppTime.h"

UIScreenHider::UIScreenHider(kv::XWin* parent, float hold, float fade, bool schedule, bool noCover)
    : kv::XWin(parent, kv::kvString(u"UIScreenHider")),
      m_fHoldLeft(hold + fade),
      m_fTotalLeft(hold + 2.0f * fade),
      m_fLastTime(GetTimeSeconds(true)),
      m_bSchedule(schedule),
      m_bNoCover(noCover) {
  ModifyFlags(kVisible | kTabStop | kTopmost, 0);
}

bool UIScreenHider::Run() {
  const float now = GetTimeSeconds(true);
  const float elapsed = std::min(std::fabs(now - m_fLastTime), kMaxFrameSeconds);
  m_fLastTime = now;
  m_fTotalLeft -= elapsed;
  m_fHoldLeft -= elapsed;
  if (!HasFlag(kVisible) || m_fTotalLeft <= 0.0f) {
    Destroy();
    return false;
  }
  if (m_fHoldLeft <= 0.0f) {
    // The fade-out over the time that remains begins once.
    m_bFadingOut = true;
    // Later subtractions barely change the largest float, so this branch is not taken a second
    // time.
    m_fHoldLeft = std::numeric_limits<float>::max();
  }
  return true;
}
