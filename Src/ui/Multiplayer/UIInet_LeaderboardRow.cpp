/*
 * Turns one leaderboard record into the texts and sprites of a list row. Creation binds the
 * controls once, Fill() writes the record and FillRank() handles each army, asking
 * RankNumberSprite() for the cell. The row keeps no pointer to the record or the armies table,
 * just the profile id that OnShowProfile() needs later, so it can be refilled at each page load.
 */
#include "ui/Multiplayer/UIInet_LeaderboardRow.h"

#include <limits>

#include "ui/Multiplayer/ChildBinder.h"
#include "ui/Multiplayer/NetworkPageControls.h"
#include "ui/Multiplayer/OwnProfileBlock.h"
#include "ui/Multiplayer/UIInetGame.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XSprite.h"

namespace {

kv::kvString ArmyControl(const char16_t* prefix, int32_t army) {
  return kv::kvString(prefix) + gs::StatData::GetArmyName(army);
}

void Show(kv::XWin* window, bool shown) {
  window->ModifyFlags(shown ? kv::XWin::kVisible : 0u, shown ? 0u : kv::XWin::kVisible);
}

}  // namespace

bool RankNumberSprite(kv::kvString& out, int32_t rank, bool general) {
  // Cleared first, so a refused rank leaves out empty instead of holding an older cell.
  out.clear();
  if (rank < 0 || rank >= kRankNumberCells) return false;
  // Rank 5 gives left 140 and the rectangle 140|0|168|28, or 140|28|168|56 for a general rank.
  const uint32_t left = static_cast<uint32_t>(rank * kRankNumberCell);
  const uint32_t top = general ? kRankNumberCell : 0;
  out = kv::kvString::Format(u"texture: %s, src-rect:%u|%u|%u|%u", kRankNumbersPicture, left, top,
                             left + kRankNumberCell, top + kRankNumberCell);
  return true;
}

UIInet_LeaderboardRow::UIInet_LeaderboardRow(kv::XScrollPane* list) : kv::XScrollItem(list) {
  kv::UICreator::Instance().InitUI(this, kv::kvString(kScript));
}

kv::kvString UIInet_LeaderboardRow::GetClassName() const { return kv::kvString(u"UIInet_LeaderboardRow"); }

void UIInet_LeaderboardRow::onGUICreate() {
  kv::XScrollItem::onGUICreate();
  if (m_bBound) return;
  m_bBound = true;
  Bind();
}

void UIInet_LeaderboardRow::Bind() {
  ListenToNamedControl(*this, u"btnShowProfile", u"OnClick", this, &UIInet_LeaderboardRow::OnShowProfile);
  ChildBinder bind(*this);
  bind.Bind(m_pPlace, u"txtPlace");
  bind.Bind(m_pSkill, u"txtSkill");
  bind.Bind(m_pNick, u"txtNick");
  // The last army's sprite must stay the last control bound: IsBound() looks at that pointer alone
  // to tell whether the row is usable.
  for (int32_t army = 0; army < kArmies; ++army) {
    bind.Bind(m_pRanks[army], ArmyControl(u"txtRank_", army).c_str());
    bind.Bind(m_pRankSprites[army], ArmyControl(u"sptRankPos_", army).c_str());
  }
}

kv::kvString UIInet_LeaderboardRow::GetNick() const { return m_pNick != nullptr ? m_pNick->GetText() : kv::kvString(); }

void UIInet_LeaderboardRow::Fill(uint32_t position, const gs::StatData::LeaderboardRecord* record,
                                 const gs::StatData::ArmiesScopeData* armies) {
  if (record == nullptr || !IsBound()) return;
  // An id past the signed range names nobody a profile could be asked for.
  m_nProfileId = record->ProfileID <= static_cast<uint32_t>(std::numeric_limits<int32_t>::max())
                     ? static_cast<int32_t>(record->ProfileID)
                     : 0;
  // position counts from zero, so 33 is shown as 34.
  m_pPlace->SetText(kv::kvString::Format(u"%u", position + 1));
  m_pNick->SetText(record->Nick);
  m_pSkill->SetText(TacticalSkillText(record->Skill));
  for (int32_t army = 0; army < kArmies; ++army) FillRank(army, record->ArmyValues[army], armies);
}

void UIInet_LeaderboardRow::FillRank(int32_t army, int32_t rank, const gs::StatData::ArmiesScopeData* armies) {
  const gs::StatData::ArmyData* table = armies != nullptr ? armies->GetArmy(army) : nullptr;
  // Null is passed on from step to step, so a missing table, army or rank ends in the same branch
  // below. The condition there reads table after testing entry, and a non-null entry implies a
  // non-null table.
  const gs::StatData::ArmyRankData* entry = table != nullptr ? table->GetRank(rank) : nullptr;
  kv::kvString sprite;
  if (entry == nullptr || !RankNumberSprite(sprite, rank, rank >= table->FirstGeneralRank)) {
    // Rows are reused, so the previous record's rank text and cell have to be replaced and hidden,
    // not just left alone.
    m_pRanks[army]->SetText(kv::kvString(u"-"));
    Show(m_pRankSprites[army], false);
    return;
  }
  m_pRanks[army]->SetText(entry->RankName);
  m_pRankSprites[army]->SetSprite(sprite);
  Show(m_pRankSprites[army], true);
}

void UIInet_LeaderboardRow::OnShowProfile() {
  // 0 stands for no profile: it is the initial value and what Fill() stores for an id above
  // 2147483647.
  if (m_nProfileId == 0) return;
  if (auto* screen = dynamic_cast<UIInetGame*>(UIMultiplayerGame::GetInstance())) screen->ShowFullProfilePage(m_nProfileId);
}
