#pragma once
// kv::XButton: the push button. It draws one of five faces (normal, over, pressed, disabled,
// selected), fades its over face in and out with two timed effects, plays a sound when the mouse
// enters and when it is clicked, may take clicks only inside a hit region, and posts
// "<full name>.OnClick" when the left button is released on it after a press on it.
// kv::XTextButton: the same button with a caption placed by its alignment.
// kv::XButtonRegion: the button's hit region, made from a region description ("type: circle,
// center: 20, 20, radius: 16").
// Rules: main thread only. Whatever the screen file leaves unset comes from the skin when the
// button is created. A disabled (0x400) or muted (0x1000) button never posts its click. Leaving
// the button drops the press, so a press that leaves and comes back does not click.
#include <cstdint>
#include <memory>

#include "zorez/XWin/XRegion.h"
#include "zorez/XWin/XWinLua.h"
#include "zorez/XWin/kvEffect.h"
#include "zorez/XWin/kvSpriteDesc.h"

namespace kv {

class XButtonRegion {
 public:
  XButtonRegion() = default;
  XButtonRegion(const XButtonRegion& other) { *this = other; }
  // Keeps a clone of the other's region.
  XButtonRegion& operator=(const XButtonRegion& other);

  // Reads a region description; an empty or unknown type leaves no region.
  void Parse(const kvString& text);
  // True without a region, else the region's own test.
  bool Contains(XPoint point) const { return !m_region || m_region->Contains(point); }
  const XRegion* Get() const { return m_region.get(); }

 private:
  std::unique_ptr<XRegion> m_region;
};

class XButton : public XWinLua {
 public:
  // State word bits.
  static constexpr uint32_t kPressed = 0x00001;
  static constexpr uint32_t kOver = 0x40000;
  static constexpr uint32_t kSelected = 0x80000;

  explicit XButton(XWin* parent = nullptr, const kvString& name = kvString());
  ~XButton() override = default;

  kvString GetClassName() const override;
  XWin* HitTest(XPoint point) override;
  void onGUICreate() override;
  void onSize() override;
  void onDraw() override;
  int32_t onLeftButtonDown(XPoint point) override;
  int32_t onLeftButtonUp(XPoint point) override;
  int32_t onMouseIn() override;
  int32_t onMouseOut() override;
  void InitValue(const char* key, const variant& value) override;
  // The click event's id for "OnClick", -1 for any other name.
  int32_t GetEventId(const kvString& eventName) const override;

  // The owner's mark (a screen's current page button); the button only reads it.
  void SetSelected(bool on) { SetState(on ? (GetState() | kSelected) : (GetState() & ~kSelected)); }

  kvSpriteDesc& NormalFace() { return m_spriteNormal; }
  kvSpriteDesc& OverFace() { return m_spriteOver; }
  kvSpriteDesc& PressedFace() { return m_spritePressed; }
  kvSpriteDesc& DisabledFace() { return m_spriteDisabled; }
  kvSpriteDesc& SelectedFace() { return m_spriteSelected; }
  kvEffect& NormalEffect() { return m_effectNormal; }
  kvEffect& OverEffect() { return m_effectOver; }
  const XButtonRegion& GetRegion() const { return m_region; }

 protected:
  // Sets the configured size (the layout's width and height) and lays the button out again.
  void Resize(int32_t width, int32_t height);

 private:
  // The face (and the fading over face) of onDraw, without the children; the text button draws
  // the same within its own draw, without a second call.
  friend class XTextButton;
  void DrawFaces();

  // The face every frame draws first, at the start of the button's own members (beside the
  // window's state), and the fade every frame asks after.
  kvSpriteDesc m_spriteNormal;
  kvEffect m_effectNormal;
  kvSpriteDesc m_spriteOver;
  kvSpriteDesc m_spritePressed;
  kvSpriteDesc m_spriteDisabled;
  kvSpriteDesc m_spriteSelected;
  kvEffect m_effectOver;
  kvString m_soundOver;
  kvString m_soundPress;
  XButtonRegion m_region;
  int32_t m_clickEvent = -1;
};

class XTextButton : public XButton {
 public:
  // Alignment: bits 0-3 horizontal, bits 4-7 vertical.
  static constexpr int32_t kLeft = 0, kRight = 1, kCenter = 2, kDimension = 3;
  static constexpr int32_t kTop = 0, kBottom = 1, kMiddle = 2;

  explicit XTextButton(XWin* parent = nullptr, const kvString& name = kvString());
  ~XTextButton() override = default;

  kvString GetClassName() const override;
  void onGUICreate() override;
  void onSize() override;
  void onDraw() override;
  void InitValue(const char* key, const variant& value) override;

  // Stores, measures and places the caption ("dimension" sizes the button to it).
  void SetText(const kvString& text);

  const kvString& GetText() const { return m_caption; }
  XPoint GetTextPosition() const { return XPoint{m_textX, m_textY}; }
  int32_t GetAlignment() const { return m_alignment; }
  kvFontRef& GetFont() { return m_font; }
  // The caption's colours; kUnset (as 32 bits) until given or filled from the skin.
  uint32_t GetTextColour() const { return m_textColour; }
  uint32_t GetTextColourOver() const { return m_textColourOver; }
  uint32_t GetTextColourDisabled() const { return m_textColourDisabled; }

 private:
  kvString m_caption;
  int32_t m_textX = 0;
  int32_t m_textY = 0;
  uint32_t m_textColour = static_cast<uint32_t>(kUnset);
  uint32_t m_textColourOver = static_cast<uint32_t>(kUnset);
  uint32_t m_textColourDisabled = static_cast<uint32_t>(kUnset);
  uint32_t m_textColourActive = static_cast<uint32_t>(kUnset);
  int32_t m_textLeft = kUnset;
  int32_t m_textTop = kUnset;
  kvFontRef m_font;
  int32_t m_alignment = 0;

  // onDraw's general way: the faces, the children and the caption. A call of its own, so that
  // the common way keeps less; cold, so that the common way's tests fall through to its draws (a
  // frame is bound by its taken branches as much as by its instructions).
  [[gnu::noinline, gnu::cold]] void DrawAll();
  // The caption in the font and the state's colour with the window's alpha (nothing without a
  // renderer).
  void DrawCaption(kvGUIRenderer* renderer, uint32_t stateColour, int32_t font);
};

}  // namespace kv
