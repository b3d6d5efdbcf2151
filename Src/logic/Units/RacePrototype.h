#pragma once
// logic::RacePrototype: one race (side) of the battle, its default transport company, its
// artillery company and its flag texture, read by the prototype store from
// "/root/preferences/prototypes/races" the first time its name is asked for. Races are never
// copied and have no base name.
// Rules: created under the store lock; not changed once registered; read from any thread.
#include <cstdint>
#include <memory>

#include "zorez/Archive/Archive.h"
#include "zorez/Text/kvString.h"

namespace logic {

class CompanyPrototype;

class RacePrototype {
 public:
  static constexpr const char* kTypeName = "class logic::RacePrototype";
  // The company a race without its own "transport_company" is carried by.
  static constexpr const char16_t* kDefaultTransportCompany = u"Race default transport company prototype";

  // A default race: the default transport company name, the dummy company, no index.
  RacePrototype();
  RacePrototype(const RacePrototype&) = delete;
  RacePrototype& operator=(const RacePrototype&) = delete;

  // A saved game enters the prototype as a cross-reference target only.
  void Serialize(kv::Archive&) {}

  int32_t prototypeID = -1;  // index in the store; -1 until registered
  kv::kvString name;         // the store key
  kv::kvString transport_company = kDefaultTransportCompany;
  kv::kvString artillery_company;
  kv::kvString flag_texture;
  const CompanyPrototype* m_pTransportCompany;  // owned by the store
};

// A new, unregistered race prototype read from the data tree, or null after its error record: no
// name at all (null; an empty text is searched like any name), no data root, no entry. Under the
// store lock.
std::unique_ptr<RacePrototype> CreateRacePrototypeFromDataManager(const kv::kvString* name);

}  // namespace logic
