#pragma once
// UIInet_FullProfile: one player's statistics ("InetFullProfile", built by
// "Data/GUI/Outgame/Multiplayer/UIInetFullProfile.lua"), laid over a page in place of the page's
// "controls_place", which "btnBack" fades back to (the profile is then destroyed). It shows the
// nick, the tactical skill, one tab per army ("btn<army>Page" switching the army blocks
// "<army>Page_back", UIArmyFullProfileItem, made in "pnlArmyPlace") with the army's win/loss gauge
// and text, the totals over the armies, the favourite army (the one with the most battles, the
// first of a tie; only an army the armies table knows) with its share of all battles, the units
// killed and lost in six classes and the awards.
// A win or loss count below zero from the server counts as 0, so that the share always divides
// by at least the favourite's own battles.
// The page follows "StatService.ProfileUpdated" and "StatService.ArmiesUpdated" (profile and
// armies) and "StatService.ExtraProfileUpdated" (killed/lost and awards). When the profile shown
// is the logged-in player's own, every refresh also copies the skill and ranks into the saved
// account and saves the accounts; another player's profile never touches them.
// Rules: main thread only; the statistics are read under the online engine's lock, then the
// statistics service's. Controls the file did not make are logged and left alone.
#include <cstdint>
#include <vector>

#include "online/Statistics/gsStatData.h"

#include "ui/Screens/UIPagedBase.h"
#include "zorez/XWin/UICreator.h"

class UIArmyFullProfileItem;
class UIArmyTabLabel;
class UIInetAwardsContainer;
class UIInetSkillLabel;
namespace gs {
class Engine;
class StatService;
}
namespace kv {
class XGauge;
class XLabel;
class XSprite;
}

class UIInet_FullProfile : public UIPagedBase, public kv::UIProvider {
 public:
  static constexpr const char16_t* kName = u"InetFullProfile";
  static constexpr const char16_t* kScript = u"Data/GUI/Outgame/Multiplayer/UIInetFullProfile.lua";
  static constexpr int32_t kArmies = 3;
  static constexpr int32_t kUnitClasses = 6;

  // Over the parent (the page shown), in place of `replaced` (may be null).
  UIInet_FullProfile(int32_t profileId, kv::XWin* parent, kv::XWin* replaced);

  kv::kvString GetClassName() const override;
  void onGUICreate() override;
  // "ctrlInetAwardsContainer"; null for any other type.
  kv::XWinLua* CreateControl(kv::XWinLua* parent, const char* typeName, const kv::kvString& controlName) override;
  // The tab of the page shown is marked active.
  void OnPageChanged(int32_t index) override;

  void UpdateProfile();
  void UpdateKilledLost();
  void OnBack();

  int32_t GetProfileId() const { return m_nProfileId; }
  int32_t GetReplacedId() const { return m_nReplacedId; }
  bool IsBound() const { return m_pAwards != nullptr; }

 private:
  bool Bind();
  void ShowProfile(gs::Engine& engine, gs::StatService& stats);
  void ShowKilledLost(gs::StatService& stats);

  int32_t m_nProfileId;
  kv::XLabel* m_pNickname = nullptr;
  UIInetSkillLabel* m_pSkill = nullptr;
  kv::XLabel* m_pKilled[kUnitClasses] = {};
  kv::XLabel* m_pLost[kUnitClasses] = {};
  UIArmyTabLabel* m_pTabs[kArmies] = {};
  kv::XGauge* m_pGauges[kArmies] = {};
  kv::XGauge* m_pTotalGauge = nullptr;
  kv::XLabel* m_pWinsLoss[kArmies] = {};
  kv::XLabel* m_pTotalWinsLoss = nullptr;
  kv::XSprite* m_pFavoriteMarks[kArmies] = {};
  kv::XLabel* m_pFavoriteArmy = nullptr;
  kv::XLabel* m_pFavoriteStats = nullptr;
  UIInetAwardsContainer* m_pAwards = nullptr;
  int32_t m_nReplacedId = -1;
  UIArmyFullProfileItem* m_pArmies[kArmies] = {};
  // The awards shown: a copy, since the service replaces its cache when it refreshes.
  std::vector<gs::StatData::Award> m_awards;
};

// A count as the killed/lost labels show it: up to 9999 as it is, then thousands (">12K") and
// millions (">3M"); exactly 10000 is "10K" and exactly 1000000 "1M".
kv::kvString FormatCountShort(uint32_t count);
