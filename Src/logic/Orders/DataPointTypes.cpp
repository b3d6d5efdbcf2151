#include "logic/Orders/DataPointTypes.h"

#include "zorez/Data/kvDataManager.h"
#include "zorez/Data/kvDataTypes.h"

namespace logic {

namespace {

kv::DM_FieldInfoBase* Named(kv::DM_FieldInfoBase* field, const char16_t* key) {
  field->name = key;
  return field;
}

bool EnumeratePoint(void* object, int index, kv::DM_FieldInfoBase** field) {
  auto& p = *static_cast<rPoint*>(object);
  switch (index) {
    case 0: *field = Named(kv::NewFloat(&p.x), u"x"); return true;
    case 1: *field = Named(kv::NewFloat(&p.y), u"y"); return true;
    default: return false;
  }
}

bool EnumerateSegment(void* object, int index, kv::DM_FieldInfoBase** field) {
  auto& s = *static_cast<rLineSegment*>(object);
  switch (index) {
    case 0: *field = Named(new kv::DM_FieldInfoUserType(&s.a, u"rPoint"), u"a"); return true;
    case 1: *field = Named(new kv::DM_FieldInfoUserType(&s.b, u"rPoint"), u"b"); return true;
    default: return false;
  }
}

template <class T>
void* CreateValue() { return new T(); }
template <class T>
void DestroyValue(void** object) {
  if (object == nullptr || *object == nullptr) return;
  delete static_cast<T*>(*object);
  *object = nullptr;
}

const bool g_pointTypesRegistered =
    kv::kvDataManager::RegisterType(u"rPoint", EnumeratePoint, CreateValue<rPoint>, DestroyValue<rPoint>) &&
    kv::kvDataManager::RegisterType(u"rLineSegment", EnumerateSegment, CreateValue<rLineSegment>,
                                    DestroyValue<rLineSegment>);

}  // namespace

bool DataPointTypesRegistered() { return g_pointTypesRegistered; }

}  // namespace logic
