/*
 * Builds a point's battle state from its description and registers the description type with the
 * data manager. Registration hands over a field-describing function together with create and
 * destroy functions, so that records can be filled by attribute name. It runs once, at the first
 * request or during static start-up, whichever comes first.
 */
#include "logic/Scenario/ControlPoint.h"

#include <utility>

#include "zorez/Data/kvDataManager.h"
#include "zorez/Data/kvDataTypes.h"

namespace logic {

// Members initialise in declaration order, and info is declared last, so the description is read
// before it is moved from. Declaring info ahead of owner would make these reads see null.
ControlPoint::ControlPoint(std::unique_ptr<ControlPointInfo> description)
    : owner(description ? description->combatant : -1),
      moneyPerSecond(description ? description->moneyPerSecond : 0.0f),
      maxResource(description ? description->maxResource : 0.0f),
      info(std::move(description)) {
  // Capture starts out directed at the present owner: combatant 2 gives owner 2 and destCombat 2,
  // no description gives -1 for both.
  capturedInfo.destCombat = owner;
}

namespace {

kv::DM_FieldInfoBase* Named(kv::DM_FieldInfoBase* field, const char16_t* name) {
  field->name = name;
  return field;
}

// The type's fields in index order, each bound to the attribute of its name.
bool DescribeControlPointInfo(void* object, int index, kv::DM_FieldInfoBase** field) {
  // The pointer arrives untyped, so the object must really be a ControlPointInfo.
  auto* p = static_cast<ControlPointInfo*>(object);
  switch (index) {
    case 0: *field = Named(kv::NewInt(&p->id), u"@id"); return true;
    case 1: *field = Named(kv::NewInt(&p->combatant), u"@combatant"); return true;
    case 2: *field = Named(kv::NewFloat(&p->point.x), u"@x"); return true;
    case 3: *field = Named(kv::NewFloat(&p->point.y), u"@y"); return true;
    case 4: *field = Named(kv::NewFloat(&p->radius), u"@radius"); return true;
    case 5: *field = Named(kv::NewFloat(&p->maxResource), u"@maxResource"); return true;
    case 6: *field = Named(kv::NewFloat(&p->moneyPerSecond), u"@moneyPerSecond"); return true;
    case 7: *field = Named(kv::NewInt(&p->primaryBonus), u"@primaryBonus"); return true;
    case 8: *field = Named(kv::NewString(&p->name), u"@name"); return true;
    case 9: *field = Named(kv::NewString(&p->description), u"@description"); return true;
    // Indexes outside 0 to 9 leave *field untouched.
    default: return false;
  }
}

}  // namespace

bool ControlPointInfoTypeRegistered() {
  // On first use, so that registration tables in other files may ask during static start-up.
  static const bool registered =
      kv::kvDataManager::RegisterType(ControlPointInfo::kDataTypeName, DescribeControlPointInfo,
                                      kv::CreateDataRecord<ControlPointInfo>, kv::DestroyDataRecord<ControlPointInfo>);
  return registered;
}

namespace {
// Forces the registration at start-up even if nobody else asks.
const bool g_registered = ControlPointInfoTypeRegistered();
}  // namespace

}  // namespace logic
