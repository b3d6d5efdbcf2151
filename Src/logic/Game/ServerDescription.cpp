/*
 * Turns start parameters and scenario entries into the "_server" branch. The checks come first, so
 * a refused call leaves the tree unchanged. After that the old branch is replaced, one local
 * client is created, and its combatants are collected in a list that settles their order before
 * they are attached. A replay throws that list away and puts a single observer in its place.
 */
#include "logic/Game/ServerDescription.h"

#include <deque>
#include <set>
#include <string>

#include "app/Random/Random.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMNodeCollection.h"
#include "zorez/Log/kvLog.h"

namespace logic {
namespace {

kv::kvString Decimal(int64_t value) { return kv::kvString(std::to_string(value).c_str()); }

// The attribute's text, or empty.
kv::kvString AttributeOf(kv::kvDMNode* node, const char16_t* name) {
  const kv::kvString* text = node->GetAttribute(name);
  return text != nullptr ? *text : kv::kvString();
}

// Parses the leading number, so "12abc" gives 12. Missing, non-numeric or out-of-range text gives
// 0, because stoll throws on what it cannot convert and the catch turns that into 0.
int32_t IdOf(kv::kvDMNode* entry) {
  const std::string text = AttributeOf(entry, u"id").ToUtf8();
  try {
    size_t used = 0;
    const long long value = std::stoll(text, &used);
    if (used == 0 || value < INT32_MIN || value > INT32_MAX) return 0;
    return static_cast<int32_t>(value);
  } catch (...) {
    return 0;
  }
}

// The slot's replacement text when the start parameters have one, else the scenario's.
kv::kvString Override(const COMBAT_PARAMS::SlotTexts& slots, int32_t id, kv::kvString scenarioText) {
  auto it = slots.find(id);
  return it != slots.end() ? it->second : scenarioText;
}

kv::kvDMNode* AddNode(kv::kvDMNode* parent, const char16_t* name) { return parent->AddChild(new kv::kvDMNode(name)); }

}  // namespace

bool BuildServerDescription(const COMBAT_PARAMS& params, kv::kvDMNode* scenario, app::Random& uidSource) {
  if (scenario == nullptr || (params.mode != COMBAT_PARAMS::kModeLocal && params.mode != COMBAT_PARAMS::kModeReplay))
    return false;
  kv::kvDMNodeCollection entries(kMaxScenarioCombatants);
  scenario->FindNodes(u"combat/combatants/*", entries);
  if (entries.Count() == 0) {
    kv::kvLog::ErrorOn(kv::kLogChannelFile | kv::kLogChannelStatus, u"Invalid scenario preferences. RTFM");
    return false;
  }
  // Removed only after entries were found, and detached from its parent before it is deleted.
  if (kv::kvDMNode* old = scenario->GetChild(u"_server")) delete old->Detach();

  kv::kvDMNode* client = AddNode(AddNode(AddNode(scenario, u"_server"), u"clients"), u"client");
  // The conversion to a signed number means the uid text can carry a minus sign.
  const auto uid = static_cast<int32_t>(uidSource.NextUInt());
  AddNode(client, u"uid")->setValue(Variant::fromWString(u"LocalUID_" + Decimal(uid)));
  kv::kvDMNode* combatants = AddNode(client, u"combatants");

  // Combatants the start parameters give a player to come first (the latest of them first).
  std::deque<kv::kvDMNode*> list;
  std::set<int32_t> used;
  const kv::kvString difficulty = Decimal(params.difficulty);
  for (kv::kvDMNode* entry : entries) {
    const int32_t id = IdOf(entry);
    auto* node = new kv::kvDMNode(u"combatant");
    node->SetAttribute(u"id", Decimal(id).c_str());
    node->SetAttribute(u"mode", Override(params.modes, id, AttributeOf(entry, u"mode")).c_str());
    node->SetAttribute(u"race", Override(params.races, id, AttributeOf(entry, u"race")).c_str());
    node->SetAttribute(u"difficulty", difficulty.c_str());
    // With entries 0, 1, 2 and players on 1 and 2, the list ends up as 2, 1, 0.
    if (params.combatants.count(id) != 0)
      list.push_front(node);
    else
      list.push_back(node);
    used.insert(id);
  }
  if (params.mode == COMBAT_PARAMS::kModeReplay) {
    // A replay is watched: the local client gets one observer in the first free slot.
    for (kv::kvDMNode* node : list) delete node;
    list.clear();
    // Lowest id from 0 up that no scenario entry uses: ids 0, 1 and 3 give the observer 2.
    int32_t free = 0;
    while (used.count(free) != 0) ++free;
    auto* observer = new kv::kvDMNode(u"combatant");
    observer->SetAttribute(u"id", Decimal(free).c_str());
    observer->SetAttribute(u"mode", u"observer");
    observer->SetAttribute(u"race", u"neutral");
    list.push_back(observer);
  }
  // Until here the nodes have no parent, which is why the replay branch deletes them itself.
  for (kv::kvDMNode* node : list) combatants->AddChild(node);
  return true;
}

}  // namespace logic
