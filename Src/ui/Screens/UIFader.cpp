#include "ui/Screens/UIFader.h"

#include <algorithm>
#include <cmath>

#include "app/Hooks/AppTime.h"
#include "zorez/XWin/kvEffect.h"

namespace {
UIFader* g_running = nullptr;

// Gives the window a new effect described by the text, started fresh or, with `carry`, from
// where its current effect stands.
void GiveEffect(kv::XWin* window, const char16_t* text, bool carry) {
  auto* effect = new kv::kvEffect();
  effect->Parse(kv::kvString(text));
  if (carry) {
    effect->Start(window->GetEffect());
  } else {
    effect->Start();
  }
  window->SetEffect(effect);
}
}  // namespace

UIFader::UIFader(kv::XWin* main, int32_t flags, kv::XWin* from, kv::XWin* to)
    : kv::XWin(nullptr, kv::kvString()),
      m_main(main),
      m_nFlags(flags),
      m_zFrom(from != nullptr ? from->GetId() : -1),
      m_zTo(to != nullptr ? to->GetId() : -1),
      m_fLastTime(GetTimeSeconds(true)) {
  main->InsertChild(this, false);
  g_running = this;
  if (from != nullptr && from != to) {
    // The outgoing window is leaving: the mouse already reaches the windows under it (a loading
    // screen kept on top would otherwise take the first clicks on the screen it makes way for).
    m_bFromEnabled = !from->HasFlag(kDisabled);
    from->ModifyFlags(kDisabled, 0);
  }
  if (from != nullptr) from->ModifyFlags(kVisible, 0);
  if (to != nullptr) {
    // Held fully transparent until the fade-in starts.
    GiveEffect(to, u"alpha: 0.0; duration:0.0; endless:1", true);
    to->ModifyFlags(kVisible, 0);
  } else {
    m_nFrames = 3;
  }
}

UIFader::~UIFader() {
  if (g_running == this) g_running = nullptr;
  if (kv::XWin* to = Find(m_zTo)) to->SetEffect(nullptr);
  if (kv::XWin* from = Find(m_zFrom)) {
    from->SetEffect(nullptr);
    if (m_bFromEnabled) from->ModifyFlags(0, kDisabled);
    if ((m_nFlags & kDestroyFrom) != 0) {
      from->Destroy();
    } else {
      from->ModifyFlags(0, kVisible);
    }
  }
}

UIFader* UIFader::GetRunning() { return g_running; }

kv::XWin* UIFader::Find(int32_t id) const {
  if (id < 0) return nullptr;
  kv::XWin* window = kv::XWin::FindById(id);
  // Only a descendant of the main window counts.
  for (kv::XWin* up = window != nullptr ? window->GetParent() : nullptr; up != nullptr; up = up->GetParent()) {
    if (up == m_main) return window;
  }
  return nullptr;
}

void UIFader::onDraw() {
  kv::XWin::onDraw();
  if (++m_nFrames != 4) return;
  if (kv::XWin* from = Find(m_zFrom)) GiveEffect(from, u"alpha_begin:1, alpha_end:0, duration:0.3;", false);
  if (kv::XWin* to = Find(m_zTo)) GiveEffect(to, u"alpha_begin:0, alpha_end:1, duration:0.25", true);
}

bool UIFader::Run() {
  kv::XWin* window = Find(m_zFrom);
  if (window == nullptr) window = Find(m_zTo);
  bool done = window == nullptr;
  if (!done && window->GetEffect() != nullptr && window->GetEffect()->IsStopped()) done = true;
  if (!done) {
    // The wall clock, not the game's: the battle's pause stops the game clock.
    const float now = GetTimeSeconds(true);
    m_fElapsed += std::min(std::fabs(now - m_fLastTime), kMaxFrameSeconds);
    m_fLastTime = now;
    done = m_fElapsed > kMaxSeconds;
  }
  if (done) {
    Destroy();
    return false;
  }
  return true;
}
