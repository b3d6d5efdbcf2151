/*
 * Shows several list boxes side by side as one table, held together by a single vector of column
 * records that SetColumnCount rebuilds. Settings enter through InitValue, which cuts a key at its
 * digit and hands the remainder to the chosen captions or lists. At creation the client width is
 * divided among the columns. From then on events drive it: a selection or scroll bar change in one
 * column reaches a listener, which applies it to every list. Count, selection and item data are
 * read from the first column, so the rows line up only while all lists hold the same number of
 * them.
 */
#include "zorez/XWin/XMultiListBox.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "zorez/Events/kvEventManager.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XListBox.h"
#include "zorez/XWin/XScrollBar.h"

namespace kv {

// Their per-frame work and their hit tests are the window's own.
namespace {
[[maybe_unused]] const bool g_plain = XWin::RunsAsWindow<XMultiListBox>() && XWin::HitsAsWindow<XMultiListBox>();
}  // namespace

XMultiListBox::XMultiListBox(XWin* parent, const kvString& name) : XSprite(parent, name) {
  m_changeEvent = RegisterEvent(kvString(u"OnChange"));
}

kvString XMultiListBox::GetClassName() const { return kvString(u"XMultiListBox"); }

int32_t XMultiListBox::GetEventId(const kvString& eventName) const {
  return eventName == u"OnChange" ? m_changeEvent : -1;
}

XListBox* XMultiListBox::GetColumn(int32_t column) const {
  if (column < 0 || column >= GetColumnCount()) return nullptr;
  return m_columns[static_cast<size_t>(column)].list;
}

XTextButton* XMultiListBox::GetCaption(int32_t column) const {
  if (column < 0 || column >= GetColumnCount()) return nullptr;
  return m_columns[static_cast<size_t>(column)].caption;
}

int32_t XMultiListBox::GetColumnWidth(int32_t column) const {
  if (column < 0 || column >= GetColumnCount()) return 0;
  return m_columns[static_cast<size_t>(column)].width;
}

void XMultiListBox::SetColumnCount(int32_t n) {
  // A negative count makes no columns, as none does.
  n = std::clamp(n, 0, kMaxColumns);
  // The windows are destroyed first, while the records still point at them. Replacing the records
  // also drops the widths, so "columns" has to come before any width, caption or column key.
  for (const Column& column : m_columns) {
    column.list->Destroy();
    column.caption->Destroy();
  }
  m_columns.assign(static_cast<size_t>(n), Column{});
  for (int32_t i = 0; i < n; ++i) {
    Column& column = m_columns[static_cast<size_t>(i)];
    column.list = new XListBox(this, kvString::Format(u"column%d", i));
    column.list->SetTag(i);
    column.caption = new XTextButton(this, kvString());
    column.caption->SetTag(i);
    // Disabled: a caption shows its text and takes no clicks. Kept: the box holds pointers to
    // its columns, which survive a reset of its content.
    column.caption->ModifyFlags(kDisabled | kKept, 0);
    column.list->ModifyFlags(kKept, 0);
  }
  // Registration needs each list's event name and its vertical bar, so it waits until every column
  // has been built.
  ListenToColumns();
}

void XMultiListBox::ListenToColumns() {
  kvEventManager* events = kvEventManager::Instance();
  if (events == nullptr) return;
  for (const Column& column : m_columns) {
    events->AddListener(column.list->GetEventerName() + u".OnChange", GetEventerId(), this,
                        &XMultiListBox::OnColumnChange, GetEventQueue());
    events->AddListener(column.list->GetVerticalBar()->GetEventerName() + u".OnChange", GetEventerId(), this,
                        &XMultiListBox::OnColumnScroll, GetEventQueue());
  }
}

void XMultiListBox::ResetContent() {
  XSprite::ResetContent();
  // Done after the base's reset, because the kept columns must go on reporting to the box.
  ListenToColumns();
}

// Splits a key such as "caption2_text": the digit 2 stands at position 7, the prefix is "caption",
// the rest starts at position 9 as "text", and first and last both become 1, the second column.
// InitValue has already turned away null and empty keys.
bool XMultiListBox::ColumnKey(const char* givenKey, const variant& value) {
  const std::string_view key(givenKey);
  const size_t digitAt = key.find_first_of("0123456789");
  if (digitAt == std::string_view::npos) return false;
  const int32_t digit = key[digitAt] - '0';
  // Tested before the digit becomes an index: with three columns "width4" is refused here, and
  // InitValue gives it to the base.
  if (digit > GetColumnCount()) return false;
  const std::string_view prefix = key.substr(0, digitAt);
  // After the digit and one separator.
  const char* rest = givenKey + std::min(key.size(), digitAt + 2);
  const int32_t first = digit == 0 ? 0 : digit - 1;
  // Without columns a digit of 0 gives a last index of -1, so the loops below do not run.
  const int32_t last = digit == 0 ? GetColumnCount() - 1 : digit - 1;
  if (prefix == "width") {
    if (digit != 0) m_columns[static_cast<size_t>(first)].width = value.AsInt();
  } else if (prefix == "caption") {
    for (int32_t i = first; i <= last; ++i) m_columns[static_cast<size_t>(i)].caption->InitValue(rest, value);
  } else if (prefix == "column") {
    for (int32_t i = first; i <= last; ++i) m_columns[static_cast<size_t>(i)].list->InitValue(rest, value);
  }
  return true;
}

void XMultiListBox::InitValue(const char* givenKey, const variant& value) {
  const std::string_view key(givenKey != nullptr ? givenKey : "");
  if (key.empty()) return;
  if (key == "columns") {
    SetColumnCount(value.AsInt());
  } else if (key == "caption_depth") {
    m_captionDepth = value.AsInt();
  } else if (!ColumnKey(givenKey, value)) {
    XSprite::InitValue(givenKey, value);
  }
}

void XMultiListBox::onGUICreate() {
  XSprite::onGUICreate();
  const XRect client = GetClientRect();
  const int64_t clientWidth = int64_t{client.right} - client.left;
  const int64_t clientHeight = int64_t{client.bottom} - client.top;
  int64_t fixed = 0;
  int64_t shared = 0;
  for (const Column& column : m_columns) {
    if (column.width >= 1) {
      fixed += column.width;
    } else {
      ++shared;
    }
  }
  // With a client width of 200 and widths 50, 0 and 0, fixed is 50, shared is 2 and each open
  // column gets 75, so the columns start at 0, 50 and 125. A remainder of the division stays
  // unused at the right. Once the fixed widths fill the client area, the open columns get 0.
  const int64_t share = shared > 0 && fixed < clientWidth ? (clientWidth - fixed) / shared : 0;
  // Sums are kept in 64 bits and limited to 2^24 either way before narrowing, so very large widths
  // cannot wrap.
  const auto bounded = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, -(int64_t{1} << 24), int64_t{1} << 24)); };
  int64_t x = 0;
  for (size_t i = 0; i < m_columns.size(); ++i) {
    const Column& column = m_columns[i];
    const int64_t w = column.width >= 1 ? column.width : share;
    column.caption->SetSize(bounded(w), m_captionDepth);
    column.caption->SetPosition(bounded(x), 0);
    column.list->SetSize(bounded(w), bounded(clientHeight - m_captionDepth));
    column.list->SetPosition(bounded(x), m_captionDepth);
    // Set, like the size and position, before the list's own onGUICreate below, so that creation
    // finds them in place.
    if (i + 1 < m_columns.size()) column.list->InitValue("scroll", variant::FromNarrow("none"));
    x += w;
    column.list->onGUICreate();
  }
}

void XMultiListBox::Clear() {
  for (const Column& column : m_columns) column.list->Clear();
}

int32_t XMultiListBox::GetSelected() const { return m_columns.empty() ? -1 : m_columns.front().list->GetSelected(); }

void XMultiListBox::SetSelected(int32_t index, bool notify) {
  // The qualified call skips any override in XListBox and runs the XCustomListBox version
  // directly, as OnColumnChange does too.
  for (const Column& column : m_columns) column.list->XCustomListBox::SetSelected(index, true);
  if (notify && !HasFlag(kMuted)) {
    // The index is read back from the first column, so listeners get the selection that the list
    // holds, which need not be the argument.
    if (kvEventManager* events = kvEventManager::Instance()) events->PostEventInt(m_changeEvent, GetEventerId(), GetSelected());
  }
}

int32_t XMultiListBox::IndexAt(XPoint point) const {
  for (const Column& column : m_columns) {
    if (column.list->ContainsPoint(point)) return column.list->IndexAt(point);
  }
  return -1;
}

int32_t XMultiListBox::GetCount() const { return m_columns.empty() ? 0 : m_columns.front().list->GetCount(); }

int32_t XMultiListBox::FirstVisibleIndex() const {
  return m_columns.empty() ? -1 : m_columns.front().list->FirstVisibleIndex();
}

void XMultiListBox::ScrollBy(int32_t rows) {
  if (m_columns.empty()) return;
  XListBox* first = m_columns.front().list;
  first->ScrollBy(rows);
  // At once: the first column's content and every other column follow its bar now.
  XScrollBar* bar = first->GetVerticalBar();
  if (kvEventManager* events = kvEventManager::Instance()) {
    // Sent under the bar's own name and id, so it reaches OnColumnScroll by the same route as a
    // change made on the bar.
    events->SendEventByName(bar->GetEventerName() + u".OnChange", bar->GetEventerId(), nullptr, 0, 0);
  }
}

const char16_t* XMultiListBox::GetItemText(int32_t column, int32_t row) const {
  const XListBox* list = GetColumn(column);
  return list != nullptr ? list->GetItemText(row) : nullptr;
}

int32_t XMultiListBox::SetItemText(int32_t column, int32_t row, const kvString& text) {
  XListBox* list = GetColumn(column);
  return list != nullptr ? list->SetItemText(row, text) : 0;
}

int32_t XMultiListBox::GetItemData(int32_t row, int32_t defaultValue) const {
  return m_columns.empty() ? defaultValue : m_columns.front().list->GetItemData(row, defaultValue);
}

int32_t XMultiListBox::SetItemData(int32_t row, int32_t value) {
  return m_columns.empty() ? 0 : m_columns.front().list->SetItemData(row, value);
}

// Without columns the selection is -1 and the data falls back to the default, 0.
int32_t XMultiListBox::GetSelectedData() const { return GetItemData(GetSelected(), 0); }

int32_t XMultiListBox::AddRow() {
  if (m_columns.empty()) return -1;
  // Every list gets the row, which keeps one index valid across the whole table.
  for (const Column& column : m_columns) column.list->AddTextItem(kvString(), 0);
  return m_columns.back().list->GetCount() - 1;
}

void XMultiListBox::OnColumnChange() {
  kvEventManager* events = kvEventManager::Instance();
  const kvEventManager::CurrentEvent* current = events != nullptr ? events->GetCurrentEvent(GetEventQueue()) : nullptr;
  // Outside an event, or with a payload too short to hold an index, nothing changes. Past this
  // line the event manager is known not to be null, since the current event came from it.
  if (current == nullptr || current->payload == nullptr || current->size < sizeof(int32_t)) return;
  int32_t index = -1;
  // Copied byte by byte, so the alignment of the payload does not matter.
  std::memcpy(&index, current->payload, sizeof index);
  for (const Column& column : m_columns) column.list->XCustomListBox::SetSelected(index, false);
  if (!HasFlag(kMuted)) events->PostEventInt(m_changeEvent, GetEventerId(), index);
}

void XMultiListBox::OnColumnScroll() {
  // Every list is told, whichever bar moved, including the one the event came from.
  for (const Column& column : m_columns) column.list->OnScrollBarChange();
}

}  // namespace kv
