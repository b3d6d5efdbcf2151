/*
 * Binds the members of a border segment and of an entity class node to named fields, using one
 * enumerator function for each type. An enumerator turns an object and an index into a descriptor
 * that points straight at the member, so the object must outlive it. Registration pairs each
 * enumerator with functions that create and destroy its record. The border container refers to its
 * element type by text, which has to match the registered name.
 */
#include "logic/Movement/MapEntityDataTypes.h"

#include "zorez/Data/kvDataManager.h"
#include "zorez/Data/kvDataTypes.h"

namespace logic {

namespace {

bool EnumerateSegment(void* object, int index, kv::DM_FieldInfoBase** field) {
  auto* s = static_cast<rLineSegmentData*>(object);
  float* members[] = {&s->x1, &s->y1, &s->x2, &s->y2};
  const char16_t* names[] = {u"@x1", u"@y1", u"@x2", u"@y2"};
  // Past the last index the answer is false and field stays untouched.
  if (index < 0 || index >= 4) return false;
  *field = kv::NewFloat(members[index]);
  (*field)->name = names[index];
  return true;
}

bool EnumerateNode(void* object, int index, kv::DM_FieldInfoBase** field) {
  auto* d = static_cast<MapEntityNodeData*>(object);
  switch (index) {
    case 0: *field = kv::NewUInt(&d->options); (*field)->name = u"@options"; return true;
    case 1: *field = kv::NewInt(&d->hp); (*field)->name = u"@hp"; return true;
    case 2:
      *field = new kv::DM_FieldInfoContainer<std::list<rLineSegmentData>>(&d->border, u"rLineSegmentData");
      (*field)->name = u"border";
      return true;
    default: return false;
  }
}

}  // namespace

bool RegisterMapEntityDataTypes() {
  // A second registration keeps the first and answers false; both count as registered then.
  kv::kvDataManager::RegisterType(u"rLineSegmentData", EnumerateSegment, kv::CreateDataRecord<rLineSegmentData>, kv::DestroyDataRecord<rLineSegmentData>);
  kv::kvDataManager::RegisterType(u"MapEntityNodeData", EnumerateNode, kv::CreateDataRecord<MapEntityNodeData>, kv::DestroyDataRecord<MapEntityNodeData>);
  return kv::kvDataManager::GetType(u"rLineSegmentData") != nullptr && kv::kvDataManager::GetType(u"MapEntityNodeData") != nullptr;
}

}  // namespace logic
