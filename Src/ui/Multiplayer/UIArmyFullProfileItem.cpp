/*
 * Adds generalship and next-rank display to the base army block. SetArmyData lets the base fill
 * its controls first, then UpdateGeneralship sorts the rank position into a case and hands two
 * flags to UpdateNextRank, which picks the rank name to show. Both steps use the controls without
 * null tests, so they may run only once m_fullBound is set.
 */
#include "ui/Multiplayer/UIArmyFullProfileItem.h"

#include "app/Localization/Localization.h"
#include "ui/Multiplayer/ChildBinder.h"
#include "ui/Multiplayer/UISlotInfo.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XSprite.h"

namespace {

void Relayout(kv::XWinLua& window) { window.ApplyLayout(window.GetAlign()); }

}  // namespace

UIArmyFullProfileItem::UIArmyFullProfileItem(kv::XWin* parent, int32_t army) : UIArmyProfileItem(parent, army, true) {
  // When the base block is incomplete nothing more is bound, m_fullBound stays false and
  // SetArmyData stops after the base call.
  if (!m_bound) return;
  ChildBinder bind(*this);
  bind.Bind(m_pGeneralshipText, u"txtGeneralshipState");
  bind.Bind(m_pGeneralshipSprite, u"sptGeneralshipState");
  bind.Bind(m_pNextRankLabel, u"txtNextMaxRankLabel");
  bind.Bind(m_pNextRank, u"txtNextMaxRank");
  m_fullBound = bind.Complete();
}

kv::kvString UIArmyFullProfileItem::GetClassName() const { return kv::kvString(u"UIArmyFullProfileItem"); }

void UIArmyFullProfileItem::SetArmyData(const gs::StatData::ProfileArmyData& army, const gs::StatData::ArmyData* table,
                                        kv::kvString (&smallImages)[kArmies]) {
  UIArmyProfileItem::SetArmyData(army, table, smallImages);
  if (!m_fullBound) return;
  if (table != nullptr) {
    UpdateGeneralship(army, *table);
    return;
  }
  // The casts give the label and sprite pointers one common type, which the braced list needs.
  for (kv::XWin* control : {static_cast<kv::XWin*>(m_pGeneralshipText), static_cast<kv::XWin*>(m_pGeneralshipSprite),
                            static_cast<kv::XWin*>(m_pNextRankLabel), static_cast<kv::XWin*>(m_pNextRank)})
    SetWindowShown(control, false);
}

void UIArmyFullProfileItem::UpdateGeneralship(const gs::StatData::ProfileArmyData& army,
                                              const gs::StatData::ArmyData& table) {
  // Held in 64 bits so that first - 1 cannot overflow. With a first general rank of 10, position
  // 10 is a member, 9 a candidate or pretender, and 8 gets the iron emblem.
  const int64_t first = table.FirstGeneralRank;
  const int64_t pos = army.RankPos;
  bool generalLevel = false;
  bool pretender = false;
  if (pos >= first) {
    m_pGeneralshipText->SetText(app::Localize(kv::kvString(u"INET_STAT_GENERALSHIP_MEMBER")));
    m_pGeneralshipSprite->SetSprite(kv::kvString(kGold));
    generalLevel = true;
  } else if (pos == first - 1) {
    if (const gs::StatData::ArmyRankData* general = table.GetRank(table.FirstGeneralRank)) {
      // If the general rank needs 5000, experience 4999 makes a pretender and 5000 a candidate.
      pretender = army.Experience < general->RankExp;
      m_pGeneralshipText->SetText(app::Localize(
          kv::kvString(pretender ? u"INET_STAT_GENERALSHIP_PRETENDER" : u"INET_STAT_GENERALSHIP_CANDIDATE")));
      m_pGeneralshipSprite->SetSprite(kv::kvString(pretender ? kBronze : kSilver));
      generalLevel = true;
    }
  } else {
    m_pGeneralshipText->SetText(kv::kvString());
    m_pGeneralshipSprite->SetSprite(kv::kvString(kIron));
  }
  Relayout(*m_pGeneralshipText);
  UpdateNextRank(army, table, pretender, generalLevel);
}

void UIArmyFullProfileItem::UpdateNextRank(const gs::StatData::ProfileArmyData& army,
                                           const gs::StatData::ArmyData& table, bool pretender, bool generalLevel) {
  // A pretender sees neither control; below the general level the next rank is shown, and at that
  // level the highest rank within reach.
  bool shown = !pretender;
  if (shown && !generalLevel) {
    m_pNextRankLabel->SetText(app::Localize(kv::kvString(u"INET_STAT_NEXT_RANK")));
    // Widened before adding, so the largest 32-bit position leads to no rank instead of
    // overflowing; the controls are then hidden.
    const int64_t next = int64_t{army.RankPos} + 1;
    const gs::StatData::ArmyRankData* rank = next <= INT32_MAX ? table.GetRank(static_cast<int32_t>(next)) : nullptr;
    if (rank != nullptr) {
      m_pNextRank->SetText(rank->RankName);
    } else {
      shown = false;
    }
  } else if (shown) {
    m_pNextRankLabel->SetText(app::Localize(kv::kvString(u"INET_STAT_HIGHEST_AVAILABLE_RANK")));
    kv::kvString name;
    const int32_t count = static_cast<int32_t>(table.Ranks.size());
    // Starts at the player's own rank, or at 0 for a negative position, and stops at the first
    // rank that costs too much, so it relies on ranks sorted by rising RankExp. With costs 100,
    // 200 and 300, position 0 and experience 250, the name of rank 1 remains. If the first rank
    // tried is already too dear, the name stays empty.
    for (int32_t i = army.RankPos < 0 ? 0 : army.RankPos; i < count; ++i) {
      const gs::StatData::ArmyRankData* rank = table.GetRank(i);
      if (rank->RankExp > army.Experience) break;
      name = rank->RankName;
    }
    m_pNextRank->SetText(name);
  }
  SetWindowShown(m_pNextRankLabel, shown);
  SetWindowShown(m_pNextRank, shown);
  if (shown) {
    Relayout(*m_pNextRankLabel);
    Relayout(*m_pNextRank);
  }
}
