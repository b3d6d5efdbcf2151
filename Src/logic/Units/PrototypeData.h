#pragma once
// What the prototype store shares with the files around it: the store lock and the lock order of a
// lookup that may read the data tree, the cached data roots and the entry search (the creators of
// each kind), the store's prototypes listed by kind in name order (its saved form,
// PrototypeSerializer.cpp), the state choosers' caches the store makes forget a prototype
// (UnitStateChoosers.cpp) and the dummy-unit test. Internal to logic/Units and the tests; other
// folders use Prototypes.h.
// Rules: the data manager's lock is always taken before the store lock; a data root is fetched
// once per run, on the kind's first creation attempt, and kept even when there is none.
#include <mutex>
#include <string_view>
#include <vector>

#include "zorez/Text/kvString.h"

namespace kv {
class kvDataManager;
class kvDMNode;
}

namespace logic {

// The one recursive lock of the prototype store.
std::recursive_mutex& PrototypeStoreLock();

// Held by a lookup that may create a prototype: the data manager's lock (when there is a data
// manager), then the store lock.
class PrototypeCreationLock {
 public:
  PrototypeCreationLock();
  ~PrototypeCreationLock();
  PrototypeCreationLock(const PrototypeCreationLock&) = delete;
  PrototypeCreationLock& operator=(const PrototypeCreationLock&) = delete;

 private:
  kv::kvDataManager* m_data = nullptr;  // the manager whose lock this holds
};

// The data root of one kind ("/root/preferences/prototypes/units", ...).
class PrototypeDataRoot {
 public:
  explicit constexpr PrototypeDataRoot(std::u16string_view path) : m_path(path) {}
  // The root in the current data tree; null when there is none (or no data manager). Under the
  // store lock.
  kv::kvDMNode* Get();

 private:
  std::u16string_view m_path;
};

// The first node below root that the search pattern ("//unit[@name='%s']") finds with the name
// filled in; null when there is none or when the name is refused (a quote or "]": it could
// change what the search matches).
kv::kvDMNode* FindPrototypeEntry(kv::kvDMNode* root, std::u16string_view pattern, const kv::kvString& name);

class CompanyPrototype;
class RacePrototype;
class UnitPrototype;
class UnitWeaponInfo;

// The store's prototypes of one kind, in name order (the order its saved-game form writes).
std::vector<const UnitPrototype*> ListUnitPrototypes();
std::vector<const CompanyPrototype*> ListCompanyPrototypes();
std::vector<const RacePrototype*> ListRacePrototypes();
std::vector<const UnitWeaponInfo*> ListWeaponPrototypes();

// Drops the unit prototype from every state chooser's cache; the store calls it before it deletes
// a modified copy, so that a later prototype at the same address is chosen for afresh.
void ForgetChosenStates(const UnitPrototype* prototype);
// Empties every state chooser's cache (the prototype store's reset for tests).
void ForgetAllChosenStates();

// Whether the prototype is the store's dummy unit (also while it is being post-initialised).
bool IsDummyUnitPrototype(const UnitPrototype* prototype);

}  // namespace logic
