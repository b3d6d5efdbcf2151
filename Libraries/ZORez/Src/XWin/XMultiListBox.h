#pragma once
// kv::XMultiListBox: a table of up to nine columns side by side, each an ordinary list box
// ("column%d", tag = its 0-based number) under a disabled caption button. The columns move in
// step: a row chosen in any column is selected in all of them, and scrolling any column scrolls
// all of them; only the last column shows a vertical scroll bar. A row's value lives in the first
// column. The box posts "OnChange" with the row index, never while muted (0x1000).
// Column keys carry a digit: 1 the first column, 0 every column; the text before the digit is the
// prefix ("width", "caption", "column"), the text after the digit and one separator goes on to
// the caption button or the column's list box. A digit above the column count passes the whole
// key to the sprite window, which reports it as unknown.
// Rules: main thread only. "columns" destroys the columns there are and builds that many new,
// empty ones (at most nine, none for a count below 1); widths are laid out once, at creation:
// columns without a width share what the others leave. Operations on a box without columns answer
// -1, 0 or the given default and change nothing.
#include <cstdint>
#include <vector>

#include "zorez/XWin/XSprite.h"

namespace kv {

class XListBox;
class XTextButton;

class XMultiListBox : public XSprite {
 public:
  static constexpr int32_t kMaxColumns = 9;

  explicit XMultiListBox(XWin* parent = nullptr, const kvString& name = kvString());
  ~XMultiListBox() override = default;

  kvString GetClassName() const override;
  int32_t GetEventId(const kvString& eventName) const override;
  // Lays the captions and columns out over the client rectangle.
  void onGUICreate() override;
  void InitValue(const char* key, const variant& value) override;
  // The columns stay, and so does the box's hold on their events.
  void ResetContent() override;

  virtual void Clear();
  virtual int32_t GetSelected() const;
  // Every column selects the row; with notify the box posts "OnChange" once more.
  virtual void SetSelected(int32_t index, bool notify);
  // The row under the point in the first column that holds it, else -1.
  virtual int32_t IndexAt(XPoint point) const;
  virtual int32_t GetCount() const;
  virtual int32_t FirstVisibleIndex() const;
  // The first column by n rows, the others following at once.
  virtual void ScrollBy(int32_t rows);
  // Null (and nothing changed) for a column out of the table.
  virtual const char16_t* GetItemText(int32_t column, int32_t row) const;
  virtual int32_t SetItemText(int32_t column, int32_t row, const kvString& text);
  virtual int32_t GetItemData(int32_t row, int32_t defaultValue) const;
  virtual int32_t SetItemData(int32_t row, int32_t value);
  virtual int32_t GetSelectedData() const;

  // An empty row in every column; its index, -1 without columns.
  int32_t AddRow();
  // Destroys the columns and makes n new ones (at most nine; none below 1).
  void SetColumnCount(int32_t n);

  int32_t GetColumnCount() const { return static_cast<int32_t>(m_columns.size()); }
  XListBox* GetColumn(int32_t column) const;
  XTextButton* GetCaption(int32_t column) const;
  int32_t GetColumnWidth(int32_t column) const;
  int32_t GetCaptionDepth() const { return m_captionDepth; }

 private:
  struct Column {
    XListBox* list = nullptr;       // owned by the window tree
    XTextButton* caption = nullptr; // owned by the window tree
    int32_t width = 0;
  };
  // A column key cut at its digit; false for a key the columns do not take.
  bool ColumnKey(const char* key, const variant& value);
  void ListenToColumns();
  // Listeners: a column's "OnChange" and its vertical bar's "OnChange".
  void OnColumnChange();
  void OnColumnScroll();

  std::vector<Column> m_columns;
  int32_t m_changeEvent = -1;
  int32_t m_captionDepth = 10;
};

}  // namespace kv
