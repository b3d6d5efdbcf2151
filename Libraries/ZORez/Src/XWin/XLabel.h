#pragma once
// The text windows: kv::XStaticText draws one text at its top-left corner; kv::XLabel lays its
// text out in its rectangle (sized to the text, grown in height to a wrapped text, or fixed with
// lines dropped and an ellipsis) and aligns it; kv::XLinkLabel is a label that acts as a link:
// state colours, a fade in and out, and "<full name>.OnClick" on a press and release on it.
// kv::kvTextWrapper breaks a text into lines of a maximum width.
// Rules: main thread only. A colour a screen file left unset comes from the skin at creation. A
// disabled or muted link label never posts its click.
#include <cstdint>
#include <vector>

#include "zorez/XWin/XWinLua.h"
#include "zorez/XWin/kvEffect.h"
#include "zorez/XWin/kvSpriteDesc.h"

namespace kv {

class kvTextWrapper {
 public:
  // Line alignment of Wrap.
  static constexpr int32_t kLeft = 1, kRight = 2, kCenter = 3;

  struct Word {
    kvString text;
    kvGUIRectF rect{0, 0, 0, 0};
    bool endsWithSpace = false;
    bool holdsLineBreak = false;
  };

  // Measures through the renderer; null: the root window's effect renderer.
  explicit kvTextWrapper(kvGUIRenderer* renderer = nullptr);

  // The text broken into lines no wider than maxWidth (where words allow), lines after the first
  // indented by spaces for right or centre alignment. An empty text gives an empty text.
  kvString Wrap(const kvString& text, int32_t maxWidth, int32_t fontId, int32_t alignment);
  // (0, 0, width, height) of the last wrap; all 0 before.
  kvGUIRect GetRect() const { return kvGUIRect{0, 0, m_width, m_height}; }
  const std::vector<Word>& GetWords() const { return m_words; }
  float GetSpaceWidth() const { return m_spaceWidth; }
  bool IsValid() const { return m_valid; }

 private:
  void Split(const kvString& text, float maxWidth, int32_t fontId);
  kvString BuildText(int32_t alignment) const;
  kvGUIRectF Measure(int32_t fontId, const char16_t* text) const;

  kvGUIRenderer* m_renderer;
  std::vector<Word> m_words;
  bool m_valid = false;
  int32_t m_width = 0;
  int32_t m_height = 0;
  float m_spaceWidth = 1.0f;
};

class XStaticText : public XWinLua {
 public:
  explicit XStaticText(XWin* parent = nullptr, const kvString& name = kvString());
  ~XStaticText() override = default;

  kvString GetClassName() const override;
  void onGUICreate() override;
  void onSize() override;
  void onDraw() override;
  void InitValue(const char* key, const variant& value) override;

  virtual void SetText(const kvString& text);
  const kvString& GetText() const { return m_text; }
  kvFontRef& GetFont() { return m_font; }

 protected:
  // The skin's text colour and font for what the screen file left unset.
  void TakeSkinDefaults();

  // The font first: a label's draw reads its id beside the window's state.
  kvFontRef m_font;
  kvString m_text;
};

class XLabel : public XStaticText {
 public:
  // Layout word: the mode (bits 0-3), horizontal (4-7) and vertical (8-11) alignment, ellipsis.
  static constexpr uint32_t kAutoSize = 0x1, kAutoHeight = 0x2, kFixed = 0x4, kModeMask = 0x7;
  static constexpr uint32_t kAlignLeft = 0x10, kAlignRight = 0x20, kAlignCenter = 0x40, kHAlignMask = 0x70;
  static constexpr uint32_t kAlignTop = 0x100, kAlignBottom = 0x200, kAlignMiddle = 0x400, kVAlignMask = 0x700;
  static constexpr uint32_t kUseEllipsis = 0x10000;

  explicit XLabel(XWin* parent = nullptr, const kvString& name = kvString());
  ~XLabel() override = default;

  kvString GetClassName() const override;
  // Stores the text and lays it out in the rectangle.
  void SetText(const kvString& text) override;
  // Replaces the whole layout word; the label is created (and laid out) again before its next draw.
  virtual void SetLayout(uint32_t layout);
  void onGUICreate() override;
  void onSize() override;
  void onDraw() override;
  void SetSize(int32_t width, int32_t height) override;
  void Offset(int32_t dx, int32_t dy) override;
  void Refresh() override;
  // Without a hint of its own, a shortened label's full text.
  const char16_t* GetHint(XPoint point) override;
  void InitValue(const char* key, const variant& value) override;

  uint32_t GetLayout() const { return m_layout; }
  // Whether laying the text out again would measure with what it last measured with: the same
  // font (made, not changed since), renderer and scale (the walk's, asked once).
  bool TextStill(const kvGUIRenderer* renderer, const kvGUIRenderer* measurer, float scale) const {
    return m_measured.valid && renderer != nullptr && m_measured.measurer == measurer && m_measured.scale == scale &&
           m_font.GetState() == 2 && m_font.GetId() == m_measured.font &&
           m_font.GetChanges() == m_measured.fontChanges && m_measured.layout == m_layout;
  }
  const kvString& GetShownText() const { return m_shown; }
  const XRect& GetTextRect() const { return m_textRect; }

 protected:
  uint32_t Mode() const { return m_layout & 0xF; }
  XRect m_textRect{0, 0, 0, 0};
  kvString m_shown;

 private:
  // The shown text at its rectangle in the font, made before (nothing without a renderer or a
  // text).
  void DrawShownMade(int32_t font);
  // onDraw's general way: the children, then the text. A call of its own, so that the common
  // way keeps no registers; cold, so that its tests fall through.
  [[gnu::noinline, gnu::cold]] void DrawAfterChildren();
  void SetBits(uint32_t bit, uint32_t group) {
    m_layout = (m_layout & ~group) | bit;
    ClearLayoutStill();
  }
  void MeasureShown(kvGUIRenderer* renderer, int32_t font, int32_t width, int32_t height, int32_t& tw, int32_t& th);
  // Takes the fixed layout's shown text to where dropping lines and cutting before the ellipsis
  // would end, in about log2 of the steps' count of measurements.
  void SkipToFit(kvGUIRenderer* renderer, int32_t font, int32_t width, int32_t height, bool ellipsis);
  // SetText's work: stores the text and lays it out; true when it measured.
  bool LayOutText(const kvString& text);

  // What the text was last laid out from, and what measuring it gave. A layout from the same text,
  // font, rectangle, layout word, measuring renderer and scale takes these instead of measuring
  // again: a Refresh or a size that changes none of them re-lays every label of a screen.
  struct Measured {
    kvString text;
    const kvGUIRenderer* measurer = nullptr;
    int32_t font = -1;
    uint32_t fontChanges = 0;
    uint32_t layout = 0;
    float scale = 0.0f;
    XRect from{0, 0, 0, 0};  // the rectangle it was laid out in
    XRect to{0, 0, 0, 0};    // the rectangle an autosize label took
    int32_t width = 0;       // the shown text's measured size
    int32_t height = 0;
    bool valid = false;
  };

  uint32_t m_layout = kAutoSize;
  Measured m_measured;
};

class XLinkLabel : public XLabel {
 public:
  static constexpr uint32_t kHover = 0x40000;
  static constexpr uint32_t kSelected = 0x80000;
  static constexpr uint32_t kPressed = 0x100000;

  explicit XLinkLabel(XWin* parent = nullptr, const kvString& name = kvString());
  ~XLinkLabel() override = default;

  kvString GetClassName() const override;
  // The click event's id for "OnClick", -1 for any other name.
  int32_t GetEventId(const kvString& eventName) const override;
  void onGUICreate() override;
  void onDraw() override;
  int32_t onLeftButtonDown(XPoint point) override;
  int32_t onLeftButtonUp(XPoint point) override;
  int32_t onMouseIn() override;
  int32_t onMouseOut() override;
  void InitValue(const char* key, const variant& value) override;

  // The owner's mark; the label only reads it.
  void SetSelected(bool on) { SetState(on ? (GetState() | kSelected) : (GetState() & ~kSelected)); }
  kvEffect& NormalEffect() { return m_effectNormal; }
  kvEffect& OverEffect() { return m_effectOver; }

 private:
  int32_t m_clickEvent = -1;
  kvEffect m_effectNormal;
  kvEffect m_effectOver;
  uint32_t m_colourPressed = static_cast<uint32_t>(kUnset);
  uint32_t m_colourOver = static_cast<uint32_t>(kUnset);
  uint32_t m_colourSelected = static_cast<uint32_t>(kUnset);
  uint32_t m_colourDisabled = static_cast<uint32_t>(kUnset);
};

}  // namespace kv
