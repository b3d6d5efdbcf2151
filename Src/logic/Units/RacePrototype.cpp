/*
 * Builds one race prototype from its entry in the data tree: it finds the entry by name, reads the
 * texts over the defaults and resolves the transport company. Each failure is logged and gives
 * null before a prototype is made.
 */
#include "logic/Units/RacePrototype.h"

#include <mutex>

#include "logic/Units/PrototypeData.h"
#include "logic/Units/Prototypes.h"
#include "zorez/Data/Variant.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Log/kvLog.h"

namespace logic {

namespace {

PrototypeDataRoot& RacesRoot() {
  static PrototypeDataRoot root(u"/root/preferences/prototypes/races");
  return root;
}

// The text of the entry's child, or the current value when the entry has no such child.
void ReadText(kv::kvDMNode& entry, std::u16string_view key, kv::kvString& value) {
  value = entry.GetValueByPath(key, Variant::fromWString(value)).toWString();
}

}  // namespace

// Starting at the dummy company keeps the pointer usable in a race that was not read from the
// data.
RacePrototype::RacePrototype() : m_pTransportCompany(GetDummyCompanyPrototype()) {}

std::unique_ptr<RacePrototype> CreateRacePrototypeFromDataManager(const kv::kvString* name) {
  std::lock_guard<std::recursive_mutex> lock(PrototypeStoreLock());
  if (name == nullptr) {
    kv::kvLog::Error(u"CreateRacePrototypeFromDataManager: Invalid name (empty).");
    return nullptr;
  }
  kv::kvDMNode* root = RacesRoot().Get();
  if (root == nullptr) {
    kv::kvLog::Error(u"CreateRacePrototypeFromDataManager: Invalid app preferences.");
    return nullptr;
  }
  kv::kvDMNode* entry = FindPrototypeEntry(root, u"//race[@name='%s']", *name);
  if (entry == nullptr) {
    kv::kvLog::Error(u"CreateRacePrototypeFromDataManager: Unknown race prototype - %s", name->c_str());
    return nullptr;
  }
  auto race = std::make_unique<RacePrototype>();
  race->name = *name;
  ReadText(*entry, u"transport_company", race->transport_company);
  ReadText(*entry, u"artillery_company", race->artillery_company);
  ReadText(*entry, u"flag_texture", race->flag_texture);
  // Has to follow the read of transport_company, whose text is the key here. With true, an unknown
  // company gives the dummy, so the pointer does not become null.
  race->m_pTransportCompany = GetCompanyPrototype(race->transport_company, true);
  return race;
}

}  // namespace logic
