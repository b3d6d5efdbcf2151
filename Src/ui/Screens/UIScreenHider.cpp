/*
 * Covers the screen for a set time with two countdowns: one starts the fade-out, the other ends
 * the window. The constructor sets both and starts the fade-in; Run must then be called every
 * frame, because it moves the countdowns, lifts the blocking bit and destroys the window.
 */
#include "ui/Screens/UIScreenHider.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/Hooks/AppTime.h"
#include "ui/Screens/UIAppMain.h"
#include "zorez/Text/kvString.h"
#include "zorez/XWin/XSprite.h"
#include "zorez/XWin/kvEffect.h"

namespace {
void StartFade(kv::XWin* window, float from, float to, float seconds) {
  auto* effect = new kv::kvEffect();
  effect->Parse(kv::kvString::Format(u"alpha_begin:%g, alpha_end:%g, duration: %f", static_cast<double>(from),
                                     static_cast<double>(to), static_cast<double>(seconds)));
  effect->Start();
  window->SetEffect(effect);
}
}  // namespace

UIScreenHider::UIScreenHider(kv::XWin* parent, float hold, float fade, bool schedule, bool noCover)
    : UICommon(parent, kv::kvString(u"UIScreenHider")),
      m_fHoldLeft(hold + fade),
      m_fTotalLeft(hold + 2.0f * fade),
      m_fLastTime(GetTimeSeconds(true)),
      m_bSchedule(schedule),
      m_bNoCover(noCover) {
  InitValue("child_align", kv::variant::FromNarrow("screen"));
  // The window itself catches the mouse.
  ModifyFlags(kVisible | kTabStop | kTopmost | UIAppMain::kBlocking | UIAppMain::kNoHistory, kTransparent);
  if (!noCover) {
    auto* cover = new kv::XSprite(this, kv::kvString());
    cover->InitValue("child_align", kv::variant::FromNarrow("screen"));
    cover->InitValue("sprite", kv::variant::FromNarrow("texture: data/GUI/white.dds, src-rect:0|0|16|16, color:0xFF000000"));
  }
  // Laid out over the screen now: it covers from its first frame.
  onGUICreate();
  StartFade(this, 0.0f, 1.0f, fade);
  SetCursorIdRecursive(1);
  UIAppMain* main = UIAppMain::Get();
  if (schedule && main != nullptr && parent == main) main->ScheduleShow(this, false);
}

void UIScreenHider::onDraw() { kv::XWinLua::onDraw(); }

bool UIScreenHider::Run() {
  const float now = GetTimeSeconds(true);
  // A five-second stall counts as one second, and a clock that steps back still counts as time
  // passed, so the countdowns cannot grow.
  const float elapsed = std::min(std::fabs(now - m_fLastTime), kMaxFrameSeconds);
  m_fLastTime = now;
  m_fTotalLeft -= elapsed;
  m_fHoldLeft -= elapsed;
  if (!HasFlag(kVisible) || m_fTotalLeft <= 0.0f) {
    Destroy();
    return false;
  }
  // Once faded in, the screen switch may go on under the cover.
  if (GetEffect() == nullptr || GetEffect()->IsStopped()) ModifyFlags(0, UIAppMain::kBlocking);
  if (m_fHoldLeft <= 0.0f) {
    // The fade-out over the time that remains begins once.
    m_bFadingOut = true;
    // Uses the time really left: if a late frame takes 2.5 and 3.0 down to -0.1 and 0.4, the fade
    // lasts 0.4 seconds.
    StartFade(this, 1.0f, 0.0f, m_fTotalLeft);
    // The largest float will not count down to zero, so the fade is not restarted on each later
    // frame.
    m_fHoldLeft = std::numeric_limits<float>::max();
  }
  return true;
}
