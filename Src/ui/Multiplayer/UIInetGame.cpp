#include "ui/Multiplayer/UIInetGame.h"

#include "ui/Multiplayer/InetControls.h"
#include "ui/Multiplayer/InetHintWindows.h"
#include "ui/Multiplayer/UIInet_FullProfile.h"
#include "ui/Screens/UIAppMain.h"
#include "zorez/Log/kvLog.h"

UIInetGame::UIInetGame(int32_t /*kind*/) : UIPagelessGame(kv::kvString(u"UIInetGame")) {}

kv::kvString UIInetGame::GetClassName() const { return kv::kvString(u"UIInetGame"); }

kv::XWinLua* UIInetGame::CreateControl(kv::XWinLua* parent, const char* typeName, const kv::kvString& controlName) {
  return CreateInetControl(parent, typeName, controlName);
}

int32_t UIInetGame::ShowHint(const char16_t* text, kv::XPoint /*point*/) { return ShowInetHintWindow(*this, text); }

void UIInetGame::ShowMainPage() { kv::kvLog::Error(u"UIInetGame: the main page is not available"); }

void UIInetGame::ShowFullProfilePage(int32_t profileId) {
  kv::XWinLua* page = GetCurrentPage();
  if (page == nullptr) return;
  kv::XWin* place = page->FindChildByName(kv::kvString(u"controls_place"), false);
  auto* profile = new UIInet_FullProfile(profileId, page, place);
  if (UIAppMain* main = UIAppMain::Get()) {
    main->FadeBetween(place, profile, 1);
  } else if (place != nullptr) {
    place->ModifyFlags(0, kVisible);
  }
}

void UIInetGame::ShowLeaderboardPage() { kv::kvLog::Error(u"UIInetGame: the leaderboard is not available"); }

void UIInetGame::BackToLobby() { kv::kvLog::Error(u"UIInetGame: the lobby is not available"); }
