#include "ui/Multiplayer/UIInet_MainPage.h"

#include "zorez/XWin/UICreator.h"

UIInet_MainPage::UIInet_MainPage(kv::XWin* parent) : kv::XWinLua(parent, kv::kvString(u"InetMainPage")) {
  kv::UICreator::Instance().InitUI(this, kv::kvString(kScript));
}
