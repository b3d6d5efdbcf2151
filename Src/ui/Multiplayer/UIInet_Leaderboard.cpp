#include "ui/Multiplayer/UIInet_Leaderboard.h"

#include "zorez/XWin/UICreator.h"

UIInet_Leaderboard::UIInet_Leaderboard(kv::XWin* parent) : kv::XWinLua(parent, kv::kvString(u"InetLeaderboard")) {
  kv::UICreator::Instance().InitUI(this, kv::kvString(kScript));
}
