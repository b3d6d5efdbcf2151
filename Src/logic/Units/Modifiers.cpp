/*
 * Owns the process-wide table of modifier objects and routes calls by index or name to them.
 * Registration finds an item in the data tree, has the factory build an object of the item's
 * class, lets it load its settings and appends it; its place in the list becomes its index. The
 * by-name calls resolve to an object or index first, and an unresolved name ends as a false
 * result. On an archive, the modifiers run one first pass and then repeated passes, steered by a
 * copy counter and a list of missing names that the modifiers feed while they work.
 */
#include "logic/Units/Modifiers.h"

#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "logic/Combat/CombatState.h"
#include "zorez/Archive/Archive.h"
#include "zorez/Archive/ArchiveItems.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMNodeCollection.h"
#include "zorez/Data/kvDMQuery.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Log/kvLog.h"

namespace logic::modifier {

namespace {

constexpr const char16_t* kModifiersPath = u"/root/preferences/modifiers";

struct Registry {
  Registry() { byName.reserve(100); }
  // Held by pointer so that growth of the vector moves only the pointers: the raw addresses in
  // byName stay valid until the registry is cleared.
  std::vector<std::unique_ptr<ModifierBase>> list;             // position = m_index
  std::unordered_map<std::u16string, ModifierBase*> byName;    // lookups only, never walked
  std::recursive_mutex lock;
  int32_t lastModifiedCompanyPrototypeId = -1;
  // The loading passes' bookkeeping.
  int64_t copiesMade = 0;
  // Each name once, in the order first noted; emptied before every further pass.
  std::vector<kv::kvString> missingSources;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

// Registry lock, then the data manager's lock; left in the reverse order.
class RegistrationLock {
 public:
  // Members are initialised in declaration order, so m_registry has locked before the data manager
  // is fetched and locked. Swapping the two declarations would change the lock order.
  RegistrationLock() : m_registry(TheRegistry().lock), m_data(kv::kvDataManager::Instance()) {
    if (m_data != nullptr) m_data->LockData();
  }
  // The body unlocks the data first; m_registry is destroyed after the body and releases the
  // registry lock last.
  ~RegistrationLock() {
    if (m_data != nullptr) m_data->UnlockData();
  }
  RegistrationLock(const RegistrationLock&) = delete;
  RegistrationLock& operator=(const RegistrationLock&) = delete;
  kv::kvDataManager* Data() const { return m_data; }

 private:
  std::lock_guard<std::recursive_mutex> m_registry;
  kv::kvDataManager* m_data;
};

// The node is looked up on every registration rather than cached for the process: a reloaded
// data tree would leave a cached pointer dangling.
kv::kvDMNode* ModifiersNode(const RegistrationLock& lock) {
  // The lock parameter makes callers hold both locks while they use the node. Without a data
  // manager the result is the same as for a missing node: an error record and null.
  kv::kvDMNode* node = lock.Data() != nullptr ? lock.Data()->GetNode(kModifiersPath) : nullptr;
  if (node == nullptr) kv::kvLog::Error(u"RegisterModifierByName: Invalid app preferences.");
  return node;
}

// A modifier of the item's class, loaded under the name; null when the class is unknown or Load
// fails.
std::unique_ptr<ModifierBase> CreateFromItem(kv::kvDMNode* item, const kv::kvString& name) {
  // An item without a type is looked up under an empty class name.
  const kv::kvString* type = item->GetAttribute(u"type");
  const std::string className = type != nullptr ? type->ToNarrow() : std::string();
  const auto& factory = kv::PatternFactory<ModifierBase>::getInstance();
  const auto* record = factory.GetFactoryInfo(className);
  std::unique_ptr<ModifierBase> modifier(record != nullptr ? record->Create() : nullptr);
  if (modifier == nullptr) {
    kv::kvLog::ErrorA("[Serialization] Unregistered class: %s (app aborted)", className.c_str());
    return nullptr;
  }
  if (!modifier->Load(item, name)) return nullptr;
  return modifier;
}

// Null for anything outside the list, including the -1 that GetModifierIndexByName gives for no
// match, so the by-name calls can pass its result on untested.
ModifierBase* AtIndex(int32_t index) {
  auto& list = TheRegistry().list;
  if (index < 0 || static_cast<size_t>(index) >= list.size()) return nullptr;
  return list[static_cast<size_t>(index)].get();
}

}  // namespace

// ----- the base ---------------------------------------------------------------------------------

bool ModifierBase::Load(kv::kvDMNode*, const kv::kvString&) { return true; }
void ModifierBase::Revert(CombatState&, int32_t, int32_t) {}
bool ModifierBase::IsApplied(CombatState&, int32_t, int32_t) { return false; }
// True means nothing is left to make, so a modifier that keeps this default never asks for another
// loading pass.
bool ModifierBase::Serialize(kv::Archive&, bool) { return true; }

// Revert comes first because it may need the record that the next step erases. The record is found
// by m_index, so the modifier must be registered.
void ModifierBase::RevertAndForget(CombatState& state, int32_t targetId, int32_t target) {
  Revert(state, targetId, target);
  state.ForgetModifierData(m_index, targetId);
}

// ----- registration -----------------------------------------------------------------------------

int32_t AddModifier(std::unique_ptr<ModifierBase> modifier, const kv::kvString& name) {
  Registry& registry = TheRegistry();
  // RegisterAllModifiers and RegisterModifierByName already hold this lock when they get here; it
  // has to be recursive.
  std::lock_guard<std::recursive_mutex> lock(registry.lock);
  // The size before the append is the new position: with two modifiers in the list, the third gets
  // index 2.
  modifier->m_index = static_cast<int32_t>(registry.list.size());
  // The address must be taken before the move below empties the pointer. An equal name is
  // redirected to the new object, while the older one stays reachable by its index.
  registry.byName[name] = modifier.get();
  registry.list.push_back(std::move(modifier));
  return registry.list.back()->m_index;
}

bool RegisterAllModifiers() {
  RegistrationLock lock;
  kv::kvDMNode* modifiers = ModifiersNode(lock);
  if (modifiers == nullptr) return false;
  kv::kvDMNodeCollection items;
  modifiers->FindNodes(u"item", items);
  for (kv::kvDMNode* item : items) {
    const kv::kvString* attribute = item->GetAttribute(u"name");
    // An item without a name is registered under the empty name, which FindModifierByName can find
    // but GetModifierIndexByName refuses.
    const kv::kvString name = attribute != nullptr ? *attribute : kv::kvString();
    std::unique_ptr<ModifierBase> modifier = CreateFromItem(item, name);
    if (modifier == nullptr) return false;
    AddModifier(std::move(modifier), name);
  }
  return true;
}

bool RegisterModifierByName(const char16_t* name) {
  RegistrationLock lock;
  kv::kvDMNode* modifiers = ModifiersNode(lock);
  if (modifiers == nullptr) return false;
  if (name == nullptr) {
    kv::kvLog::Error(u"RegisterModifierByName: Unknown modifier name [null_ptr].");
    return false;
  }
  kv::kvString query;
  kv::kvDMNode* item = nullptr;
  // When no query can be built from the name, item stays null and the call ends in the same error
  // as for an unknown name.
  if (kv::kvDMQuery::Build(query, u"//item[@name='%s']", {std::u16string_view(name)})) item = modifiers->GetNode(query);
  if (item == nullptr) {
    kv::kvLog::Error(u"RegisterModifierByName: Unknown modifier - %s", name);
    return false;
  }
  std::unique_ptr<ModifierBase> modifier = CreateFromItem(item, name);
  if (modifier == nullptr) return false;
  AddModifier(std::move(modifier), name);
  return true;
}

void ClearModifierRegistry() {
  Registry& registry = TheRegistry();
  // The slots become null while the list keeps its size, so an index lookup during these
  // destructors gives null for a modifier already deleted.
  for (auto& modifier : registry.list) modifier.reset();  // in registry order
  registry.list.clear();
  registry.byName.clear();
}

bool ResetModifierRegistry() {
  ClearModifierRegistry();
  return RegisterAllModifiers();
}

int32_t GetModifierCount() { return static_cast<int32_t>(TheRegistry().list.size()); }

// ----- lookups and calls ------------------------------------------------------------------------

ModifierBase* FindModifierByName(const char16_t* name) {
  if (name == nullptr) return nullptr;
  const auto& byName = TheRegistry().byName;
  const auto it = byName.find(std::u16string(name));
  return it != byName.end() ? it->second : nullptr;
}

ModifierBase* GetModifierByIndex(int32_t index) { return AtIndex(index); }

int32_t GetModifierIndexByName(const char16_t* name) {
  if (name == nullptr || *name == u'\0') return -1;
  const ModifierBase* modifier = FindModifierByName(name);
  return modifier != nullptr ? modifier->m_index : -1;
}

bool ApplyModifierByIndex(int32_t index, CombatState& state, int32_t targetId, int32_t target, int32_t keepHitPoints) {
  ModifierBase* modifier = AtIndex(index);
  if (modifier == nullptr) return false;
  modifier->Apply(state, targetId, target, keepHitPoints);
  return true;
}

bool RevertModifierByIndex(int32_t index, CombatState& state, int32_t targetId, int32_t target) {
  ModifierBase* modifier = AtIndex(index);
  if (modifier == nullptr) return false;
  // True only says that the modifier exists; the target may not have carried it.
  modifier->RevertAndForget(state, targetId, target);
  return true;
}

bool IsModifierAppliedByIndex(int32_t index, CombatState& state, int32_t targetId, int32_t target) {
  ModifierBase* modifier = AtIndex(index);
  return modifier != nullptr && modifier->IsApplied(state, targetId, target);
}

bool ApplyModifierByName(const char16_t* name, CombatState& state, int32_t targetId, int32_t target,
                         int32_t keepHitPoints) {
  ModifierBase* modifier = FindModifierByName(name);  // the empty name is a name like any other here
  if (modifier == nullptr) return false;
  modifier->Apply(state, targetId, target, keepHitPoints);
  return true;
}

bool RevertModifierByName(const char16_t* name, CombatState& state, int32_t targetId, int32_t target) {
  return RevertModifierByIndex(GetModifierIndexByName(name), state, targetId, target);
}

bool IsModifierAppliedByName(const char16_t* name, CombatState& state, int32_t targetId, int32_t target) {
  return IsModifierAppliedByIndex(GetModifierIndexByName(name), state, targetId, target);
}

void ForgetUnitModifierRecords(CombatState& state, int32_t unitId) {
  // Record keys hold the modifier index in the high half and the unit's low 16 bits in the low
  // half. Unit 65541 gives 5, which matches key 0x30005 of modifier 3 and key 0x70005 of modifier
  // 7.
  const uint32_t low = static_cast<uint32_t>(unitId) & 0xFFFFu;
  auto& records = state.m_ModifierDataMap;
  for (auto it = records.begin(); it != records.end();) {
    if ((it->first & 0xFFFFu) == low) it = records.erase(it);
    else ++it;
  }
}

// ----- archive ----------------------------------------------------------------------------------

void NoteCopyMade() { ++TheRegistry().copiesMade; }
// Several modifiers can lack the same source in one pass; the search keeps the later log to one
// line per name.
void NoteMissingSource(const kv::kvString& name) {
  auto& missing = TheRegistry().missingSources;
  for (const kv::kvString& known : missing)
    if (known == name) return;
  missing.push_back(name);
}

void SerializeModifierRegistry(kv::Archive& ar) {
  Registry& registry = TheRegistry();
  for (auto& modifier : registry.list) {
    if (ar.Failed()) return;
    // Entered as a cross-reference target, so that references to modifiers resolve.
    ar.Member("", kv::CrossTarget(*modifier));
    modifier->Serialize(ar, true);
  }
  if (ar.Failed()) return;
  // Further passes until every modifier has its copies. A pass that made no new copy cannot be
  // followed by one that does: what is still missing then stays missing.
  for (;;) {
    registry.missingSources.clear();
    // The counter also rises for copies made during play, so only its change within a pass means
    // anything.
    const int64_t before = registry.copiesMade;
    bool complete = true;
    // Runs on after a false answer, because a later modifier may make the source an earlier one
    // lacks. If Winter precedes Veteran, Winter misses Rifleman>Veteran, Veteran then makes it,
    // the counter rises, and the next pass can make Rifleman>Veteran>Winter.
    for (auto& modifier : registry.list)
      if (!modifier->Serialize(ar, false)) complete = false;
    // Saving makes do with one further pass, whatever the modifiers answer.
    if (complete || ar.IsSaving()) break;
    if (registry.copiesMade == before) {
      for (const kv::kvString& name : registry.missingSources)
        kv::kvLog::Error(u"Modifiers: the source prototype %s is missing; its modified copies are not made.",
                         name.c_str());
      break;
    }
  }
  registry.missingSources.clear();
}

void LockModifierRegistry() { TheRegistry().lock.lock(); }
void UnlockModifierRegistry() { TheRegistry().lock.unlock(); }
int32_t GetLastModifiedCompanyPrototypeId() { return TheRegistry().lastModifiedCompanyPrototypeId; }
void SetLastModifiedCompanyPrototypeId(int32_t id) { TheRegistry().lastModifiedCompanyPrototypeId = id; }

}  // namespace logic::modifier
