#pragma once
// The description an archive writes with an owned object of an engine type that no factory
// creates (the scene manager's physics manager, a trail's blocks, a texture's creation record,
// ...): kv::Detail::TypeInfoImpl<T>, whose name is T's fixed kTypeName and whose id is that
// name's CRC-32. A type with virtual functions is described only when the object is exactly of
// that type: a derived object has no description of its own, and writing it as its base would
// load back as the wrong class.
// Rules: archive work, one thread at a time.
#include <typeinfo>

#include "zorez/Archive/Archive.h"
#include "zorez/Factory/TypeInfo.h"

namespace crv {
namespace detail {

// Logs "[Serialization] Unregistered class: <described>, <actual> (app aborted)" and fails the
// archive. The program goes on: only an object graph the program built wrongly gets here, and
// the failed archive is reported by its caller.
void RefuseUndescribedObject(kv::Archive& archive, const char* describedTypeName, const std::type_info& actual);

}  // namespace detail

// The description of T when the object is exactly a T; otherwise null, one error record and the
// archive failed (nothing is written for the object).
template <class T>
const kv::TypeInfo* GetPointerTypeInfo(kv::Archive& archive, const T& object) {
  if (typeid(object) == typeid(T)) return &kv::Detail::TypeInfoImpl<T>::Get();
  detail::RefuseUndescribedObject(archive, kv::TypeNameOf<T>(), typeid(object));
  return nullptr;
}

}  // namespace crv
