/*
 * Turns the colour records of the data tree into colour lookups per combatant for one viewer. The
 * type registration binds record attributes to members, and the storage uses it to fill a map
 * keyed by relation. Each CombatProfile then keeps pointers into that map, not copies, so the
 * storage must stay unchanged while profiles are in use. Combatants without a profile share one
 * constant default record.
 */
#include "logic/Game/CombatProfile.h"

#include <string>
#include <string_view>

#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMNodeCollection.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Data/kvDataTypes.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Text/NumberText.h"
#include "zorez/Text/Words.h"

namespace logic {

namespace {

constexpr const char16_t* kTypeName = u"ColorProfile";

kv::DM_FieldInfoBase* Int(int32_t* member, const char16_t* name) {
  kv::DM_FieldInfoBase* field = kv::NewInt(member);
  field->name = name;
  return field;
}

// The fields in the type's order, each bound to the attribute of its name.
bool EnumerateColorProfile(void* object, int index, kv::DM_FieldInfoBase** field) {
  auto* p = static_cast<ColorProfile*>(object);
  switch (index) {
    case 0: *field = Int(&p->combatType, u"@combatType"); return true;
    case 1: *field = Int(&p->colorControlPoint, u"@colorControlPoint"); return true;
    case 2: *field = Int(&p->cpMarkerTextureIdx, u"@cpMarkerTextureIdx"); return true;
    case 3: *field = Int(&p->colorBaseMinimap, u"@colorBaseMinimap"); return true;
    case 4: *field = Int(&p->colorSelectedMinimap, u"@colorSelectedMinimap"); return true;
    case 5: *field = Int(&p->colorUnitMarker, u"@colorUnitMarker"); return true;
    case 6: *field = Int(&p->colorUnitSelection, u"@colorUnitSelection"); return true;
    case 7: *field = Int(&p->colorDefault, u"@colorDefault"); return true;
    case 8: *field = Int(&p->colorFireRangePrimary, u"@colorFireRangePrimary"); return true;
    case 9: *field = Int(&p->colorHotTrackSelected, u"@colorHotTrackSelected"); return true;
    case 10: *field = Int(&p->colorHotTrack, u"@colorHotTrack"); return true;
    case 11: *field = Int(&p->colorFireRangeSecond, u"@colorFireRangeSecond"); return true;
    // The twelve fields use indexes 0 to 11. False leaves *field untouched and marks the end of
    // the list, so a new field takes the next index without a gap.
    default: return false;
  }
}


// Lives as long as the program, so ProfileOf can hand out a reference to it.
const ColorProfile kDefaults{};

// Null means "not loaded yet". It only points at the static object inside getInstance and owns
// nothing.
CombatProfileDataStorage* g_storage = nullptr;

}  // namespace

bool ColorProfileTypeRegistered() {
  // On first use, so that registration tables in other files may ask during static start-up.
  static const bool registered =
      kv::kvDataManager::RegisterType(kTypeName, EnumerateColorProfile, kv::CreateDataRecord<ColorProfile>, kv::DestroyDataRecord<ColorProfile>);
  return registered;
}

namespace {
// Triggers the registration at static start-up even if nobody asks for it; the local static in the
// function keeps it to a single registration.
const bool g_registered = ColorProfileTypeRegistered();
}  // namespace

CombatProfileDataStorage& CombatProfileDataStorage::getInstance() {
  static CombatProfileDataStorage storage;
  // The object is constructed once, but loading depends on this pointer, so after a reset the same
  // object is filled again.
  if (g_storage == nullptr) {
    g_storage = &storage;
    storage.Load();
  }
  return storage;
}

void CombatProfileDataStorage::ResetForTests() {
  // This frees the records that existing CombatProfile objects point to; they must not be queried
  // afterwards.
  if (g_storage) g_storage->m_profiles.clear();
  g_storage = nullptr;
}

void CombatProfileDataStorage::Load() {
  m_profiles.clear();
  if (kv::kvDataManager* data = kv::kvDataManager::Instance()) {
    // Held over the search and the reading of the nodes found, because the collection refers to
    // nodes inside the tree.
    kv::kvDataManager::DataLockGuard lock(*data);
    kv::kvDMNodeCollection nodes;
    data->FindNodes(u"preferences/combat_profile/profiles/profile", nodes);
    for (kv::kvDMNode* node : nodes) {
      auto* created = static_cast<ColorProfile*>(kv::kvDataManager::CreateObject(node, kTypeName));
      if (created == nullptr) continue;
      // The range check also catches a record whose combatType was absent, since the member then
      // keeps its default of -1.
      if (created->combatType < ColorProfile::kPlayer || created->combatType > ColorProfile::kEnemy) {
        kv::kvLog::Error(u"CombatProfileDataStorage::getInstance - profile with combatType %d skipped",
                         created->combatType);
      } else {
        // The record is copied by value, which is why the created object can be destroyed just
        // below.
        m_profiles[created->combatType] = *created;
      }
      // The destroy function takes the address of a void pointer, hence the extra variable.
      // Skipped records pass through here too; otherwise they would leak.
      void* object = created;
      kv::DestroyDataRecord<ColorProfile>(&object);
    }
  }
  // Also reached when there is no data manager. Each relation then gets its own record, so Find
  // succeeds for 0 to 3, with black colours and texture 0.
  if (m_profiles.empty()) {
    for (int32_t type = ColorProfile::kPlayer; type <= ColorProfile::kEnemy; ++type) {
      ColorProfile fallback;
      fallback.combatType = type;
      m_profiles[type] = fallback;
    }
    kv::kvLog::Error(u"CombatProfileDataStorage::getInstance invalid xml data");
  } else if (m_profiles.size() != 4) {
    // Keys are limited to 0 to 3, so this means one to three profiles. They are kept as they are,
    // and Find answers null for the relations that are absent.
    kv::kvLog::Error(u"CombatProfileDataStorage::getInstance invalid xml data");
  }
}

const ColorProfile* CombatProfileDataStorage::Find(int32_t combatType) const {
  auto it = m_profiles.find(combatType);
  return it == m_profiles.end() ? nullptr : &it->second;
}

// The viewer number serves twice: as a position in the combatant list to find the enemies text,
// and as an id to compare with each node's id. For viewer 0 with enemies "1, 2" and ids 0 to 3,
// combatant 0 becomes the player, 1 and 2 enemies and 3 an ally.
CombatProfile::CombatProfile(int32_t viewer, int32_t scenarioNodeId) : m_viewer(viewer) {
  const CombatProfileDataStorage& storage = CombatProfileDataStorage::getInstance();
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  if (data != nullptr) {
    kv::kvDataManager::DataLockGuard lock(*data);
    if (kv::kvDMNode* scenario = data->GetNodeById(scenarioNodeId)) {
      kv::kvDMNodeCollection nodes;
      scenario->FindNodes(u"combat/combatants/*", nodes);
      kv::kvString enemiesText = u"1";
      if (viewer >= 0 && static_cast<uint32_t>(viewer) < nodes.Count()) {
        const kv::kvString* attribute = nodes.getItem(static_cast<uint32_t>(viewer))->GetAttribute(u"enemies");
        // A viewer's node without the attribute has no enemies at all, so all others become
        // allies; the "1" above applies only when the position is outside the list.
        enemiesText = attribute ? *attribute : kv::kvString();
      }
      std::vector<int32_t> enemies;
      for (std::u16string_view word : kv::SplitWords(enemiesText, u", ;")) {
        int32_t enemy = 0;
        // Words that do not start with a number are dropped.
        if (kv::TryParseLeadingInt32(word, enemy)) enemies.push_back(enemy);
      }
      for (kv::kvDMNode* node : nodes) {
        const kv::kvString* idText = node->GetAttribute(u"id");
        int32_t id = 0;
        if (idText == nullptr || !kv::TryParseLeadingInt32(*idText, id)) id = 0;  // a missing id reads as 0
        int32_t relation = ColorProfile::kAlly;
        // Tested before the enemies, so the viewer stays the player even if the enemies text names
        // the viewer's own id.
        if (id == viewer) {
          relation = ColorProfile::kPlayer;
        } else {
          for (int32_t enemy : enemies)
            if (enemy == id) relation = ColorProfile::kEnemy;
        }
        // May store null when the storage lacks the relation; ProfileOf treats that like an
        // unlisted id. With a repeated id the later node wins.
        m_profiles[id] = storage.Find(relation);
      }
    }
  }
  // Placed after and outside the scenario lookup, so the neutral entry exists without any scenario
  // and replaces whatever a node with id -1 set.
  m_profiles[-1] = storage.Find(ColorProfile::kNeutral);
}

const ColorProfile& CombatProfile::ProfileOf(int32_t combatant) const {
  auto it = m_profiles.find(combatant);
  return it == m_profiles.end() || it->second == nullptr ? kDefaults : *it->second;
}

int32_t CombatProfile::GetControlPointColor(int32_t c) const { return ProfileOf(c).colorControlPoint; }
int32_t CombatProfile::GetControlPointMarkerTexture(int32_t c) const { return ProfileOf(c).cpMarkerTextureIdx; }
int32_t CombatProfile::GetHotTrackColor(int32_t c) const { return ProfileOf(c).colorHotTrack; }
int32_t CombatProfile::GetBaseMinimapColor(int32_t c) const { return ProfileOf(c).colorBaseMinimap; }
int32_t CombatProfile::GetSelectedMinimapColor(int32_t c) const { return ProfileOf(c).colorSelectedMinimap; }
int32_t CombatProfile::GetUnitMarkerColor(int32_t c) const { return ProfileOf(c).colorUnitMarker; }
int32_t CombatProfile::GetUnitSelectionColor(int32_t c) const { return ProfileOf(c).colorUnitSelection; }
int32_t CombatProfile::GetFireRangePrimaryColor(int32_t c) const { return ProfileOf(c).colorFireRangePrimary; }
int32_t CombatProfile::GetFireRangeSecondColor(int32_t c) const { return ProfileOf(c).colorFireRangeSecond; }
int32_t CombatProfile::GetHotTrackSelectedColor(int32_t c) const { return ProfileOf(c).colorHotTrackSelected; }

}  // namespace logic
