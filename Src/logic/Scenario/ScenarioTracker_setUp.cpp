// The mission set-up: the tracker filled from the scenario's data node when the battle starts.
// Everything is read in the data tree's order and entered into ordered maps, so every client
// builds the same records; the data lock is held throughout (the interface thread shares the
// scenario and settings nodes).
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/ControlPointCommands.h"
#include "logic/Combat/Combat.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/EvaluationQueue.h"
#include "logic/Core/DataLock.h"
#include "logic/Core/RuleFlags.h"
#include "logic/Movement/Grid.h"
#include "logic/Scenario/GameStatistics.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "logic/Units/Prototypes.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMNodeCollection.h"
#include "zorez/Data/kvDMQuery.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Text/NumberText.h"
#include "zorez/Text/Words.h"

namespace logic {

namespace {

// Separators of the scenario's id lists and of the stored medal list.
constexpr std::u16string_view kEnemySeparators = u", ;";
constexpr std::u16string_view kListSeparators = u" ,";
// The map properties of a control point's square in the grid.
constexpr uint32_t kControlPointProperties = 0x800007;

// A missing attribute reads as empty text, which parses as 0.
std::u16string_view Text(const kv::kvDMNode& node, const char16_t* name) {
  const kv::kvString* text = node.GetAttribute(name);
  return text != nullptr ? std::u16string_view(*text) : std::u16string_view();
}
int32_t IntOf(const kv::kvDMNode& node, const char16_t* name) { return kv::ParseLeadingInt32(Text(node, name)); }
float FloatOf(const kv::kvDMNode& node, const char16_t* name) {
  return static_cast<float>(kv::ParseLeadingDouble(Text(node, name)));
}

// A combatant's id as the battle accepts it: the whole text decimal, 0 to the largest slot. The
// battle's own reading logs the nodes it skips; the tracker skips the same ones.
bool CombatantSlotId(std::u16string_view text, int32_t& id) {
  if (text.empty() || text.size() > 2) return false;
  id = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return false;
    id = id * 10 + (c - u'0');
  }
  return id <= Combat::kMaxCombatantId;
}

std::set<int32_t> IdSet(std::u16string_view text, std::u16string_view separators) {
  std::set<int32_t> ids;
  for (std::u16string_view word : kv::SplitWords(text, separators)) ids.insert(kv::ParseLeadingInt32(word));
  return ids;
}

std::vector<kv::kvDMNode*> Nodes(kv::kvDMNode& from, std::u16string_view path) {
  kv::kvDMNodeCollection found;
  from.FindNodes(path, found);
  std::vector<kv::kvDMNode*> nodes;
  for (kv::kvDMNode* node : found) nodes.push_back(node);
  return nodes;
}

// The square the grid keeps around a point, in the point's own frame.
std::vector<GridSegment> ControlPointOutline() {
  return {{{1.0f, 1.0f}, {1.0f, -1.0f}},
          {{1.0f, -1.0f}, {-1.0f, -1.0f}},
          {{-1.0f, -1.0f}, {-1.0f, 1.0f}},
          {{-1.0f, 1.0f}, {1.0f, 1.0f}}};
}

}  // namespace

bool ScenarioTracker::Initialize(int32_t scenarioNodeId, CombatState& state) {
  reset();
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  if (data == nullptr) return false;
  DataLock hold(*data);
  kv::kvDMNode* scenario = data->GetNodeById(scenarioNodeId);
  if (scenario == nullptr) return false;
  if (m_statistics != nullptr) m_statistics->setScenarioName(kv::kvString(Text(*scenario, u"name")));

  std::map<int32_t, std::set<int32_t>> enemies;
  readCombatants(*scenario, enemies);
  // The extra record after the scenario's combatants: the side the battle adds for the neutral
  // units; it belongs to no team.
  const int32_t extraId = static_cast<int32_t>(enemies.size());
  if (m_combatants.count(extraId) == 0) insertCombatant(extraId);
  assignTeams(enemies);
  readReinforcementPoints(*scenario);
  readRaceAlerts(*data);
  readControlPoints(*scenario, state);
  countEnabledReinforcements();
  readObjectives(*scenario);

  m_eventRing.resize(kEventRingSize);
  // No start time of its own: due at the queue's next moment (time 0 at the battle's start,
  // else one millisecond on), then every period.
  auto repeater = std::make_unique<eval::Repeater<ScenarioTracker>>(this);
  repeater->Init(-1, 0, -1);
  state.m_evaluationQueue->Add(std::move(repeater));
  m_lastUpdateTime = state.GetTime();
  if (gameHasRule(kRuleCampaignSettings)) readCampaignMedals();
  return true;
}

void ScenarioTracker::readCombatants(kv::kvDMNode& scenario, std::map<int32_t, std::set<int32_t>>& enemies) {
  for (kv::kvDMNode* node : Nodes(scenario, u"combat/combatants/item")) {
    int32_t id = -1;
    if (!CombatantSlotId(Text(*node, u"id"), id)) continue;
    if (m_combatants.count(id) != 0) {
      kv::kvLog::Error(u"ScenarioTracker::Initialize: combatant %d is listed twice; the first stays.", id);
      continue;
    }
    CombatantInfo& record = insertCombatant(id);
    record.currentMoney = FloatOf(*node, u"startMoney");
    record.companyLimit = node->GetAttribute(u"companyLimit") != nullptr ? IntOf(*node, u"companyLimit") : -1;
    // No race named: none (-1), as the extra record has.
    if (!Text(*node, u"ingame_race").empty()) record.raceID = GetRacePrototype(node->GetAttribute(u"ingame_race"))->prototypeID;
    enemies.emplace(id, IdSet(Text(*node, u"enemies"), kEnemySeparators));
  }
}

// A and B are allies when B's enemy list lacks A (B's list only). The first of a group of allies
// opens a team; a later one joins the largest team among its allies that have one, and the teams
// of earlier combatants never change.
void ScenarioTracker::assignTeams(const std::map<int32_t, std::set<int32_t>>& enemies) {
  int32_t nextTeam = 0;
  for (const auto& [a, aEnemies] : enemies) {
    CombatantInfo* first = findCombatant(a);
    for (const auto& [b, bEnemies] : enemies) {
      if (bEnemies.count(a) != 0) continue;
      const CombatantInfo* second = findCombatant(b);
      if (first->teamId == -1 && second->teamId == -1)
        first->teamId = nextTeam++;
      else
        first->teamId = std::max(first->teamId, second->teamId);
    }
  }
}

void ScenarioTracker::readReinforcementPoints(kv::kvDMNode& scenario) {
  for (kv::kvDMNode* node : Nodes(scenario, u"combat/reinforcement/points/point"))
    CreateReinforcementPoint(IntOf(*node, u"combatant"), IntOf(*node, u"id"),
                             {FloatOf(*node, u"x"), FloatOf(*node, u"y")});
}

void ScenarioTracker::readRaceAlerts(kv::kvDataManager& data) {
  for (const auto& [id, combatant] : m_combatants) {
    const kv::kvString& race = GetRacePrototypeByID(static_cast<uint32_t>(combatant->raceID))->name;
    // The race's name comes from the scenario: it enters the query only as a checked value.
    kv::kvString query;
    if (!kv::kvDMQuery::Build(query, u"/root/preferences/prototypes/races/race[@name='%s']/info",
                              {std::u16string_view(race)}))
      continue;
    const kv::kvDMNode* info = data.GetNode(query);
    if (info == nullptr) continue;
    RaceTHeadInfo& head = m_race2HeadInfo[race];
    head.headTexture = kv::kvString(Text(*info, u"mp_general_texture"));
    head.artilleryAllert = kv::kvString(Text(*info, u"mp_art_attack_ev"));
    head.aviationAllert = kv::kvString(Text(*info, u"mp_air_attack_ev"));
  }
}

void ScenarioTracker::readControlPoints(kv::kvDMNode& scenario, CombatState& state) {
  for (kv::kvDMNode* node : Nodes(scenario, u"combat/controlpoints/item")) addControlPoint(*node, state);
  const std::vector<kv::kvDMNode*> objects = Nodes(scenario, u"objects/controlpoints/*");
  for (kv::kvDMNode* node : objects) addControlPoint(*node, state);
  // Only the points among the scenario's objects count for the statistics.
  if (m_statistics != nullptr) m_statistics->setControlPointCount(static_cast<int32_t>(objects.size()));
}

void ScenarioTracker::addControlPoint(kv::kvDMNode& node, CombatState& state) {
  std::unique_ptr<ControlPointInfo> info;
  if (ControlPointInfoTypeRegistered())
    info.reset(static_cast<ControlPointInfo*>(kv::kvDataManager::CreateObject(&node, ControlPointInfo::kDataTypeName)));
  if (!info) {
    kv::kvLog::Error(u"ScenarioTracker::addControlPoint: the node makes no control point.");
    return;
  }
  std::vector<kv::kvString> companies;
  for (kv::kvDMNode* prototype : Nodes(node, u"reinforcement/prototype")) {
    companies.push_back(prototype->getValue().toWString());
    info->reinforcement.insert(companies.back());
  }
  // A taken id is logged there; the refused point makes no catalogue entry either.
  ControlPoint* point = insertControlPoint(std::move(info));
  if (point == nullptr) return;
  for (const kv::kvString& company : companies) addBuyingInfo(company);

  auto* created = new dsp::cmd::CreateControlPoint();
  created->m_pointID = point->GetId();
  created->m_combatantID = point->owner;
  created->m_point = {point->info->point.x, point->info->point.y};
  created->m_radius = point->info->radius;
  created->m_flagTexture = flagTextureOf(point->owner);
  dsp::CmdQueue::getInstance()->PushLocked(created);

  Grid::MapEntityData entity(kControlPointProperties, -1);
  entity.position.x = point->info->point.x;
  entity.position.y = point->info->point.y;
  state.m_grid->addMapEntity(entity, ControlPointOutline());
}

void ScenarioTracker::readObjectives(kv::kvDMNode& scenario) {
  for (kv::kvDMNode* node : Nodes(scenario, u"combat/objectives/item")) {
    const int32_t id = IntOf(*node, u"id");
    if (m_mobs.count(id) != 0) {
      kv::kvLog::Error(u"ScenarioTracker::Initialize: objective %d is listed twice; the first stays.", id);
      continue;
    }
    MissionObjectiveInfo& objective = insertObjective(id);
    objective.type = Text(*node, u"type") == u"addition" ? 2 : 1;
    objective.description = kv::kvString(Text(*node, u"name"));
    objective.controlPoints = IdSet(Text(*node, u"controlPointID"), kListSeparators);
  }
}

void ScenarioTracker::readCampaignMedals() {
  const kv::kvString stored = readCampaignSetting(u"medals");
  for (std::u16string_view medal : kv::SplitWords(stored, kListSeparators)) m_playerMedalSet.emplace(medal);
}

}  // namespace logic
