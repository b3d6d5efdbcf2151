/*
 * Shows one player's record for one army, in a window whose name and screen function both come
 * from the army's name. The constructor runs the script and binds the children it made;
 * SetArmyData then does nothing unless all were found. It can be called repeatedly, as each call
 * resets the pictures and the rank name.
 */
#include "ui/Multiplayer/UIArmyProfileItem.h"

#include "app/Localization/Localization.h"
#include "ui/Multiplayer/ChildBinder.h"
#include "ui/Multiplayer/StatTexts.h"
#include "ui/Multiplayer/UIRankScale.h"
#include "ui/Screens/UIHttpSprite.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XLabel.h"

UIArmyProfileItem::UIArmyProfileItem(kv::XWin* parent, int32_t army, bool full)
    : kv::XWinLua(parent, kv::kvString::Format(u"%sPage_back", gs::StatData::GetArmyName(army).c_str())),
      m_nArmy(army) {
  const kv::kvString script =
      full ? kv::kvString::Format(u"Data/GUI/Outgame/Multiplayer/UIInetFullProfile.lua:InitArmyProfileItem_%s",
                                  gs::StatData::GetArmyName(army).c_str())
           : kv::kvString::Format(u"Data/GUI/Outgame/Multiplayer/UIInetMainPage.lua:InitArmyProfileItem_%s",
                                  gs::StatData::GetArmyName(army).c_str());
  // Must run before the binding below, which looks for children the script creates.
  kv::UICreator::Instance().InitUI(this, script);
  ChildBinder bind(*this);
  bind.Bind(m_pRankIconBig, u"sptRankIconBig");
  bind.Bind(m_pRankIconSmall, u"sptFakeRankIconSmall");
  bind.Bind(m_pExperience, u"txtExperience");
  bind.Bind(m_pRankDate, u"txtRankDate");
  bind.Bind(m_pRankName, u"txtRankName");
  bind.Bind(m_pRankScale, u"xRankScale");
  m_bound = bind.Complete();
  // The scale is told its army once; later updates pass only experience and rank position.
  if (m_pRankScale != nullptr) m_pRankScale->SetArmy(m_nArmy);
}

kv::kvString UIArmyProfileItem::GetClassName() const { return kv::kvString(u"UIArmyProfileItem"); }

void UIArmyProfileItem::SetArmyData(const gs::StatData::ProfileArmyData& army, const gs::StatData::ArmyData* table,
                                    kv::kvString (&smallImages)[kArmies]) {
  if (!m_bound) return;
  m_pRankScale->SetValue(army.Experience, army.RankPos);
  kv::kvString text;
  m_pExperience->SetText(app::FormatInt(text, army.Experience));
  m_pRankDate->SetText(LocalizedWith(u"INET_STAT_RANK_AWARDED_DATE_TEXT", StatShortDate(army.RankDate)));
  // Both pictures go back to the placeholder first, so a rank without pictures does not keep those
  // of the previous call.
  m_pRankIconBig->SetSprite(kv::kvString(kUnknownRank));
  m_pRankIconSmall->SetSprite(kv::kvString(kUnknownRank));
  kv::kvString rankName;
  // Without a table, or without this rank in it, the name stays empty and the placeholders remain.
  if (const gs::StatData::ArmyRankData* rank = table != nullptr ? table->GetRank(army.RankPos) : nullptr) {
    rankName = rank->RankName;
    if (!rank->LargeImage.empty()) m_pRankIconBig->SetImage(rank->LargeImage);
    if (!rank->SmallImage.empty()) {
      m_pRankIconSmall->SetImage(rank->SmallImage);
      // The range test protects the caller's three-element array. Without a small picture the
      // caller's entry keeps its former content.
      if (m_nArmy >= 0 && m_nArmy < kArmies) smallImages[m_nArmy] = rank->SmallImage;
    }
  }
  m_pRankName->SetText(rankName);
}
