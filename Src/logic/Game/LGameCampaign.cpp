/*
 * Runs a campaign as one long-lived mode whose battles come and go. The screen's events fill
 * m_params and StartGame runs a battle from them; StopGame judges that battle while its client and
 * state still exist, writes a win into the profile, then lets the base take the battle down.
 * Progress lives in the profile settings and not in the mode, so a save carries the campaign's
 * settings subtree, and FillSaveInfo finds the next mission from the stored index.
 */
#include "logic/Game/LGameCampaign.h"

#include <set>

#include "app/Process/ScreenFactory.h"
#include "app/Profile/Profile.h"
#include "logic/Combat/Combatant.h"
#include "logic/Combat/CombatState.h"
#include "logic/Core/CombatStateAccessor.h"
#include "logic/Game/MainProcess.h"
#include "logic/Game/ScreenEvents.h"
#include "logic/Lockstep/GameClient.h"
#include "zorez/Archive/Archive.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMNodeCollection.h"
#include "zorez/Data/kvDMQuery.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Text/Words.h"

namespace logic {

namespace {

constexpr std::u16string_view kSeparators = u" ,;:\t.";
constexpr uint32_t kMaxMissions = 2048;

kv::kvString TextSetting(const app::Profile& profile, const kv::kvString& path) {
  return profile.GetValue(path, Variant::fromWString(kv::kvString())).toWString();
}

// A setting that is not there reads as 0, so a campaign without stored progress stands at mission
// index 0.
int32_t IntSetting(const app::Profile& profile, const kv::kvString& path) {
  return profile.GetValue(path, Variant::fromInt(0)).toInt();
}

// Sets the value, creating the node when the settings have none yet (a new campaign's progress).
void StoreSetting(app::Profile& profile, const kv::kvString& path, const Variant& value) {
  if (profile.SetValue(path, value)) return;
  // The tree is given the expanded path, because a name such as "$CURRENT_CAMPAIGN" is resolved by
  // the profile.
  if (kv::kvDMNode* tree = profile.GetWorkingTree()) tree->SetValueByPath(profile.ExpandPath(path), value);
}

// The settings node holding every campaign's subtree; null when the settings have none.
kv::kvDMNode* CampaignsNode(const app::Profile& profile) {
  kv::kvDMNode* tree = profile.GetWorkingTree();
  return tree != nullptr ? tree->GetChildByPath(u"settings/campaigns") : nullptr;
}

}  // namespace

kv::kvString AddOpenMission(const kv::kvString& stored, const kv::kvString& scenario) {
  // The set both sorts and drops repeats: "m2;m1 m2" with scenario "m3" gives "m1, m2, m3", and
  // winning "m3" again leaves that text unchanged.
  std::set<kv::kvString> names;
  for (std::u16string_view word : kv::SplitWords(stored, kSeparators)) names.emplace(word);
  names.insert(scenario);
  kv::kvString joined;
  for (const kv::kvString& name : names) {
    if (!joined.empty()) joined += u", ";
    joined += name;
  }
  return joined;
}

bool IsKnownCampaign(const kv::kvString& name) {
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  if (data == nullptr || name.empty()) return false;
  // Held until the return, since the collection's nodes and their name attributes are read in
  // place.
  kv::kvDataManager::DataLockGuard hold(*data);
  kv::kvDMNodeCollection campaigns(kMaxMissions);
  data->FindNodes(LGameCampaign::kCampaignsData, campaigns);
  for (uint32_t i = 0; i < campaigns.Count(); ++i) {
    const kv::kvString* own = campaigns.getItem(i)->GetAttribute(u"name");
    if (own != nullptr && *own == name) return true;
  }
  return false;
}

LGameCampaign::LGameCampaign() : LGameBase(hrxLogicEntryMain::GetInstance(), u"LGameCampaign") {
  m_ruleFlags = kRuleFlags;
}

LGameCampaign::~LGameCampaign() {
  if (m_screen) m_screen->QueueEvent(app::FrontEndScreen::kEventClose, 0);
}

bool LGameCampaign::onInitInstance() {
  app::ScreenFactory* screens = app::FindScreenFactory("logic::LGameCampaign::onInitInstance");
  m_screen = screens ? screens->CreateCampaignScreen() : nullptr;
  // Without a screen the mode still starts; it just has no events to listen to.
  if (m_screen == nullptr) return true;
  ListenToScreenEvent(this, *m_screen, u"StartCombat", &LGameCampaign::OnStartCombat);
  ListenToScreenEvent(this, *m_screen, u"UpdateCombatParam", &LGameCampaign::OnUpdateCombatParam);
  m_screen->PostAttach();
  return true;
}

void LGameCampaign::OnStartCombat() {
  OnUpdateCombatParam();
  // StartGame takes a reference, so it gets a copy: a change to m_params during the start cannot
  // alter its argument.
  const COMBAT_PARAMS params = m_params;
  StartGame(params);
}

void LGameCampaign::OnUpdateCombatParam() {
  m_params.Read(CurrentEventStorage(*this));
  // Set after Read, so a campaign battle is local whatever mode the event carries.
  m_params.mode = COMBAT_PARAMS::kModeLocal;
}

bool LGameCampaign::StopGame() {
  bool won = false;
  const CombatState* state = GetCurrentCombatState();
  app::Profile* profile = app::Profile::Instance();
  // Only a battle that reached its end can count as won; one left early changes no progress. The
  // state must be read here, because the base stop destroys the client and the server.
  if (GetCurrentGameClient() != nullptr && state != nullptr && state->m_isEndGame && profile != nullptr) {
    // Combatant 0 is the player's side, the same id that FillSaveInfo reports as localCombatantID.
    const Combatant* first = state->GetCombatant(0);
    won = first != nullptr && (first->m_combatantState & Combatant::kStateWon) != 0;
  }
  if (won) {
    StoreSetting(*profile, kMissionSetting, Variant::fromInt(IntSetting(*profile, kMissionSetting) + 1));
    if (m_screen) m_screen->QueueEvent(kEventMissionWon, kMissionWonValue);
    StoreSetting(*profile, kOpenMissionsSetting,
                 Variant::fromWString(AddOpenMission(TextSetting(*profile, kOpenMissionsSetting), m_params.scenario)));
    profile->SaveCurrentProfile();
  }
  const bool stopped = LGameBase::StopGame();
  // The save comes after the base stop: with the client gone, FillSaveInfo describes the campaign
  // screen with the mission index already advanced, not the battle just won.
  if (won) {
    if (MainProcess* process = MainProcess::Instance()) process->SaveGame(kv::kvString());
  }
  return stopped;
}

bool LGameCampaign::FillSaveInfo(GAME_INFO& info) {
  app::Profile* profile = app::Profile::Instance();
  const kv::kvString campaign = profile != nullptr ? TextSetting(*profile, kCurrentSetting) : kv::kvString();
  // An empty campaign name would give a path with no campaign in it, so the points are then left
  // as the caller set them.
  if (profile != nullptr && !campaign.empty())
    info.campaignPoints = IntSetting(*profile, kCampaignsSetting + campaign + u"/progress/points");
  info.difficulty = m_params.difficulty;
  info.localCombatantID = 0;
  const CombatState* state = GetCurrentCombatState();
  // A game client means a battle is running; without one the save describes the screen between
  // battles.
  if (GetCurrentGameClient() != nullptr) {
    info.type = u"campaign";
    info.scenario = m_params.scenario;
    if (state != nullptr) info.gameTime = state->GetTime();
    return true;
  }
  info.type = u"nest";
  const int32_t index = profile != nullptr ? IntSetting(*profile, kMissionSetting) : 0;
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  kv::kvString query;
  if (data == nullptr ||
      !kv::kvDMQuery::Build(query, u"/root/preferences/campaigns/campaigns/campaign[@name='%s']/missions/mission",
                            {std::u16string_view(campaign)}))
    return false;
  kv::kvDataManager::DataLockGuard hold(*data);
  kv::kvDMNodeCollection missions(kMaxMissions);
  data->FindNodes(query, missions);
  // The index counts from 0 and moves up by one with each win: after the last of 3 missions it is
  // 3, which is no longer below the count, so the answer is false. By then info is partly filled.
  if (index < 0 || static_cast<uint32_t>(index) >= missions.Count()) return false;
  info.scenario = missions.getItem(static_cast<uint32_t>(index))->getValue().toWString();
  return true;
}

void LGameCampaign::SerializeModeData(kv::Archive& ar) {
  app::Profile* profile = app::Profile::Instance();
  kv::kvDMNode* campaigns = profile != nullptr ? CampaignsNode(*profile) : nullptr;
  std::u16string name;
  std::unique_ptr<kv::kvDMNode> subtree;
  if (ar.IsSaving()) {
    const kv::kvString current = profile != nullptr ? TextSetting(*profile, kCurrentSetting) : kv::kvString();
    kv::kvDMNode* own = campaigns != nullptr && !current.empty() ? campaigns->GetChild(current) : nullptr;
    if (own != nullptr) name = current;
    // The settings keep their node: the archive only borrows it.
    subtree.reset(own);
    ar.Write(name);
    ar.Member("campaign", subtree);
    // Without this release the unique_ptr would delete a node that still hangs in the profile's
    // tree.
    subtree.release();
    return;
  }
  // The order of reads mirrors the writes: first the name, then the subtree. Both are taken before
  // the name is judged, so a rejected campaign is still consumed from the archive.
  ar.Read(name);
  if (ar.Failed()) return;
  ar.Member("campaign", subtree);
  if (ar.Failed() || subtree == nullptr) return;
  // The name becomes a settings path ("$CURRENT_CAMPAIGN"): only a campaign of the data tree whose
  // settings exist may replace them; anything else is discarded and "current" stays.
  const kv::kvString campaign(name);
  kv::kvDMNode* old = campaigns != nullptr ? campaigns->GetChild(campaign) : nullptr;
  if (old == nullptr || !IsKnownCampaign(campaign) || subtree->GetName() != std::u16string_view(campaign) ||
      campaigns->GetChild(u"current") == nullptr) {
    kv::kvLog::Error(u"%S: the saved campaign '%s' is not one of this game's; its settings are discarded",
                     "logic::LGameCampaign::SerializeModeData", campaign.c_str());
    // The unique_ptr frees the rejected subtree here, and the settings are untouched because
    // nothing was written before the check.
    return;
  }
  profile->SetValue(kCurrentSetting, Variant::fromWString(campaign));
  // The old subtree is detached before the loaded one is added, so two children never share the
  // campaign's name. It is freed at the end of the function, while the tree takes over the new
  // node.
  std::unique_ptr<kv::kvDMNode> replaced(old->Detach());
  campaigns->AddChild(subtree.release());
}

}  // namespace logic
