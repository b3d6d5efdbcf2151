/*
 * Draws a list row's background in layers and keeps its texts' colour in step with the row's
 * state. InitValue takes sprites and colours by key, onSize lays the sprites out for later
 * drawing, and onDraw paints them before the base class draws. Run compares the state word with
 * the one ApplyTextColor last stored, so an unchanged state costs one comparison a frame.
 */
#include "ui/Screens/UICommonScrollItem.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "zorez/XWin/XLabel.h"

UICommonScrollItem::UICommonScrollItem(kv::XScrollPane* pane) : kv::XScrollItem(pane) {}

void UICommonScrollItem::InitValue(const char* givenKey, const kv::variant& value) {
  const std::string_view key(givenKey != nullptr ? givenKey : "");
  if (key == "text_color_normal") {
    // The mask drops the alpha byte: 0x80FF0000 is kept as 0x00FF0000.
    m_colourNormal = ColourFromValue(value) & kWhite;
  } else if (key == "text_color_selected") {
    m_colourSelected = ColourFromValue(value) & kWhite;
  } else if (key == "text_color_over") {
    m_colourOver = ColourFromValue(value) & kWhite;
  } else if (key == "sprite_normal") {
    m_normal.Set(value.AsString());
  } else if (key == "sprite_over") {
    m_over.Set(value.AsString());
  } else if (key == "sprite_selected") {
    m_selected.Set(value.AsString());
  } else {
    kv::XScrollItem::InitValue(givenKey, value);
  }
}

void UICommonScrollItem::onGUICreate() {
  kv::XScrollItem::onGUICreate();
  ApplyTextColor();
}

uint32_t UICommonScrollItem::CurrentTextColor() const {
  if ((GetState() & kSelected) != 0) return m_colourSelected;
  if ((GetState() & kHover) != 0) return m_colourOver;
  return m_colourNormal;
}

void UICommonScrollItem::ApplyTextColor() {
  // This field is private, so an override that does not call this method leaves it stale, and Run
  // then calls the override every frame while the states differ.
  m_appliedState = GetState();
  const uint32_t colour = CurrentTextColor();
  for (kv::XWin* child : GetChildren()) {
    if (auto* text = dynamic_cast<kv::XStaticText*>(child)) text->SetColorRGB(colour);
  }
}

bool UICommonScrollItem::Run() {
  if (GetState() != m_appliedState) ApplyTextColor();
  return kv::XScrollItem::Run();
}

void UICommonScrollItem::onSize() {
  if (kv::kvGUIRenderer* renderer = GetRenderer()) {
    const kv::XRect& rect = GetRect();
    const int32_t width = std::abs(rect.right - rect.left);
    const int32_t height = std::abs(rect.bottom - rect.top);
    for (kv::kvSpriteDesc* sprite : {&m_normal, &m_selected, &m_over}) {
      if (!sprite->IsEmpty()) sprite->Layout(renderer, width, height);
    }
  }
  kv::XScrollItem::onSize();
}

void UICommonScrollItem::onDraw() {
  if (kv::kvGUIRenderer* renderer = GetRenderer()) {
    kv::XRect rect = GetRect();
    // A row scrolled partly out of the list shows its back only inside the list's client area.
    if (const kv::XScrollPane* pane = GetPane()) {
      const kv::XRect client = pane->GetClientRect();
      // The copy is cut, not the row's own rectangle: a bottom of 320 in a client area ending at
      // 300 is drawn to 300.
      rect.right = std::min(rect.right, client.right);
      rect.bottom = std::min(rect.bottom, client.bottom);
    }
    const uint32_t state = GetState();
    if (!m_normal.IsEmpty()) m_normal.DrawSimple(renderer, rect, 0xFFFFFFFFu);
    if ((state & kSelected) != 0 && !m_selected.IsEmpty()) m_selected.DrawSimple(renderer, rect, 0xFFFFFFFFu);
    if ((state & kHover) != 0 && !m_over.IsEmpty()) m_over.DrawSimple(renderer, rect, 0xFFFFFFFFu);
  }
  kv::XScrollItem::onDraw();
}
