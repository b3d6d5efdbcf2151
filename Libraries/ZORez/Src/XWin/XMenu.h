#pragma once
// The menu bar: kv::XMainMenu is a container of kv::XMenuItem text buttons. An item without a
// parent item stays in the bar; an item that names another item ("parent_item") moves, on its
// first frame, into that item's drop-down kv::XPopupMenu, which the menu makes on demand under its
// invisible "PopupsParent" window. A click on a bar item that owns a popup opens it under the
// item; while it is open a screen-wide kv::XPopupMenuDelegate under the root draws it above
// everything and decides what the mouse is over: moving onto another bar item with a popup
// switches to that popup, a click on a popup item or anywhere outside the popup and the bar
// closes it, a click on the popup's background does nothing.
// Items fire their own "OnClick" as every button does; the menu posts no event and has no keyboard
// handling.
// Rules: main thread only. Popups belong to the window tree and live as long as it does; closing
// only hides them. The menu finds its popups, items and delegate by window id, so a window that
// went by other hands is never touched.
#include <cstdint>
#include <map>

#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XContainer.h"

namespace kv {

class XMenuItem;
class XPopupMenu;
class XPopupMenuDelegate;

class XMainMenu : public XContainer {
 public:
  // Makes the invisible, mouse-transparent "PopupsParent" child that holds the popups.
  explicit XMainMenu(XWin* parent = nullptr, const kvString& name = kvString());
  // Destroys the delegate of an open popup.
  ~XMainMenu() override;

  // While a popup is open: a point over none of the menu's windows gives the menu itself (its
  // press closes the popup), and a bar item with another popup opens that one.
  XWin* HitTest(XPoint point) override;
  // Closes the open popup; always handled.
  int32_t onLeftButtonDown(XPoint point) override;

  // Lists the item: in the bar when the name is empty, else in the popup of the menu item of that
  // name anywhere below the menu (made when missing). False when no such menu item exists.
  bool RegisterItem(XMenuItem* item, const kvString& parentItemName);
  // Drops the listeners the menu holds on the item's click (the item is going).
  void ForgetItem(XMenuItem* item);
  // Opens the popup of the item under it, or switches the open one to it; nothing for an item
  // without popup.
  void ShowPopup(XWin* item);
  // Hides the open popup and destroys its delegate; nothing while none is open.
  void ClosePopup();

  // The popup of the item (by its window id), null when it has none.
  XPopupMenu* GetPopup(const XWin* item) const;
  // The delegate of the open popup, null while none is open.
  XPopupMenuDelegate* GetDelegate() const { return m_delegate; }
  // The window that holds the popups (made again when it went).
  XWin* GetPopupsParent();

 private:
  friend class XPopupMenuDelegate;

  // Listeners of the items' "OnClick".
  void OnBarItemClick();
  void OnPopupItemClick();

  std::map<uint32_t, int32_t> m_popups;  // item window id -> popup window id
  int32_t m_popupsParentId = -1;
  XPopupMenuDelegate* m_delegate = nullptr;  // non-null exactly while a popup is open
};

class XMenuItem : public XTextButton {
 public:
  explicit XMenuItem(XWin* parent = nullptr, const kvString& name = kvString());
  // Drops the menu's listener of its click.
  ~XMenuItem() override;

  // Fills what the screen left unset from the "menu_item_" skin keys, then creates as a text
  // button.
  void onGUICreate() override;
  // The first frame registers the item with its parent menu (or, when that fails, logs
  // "XMenuItem: invalid parent" and destroys the item) and runs no children; later frames run as
  // every window.
  bool Run() override;
  // "parent_item"; every other key as a text button.
  void InitValue(const char* key, const variant& value) override;

  const kvString& GetParentItemName() const { return m_parentItemName; }
  // The menu the item registered with; null before its first frame (or once it went).
  XMainMenu* GetMainMenu() const;

 private:
  int32_t m_mainMenuId = -1;
  bool m_registered = false;
  kvString m_parentItemName;
};

class XPopupMenu : public XContainer {
 public:
  // Hidden, stacking its items downwards; it keeps the mouse events it gets.
  explicit XPopupMenu(XWin* parent = nullptr, const kvString& name = kvString());
  ~XPopupMenu() override = default;

  // The skin's "menu_popup_sprite_back" when no sprite was given and always its
  // "menu_popup_padding", then creates as a container.
  void onGUICreate() override;
};

class XPopupMenuDelegate : public XWinLua {
 public:
  // The window "XPopupMenuDelegate" after the root's other ordinary children, over the whole
  // screen, no tab stop.
  explicit XPopupMenuDelegate(XMainMenu* menu);
  // Tells the menu that no popup is open any more.
  ~XPopupMenuDelegate() override;

  // Inside the shown popup: the popup's window under the point, or the popup itself over its
  // background; elsewhere the menu's hit test.
  XWin* HitTest(XPoint point) override;
  // Without a popup to show the delegate destroys itself.
  bool Run() override;
  // Draws the shown popup only.
  void onDraw() override;

  void SetPopup(XPopupMenu* popup);
  // The popup shown, null when none (or once it went).
  XPopupMenu* GetPopup() const;

 private:
  XMainMenu* m_menu;  // the menu destroys the delegate before it goes
  int32_t m_popupId = -1;
};

}  // namespace kv
