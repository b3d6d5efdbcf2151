#pragma once
// kv::PatternFactory<Base>: creates objects of classes derived from Base by registered class name
// or class id (the string id of the name). One factory per Base, created on first use.
// Rules: classes register from static initialisers (one thread); afterwards the tables are only
// read, from any thread, without locking. A duplicate registration keeps the first record and
// returns false. A lookup that finds nothing falls back to Base's own record; when Base is not
// registered either, it logs "PatternFactory::<method>" (or the family's own report, see
// SetMissingBaseReport) and yields null, and creation fails.
//
//   class Order : public kv::UsingClassFactory<Order> { ... static constexpr const char* kTypeName = "class logic::Order"; };
//   static const bool g_orderRegistered = kv::PatternFactory<Order>::getInstance().Register<Order>("Order");
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "zorez/Text/StringId.h"
#include "zorez/Factory/TypeInfo.h"
#include "zorez/Factory/TypeName.h"
#include "zorez/Subsystem/kvSingleton.h"

namespace kv {

namespace Detail {
struct FactoryDefaultPolices {};
struct TypeInfoFromClassFactoryTag {};

// Throws p as a T*: lets a catch clause convert it to any public base of T (checked casts of
// archived objects whose exact class is only known at run time).
template <class T>
[[noreturn]] void ThrowAs(void* p) {
  throw static_cast<T*>(p);
}
using Thrower = void (*)(void*);

// Logs a failed lookup; kept out of the template.
void LogFactoryMiss(const char* method, std::string_view what, uint32_t id);
}  // namespace Detail

// How a factory reports a lookup that found neither the class nor the base's own record; it
// gets the base's fixed type name. A family may install its own (the engine's families write the
// engine's text); without one the factory logs "PatternFactory::<method>: ...".
using MissingBaseReport = void (*)(const char* baseTypeName);

// Marker base: a class derived from it takes its type information from PatternFactory<Base>.
template <class Base>
struct UsingClassFactory : Detail::TypeInfoFromClassFactoryTag {
  using ClassFactoryBase = Base;
};

// The registration record of one class of a factory.
template <class Base, class Policies = Detail::FactoryDefaultPolices>
class TypeBaseFactoryInfoImpl : public TypeInfo {
 public:
  // A new object of the registered class.
  virtual Base* Create() const = 0;
  // Deletes the object through its virtual destructor; null does nothing.
  virtual void Destroy(Base* object) const = 0;

  // In-memory identity of the registered class (never written anywhere).
  const std::type_info& ExactType() const { return *m_type; }
  // Throws a pointer to the registered class made from its most-derived address.
  Detail::Thrower GetThrower() const { return m_thrower; }
  // The registered class's fixed type name (readable type names of debug text records).
  const char* GetTypeName() const { return m_typeName; }

 protected:
  TypeBaseFactoryInfoImpl(const std::type_info& type, Detail::Thrower thrower, const char* typeName)
      : m_type(&type), m_thrower(thrower), m_typeName(typeName) {}

 private:
  const std::type_info* m_type;
  Detail::Thrower m_thrower;
  const char* m_typeName;
};

template <class Base>
class PatternFactory : public kvSingleton<PatternFactory<Base>>, public TypeInfoProvider {
 public:
  using Record = TypeBaseFactoryInfoImpl<Base, Detail::FactoryDefaultPolices>;

  // The factory, created (with empty tables) on the first call and freed at exit.
  static PatternFactory& getInstance() { return kvSingleton<PatternFactory<Base>>::Instance(); }

  template <class T>
  class FactoryInfoImpl final : public Record {
   public:
    explicit FactoryInfoImpl(std::string name)
        : Record(typeid(T), &Detail::ThrowAs<T>, TypeNameOf<T>()), m_id(StringId::Of(name)), m_name(std::move(name)) {}
    const std::string& GetName() const override { return m_name; }
    int32_t GetVersion() const override { return ClassVersionOf<T>(); }
    const uint32_t* GetId() const override { return &m_id; }
    // An abstract class's record creates nothing (a load that resolves to it fails).
    Base* Create() const override {
      if constexpr (std::is_abstract_v<T>) return nullptr;
      else return new T();
    }
    void Destroy(Base* object) const override { delete object; }

   private:
    uint32_t m_id;
    std::string m_name;
  };

  // Registers T under className, or under its fixed type name when className is null. False when
  // that name is already taken (the first record stays).
  template <class T>
  bool Register(const char* className = nullptr) {
    static_assert(std::is_base_of_v<Base, T>, "a factory creates classes derived from its Base");
    static_assert(std::has_virtual_destructor_v<Base>, "objects are destroyed through Base");
    const char* typeName = TypeNameOf<T>();
    static_assert(TypeNameOf<T>() != nullptr, "a registered class needs a fixed type name (kTypeName)");
    if (className != nullptr) {
      if (m_byName.count(className)) return false;
    } else if (m_byType.count(typeName)) {
      return false;
    }
    auto record = std::make_unique<FactoryInfoImpl<T>>(className ? className : typeName);
    Record* r = record.get();
    m_records.push_back(std::move(record));
    if (className != nullptr) m_byName.emplace(className, r);
    m_byType.emplace(typeName, r);
    m_byId.emplace(*r->GetId(), r);
    m_byClass.emplace(std::type_index(typeid(T)), r);
    return true;
  }

  // The record under a type name, else under a class name, else Base's own record.
  const Record* GetFactoryInfo(std::string_view name) const {
    if (const Record* r = Find(m_byType, name)) return r;
    if (const Record* r = Find(m_byName, name)) return r;
    if (const Record* r = BaseRecord()) return r;
    ReportMissingBase("PatternFactory::GetFactoryInfo", name, 0);
    return nullptr;
  }
  // The record with the id, else Base's own record.
  const Record* GetFactoryInfoById(uint32_t id) const {
    // Archives ask for the same class many times in a row. Records are never removed and a
    // registration never replaces one, so a found record stays the answer; each thread keeps
    // the last one it found.
    thread_local uint32_t lastId = 0;
    thread_local const Record* lastRecord = nullptr;
    if (lastRecord != nullptr && lastId == id) return lastRecord;
    auto it = m_byId.find(id);
    if (it != m_byId.end()) {
      lastId = id;
      lastRecord = it->second;
      return it->second;
    }
    if (const Record* r = BaseRecord()) return r;
    ReportMissingBase("PatternFactory::GetFactoryInfoById", {}, id);
    return nullptr;
  }
  // The record of the object's dynamic class, else Base's own record; null for null.
  const Record* GetFactoryInfoOf(const Base* object) const {
    if (object == nullptr) return nullptr;
    const std::type_info& type = typeid(*object);
    thread_local const std::type_info* lastType = nullptr;  // as in GetFactoryInfoById
    thread_local const Record* lastRecord = nullptr;
    if (&type == lastType) return lastRecord;
    auto it = m_byClass.find(std::type_index(type));
    if (it != m_byClass.end()) {
      lastType = &type;
      lastRecord = it->second;
      return it->second;
    }
    if (const Record* r = BaseRecord()) return r;
    ReportMissingBase("PatternFactory::GetFactoryInfoOf", TypeNameOrEmpty(), 0);
    return nullptr;
  }
  // Whether a class is registered under exactly this id (no fall-back to Base).
  bool HasId(uint32_t id) const { return m_byId.count(id) != 0; }
  // A new object of the class with the id (or of Base); null when neither is registered.
  Base* CreateById(uint32_t id) const {
    const Record* r = GetFactoryInfoById(id);
    return r ? r->Create() : nullptr;
  }
  const TypeInfo* GetTypeInfo(std::string_view name) const override { return GetFactoryInfo(name); }

  // Replaces how a missing base record is reported (null: the factory's own text again). Set at
  // start-up, before lookups, like the registrations.
  void SetMissingBaseReport(MissingBaseReport report) { m_missingBaseReport = report; }

  // Every record, in registration order (tests walk the registry with it).
  std::vector<const Record*> Records() const {
    std::vector<const Record*> out;
    for (const auto& r : m_records) out.push_back(r.get());
    return out;
  }

 private:
  friend class kvSingleton<PatternFactory<Base>>;
  PatternFactory() {
    m_byType.reserve(100);
    m_byName.reserve(100);
    m_byId.reserve(100);
  }
  ~PatternFactory() override = default;

  static const char* TypeNameOrEmpty() {
    const char* n = TypeNameOf<Base>();
    return n ? n : "";
  }
  void ReportMissingBase(const char* method, std::string_view what, uint32_t id) const {
    if (m_missingBaseReport != nullptr) m_missingBaseReport(TypeNameOrEmpty());
    else Detail::LogFactoryMiss(method, what, id);
  }
  const Record* BaseRecord() const {
    auto it = m_byClass.find(std::type_index(typeid(Base)));
    return it != m_byClass.end() ? it->second : nullptr;
  }
  template <class Map>
  static const Record* Find(const Map& map, std::string_view name) {
    auto it = map.find(std::string(name));
    return it != map.end() ? it->second : nullptr;
  }

  std::unordered_map<std::string, Record*> m_byType;
  std::unordered_map<std::string, Record*> m_byName;
  std::unordered_map<uint32_t, Record*> m_byId;
  std::unordered_map<std::type_index, Record*> m_byClass;  // in-memory only: dynamic class lookup
  std::vector<std::unique_ptr<Record>> m_records;          // owns every record
  MissingBaseReport m_missingBaseReport = nullptr;
};

}  // namespace kv
