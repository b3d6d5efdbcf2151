#pragma once
// kv::XCustomListBox: a vertical scroll pane whose content is a list of item windows in rows of
// step y pixels, each with a 32-bit item value, one selected index (-1: none), the mouse-over and
// selection backgrounds of the pane, and the events "OnChange" (payload: the new index, -1 for
// none) and "OnDblClick" (payload: the index: a click on the item that was already selected
// within the double-click time of the previous click that hit an item).
// kv::XListBox: a list box of text items (kv::XScrollTextItem) drawn in a font with normal,
// mouse-over and selected colours, filled from the skin's "listbox_item_" keys when unset.
// kv::XScrollTextItem: the text item; kv::XScrollSpriteItem: an item that keeps a text and draws
// nothing.
// Rules: main thread only. Items belong to the window tree (under the pane's area); the list knows
// them by window id, so an item that went by other hands is skipped. Every change of the item set
// recomputes the scroll ranges and scrolls back to the first row; removing an item or clearing
// deselects with notification. Nothing is posted while the list is muted (0x1000).
#include <cstdint>
#include <vector>

#include "zorez/XWin/XScrollPane.h"
#include "zorez/XWin/kvSpriteDesc.h"

namespace kv {

class XCustomListBox : public XScrollPane {
 public:
  explicit XCustomListBox(XWin* parent = nullptr, const kvString& name = kvString());
  ~XCustomListBox() override = default;

  kvString GetClassName() const override;
  // "OnChange" and "OnDblClick", -1 for any other name.
  int32_t GetEventId(const kvString& eventName) const override;
  // Selects the first item under the point (with notification) and may post the double click;
  // the click always goes on to the parent.
  int32_t onLeftButtonDown(XPoint point) override;
  // Hover on the items under the point, off on the others; goes on to the parent.
  int32_t onMouseMove(XPoint point, XPoint delta) override;
  // Hover off on every item while the mouse is outside the visible list; then the children.
  bool Run() override;

  // Places the window in the next row (content width by step y) and appends it with the value.
  virtual void AddItem(XWin* item, int32_t value);
  // Destroys every item and selects -1 with notification.
  virtual void Clear();
  virtual int32_t GetSelected() const;
  // Index of the first item whose rectangle holds the point, else -1.
  virtual int32_t IndexAt(XPoint point) const;
  // An index out of the list becomes -1; the same index does nothing.
  virtual void SetSelected(int32_t index, bool notify);
  virtual int32_t GetCount() const;
  // Index of the first item shown (scrolled into view), else -1.
  virtual int32_t FirstVisibleIndex() const;
  // The selected item's value, 0 when nothing is selected.
  virtual int32_t GetSelectedData() const;
  // The value, or the default for an index out of the list.
  virtual int32_t GetItemData(int32_t index, int32_t defaultValue) const;
  // The index, -1 when out of the list.
  virtual int32_t SetItemData(int32_t index, int32_t value);

  // Nothing for an index out of the list; otherwise the rows close up and -1 is selected.
  void RemoveItem(int32_t index);
  // Moves the row at `from` to `to` (clamped into the list), the rows between closing up; the
  // selection stays on the item it was on. Nothing for `from` out of the list.
  void MoveItem(int32_t from, int32_t to);
  // The item window, null when out of the list (or gone).
  XWin* GetItem(int32_t index) const;
  XWin* GetItemAt(int32_t index) const { return GetItem(index); }
  XWin* GetSelectedItem() const { return GetItem(m_selected); }
  // Milliseconds of the last click that hit an item.
  float GetLastClickTime() const { return m_lastClick; }

 private:
  struct Row {
    int32_t window;  // the item's window id
    int32_t value;
  };
  // Places the item in its row at (0, row x step y) of the area's client rectangle.
  void PlaceRow(XWin* item, int32_t row) const;
  // Sets or clears a state bit of the items: on exactly where `on` says.
  template <class Pred>
  void SetItemBits(uint32_t bit, Pred on) const;

  int32_t m_changeEvent = -1;
  int32_t m_dblClickEvent = -1;
  int32_t m_selected = -1;
  std::vector<Row> m_rows;
  float m_lastClick = 0.0f;
};

class XListBox : public XCustomListBox {
 public:
  explicit XListBox(XWin* parent = nullptr, const kvString& name = kvString());
  ~XListBox() override = default;

  kvString GetClassName() const override;
  // Skin values for an empty font and unset colours, then creates as the pane.
  void onGUICreate() override;
  // "text_font", "text_color", "selected_color", "over_color"; others as the pane.
  void InitValue(const char* key, const variant& value) override;

  // A text item in the list's font and colours, appended with the value.
  virtual void AddTextItem(const kvString& text, int32_t value);
  // The text of a text item; null out of the list or for another kind of item.
  const char16_t* GetItemText(int32_t index) const;
  const char16_t* GetSelectedText() const { return GetItemText(GetSelected()); }
  // The index; -1 out of the list or for another kind of item.
  int32_t SetItemText(int32_t index, const kvString& text);

  const kvString& GetItemFont() const { return m_font; }
  uint32_t GetItemTextColour() const { return m_textColour; }
  uint32_t GetItemSelectedColour() const { return m_selectedColour; }
  uint32_t GetItemOverColour() const { return m_overColour; }

 private:
  kvString m_font;
  uint32_t m_textColour = static_cast<uint32_t>(kUnset);
  uint32_t m_selectedColour = static_cast<uint32_t>(kUnset);
  uint32_t m_overColour = static_cast<uint32_t>(kUnset);
};

class XScrollTextItem : public XScrollItem {
 public:
  // Of the pane's content width and one row high.
  XScrollTextItem(XScrollPane* pane, const kvString& text);
  ~XScrollTextItem() override = default;

  // Unset colours take their defaults (text yellow, selected red, mouse-over white).
  void onGUICreate() override;
  // The item's background and children, then the text, clipped to the pane's client rectangle.
  void onDraw() override;
  void onSize() override;
  // "text_font", "text_color", "selected_color", "over_color"; every other key is ignored.
  void InitValue(const char* key, const variant& value) override;

  void SetText(const kvString& text) { m_text = text; }
  const kvString& GetText() const { return m_text; }
  kvFontRef& GetFont() { return m_font; }
  uint32_t GetTextColour() const { return m_textColour; }
  uint32_t GetSelectedColour() const { return m_selectedColour; }
  uint32_t GetOverColour() const { return m_overColour; }

 private:
  kvFontRef m_font;
  uint32_t m_textColour = static_cast<uint32_t>(kUnset);
  uint32_t m_selectedColour = static_cast<uint32_t>(kUnset);
  uint32_t m_overColour = static_cast<uint32_t>(kUnset);
  kvString m_text;
};

class XScrollSpriteItem : public XScrollItem {
 public:
  XScrollSpriteItem(XScrollPane* pane, const kvString& text) : XScrollItem(pane), m_text(text) {}
  ~XScrollSpriteItem() override = default;

  // Nothing at all, not even the children.
  void onDraw() override {}
  const kvString& GetText() const { return m_text; }

 private:
  kvString m_text;
};

}  // namespace kv
