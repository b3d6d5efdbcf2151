/*
 * Builds a drop-down list out of a text field, a square button and a list box, all children of the
 * combo box. XComboBox::SetDropped is the one gate for opening and closing: clicks, loss of focus,
 * moves, hiding and destruction go through it. While the list is open, a delegate window under the
 * root draws it and passes hit tests on to it; at closing the delegate is detached and destroys
 * itself in its next Run. The index on display sits in the field's tag, apart from the list's own
 * selection, and comparing the two at closing reveals a new choice.
 */
#include "zorez/XWin/XComboBox.h"

#include <algorithm>
#include <string_view>

#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XEdit.h"
#include "zorez/XWin/XScrollBar.h"
#include "zorez/XWin/XSkinManager.h"
#include "zorez/XWin/XWinMain.h"

namespace kv {

// Their hit tests are the window's own (their per-frame work is not).
namespace {
[[maybe_unused]] const bool g_plain = XWin::HitsAsWindow<XComboListBox, XComboBox>();
}  // namespace

namespace {

constexpr int32_t kMaxRows = 6;

bool IsSet(int32_t value) { return value != XWinLua::kUnset; }

}  // namespace

// ---- The list ----

XComboListBox::XComboListBox(XWin* parent, const kvString& name)
    : XListBox(parent, name), m_combo(dynamic_cast<XComboBox*>(parent)) {
  auto* outback = new XWinLua(nullptr, kvString(u"outback"));
  outback->ApplyLayout(kAlignScreen);
  // At the front: hit after every item and bar of the list, and kept when the list is reset.
  outback->ModifyFlags(kKept, 0);
  InsertChild(outback, false);
  m_outbackId = outback->GetId();
}

XComboListBox::~XComboListBox() {
  // The delegate hangs under the root and can outlive the list, so its back pointer is cleared
  // here; its Run then finds no list and destroys it.
  if (m_delegate != nullptr) m_delegate->m_list = nullptr;
}

// Looked up by id at each call and checked against its parent, so an outback that was destroyed or
// moved elsewhere gives null instead of a stale pointer.
XWinLua* XComboListBox::GetOutback() const {
  auto* outback = dynamic_cast<XWinLua*>(FindById(m_outbackId));
  return outback != nullptr && outback->GetParent() == this ? outback : nullptr;
}

void XComboListBox::AddTextItem(const kvString& text, int32_t value) { XListBox::AddTextItem(text, value); }

int32_t XComboListBox::onLeftButtonDown(XPoint point) {
  if (ContainsPoint(point)) XCustomListBox::onLeftButtonDown(point);
  // Set for a press outside the rows too, since the outback brings those points here. The
  // selection then stays as it was and the release closes the list without a choice.
  SetState(GetState() | kPressedInside);
  return 0;
}

int32_t XComboListBox::onLeftButtonUp(XPoint point) {
  const XScrollBar* bar = GetVerticalBar();
  const bool onBar = bar != nullptr && bar->HasFlag(kVisible) && bar->ContainsPoint(point);
  // A release without the pressed bit closes nothing. The press on the field that opened the list
  // went to the combo box, so its own release leaves the list open.
  if ((GetState() & kPressedInside) != 0 && !onBar && m_combo != nullptr) m_combo->SetDropped(false);
  SetState(GetState() & ~kPressedInside);
  return 0;
}

int32_t XComboListBox::onDeactivate() {
  if (m_combo != nullptr) m_combo->SetDropped(false);
  return XListBox::onDeactivate();
}

void XComboListBox::OpenList() {
  const int32_t count = GetCount();
  // With 10 entries, a step of 20, a margin of 2 and properties 6 and 7 at 1 each, 6 rows show and
  // the height is 6 * 20 + 4 + 2 = 126. An empty list gets 0 rows, no scroll bar and just the
  // margins and padding as its height.
  const int32_t rows = std::min(count, kMaxRows);
  if (XScrollBar* bar = GetVerticalBar()) bar->ModifyFlags(rows < count ? kVisible : 0u, rows < count ? 0u : kVisible);
  const int64_t height = int64_t{rows} * GetStepY() + 2 * int64_t{GetContentMargin()} + GetProperty(6) + GetProperty(7);
  const XRect content = GetContentRect();
  for (int32_t i = 0; i < count; ++i) {
    if (XWin* item = GetItem(i)) item->SetSize(std::max(0, content.right - content.left), GetStepY());
  }
  SetSize(m_rect.right - m_rect.left, static_cast<int32_t>(std::clamp<int64_t>(height, 0, int64_t{1} << 24)));
  // The outback may have moved with the combo box since it was laid out.
  if (XWinLua* outback = GetOutback()) outback->ApplyLayout(kAlignScreen);
  if (m_delegate == nullptr) m_delegate = new XComboListBoxDelegate(this);
  // Copied after SetSize, so that the delegate covers the final rectangle and not the screen-wide
  // one its constructor gave it. The member is written directly, hence the explicit NoteHitChange.
  m_delegate->m_rect = m_rect;
  NoteHitChange();
  // The size change scrolled the list to its top: the selected row comes up there.
  ScrollBy(GetSelected());
  ModifyFlags(kVisible, kTransparent);
  // Focus comes last, when the list is visible; losing it later is what closes the list through
  // onDeactivate.
  SetFocus();
}

void XComboListBox::CloseList() {
  ModifyFlags(kTransparent, kVisible);
  if (m_delegate != nullptr) {
    // Detached rather than destroyed on the spot. Forgetting the pointer as well lets a quick
    // reopening make a new delegate while the old one still waits for its Run.
    m_delegate->Release();
    m_delegate = nullptr;
  }
}

// ---- The delegate ----

XComboListBoxDelegate::XComboListBoxDelegate(XComboListBox* list)
    : XWinLua(nullptr, kvString(u"XComboListBoxDrawer")), m_list(list) {
  // Its list box sets its rectangle.
  SetActsOnMoves();
  ModifyFlags(kTopmost, kTabStop);
  if (XWinMain* root = XWinMain::GetRoot()) root->InsertChild(this, true);
  ApplyLayout(kAlignScreen);
}

XComboListBoxDelegate::~XComboListBoxDelegate() {
  // After Release the list pointer is null, so an old delegate cannot clear the pointer to a newer
  // one.
  if (m_list != nullptr && m_list->m_delegate == this) m_list->m_delegate = nullptr;
}

void XComboListBoxDelegate::Release() {
  m_list = nullptr;
  m_rect = XRect{};
  NoteHitChange();
}

// The delegate's own rectangle plays no part: the list and its outback decide, and a released
// delegate answers no window.
XWin* XComboListBoxDelegate::HitTest(XPoint point) { return m_list != nullptr ? m_list->HitTest(point) : nullptr; }

bool XComboListBoxDelegate::Run() {
  if (m_list == nullptr) {
    Destroy();
    return true;
  }
  return false;
}

void XComboListBoxDelegate::onDraw() {
  // XComboBox::onDraw names just the field and the button; the open list is drawn from here, late
  // in the root's order.
  if (m_list != nullptr) m_list->DrawAsChild();
}

// ---- The combo box ----

XComboBox::XComboBox(XWin* parent, const kvString& name) : XWinLua(parent, name) {
  // Every move closes the list.
  SetActsOnMoves();
  m_edit = new XEdit(this, kvString(u"edit"));
  m_list = new XComboListBox(this, kvString(u"list"));
  m_button = new XTextButton(this, kvString(u"btnExpand"));
  m_listId = m_list->GetId();
  // The combo box keeps pointers to its parts: they survive a reset of its content.
  for (XWinLua* part : {static_cast<XWinLua*>(m_edit), static_cast<XWinLua*>(m_list), static_cast<XWinLua*>(m_button)}) {
    part->MarkCreated();
    part->ModifyFlags(kKept, 0);
  }
  // With -1 as the tag, the first SetSelected(0) differs from it and takes effect.
  m_edit->SetTag(-1);
  ModifyFlags(kTabStop, 0);
  m_changeEvent = RegisterEvent(kvString(u"OnChange"));
}

XComboBox::~XComboBox() {
  // Its parts are gone already when it was destroyed; deleted directly, they outlive it.
  auto* list = dynamic_cast<XComboListBox*>(FindChildById(m_listId, true));
  if (list == nullptr) return;
  SetDropped(false);
  // Cleared after the closing, so that a later release or loss of focus in the surviving list does
  // not call into the destroyed combo box.
  list->m_combo = nullptr;
}

kvString XComboBox::GetClassName() const { return kvString(u"XComboBox"); }

int32_t XComboBox::GetEventId(const kvString& eventName) const {
  return eventName == u"OnChange" ? m_changeEvent : -1;
}

void XComboBox::InitValue(const char* givenKey, const variant& value) {
  const std::string_view key(givenKey != nullptr ? givenKey : "");
  constexpr std::string_view kEdit = "edit_";
  constexpr std::string_view kList = "listbox_";
  if (key.starts_with(kEdit)) {
    // The prefix is cut by moving the pointer: "edit_max_chars" reaches the field as "max_chars".
    // Values that onGUICreate sets itself, such as this one, are overwritten there.
    m_edit->InitValue(givenKey + kEdit.size(), value);
  } else if (key.starts_with(kList)) {
    m_list->InitValue(givenKey + kList.size(), value);
  } else {
    XWinLua::InitValue(givenKey, value);
  }
}

void XComboBox::onGUICreate() {
  if (!IsSet(GetWidth())) InitValue("width", XSkinManager::Lookup("combobox_width"));
  if (!IsSet(GetHeight())) InitValue("height", XSkinManager::Lookup("combobox_height"));
  XWinLua::onGUICreate();
  const int32_t h = m_rect.bottom - m_rect.top;
  // A width of 200 and a height of 24 give a field of 176 by 24, a 24 by 24 button at x = 176 and
  // a list at y = 25. A box narrower than high gets a field of width 0.
  const int32_t w = IsSet(GetWidth()) ? GetWidth() : m_rect.right - m_rect.left;

  m_edit->SetSize(std::max(0, w - h), h);
  m_edit->InitValue("max_chars", variant::FromInt(150));
  m_button->SetSize(h, h);
  m_button->SetPosition(w - h, 0);

  // Whatever the screen gave for these parts, the skin's sprites and padding win.
  m_edit->InitValue("sprite", XSkinManager::Lookup("combobox_edit_sprite_back"));
  m_button->InitValue("sprite_normal", XSkinManager::Lookup("combobox_button_normal"));
  m_button->InitValue("sprite_over", XSkinManager::Lookup("combobox_button_over"));
  m_button->InitValue("sprite_pressed", XSkinManager::Lookup("combobox_button_pressed"));
  m_button->InitValue("sprite_disabled", XSkinManager::Lookup("combobox_button_disabled"));
  m_list->InitValue("sprite", XSkinManager::Lookup("combobox_droplist_back"));
  m_list->InitValue("padding", XSkinManager::Lookup("combobox_droplist_padding"));

  m_list->SetPosition(0, h + 1);
  m_list->SetSize(m_rect.right - m_rect.left, m_list->GetRect().bottom - m_list->GetRect().top);

  // Clicks on the field reach the combo box.
  m_edit->ModifyFlags(kTransparent, kTabStop);
  m_button->ModifyFlags(0, kTabStop);
  // Hidden and transparent to the mouse until OpenList swaps these flags.
  m_list->ModifyFlags(kTabStop | kTransparent, kVisible);

  m_edit->onGUICreate();
  m_button->onGUICreate();
  m_list->onGUICreate();
  SetActiveChild(nullptr);

  if (XWin* button = FindChildByName(kvString(u"btnExpand"), false)) {
    if (kvEventManager* events = kvEventManager::Instance()) {
      events->AddListener(kvString::Format(u"%s.%s", button->GetEventerName().c_str(), u"OnClick"), GetEventerId(),
                          this, &XComboBox::OnExpandClick, GetEventQueue());
    }
  } else {
    kvLog::Error(u"UI control not found - %s", u"btnExpand");
  }
}

bool XComboBox::Destroy() {
  // Closing reads the list and writes to the field, so it has to happen while both still exist.
  SetDropped(false);
  return XWinLua::Destroy();
}

void XComboBox::Offset(int32_t dx, int32_t dy) {
  // The delegate's rectangle and the outback were laid out for the old place when the list opened;
  // a moved box would leave them behind.
  SetDropped(false);
  XWinLua::Offset(dx, dy);
}

XRect XComboBox::GetBoundingRect(const XRect* start) const {
  XRect bounds = start != nullptr ? *start : m_rect;
  bounds = XRect{std::min(bounds.left, m_rect.left), std::min(bounds.top, m_rect.top),
                 std::max(bounds.right, m_rect.right), std::max(bounds.bottom, m_rect.bottom)};
  // Each part gets the bounds so far and returns them enlarged. With the list left out, opening it
  // does not change the space the box takes in a layout.
  bounds = m_edit->GetBoundingRect(&bounds);
  return m_button->GetBoundingRect(&bounds);
}

bool XComboBox::Run() {
  // The delegate belongs to the root, so hiding a parent of the combo box would not stop it from
  // drawing the list and taking the clicks.
  if (m_dropped && !IsVisibleChain()) SetDropped(false);
  return XWinLua::Run();
}

void XComboBox::onDraw() {
  if (!IsCreated()) onGUICreate();
  const bool disabled = HasFlag(kDisabled);
  for (XWin* part : {static_cast<XWin*>(m_edit), static_cast<XWin*>(m_button)}) {
    // Synchronized at each draw, so a disabled flag set directly on the field or the button lasts
    // until the next one.
    part->ModifyFlags(disabled ? kDisabled : 0u, disabled ? 0u : kDisabled);
  }
  m_edit->DrawAsChild();
  m_button->DrawAsChild();
  XWinLua::onDraw();
}

int32_t XComboBox::onLeftButtonDown(XPoint /*point*/) {
  SetDropped(!m_dropped);
  return 0;
}

int32_t XComboBox::onMouseWheel(XPoint delta) { return m_dropped ? m_list->onMouseWheel(delta) : 1; }

void XComboBox::OnExpandClick() { SetDropped(!m_dropped); }

void XComboBox::SetDropped(bool dropped) {
  if (dropped == m_dropped) return;
  // Changed before anything else runs: if opening or closing moves the focus and the list's
  // onDeactivate calls back here, that nested call finds the state already set and returns.
  m_dropped = dropped;
  if (dropped) {
    m_list->OpenList();
    return;
  }
  // The field shows what the list chose; the change follows when it differs.
  SetSelected(m_list->GetSelected(), true);
  SetActiveChild(nullptr);
  m_list->CloseList();
}

int32_t XComboBox::GetShownIndex() const { return m_edit->GetTag(); }

void XComboBox::AddItem(const kvString& text, int32_t value) {
  m_list->AddTextItem(text, value);
  if (GetSelected() < 0) SetSelected(0, true);
}

int32_t XComboBox::GetCount() const { return m_list->GetCount(); }

int32_t XComboBox::GetSelected() const { return m_list->GetSelected(); }

void XComboBox::SetSelected(int32_t index, bool notify) {
  // Compared with the field's tag, not the list's selection, which a click in the open list has
  // already moved.
  if (index == m_edit->GetTag()) return;
  m_list->XCustomListBox::SetSelected(index, true);
  const char16_t* text = m_list->GetItemText(m_list->GetSelected());
  m_edit->SetText(kvString(text != nullptr ? text : u""), true);
  m_edit->SetCaret(0);
  m_edit->SetTag(index);
  // Muting holds back just the event; list, field and tag are updated by now, so a listener that
  // asks the combo box finds the new entry.
  if (notify && !HasFlag(kMuted)) {
    if (kvEventManager* events = kvEventManager::Instance(); events != nullptr && m_changeEvent != -1) {
      events->PostEvent(m_changeEvent, GetEventerId(), nullptr, 0);
    }
  }
}

const kvString& XComboBox::GetText() const { return m_edit->GetText(); }

const char16_t* XComboBox::GetItemText(int32_t index) const { return m_list->GetItemText(index); }

int32_t XComboBox::SetItemText(int32_t index, const kvString& text) { return m_list->SetItemText(index, text); }

int32_t XComboBox::GetSelectedData() const { return GetItemData(GetSelected(), 0); }

int32_t XComboBox::GetItemData(int32_t index, int32_t defaultValue) const {
  return m_list->GetItemData(index, defaultValue);
}

int32_t XComboBox::SetItemData(int32_t index, int32_t value) { return m_list->SetItemData(index, value); }

void XComboBox::Clear() {
  m_list->Clear();
  m_edit->SetText(kvString(), true);
  // A tag left at 0 would make SetSelected(0) return early for the next first entry and keep the
  // field empty.
  m_edit->SetTag(-1);
}

}  // namespace kv
