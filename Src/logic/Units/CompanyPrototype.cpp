/*
 * Builds company prototypes from the entries of the preferences tree. Two enumerators describe the
 * record fields by index and are registered as data types, which lets the data manager fill an
 * object from an entry. The creation function finds the entry, has a new object filled, and only
 * then resolves the unit name it read into a unit prototype. The caller owns the result, which has
 * no store index yet.
 */
#include "logic/Units/CompanyPrototype.h"

#include <mutex>

#include "logic/Units/PrototypeData.h"
#include "logic/Units/Prototypes.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Data/kvDataTypes.h"
#include "zorez/Log/kvLog.h"

namespace logic {

namespace {

// The fields of "CompanyInterfaceInformation", in the order of its description.
bool EnumerateCompanyInterfaceInformation(void* object, int index, kv::DM_FieldInfoBase** field) {
  // The cast is unchecked: the object must be of the type this function is registered for.
  auto& i = *static_cast<CompanyInterfaceInformation*>(object);
  switch (index) {
    case 0: *field = kv::NamedField(kv::NewFloat(&i.armor), u"armor"); return true;
    case 1: *field = kv::NamedField(kv::NewFloat(&i.firepower), u"firepower"); return true;
    case 2: *field = kv::NamedField(kv::NewFloat(&i.mobility), u"mobility"); return true;
    case 3: *field = kv::NamedField(kv::NewFloat(&i.range), u"range"); return true;
    case 4: *field = kv::NamedField(kv::NewString(&i.name), u"name"); return true;
    case 5: *field = kv::NamedField(kv::NewFloat(&i.area), u"area"); return true;
    // The data name is a C++ keyword, which the member could not use as it stands.
    case 6: *field = kv::NamedField(kv::NewString(&i.m_class), u"class"); return true;
    case 7: *field = kv::NamedField(kv::NewString(&i.description), u"description"); return true;
    case 8: *field = kv::NamedField(kv::NewInt(&i.avoid_fancy), u"avoid_fancy"); return true;
    default: return false;
  }
}

// The fields of "CompanyPrototype", in the order of its description.
bool EnumerateCompanyPrototype(void* object, int index, kv::DM_FieldInfoBase** field) {
  auto& c = *static_cast<CompanyPrototype*>(object);
  // The indexes run without a gap and anything outside them returns false, so a new field takes
  // the next free number. prototypeID, name, m_baseName and m_pPrimaryUnit are not data fields;
  // the creation function sets them.
  switch (index) {
    case 0: *field = kv::NamedField(kv::NewString(&c.type), u"type"); return true;
    case 1: *field = kv::NamedField(kv::NewString(&c.primary_unit), u"primary_unit"); return true;
    case 2: *field = kv::NamedField(kv::NewInt(&c.units_count), u"units_count"); return true;
    case 3: *field = kv::NamedField(kv::NewInt(&c.price), u"price"); return true;
    case 4: *field = kv::NamedField(kv::NewString(&c.load_modifier), u"load_modifier"); return true;
    // The nested block is described by its type name, so it relies on that type being registered
    // as well.
    case 5:
      *field = kv::NamedField(new kv::DM_FieldInfoUserType(&c.m_info, u"CompanyInterfaceInformation"), u"info");
      return true;
    case 6: *field = kv::NamedField(kv::NewInt(&c.reinf_type), u"reinf_type"); return true;
    case 7: *field = kv::NamedField(kv::NewString(&c.race), u"race"); return true;
    case 8: *field = kv::NamedField(kv::NewString(&c.transport_company), u"transport_company"); return true;
    case 9: *field = kv::NamedField(kv::NewString(&c.phantom), u"phantom"); return true;
    case 10: *field = kv::NamedField(kv::NewString(&c.affinity), u"affinity"); return true;
    case 11: *field = kv::NamedField(kv::NewFloat(&c.transport_mindist), u"transport_mindist"); return true;
    case 12: *field = kv::NamedField(kv::NewString(&c.voice), u"voice"); return true;
    default: return false;
  }
}

// Runs during static initialisation. The second type is registered only if the first succeeded, so
// true means that both are known.
const bool g_companyTypesRegistered =
    kv::kvDataManager::RegisterType(u"CompanyInterfaceInformation", EnumerateCompanyInterfaceInformation,
                                    kv::CreateDataRecord<CompanyInterfaceInformation>,
                                    kv::DestroyDataRecord<CompanyInterfaceInformation>) &&
    kv::kvDataManager::RegisterType(u"CompanyPrototype", EnumerateCompanyPrototype, kv::CreateDataRecord<CompanyPrototype>,
                                    kv::DestroyDataRecord<CompanyPrototype>);

PrototypeDataRoot& CompaniesRoot() {
  // Built on the first call and kept from then on, so it does not depend on the order of static
  // initialisation.
  static PrototypeDataRoot root(u"/root/preferences/prototypes/companies");
  return root;
}

}  // namespace

CompanyPrototype::CompanyPrototype() : m_pPrimaryUnit(GetDummyUnitPrototype()) {}

// prototypeID is left out on purpose of the list and takes its default of -1, since a copy is not
// registered. Any other new field must be added here by hand, or copies silently get its default.
// Keeping m_baseName is what ties a modified copy to its data entry.
CompanyPrototype::CompanyPrototype(const CompanyPrototype& other)
    : name(other.name),
      m_baseName(other.m_baseName),
      primary_unit(other.primary_unit),
      load_modifier(other.load_modifier),
      type(other.type),
      transport_company(other.transport_company),
      phantom(other.phantom),
      affinity(other.affinity),
      race(other.race),
      voice(other.voice),
      reinf_type(other.reinf_type),
      price(other.price),
      units_count(other.units_count),
      transport_mindist(other.transport_mindist),
      m_pPrimaryUnit(other.m_pPrimaryUnit),
      m_info(other.m_info) {}

const UnitPrototype* CompanyPrototype::GetPrimaryUnitPrototype() const {
  return m_pPrimaryUnit != nullptr ? m_pPrimaryUnit : GetDummyUnitPrototype();
}

std::unique_ptr<CompanyPrototype> CreateCompanyPrototypeFromDataManager(const kv::kvString& name, bool useDummy) {
  // The mutex is recursive, so a caller that already holds the store lock can come in here.
  std::lock_guard<std::recursive_mutex> lock(PrototypeStoreLock());
  if (name.empty()) return nullptr;
  kv::kvDMNode* root = CompaniesRoot().Get();
  if (root == nullptr) {
    kv::kvLog::ErrorA("%s: Invalid app preferences", "CreateCompanyPrototypeFromDataManager");
    return nullptr;
  }
  kv::kvDMNode* entry = FindPrototypeEntry(root, u"//company[@name='%s']", name);
  if (entry == nullptr) {
    // The flag decides only about the record; null is returned either way, and no dummy is made
    // here.
    if (useDummy)
      kv::kvLog::Error(u"CreateCompanyPrototypeFromDataManager: Unknown company prototype - %s", name.c_str());
    return nullptr;
  }
  auto company = std::make_unique<CompanyPrototype>();
  // Without the registration the object is still returned, with its defaults, such as a price of 0
  // and one unit.
  if (g_companyTypesRegistered) kv::kvDataManager::FillObject(entry, u"CompanyPrototype", company.get());
  company->prototypeID = -1;
  // Has to follow the filling, which sets primary_unit; earlier, the name would still be empty.
  company->m_pPrimaryUnit = GetUnitPrototype(company->primary_unit, true);
  company->name = name;
  company->m_baseName = name;
  return company;
}

}  // namespace logic
