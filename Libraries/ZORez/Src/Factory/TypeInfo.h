#pragma once
// Type information: the description of a type that factories and archives write and check.
// kv::TypeInfo is the abstract description; kv::Detail::TypeInfoImpl<T> describes a value type by
// its fixed name; kv::TypeInfoProvider answers descriptions by name.
// Rules: descriptions are made on first use and live until exit; after static initialisation
// they are only read, from any thread.
#include <cstdint>
#include <string>
#include <string_view>

#include "zorez/Text/StringId.h"
#include "zorez/Factory/TypeName.h"

namespace kv {

class TypeInfo {
 public:
  virtual ~TypeInfo() = default;
  // The type's name (a class name or a fixed type name).
  virtual const std::string& GetName() const = 0;
  // The type's archive version (1 for most types).
  virtual int32_t GetVersion() const = 0;
  // The string id of the name.
  virtual const uint32_t* GetId() const = 0;
};

class TypeInfoProvider {
 public:
  virtual ~TypeInfoProvider() = default;
  // The description registered for a type or class name; null when there is none.
  virtual const TypeInfo* GetTypeInfo(std::string_view name) const = 0;
};

namespace Detail {

// The description of value type T, which must have a fixed type name (see TypeName.h).
template <class T>
class TypeInfoImpl final : public TypeInfo {
 public:
  static const TypeInfoImpl& Get() {
    static const TypeInfoImpl instance;
    return instance;
  }
  const std::string& GetName() const override { return m_name; }
  int32_t GetVersion() const override { return ClassVersionOf<T>(); }
  const uint32_t* GetId() const override { return &m_id; }

 private:
  static_assert(TypeNameOf<T>() != nullptr, "a described type needs a fixed type name (kTypeName)");
  TypeInfoImpl() : m_name(TypeNameOf<T>()), m_id(StringId::Of(m_name)) {}
  std::string m_name;
  uint32_t m_id;
};

}  // namespace Detail
}  // namespace kv
