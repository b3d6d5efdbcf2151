#pragma once
// UIShadowLabel: a label with a drop shadow: the text is drawn once in the shadow colour, moved
// by the shadow offset, and then in the label's colour over it. Lua keys beyond the label's:
// "shadow_color" (its RGB; the shadow's alpha stays), "shadow_x", "shadow_y" (the offset),
// "show_shadow" (draw the shadow or not).
// Rules: main thread only.
#include <cstdint>

#include "zorez/XWin/XLabel.h"

class UIShadowLabel : public kv::XLabel {
 public:
  explicit UIShadowLabel(kv::XWin* parent = nullptr, const kv::kvString& name = kv::kvString());

  kv::kvString GetClassName() const override;
  void Offset(int32_t dx, int32_t dy) override;
  void SetSize(int32_t width, int32_t height) override;
  void onDraw() override;
  void SetText(const kv::kvString& text) override;
  void InitValue(const char* key, const kv::variant& value) override;

  // Keeps the alpha of the current shadow colour and takes the RGB of the colour.
  virtual void SetShadowColor(uint32_t colour);
  // Stores the offset; the shadow rectangle is the text rectangle moved by it.
  virtual void SetShadowOffset(int32_t x, int32_t y);

  uint32_t GetShadowColor() const { return m_shadowColour; }
  const kv::XRect& GetShadowRect() const { return m_shadowRect; }
  bool IsShadowShown() const { return m_showShadow; }

 private:
  bool m_showShadow = true;
  int32_t m_shadowX = 1;
  int32_t m_shadowY = 1;
  uint32_t m_shadowColour = 0xFF666666u;
  kv::XRect m_shadowRect{0, 0, 0, 0};
};
