#pragma once
// UIVerticalTextButton: a text button whose caption reads from bottom to top. The caption is drawn
// once at creation into a texture of its own (transparent outside the glyphs, white glyphs), which
// the button draws turned a quarter, tinted in the opaque text colour; a later change of the
// caption shows after the next creation.
// Rules: main thread only. The button owns the caption texture until it is replaced or the
// button goes.
#include <cstdint>

#include "zorez/XWin/XButton.h"

class UIVerticalTextButton : public kv::XTextButton {
 public:
  // The picture the caption texture starts from: fully transparent.
  static constexpr const char16_t* kTransparent = u"Data/GUI/common/main_ui/transparent_16x16.dds";

  explicit UIVerticalTextButton(kv::XWin* parent = nullptr, const kv::kvString& name = kv::kvString());
  ~UIVerticalTextButton() override;

  kv::kvString GetClassName() const override;
  void onGUICreate() override;
  // The button's background and states, then the caption texture turned by a quarter.
  void onDraw() override;

  int32_t GetCaptionTexture() const { return m_captionTexture; }

 private:
  void ReleaseCaption();

  int32_t m_captionTexture = 0;
  kv::kvGUIRenderer* m_captionRenderer = nullptr;
};
