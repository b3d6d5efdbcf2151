#pragma once
// kv::CrossObject(p): a pointer to an object that the first pointer met in a pass writes in full
// and every later one names by id (the shared-object node, kind 15: the id and 1, then the class
// id and the content; or the id and 0). Unlike std::shared_ptr members (kv::Shared) the variable
// is any pointer type: a raw pointer here, or a pointer that takes a reference when it is set,
// through an access of its own. On loading, a back-reference to an object not read yet waits
// for it like a cross pointer, so cycles and references ahead come back as one object; a replaced
// value is overwritten, never released or deleted.
// Rules: as zorez/Archive/Archive.h.
#include <cstdint>

#include "zorez/Archive/Archive.h"

namespace kv {
namespace Detail {

// How a kind-15 node reaches the variable it loads: a raw pointer here; another pointer type
// (one that must take a reference when it is set) brings an access of its own with the same two
// functions.
template <class T>
struct RawPointerAccess {
  using Var = T*;
  static T* Get(T* const& var) { return var; }
  static void Set(T*& var, T* object) { var = object; }
};

template <class T, class Access>
bool AssignVia(Archive& ar, void* location, const ObjectRef& object) {
  T* target = ar.CastTo<T>(object);
  if (target == nullptr) return false;
  Access::Set(*static_cast<typename Access::Var*>(location), target);
  return true;
}
template <class T, class Access>
void ClearVia(void* location) {
  Access::Set(*static_cast<typename Access::Var*>(location), nullptr);
}

// A pointer to an object that the first pointer met in the pass writes in full (kind 15: the id,
// 1, the class id and the content) and every later one as a back-reference (the id and 0). On
// loading, a back-reference to an object not read yet waits for it like a cross pointer, so
// cycles and references ahead come back as one object. A failed creation leaves the variable
// as it was (the archive has failed).
template <class T, class Access>
class CrossObjectSlot final : public PointerSlot {
 public:
  using Var = typename Access::Var;
  explicit CrossObjectSlot(Var& var) : m_var(var) {}
  bool IsShared() const override { return true; }
  uintptr_t Key() const override { return ObjectKey(Access::Get(m_var)); }
  void SaveContent(Archive& ar) override { CallSerialize(ar, *Access::Get(m_var)); }
  void SetNull() override { Access::Set(m_var, nullptr); }
  bool Create(Archive& ar, ArchiveNode& node, uint32_t typeCode, ObjectRef& ref) override {
    m_created = CreateForLoad<T>(ar, node, typeCode, ref);
    if (m_created == nullptr) return false;
    Access::Set(m_var, m_created);
    return true;
  }
  void LoadContent(Archive& ar) override {
    if (m_created != nullptr) CallSerialize(ar, *m_created);
  }
  CrossWaiter Waiter() override { return {&m_var, &AssignVia<T, Access>, &ClearVia<T, Access>}; }

 private:
  Var& m_var;
  T* m_created = nullptr;
};

template <class T, class Access = RawPointerAccess<T>>
void SerializeCrossObject(Archive& ar, typename Access::Var& var) {
  CrossObjectSlot<T, Access> slot(var);
  ArchiveNode node(Chunk::TypeSharedPointer, 1, "");
  node.value = &var;
  node.typeName = TypeNameOf<T>();
  node.pointer = &slot;
  if (ar.IsSaving()) {
    T* object = Access::Get(var);
    if (object == nullptr) {
      node.kind = static_cast<uint8_t>(Chunk::TypeNullPointer);
      node.version = 0;
    } else {
      int32_t code = 0;
      if (!DescribeForSave<T>(ar, object, node.version, code, node.typeName)) return;
      node.typeCode = code;
    }
  } else {
    node.version = static_cast<int16_t>(ClassVersionOf<T>());
  }
  ArchiveNodeScope open(ar, node);
  if (ar.BeginObject(node)) ar.EndObject(node);
}

}  // namespace Detail

template <class T>
struct CrossObjectRef : Detail::ItemWrapper {
  T*& p;
  void Serialize(Archive& ar) const { Detail::SerializeCrossObject<T>(ar, p); }
};

// A raw pointer to an object that is written where it is first met and referred to by id after
// that (shared objects of classes that keep their own reference counts).
template <class T>
CrossObjectRef<T> CrossObject(T*& p) { return {{}, p}; }
}  // namespace kv
