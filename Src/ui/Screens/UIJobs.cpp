#include "ui/Screens/UIJobs.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

#include "ui/Screens/UIAppMain.h"
#include "zorez/XWin/XWinLua.h"
#include "zorez/XWin/XWinMain.h"
#include "zorez/XWin/XWinServices.h"
#include "zorez/XWin/kvEffect.h"

namespace {

int32_t IdOf(const kv::XWin* window) { return window != nullptr ? window->GetId() : -1; }

kv::XWin* Find(int32_t id) { return id >= 0 ? kv::XWin::FindById(id) : nullptr; }

float WallClock() { return kv::XWinServices::Get().GetTimeSeconds(true); }

// A started effect of the text, made the window's own (its effect before goes).
kv::kvEffect* GiveEffect(kv::XWin& window, const kv::kvString& text) {
  auto* effect = new kv::kvEffect();
  effect->Parse(text);
  effect->Start();
  window.SetEffect(effect);
  return effect;
}

void ShowDisabled(kv::XWin& window) { window.ModifyFlags(kv::XWin::kVisible | kv::XWin::kDisabled, 0); }

// The pixels the curve has covered after t seconds, in whole pixels towards the target; a value
// out of the pixel range (or no number at all) counts as past the target.
bool CoveredPixels(float t, float deceleration, float startSpeed, int32_t& pixels) {
  const float covered = t * (2.0f * startSpeed - deceleration * t);
  if (!std::isfinite(covered) || std::fabs(covered) > 1.0e9f) return false;
  pixels = static_cast<int32_t>(std::trunc(covered));
  return true;
}

}  // namespace

UIJob_Mover::UIJob_Mover(kv::XWin* window, float duration, int32_t targetTop)
    : m_windowId(IdOf(window)), m_duration(duration), m_targetTop(targetTop) {}

bool UIJob_Mover::Execute() {
  kv::XWin* window = Find(m_windowId);
  if (window == nullptr || window->GetParent() == nullptr) return true;
  const int32_t left = window->GetRect().left;
  const int32_t top = window->GetRect().top;
  // No time to move in (also a duration that is no number): the window is put in its place.
  if (!(m_duration > 0.0f)) {
    window->MoveTo(left, m_targetTop);
    return true;
  }
  const float now = WallClock();
  if (!m_started) {
    m_started = true;
    m_startTime = now;
    m_startTop = top;
    s_deceleration = static_cast<float>(m_startTop - m_targetTop + 5) / (m_duration * m_duration);
    s_startSpeed = s_deceleration * m_duration;
  }
  int32_t covered = 0;
  const bool onCurve = CoveredPixels(now - m_startTime, s_deceleration, s_startSpeed, covered);
  const int64_t newTop = int64_t{m_startTop} - covered;
  if (!onCurve || newTop <= m_targetTop || covered < 0) {
    window->MoveTo(left, m_targetTop);
    return true;
  }
  if (newTop != top) window->MoveTo(left, static_cast<int32_t>(newTop));
  return false;
}

bool UIJob_Pause::Execute() {
  const float now = WallClock();
  if (!m_started) {
    m_started = true;
    // A duration that is no number counts as none, or the pause would never end.
    m_endTime = now + (m_duration == m_duration ? m_duration : 0.0f);
  }
  return now > m_endTime;
}

UIJob_ChangeVisibilityWithEffect::UIJob_ChangeVisibilityWithEffect(std::vector<int32_t> show, std::vector<int32_t> hide,
                                                                   float duration, bool waitOneFrame)
    : m_show(std::move(show)), m_hide(std::move(hide)), m_duration(duration), m_waitOneFrame(waitOneFrame) {
  // Held fully transparent until its fade-in starts, so that it does not flash up meanwhile.
  for (int32_t id : m_show) {
    if (kv::XWin* window = Find(id)) {
      GiveEffect(*window, kv::kvString(u"alpha: 0.0; duration:0.0; endless:1"));
      ShowDisabled(*window);
    }
  }
}

bool UIJob_ChangeVisibilityWithEffect::Execute() {
  if (m_waitOneFrame) {
    m_waitOneFrame = false;
    return false;
  }
  if (!m_started) {
    m_started = true;
    const double seconds = static_cast<double>(m_duration);
    const kv::kvString fadeIn = kv::kvString::Format(u"alpha_begin:0, alpha_end:1, duration:%f, endless:0", seconds);
    const kv::kvString fadeOut = kv::kvString::Format(u"alpha_begin:1, alpha_end:0, duration:%f, endless:0", seconds);
    for (auto [ids, text, running] : {std::tuple{&m_show, &fadeIn, &m_fadeIns}, std::tuple{&m_hide, &fadeOut, &m_fadeOuts}}) {
      for (int32_t id : *ids) {
        kv::XWin* window = Find(id);
        if (window == nullptr) continue;
        kv::kvEffect* effect = GiveEffect(*window, *text);
        ShowDisabled(*window);
        running->push_back({effect, id});
      }
    }
  }
  Sweep(m_fadeIns, [](kv::XWin& window) { window.ModifyFlags(0, kv::XWin::kDisabled); });
  Sweep(m_fadeOuts, [](kv::XWin& window) { window.ModifyFlags(0, kv::XWin::kVisible); });
  return m_fadeIns.empty() && m_fadeOuts.empty();
}

void UIJob_ChangeVisibilityWithEffect::Sweep(std::vector<Running>& running, void (*done)(kv::XWin&)) {
  std::erase_if(running, [done](const Running& entry) {
    kv::XWin* window = Find(entry.windowId);
    if (window == nullptr) return true;
    // Another effect put on the window meanwhile took this one's place (and deleted it): the
    // fade is over as far as this job is concerned.
    bool ended = window->GetEffect() != entry.effect;
    if (!ended) {
      // The effect advances when it is applied; drawn or not, its end comes with the clock.
      uint32_t colour = 0xFFFFFFFFu;
      entry.effect->Apply(colour);
      ended = entry.effect->IsStopped();
    }
    if (ended) done(*window);
    return ended;
  });
}

UIJob_ChangeVisibility::UIJob_ChangeVisibility(kv::XWin* window, bool visible)
    : m_windowId(IdOf(window)), m_visible(visible) {}

bool UIJob_ChangeVisibility::Execute() {
  if (kv::XWin* window = Find(m_windowId)) {
    window->ModifyFlags(m_visible ? kv::XWin::kVisible : 0u, m_visible ? 0u : kv::XWin::kVisible);
  }
  return true;
}

UIJob_RemoveUI::UIJob_RemoveUI(kv::XWin* window) : m_windowId(IdOf(window)) {}

bool UIJob_RemoveUI::Execute() {
  if (kv::XWin* window = Find(m_windowId)) window->Destroy();
  return true;
}

UIJob_AppearUI::UIJob_AppearUI(kv::XWin* window) : m_windowId(IdOf(window)) {}

bool UIJob_AppearUI::Execute() {
  kv::XWin* window = Find(m_windowId);
  UIAppMain* main = UIAppMain::Get();
  if (window != nullptr && main != nullptr) main->FadeBetween(nullptr, window, 1);
  return true;
}

bool UIJob_LockScreen::Execute() {
  kv::XWinMain* root = kv::XWinMain::GetRoot();
  if (root == nullptr) return true;
  kv::XWin* found = root->FindChildByName(kv::kvString(kWindowName), true);
  if (!m_lock) {
    if (found != nullptr) found->Destroy();
    return true;
  }
  if (m_runs > 0) return true;
  auto* cover = new kv::XWinLua(root, kv::kvString(kWindowName));
  cover->SetCursorId(1);
  cover->ApplyLayout(kv::XWinLua::kAlignScreen);
  cover->MarkCreated();
  ++m_runs;
  return false;
}
