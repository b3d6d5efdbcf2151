#include "ui/Multiplayer/UIInet_ClientPage.h"

#include "zorez/XWin/UICreator.h"

UIInet_ClientPage::UIInet_ClientPage(kv::XWin* parent) : kv::XWinLua(parent, kv::kvString(u"InetClientPage")) {
  kv::UICreator::Instance().InitUI(this, kv::kvString(kScript));
}
