#pragma once
// UIArmyTabLabel: the header of an army tab: an icon and a text, both transparent to the mouse
// (the tab itself takes it), the text coloured by whether the tab is the active one.
// Lua keys: "icon_sprite", "icon_width", "icon_height" (the icon's "sprite", "width",
// "height"); "text_color_active", "text_color_inactive", "active" (each applies the colour);
// "text", "text_font" (the text's); any other key is the container's.
// Rules: main thread only. A colour never set is the toolkit's unset colour, and the text then
// becomes opaque in the colour's red, green and blue.
#include <cstdint>

#include "zorez/XWin/XContainer.h"

namespace kv {
class XLabel;
class XSprite;
}

class UIArmyTabLabel : public kv::XContainer {
 public:
  static constexpr uint32_t kUnsetColour = 0xC0C0C0C0u;

  UIArmyTabLabel(kv::XWin* parent, const kv::kvString& name);

  kv::kvString GetClassName() const override;
  void InitValue(const char* key, const kv::variant& value) override;
  // Recolours the text when the state changes.
  void SetActive(bool active) override;
  void UpdateTextColor();

  bool IsActive() const { return m_bActive; }
  kv::XSprite* GetIcon() const { return m_pIcon; }
  kv::XLabel* GetLabel() const { return m_pLabel; }

 private:
  kv::XSprite* m_pIcon = nullptr;
  kv::XLabel* m_pLabel = nullptr;
  uint32_t m_nActiveColor = kUnsetColour;
  uint32_t m_nInactiveColor = kUnsetColour;
  bool m_bActive = true;
};
