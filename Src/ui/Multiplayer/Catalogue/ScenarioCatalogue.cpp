/*
 * Reads the data tree to find out which game type a scenario is built for, and lists or captions
 * scenarios from the same nodes. A lookup by name leads to the scenario node; its human combatants
 * are then reduced to a number of teams and a team size, which is compared with what the game type
 * tables give. The three public functions take the data lock before they touch a node and copy
 * what they return, so no node pointer outlives the lock.
 */
#include "ui/Multiplayer/Catalogue/ScenarioCatalogue.h"

#include <set>
#include <string_view>

#include "app/Localization/Localization.h"
#include "ui/Multiplayer/Catalogue/GameTypes.h"
#include "zorez/Data/Variant.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMNodeCollection.h"
#include "zorez/Data/kvDMQuery.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Text/NumberText.h"

namespace {

constexpr std::u16string_view kScenarioByName = u"/root/game/scenarios/*/scenario[@name='%s']";
constexpr std::u16string_view kMultiplayerMissions =
    u"/root/preferences/campaigns/campaigns/campaign[@name='multiplayer']/*/mission";
constexpr std::u16string_view kHumans = u"combat/combatants/*[@mode='human']";

// The caller must hold the data lock for as long as it uses the node. Null means either that the
// name could not be put into the path or that no scenario has it, and callers treat both alike.
kv::kvDMNode* FindScenarioNode(kv::kvDataManager& data, const kv::kvString& name) {
  kv::kvString query;
  if (!kv::kvDMQuery::Build(query, kScenarioByName, {std::u16string_view(name)})) return nullptr;
  return data.GetNode(query);
}

// The localised text of the key at the path; empty for none.
kv::kvString LocalizedValue(kv::kvDMNode& node, std::u16string_view path) {
  // A missing key is never passed to Localize. The empty answer lets callers fall back to the
  // scenario's name.
  const kv::kvString key = node.GetValueByPath(path, Variant()).toWString();
  return key.empty() ? kv::kvString() : kv::kvString(app::Localize(key, false));
}

// A missing attribute and an empty one look the same to the callers: a human without "enemies"
// simply has no enemies.
kv::kvString Attribute(kv::kvDMNode& node, std::u16string_view name) {
  const kv::kvString* value = node.GetAttribute(name);
  return value != nullptr ? *value : kv::kvString();
}

// The integers of an enemy list, split at comma, blank and semicolon.
std::set<int32_t> EnemySet(std::u16string_view text) {
  // A set, so order and repeats do not matter: "2, 3" and "3;2;2" both give {2, 3}.
  std::set<int32_t> enemies;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of(u", ;", start);
    if (end == std::u16string_view::npos) end = text.size();
    // Neighbouring separators, as in "2, 3", leave an empty piece between them, which must not be
    // parsed as a number.
    if (end > start) enemies.insert(kv::ParseLeadingInt32(text.substr(start, end - start)));
    start = end + 1;
  }
  return enemies;
}

// Counts the distinct enemy sets to get the teams, divides the humans among them and then checks
// that the order in the data really follows that split. With the lists "2,3", "2,3", "0,1", "0,1"
// there are the sets {2,3} and {0,1}, so 2 teams of 4 / 2 = 2; humans 0 and 1 are checked against
// the text of human 0, humans 2 and 3 against that of human 2.
int32_t GameTypeOf(kv::kvDMNode& scenario) {
  kv::kvDMNodeCollection humans;
  scenario.FindNodes(kHumans, humans);
  std::set<std::set<int32_t>> teamEnemies;
  for (kv::kvDMNode* human : humans) {
    std::set<int32_t> enemies = EnemySet(Attribute(*human, u"enemies"));
    if (!enemies.empty()) teamEnemies.insert(std::move(enemies));
  }
  const int32_t teams = static_cast<int32_t>(teamEnemies.size());
  // Leaves before the division below; no humans, or none with enemies, ends here.
  if (teams == 0) return kNoGameType;
  // Each set came from at least one human, so teams is at most the number of humans. The size is
  // therefore 1 or more and the indices below stay inside the collection.
  const int32_t perTeam = static_cast<int32_t>(humans.Count()) / teams;
  for (int32_t t = 0; t < teams; ++t) {
    // The first human of a block sets the text for its whole team.
    const kv::kvString teamText = Attribute(*humans.getItem(static_cast<uint32_t>(t * perTeam)), u"enemies");
    for (int32_t m = 0; m < perTeam; ++m) {
      const int32_t k = t * perTeam + m;
      kv::kvDMNode& human = *humans.getItem(static_cast<uint32_t>(k));
      const kv::kvString* id = human.GetAttribute(u"id");
      int32_t value = -1;
      // The id must be the human's position in the collection, since enemy lists refer to ids. A
      // missing or unreadable id fails as well.
      if (id == nullptr || !kv::TryParseLeadingInt32(*id, value) || value != k) return kNoGameType;
      // Compares the texts, not the sets: "2,3" and "3,2" count as one team above, yet within one
      // block they make the scenario fit no type.
      if (Attribute(human, u"enemies") != teamText) return kNoGameType;
    }
  }
  // kNoGameType is also the end of the valid types, so a new type must be numbered below it. The
  // lowest matching type wins.
  for (int32_t type = 0; type < kNoGameType; ++type)
    if (GetGameTypeTeams(type) == teams && GetGameTypePlayersPerTeam(type) == perTeam) return type;
  return kNoGameType;
}

}  // namespace

int32_t GetScenarioGameType(const kv::kvString& scenario) {
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  if (data == nullptr) return kNoGameType;
  const kv::kvDataManager::DataLockGuard hold(*data);
  kv::kvDMNode* node = FindScenarioNode(*data, scenario);
  return node != nullptr ? GameTypeOf(*node) : kNoGameType;
}

std::vector<ScenarioEntry> CollectMultiplayerScenarios(int32_t gameType) {
  std::vector<ScenarioEntry> entries;
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  if (data == nullptr) return entries;
  const int32_t teams = GetGameTypeTeams(gameType);
  const int32_t perTeam = GetGameTypePlayersPerTeam(gameType);
  const kv::kvDataManager::DataLockGuard hold(*data);
  kv::kvDMNodeCollection missions;
  data->FindNodes(kMultiplayerMissions, missions);
  for (kv::kvDMNode* mission : missions) {
    // The shipped data names scenarios by text; a number is no scenario name.
    const Variant value = mission->getValue();
    if (value.text() == nullptr) continue;
    const kv::kvString name = *value.text();
    kv::kvDMNode* scenario = FindScenarioNode(*data, name);
    if (scenario == nullptr) continue;
    const int32_t type = GameTypeOf(*scenario);
    // Types are matched by their shape, not their number. The first test keeps out a scenario that
    // fits no type before its teams are looked up.
    if (type == kNoGameType || GetGameTypeTeams(type) != teams || GetGameTypePlayersPerTeam(type) != perTeam) continue;
    ScenarioEntry entry;
    entry.name = Attribute(*scenario, u"name");
    entry.caption = LocalizedValue(*scenario, u"UI/caption");
    if (entry.caption.empty()) entry.caption = name;
    entry.nodeId = scenario->GetNodeId();
    entries.push_back(std::move(entry));
  }
  return entries;
}

// The defaults are written first, so each early return leaves "<UNKNOWN>" and -1 behind, while a
// description is left as the caller had it. The caption must not be the same object as the
// scenario name, which is still needed for the lookup after the caption is overwritten.
void GetScenarioCaption(kv::kvString& caption, const kv::kvString& scenario, kv::kvString* description,
                        int32_t* nodeId) {
  caption = kv::kvString(u"<UNKNOWN>");
  if (nodeId != nullptr) *nodeId = -1;
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  if (data == nullptr) return;
  const kv::kvDataManager::DataLockGuard hold(*data);
  kv::kvDMNode* node = FindScenarioNode(*data, scenario);
  if (node == nullptr) return;
  caption = LocalizedValue(*node, u"UI/caption");
  if (caption.empty()) caption = Attribute(*node, u"name");
  if (nodeId != nullptr) *nodeId = node->GetNodeId();
  if (description != nullptr) *description = LocalizedValue(*node, u"UI/description_single");
}
