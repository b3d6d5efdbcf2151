#pragma once
// How engine classes take part in an archive: one function per value kind, over the framework's
// archive (zorez/Archive). Every archived engine class has one `serialize(kv::Archive&)` that
// serves both directions: base parts first (baseClass), then its members by position, each
// through the function of its kind:
//
//   void Node1::serialize(kv::Archive& ar) {
//     archive::baseClass<Object>(ar, *this);
//     archive::value(ar, m_visible);
//     archive::embedded(ar, m_transformation);
//     archive::pointer(ar, m_geometry);
//   }
//
// The framework reaches `serialize` through the free ArchiveSerialize hook below. Once the
// archive has failed every function does nothing (a counted text met while loading is emptied).
// Rules: archive work, one thread at a time (the main thread for the scene).
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/Archive/PointerTypeInfo.h"
#include "engine/Core/Pointer.h"
#include "zorez/Archive/Archive.h"
#include "zorez/Archive/CrossObject.h"
#include "zorez/Archive/StringManip.h"

namespace crv {

template <class T>
concept EngineSerializable = requires(T& object, kv::Archive& ar) { object.serialize(ar); };

// The framework's hook for engine classes and records: their own serialize.
template <EngineSerializable T>
void ArchiveSerialize(kv::Archive& ar, T& object) {
  object.serialize(ar);
}

// A crv::Pointer<T> travels as a kind-15 cross reference that takes its reference when it is set,
// also when a reference waiting for an object read later is filled in.
template <class T>
struct PointerAccess {
  using Var = Pointer<T>;
  static T* Get(const Pointer<T>& p) { return p.get(); }
  static void Set(Pointer<T>& p, T* object) { p = object; }
};

namespace archive {

template <class T>
concept Plain = kv::Detail::IsArchiveScalar<T> && !std::is_same_v<T, char16_t>;

// int32, uint32, int16, uint16, uint8, int8, int64, uint64, float, double, bool.
template <Plain T>
void value(kv::Archive& ar, T& v) {
  ar.Unnamed(v);
}

// ulong32: the unsigned long of the saved formats, 32 bits wide; in this archive the same value
// kind as uint32, so both sides must agree on the field's kind by its position alone.
inline void ulong32(kv::Archive& ar, uint32_t& v) { ar.Unnamed(v); }

// enum: an int32. A load reads into a temporary that starts at -1, so a read that delivers
// nothing stores -1; once the archive has failed the member keeps its value.
template <class E>
  requires(std::is_enum_v<E> || std::is_same_v<E, int32_t>)
void enumMember(kv::Archive& ar, E& member) {
  if (ar.Failed()) return;
  if (ar.IsSaving()) {
    int32_t raw = static_cast<int32_t>(member);
    ar.Unnamed(raw);
    return;
  }
  int32_t raw = -1;
  ar.Unnamed(raw);
  member = static_cast<E>(raw);
}

// wide text: a counted wide buffer whose count includes the terminating zero (0 for no text).
void wideText(kv::Archive& ar, std::unique_ptr<char16_t[]>& text);
// wide text held as a string: an empty string travels as no text, and no text loads as empty.
void wideText(kv::Archive& ar, std::u16string& text);
// narrow text: the same with one byte a character.
void narrowText(kv::Archive& ar, std::unique_ptr<char[]>& text);

// buffer of T: count elements on the heap (kv::StringManip).
template <class T>
void buffer(kv::Archive& ar, std::unique_ptr<T[]>& elements, uint32_t& count) {
  kv::StringManip<T>(elements, count).Serialize(ar);
}

namespace detail {

// The count and elements of a fixed or bounded array (see fixedArray, boundedArray).
template <class T>
void arrayContent(kv::Archive& ar, T* elements, int32_t n) {
  if (ar.IsSaving()) {
    ar.Unnamed(n);
    for (int32_t i = 0; i < n && !ar.Failed(); ++i) ar.Unnamed(elements[i]);
    return;
  }
  int32_t stored = 0;
  ar.Unnamed(stored);
  if (ar.Failed() || stored <= 0) return;
  if (!ar.CheckCount(static_cast<uint32_t>(stored), kv::Detail::MinElementBytes<T>(ar), "fixed array")) return;
  const int32_t kept = stored < n ? stored : n;
  for (int32_t i = 0; i < kept && !ar.Failed(); ++i) ar.Unnamed(elements[i]);
  for (int32_t i = kept; i < stored && !ar.Failed(); ++i) ar.Skip();
}

}  // namespace detail

// fixed array value of N T: the count N as int32, then the elements. A load reads the stored
// count, at most N elements (the rest keep their values) and skips any surplus; a negative count
// reads and skips nothing.
template <class T>
void fixedArray(kv::Archive& ar, T* elements, int32_t n) {
  if (ar.Failed()) return;
  kv::Detail::ValueNode(ar, elements, nullptr, [&] { detail::arrayContent(ar, elements, n); });
}

// bounded array of capacity T (a camera's six planes): the same count and elements as a fixed
// array, standing directly among the owner's members (no value node of its own).
template <class T>
void boundedArray(kv::Archive& ar, T* elements, int32_t capacity) {
  if (ar.Failed()) return;
  detail::arrayContent(ar, elements, capacity);
}

// count: how many elements follow, standing directly among the owner's members (no value node of
// its own), as a uint32, or as an int32 that a load refuses when negative. Saving writes it;
// loading reads it and checks it against the bytes left, at least `itemsEach` items of `itemKind`
// an element. False when the owner must stop: the archive has failed, or the count cannot be
// right (the archive fails with one record naming `what`, which names the owner as
// "Class::method: elements").
bool loadCount(kv::Archive& ar, uint32_t& count, kv::Chunk itemKind, const char* what, uint32_t itemsEach = 1);
bool loadCount(kv::Archive& ar, int32_t& count, kv::Chunk itemKind, const char* what, uint32_t itemsEach = 1);
// The same check of a count read already (for an owner that checks it against its other members
// first). True when saving.
bool countFits(kv::Archive& ar, uint64_t count, kv::Chunk itemKind, const char* what, uint32_t itemsEach = 1);

// bounded sequence of n elements: an embedded value (a value node named `typeName`, which may be
// null) holding the count as uint32, then `element(i)` for each i below it. Saving writes `count`
// as given; loading reads it and bounds it by the bytes left, at least one item of `itemKind`
// an element (the same check and record as the framework's containers). Elements stop at the
// first failure. For an owner whose elements are not a plain container (a map, a filtered list).
template <class Element>
void boundedSequenceOf(kv::Archive& ar, void* address, const char* typeName, uint32_t& count, kv::Chunk itemKind,
                       Element element) {
  if (ar.Failed()) return;
  kv::Detail::ValueNode(ar, address, typeName, [&] {
    if (!kv::Detail::ContainerCount(ar, count, ar.MinItemBytes(itemKind, 0))) return;
    for (uint32_t i = 0; i < count && !ar.Failed(); ++i) element(i);
  });
}

// bounded sequence of a container's elements: the same form over a vector or list, `element(e)`
// archiving each element in place. A load whose count passes empties the container; a refused
// count leaves it as it was. A vector is sized at once, so a reference that waits for an object
// read later waits in its element's final place; its memory is bounded like the framework's
// vectors (a count that would take more fails the archive). A list appends one element at a time
// and reads it in place (list elements never move).
template <class Sequence, class Element>
void boundedSequence(kv::Archive& ar, Sequence& elements, const char* typeName, kv::Chunk itemKind, Element element) {
  if (ar.Failed()) return;
  kv::Detail::ValueNode(ar, &elements, typeName, [&] {
    uint32_t count = static_cast<uint32_t>(elements.size());
    if (!kv::Detail::ContainerCount(ar, count, ar.MinItemBytes(itemKind, 0))) return;
    if (ar.IsSaving()) {
      for (auto& e : elements) {
        if (ar.Failed()) return;
        element(e);
      }
      return;
    }
    if constexpr (requires { elements.capacity(); }) {
      using E = typename Sequence::value_type;
      if (static_cast<uint64_t>(count) * sizeof(E) > kv::GetArchiveLimits().maxBytes) {
        ar.MarkFailed("Archive::Container", "element count too large for memory");
        return;
      }
      elements.clear();
      elements.resize(count);
      for (auto& e : elements) {
        if (ar.Failed()) return;
        element(e);
      }
    } else {
      elements.clear();
      for (uint32_t i = 0; i < count && !ar.Failed(); ++i) {
        elements.emplace_back();
        element(elements.back());
      }
    }
  });
}

// bit vector: the number of flags as uint32, then the flags packed 32 to a word (flag i is bit
// i mod 32 of word i / 32) as a vector of uint32. A load sizes the flags to the stored number;
// a flag whose word was not stored is cleared. A number of flags that the bytes left cannot hold
// fails the archive before anything is sized.
void bitVector(kv::Archive& ar, std::vector<bool>& flags);

// A "BaseClass" node of that class name and version around `part` (what the part archives). For
// a class level another build has and this one does not: its saved form stays the same.
template <class Part>
void baseClassNode(kv::Archive& ar, void* value, const char* typeName, int32_t version, Part&& part) {
  if (ar.Failed()) return;
  kv::ArchiveNode node(kv::Chunk::TypeBaseClass, static_cast<int16_t>(version), "BaseClass");
  node.value = value;
  node.typeName = typeName;
  kv::ArchiveNodeScope open(ar, node);
  if (ar.BeginObject(node)) {
    part();
    ar.EndObject(node);
  }
}

// base part of class B: a "BaseClass" node around B's own serialize, called directly.
template <class B, class D>
void baseClass(kv::Archive& ar, D& self) {
  static_assert(std::is_base_of_v<B, D>, "baseClass<B> names a base of the archived class");
  B* base = static_cast<B*>(&self);
  baseClassNode(ar, base, kv::TypeNameOf<B>(), kv::ClassVersionOf<B>(), [&ar, base] { base->B::serialize(ar); });
}

// embedded value: a value node of the type's version around its content (its serialize, a math
// value's components, a container's count and elements).
template <class T>
void embedded(kv::Archive& ar, T& v) {
  ar.Unnamed(v);
}
// identified value: the object's id, so that later references to it are back-references, then
// its content; a load binds the id to the object that exists and creates nothing.
template <class T>
void identified(kv::Archive& ar, T& object) {
  ar.Unnamed(kv::CrossTarget(object));
}

// identified constant: a process-wide constant as an identified value, so that references to it
// (saved before or after) come back as references to the one constant. The id is bound to the
// constant's address; a load reads the stored content into a scratch value and discards it, so
// the constant is never written.
template <class T>
void identifiedConstant(kv::Archive& ar, const T& constant) {
  if (ar.Failed()) return;
  // Only the address is bound; nothing writes through this reference.
  T& target = const_cast<T&>(constant);
  kv::Detail::CrossValueSlot<T> slot(target);
  kv::ArchiveNode node(kv::Chunk::TypeCrossValue, 0, "");
  node.value = &target;
  node.typeName = kv::TypeNameOf<T>();
  node.pointer = &slot;
  ar.OpenCrossValueNode(node);
  if (!ar.BeginObject(node)) return;
  T content = constant;
  kv::Detail::SerializeItem(ar, content);
}

// owned object: created on loading through its family's factory (or, for a fixed record type,
// its default constructor); a replaced object is deleted. A fixed type's object must be exactly
// of that type: anything derived from it is refused (logged) and the archive fails. A load that
// creates nothing for a stored object (a tag of another class, an unknown class) fails and leaves
// the member as it was: the object is read into a slot of its own and takes the member's place
// only once it exists.
template <class T>
void owned(kv::Archive& ar, T*& object) {
  if (ar.Failed()) return;
  if (ar.IsSaving()) {
    if constexpr (!kv::Detail::HasFactoryBase<T> && std::is_polymorphic_v<T>) {
      if (object != nullptr && GetPointerTypeInfo(ar, *object) == nullptr) return;
    }
    ar.Unnamed(kv::Owner(object));
    return;
  }
  T* loaded = nullptr;
  ar.Unnamed(kv::Owner(loaded));
  if (ar.Failed() && loaded == nullptr) return;
  if (loaded != object) {
    delete object;
    object = loaded;
  }
}

// cross reference (raw pointer): written in full where it is first met, as a back-reference
// after that. A load overwrites the member without any release.
template <class T>
void crossReference(kv::Archive& ar, T*& object) {
  ar.Unnamed(kv::CrossObject(object));
}

// reference: the id only; the object is written elsewhere in the same archive.
template <class T>
void reference(kv::Archive& ar, T*& object) {
  ar.Unnamed(kv::Cross(object));
}

// kv::CrossPtr<T>: an embedded value holding one reference.
template <class T>
void crossPtr(kv::Archive& ar, kv::CrossPtr<T>& ptr) {
  if (ar.Failed()) return;
  kv::Detail::ValueNode(ar, &ptr, nullptr, [&] { ar.Unnamed(kv::Cross(ptr.p)); });
}

// crv::Pointer<T>: an embedded value holding one cross reference. A load releases the object
// held first; the object read (now or when its id is bound) is retained.
template <class T>
void pointer(kv::Archive& ar, Pointer<T>& ptr) {
  if (ar.Failed()) return;
  if (ar.IsLoading()) ptr = nullptr;
  kv::Detail::ValueNode(ar, &ptr, nullptr, [&] { kv::Detail::SerializeCrossObject<T, PointerAccess<T>>(ar, ptr); });
}

}  // namespace archive
}  // namespace crv
