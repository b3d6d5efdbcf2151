/*
 * Keeps unit, company, weapon and race prototypes by name and gives each one an index in a single
 * table shared by the four kinds. A lookup by name searches the map, then tries to build the
 * prototype from the data tree and enter it, and otherwise falls back to a dummy or null. Modified
 * copies take two steps: cloning returns a copy the store does not know yet, and registering it
 * after the changes gives it an index. Removing modified copies empties their table rows without
 * moving the others, so the remaining indexes stay valid.
 */
#include <map>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

#include "logic/Units/PrototypeData.h"
#include "logic/Units/Prototypes.h"
#include "zorez/Data/Variant.h"
#include "zorez/Data/kvDMNode.h"

namespace logic {

namespace {

// The map owns its prototypes through pointers, so the addresses handed out stay the same while it
// grows and end only when an entry is erased.
template <class T>
using NameMap = std::map<kv::kvString, std::unique_ptr<T>>;

// One row of the index table: the prototype (not owned; null once removed) and its kind.
struct IndexEntry {
  const void* prototype = nullptr;
  int32_t kind = kPrototypeNone;
};

// The maps own the objects and the table only refers to them, so whoever erases a map entry must
// also clear its row.
struct Store {
  NameMap<UnitPrototype> units;
  NameMap<CompanyPrototype> companies;
  NameMap<UnitWeaponInfo> weapons;
  NameMap<RacePrototype> races;
  std::vector<IndexEntry> table;  // only appended while the program runs
};

// Built on first use, so it does not depend on the order in which other files' globals are
// initialised.
Store& TheStore() {
  static Store store;
  return store;
}

// The dummy unit while (and after) it is post-initialised.
const UnitPrototype* g_dummyUnit = nullptr;

// If the name is already held, the new object is destroyed and the held one returned, so callers
// must go on with the result and not with the pointer they passed in. Null gives null.
template <class T>
const T* Enter(NameMap<T>& map, std::unique_ptr<T> prototype, int32_t kind) {
  PrototypeCreationLock lock;  // a weapon's registration annotates the data tree
  if (prototype == nullptr) return nullptr;
  const auto held = map.find(prototype->name);
  if (held != map.end()) return held->second.get();
  Store& store = TheStore();
  // The index is the row that push_back fills below: with 5 rows in the table, the new prototype
  // gets 5.
  prototype->prototypeID = static_cast<int32_t>(store.table.size());
  if constexpr (std::is_same_v<T, UnitWeaponInfo>) {
    // A weapon whose name has no node in the data tree is entered all the same, without the note.
    if (kv::kvDMNode* entry = GetWeaponNode(prototype->name))
      entry->AddChild(new kv::kvDMNode(u"prototypeID"))->setValue(Variant::fromInt(prototype->prototypeID));
  }
  store.table.push_back({prototype.get(), kind});
  // Taken before the move below leaves the unique_ptr empty.
  const T* entered = prototype.get();
  map.emplace(prototype->name, std::move(prototype));
  return entered;
}

// The kind is checked before the cast because the rows are untyped: a weapon's index asked for as
// a unit gives the dummy unit. An index of -1 arrives as 4294967295, lies past the table and gives
// the dummy too.
template <class T>
const T* ByID(uint32_t index, int32_t kind, const T* dummy) {
  std::lock_guard<std::recursive_mutex> lock(PrototypeStoreLock());
  const auto& table = TheStore().table;
  if (index >= table.size() || table[index].kind != kind || table[index].prototype == nullptr) return dummy;
  return static_cast<const T*>(table[index].prototype);
}

// Takes no lock itself; the callers here already hold one.
template <class T>
const T* Find(const NameMap<T>& map, const kv::kvString& name) {
  const auto it = map.find(name);
  return it != map.end() ? it->second.get() : nullptr;
}

// Only kCopied hands out a new object, which the caller owns until it registers it. With the other
// two results the pointer leads to a shared prototype, the dummy or the one already held, and must
// not be changed or deleted.
template <class T>
T* Clone(NameMap<T>& map, const T* source, const kv::kvString& newName, CloneStatus& status, const T* dummy) {
  std::lock_guard<std::recursive_mutex> lock(PrototypeStoreLock());
  if (source == nullptr) {
    status = CloneStatus::kNoSource;
    return const_cast<T*>(dummy);
  }
  if (const T* held = Find(map, newName)) {
    status = CloneStatus::kExisting;
    return const_cast<T*>(held);
  }
  auto* copy = new T(*source);
  // Only the name is changed here, not m_baseName; RemoveModified knows a modified copy by the
  // difference between the two.
  copy->name = newName;
  status = CloneStatus::kCopied;
  return copy;
}

template <class T>
void RemoveModified(NameMap<T>& map) {
  auto& table = TheStore().table;
  for (auto it = map.begin(); it != map.end();) {
    // Name and base name agree for an unmodified prototype, which stays. A copy named "Tank>Armor"
    // with base name "Tank" goes.
    if (it->second->name == it->second->m_baseName) {
      ++it;
      continue;
    }
    // Must come before the erase below, which destroys the object this pointer leads to.
    if constexpr (std::is_same_v<T, UnitPrototype>) ForgetChosenStates(it->second.get());
    const int32_t index = it->second->prototypeID;
    // The row is emptied, not erased: clearing row 7 leaves the prototype of row 8 at 8. Empty
    // rows are not filled again, as new entries go to the end.
    if (index >= 0 && static_cast<size_t>(index) < table.size()) table[static_cast<size_t>(index)] = {};
    it = map.erase(it);
  }
}

}  // namespace

// Compares addresses and creates nothing: before the dummy unit exists, the answer is false.
bool IsDummyUnitPrototype(const UnitPrototype* prototype) { return prototype != nullptr && prototype == g_dummyUnit; }

const UnitWeaponInfo* GetDummyWeaponPrototype() {
  static const std::unique_ptr<UnitWeaponInfo> dummy = [] {
    auto weapon = std::make_unique<UnitWeaponInfo>();
    weapon->m_pUpdater = std::make_unique<rule::WeaponUpdaterBase>();
    // The back pointer stays valid when the unique_ptr leaves the lambda, since the weapon itself
    // does not move.
    weapon->m_pUpdater->m_pPrototype = weapon.get();
    weapon->m_pCalculator = std::make_unique<rule::WeaponCalculatorBase>();
    weapon->m_pCalculator->m_pPrototype = weapon.get();
    return weapon;
  }();
  return dummy.get();
}

const UnitPrototype* GetDummyUnitPrototype() {
  // The store lock first, then the one-time creation: never the other way round.
  std::lock_guard<std::recursive_mutex> lock(PrototypeStoreLock());
  // In the opposite order, a thread inside the initialisation could wait for the lock while the
  // lock's holder waits for the initialisation, and neither would go on.
  static const std::unique_ptr<UnitPrototype> dummy = [] {
    auto unit = std::make_unique<UnitPrototype>();
    unit->name = u"DummyUnitPrototype";
    // Set before pvt_PostInit, so that IsDummyUnitPrototype already recognises the object during
    // that call.
    g_dummyUnit = unit.get();
    unit->pvt_PostInit();
    return unit;
  }();
  return dummy.get();
}

const CompanyPrototype* GetDummyCompanyPrototype() {
  // The store lock first (the dummy's construction takes it for the dummy unit).
  std::lock_guard<std::recursive_mutex> lock(PrototypeStoreLock());
  static const CompanyPrototype dummy;
  return &dummy;
}

const RacePrototype* GetDummyRacePrototype() {
  std::lock_guard<std::recursive_mutex> lock(PrototypeStoreLock());
  static const RacePrototype dummy;  // the default transport company name and the dummy company
  return &dummy;
}

const WeaponSetInfo* GetDefaultWeaponSetInfo() {
  static const WeaponSetInfo mount;
  return &mount;
}

// The lock covers both search and creation, so two threads cannot build the same prototype at
// once. A name that cannot be built is not remembered, and the next call tries again.
const UnitPrototype* GetUnitPrototype(const kv::kvString& name, bool useDummy) {
  PrototypeCreationLock lock;
  if (const UnitPrototype* held = Find(TheStore().units, name)) return held;
  if (auto created = CreateUnitPrototypeFromDataManager(name))
    return Enter(TheStore().units, std::move(created), kPrototypeUnit);
  return useDummy ? GetDummyUnitPrototype() : nullptr;
}

const CompanyPrototype* GetCompanyPrototype(const kv::kvString& name, bool useDummy) {
  PrototypeCreationLock lock;
  if (const CompanyPrototype* held = Find(TheStore().companies, name)) return held;
  if (auto created = CreateCompanyPrototypeFromDataManager(name, useDummy))
    return Enter(TheStore().companies, std::move(created), kPrototypeCompany);
  return useDummy ? GetDummyCompanyPrototype() : nullptr;
}

// Has no choice about the dummy: the result is never null.
const UnitWeaponInfo* GetWeaponPrototype(const kv::kvString& name) {
  PrototypeCreationLock lock;
  if (const UnitWeaponInfo* held = Find(TheStore().weapons, name)) return held;
  if (auto created = CreateWeaponPrototypeFromDataManager(name))
    return Enter(TheStore().weapons, std::move(created), kPrototypeWeapon);
  return GetDummyWeaponPrototype();
}

const RacePrototype* GetRacePrototype(const kv::kvString& name) { return GetRacePrototype(&name); }

// A null name skips the search and leaves the choice to the creation function. If the race it
// builds is already held under its own name, Enter returns the held one.
const RacePrototype* GetRacePrototype(const kv::kvString* name) {
  PrototypeCreationLock lock;
  if (name != nullptr) {
    if (const RacePrototype* held = Find(TheStore().races, *name)) return held;
  }
  if (auto created = CreateRacePrototypeFromDataManager(name))
    return Enter(TheStore().races, std::move(created), kPrototypeRace);
  return GetDummyRacePrototype();
}

const UnitPrototype* GetUnitPrototypeByID(uint32_t index) {
  // The dummy is fetched on every call, even when the index is valid, so the first call also
  // creates it.
  return ByID(index, kPrototypeUnit, GetDummyUnitPrototype());
}
const CompanyPrototype* GetCompanyPrototypeByID(uint32_t index) {
  return ByID(index, kPrototypeCompany, GetDummyCompanyPrototype());
}
const UnitWeaponInfo* GetWeaponPrototypeByID(uint32_t index) {
  return ByID(index, kPrototypeWeapon, GetDummyWeaponPrototype());
}
const RacePrototype* GetRacePrototypeByID(uint32_t index) {
  return ByID(index, kPrototypeRace, GetDummyRacePrototype());
}

const UnitPrototype* RegisterUnitPrototype(std::unique_ptr<UnitPrototype> prototype) {
  return Enter(TheStore().units, std::move(prototype), kPrototypeUnit);
}
const CompanyPrototype* RegisterCompanyPrototype(std::unique_ptr<CompanyPrototype> prototype) {
  return Enter(TheStore().companies, std::move(prototype), kPrototypeCompany);
}
const UnitWeaponInfo* RegisterWeaponPrototype(std::unique_ptr<UnitWeaponInfo> prototype) {
  return Enter(TheStore().weapons, std::move(prototype), kPrototypeWeapon);
}
const RacePrototype* RegisterRacePrototype(std::unique_ptr<RacePrototype> prototype) {
  return Enter(TheStore().races, std::move(prototype), kPrototypeRace);
}

UnitPrototype* CloneUnitPrototype(const UnitPrototype* source, const kv::kvString& newName, CloneStatus& status) {
  return Clone(TheStore().units, source, newName, status, GetDummyUnitPrototype());
}
CompanyPrototype* CloneCompanyPrototype(const CompanyPrototype* source, const kv::kvString& newName,
                                        CloneStatus& status) {
  return Clone(TheStore().companies, source, newName, status, GetDummyCompanyPrototype());
}
UnitWeaponInfo* CloneWeaponPrototype(const UnitWeaponInfo* source, const kv::kvString& newName, CloneStatus& status) {
  return Clone(TheStore().weapons, source, newName, status, GetDummyWeaponPrototype());
}

// Pointers to modified copies end here, so units and companies must have let go of them before.
// Races are left alone, as there is no cloning function for them.
void RemoveModifiedPrototypes() {
  std::lock_guard<std::recursive_mutex> lock(PrototypeStoreLock());
  RemoveModified(TheStore().units);
  RemoveModified(TheStore().companies);
  RemoveModified(TheStore().weapons);
}

void ResetPrototypeStoreForTests() {
  std::lock_guard<std::recursive_mutex> lock(PrototypeStoreLock());
  ForgetAllChosenStates();
  Store& store = TheStore();
  // Companies and races point at units and weapons: they go first.
  store.races.clear();
  store.companies.clear();
  store.units.clear();
  store.weapons.clear();
  // Indexes start again at 0 after this. The dummies live outside the store and survive.
  store.table.clear();
}

// Adds to the caller's list without clearing it, in name order.
void AppendAllRacePrototypes(std::vector<const RacePrototype*>& races) {
  std::lock_guard<std::recursive_mutex> lock(PrototypeStoreLock());
  for (const auto& [name, race] : TheStore().races) races.push_back(race.get());
}

int32_t GetPrototypeKindByID(int32_t index) {
  std::lock_guard<std::recursive_mutex> lock(PrototypeStoreLock());
  const auto& table = TheStore().table;
  // Negative and too large indexes count as none, and so do rows emptied by RemoveModified. The
  // sign is tested before the cast, which would turn a negative index into a huge one.
  if (index < 0 || static_cast<size_t>(index) >= table.size() || table[static_cast<size_t>(index)].prototype == nullptr)
    return kPrototypeNone;
  return table[static_cast<size_t>(index)].kind;
}

}  // namespace logic

namespace logic {

// The store's maps in name order, for its saved-game form.
template <class T>
static std::vector<const T*> ListOf(const NameMap<T>& map) {
  // The lock ends with the call, while the list holds plain pointers: a caller must keep the store
  // locked for as long as it uses them, as SerializePrototypeStore does.
  std::lock_guard<std::recursive_mutex> lock(PrototypeStoreLock());
  std::vector<const T*> listed;
  for (const auto& [name, prototype] : map) listed.push_back(prototype.get());
  return listed;
}
std::vector<const UnitPrototype*> ListUnitPrototypes() { return ListOf(TheStore().units); }
std::vector<const CompanyPrototype*> ListCompanyPrototypes() { return ListOf(TheStore().companies); }
std::vector<const RacePrototype*> ListRacePrototypes() { return ListOf(TheStore().races); }
std::vector<const UnitWeaponInfo*> ListWeaponPrototypes() { return ListOf(TheStore().weapons); }

}  // namespace logic
