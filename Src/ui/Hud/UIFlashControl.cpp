/*
 * Animates a frame around the parent control: moving borders first, then a blinking steady frame,
 * then the cycle again. onGUICreate fixes the start rectangle and the number of borders, so the
 * keys read by InitValue have to be set before it. DrawFlash then drives everything from the
 * clock: EmitBorders moves the borders and counts the finished ones, and DrawSteadyFrame uses that
 * count to choose between nothing, a solid frame, blinking and a restart. Both measure their step
 * from m_lastUpdate, the time of the previous call, where 0 means there was none.
 */
#include "ui/Hud/UIFlashControl.h"

#include <algorithm>
#include <cstring>

#include "app/Process/CombatantHuds.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/XWin/XWinServices.h"

namespace {

float WallClock() { return kv::XWinServices::Get().GetTimeSeconds(true); }

// The right and bottom edges are outside, so a caller testing a rectangle's last corner passes
// right - 1 and bottom - 1.
bool Inside(const kv::XRect& r, int32_t x, int32_t y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// Truncates toward zero: from 10 to 21 at 0.5 gives 15.5, hence 15.
int32_t Lerp(int32_t a, int32_t b, float t) {
  return static_cast<int32_t>(static_cast<float>(a) + static_cast<float>(b - a) * t);
}

kv::XRect Between(const kv::XRect& a, const kv::XRect& b, float t) {
  return {Lerp(a.left, b.left, t), Lerp(a.top, b.top, t), Lerp(a.right, b.right, t), Lerp(a.bottom, b.bottom, t)};
}

}  // namespace

UIFlashControl::UIFlashControl(kv::XWin* parent, app::HumanHud* owner, const kv::kvString& name)
    : kv::XWinLua(parent, name), m_owner(owner) {}

kv::kvString UIFlashControl::GetClassName() const { return kv::kvString(u"UIFlashControl"); }

void UIFlashControl::InitValue(const char* key, const kv::variant& value) {
  if (std::strcmp(key, "border_count") == 0) {
    m_count = value.AsInt();
  } else if (std::strcmp(key, "border_size") == 0) {
    m_size = value.AsInt();
  } else if (std::strcmp(key, "border_color") == 0) {
    // Only the low 24 bits matter, since DrawSprite puts its own alpha in the top byte.
    m_colour = static_cast<uint32_t>(value.AsInt());
  } else if (std::strcmp(key, "border_life_time") == 0) {
    m_life = static_cast<float>(value.AsDouble());
  } else if (std::strcmp(key, "border_emit_time") == 0) {
    m_emitInterval = static_cast<float>(value.AsDouble());
  } else if (std::strcmp(key, "border_flash_time") == 0) {
    m_flashTime = static_cast<float>(value.AsDouble());
  } else if (std::strcmp(key, "border_sprite") == 0) {
    m_sprite.Set(value.AsString());
  } else if (std::strcmp(key, "border_mode") == 0) {
    const kv::kvString mode = value.AsString();
    // An unknown mode name leaves the mode as it was.
    if (mode == u"normal") m_mode = kNormal;
    if (mode == u"reverse") m_mode = kReverse;
    if (mode == u"flash") m_mode = kFlash;
  } else {
    kv::XWinLua::InitValue(key, value);
  }
}

// Needs a parent; both callers check for one first. Parent edges at 100 and 200 with a size of 10
// give 90 and 210.
kv::XRect UIFlashControl::Outer() const {
  const kv::XRect& p = GetParent()->GetRect();
  return {p.left - m_size, p.top - m_size, p.right + m_size, p.bottom + m_size};
}

void UIFlashControl::onGUICreate() {
  if (kv::XWin* parent = GetParent()) {
    const kv::XRect p = parent->GetRect();
    const int32_t pw = p.right - p.left;
    const int32_t ph = p.bottom - p.top;
    // The start rectangle comes from the position and size the layout gave this control, so it is
    // worked out before MoveTo and SetSize below replace them. An unset size counts as 0. Unless
    // both coordinates are set the rectangle is centred: 20 wide in a parent 100 wide, it starts
    // 40 from the left.
    const int32_t w = GetWidth() != kUnset ? GetWidth() : 0;
    const int32_t h = GetHeight() != kUnset ? GetHeight() : 0;
    if (GetX() != kUnset && GetY() != kUnset) {
      m_startRect = {p.left + GetX(), p.top + GetY(), p.left + GetX() + w, p.top + GetY() + h};
    } else {
      const int32_t left = p.left + (pw - w) / 2;
      const int32_t top = p.top + (ph - h) / 2;
      m_startRect = {left, top, left + w, top + h};
    }
    m_outerRect = Outer();
    // Done once: a repeated creation keeps the borders and their phases.
    if (m_borders.empty()) {
      if (m_count <= 0) m_count = 1;
      m_borders.assign(static_cast<size_t>(m_count), Border{});
      // Flash mode moves no borders, so all count as finished and DrawSteadyFrame goes straight to
      // blinking.
      if (m_mode == kFlash) m_finished = m_count;
      m_sprite.Layout(GetRenderer(), m_outerRect.right - m_outerRect.left, m_outerRect.bottom - m_outerRect.top);
    }
    kv::XWinLua::onGUICreate();
    // Over the parent exactly, whatever the screen file's layout said.
    MoveTo(p.left, p.top);
    SetSize(pw, ph);
    return;
  }
  kv::XWinLua::onGUICreate();
}

void UIFlashControl::DrawSprite(const kv::XRect& rect, uint32_t alpha) {
  const uint32_t colour = (alpha << 24) | (m_colour & 0xFFFFFFu);
  m_drawn.push_back({rect, colour});
  m_sprite.DrawSimple(GetRenderer(), rect, colour);
}

void UIFlashControl::DrawFlash() {
  const float now = WallClock();
  m_drawn.clear();
  kv::XWin* parent = GetParent();
  const kv::XRect screen = kv::XWinServices::Get().GetScreenRect();
  const kv::XRect& r = GetRect();
  const bool onScreen = Inside(screen, r.left, r.top) || Inside(screen, r.right - 1, r.bottom - 1);
  if (parent != nullptr && parent->IsVisibleChain() && onScreen && !m_borders.empty()) {
    m_outerRect = Outer();
    if (m_mode != kFlash) EmitBorders(now);
    DrawSteadyFrame(now);
  }
  // The time moves on even when nothing was drawn, so borders hidden for a while resume where they
  // stopped instead of jumping ahead.
  m_lastUpdate = now;
}

void UIFlashControl::EmitBorders(float now) {
  if (AllFinished() && m_borders.back().phase > 1.0f) return;
  // With no previous call there is no step to measure; this one only sets the starting time.
  if (m_lastUpdate == 0.0f) {
    m_lastUpdate = now;
    return;
  }
  const float life = m_life > 0.0f ? m_life : 1.0f;
  for (Border& border : m_borders) {
    // Taking the emit time inside the loop holds back the borders after this one until the
    // interval has passed again.
    if (now - m_lastEmit > m_emitInterval && border.phase < 0.0f) {
      border.phase = 0.0f;
      m_lastEmit = now;
    }
    if (border.phase < 0.0f) continue;
    border.phase += (now - m_lastUpdate) / life;
    if (border.phase > 1.0f) {
      // A finished border stays in the list with its phase above 1, so the flag makes it count
      // once. The last one to finish starts the blinking time.
      if (border.active) {
        border.active = false;
        if (++m_finished == static_cast<int32_t>(m_borders.size())) m_flashEnd = now + m_flashTime;
      }
      continue;
    }
    const bool normal = m_mode == kNormal;
    const kv::XRect rect = normal ? Between(m_startRect, m_outerRect, border.phase)
                                  : Between(m_outerRect, m_startRect, border.phase);
    // Normal borders fade in as they grow and reverse ones fade out as they shrink: at phase 0.25
    // the alpha is 55 or 165.
    const float alpha = normal ? border.phase * kBorderAlpha : (1.0f - border.phase) * kBorderAlpha;
    DrawSprite(rect, static_cast<uint32_t>(std::max(alpha, 0.0f)));
  }
}

// Starts a new cycle with the same number of borders. Clearing m_lastEmit lets the first border go
// without waiting for an interval since the last emission.
void UIFlashControl::Restart() {
  m_borders.assign(m_borders.size(), Border{});
  m_lastEmit = 0.0f;
  m_flashRising = false;
  m_finished = 0;
  m_flashAlpha = m_mode == kReverse ? 0.0f : kFlashHigh;
}

void UIFlashControl::DrawSteadyFrame(float now) {
  // Until the first border has arrived there is no steady frame; front() relies on DrawFlash
  // having checked that the list is not empty.
  if (m_borders.front().active && m_mode != kFlash) return;
  if (!AllFinished()) {
    if (m_mode == kNormal) DrawSprite(m_outerRect, 255u);
    return;
  }
  if (now >= m_flashEnd && m_mode != kFlash) {
    Restart();
    return;
  }
  // The first drawn frame has no previous one: the blinking starts from where it stands.
  const float step = m_lastUpdate == 0.0f ? 0.0f : (now - m_lastUpdate) / m_flashPeriod;
  // With a period of 1 second the alpha falls from 1.0 to 0.3 in 0.7 seconds, then turns at the
  // limit and rises again.
  m_flashAlpha += m_flashRising ? step : -step;
  if (m_flashAlpha >= kFlashHigh) {
    m_flashAlpha = kFlashHigh;
    m_flashRising = false;
  } else if (m_flashAlpha <= kFlashLow) {
    m_flashAlpha = kFlashLow;
    m_flashRising = true;
  }
  DrawSprite(m_outerRect, static_cast<uint32_t>(m_flashAlpha * 255.0f));
}

int32_t UIFlashControl::onLeftButtonUp(kv::XPoint /*point*/) {
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  if (!m_clickText.empty() && m_owner != nullptr && events != nullptr) {
    // The text with its terminating zero, two bytes a character.
    events->PostEvent(m_owner->GetPressFlashBottonEventId(), GetEventerId(), m_clickText.c_str(),
                      static_cast<uint32_t>((m_clickText.size() + 1) * sizeof(char16_t)));
  }
  // Set on every click, even when there was no text or owner to post an event for.
  m_done = true;
  return 1;
}

int32_t UIFlashControl::onMouseIn() { return GetParent() != nullptr ? GetParent()->onMouseIn() : 0; }

int32_t UIFlashControl::onMouseOut() { return GetParent() != nullptr ? GetParent()->onMouseOut() : 0; }

const char16_t* UIFlashControl::GetHint(kv::XPoint point) {
  return GetParent() != nullptr ? GetParent()->GetHint(point) : nullptr;
}

int32_t UIFlashControl::GetEventId(const kv::kvString& eventName) const {
  if (eventName == u"PressFlashBotton" && m_owner != nullptr) return m_owner->GetPressFlashBottonEventId();
  return -1;
}
