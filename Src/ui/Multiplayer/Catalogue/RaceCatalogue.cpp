/*
 * Serves race lookups from one list that is copied out of the data tree on first use. The lookups
 * call LoadRaceNodes first, so callers need no set-up step, and searches are linear in document
 * order.
 */
#include "ui/Multiplayer/Catalogue/RaceCatalogue.h"

#include <vector>

#include "app/Localization/Localization.h"
#include "zorez/Data/Variant.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMNodeCollection.h"
#include "zorez/Data/kvDataManager.h"

namespace {

struct Race {
  int32_t nodeId;
  kv::kvString name;
  kv::kvString listText;
};

// Copies, not node pointers: a list kept for the run never points into a tree replaced meanwhile.
std::vector<Race>& Races() {
  static std::vector<Race> races;
  return races;
}

}  // namespace

void LoadRaceNodes() {
  // An empty list is the mark for "not loaded": when there was no data manager or no race node,
  // the next lookup tries again.
  if (!Races().empty()) return;
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  if (data == nullptr) return;
  // Held until the loop ends, because the collection holds pointers to nodes of the tree.
  const kv::kvDataManager::DataLockGuard hold(*data);
  kv::kvDMNodeCollection nodes;
  data->FindNodes(u"/root/preferences/prototypes/races/race", nodes);
  for (kv::kvDMNode* node : nodes) {
    const kv::kvString* name = node->GetAttribute(u"name");
    const kv::kvString listText = node->GetValueByPath(u"info/name", Variant::fromWString(u"")).toWString();
    // A race without a "name" is kept under an empty name, so it still has its place in the list.
    Races().push_back({node->GetNodeId(), name != nullptr ? *name : kv::kvString(), listText});
  }
}

kv::kvString GetRaceNameById(int32_t nodeId) {
  LoadRaceNodes();
  for (const Race& race : Races())
    if (race.nodeId == nodeId) return race.name;
  return kv::kvString();
}

int32_t GetRaceIdByName(const kv::kvString& name) {
  LoadRaceNodes();
  for (const Race& race : Races())
    if (race.name == name) return race.nodeId;
  return -1;
}

std::vector<RaceListEntry> GetRaceListEntries() {
  LoadRaceNodes();
  std::vector<RaceListEntry> entries;
  entries.reserve(Races().size());
  // Localised at each use: the tables may be read after the list was.
  for (const Race& race : Races())
    entries.push_back({race.nodeId, race.listText.empty() ? kv::kvString() : kv::kvString(app::Localize(race.listText, false))});
  return entries;
}

// Emptying the list is enough to force a new read; entries handed out earlier are copies and stay
// valid.
void ClearRaceNodes() { Races().clear(); }
