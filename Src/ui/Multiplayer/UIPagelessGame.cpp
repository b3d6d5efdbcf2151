/*
 * Clears the visible flag during construction, then adds one child window laid out over the client
 * area.
 */
#include "ui/Multiplayer/UIPagelessGame.h"

#include "zorez/XWin/XWinLua.h"

UIPagelessGame::UIPagelessGame(const kv::kvString& name) : UIMultiplayerGame(name) {
  ModifyFlags(0, kVisible);
  // Client-aligned: laid out with the screen.
  auto* place = new kv::XWinLua(this, kv::kvString(kGuiPlace));
  place->ApplyLayout(kv::XWinLua::kAlignClient);
}
