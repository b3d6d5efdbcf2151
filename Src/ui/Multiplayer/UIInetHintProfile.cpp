/*
 * Shows a player's nick, skill and army ranks, or a waiting state until the statistics are ready.
 * UpdateFromStatistics requests the data for the hint's profile id and either fills every control
 * or falls back to ShowWaiting. The service's update events call the same method, so a waiting
 * hint completes itself when the data arrives.
 */
#include "ui/Multiplayer/UIInetHintProfile.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "app/Localization/Localization.h"
#include "online/Online/gsEngine.h"
#include "ui/Multiplayer/ChildBinder.h"
#include "ui/Multiplayer/UIArmyHintItem.h"
#include "ui/Multiplayer/UISlotInfo.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XContainer.h"
#include "zorez/XWin/XLabel.h"

UIInetHintProfile::UIInetHintProfile(kv::XWin* screen, const kv::kvString& name) : UIInetHint(screen, name) {
  kv::UICreator::Instance().InitUI(this, kv::kvString(kScript));
  ChildBinder bind(*this);
  bind.Bind(m_pNick, u"txtNick");
  bind.Bind(m_pSkill, u"txtSkill");
  bind.Bind(m_pWait, u"sptWait");
  bind.Bind(m_pRanksPlace, u"cntRanksPlace");
  if (m_pRanksPlace != nullptr) {
    for (int32_t army = 0; army < kArmies; ++army) {
      m_pArmyItems[army] = new UIArmyHintItem(m_pRanksPlace, kv::kvString::Format(u"ctrlArmyHintItem_%d", army));
      SetWindowShown(m_pArmyItems[army], false);
    }
  }
  if (kv::kvEventManager* events = kv::kvEventManager::Instance()) {
    for (const char16_t* event : {u"StatService.ProfileUpdated", u"StatService.ArmiesUpdated"})
      events->AddListener(kv::kvString(event), GetEventerId(), this, &UIInetHintProfile::UpdateFromStatistics,
                          GetEventQueue());
  }
  SetWindowShown(this, false);
}

void UIInetHintProfile::RefreshFromData() {
  // Set before the update, which requests the profile by this id; a hint text without the key
  // gives 0.
  m_nProfileID = m_Data.GetInt(u"ProfileID", 0);
  UpdateFromStatistics();
  SetWindowShown(this, true);
}

void UIInetHintProfile::ShowWaiting() {
  SetWindowShown(m_pWait, true);
  for (UIArmyHintItem* item : m_pArmyItems) SetWindowShown(item, false);
  if (m_pNick != nullptr) m_pNick->SetText(m_Data.Get(u"nick"));
  if (m_pSkill != nullptr) m_pSkill->SetText(kv::kvString(u"-"));
  FitSize();
}

void UIInetHintProfile::UpdateFromStatistics() {
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr) {
    ShowWaiting();
    return;
  }
  // The engine is locked first, then the statistics service. Both stay locked to the end because
  // the record pointers obtained below are read throughout the method.
  gs::LocableGuard hold(*engine);
  gs::StatService& stats = engine->GetStatService();
  std::lock_guard<std::recursive_mutex> lock(stats.GetLock());
  const gs::StatData::ProfileData* profile = nullptr;
  const gs::StatData::ArmiesScopeData* armies = nullptr;
  const int32_t profileState = stats.RequestProfileData(m_nProfileID, &profile, false);
  const int32_t armiesState = stats.RequestArmiesData(&armies, false);
  // Everything must be ready together: both results 3, both pointers set and both records with
  // status 3. A profile without the armies table still shows as waiting.
  if (profileState != 3 || armiesState != 3 || profile == nullptr || armies == nullptr || profile->m_nStatus != 3 ||
      armies->m_nStatus != 3) {
    ShowWaiting();
    return;
  }
  kv::kvString text;
  if (m_pNick != nullptr) m_pNick->SetText(profile->Nick);
  // Rounded down; a skill beyond the integers is shown at their end rather than wrapped.
  const double skill = std::floor(static_cast<double>(profile->Skill));
  // 1234.9 becomes 1234, -0.5 becomes -1, and NaN or infinity becomes 0. The clamp must precede
  // the cast, which is undefined for a value outside the integer's range.
  const int32_t whole = std::isfinite(skill) ? static_cast<int32_t>(std::clamp(skill, -2147483648.0, 2147483647.0)) : 0;
  if (m_pSkill != nullptr) m_pSkill->SetText(app::FormatInt(text, whole));
  for (int32_t army = 0; army < kArmies; ++army) {
    // Reset for each army: one missing from either record shows experience 0 without image or
    // name, and an unknown rank still keeps its experience.
    int32_t experience = 0;
    kv::kvString image, name;
    const gs::StatData::ArmyData* table = armies->GetArmy(army);
    const gs::StatData::ProfileArmyData* own = profile->GetArmy(army);
    if (table != nullptr && own != nullptr) {
      experience = own->Experience;
      if (const gs::StatData::ArmyRankData* rank = table->GetRank(own->RankPos)) {
        image = rank->SmallImage;
        name = rank->RankName;
      }
    }
    if (m_pArmyItems[army] != nullptr) m_pArmyItems[army]->SetRank(image, name, experience);
  }
  SetWindowShown(m_pWait, false);
  for (UIArmyHintItem* item : m_pArmyItems) SetWindowShown(item, true);
  FitSize();
}

void UIInetHintProfile::FitSize() {
  ApplyOwnLayout();
  if (m_pRanksPlace != nullptr) m_pRanksPlace->Arrange();
  // Edges are read only after the layout and Arrange have placed the controls. With left 100, the
  // nick ending at 220 and the widest item at 260, the width is 260 - 100 + 15 = 175; the height
  // stays.
  const int32_t left = GetRect().left;
  int32_t right = left;
  if (m_pNick != nullptr) right = std::max(right, m_pNick->GetRect().right);
  for (UIArmyHintItem* item : m_pArmyItems)
    if (item != nullptr) right = std::max(right, item->GetRect().right);
  SetSize(right - left + 15, GetRect().bottom - GetRect().top);
}
