#pragma once
// The campaign's definitions (read-only, in the data tree under "/root/preferences/campaigns") and
// the player's progress in them (the user settings, one branch "settings/campaigns/<name>" per
// campaign, addressed as "$CURRENT_CAMPAIGN/..." for the current one). The campaign screen, its
// pages and the front pages read and write both through these helpers, so that every reader
// applies the same defaults, clamping and list encodings.
//
// Rules:
// - Walks of the data tree hold the data manager's data lock (the logic thread writes the tree).
// - Progress writes go through app::Profile::SetValue, which writes only nodes the defaults hold;
//   every write but the difficulty is saved at once.
// - Without a data manager or a profile every read yields its default and every write fails.
#include <cstdint>
#include <set>
#include <vector>

#include "zorez/Text/kvString.h"

namespace app {
class Profile;
}

// The number of missions of the campaign (its closing entry included); 0 for no such campaign.
int32_t CountCampaignMissions(const kv::kvString& campaign);

namespace campaign {

// The progress of the current campaign, each value its default when the key is missing.
struct Progress {
  kv::kvString name;         // "settings/campaigns/current"
  int32_t mission = 0;       // raw: negative = closed
  int32_t difficulty = 1;    // 0 low, 1 medium, 2 high
  int32_t points = 0;
  std::vector<kv::kvString> upgrades;  // bought level ids
  std::vector<kv::kvString> medals;    // awarded medal ids
};

Progress ReadProgress(const app::Profile& profile);

// The ids of a stored "upgrades" text: split at " ,;:\t.", empty pieces skipped.
std::vector<kv::kvString> SplitUpgrades(const kv::kvString& text);
// The ids of a stored "medals" text: split at " ,".
std::vector<kv::kvString> SplitMedals(const kv::kvString& text);
// The stored "upgrades" text: the ids joined by "," in ascending order of their code units.
kv::kvString JoinUpgrades(const std::set<kv::kvString>& ids);

// The entry shown for the stored index among `count` missions: max(0, min(index, count - 1)).
int32_t ShownMission(int32_t storedIndex, int32_t count);

// One mission entry as the mission page shows it.
struct Mission {
  int32_t index = 0;
  kv::kvString scenario;
  kv::kvString caption;      // localisation key, "untitled" when missing
  kv::kvString description;  // localisation key, "untitled" when missing
  bool closing = false;      // the last entry: shown once the campaign is won
};

// The mission the page shows for the campaign and the stored index: a negative index logs that the
// campaign is closed and shows the first entry; false (logged) for a missing campaign, one without
// missions, or an entry whose scenario does not exist.
bool FindShownMission(const kv::kvString& campaign, int32_t storedIndex, Mission& out);

// A campaign with one mission entry keeps no progress: clears its user branch, saves and reloads,
// so that its defaults show again. False when there is nothing to reset or a step fails.
bool ResetSingleEntryCampaign(app::Profile& profile, const kv::kvString& campaign);

// One buyable level of an upgrade of the campaign.
struct UpgradeLevel {
  kv::kvString id;       // "text_uid"
  int32_t level = 0;     // offered from this mission index on
  int32_t price = 0;
  std::vector<kv::kvString> dependencies;
};

// Every level of the campaign's upgrades in document order; a second level with an id already seen
// is logged and left out.
std::vector<UpgradeLevel> ReadUpgradeLevels(const kv::kvString& campaign);

bool IsBought(const kv::kvString& id, const std::vector<kv::kvString>& bought);
// Not locked (level at most the mission index) and every dependency bought; false when a
// dependency names no level of the campaign.
bool IsAvailable(const UpgradeLevel& level, int32_t mission, const std::vector<UpgradeLevel>& levels,
                 const std::vector<kv::kvString>& bought);

// Adds the id to the current campaign's "upgrades" (kept in its stored order) and saves. False
// (nothing written) when the key is missing.
bool AddBoughtUpgrade(app::Profile& profile, const kv::kvString& id);

}  // namespace campaign
