#pragma once
// UIInetHintProfile: the hint of a player's nick: the nick ("txtNick"), the tactical skill
// rounded down in the user's number format ("txtSkill") and one line per army (rank picture,
// rank name, experience; UIArmyHintItem "ctrlArmyHintItem_0".."_2" in "cntRanksPlace"). Until
// the statistics service holds both the player's profile and the armies table it waits: the
// spinner "sptWait", the nick of the hint text, the skill "-", no army lines. It asks the
// service itself (which sends a request only when nothing valid is cached) and fills itself
// again on "StatService.ProfileUpdated" and "StatService.ArmiesUpdated", also while shown.
// Screen file: "Data/GUI/Outgame/Multiplayer/UIInet_common.lua:InitInetHintProfile".
// Rules: main thread only; the service is read under the online engine's lock, then its own.
#include <cstdint>

#include "ui/Multiplayer/UIInetHint.h"

class UIArmyHintItem;
namespace kv {
class XContainer;
class XLabel;
}

class UIInetHintProfile : public UIInetHint {
 public:
  static constexpr const char16_t* kScript = u"Data/GUI/Outgame/Multiplayer/UIInet_common.lua:InitInetHintProfile";
  static constexpr int32_t kArmies = 3;

  UIInetHintProfile(kv::XWin* screen, const kv::kvString& name);

  void RefreshFromData() override;
  // Its own layout again, the army lines arranged; the width reaches 15 past the nick and the
  // lines.
  void FitSize() override;
  // From the statistics service when it has both records, else the waiting state.
  void UpdateFromStatistics();
  void ShowWaiting();

  int32_t GetProfileId() const { return m_nProfileID; }
  UIArmyHintItem* GetArmyItem(int32_t army) const { return m_pArmyItems[army]; }

 private:
  int32_t m_nProfileID = 0;
  kv::XLabel* m_pNick = nullptr;
  kv::XLabel* m_pSkill = nullptr;
  kv::XSprite* m_pWait = nullptr;
  kv::XContainer* m_pRanksPlace = nullptr;
  UIArmyHintItem* m_pArmyItems[kArmies] = {nullptr, nullptr, nullptr};
};
