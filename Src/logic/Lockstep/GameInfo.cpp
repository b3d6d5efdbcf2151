/*
 * Maps battle description nodes onto client slots and their combatants, and writes these and the
 * game info to an archive. Each enumerator turns a field index into a named descriptor pointing
 * into the object being filled, and both are registered with the data manager during static
 * initialisation. FillObject depends on that registration, so FromNode checks it first. Loading
 * restores only the archived members; the scenario node is looked up again by name.
 */
#include "logic/Lockstep/GameInfo.h"

#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMQuery.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Data/kvDataTypes.h"

namespace logic {

namespace {

constexpr const char16_t* kClientType = u"GameClientInfo";
constexpr const char16_t* kCombatantType = u"GameCombatantInfo";

bool EnumerateClient(void* object, int index, kv::DM_FieldInfoBase** field) {
  auto* slot = static_cast<GameClientInfo*>(object);
  switch (index) {
    case 0: *field = kv::NamedField(kv::NewString(&slot->m_uid), u"uid"); return true;
    // The elements are described by the combatant type's own registration, so filling a slot's
    // list needs both types registered.
    case 1:
      *field = kv::NamedField(new kv::DM_FieldInfoContainer<std::list<GameCombatantInfo>>(&slot->m_Combataints, kCombatantType),
                     u"combatants");
      return true;
    default: return false;
  }
}

// Names with "@" read attributes of the combatant's node, while "uid" in the client type names a
// child node.
bool EnumerateCombatant(void* object, int index, kv::DM_FieldInfoBase** field) {
  auto* combatant = static_cast<GameCombatantInfo*>(object);
  switch (index) {
    case 0: *field = kv::NamedField(kv::NewInt(&combatant->m_combatantID), u"@id"); return true;
    case 1: *field = kv::NamedField(kv::NewString(&combatant->m_mode), u"@mode"); return true;
    case 2: *field = kv::NamedField(kv::NewString(&combatant->m_race), u"@race"); return true;
    case 3: *field = kv::NamedField(kv::NewInt(&combatant->m_difficulty), u"@difficulty"); return true;
    default: return false;
  }
}

// The && stops at the first failure: when the client type cannot be registered, the combatant type
// is not tried and the flag stays false.
const bool g_registered =
    kv::kvDataManager::RegisterType(kClientType, EnumerateClient, kv::CreateDataRecord<GameClientInfo>,
                                    kv::DestroyDataRecord<GameClientInfo>) &&
    kv::kvDataManager::RegisterType(kCombatantType, EnumerateCombatant, kv::CreateDataRecord<GameCombatantInfo>,
                                    kv::DestroyDataRecord<GameCombatantInfo>);

}  // namespace

// Reads false if called before this file's static initialisers have run.
bool GameInfoTypesRegistered() { return g_registered; }

void GameCombatantInfo::Serialize(kv::Archive& ar) {
  ar.Member("combatantID", m_combatantID).Member("mode", m_mode).Member("race", m_race);
}

std::unique_ptr<GameClientInfo> GameClientInfo::FromNode(kv::kvDMNode* node) {
  if (node == nullptr || !GameInfoTypesRegistered()) return nullptr;
  auto slot = std::make_unique<GameClientInfo>();
  // A failed fill destroys the partly filled slot, so the caller gets a whole slot or null.
  if (!kv::kvDataManager::FillObject(node, kClientType, slot.get())) return nullptr;
  return slot;
}

void GameClientInfo::Serialize(kv::Archive& ar) {
  ar.Member("m_ClientID", m_ClientID).Member("m_State", m_State).Member("m_Cmds", m_Cmds).Member("m_Combataints", m_Combataints);
  // These members are not in the archive; without the reset, loading into a used object would keep
  // its old session and uid.
  if (ar.IsLoading()) {
    m_checksum = 0;
    m_session = -1;
    m_uid.clear();
  }
}

GameInfo::GameInfo(kv::kvDMNode* description) : m_scenarioNode(description) {
  if (description == nullptr) return;
  if (const kv::kvString* name = description->GetAttribute(u"name")) m_sScenarioName = *name;
}

void GameInfo::Serialize(kv::Archive& ar) {
  ar.Member("m_sScenarioName", m_sScenarioName).Member("m_Time", m_Time);
  if (!ar.IsLoading() || ar.Failed()) return;
  // Cleared first, so that each early return below leaves no stale node from before the load.
  m_scenarioNode = nullptr;
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  kv::kvString path;
  if (data == nullptr || !kv::kvDMQuery::Build(path, kScenarioQuery, {std::u16string_view(m_sScenarioName)})) return;
  kv::kvDataManager::DataLockGuard hold(*data);
  m_scenarioNode = data->GetNode(path);
}

}  // namespace logic
