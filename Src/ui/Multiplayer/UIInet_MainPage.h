#pragma once
// UIInet_MainPage: the Internet screen's first page after login ("InetMainPage", built by
// "Data/GUI/Outgame/Multiplayer/UIInetMainPage.lua"): the own nick, tactical skill and the rank
// of each army (three UIArmyProfileItem blocks in "cntArmyProfilesPlace"), with four actions:
// - "btnGamesRoom": the games room (CreateJoinGroupRoomJob) in the waiting dialog
//   "JoinGroupRoom"; success goes to the network page (the screen's ShowNetworkPage), a failure shows
//   "MSG_GROUPROOM_FAILED" and the engine's error text;
// - "btnAutomatch": the same join, then the staging rooms' keys and the own skill side by side,
//   then automatch, in "Automatch"; success goes to the client page. A failure while the player
//   is still in the group room shows the error alone and goes for the games room again; any other
//   failure is shown like the games room's;
// - "btnFullProfile" and "btnLeaderboard": the own full profile and the leaderboard (nothing
//   without a statistics service).
// A cancelled wait shows nothing. The engine's error text is cleared before every action and
// after every failed or cancelled one.
// The statistics are re-read on "StatService.ProfileUpdated" and "StatService.ArmiesUpdated"; a
// ready own profile also copies its skill and ranks into the saved account (ProfileManager), so
// that the login page shows them.
// Rules: main thread only; the services are read under the online engine's lock, then the
// statistics service's.
#include <cstdint>

#include "ui/Multiplayer/UIStartOnSwitch.h"
#include "zorez/XWin/XWinLua.h"

class UIArmyProfileItem;
class UIInetSkillLabel;
namespace gs {
class Engine;
class StatService;
}
namespace kv {
class XLabel;
}

class UIInet_MainPage : public kv::XWinLua, public UIStartOnSwitch {
 public:
  static constexpr const char16_t* kName = u"InetMainPage";
  static constexpr const char16_t* kScript = u"Data/GUI/Outgame/Multiplayer/UIInetMainPage.lua";
  static constexpr int32_t kArmies = 3;

  explicit UIInet_MainPage(kv::XWin* parent);

  kv::kvString GetClassName() const override;
  // Binds the buttons (each optional) and the labels and army place (required), then the
  // toolkit's creation step and the first update.
  void onGUICreate() override;
  // The presence status "online, in no room", once.
  void OnStart() override;

  void JoinGroupRoom();
  void Automatch();
  void ShowFullProfile();
  void ShowLeaderboard();
  void OnGroupRoomJoined();
  void OnAutomatchFinished();
  void UpdateProfile();

  int32_t GetGroupRoomJoinedEvent() const { return m_nGroupRoomJoinedEvent; }
  int32_t GetAutomatchFinishedEvent() const { return m_nAutomatchFinishedEvent; }
  kv::XLabel* GetNickLabel() const { return m_pNickname; }
  UIInetSkillLabel* GetSkillLabel() const { return m_pSkill; }
  UIArmyProfileItem* GetArmyItem(int32_t army) const { return m_pArmies[army]; }

 private:
  void ShowProfile(gs::Engine& engine, gs::StatService& stats);
  int32_t RegisterPageEvent(const char16_t* eventName, void (UIInet_MainPage::*handler)());

  int32_t m_nGroupRoomJoinedEvent = -1;
  int32_t m_nAutomatchFinishedEvent = -1;
  kv::XLabel* m_pNickname = nullptr;
  UIInetSkillLabel* m_pSkill = nullptr;
  UIArmyProfileItem* m_pArmies[kArmies] = {nullptr, nullptr, nullptr};
};
