/*
 * Keeps the open menu only as a window id, which the constructor records and the destructor
 * clears, so GetInstance looks it up in the window tree each time and Open and DestroyInstance
 * build on that lookup.
 */
#include "ui/Hud/UIIngameMenu.h"

#include "zorez/XWin/XWinMain.h"

namespace {

// The open menu's window id (-1: none): a menu the tree destroyed is never touched again.
int32_t g_menuId = -1;  // main thread

}  // namespace

UIIngameMenu::UIIngameMenu(kv::XWin* parent, int32_t ownerId)
    : kv::XWinLua(parent, kv::kvString(u"UIIngameMenu")), m_ownerId(ownerId) {
  g_menuId = GetId();
}

UIIngameMenu::~UIIngameMenu() {
  // A menu clears the id only while it is its own, so it cannot wipe out one recorded by another.
  if (g_menuId == GetId()) g_menuId = -1;
}

kv::kvString UIIngameMenu::GetClassName() const { return kv::kvString(u"UIIngameMenu"); }

UIIngameMenu* UIIngameMenu::Open(int32_t ownerId) {
  if (UIIngameMenu* open = GetInstance()) return open;
  kv::XWinMain* root = kv::XWinMain::GetRoot();
  if (root == nullptr) return nullptr;
  return new UIIngameMenu(root, ownerId);
}

UIIngameMenu* UIIngameMenu::GetInstance() {
  return g_menuId == -1 ? nullptr : dynamic_cast<UIIngameMenu*>(kv::XWin::FindById(g_menuId));
}

void UIIngameMenu::DestroyInstance() {
  if (UIIngameMenu* open = GetInstance()) open->Destroy();
}
