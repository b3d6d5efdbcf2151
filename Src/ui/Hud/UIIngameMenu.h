#pragma once
// UIIngameMenu: the in-game menu over the battle. For now an empty window under the interface's
// root that Escape on the player HUD (or its menu button) opens; the mission HUD root destroys an
// open one when the battle's interface goes. One at a time: opening it again keeps the open one.
// Rules: main thread.
#include <cstdint>

#include "zorez/XWin/XWinLua.h"

class UIIngameMenu : public kv::XWinLua {
 public:
  // Opens the menu over the window of the id (the root's), or returns the open one; null without
  // an interface root.
  static UIIngameMenu* Open(int32_t ownerId);
  // The open menu, null when none.
  static UIIngameMenu* GetInstance();
  // Destroys the open menu, if any.
  static void DestroyInstance();

  ~UIIngameMenu() override;
  kv::kvString GetClassName() const override;
  int32_t GetOwnerId() const { return m_ownerId; }

 private:
  UIIngameMenu(kv::XWin* parent, int32_t ownerId);
  int32_t m_ownerId;
};
