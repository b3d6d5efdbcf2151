/*
 * Builds the profile window from its Lua script, under a fixed window name.
 */
#include "ui/Multiplayer/UIInet_FullProfile.h"

#include "zorez/XWin/UICreator.h"

UIInet_FullProfile::UIInet_FullProfile(int32_t /*profileId*/, kv::XWin* parent, kv::XWin* /*replaced*/)
    : kv::XWinLua(parent, kv::kvString(u"InetFullProfile")) {
  kv::UICreator::Instance().InitUI(this, kv::kvString(kScript));
}
