#pragma once
// Data types and field descriptions: how a plain record is filled from a data node and written
// back into one.
//
// A record type is registered once, by name, with a field enumerator (kvDataManager::RegisterType,
// usually from a static initialiser). The enumerator hands out one descriptor per field, bound to
// a member of a given object: a simple value (kind 1), a container of records (kind 2) or a member
// record of another registered type (kind 4). A field name "@x" binds the member to the node's
// attribute "x"; any other name binds it to the node's first child of that name.
//
// Rules: descriptors are created by the enumerator for one use and deleted by the caller; they
// point into the object and live no longer than it. Lookups and filling run on the thread that
// loads data, or under the data lock. A container takes at most kMaxContainerElements elements
// from one node.
#include <cstdint>
#include <iterator>
#include <span>
#include <string_view>

#include "zorez/Data/kvDataManager.h"
#include "zorez/Data/Variant.h"
#include "zorez/Text/kvString.h"

namespace kv {

inline constexpr uint32_t kMaxContainerElements = 2048;

// A registered record type.
struct DataType {
  const char16_t* name = nullptr;  // the registrant's constant text
  DataTypeEnumerator enumerator = nullptr;
  DataTypeCreate create = nullptr;
  DataTypeDestroy destroy = nullptr;
};

// A field of one object: what it is, what it is called in the data, where it lives.
class DM_FieldInfoBase {
 public:
  enum Kind : uint32_t { kSimple = 1, kContainer = 2, kUserType = 4 };

  DM_FieldInfoBase(uint32_t kind, void* target) : kind(kind), target(target) {}
  virtual ~DM_FieldInfoBase() = default;
  // The member as a value (the base: integer 0).
  virtual Variant GetValue();
  // Stores a value into the member (the base ignores it).
  virtual void SetValue(const Variant& value);

  uint32_t kind;
  const char16_t* typeName = nullptr;  // kind 4: the member's registered type name
  const char16_t* name = nullptr;      // "@attribute" or a child name
  void* target;                        // the member inside the object
};

// A simple member: int32_t, uint32_t, int64_t, float or kvString.
template <class T>
class DM_FieldInfoSimple : public DM_FieldInfoBase {
 public:
  explicit DM_FieldInfoSimple(T* member) : DM_FieldInfoBase(kSimple, member) {}
  Variant GetValue() override;
  void SetValue(const Variant& value) override;

 private:
  T& Member() { return *static_cast<T*>(target); }
};

// A member record of a registered type.
class DM_FieldInfoUserType : public DM_FieldInfoBase {
 public:
  DM_FieldInfoUserType(void* member, const char16_t* memberTypeName) : DM_FieldInfoBase(kUserType, member) {
    typeName = memberTypeName;
  }
};

// A container of records.
class DM_FieldInfoContainerBase : public DM_FieldInfoBase {
 public:
  explicit DM_FieldInfoContainerBase(void* member) : DM_FieldInfoBase(kContainer, member) {}
  virtual uint32_t GetCount() = 0;
  // A new descriptor of the element at the index (a negative index counts from the end); null
  // when out of range.
  virtual DM_FieldInfoBase* GetElement(int32_t index) = 0;
  // Appends a default element and returns a new descriptor of it.
  virtual DM_FieldInfoBase* AppendElement() = 0;
};

// A std::vector or std::list of records of the registered type `elementTypeName`.
template <class Container>
class DM_FieldInfoContainer : public DM_FieldInfoContainerBase {
 public:
  DM_FieldInfoContainer(Container* member, const char16_t* elementTypeName)
      : DM_FieldInfoContainerBase(member), m_elementType(elementTypeName) {}

  uint32_t GetCount() override { return static_cast<uint32_t>(Items().size()); }
  DM_FieldInfoBase* GetElement(int32_t index) override {
    const int64_t count = static_cast<int64_t>(Items().size());
    const int64_t at = index < 0 ? count + index : index;
    if (at < 0 || at >= count) return nullptr;
    auto it = Items().begin();
    std::advance(it, at);
    return Describe(*it);
  }
  DM_FieldInfoBase* AppendElement() override {
    Items().emplace_back();
    return Describe(Items().back());
  }

 private:
  Container& Items() { return *static_cast<Container*>(target); }
  DM_FieldInfoBase* Describe(typename Container::value_type& element) {
    return new DM_FieldInfoUserType(&element, m_elementType);
  }
  const char16_t* m_elementType;
};

// Descriptors of simple members, with null name (the enumerator sets it).
DM_FieldInfoBase* NewInt(int32_t* member);
DM_FieldInfoBase* NewUInt(uint32_t* member);
DM_FieldInfoBase* NewLong(int64_t* member);
DM_FieldInfoBase* NewFloat(float* member);
DM_FieldInfoBase* NewString(kvString* member);
// Gives a descriptor its field name and returns it (field enumerators build one per call).
inline DM_FieldInfoBase* NamedField(DM_FieldInfoBase* field, const char16_t* name) {
  field->name = name;
  return field;
}
// The create and destroy functions kvDataManager::RegisterType takes for a default-constructible
// record type T.
template <class T>
void* CreateDataRecord() {
  return new T();
}
template <class T>
void DestroyDataRecord(void** object) {
  if (object == nullptr) return;
  delete static_cast<T*>(*object);
  *object = nullptr;
}

// The named constants of the system (players, unit classes, effects, ...), in registration
// order. The constant table starts with them; the families' owners may register them again.
struct NamedConstant {
  const char16_t* name;
  int32_t value;
};
std::span<const NamedConstant> SystemConstants();

}  // namespace kv
