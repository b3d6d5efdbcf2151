#include "logic/Units/PrototypeSerializer.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "logic/Units/PrototypeData.h"
#include "logic/Units/Prototypes.h"

namespace logic {

namespace {

constexpr const char* kMethod = "logic::SerializePrototypeStore";

// Enters the object as a cross-reference target of the pass.
template <class T>
void Link(kv::Archive& ar, const T* object) {
  ar.Member("LinkObject", kv::CrossTarget(const_cast<T&>(*object)));
}

// The unit and the mounts of its states, in order.
void LinkUnit(kv::Archive& ar, const UnitPrototype* unit) {
  Link(ar, unit);
  for (const UnitStateInfo& state : unit->m_states)
    for (const WeaponSetInfo& mount : state.m_weapons) Link(ar, &mount);
}

// Reads (or writes) one count; false when the archive failed or the count cannot fit in the bytes
// left (each entry takes at least a string).
bool Count(kv::Archive& ar, uint32_t& count) {
  ar.Member("count", count);
  if (ar.Failed()) return false;
  if (ar.IsLoading() && !ar.CheckCount(count, ar.MinItemBytes(kv::Chunk::TypeString, 2), kMethod)) return false;
  return true;
}

// One list: count times a name, then the prototype as a link target (loading resolves the name).
template <class T, class Resolve, class LinkOne>
bool SerializeList(kv::Archive& ar, uint32_t count, const std::vector<const T*>& saved, Resolve resolve,
                   LinkOne linkOne) {
  for (uint32_t i = 0; i < count; ++i) {
    if (ar.Failed()) return false;
    kv::kvString name;
    if (ar.IsSaving()) name = saved[i]->name;
    ar.Member("name", name);
    if (ar.Failed()) return false;
    const T* prototype = ar.IsSaving() ? saved[i] : resolve(name);
    linkOne(ar, prototype);
  }
  return !ar.Failed();
}

}  // namespace

void PrototypeSerializer::Serialize(kv::Archive& ar) { SerializePrototypeStore(ar); }

void SerializePrototypeStore(kv::Archive& ar) {
  PrototypeCreationLock lock;
  std::vector<const UnitPrototype*> units;
  std::vector<const CompanyPrototype*> companies;
  std::vector<const RacePrototype*> races;
  std::vector<const UnitWeaponInfo*> weapons;
  uint32_t counts[4] = {0, 0, 0, 0};
  if (ar.IsSaving()) {
    units = ListUnitPrototypes();
    companies = ListCompanyPrototypes();
    races = ListRacePrototypes();
    weapons = ListWeaponPrototypes();
    counts[0] = static_cast<uint32_t>(units.size());
    counts[1] = static_cast<uint32_t>(companies.size());
    counts[2] = static_cast<uint32_t>(races.size());
    counts[3] = static_cast<uint32_t>(weapons.size());
  }
  for (uint32_t& count : counts)
    if (!Count(ar, count)) return;
  const auto linkPlain = [](kv::Archive& a, const auto* prototype) { Link(a, prototype); };
  if (!SerializeList(ar, counts[0], units, [](const kv::kvString& n) { return GetUnitPrototype(n, true); }, LinkUnit))
    return;
  if (!SerializeList(ar, counts[1], companies, [](const kv::kvString& n) { return GetCompanyPrototype(n, true); },
                     linkPlain))
    return;
  if (!SerializeList(ar, counts[2], races, [](const kv::kvString& n) { return GetRacePrototype(n); }, linkPlain))
    return;
  if (!SerializeList(ar, counts[3], weapons, [](const kv::kvString& n) { return GetWeaponPrototype(n); }, linkPlain))
    return;
  Link(ar, GetDefaultWeaponSetInfo());
  Link(ar, GetDummyWeaponPrototype());
  Link(ar, GetDummyUnitPrototype());
  Link(ar, GetDummyCompanyPrototype());
  Link(ar, GetDummyRacePrototype());
}

namespace {

// The reference of one kind: saving writes the prototype at the index, loading sets the index of
// the prototype it resolves to.
template <class T>
void SerializeReference(kv::Archive& ar, int32_t& index, const T* (*byID)(uint32_t)) {
  T* prototype = ar.IsSaving() ? const_cast<T*>(byID(static_cast<uint32_t>(index))) : nullptr;
  // The local is gone when the pass ends: a prototype not read yet (a state dump holds none)
  // leaves the index as it is rather than being waited for there.
  ar.BlockWaiting(true);
  ar.Member("Cross(prototype)", kv::Cross(prototype));
  ar.BlockWaiting(false);
  if (ar.IsLoading() && !ar.Failed() && prototype != nullptr) index = prototype->prototypeID;
}

}  // namespace

void SerializeProtoID(kv::Archive& ar, int32_t& index) {
  std::lock_guard<std::recursive_mutex> lock(PrototypeStoreLock());
  if (ar.Failed()) {
    if (ar.IsLoading()) index = -1;
    return;
  }
  int32_t kind = ar.IsSaving() ? GetPrototypeKindByID(index) : kPrototypeNone;
  ar.Member("kind", kind);
  if (ar.Failed()) {
    if (ar.IsLoading()) index = -1;
    return;
  }
  switch (kind) {
    case kPrototypeNone:
      if (ar.IsLoading()) index = -1;
      return;
    case kPrototypeCompany: return SerializeReference(ar, index, &GetCompanyPrototypeByID);
    case kPrototypeWeapon: return SerializeReference(ar, index, &GetWeaponPrototypeByID);
    case kPrototypeUnit: return SerializeReference(ar, index, &GetUnitPrototypeByID);
    case kPrototypeRace: return SerializeReference(ar, index, &GetRacePrototypeByID);
    default: return;  // an unknown kind carries nothing more
  }
}

}  // namespace logic
