#pragma once
// UICommonScrollItem: the row window of the game's lists (the skirmish missions, the save and load
// rows, staging rows, messenger items): up to three background sprites (normal, drawn always;
// selected and mouse-over drawn over it in those states) and three text colours given to its
// direct static texts by state, selected before mouse-over. Rows derive from it and build their
// own children.
// Lua keys: "text_color_normal", "text_color_selected", "text_color_over" (RGB, alpha ignored;
// white until set), "sprite_normal", "sprite_selected", "sprite_over".
// Rules: main thread only. The sprites are laid out on size changes only; the texts are recoloured
// when the state word changes (any bit of it), at most a frame late.
#include <cstdint>

#include "zorez/XWin/XScrollPane.h"
#include "zorez/XWin/kvSpriteDesc.h"

class UICommonScrollItem : public kv::XScrollItem {
 public:
  static constexpr uint32_t kWhite = 0xFFFFFF;

  explicit UICommonScrollItem(kv::XScrollPane* pane);

  void onGUICreate() override;
  // The text colour again when the state word changed, then the children.
  bool Run() override;
  void onSize() override;
  // The sprites by state, cut at the list's client rectangle, then the children.
  void onDraw() override;
  void InitValue(const char* key, const kv::variant& value) override;

  // The colour of the state on every direct static text, each keeping its own alpha.
  virtual void ApplyTextColor();

  // The RGB colour ApplyTextColor gives for the current state.
  uint32_t CurrentTextColor() const;
  uint32_t GetAppliedState() const { return m_appliedState; }

 private:
  kv::kvSpriteDesc m_normal;
  kv::kvSpriteDesc m_selected;
  kv::kvSpriteDesc m_over;
  uint32_t m_colourNormal = kWhite;
  uint32_t m_colourSelected = kWhite;
  uint32_t m_colourOver = kWhite;
  uint32_t m_appliedState = 0;
};
