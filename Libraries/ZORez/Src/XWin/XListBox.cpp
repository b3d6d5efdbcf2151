#include "zorez/XWin/XListBox.h"

#include <algorithm>
#include <string_view>

#include "zorez/Events/kvEventManager.h"
#include "zorez/XWin/XSkinManager.h"
#include "zorez/XWin/XWinMain.h"
#include "zorez/XWin/XWinServices.h"

namespace kv {

// The per-frame work of the first ones and the hit tests of all are the window's own.
namespace {
[[maybe_unused]] const bool g_plain =
    XWin::RunsAsWindow<XScrollTextItem, XScrollSpriteItem>() &&
    XWin::HitsAsWindow<XCustomListBox, XListBox, XScrollTextItem, XScrollSpriteItem>();
}  // namespace

namespace {

constexpr uint32_t kUnsetColour = static_cast<uint32_t>(XWinLua::kUnset);

bool InRange(int32_t index, size_t count) { return index >= 0 && static_cast<size_t>(index) < count; }

}  // namespace

// ---- Custom list box ----

XCustomListBox::XCustomListBox(XWin* parent, const kvString& name) : XScrollPane(parent, kPlainArea, name) {
  m_changeEvent = RegisterEvent(kvString(u"OnChange"));
  m_dblClickEvent = RegisterEvent(kvString(u"OnDblClick"));
  InitValue("scroll", variant::FromNarrow("vertical"));
  InitValue("step_x", variant::FromInt(16));
  InitValue("step_y", variant::FromInt(16));
}

kvString XCustomListBox::GetClassName() const { return kvString(u"XCustomListBox"); }

int32_t XCustomListBox::GetEventId(const kvString& eventName) const {
  if (eventName == u"OnChange") return m_changeEvent;
  if (eventName == u"OnDblClick") return m_dblClickEvent;
  return -1;
}

XWin* XCustomListBox::GetItem(int32_t index) const {
  if (!InRange(index, m_rows.size())) return nullptr;
  return FindById(m_rows[static_cast<size_t>(index)].window);
}

void XCustomListBox::PlaceRow(XWin* item, int32_t row) const {
  // Rows far beyond any screen stay where the layout's bounds keep every rectangle.
  const int64_t top = std::min<int64_t>(int64_t{row} * GetStepY(), int64_t{1} << 24);
  item->SetPosition(0, static_cast<int32_t>(top));
}

void XCustomListBox::AddItem(XWin* item, int32_t value) {
  if (item == nullptr) return;
  if (!IsCreated()) onGUICreate();
  // The list places and sizes its items itself: their own creation would lay them out again.
  if (auto* lua = dynamic_cast<XWinLua*>(item)) lua->MarkCreated();
  if (item->GetParent() != GetScrollArea()) {
    if (XWin* from = item->GetParent()) from->RemoveChild(item);
    AddChild(item);
  }
  PlaceRow(item, static_cast<int32_t>(m_rows.size()));
  const XRect content = GetContentRect();
  item->SetSize(std::max(0, content.right - content.left), GetStepY());
  item->Refresh();
  m_rows.push_back(Row{item->GetId(), value});
  UpdateScrollBars();
}

void XCustomListBox::Clear() {
  std::vector<Row> rows;
  rows.swap(m_rows);
  for (const Row& row : rows) {
    if (XWin* item = FindById(row.window)) item->Destroy();
  }
  UpdateScrollBars();
  SetSelected(-1, true);
}

void XCustomListBox::RemoveItem(int32_t index) {
  if (!InRange(index, m_rows.size())) return;
  const Row gone = m_rows[static_cast<size_t>(index)];
  m_rows.erase(m_rows.begin() + index);
  if (XWin* item = FindById(gone.window)) item->Destroy();
  for (size_t i = 0; i < m_rows.size(); ++i) {
    if (XWin* item = FindById(m_rows[i].window)) PlaceRow(item, static_cast<int32_t>(i));
  }
  UpdateScrollBars();
  SetSelected(-1, true);
}

void XCustomListBox::MoveItem(int32_t from, int32_t to) {
  if (!InRange(from, m_rows.size())) return;
  to = std::clamp(to, 0, static_cast<int32_t>(m_rows.size()) - 1);
  if (from == to) return;
  const int32_t selectedWindow = InRange(m_selected, m_rows.size()) ? m_rows[static_cast<size_t>(m_selected)].window : -1;
  const Row moved = m_rows[static_cast<size_t>(from)];
  m_rows.erase(m_rows.begin() + from);
  m_rows.insert(m_rows.begin() + to, moved);
  for (size_t i = 0; i < m_rows.size(); ++i) {
    if (m_rows[i].window == selectedWindow) m_selected = static_cast<int32_t>(i);
    if (XWin* item = FindById(m_rows[i].window)) PlaceRow(item, static_cast<int32_t>(i));
  }
  UpdateScrollBars();
}

int32_t XCustomListBox::GetSelected() const { return m_selected; }

int32_t XCustomListBox::GetCount() const { return static_cast<int32_t>(m_rows.size()); }

int32_t XCustomListBox::IndexAt(XPoint point) const {
  for (size_t i = 0; i < m_rows.size(); ++i) {
    const XWin* item = FindById(m_rows[i].window);
    if (item != nullptr && item->ContainsPoint(point)) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t XCustomListBox::FirstVisibleIndex() const {
  for (size_t i = 0; i < m_rows.size(); ++i) {
    const XWin* item = FindById(m_rows[i].window);
    if (item != nullptr && item->HasFlag(kVisible)) return static_cast<int32_t>(i);
  }
  return -1;
}

template <class Pred>
void XCustomListBox::SetItemBits(uint32_t bit, Pred on) const {
  for (size_t i = 0; i < m_rows.size(); ++i) {
    auto* item = dynamic_cast<XWinLua*>(FindById(m_rows[i].window));
    if (item == nullptr) continue;
    item->SetState(on(static_cast<int32_t>(i), *item) ? (item->GetState() | bit) : (item->GetState() & ~bit));
  }
}

void XCustomListBox::SetSelected(int32_t index, bool notify) {
  if (index == m_selected) return;
  if (!InRange(index, m_rows.size())) index = -1;
  SetItemBits(XScrollItem::kSelected, [index](int32_t i, const XWinLua&) { return i == index; });
  m_selected = index;
  if (notify && !HasFlag(kMuted)) {
    if (kvEventManager* events = kvEventManager::Instance(); events != nullptr && m_changeEvent != -1) {
      events->PostEventInt(m_changeEvent, GetEventerId(), index);
    }
  }
}

int32_t XCustomListBox::GetSelectedData() const { return GetItemData(m_selected, 0); }

int32_t XCustomListBox::GetItemData(int32_t index, int32_t defaultValue) const {
  return InRange(index, m_rows.size()) ? m_rows[static_cast<size_t>(index)].value : defaultValue;
}

int32_t XCustomListBox::SetItemData(int32_t index, int32_t value) {
  if (!InRange(index, m_rows.size())) return -1;
  m_rows[static_cast<size_t>(index)].value = value;
  return index;
}

int32_t XCustomListBox::onLeftButtonDown(XPoint point) {
  const int32_t before = m_selected;
  const int32_t hit = IndexAt(point);
  if (hit != -1) SetSelected(hit, true);
  const float now = XWinServices::Get().GetTimeSeconds(true) * 1000.0f;
  if (hit == -1) return 1;
  if (before == m_selected && now - m_lastClick < XWinServices::Get().GetDoubleClickSeconds() * 1000.0f) {
    if (kvEventManager* events = kvEventManager::Instance(); events != nullptr && !HasFlag(kMuted)) {
      events->PostEventInt(m_dblClickEvent, GetEventerId(), m_selected);
    }
  }
  m_lastClick = now;
  return 1;
}

int32_t XCustomListBox::onMouseMove(XPoint point, XPoint /*delta*/) {
  SetItemBits(XScrollItem::kHover, [point](int32_t, const XWinLua& item) { return item.ContainsPoint(point); });
  return 1;
}

bool XCustomListBox::Run() {
  const XWinMain* root = XWinMain::GetRoot();
  if (root != nullptr && IsVisibleChain() && !ContainsPoint(root->GetMousePos())) {
    SetItemBits(XScrollItem::kHover, [](int32_t, const XWinLua&) { return false; });
  }
  return XScrollPane::Run();
}

// ---- List box of texts ----

XListBox::XListBox(XWin* parent, const kvString& name) : XCustomListBox(parent, name) {}

kvString XListBox::GetClassName() const { return kvString(u"XListBox"); }

void XListBox::InitValue(const char* givenKey, const variant& value) {
  const std::string_view key(givenKey != nullptr ? givenKey : "");
  if (key == "text_font") {
    m_font = value.AsString();
  } else if (key == "text_color") {
    m_textColour = ColourFromValue(value);
  } else if (key == "selected_color") {
    m_selectedColour = ColourFromValue(value);
  } else if (key == "over_color") {
    m_overColour = ColourFromValue(value);
  } else {
    XCustomListBox::InitValue(givenKey, value);
  }
}

void XListBox::onGUICreate() {
  if (m_font.empty()) InitValue("text_font", XSkinManager::Lookup("listbox_item_text_font"));
  if (m_textColour == kUnsetColour) InitValue("text_color", XSkinManager::Lookup("listbox_item_text_color"));
  if (m_selectedColour == kUnsetColour) {
    InitValue("selected_color", XSkinManager::Lookup("listbox_item_selected_color"));
  }
  if (m_overColour == kUnsetColour) InitValue("over_color", XSkinManager::Lookup("listbox_item_over_color"));
  XCustomListBox::onGUICreate();
}

void XListBox::AddTextItem(const kvString& text, int32_t value) {
  if (!IsCreated()) onGUICreate();
  auto* item = new XScrollTextItem(this, text);
  item->InitValue("text_font", variant::FromWide(m_font.c_str()));
  item->InitValue("text_color", variant::FromDouble(m_textColour));
  item->InitValue("selected_color", variant::FromDouble(m_selectedColour));
  item->InitValue("over_color", variant::FromDouble(m_overColour));
  AddItem(item, value);
}

const char16_t* XListBox::GetItemText(int32_t index) const {
  const auto* item = dynamic_cast<const XScrollTextItem*>(GetItem(index));
  return item != nullptr ? item->GetText().c_str() : nullptr;
}

int32_t XListBox::SetItemText(int32_t index, const kvString& text) {
  auto* item = dynamic_cast<XScrollTextItem*>(GetItem(index));
  if (item == nullptr) return -1;
  item->SetText(text);
  return index;
}

// ---- Text item ----

XScrollTextItem::XScrollTextItem(XScrollPane* pane, const kvString& text) : XScrollItem(pane), m_text(text) {
  if (pane == nullptr) return;
  const XRect client = pane->GetClientRect();
  SetSize(std::max(0, client.right - client.left - 2 * pane->GetContentMargin()), pane->GetStepY());
}

void XScrollTextItem::InitValue(const char* givenKey, const variant& value) {
  const std::string_view key(givenKey != nullptr ? givenKey : "");
  if (key == "text_font") {
    m_font.SetFromLua(value);
  } else if (key == "text_color") {
    m_textColour = ColourFromValue(value);
  } else if (key == "selected_color") {
    m_selectedColour = ColourFromValue(value);
  } else if (key == "over_color") {
    m_overColour = ColourFromValue(value);
  }
}

void XScrollTextItem::onGUICreate() {
  if (m_textColour == kUnsetColour) m_textColour = 0xFFFFFF00u;
  if (m_selectedColour == kUnsetColour) m_selectedColour = 0xFFFF0000u;
  if (m_overColour == kUnsetColour) m_overColour = 0xFFFFFFFFu;
  XScrollItem::onGUICreate();
}

void XScrollTextItem::onDraw() {
  XScrollItem::onDraw();
  kvGUIRenderer* renderer = GetRenderer();
  if (renderer == nullptr || m_text.empty()) return;
  XRect r = m_rect;
  if (const XScrollPane* pane = GetPane()) {
    const XRect client = pane->GetClientRect();
    r.right = std::min(r.right, client.right);
    r.bottom = std::min(r.bottom, client.bottom);
  }
  const uint32_t state = GetState();
  const uint32_t colour = (state & kSelected) != 0 ? m_selectedColour
                          : (state & kHover) != 0  ? m_overColour
                                                   : m_textColour;
  renderer->DrawText(m_font.Acquire(), m_text.c_str(), r, colour | 0xFF000000u, 0);
}

void XScrollTextItem::onSize() {
  m_font.Recreate();
  XScrollItem::onSize();
}

}  // namespace kv
