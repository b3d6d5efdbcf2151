/*
 * Keeps races, weapons and company prototypes in three process-wide vectors, where a prototype's
 * position is its id, and hands out plain pointers to them. Entries are appended and not removed
 * or reordered here, so an id once given keeps naming the same prototype. A race is made the first
 * time its name is asked for, while weapons and companies are added ready-made. Failed lookups by
 * id end at a shared dummy.
 */
#include "logic/Units/Prototypes.h"

#include <memory>
#include <vector>

namespace logic {

namespace {

// The races in index order; they live until exit.
std::vector<std::unique_ptr<RacePrototype>>& Races() {
  // The vector holds owning pointers, so when it grows only those move; prototype addresses given
  // out earlier stay valid.
  static std::vector<std::unique_ptr<RacePrototype>> races;
  return races;
}

// The weapons in index order; they live until exit.
std::vector<std::unique_ptr<WeaponPrototype>>& Weapons() {
  static std::vector<std::unique_ptr<WeaponPrototype>> weapons;
  return weapons;
}

// The company prototypes in index order; they live until exit.
std::vector<std::unique_ptr<CompanyPrototype>>& CompanyPrototypes() {
  static std::vector<std::unique_ptr<CompanyPrototype>> prototypes;
  return prototypes;
}

}  // namespace

const WeaponPrototype* UnitPrototype::getDefaultWeaponPrototype() const {
  return m_pDefaultWeapon ? m_pDefaultWeapon : GetDummyWeaponPrototype();
}

const UnitStateInfo& UnitPrototype::getState(int32_t index) const {
  // One shared default state answers every index outside the list, so the returned reference
  // outlives the call.
  static const UnitStateInfo kStanding;
  if (index < 0 || static_cast<size_t>(index) >= states.size()) return kStanding;
  return states[static_cast<size_t>(index)];
}

const UnitPrototype* CompanyPrototype::GetPrimaryUnitPrototype() const {
  return m_pPrimaryUnit ? m_pPrimaryUnit : GetDummyUnitPrototype();
}

const WeaponPrototype* GetDummyWeaponPrototype() {
  static const WeaponPrototype dummy;
  return &dummy;
}

const UnitPrototype* GetDummyUnitPrototype() {
  static const UnitPrototype dummy;
  return &dummy;
}

const CompanyPrototype* GetDummyCompanyPrototype() {
  static const CompanyPrototype dummy;
  return &dummy;
}

const RacePrototype* GetDummyRacePrototype() {
  static const RacePrototype dummy;
  return &dummy;
}

const RacePrototype* GetRacePrototype(const kv::kvString& name) {
  if (name.empty()) return GetDummyRacePrototype();
  auto& races = Races();
  for (const auto& race : races)
    if (race->m_name == name) return race.get();
  auto race = std::make_unique<RacePrototype>();
  // The id is taken before the append and so equals the new position: with two races held, the
  // third gets 2.
  race->m_id = static_cast<int32_t>(races.size());
  race->m_name = name;
  races.push_back(std::move(race));
  return races.back().get();
}

const RacePrototype* GetRacePrototypeByID(int32_t id) {
  const auto& races = Races();
  if (id < 0 || static_cast<size_t>(id) >= races.size()) return GetDummyRacePrototype();
  return races[static_cast<size_t>(id)].get();
}

const WeaponPrototype* AddWeaponPrototype(std::unique_ptr<WeaponPrototype> weapon) {
  auto& weapons = Weapons();
  // The weapon must not be null; any id it carried is overwritten.
  weapon->prototypeID = static_cast<int32_t>(weapons.size());
  weapons.push_back(std::move(weapon));
  return weapons.back().get();
}

const WeaponPrototype* GetWeaponPrototypeByID(int32_t id) {
  const auto& weapons = Weapons();
  if (id < 0 || static_cast<size_t>(id) >= weapons.size()) return GetDummyWeaponPrototype();
  return weapons[static_cast<size_t>(id)].get();
}

const CompanyPrototype* AddCompanyPrototype(std::unique_ptr<CompanyPrototype> prototype) {
  auto& prototypes = CompanyPrototypes();
  prototype->m_id = static_cast<int32_t>(prototypes.size());
  prototypes.push_back(std::move(prototype));
  return prototypes.back().get();
}

// The search runs in index order, so of two companies added under one name the earlier answers. A
// miss gives null, not the dummy, and callers must test for it.
const CompanyPrototype* GetCompanyPrototype(const kv::kvString& name) {
  for (const auto& prototype : CompanyPrototypes())
    if (prototype->m_name == name) return prototype.get();
  return nullptr;
}

}  // namespace logic
