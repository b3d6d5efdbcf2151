#pragma once
// UIArmyFullProfileItem: the army block of the full profile: UIArmyProfileItem with the
// generalship state (member from the first general rank on; one rank below it a candidate when
// the experience reaches that rank, else a pretender; further below none, with the iron emblem
// at half alpha) and the next rank, or, at the general level, the highest rank the experience
// allows. Without a rank table the generalship and next-rank controls are hidden.
// Screen file: "Data/GUI/Outgame/Multiplayer/UIInetFullProfile.lua:InitArmyProfileItem_<army>".
// Rules: main thread only; a child the file did not make is logged and never used.
#include "ui/Multiplayer/UIArmyProfileItem.h"

namespace kv {
class XSprite;
}

class UIArmyFullProfileItem : public UIArmyProfileItem {
 public:
  static constexpr const char16_t* kGold = u"texture: Data/GUI/Outgame/Multiplayer/dds/generalship_gold.dds";
  static constexpr const char16_t* kSilver = u"texture: Data/GUI/Outgame/Multiplayer/dds/generalship_silver.dds";
  static constexpr const char16_t* kBronze = u"texture: Data/GUI/Outgame/Multiplayer/dds/generalship_bronze.dds";
  static constexpr const char16_t* kIron =
      u"texture: Data/GUI/Outgame/Multiplayer/dds/generalship_iron.dds, color: 0x7FFFFFFF";

  UIArmyFullProfileItem(kv::XWin* parent, int32_t army);

  kv::kvString GetClassName() const override;
  void SetArmyData(const gs::StatData::ProfileArmyData& army, const gs::StatData::ArmyData* table,
                   kv::kvString (&smallImages)[kArmies]) override;

 private:
  void UpdateGeneralship(const gs::StatData::ProfileArmyData& army, const gs::StatData::ArmyData& table);
  void UpdateNextRank(const gs::StatData::ProfileArmyData& army, const gs::StatData::ArmyData& table, bool pretender,
                      bool generalLevel);

  kv::XLabel* m_pGeneralshipText = nullptr;
  kv::XSprite* m_pGeneralshipSprite = nullptr;
  kv::XLabel* m_pNextRankLabel = nullptr;
  kv::XLabel* m_pNextRank = nullptr;
  bool m_fullBound = false;
};
