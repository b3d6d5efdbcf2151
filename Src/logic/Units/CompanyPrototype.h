#pragma once
// logic::CompanyPrototype: the shared, read-only description of one kind of company (the unit
// prototype it is made of and how many, its price, reinforcement type, race, transport company
// and the block of ratings and texts the interface shows for it), read by the prototype store from
// "/root/preferences/prototypes/companies" the first time its name is asked for.
// Rules: created and copied under the store lock; not changed once registered (modifiers change
// unregistered copies); read from any thread. The prototypes it points to belong to the store.
#include <cstdint>
#include <memory>

#include "zorez/Archive/Archive.h"
#include "zorez/Text/kvString.h"

namespace logic {

class UnitPrototype;

// The interface block of a company prototype: a plain value record, copied with the company.
class CompanyInterfaceInformation {
 public:
  float armor = 0.0f;
  float firepower = 0.0f;
  float mobility = 0.0f;
  float range = 0.0f;
  kv::kvString name;
  kv::kvString m_class;  // the entry's "class"
  kv::kvString description;
  float area = 0.0f;
  int32_t avoid_fancy = 0;  // a flag
};

class CompanyPrototype {
 public:
  static constexpr const char* kTypeName = "class logic::CompanyPrototype";

  // A default company: one unit, the dummy unit prototype, no index.
  CompanyPrototype();
  // Copies every value, the interface block included, and keeps the same primary unit prototype
  // object; no index.
  CompanyPrototype(const CompanyPrototype& other);
  CompanyPrototype& operator=(const CompanyPrototype&) = delete;
  ~CompanyPrototype() = default;

  // A saved game enters the prototype as a cross-reference target only.
  void Serialize(kv::Archive&) {}

  // The unit prototype the company consists of; the dummy unit prototype when none was found.
  const UnitPrototype* GetPrimaryUnitPrototype() const;

  int32_t prototypeID = -1;  // index in the store; -1 until registered
  kv::kvString name;         // the store key
  kv::kvString m_baseName;   // the name it was read under; differs from name in modified copies
  kv::kvString primary_unit;
  kv::kvString load_modifier;
  kv::kvString type;
  kv::kvString transport_company;  // empty: none given
  kv::kvString phantom;
  kv::kvString affinity;
  kv::kvString race;
  kv::kvString voice;  // the last part of its order voices' names ("move_<voice>"); empty: none
  int32_t reinf_type = 0;  // one of the RCT_ values
  int32_t price = 0;       // 0 when the entry gives none
  int32_t units_count = 1;
  float transport_mindist = 0.0f;
  const UnitPrototype* m_pPrimaryUnit;  // owned by the store
  CompanyInterfaceInformation m_info;
};

// A new, unregistered company prototype read from the data tree, or null: an empty name
// (silently), no data root (an error record) or no entry (an error record only with useDummy).
// Under the store lock.
std::unique_ptr<CompanyPrototype> CreateCompanyPrototypeFromDataManager(const kv::kvString& name, bool useDummy);

}  // namespace logic
