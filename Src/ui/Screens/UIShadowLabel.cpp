/*
 * Draws a label's text twice, the shadow first and the caption over it, and keeps the shadow's
 * rectangle in step with the text. That rectangle is cached in m_shadowRect, so the overrides that
 * change the text, the size or the position update it after the base has done its part.
 */
#include "ui/Screens/UIShadowLabel.h"

#include <cstring>

UIShadowLabel::UIShadowLabel(kv::XWin* parent, const kv::kvString& name) : kv::XLabel(parent, name) {}

kv::kvString UIShadowLabel::GetClassName() const { return kv::kvString(u"UIShadowLabel"); }

void UIShadowLabel::SetShadowColor(uint32_t colour) {
  // With the default 0xFF666666, a colour of 0x80112233 gives 0xFF112233: the alpha passed in is
  // dropped.
  m_shadowColour = (m_shadowColour & 0xFF000000u) | (colour & 0xFFFFFFu);
}

void UIShadowLabel::SetShadowOffset(int32_t x, int32_t y) {
  m_shadowX = x;
  m_shadowY = y;
  const kv::XRect& text = GetTextRect();
  m_shadowRect = kv::XRect{text.left + x, text.top + y, text.right + x, text.bottom + y};
}

void UIShadowLabel::Offset(int32_t dx, int32_t dy) {
  kv::XLabel::Offset(dx, dy);
  // Both edges of an axis move by the same amount, so the shadow keeps its size and its distance
  // from the text.
  m_shadowRect.left += dx;
  m_shadowRect.right += dx;
  m_shadowRect.top += dy;
  m_shadowRect.bottom += dy;
}

void UIShadowLabel::SetSize(int32_t width, int32_t height) {
  kv::XLabel::SetSize(width, height);
  SetShadowOffset(m_shadowX, m_shadowY);
}

void UIShadowLabel::SetText(const kv::kvString& text) {
  kv::XLabel::SetText(text);
  // The base may have given the text a new rectangle, so the shadow's is rebuilt from it with the
  // stored offset.
  SetShadowOffset(m_shadowX, m_shadowY);
}

void UIShadowLabel::onDraw() {
  // The Lua window's step (it creates the window on its first draw), not the label's text.
  kv::XWinLua::onDraw();
  kv::kvGUIRenderer* renderer = GetRenderer();
  if (renderer == nullptr || GetShownText().empty()) return;
  const int32_t font = GetFont().Acquire();
  if (m_showShadow) renderer->DrawText(font, GetShownText().c_str(), m_shadowRect, m_shadowColour, 0);
  renderer->DrawText(font, GetShownText().c_str(), GetTextRect(), GetColour(), 0);
}

void UIShadowLabel::InitValue(const char* key, const kv::variant& value) {
  if (std::strcmp(key, "shadow_color") == 0) {
    SetShadowColor(ColourFromValue(value));
  } else if (std::strcmp(key, "shadow_x") == 0) {
    SetShadowOffset(value.AsInt(), m_shadowY);
  } else if (std::strcmp(key, "shadow_y") == 0) {
    SetShadowOffset(m_shadowX, value.AsInt());
  } else if (std::strcmp(key, "show_shadow") == 0) {
    m_showShadow = value.AsBool();
  } else {
    kv::XLabel::InitValue(key, value);
  }
}
