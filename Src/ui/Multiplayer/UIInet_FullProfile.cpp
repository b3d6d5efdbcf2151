#include "ui/Multiplayer/UIInet_FullProfile.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "online/Online/gsEngine.h"
#include "ui/Multiplayer/NetworkPageControls.h"
#include "ui/Multiplayer/OwnProfileBlock.h"
#include "ui/Multiplayer/StatReads.h"
#include "ui/Multiplayer/StatTexts.h"
#include "ui/Multiplayer/UIArmyFullProfileItem.h"
#include "ui/Multiplayer/UIArmyTabLabel.h"
#include "ui/Multiplayer/UIInetAwardsContainer.h"
#include "ui/Multiplayer/UIInetSkillLabel.h"
#include "ui/Multiplayer/WinLossSummary.h"
#include "ui/Screens/UIAppMain.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/XWin/XCheckBox.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XSprite.h"

namespace {

constexpr int32_t kFadeAndDestroy = 0x101;

kv::kvString ArmyName(int32_t army) { return gs::StatData::GetArmyName(army); }

// The control named with the prefix and the army's code.
template <class Control>
Control* FindArmyControl(kv::XWin& owner, const char16_t* prefix, int32_t army) {
  const kv::kvString name = kv::kvString(prefix) + ArmyName(army);
  return FindPageControl<Control>(owner, name.c_str());
}

int32_t ClampToInt(int64_t value) {
  return static_cast<int32_t>(std::min<int64_t>(value, std::numeric_limits<int32_t>::max()));
}

void SetGauge(kv::XGauge* gauge, int64_t win, int64_t loss) {
  gauge->SetRange(0, ClampToInt(win + loss));
  gauge->SetValue(ClampToInt(win), true);
}

kv::kvString WinsLossText(int64_t win, int64_t loss) {
  return kv::kvString::Format(u"%d/%d", ClampToInt(win), ClampToInt(loss));
}

void SetCount(kv::XLabel* label, uint32_t count) {
  label->SetText(FormatCountShort(count));
  label->SetHint(kv::kvString::Format(u"%u", count));
}

}  // namespace

kv::kvString FormatCountShort(uint32_t count) {
  if (count < 10000) return kv::kvString::Format(u"%u", count);
  if (count == 10000) return kv::kvString(u"10K");
  if (count < 1000000) return kv::kvString::Format(u">%uK", count / 1000);
  if (count == 1000000) return kv::kvString(u"1M");
  return kv::kvString::Format(u">%uM", count / 1000000);
}

UIInet_FullProfile::UIInet_FullProfile(int32_t profileId, kv::XWin* parent, kv::XWin* replaced)
    : UIPagedBase(parent, kv::kvString(kName)), m_nProfileId(profileId) {
  m_nReplacedId = replaced != nullptr ? replaced->GetId() : -1;
  kv::UICreator::Instance().InitUI(this, kv::kvString(kScript));
  if (kv::kvEventManager* events = kv::kvEventManager::Instance()) {
    for (const char16_t* event : {u"StatService.ProfileUpdated", u"StatService.ArmiesUpdated"})
      events->AddListener(kv::kvString(event), GetEventerId(), this, &UIInet_FullProfile::UpdateProfile, GetEventQueue());
    events->AddListener(kv::kvString(u"StatService.ExtraProfileUpdated"), GetEventerId(), this,
                        &UIInet_FullProfile::UpdateKilledLost, GetEventQueue());
  }
}

kv::kvString UIInet_FullProfile::GetClassName() const { return kv::kvString(u"UIInet_FullProfile"); }

kv::XWinLua* UIInet_FullProfile::CreateControl(kv::XWinLua* parent, const char* typeName, const kv::kvString& controlName) {
  if (typeName != nullptr && std::strcmp(typeName, "ctrlInetAwardsContainer") == 0)
    return new UIInetAwardsContainer(parent, controlName);
  return nullptr;
}

void UIInet_FullProfile::onGUICreate() {
  if (gs::Engine* engine = gs::Engine::Instance()) {
    gs::LocableGuard hold(*engine);
    engine->GetPeerWrapper();
  }
  ListenToNamedControl(*this, u"btnBack", u"OnClick", this, &UIInet_FullProfile::OnBack);
  UIPagedBase::onGUICreate();
  if (IsBound() || !Bind()) return;
  InitPages(kv::kvString(u"usa,ger,rus"));
  OnPageChanged(0);
  UpdateProfile();
  UpdateKilledLost();
}

bool UIInet_FullProfile::Bind() {
  auto* nickname = FindPageControl<kv::XLabel>(*this, u"txtNickname");
  if (nickname == nullptr) return false;
  m_pNickname = nickname;
  m_pSkill = FindPageControl<UIInetSkillLabel>(*this, u"txtTacticalSkill");
  if (m_pSkill == nullptr) return false;
  for (int32_t k = 0; k < kUnitClasses; ++k) {
    const kv::kvString killed = kv::kvString::Format(u"txtKilled%d", k), lost = kv::kvString::Format(u"txtLost%d", k);
    if ((m_pKilled[k] = FindPageControl<kv::XLabel>(*this, killed.c_str())) == nullptr) return false;
    if ((m_pLost[k] = FindPageControl<kv::XLabel>(*this, lost.c_str())) == nullptr) return false;
  }
  auto* place = FindPageControl<kv::XWin>(*this, u"pnlArmyPlace");
  if (place == nullptr) return false;
  if ((m_pTotalWinsLoss = FindPageControl<kv::XLabel>(*this, u"txtWinsLoss_all")) == nullptr) return false;
  if ((m_pTotalGauge = FindPageControl<kv::XGauge>(*this, u"ggeWinProgress_all")) == nullptr) return false;
  for (int32_t army = 0; army < kArmies; ++army) {
    if (m_pArmies[army] == nullptr) {
      // A tab's block is shown by its page switch only (InitPages shows the first).
      m_pArmies[army] = new UIArmyFullProfileItem(place, army);
      m_pArmies[army]->ModifyFlags(0, kVisible);
    }
    if ((m_pTabs[army] = FindArmyControl<UIArmyTabLabel>(*this, u"txtTabArmy_", army)) == nullptr) return false;
    if ((m_pGauges[army] = FindArmyControl<kv::XGauge>(*this, u"ggeWinProgress_", army)) == nullptr) return false;
    if ((m_pWinsLoss[army] = FindArmyControl<kv::XLabel>(*this, u"txtWinsLoss_", army)) == nullptr) return false;
    if ((m_pFavoriteMarks[army] = FindArmyControl<kv::XSprite>(*this, u"sptFavoriteArmy_", army)) == nullptr) return false;
  }
  if ((m_pFavoriteArmy = FindPageControl<kv::XLabel>(*this, u"txtFavoriteArmy")) == nullptr) return false;
  if ((m_pFavoriteStats = FindPageControl<kv::XLabel>(*this, u"txtFavoriteArmyStats")) == nullptr) return false;
  m_pAwards = FindPageControl<UIInetAwardsContainer>(*this, u"cntAwards");
  return m_pAwards != nullptr;
}

void UIInet_FullProfile::OnPageChanged(int32_t index) {
  for (int32_t army = 0; army < kArmies; ++army) {
    if (m_pTabs[army] != nullptr) m_pTabs[army]->SetActive(army == index);
  }
}

void UIInet_FullProfile::UpdateProfile() {
  if (IsBound()) ReadStats([this](gs::Engine& engine, gs::StatService& stats) { ShowProfile(engine, stats); });
}

void UIInet_FullProfile::ShowProfile(gs::Engine& engine, gs::StatService& stats) {
  const gs::StatData::ProfileData* profile = nullptr;
  const gs::StatData::ArmiesScopeData* armies = nullptr;
  const int32_t profileState = stats.RequestProfileData(m_nProfileId, &profile, false);
  const int32_t armiesState = stats.RequestArmiesData(&armies, false);
  if (profileState != 3 || profile == nullptr || profile->m_nStatus != 3) return;
  OwnProfileBlock block(*profile);
  m_pNickname->SetText(profile->Nick);
  m_pSkill->SetText(block.Skill());
  WinLossSummary::Army records[kArmies];
  const gs::StatData::ArmyData* tables[kArmies] = {};
  for (int32_t army = 0; army < kArmies; ++army) {
    tables[army] = armiesState == 3 && armies != nullptr && armies->m_nStatus == 3 ? armies->GetArmy(army) : nullptr;
    const gs::StatData::ProfileArmyData* record = profile->GetArmy(army);
    records[army].known = tables[army] != nullptr;
    if (record == nullptr) continue;
    m_pArmies[army]->SetArmyData(*record, tables[army], block.Ranks());
    records[army] = {true, tables[army] != nullptr, record->Win, record->Loss};
  }
  const WinLossSummary summary = WinLossSummary::Of(records);
  for (int32_t army = 0; army < kArmies; ++army) {
    SetGauge(m_pGauges[army], summary.win[army], summary.loss[army]);
    m_pWinsLoss[army]->SetText(WinsLossText(summary.win[army], summary.loss[army]));
    m_pFavoriteMarks[army]->ModifyFlags(0, kVisible);
  }
  SetGauge(m_pTotalGauge, summary.totalWin, summary.totalLoss);
  m_pTotalWinsLoss->SetText(WinsLossText(summary.totalWin, summary.totalLoss));
  if (summary.favourite == WinLossSummary::kNoFavourite) {
    m_pFavoriteStats->SetText(kv::kvString());
    m_pFavoriteArmy->SetText(kv::kvString());
  } else {
    m_pFavoriteMarks[summary.favourite]->ModifyFlags(kVisible, 0);
    m_pFavoriteArmy->SetText(tables[summary.favourite]->ArmyName);
    m_pFavoriteStats->SetText(
        LocalizedWith(u"INET_STAT_FAVORITE_ARMY_STATS", kv::kvString::Format(u"%u", summary.share)));
  }
  if (stats.GetOwnProfileId() == static_cast<uint32_t>(m_nProfileId)) block.SaveForLoggedInAccount(engine);
}

void UIInet_FullProfile::UpdateKilledLost() {
  if (IsBound()) ReadStats([this](gs::Engine&, gs::StatService& stats) { ShowKilledLost(stats); });
}

void UIInet_FullProfile::ShowKilledLost(gs::StatService& stats) {
  const gs::StatData::ProfileExtraData* extra = nullptr;
  if (stats.RequestProfileExtraData(m_nProfileId, &extra, false) != 3 || extra == nullptr || extra->m_nStatus != 3) return;
  for (int32_t k = 0; k < kUnitClasses; ++k) {
    const gs::StatData::UnitKilledLost counts = extra->GetKilledLost(k + 1);
    SetCount(m_pKilled[k], counts.Killed);
    SetCount(m_pLost[k], counts.Lost);
  }
  m_awards = extra->Awards;
  m_pAwards->SetAwards(&m_awards);
}

void UIInet_FullProfile::OnBack() {
  kv::XWin* parent = GetParent();
  kv::XWin* replaced = parent != nullptr && m_nReplacedId >= 0 ? parent->FindChildById(m_nReplacedId, true) : nullptr;
  if (UIAppMain* main = UIAppMain::Get()) {
    main->FadeBetween(this, replaced, kFadeAndDestroy);
    return;
  }
  // No main window to fade in: the same end at once.
  if (replaced != nullptr) replaced->ModifyFlags(kVisible, 0);
  Destroy();
}
