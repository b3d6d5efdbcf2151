#pragma once
// UIArmyProfileItem: a player's standing in one army ("<army>Page_back", army 0 "usa", 1 "ger",
// 2 "rus"): the large and small rank pictures, the rank name, the date of the rank, the
// experience and the army's rank scale. Each army has its own screen function:
// "Data/GUI/Outgame/Multiplayer/UIInetMainPage.lua:InitArmyProfileItem_<army>", or
// "UIInetFullProfile.lua:InitArmyProfileItem_<army>" for the full profile.
// - SetArmyData: the player's army record (required), the army's rank table (null while the
//   armies table is not there) and the caller's three small-picture names by army number, of
//   which the block writes its own army's (an army number outside 0-2 writes none). Pictures
//   start as the placeholder rank picture and show the rank's pictures only where named.
// Rules: main thread only; the records are read as handed over, without the service's locks. A
// child the file did not make is logged, and no later child is bound or used.
#include <cstdint>

#include "online/Statistics/gsStatData.h"
#include "zorez/XWin/XWinLua.h"

class UIHttpSprite;
class UIRankScale;
namespace kv {
class XLabel;
}

class UIArmyProfileItem : public kv::XWinLua {
 public:
  static constexpr const char16_t* kUnknownRank = u"texture: Data/GUI/Outgame/Multiplayer/dds/rank_big_unknown.dds";
  static constexpr int32_t kArmies = 3;

  UIArmyProfileItem(kv::XWin* parent, int32_t army, bool full);

  kv::kvString GetClassName() const override;
  virtual void SetArmyData(const gs::StatData::ProfileArmyData& army, const gs::StatData::ArmyData* table,
                           kv::kvString (&smallImages)[kArmies]);

  int32_t GetArmy() const { return m_nArmy; }
  UIRankScale* GetRankScale() const { return m_pRankScale; }

 protected:
  int32_t m_nArmy = 0;
  UIHttpSprite* m_pRankIconBig = nullptr;
  UIHttpSprite* m_pRankIconSmall = nullptr;
  kv::XLabel* m_pExperience = nullptr;
  kv::XLabel* m_pRankDate = nullptr;
  kv::XLabel* m_pRankName = nullptr;
  UIRankScale* m_pRankScale = nullptr;
  bool m_bound = false;  // every child above was found
};
