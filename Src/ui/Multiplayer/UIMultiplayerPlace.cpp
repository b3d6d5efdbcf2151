/*
 * Hides the screen and gives it the named child without which UIMultiplayerGame::onGUICreate
 * returns early.
 */
#include "ui/Multiplayer/UIMultiplayerPlace.h"

#include "ui/Multiplayer/UIMultiplayerGame.h"
#include "zorez/XWin/XWinLua.h"

void MakeStandInPlace(UIMultiplayerGame& screen) {
  screen.ModifyFlags(0, kv::XWin::kVisible);
  auto* place = new kv::XWinLua(&screen, kv::kvString(UIMultiplayerGame::kGuiPlace));
  place->ApplyLayout(kv::XWinLua::kAlignClient);
}
