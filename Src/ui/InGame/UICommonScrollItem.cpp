/*
 * Draws a list item's background sprites and colours its text from its selected and hover state.
 * InitValue stores the colours and sprites, onSize lays the sprites out, and onDraw paints them
 * beneath what the base draws. Text is recoloured at creation and then from Run, only when the
 * state bits differ from those last applied.
 */
#include "ui/InGame/UICommonScrollItem.h"

#include <algorithm>
#include <cstring>

#include "zorez/XWin/XLabel.h"

UICommonScrollItem::UICommonScrollItem(kv::XScrollPane* pane) : kv::XScrollItem(pane) {}

void UICommonScrollItem::InitValue(const char* key, const kv::variant& value) {
  if (std::strcmp(key, "text_color_normal") == 0) {
    m_colourNormal = ColourFromValue(value);
  } else if (std::strcmp(key, "text_color_selected") == 0) {
    m_colourSelected = ColourFromValue(value);
  } else if (std::strcmp(key, "text_color_over") == 0) {
    m_colourOver = ColourFromValue(value);
  } else if (std::strcmp(key, "sprite_normal") == 0) {
    m_normal.desc.Set(value.AsString());
    m_normal.set = true;
  } else if (std::strcmp(key, "sprite_selected") == 0) {
    m_selected.desc.Set(value.AsString());
    m_selected.set = true;
  } else if (std::strcmp(key, "sprite_over") == 0) {
    m_over.desc.Set(value.AsString());
    m_over.set = true;
  } else {
    // Unrecognised keys must reach the base, or its own settings would be lost.
    kv::XScrollItem::InitValue(key, value);
  }
}

void UICommonScrollItem::onGUICreate() {
  kv::XScrollItem::onGUICreate();
  ApplyTextColor();
}

uint32_t UICommonScrollItem::CurrentTextColor() const {
  // Selected wins when both bits are set; the sprites differ, as onDraw then paints both with
  // hover on top.
  if ((GetState() & kSelected) != 0) return m_colourSelected;
  if ((GetState() & kHover) != 0) return m_colourOver;
  return m_colourNormal;
}

void UICommonScrollItem::ApplyTextColor() {
  // Forces full alpha, so a colour given as 0xFF8000 becomes 0xFFFF8000.
  const uint32_t colour = CurrentTextColor() | 0xFF000000u;
  for (kv::XWin* child : GetChildren()) {
    if (dynamic_cast<kv::XStaticText*>(child) != nullptr) child->SetColour(colour);
  }
  // Remembers only the masked bits, so other state changes don't trigger a recolour in Run.
  m_seenState = GetState() & kStateMask;
}

bool UICommonScrollItem::Run() {
  if ((GetState() & kStateMask) != m_seenState) ApplyTextColor();
  return kv::XScrollItem::Run();
}

void UICommonScrollItem::onSize() {
  kv::XScrollItem::onSize();
  const kv::XRect& rect = GetRect();
  kv::kvGUIRenderer* renderer = GetRenderer();
  for (Sprite* sprite : {&m_normal, &m_selected, &m_over}) {
    if (sprite->set && renderer != nullptr) sprite->desc.Layout(renderer, rect.right - rect.left, rect.bottom - rect.top);
  }
}

void UICommonScrollItem::onDraw() {
  kv::kvGUIRenderer* renderer = GetRenderer();
  if (renderer != nullptr) {
    kv::XRect rect = GetRect();
    // Clipped to the bottom and right of the owning list's client rectangle.
    if (const kv::XScrollPane* pane = GetPane()) {
      const kv::XRect client = pane->GetClientRect();
      // An item ending at 300 in a client area ending at 280 is drawn to 280; left and top stay as
      // they are.
      rect.right = std::min(rect.right, client.right);
      rect.bottom = std::min(rect.bottom, client.bottom);
    }
    if (m_normal.set) m_normal.desc.DrawSimple(renderer, rect, 0xFFFFFFFFu);
    if (m_selected.set && (GetState() & kSelected) != 0) m_selected.desc.DrawSimple(renderer, rect, 0xFFFFFFFFu);
    if (m_over.set && (GetState() & kHover) != 0) m_over.desc.DrawSimple(renderer, rect, 0xFFFFFFFFu);
  }
  kv::XScrollItem::onDraw();
}
