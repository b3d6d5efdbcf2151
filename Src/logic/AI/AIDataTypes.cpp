/*
 * Describes four record types to the data manager so that it can build them from data nodes. Each
 * enumerator is handed an untyped record and an index, and answers with a newly made, named field
 * descriptor bound to that member, or with false for an index it does not know. Registration
 * happens as a side effect of initialising the constants at the end of the namespace.
 */
#include "logic/AI/AIDataTypes.h"

#include "zorez/Data/kvDataManager.h"
#include "zorez/Data/kvDataTypes.h"

namespace logic {

namespace {

bool EnumeratePosition(void* object, int index, kv::DM_FieldInfoBase** field) {
  auto& p = *static_cast<Position*>(object);
  switch (index) {
    case 0: *field = kv::NamedField(kv::NewFloat(&p.x), u"x"); return true;
    case 1: *field = kv::NamedField(kv::NewFloat(&p.y), u"y"); return true;
    // The member is called heading but its node is called direction; the quoted name is what the
    // data is matched by.
    case 2: *field = kv::NamedField(kv::NewFloat(&p.heading), u"direction"); return true;
    default: return false;
  }
}

bool EnumerateFort(void* object, int index, kv::DM_FieldInfoBase** field) {
  auto& f = *static_cast<FORT*>(object);
  switch (index) {
    case 0: *field = kv::NamedField(kv::NewInt(&f.size), u"size"); return true;
    case 1: *field = kv::NamedField(new kv::DM_FieldInfoUserType(&f.point, u"rPoint"), u"point"); return true;
    default: return false;
  }
}

bool EnumerateCompany(void* object, int index, kv::DM_FieldInfoBase** field) {
  auto& c = *static_cast<COMPANY*>(object);
  switch (index) {
    case 0: *field = kv::NamedField(kv::NewString(&c.prototype), u"prototype"); return true;
    case 1: *field = kv::NamedField(kv::NewInt(&c.transport), u"transport"); return true;
    case 2: *field = kv::NamedField(kv::NewInt(&c.indisputable), u"indisputable"); return true;
    // The inner name is the type's registered name and must match the one FORT is registered under
    // below; the outer one names the field.
    case 3: *field = kv::NamedField(new kv::DM_FieldInfoUserType(&c.fortification, u"FORT"), u"fortification"); return true;
    case 4: *field = kv::NamedField(kv::NewInt(&c.id), u"id"); return true;
    case 5:
      *field = kv::NamedField(new kv::DM_FieldInfoContainer<std::list<Position>>(&c.shape, u"rPosition"), u"shape");
      return true;
    default: return false;
  }
}

bool EnumerateGroup(void* object, int index, kv::DM_FieldInfoBase** field) {
  auto& g = *static_cast<GROUP*>(object);
  if (index != 0) return false;
  *field = kv::NamedField(new kv::DM_FieldInfoContainer<std::list<COMPANY>>(&g.companies, u"COMPANY"), u"companies");
  return true;
}

// Constants in one source file are initialised from top to bottom, so COMPANY comes after the two
// types it holds and GROUP after COMPANY.
const bool g_positionRegistered = kv::kvDataManager::RegisterType(
    u"rPosition", EnumeratePosition, kv::CreateDataRecord<Position>, kv::DestroyDataRecord<Position>);
const bool g_fortRegistered =
    kv::kvDataManager::RegisterType(u"FORT", EnumerateFort, kv::CreateDataRecord<FORT>, kv::DestroyDataRecord<FORT>);
const bool g_companyRegistered = kv::kvDataManager::RegisterType(
    u"COMPANY", EnumerateCompany, kv::CreateDataRecord<COMPANY>, kv::DestroyDataRecord<COMPANY>);
const bool g_groupRegistered =
    kv::kvDataManager::RegisterType(u"GROUP", EnumerateGroup, kv::CreateDataRecord<GROUP>, kv::DestroyDataRecord<GROUP>);

}  // namespace

// One refused registration makes the answer false. Before this file's constants are initialised
// they read as zero, so an earlier call gets false too.
bool AIDataTypesRegistered() {
  return g_positionRegistered && g_fortRegistered && g_companyRegistered && g_groupRegistered;
}

}  // namespace logic
