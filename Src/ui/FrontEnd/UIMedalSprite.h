#pragma once
// UIMedalSprite: one won medal in the campaign screen's achievements panel: its small picture in
// three looks side by side in one texture ("<texture base>_s.dds": normal, highlighted, selected),
// one child sprite per look. Hovering fades the highlight in and out; a click posts its own click
// event and fades the selected look in; the screen deselects it when another medal is chosen.
// Rules: main thread only. Its Lua part is "Data/GUI/Outgame/Campaign/UICampaign.lua:UIMedalSprite".
#include <cstdint>

#include "zorez/XWin/XWinLua.h"

class UIMedalSprite : public kv::XWinLua {
 public:
  static constexpr const char16_t* kScript = u"Data/GUI/Outgame/Campaign/UICampaign.lua:UIMedalSprite";
  static constexpr const char16_t* kNormal = u"spMedalSpriteNormal";
  static constexpr const char16_t* kHighlight = u"spMedalSpriteHighlited";
  static constexpr const char16_t* kSelected = u"spMedalSpriteselected";

  // The medal's look: its texture base (the large picture's file) and small size, and whether it is
  // won (a medal not won gets no texture).
  struct Look {
    kv::kvString texture;
    int32_t width = 0;
    int32_t height = 0;
    bool awarded = false;
  };

  UIMedalSprite(kv::XWin* panel, const Look& look);

  kv::kvString GetClassName() const override;
  int32_t GetEventId(const kv::kvString& eventName) const override;
  // The size of the small picture for the sprite and its three looks, and their textures.
  void onGUICreate() override;
  int32_t onMouseIn() override;
  int32_t onMouseOut() override;
  // Won: posts the click, fades the selected look in and marks the medal selected.
  int32_t onLeftButtonUp(kv::XPoint point) override;
  // "change_delay": the fades' duration in seconds (negative taken as 0).
  void InitValue(const char* key, const kv::variant& value) override;

  // Fades the selected and highlighted looks out.
  void Deselect();
  bool IsSelected() const { return m_selected; }
  int32_t GetClickEvent() const { return m_clickEvent; }

 private:
  // Shown with a fade in, or faded out (kept visible: the fade leaves it clear).
  void Fade(const char16_t* child, bool in);

  Look m_look;
  float m_changeDelay = 0.0f;
  bool m_selected = false;
  int32_t m_clickEvent = -1;
};
