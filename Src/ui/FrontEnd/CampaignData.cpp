/*
 * Reads campaign missions and upgrades from the settings tree, and the player's progress from the
 * profile. Functions that walk the tree hold the data lock while they do so and hand back copies,
 * so callers keep no nodes. The profile stores upgrades and medals as separated text, which the
 * Split functions take apart and JoinUpgrades puts together again. IsBought and IsAvailable work
 * only on lists passed in, so ReadProgress and ReadUpgradeLevels come first.
 */
#include "ui/FrontEnd/CampaignData.h"

#include <algorithm>
#include <string_view>

#include "app/Profile/Profile.h"
#include "ui/FrontEnd/ScenarioLookup.h"
#include "zorez/Data/Variant.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMNodeCollection.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Log/kvLog.h"

namespace {

constexpr const char16_t* kCampaignNode = u"/root/preferences/campaigns/campaigns/campaign[@name='%s']";
constexpr const char16_t* kMissionsPath = u"missions/mission";
constexpr const char16_t* kUntitled = u"untitled";

// Cuts at each separator and drops empty pieces. For "a, b" with space and comma: "a" ends at 1,
// the piece at 2 is empty, and "b" runs from 3 to the end at 4.
std::vector<kv::kvString> Split(const kv::kvString& text, std::u16string_view separators) {
  std::vector<kv::kvString> pieces;
  const std::u16string_view all(text);
  size_t position = 0;
  while (position <= all.size()) {
    // The min turns "not found" into the text's length. Without it, end + 1 would wrap to 0 and
    // the loop would start over for ever.
    const size_t end = std::min(all.find_first_of(separators, position), all.size());
    if (end > position) pieces.emplace_back(all.substr(position, end - position));
    position = end + 1;
  }
  return pieces;
}

kv::kvString TextAt(kv::kvDMNode& node, std::u16string_view path, const char16_t* fallback) {
  return node.GetValueByPath(path, Variant::fromWString(fallback)).toWString();
}

// The campaign's mission entries in document order (under the data lock held by the caller).
void FindMissions(kv::kvDataManager& data, const kv::kvString& campaign, kv::kvDMNodeCollection& missions) {
  kv::kvDMNode* node = frontend::FindNamed(data, kCampaignNode, campaign);
  // An unknown campaign adds nothing, so callers see it as one with zero missions.
  if (node != nullptr) node->FindNodes(kMissionsPath, missions);
}

}  // namespace

int32_t CountCampaignMissions(const kv::kvString& campaign) {
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  if (data == nullptr) return 0;
  // Declared before the collection, so the lock outlives it.
  kv::kvDataManager::DataLockGuard hold(*data);
  kv::kvDMNodeCollection missions;
  FindMissions(*data, campaign, missions);
  return static_cast<int32_t>(missions.Count());
}

namespace campaign {

// Each value has a fallback, so an empty profile still gives a usable result. The mission index is
// passed on unclamped, since FindShownMission treats a negative one specially.
Progress ReadProgress(const app::Profile& profile) {
  Progress progress;
  const auto integer = [&](const char16_t* path, int32_t fallback) {
    return profile.GetValue(path, Variant::fromInt(fallback)).toInt();
  };
  const auto text = [&](const char16_t* path) { return profile.GetValue(path, Variant::fromWString(u"")).toWString(); };
  progress.name = text(u"settings/campaigns/current");
  progress.mission = integer(u"$CURRENT_CAMPAIGN/progress/mission", 0);
  // A stored 7 becomes 2 and a stored -1 becomes 0; with nothing stored it is 1.
  progress.difficulty = std::clamp(integer(u"$CURRENT_CAMPAIGN/progress/difficulty", 1), 0, 2);
  progress.points = integer(u"$CURRENT_CAMPAIGN/progress/points", 0);
  progress.upgrades = SplitUpgrades(text(u"$CURRENT_CAMPAIGN/upgrades"));
  progress.medals = SplitMedals(text(u"$CURRENT_CAMPAIGN/medals"));
  return progress;
}

// Accepts more separators than medals do: "a.b" is two upgrades but a single medal.
std::vector<kv::kvString> SplitUpgrades(const kv::kvString& text) { return Split(text, u" ,;:\t."); }

std::vector<kv::kvString> SplitMedals(const kv::kvString& text) { return Split(text, u" ,"); }

// The inverse of SplitUpgrades for ids without separators in them. Empty ids are left out, as they
// would not survive the next split.
kv::kvString JoinUpgrades(const std::set<kv::kvString>& ids) {
  // std::set of kvString orders by UTF-16 code unit, which is the stored order.
  kv::kvString joined;
  for (const kv::kvString& id : ids) {
    if (id.empty()) continue;
    if (!joined.empty()) joined += u",";
    joined += id;
  }
  return joined;
}

// The lower bound is applied last, so a count of 0 gives 0 and not -1. With 5 missions, a stored 7
// shows 4 and a stored -1 shows 0.
int32_t ShownMission(int32_t storedIndex, int32_t count) { return std::max(0, std::min(storedIndex, count - 1)); }

// Fills out only on success; on each failure it returns false with out untouched.
bool FindShownMission(const kv::kvString& campaign, int32_t storedIndex, Mission& out) {
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  if (data == nullptr) return false;
  kv::kvDataManager::DataLockGuard hold(*data);
  kv::kvDMNodeCollection missions;
  FindMissions(*data, campaign, missions);
  if (missions.Count() == 0) {
    kv::kvLog::Error(u"UICampaign::InitMissionPage: Invalid campaign settings!");
    return false;
  }
  // Logged but not fatal: the first mission is shown.
  if (storedIndex < 0) kv::kvLog::Error(u"UICampaign::InitMissionPage: Campaign is closed in default profile!");
  const int32_t count = static_cast<int32_t>(missions.Count());
  const int32_t index = ShownMission(storedIndex, count);
  // The index is in range here, because the count is at least 1 and ShownMission has clamped it.
  const kv::kvString scenario = missions.getItem(static_cast<uint32_t>(index))->getValue().toWString();
  kv::kvDMNode* node = frontend::FindScenario(*data, scenario);
  if (node == nullptr) {
    kv::kvLog::Error(u"Invalid campaign settings");
    return false;
  }
  out.index = index;
  out.scenario = scenario;
  out.caption = TextAt(*node, u"UI/caption", kUntitled);
  out.description = TextAt(*node, u"UI/description", kUntitled);
  // Also true when the stored index lies past the end, as that shows the last mission.
  out.closing = index == count - 1;
  return true;
}

// Does nothing for campaigns with any other number of missions. The data lock taken for counting
// is released before the profile is touched. False can also mean that the branch was reset but
// saving failed.
bool ResetSingleEntryCampaign(app::Profile& profile, const kv::kvString& campaign) {
  if (campaign.empty() || CountCampaignMissions(campaign) != 1) return false;
  const kv::kvString path = frontend::QueryWithName(u"settings/campaigns/%s", campaign);
  if (path.empty()) return false;
  // The branch takes the defaults' copy under the profile's lock (the logic thread writes the
  // same tree), and is saved at once.
  if (!profile.ResetBranch(path)) return false;
  return profile.SaveCurrentProfile();
}

// Walks groups, then their upgrades, then the entries for this campaign, and flattens them into
// one list in the order found.
std::vector<UpgradeLevel> ReadUpgradeLevels(const kv::kvString& campaign) {
  std::vector<UpgradeLevel> levels;
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  if (data == nullptr) return levels;
  kv::kvDataManager::DataLockGuard hold(*data);
  kv::kvDMNodeCollection groups;
  data->FindNodes(u"/root/preferences/campaigns/upgrades/item", groups);
  const kv::kvString ofCampaign = frontend::QueryWithName(u"item[@campaign='%s']", campaign);
  if (ofCampaign.empty()) return levels;
  for (uint32_t g = 0; g < groups.Count(); ++g) {
    kv::kvDMNode* group = groups.getItem(g);
    // A group without a UI child is skipped with all its upgrades.
    if (group->GetChild(u"UI") == nullptr) continue;
    kv::kvDMNodeCollection upgrades;
    group->FindNodes(u"items/item", upgrades);
    for (uint32_t u = 0; u < upgrades.Count(); ++u) {
      kv::kvDMNodeCollection found;
      upgrades.getItem(u)->FindNodes(ofCampaign, found);
      for (uint32_t l = 0; l < found.Count(); ++l) {
        kv::kvDMNode* node = found.getItem(l);
        const kv::kvString* id = node->GetAttribute(u"text_uid");
        const kv::kvString* level = node->GetAttribute(u"level");
        UpgradeLevel entry;
        entry.id = id != nullptr ? *id : kv::kvString();
        // An entry without a level gets 0, so its level does not hold it back from mission 0 on.
        entry.level = level != nullptr ? Variant::fromWString(*level).toInt() : 0;
        entry.price = node->GetValueByPath(u"price", Variant::fromInt(0)).toInt();
        // Ids must be unique, because dependencies and purchases refer to them; the first entry
        // wins. Entries without an id share the empty one, so only the first of those is kept.
        if (std::any_of(levels.begin(), levels.end(), [&](const UpgradeLevel& seen) { return seen.id == entry.id; })) {
          kv::kvLog::Error(u"UICampaign::InitUpgradesPage: Identical upgrade UIDs: %s", entry.id.c_str());
          continue;
        }
        kv::kvDMNodeCollection dependencies;
        node->FindNodes(u"dependency/text_uid", dependencies);
        for (uint32_t d = 0; d < dependencies.Count(); ++d)
          entry.dependencies.push_back(dependencies.getItem(d)->getValue().toWString());
        levels.push_back(std::move(entry));
      }
    }
  }
  return levels;
}

bool IsBought(const kv::kvString& id, const std::vector<kv::kvString>& bought) {
  return std::find(bought.begin(), bought.end(), id) != bought.end();
}

// Tests only level and dependencies; price and whether the upgrade is already bought are left to
// the caller. Level 2 is closed at mission 1 and open at mission 2.
bool IsAvailable(const UpgradeLevel& level, int32_t mission, const std::vector<UpgradeLevel>& levels,
                 const std::vector<kv::kvString>& bought) {
  if (level.level > mission) return false;
  for (const kv::kvString& dependency : level.dependencies) {
    const bool known =
        std::any_of(levels.begin(), levels.end(), [&](const UpgradeLevel& other) { return other.id == dependency; });
    // A dependency must be both listed and bought: one that is bought but absent from levels still
    // blocks.
    if (!known || !IsBought(dependency, bought)) return false;
  }
  return true;
}

bool AddBoughtUpgrade(app::Profile& profile, const kv::kvString& id) {
  const kv::kvString path(u"$CURRENT_CAMPAIGN/upgrades");
  const std::vector<kv::kvString> stored = SplitUpgrades(profile.GetValue(path, Variant::fromWString(u"")).toWString());
  // The set removes duplicates and sorts: adding "a" to a stored "b,a" writes "a,b".
  std::set<kv::kvString> ids(stored.begin(), stored.end());
  ids.insert(id);
  if (!profile.SetValue(path, Variant::fromWString(JoinUpgrades(ids)))) return false;
  // If saving fails the result is false, although the profile in memory already holds the new
  // list.
  return profile.SaveCurrentProfile();
}

}  // namespace campaign
