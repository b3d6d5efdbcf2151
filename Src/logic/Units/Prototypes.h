#pragma once
// The prototype store: the one process-wide registry of unit, company, weapon and race
// prototypes. A prototype is read from the data tree the first time its name is asked for and
// kept for the run; each registered prototype gets its index (prototypeID) in one index table, by
// which records refer to it (archived as logic::ProtoID, logic/Units/PrototypeSerializer.h).
// Unknown names and indexes give the kind's dummy (or none, where the caller asks for that), so
// pointers held by units, companies and combatants are never null. Modifiers register modified
// copies under new names; RemoveModifiedPrototypes deletes them when a game starts or is loaded.
// Rules: every operation holds the store's recursive lock; a lookup by name takes the data
// manager's lock first. Registered prototypes are not changed and may be read from any thread.
// Maps are ordered by name, so saves and walks give the same order everywhere.
#include <cstdint>
#include <memory>
#include <vector>

#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/RacePrototype.h"
#include "logic/Units/UnitPrototype.h"
#include "logic/Units/WeaponPrototype.h"
#include "zorez/Archive/Archive.h"
#include "zorez/Text/kvString.h"

namespace logic {

// Prototype kinds, as the index table and archived ProtoIDs give them.
enum PrototypeKind : int32_t {
  kPrototypeNone = 0,
  kPrototypeCompany = 1,
  kPrototypeWeapon = 2,
  kPrototypeUnit = 3,
  kPrototypeRace = 4,
};

// What a clone request did: made a copy (the caller changes and registers it), found a prototype
// already registered under the new name, or had no source (the kind's dummy).
enum class CloneStatus : int32_t { kCopied = 0, kExisting = 1, kNoSource = 2 };

// By name: the stored prototype, else one read from the data tree and registered; unknown names
// give the dummy (units and companies: only with useDummy, else null), reported each time.
const UnitPrototype* GetUnitPrototype(const kv::kvString& name, bool useDummy);
const CompanyPrototype* GetCompanyPrototype(const kv::kvString& name, bool useDummy = false);
const UnitWeaponInfo* GetWeaponPrototype(const kv::kvString& name);
const RacePrototype* GetRacePrototype(const kv::kvString& name);
// As above for a name that may be absent (null): an absent name is reported and gives the dummy.
const RacePrototype* GetRacePrototype(const kv::kvString* name);

// By index: the table entry's prototype when it is of the asked kind, else the kind's dummy.
const UnitPrototype* GetUnitPrototypeByID(uint32_t index);
const CompanyPrototype* GetCompanyPrototypeByID(uint32_t index);
const UnitWeaponInfo* GetWeaponPrototypeByID(uint32_t index);
const RacePrototype* GetRacePrototypeByID(uint32_t index);

// The shared dummies, made on first use, never registered.
const UnitWeaponInfo* GetDummyWeaponPrototype();
const UnitPrototype* GetDummyUnitPrototype();
const CompanyPrototype* GetDummyCompanyPrototype();
const RacePrototype* GetDummyRacePrototype();
// A default weapon mount: no weapon name, id 0, parent -1, the dummy weapon.
const WeaponSetInfo* GetDefaultWeaponSetInfo();

// Enters the prototype under its name with the next index; the store owns it. A name already held
// leaves the store unchanged (the new prototype is deleted) and gives the held one.
const UnitPrototype* RegisterUnitPrototype(std::unique_ptr<UnitPrototype> prototype);
const CompanyPrototype* RegisterCompanyPrototype(std::unique_ptr<CompanyPrototype> prototype);
const UnitWeaponInfo* RegisterWeaponPrototype(std::unique_ptr<UnitWeaponInfo> prototype);
const RacePrototype* RegisterRacePrototype(std::unique_ptr<RacePrototype> prototype);

// A copy of the source under the new name, for a modifier. kCopied: a new unregistered copy the
// caller owns; kExisting: the prototype registered under that name; kNoSource: the dummy.
UnitPrototype* CloneUnitPrototype(const UnitPrototype* source, const kv::kvString& newName, CloneStatus& status);
CompanyPrototype* CloneCompanyPrototype(const CompanyPrototype* source, const kv::kvString& newName,
                                        CloneStatus& status);
UnitWeaponInfo* CloneWeaponPrototype(const UnitWeaponInfo* source, const kv::kvString& newName, CloneStatus& status);

// Deletes every unit, company and weapon prototype whose name differs from its base name; their
// indexes resolve to the kind's dummy afterwards and the state choosers forget the deleted units.
// Races stay.
void RemoveModifiedPrototypes();
// Test support: deletes every registered prototype and empties the index table, so that the next
// lookup reads the data tree in force then; the state choosers forget every answer. The dummies
// stay. Pointers handed out before are gone.
void ResetPrototypeStoreForTests();
// Appends every race prototype of the store, in name order.
void AppendAllRacePrototypes(std::vector<const RacePrototype*>& races);

// The kind of the index table entry (kPrototypeNone for -1, an index outside the table or a
// removed prototype).
int32_t GetPrototypeKindByID(int32_t index);

}  // namespace logic
