#include "ui/Multiplayer/UIInet_HostPage.h"

#include "zorez/XWin/UICreator.h"

UIInet_HostPage::UIInet_HostPage(kv::XWin* parent, int32_t /*createMode*/)
    : kv::XWinLua(parent, kv::kvString(u"InetHostPage")) {
  kv::UICreator::Instance().InitUI(this, kv::kvString(kScript));
}
