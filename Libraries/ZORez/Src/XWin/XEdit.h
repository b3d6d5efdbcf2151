#pragma once
// kv::XEdit: the one-line text entry. A sprite window with a text, a blinking caret, a selection,
// a maximum length, an optional password character, a view that scrolls long text so the caret
// stays inside the box, the clipboard keys and its own key repeat. It posts "<name>.OnChange"
// (no payload) after every change made by typing, pasting (once per character), deleting,
// cutting and SetText with notify, never while muted (0x1000).
// kv::XMemo: the edit for text with line feeds: a line table, caret moves by lines, and each line
// drawn on its own row (text top + line x (line height + line gap)); a click is placed by row and
// column on those lines.
// Rules: main thread only. What the screen file leaves unset comes from the skin at creation; a
// skin without "edit_max_chars" gives max chars 0, so nothing can be typed. Indices (caret, view)
// are 32-bit, so texts of any length scroll. The clipboard is the window layer's: a clipboard that
// cannot be opened, or holds no text, makes copy and paste do nothing; a box with a password
// character never copies.
#include <cstdint>
#include <map>

#include "zorez/XWin/XRegion.h"
#include "zorez/XWin/XSprite.h"
#include "zorez/XWin/kvSpriteDesc.h"

namespace kv {

class XEdit : public XSprite {
 public:
  explicit XEdit(XWin* parent = nullptr, const kvString& name = kvString());
  ~XEdit() override = default;

  kvString GetClassName() const override;
  // The change event's id for "OnChange", -1 for any other name.
  int32_t GetEventId(const kvString& eventName) const override;
  // Skin defaults, the font's metrics (space width, line height, line gap), then the sprite window.
  void onGUICreate() override;
  void onSize() override;
  void onDraw() override;
  // Repeats the held key while the box is visible and focused and the key stays down; no children.
  bool Run() override;
  int32_t onLeftButtonDown(XPoint point) override;
  int32_t onKeyDown(int32_t key, int32_t modifiers) override;
  int32_t onChar(char16_t character) override;
  void InitValue(const char* key, const variant& value) override;

  // The filtered text, cut at max chars; the caret goes to its end. The same text posts nothing.
  void SetText(const kvString& text, bool notify);
  // Replaces the selection by the text at the caret; nothing at or beyond max chars.
  void InsertText(const kvString& text);
  void DeleteSelection(bool notify);
  // Drops the selection; the index clamped to the text.
  void SetCaret(int32_t index);
  virtual void UpdateView();
  virtual void TextChanged();
  virtual void FilterText(kvString& text) const;
  virtual void DrawSelection();
  kvString GetSelectedText() const;
  bool HasSelection() const { return m_selection != 0; }
  void CopyToClipboard();
  void PasteFromClipboard();

  const kvString& GetText() const { return m_text; }
  int32_t GetCaret() const { return m_caret; }
  // The selection's length from the caret (negative: before it).
  int32_t GetSelectionLength() const { return m_selection; }
  void SetSelectionLength(int32_t length) { m_selection = length; }
  // [start, end) of the selection, clamped to the text.
  int32_t SelectionStart() const;
  int32_t SelectionEnd() const;
  int32_t GetFirstVisible() const { return m_firstVisible; }
  int32_t GetEndVisible() const { return m_endVisible; }
  int32_t GetTextOffset() const { return m_textOffset; }
  const kvString& GetShownText() const { return m_shown; }
  // Relative to the text origin (box corner plus text left and top).
  const XRect& GetCaretRect() const { return m_caretRect; }
  int32_t GetMaxChars() const { return m_maxChars; }
  void SetMaxChars(int32_t count) { m_maxChars = count; }
  char16_t GetPasswordChar() const { return m_passwordChar; }
  // Shows every character of the text as this one (0: the text itself), from the next view update.
  void SetPasswordChar(char16_t character) {
    m_passwordChar = character;
    m_viewDirty = true;
  }
  int32_t GetSpaceWidth() const { return m_spaceWidth; }
  int32_t GetLineHeight() const { return m_lineHeight; }
  int32_t GetLineGap() const { return m_lineGap; }
  int32_t GetTextLeft() const { return m_textLeft; }
  int32_t GetTextTop() const { return m_textTop; }
  uint32_t GetTextColour() const { return m_textColour; }
  kvFontRef& GetFont() { return m_font; }
  kvSpriteDesc& GetCaretSprite() { return m_caretSprite; }
  kvSpriteDesc& GetSelectionSprite() { return m_selectionSprite; }
  // Whether the caret shows now (its blink's on phase).
  bool IsCaretOn() { return XTimeCyclicBlock(m_blink).IsOn(); }
  // The held key of the key repeat (0: none) and its character.
  int32_t GetHeldKey() const { return m_heldKey; }

 protected:
  // The edit's own key table and Shift step; non-zero for a key it does not handle.
  int32_t HandleEditKey(int32_t key, int32_t modifiers);
  // With Shift held, the selection's far end stays where it was while the caret moved.
  void ShiftStep(int32_t oldCaret, int32_t oldSelection, int32_t modifiers);
  // A newly pressed key becomes the held one; the first repeat comes 0.3 s later.
  void RecordHeldKey(int32_t key);
  // The font's width of the text plus one space width per trailing space.
  int32_t MeasureWidth(const kvString& text);
  // The renderer's rectangle of the text (from 0, 0).
  XRect MeasureRect(const kvString& text);
  // Max chars as a count: unset (before creation) limits nothing, a negative one allows none.
  int64_t Limit() const;
  // The background, then the selection, then the caret while it shows.
  void DrawBackSelectionAndCaret();
  // The text colour as drawn: alpha one less (so 0 is opaque), half less while disabled.
  uint32_t DrawnColour() const;
  void RestartBlink();
  void PostChange();

  kvString m_text;
  XBlinkCycle m_blink;
  kvSpriteDesc m_caretSprite;
  XRect m_caretRect{0, 0, 2, 10};
  int32_t m_heldKey = 0;
  char16_t m_heldChar = 0;
  float m_nextRepeat = 0.0f;
  kvSpriteDesc m_selectionSprite;
  int32_t m_selection = 0;
  int32_t m_firstVisible = 0;
  int32_t m_endVisible = 0;
  int32_t m_textOffset = 0;
  kvString m_shown;
  bool m_viewDirty = false;
  int32_t m_caret = 0;
  int32_t m_spaceWidth = 10;
  int32_t m_lineHeight = 10;
  int32_t m_lineGap = 0;
  int32_t m_textLeft = kUnset;
  int32_t m_textTop = kUnset;
  uint32_t m_textColour = static_cast<uint32_t>(kUnset);
  int32_t m_maxChars = kUnset;
  char16_t m_passwordChar = 0;
  kvFontRef m_font;

 private:
  int32_t m_changeEvent = -1;
};

class XMemo : public XEdit {
 public:
  struct Line {
    int32_t start = 0;
    int32_t length = 0;  // without the line feed
  };

  explicit XMemo(XWin* parent = nullptr, const kvString& name = kvString());
  ~XMemo() override = default;

  kvString GetClassName() const override;
  void UpdateView() override;
  // Rebuilds the line table.
  void TextChanged() override;
  // Carriage returns and tabs become spaces; line feeds stay.
  void FilterText(kvString& text) const override;
  void DrawSelection() override;
  // Each line of the table on its row.
  void onDraw() override;
  // Placed by row and column on the lines.
  int32_t onLeftButtonDown(XPoint point) override;
  int32_t onKeyDown(int32_t key, int32_t modifiers) override;

  // Clears the selection, marks the view dirty and splits the text at its line feeds.
  void RebuildLines();
  // The caret's line (the first whose end reaches the caret) and column.
  void LocateCaret();

  const std::map<int32_t, Line>& GetLines() const { return m_lines; }
  int32_t GetCaretLine() const { return m_line; }
  int32_t GetCaretColumn() const { return m_column; }

 private:
  kvString LineText(const Line& line) const;
  int32_t RowTop(int32_t line) const;

  int32_t m_column = 0;
  int32_t m_line = 0;
  std::map<int32_t, Line> m_lines;
};

}  // namespace kv
