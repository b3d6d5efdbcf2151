#include "ui/Hud/UICountdownButton.h"

#include <algorithm>
#include <cstring>

#include "engine/Facade/corvidEng.h"
#include "zorez/Text/kvVariant.h"

// The plain child that draws the bar over the button's face (children draw after the face).
class UICountdownProgress : public kv::XWin {
 public:
  explicit UICountdownProgress(UICountdownButton* button) : kv::XWin(button), m_button(button) {
    // Never hit by the mouse: the button takes its own clicks; kept when the button's Lua
    // children are reset.
    ModifyFlags(kTransparent | kKept, kTabStop);
  }
  void onDraw() override { m_button->DrawProgress(); }

 private:
  UICountdownButton* m_button;
};

UICountdownButton::UICountdownButton(kv::XWin* parent, const kv::kvString& name) : kv::XTextButton(parent, name) {
  new UICountdownProgress(this);
}

kv::kvString UICountdownButton::GetClassName() const { return kv::kvString(u"UICountdownButton"); }

void UICountdownButton::onGUICreate() {
  kv::XTextButton::onGUICreate();
  if (m_progress.IsEmpty()) m_progress.Assign(NormalFace());
}

void UICountdownButton::InitValue(const char* key, const kv::variant& value) {
  if (std::strcmp(key, "sprite_progress") == 0) {
    m_progress.Set(value.AsString());
  } else if (std::strcmp(key, "progress_margin") == 0) {
    const int32_t margin = value.AsInt();
    m_marginLeft = m_marginRight = m_marginTop = m_marginBottom = margin;
  } else if (std::strcmp(key, "progress_margin_left") == 0) {
    m_marginLeft = value.AsInt();
  } else if (std::strcmp(key, "progress_margin_right") == 0) {
    m_marginRight = value.AsInt();
  } else if (std::strcmp(key, "progress_margin_top") == 0) {
    m_marginTop = value.AsInt();
  } else if (std::strcmp(key, "progress_margin_bottom") == 0) {
    m_marginBottom = value.AsInt();
  } else {
    kv::XTextButton::InitValue(key, value);
  }
}

void UICountdownButton::SetCountdown(float remaining, float total) {
  const float smaller = std::min(remaining, total);
  m_remaining = smaller < 0.0f ? 0.0f : smaller;
  m_total = total < 0.0f ? 0.0f : total;
}

void UICountdownButton::onDraw() {
  if (m_remaining > 0.0f) m_remaining = std::max(0.0f, m_remaining - corvidEngGetFrameTime());
  if (m_remaining <= 0.0f) {
    ModifyFlags(0, kMuted);
    kv::XTextButton::onDraw();
    return;
  }
  // Counting: no click, and the disabled face for this draw only (the panel's own disabled mark
  // of an unbound button stays as it was).
  ModifyFlags(kMuted, 0);
  const bool wasDisabled = HasFlag(kDisabled);
  ModifyFlags(kDisabled, 0);
  kv::XTextButton::onDraw();
  if (!wasDisabled) ModifyFlags(0, kDisabled);
}

kv::XRect UICountdownButton::GetProgressRect() const {
  const kv::XRect& rect = GetRect();
  kv::XRect inner{rect.left + m_marginLeft, rect.top + m_marginTop, rect.right - m_marginRight,
                  rect.bottom - m_marginBottom};
  if (m_remaining <= 0.0f || m_total <= 0.0f || inner.right <= inner.left || inner.bottom <= inner.top) {
    return kv::XRect{inner.left, inner.top, inner.left, inner.top};
  }
  const int32_t width = inner.right - inner.left;
  const float share = std::min(1.0f, m_remaining / m_total);
  inner.right = inner.left + std::clamp(static_cast<int32_t>(static_cast<float>(width) * share), 0, width);
  return inner;
}

void UICountdownButton::DrawProgress() {
  if (m_remaining <= 0.0f) return;
  kv::kvGUIRenderer* renderer = GetRenderer();
  const kv::XRect& rect = GetRect();
  const int32_t innerWidth = rect.right - m_marginRight - (rect.left + m_marginLeft);
  const int32_t innerHeight = rect.bottom - m_marginBottom - (rect.top + m_marginTop);
  if (renderer == nullptr || innerWidth <= 0 || innerHeight <= 0) return;
  // The bar's picture is composed once at the full inner size; the bar shows its left part, cut,
  // not scaled.
  if (!m_progress.IsLaidOut() || m_progress.GetLaidOutWidth() != innerWidth ||
      m_progress.GetLaidOutHeight() != innerHeight) {
    m_progress.Layout(renderer, innerWidth, innerHeight);
  }
  const kv::XRect bar = GetProgressRect();
  const int32_t width = bar.right - bar.left;
  if (width <= 0) return;
  const kv::kvGUIRect source{0, 0, width, innerHeight};
  m_progress.Draw(renderer, &source, bar, GetColour(), false, 0.0f);
}
