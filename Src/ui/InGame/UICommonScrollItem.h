#pragma once
// UICommonScrollItem: the base of the game's list items (mission and save lists, staging rows,
// messenger items): three sprites (normal, drawn always; selected and over, drawn on it in those
// states) and three text colours given to its text children by state, selected before hovered.
// Lua keys: "text_color_normal", "text_color_selected", "text_color_over", "sprite_normal",
// "sprite_selected", "sprite_over".
// Rules: main thread only.
#include <cstdint>

#include "zorez/XWin/XScrollPane.h"
#include "zorez/XWin/kvSpriteDesc.h"

class UICommonScrollItem : public kv::XScrollItem {
 public:
  explicit UICommonScrollItem(kv::XScrollPane* pane);

  void onGUICreate() override;
  // The text colour again when the state changed, then the base.
  bool Run() override;
  void onSize() override;
  // The sprites by state within the list's client rectangle, then the children.
  void onDraw() override;
  void InitValue(const char* key, const kv::variant& value) override;

  // The colour of the state, made opaque, on every direct text child.
  virtual void ApplyTextColor();

  // The colour ApplyTextColor picks for the current state.
  uint32_t CurrentTextColor() const;

 private:
  struct Sprite {
    kv::kvSpriteDesc desc;
    bool set = false;
  };
  static constexpr uint32_t kStateMask = kHover | kSelected;

  Sprite m_normal;
  Sprite m_selected;
  Sprite m_over;
  uint32_t m_colourNormal = 0xFFFFFF;
  uint32_t m_colourSelected = 0xFFFFFF;
  uint32_t m_colourOver = 0xFFFFFF;
  uint32_t m_seenState = 0;
};
