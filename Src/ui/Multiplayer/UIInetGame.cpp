#include "ui/Multiplayer/UIInetGame.h"

#include "ui/Multiplayer/InetControls.h"
#include "ui/Multiplayer/InetHintWindows.h"
#include "zorez/Log/kvLog.h"

UIInetGame::UIInetGame(int32_t /*kind*/) : UIPagelessGame(kv::kvString(u"UIInetGame")) {}

kv::kvString UIInetGame::GetClassName() const { return kv::kvString(u"UIInetGame"); }

kv::XWinLua* UIInetGame::CreateControl(kv::XWinLua* parent, const char* typeName, const kv::kvString& controlName) {
  return CreateInetControl(parent, typeName, controlName);
}

int32_t UIInetGame::ShowHint(const char16_t* text, kv::XPoint /*point*/) { return ShowInetHintWindow(*this, text); }

void UIInetGame::ShowMainPage() { kv::kvLog::Error(u"UIInetGame: the main page is not available"); }

void UIInetGame::ShowFullProfilePage(int32_t profileId) {
  kv::kvLog::Error(u"UIInetGame: the full profile page of %d is not available", profileId);
}
