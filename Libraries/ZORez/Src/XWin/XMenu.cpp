#include "zorez/XWin/XMenu.h"

#include <string_view>

#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/XWin/XSkinManager.h"
#include "zorez/XWin/XWinMain.h"

namespace kv {

// The per-frame work of the first ones and the hit tests of all are the window's own.
namespace {
[[maybe_unused]] const bool g_plain = XWin::RunsAsWindow<XPopupMenu>() && XWin::HitsAsWindow<XMenuItem, XPopupMenu>();
}  // namespace

namespace {

constexpr uint32_t kUnsetColour = static_cast<uint32_t>(XWinLua::kUnset);

kvString ClickEventOf(const XWin& item) { return kvString::Format(u"%s.%s", item.GetEventerName().c_str(), u"OnClick"); }

}  // namespace

// ---- Main menu ----

XMainMenu::XMainMenu(XWin* parent, const kvString& name) : XContainer(parent, name) { GetPopupsParent(); }

XMainMenu::~XMainMenu() {
  if (m_delegate != nullptr) {
    XPopupMenuDelegate* delegate = m_delegate;
    m_delegate = nullptr;
    delegate->Destroy();
  }
}

XWin* XMainMenu::GetPopupsParent() {
  XWin* holder = FindById(m_popupsParentId);
  if (holder != nullptr && holder->GetParent() == this) return holder;
  const XRect empty{0, 0, 0, 0};
  holder = new XWin(this, kvString(u"PopupsParent"), &empty);
  // Invisible: the tree's own drawing and hit testing never reach the popups, only the delegate.
  holder->ModifyFlags(kTransparent, kVisible | kTabStop);
  m_popupsParentId = holder->GetId();
  return holder;
}

XPopupMenu* XMainMenu::GetPopup(const XWin* item) const {
  if (item == nullptr) return nullptr;
  const auto it = m_popups.find(static_cast<uint32_t>(item->GetId()));
  return it == m_popups.end() ? nullptr : dynamic_cast<XPopupMenu*>(FindById(it->second));
}

bool XMainMenu::RegisterItem(XMenuItem* item, const kvString& parentItemName) {
  if (item == nullptr) return false;
  kvEventManager* events = kvEventManager::Instance();
  if (parentItemName.empty()) {
    if (events != nullptr) {
      events->AddListener(ClickEventOf(*item), GetEventerId(), this, &XMainMenu::OnBarItemClick, GetEventQueue());
    }
    return true;
  }
  // Over the whole tree below the menu, not over the items registered so far: an item may name
  // one declared after it.
  auto* owner = dynamic_cast<XMenuItem*>(FindChildByName(parentItemName, false));
  if (owner == nullptr) return false;
  XPopupMenu* popup = GetPopup(owner);
  if (popup == nullptr) {
    popup = new XPopupMenu(GetPopupsParent(), kvString::Format(u"%s_popup", owner->GetWindowName().c_str()));
    m_popups[static_cast<uint32_t>(owner->GetId())] = popup->GetId();
  }
  if (XWin* from = item->GetParent()) from->RemoveChild(item);
  popup->InsertChild(item, true);
  if (events != nullptr) {
    events->AddListener(ClickEventOf(*item), GetEventerId(), this, &XMainMenu::OnPopupItemClick, GetEventQueue());
  }
  return true;
}

void XMainMenu::ForgetItem(XMenuItem* item) {
  kvEventManager* events = kvEventManager::Instance();
  if (events == nullptr || item == nullptr) return;
  const int32_t click = item->GetEventId(kvString(u"OnClick"));
  events->RemoveListener(click, GetEventerId(), this, &XMainMenu::OnBarItemClick);
  events->RemoveListener(click, GetEventerId(), this, &XMainMenu::OnPopupItemClick);
}

void XMainMenu::ShowPopup(XWin* item) {
  XPopupMenu* popup = GetPopup(item);
  if (popup == nullptr) return;
  if (m_delegate != nullptr) {
    if (XPopupMenu* shown = m_delegate->GetPopup()) shown->ModifyFlags(0, kVisible);
  } else {
    m_delegate = new XPopupMenuDelegate(this);
  }
  m_delegate->SetPopup(popup);
  // Directly under the item.
  const XRect& under = item->GetRect();
  popup->MoveTo(under.left, under.bottom);
  popup->ModifyFlags(kVisible, 0);
}

void XMainMenu::ClosePopup() {
  if (m_delegate == nullptr) return;
  XPopupMenuDelegate* delegate = m_delegate;
  m_delegate = nullptr;
  if (XPopupMenu* shown = delegate->GetPopup()) shown->ModifyFlags(0, kVisible);
  delegate->Destroy();
}

void XMainMenu::OnBarItemClick() {
  if (XWin* item = GetEventSender(GetEventQueue())) ShowPopup(item);
}

void XMainMenu::OnPopupItemClick() { ClosePopup(); }

int32_t XMainMenu::onLeftButtonDown(XPoint /*point*/) {
  ClosePopup();
  return 0;
}

XWin* XMainMenu::HitTest(XPoint point) {
  XWin* hit = XContainer::HitTest(point);
  if (m_delegate == nullptr) return hit;
  // Anywhere outside the menu's windows: the menu, whose press closes the popup.
  if (hit == nullptr) return this;
  // Hovering another bar item that owns a popup switches to it; the popups' own items are never
  // hit here (their holder is invisible).
  if (dynamic_cast<XMenuItem*>(hit) != nullptr) {
    XPopupMenu* popup = GetPopup(hit);
    if (popup != nullptr && popup != m_delegate->GetPopup()) ShowPopup(hit);
  }
  return hit;
}

// ---- Menu item ----

XMenuItem::XMenuItem(XWin* parent, const kvString& name) : XTextButton(parent, name) {}

XMenuItem::~XMenuItem() {
  if (XMainMenu* menu = GetMainMenu()) menu->ForgetItem(this);
}

XMainMenu* XMenuItem::GetMainMenu() const { return dynamic_cast<XMainMenu*>(FindById(m_mainMenuId)); }

void XMenuItem::InitValue(const char* givenKey, const variant& value) {
  if (std::string_view(givenKey != nullptr ? givenKey : "") == "parent_item") {
    const char* name = value.AsNarrow();
    m_parentItemName = kvString::FromNarrow(name != nullptr ? name : "");
    return;
  }
  XTextButton::InitValue(givenKey, value);
}

void XMenuItem::onGUICreate() {
  // As if the screen had given the keys with the skin's values: sprites, colours, then the font.
  if (NormalFace().IsEmpty()) InitValue("sprite_normal", XSkinManager::Lookup("menu_item_sprite_normal"));
  if (OverFace().IsEmpty()) InitValue("sprite_over", XSkinManager::Lookup("menu_item_sprite_over"));
  if (GetTextColour() == kUnsetColour) InitValue("text_color", XSkinManager::Lookup("menu_item_text_color"));
  if (GetTextColourOver() == kUnsetColour) {
    InitValue("text_color_over", XSkinManager::Lookup("menu_item_text_color_over"));
  }
  if (GetTextColourDisabled() == kUnsetColour) {
    InitValue("text_color_disabled", XSkinManager::Lookup("menu_item_text_color_disabled"));
  }
  if (GetFont().IsEmpty()) InitValue("text_font", XSkinManager::Lookup("menu_item_text_font"));
  XTextButton::onGUICreate();
}

bool XMenuItem::Run() {
  if (m_registered) return XTextButton::Run();
  m_registered = true;
  if (auto* menu = dynamic_cast<XMainMenu*>(GetParent())) {
    // Registration may move the item into a popup, which ends the menu's walk over its children
    // for this frame.
    if (menu->RegisterItem(this, m_parentItemName)) {
      m_mainMenuId = menu->GetId();
      return false;
    }
  }
  kvLog::Error(u"XMenuItem: invalid parent");
  Destroy();
  return false;
}

// ---- Popup ----

XPopupMenu::XPopupMenu(XWin* parent, const kvString& name) : XContainer(parent, name) {
  // A press on the background between the items goes no further: it neither closes the popup
  // nor reaches a window behind it.
  ModifyFlags(kStopsMouse, kVisible);
  SetDirection(kBottom);
}

void XPopupMenu::onGUICreate() {
  if (GetSprite().IsEmpty()) InitValue("sprite", XSkinManager::Lookup("menu_popup_sprite_back"));
  // Always: whatever set a padding before, the skin's wins.
  InitValue("padding", XSkinManager::Lookup("menu_popup_padding"));
  XContainer::onGUICreate();
}

// ---- Delegate ----

XPopupMenuDelegate::XPopupMenuDelegate(XMainMenu* menu)
    : XWinLua(XWinMain::GetRoot(), kvString(u"XPopupMenuDelegate")), m_menu(menu) {
  ModifyFlags(0, kTabStop);
  ApplyLayout(kAlignScreen);
}

XPopupMenuDelegate::~XPopupMenuDelegate() {
  if (m_menu != nullptr && m_menu->m_delegate == this) m_menu->m_delegate = nullptr;
}

void XPopupMenuDelegate::SetPopup(XPopupMenu* popup) { m_popupId = popup != nullptr ? popup->GetId() : -1; }

XPopupMenu* XPopupMenuDelegate::GetPopup() const {
  return m_popupId == -1 ? nullptr : dynamic_cast<XPopupMenu*>(FindById(m_popupId));
}

XWin* XPopupMenuDelegate::HitTest(XPoint point) {
  XPopupMenu* popup = GetPopup();
  if (popup != nullptr && popup->ContainsPoint(point)) {
    XWin* hit = popup->HitTest(point);
    return hit != nullptr ? hit : popup;
  }
  return m_menu != nullptr ? m_menu->HitTest(point) : nullptr;
}

bool XPopupMenuDelegate::Run() {
  if (GetPopup() == nullptr) {
    Destroy();
    return true;
  }
  return false;
}

void XPopupMenuDelegate::onDraw() {
  if (XPopupMenu* popup = GetPopup()) popup->DrawAsChild();
}

}  // namespace kv
