// The campaign's medals and upgrades and the end of the mission. The campaign's settings live in
// the user's profile, which the interface thread shares: every access holds the data lock.
#include <optional>
#include <string_view>

#include "app/Profile/Profile.h"
#include "logic/Core/DataLock.h"
#include "logic/Core/RuleFlags.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "zorez/Data/Variant.h"
#include "zorez/Data/kvDMQuery.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Text/Words.h"

namespace logic {

namespace {

// The upgrade name that stands for the campaign's stored upgrades (exact, case-sensitive).
constexpr std::u16string_view kProfileUpgrades = u"UserProfile";
constexpr const char16_t* kCurrentCampaign = u"settings/campaigns/current";

// The data lock while it lives, when there is a data manager.
class CampaignSettingsLock {
 public:
  CampaignSettingsLock() {
    if (kv::kvDataManager* data = kv::kvDataManager::Instance()) m_hold.emplace(*data);
  }

 private:
  std::optional<DataLock> m_hold;
};

// The path of the current campaign's setting; false without a current campaign, or when its name
// could change what the path names (logged by the builder).
bool CampaignSettingPath(const app::Profile& profile, const char16_t* leaf, kv::kvString& path) {
  const kv::kvString campaign = profile.GetValue(kCurrentCampaign, Variant::fromWString(kv::kvString())).toWString();
  if (campaign.empty()) return false;
  return kv::kvDMQuery::Build(path, u"settings/campaigns/%s/%s", {std::u16string_view(campaign), std::u16string_view(leaf)});
}

}  // namespace

kv::kvString ScenarioTracker::readCampaignSetting(const char16_t* leaf) {
  const app::Profile* profile = app::Profile::Instance();
  kv::kvString path;
  if (profile == nullptr || !CampaignSettingPath(*profile, leaf, path)) return kv::kvString();
  return profile->GetValue(path, Variant::fromWString(kv::kvString())).toWString();
}

bool ScenarioTracker::writeCampaignSetting(const char16_t* leaf, const kv::kvString& value) {
  app::Profile* profile = app::Profile::Instance();
  kv::kvString path;
  if (profile == nullptr || !CampaignSettingPath(*profile, leaf, path)) return false;
  return profile->SetValue(path, Variant::fromWString(value));
}

void ScenarioTracker::giveMedal(const kv::kvString& medal) {
  m_lastGivenMedalList.push_back(medal);
  m_playerMedalSet.insert(medal);
}

void ScenarioTracker::endGame() {
  if (m_isEndGame) return;
  m_isEndGame = true;
  CampaignSettingsLock hold;
  if (m_playerMedalSet.empty() || !gameHasRule(kRuleCampaignSettings)) return;
  kv::kvString joined;
  for (const kv::kvString& medal : m_playerMedalSet) {
    if (!joined.empty()) joined += u",";
    joined += medal;
  }
  // The whole set, so that the stored list always equals what the player holds. A campaign
  // without a medals node keeps its settings; the profile is saved all the same.
  writeCampaignSetting(u"medals", joined);
  if (app::Profile* profile = app::Profile::Instance()) profile->SaveCurrentProfile();
}

void ScenarioTracker::addUpgrade(int32_t combatantId, const kv::kvString& name) {
  CombatantInfo* combatant = findCombatant(combatantId);
  if (name != kProfileUpgrades) {
    if (combatant != nullptr) combatant->upgrades.insert(name);
    return;
  }
  if (!gameHasRule(kRuleCampaignSettings)) return;
  CampaignSettingsLock hold;
  const kv::kvString stored = readCampaignSetting(u"upgrades");
  if (combatant == nullptr) return;
  for (std::u16string_view upgrade : kv::SplitWords(stored, u" ,")) combatant->upgrades.emplace(upgrade);
}

void ScenarioTracker::addModifier(int32_t combatantId, const kv::kvString& name) {
  if (CombatantInfo* combatant = findCombatant(combatantId)) combatant->modifiers.insert(name);
}

}  // namespace logic
