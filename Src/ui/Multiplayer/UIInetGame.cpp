#include "ui/Multiplayer/UIInetGame.h"

#include "zorez/Log/kvLog.h"

UIInetGame::UIInetGame(int32_t /*kind*/) : UIPagelessGame(kv::kvString(u"UIInetGame")) {}

kv::kvString UIInetGame::GetClassName() const { return kv::kvString(u"UIInetGame"); }

void UIInetGame::ShowMainPage() { kv::kvLog::Error(u"UIInetGame: the main page is not available"); }

void UIInetGame::ShowFullProfilePage(int32_t profileId) {
  kv::kvLog::Error(u"UIInetGame: the full profile page of %d is not available", profileId);
}
