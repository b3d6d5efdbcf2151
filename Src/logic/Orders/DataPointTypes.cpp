/*
 * Describes both records to the data manager through enumerators that turn an index into a named
 * field pointing into the given object, and return false past the last one.
 */
#include "logic/Orders/DataPointTypes.h"

#include "zorez/Data/kvDataManager.h"
#include "zorez/Data/kvDataTypes.h"

namespace logic {

namespace {

bool EnumeratePoint(void* object, int index, kv::DM_FieldInfoBase** field) {
  auto& p = *static_cast<rPoint*>(object);
  switch (index) {
    case 0: *field = kv::NamedField(kv::NewFloat(&p.x), u"x"); return true;
    case 1: *field = kv::NamedField(kv::NewFloat(&p.y), u"y"); return true;
    default: return false;
  }
}

bool EnumerateSegment(void* object, int index, kv::DM_FieldInfoBase** field) {
  auto& s = *static_cast<rLineSegment*>(object);
  switch (index) {
    // The type name must match the string rPoint is registered under below.
    case 0: *field = kv::NamedField(new kv::DM_FieldInfoUserType(&s.a, u"rPoint"), u"a"); return true;
    case 1: *field = kv::NamedField(new kv::DM_FieldInfoUserType(&s.b, u"rPoint"), u"b"); return true;
    default: return false;
  }
}

// && registers rPoint first and skips rLineSegment if that fails, so a segment is never registered
// without its point type.
const bool g_pointTypesRegistered =
    kv::kvDataManager::RegisterType(u"rPoint", EnumeratePoint, kv::CreateDataRecord<rPoint>, kv::DestroyDataRecord<rPoint>) &&
    kv::kvDataManager::RegisterType(u"rLineSegment", EnumerateSegment, kv::CreateDataRecord<rLineSegment>,
                                    kv::DestroyDataRecord<rLineSegment>);

}  // namespace

// Still false while static initialisation has not reached the constant above.
bool DataPointTypesRegistered() { return g_pointTypesRegistered; }

}  // namespace logic
