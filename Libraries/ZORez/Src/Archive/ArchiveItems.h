#pragma once
// The items a serialise function names, and how each one travels through an archive:
// - values: bool, char, the fixed-width integers, float, double, char16_t, enums (as their
//   underlying type), std::string (narrow) and std::u16string / kv::kvString (wide);
// - objects held by value: classes with a member Serialize(kv::Archive&) (or a free function
//   ArchiveSerialize(kv::Archive&, T&) found by ADL), as a value-class node tagged with T::kArchiveVersion (1 without);
// - containers held by value (std::vector, std::deque, std::list, std::set, std::map; pairs as
//   their two parts): the element count as an unsigned int, then the elements; std::vector<uint8_t>
//   is a byte buffer stored as one binary content;
// - kv::Array(p, n): a fixed-size array: its count as an int, then the elements;
// - kv::Owner(p) / kv::OwnerPtr<T> (std::unique_ptr): an owned polymorphic object, created on
//   loading through the factory of T's ClassFactoryBase (see Factory/PatternFactory.h);
// - kv::Shared(sp) / std::shared_ptr<T>: an owned object that several pointers may hold;
// - kv::Cross(p) / kv::CrossPtr<T>: a pointer to an object owned elsewhere in the same pass;
// - kv::CrossTarget(obj): an object held by value that cross pointers may point to.
// Loading checks every count against the bytes left and ArchiveLimits, and every object id
// against the class the pointer expects; a mismatch fails the pass and leaves the pointer null.
#include <bit>
#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// The item templates need the whole archive class; Archive.h includes this header at its end, so
// either header can be included first.
#include "zorez/Archive/Archive.h"
#include "zorez/Factory/PatternFactory.h"
#include "zorez/Factory/TypeName.h"

namespace kv {

// A reference to an object owned elsewhere, as a container element.
template <class T>
struct CrossPtr {
  T* p = nullptr;
  CrossPtr() = default;
  CrossPtr(T* target) : p(target) {}
  T* get() const { return p; }
  T* operator->() const { return p; }
  T& operator*() const { return *p; }
  explicit operator bool() const { return p != nullptr; }
  friend bool operator==(const CrossPtr& a, const CrossPtr& b) { return a.p == b.p; }
  friend bool operator<(const CrossPtr& a, const CrossPtr& b) { return std::less<T*>()(a.p, b.p); }
};

template <class T>
struct CrossRef;

// An owned object as a container element.
template <class T>
using OwnerPtr = std::unique_ptr<T>;

namespace Detail {

struct ItemWrapper {};

template <class T>
uintptr_t ObjectKey(const T* p) {
  if (p == nullptr) return 0;
  if constexpr (std::is_polymorphic_v<T>)
    return reinterpret_cast<uintptr_t>(dynamic_cast<const void*>(p));
  else
    return reinterpret_cast<uintptr_t>(static_cast<const void*>(p));
}

template <class T>
concept HasMemberSerialize = requires(T& t, Archive& ar) { t.Serialize(ar); };
template <class T>
concept HasFreeSerialize = requires(T& t, Archive& ar) { ArchiveSerialize(ar, t); };
template <class T>
concept HasFactoryBase = requires { typename T::ClassFactoryBase; };

template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T> struct IsSequence : std::false_type {};
template <class T, class A> struct IsSequence<std::vector<T, A>> : std::true_type {};
template <class T, class A> struct IsSequence<std::deque<T, A>> : std::true_type {};
template <class T, class A> struct IsSequence<std::list<T, A>> : std::true_type {};
template <class T> struct IsSet : std::false_type {};
template <class T, class C, class A> struct IsSet<std::set<T, C, A>> : std::true_type {};
template <class T> struct IsMap : std::false_type {};
template <class K, class V, class C, class A> struct IsMap<std::map<K, V, C, A>> : std::true_type {};
template <class T> struct IsPair : std::false_type {};
template <class A, class B> struct IsPair<std::pair<A, B>> : std::true_type {};
template <class T> struct IsUnique : std::false_type {};
template <class T> struct IsUnique<std::unique_ptr<T>> : std::true_type {};
// An owned object created through its class's factory (the elements LoadOwnedRun reads).
template <class T> struct IsFactoryOwned : std::false_type {};
template <class T> struct IsFactoryOwned<std::unique_ptr<T>> : std::bool_constant<HasFactoryBase<T>> {};
template <class T> struct IsShared : std::false_type {};
template <class T> struct IsShared<std::shared_ptr<T>> : std::true_type {};
template <class T> struct IsCrossPtr : std::false_type {};
template <class T> struct IsCrossPtr<CrossPtr<T>> : std::true_type {};
template <class T> struct IsCrossRef : std::false_type {};
template <class T> struct IsCrossRef<CrossRef<T>> : std::true_type {};

template <class T>
constexpr bool IsArchiveScalar =
    std::is_same_v<T, bool> || std::is_same_v<T, char> || std::is_same_v<T, int8_t> ||
    std::is_same_v<T, uint8_t> || std::is_same_v<T, int16_t> || std::is_same_v<T, uint16_t> ||
    std::is_same_v<T, int32_t> || std::is_same_v<T, uint32_t> || std::is_same_v<T, int64_t> ||
    std::is_same_v<T, uint64_t> || std::is_same_v<T, float> || std::is_same_v<T, double> ||
    std::is_same_v<T, char16_t>;

// An element whose saved values are its own bytes in memory order (on a little-endian machine):
// a scalar other than bool (whose object may hold other bits than the 0 or 1 it travels as), or
// a class that says so with `static constexpr bool kArchiveBareBytes = true`: its Serialize writes
// every byte of it, member after member in memory order, as scalars without padding between them
// (the class asserts its layout beside the flag).
template <class T>
constexpr bool IsBareBytes = (IsArchiveScalar<T> && !std::is_same_v<T, bool>) || requires {
  requires T::kArchiveBareBytes;
};

template <class T>
void SerializeItem(Archive& ar, T& v);

// The least stream bytes one element of T takes (for checking counts read from outside).
template <class T>
uint32_t MinElementBytes(const Archive& ar) {
  if constexpr (IsArchiveScalar<T>) {
    return ar.MinItemBytes(std::is_floating_point_v<T> ? Chunk::TypeFloat : Chunk::TypeInteger, sizeof(T));
  } else if constexpr (std::is_enum_v<T>) {
    return ar.MinItemBytes(Chunk::TypeInteger, sizeof(T));
  } else if constexpr (std::is_same_v<T, std::string> || std::is_base_of_v<std::u16string, T>) {
    return ar.MinItemBytes(Chunk::TypeString, 0);
  } else if constexpr (IsUnique<T>::value || IsShared<T>::value || IsCrossPtr<T>::value) {
    return ar.MinItemBytes(Chunk::TypeCrossPointer, 0);
  } else if constexpr (IsPair<T>::value) {
    return MinElementBytes<std::remove_cv_t<typename T::first_type>>(ar) + MinElementBytes<typename T::second_type>(ar);
  } else {
    return ar.MinItemBytes(Chunk::TypeValueClass, 0);
  }
}

// Reads or writes the element count of a container; false when loading must stop.
inline bool ContainerCount(Archive& ar, uint32_t& count, uint32_t minBytesEach) {
  if (ar.IsSaving()) {
    ar.Write(count);
    return true;
  }
  count = 0;
  ar.Read(count);
  return !ar.Failed() && ar.CheckCount(count, minBytesEach, "container");
}

template <class T, class C>
void LoadOwnedRun(Archive& ar, C& c);

template <class C>
void SerializeSequence(Archive& ar, C& c) {
  using E = typename C::value_type;
  uint32_t count = static_cast<uint32_t>(c.size());
  if (!ContainerCount(ar, count, MinElementBytes<E>(ar))) return;
  if (ar.IsLoading()) {
    c.clear();
    if constexpr (IsVector<C>::value) {
      // Sized at once so that cross pointers inside may wait for their targets in place; the
      // memory that takes is bounded like any other block read from outside.
      if (static_cast<uint64_t>(count) * sizeof(E) > GetArchiveLimits().maxBytes) {
        ar.MarkFailed("Archive::Container", "element count too large for memory");
        return;
      }
      c.resize(count);
      if constexpr (IsFactoryOwned<E>::value) {
        LoadOwnedRun<typename E::element_type>(ar, c);
      } else {
        for (auto& e : c) {
          if (ar.Failed()) break;
          SerializeItem(ar, e);
        }
      }
    } else {
      for (uint32_t i = 0; i < count && !ar.Failed(); ++i) {
        c.emplace_back();
        SerializeItem(ar, c.back());
      }
    }
  } else {
    if constexpr (IsVector<C>::value && IsBareBytes<E> && std::endian::native == std::endian::little) {
      // A format that writes bare values takes the elements' bytes in one piece: the same bytes,
      // without a call per value (the battle's checksum hashes long lists of them every second).
      const uint64_t bytes = static_cast<uint64_t>(c.size()) * sizeof(E);
      if (ar.SavesBareValues() && bytes <= UINT32_MAX) {
        if (bytes != 0 && !ar.Failed()) ar.WriteBareValues(c.data(), static_cast<uint32_t>(bytes));
        return;
      }
    }
    for (auto& e : c) {
      if (ar.Failed()) break;
      SerializeItem(ar, e);
    }
  }
}

template <class C>
void SerializeSet(Archive& ar, C& c) {
  using E = typename C::value_type;
  uint32_t count = static_cast<uint32_t>(c.size());
  if (!ContainerCount(ar, count, MinElementBytes<E>(ar))) return;
  if (ar.IsLoading()) {
    c.clear();
    for (uint32_t i = 0; i < count && !ar.Failed(); ++i) {
      E e{};
      ar.BlockDeferral(true);  // e is a temporary: nothing may wait inside it
      SerializeItem(ar, e);
      ar.BlockDeferral(false);
      if (!ar.Failed()) c.insert(std::move(e));
    }
  } else {
    for (const auto& e : c) {
      if (ar.Failed()) break;
      SerializeItem(ar, const_cast<E&>(e));
    }
  }
}

template <class C>
void SerializeMap(Archive& ar, C& c) {
  using K = typename C::key_type;
  using V = typename C::mapped_type;
  uint32_t count = static_cast<uint32_t>(c.size());
  if (!ContainerCount(ar, count, MinElementBytes<K>(ar) + MinElementBytes<V>(ar))) return;
  if (ar.IsLoading()) {
    c.clear();
    for (uint32_t i = 0; i < count && !ar.Failed(); ++i) {
      K key{};
      ar.BlockDeferral(true);
      SerializeItem(ar, key);
      ar.BlockDeferral(false);
      if (ar.Failed()) break;
      // A map never stores a key twice. Reading a second value over the first would delete an
      // owned object that pointers read earlier in the pass may still be waiting inside.
      auto [it, added] = c.try_emplace(std::move(key));  // the value is read in place
      if (!added) {
        ar.MarkFailed("Archive::Container", "a map key stored twice");
        break;
      }
      SerializeItem(ar, it->second);
    }
  } else {
    for (auto& [key, value] : c) {
      if (ar.Failed()) break;
      SerializeItem(ar, const_cast<K&>(key));
      if (ar.Failed()) break;
      SerializeItem(ar, value);
    }
  }
}

// A std::vector<uint8_t>: one binary content inside a value-class node.
inline void SerializeBytes(Archive& ar, std::vector<uint8_t>& bytes) {
  if (ar.IsSaving()) {
    ar.WriteBinary(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return;
  }
  const uint32_t length = ar.ReadBinary(nullptr, 0);
  if (ar.Failed()) return;
  bytes.assign(length, 0);
  // An empty vector may have no address, and (null, 0) would only ask for the length again and
  // leave the empty chunk open for the next buffer: deliver the 0 bytes into a real address.
  uint8_t none = 0;
  const uint32_t got = ar.ReadBinary(length != 0 ? bytes.data() : &none, length);
  if (got != length) ar.MarkFailed("Archive::ReadBinary", "binary content shorter than its length");
}

// A value-class node around content(), tagged with the class version.
template <class F>
void ValueNode(Archive& ar, void* address, const char* typeName, F&& content, int32_t version = 1) {
  ArchiveNode node(Chunk::TypeValueClass, static_cast<int16_t>(version), "");
  node.value = address;
  node.typeName = typeName;
  ArchiveNodeScope open(ar, node);
  if (ar.BeginObject(node)) {
    content();
    ar.EndObject(node);
  }
}

// ----- pointer slots -------------------------------------------------------------------------

// The factory base of T (T itself when T names none).
template <class T>
struct FactoryBaseOf {
  using type = T;
};
template <HasFactoryBase T>
struct FactoryBaseOf<T> {
  using type = typename T::ClassFactoryBase;
};

// Creates the object of class typeCode for a variable of type T*; fills ref. Null when unknown.
template <class T>
[[gnu::always_inline]] inline T* CreateForLoad(Archive& ar, ArchiveNode& node, uint32_t typeCode, ObjectRef& ref) {
  using B = typename FactoryBaseOf<T>::type;
  if constexpr (HasFactoryBase<T>) {
    auto& factory = PatternFactory<B>::getInstance();
    if (ar.RegisteredClassesRequired() && !factory.HasId(typeCode)) {
      ar.MarkFailed("Archive::BeginObject", "stored class id names no registered class");
      return nullptr;
    }
    const auto* record = factory.GetFactoryInfoById(typeCode);
    if (record == nullptr) {
      ar.MarkFailed("Archive::BeginObject", "stored class id names no class the factory can create");
      return nullptr;
    }
    B* made = record->Create();
    if (made == nullptr) {
      ar.MarkFailed("Archive::BeginObject", "stored class id resolves to a class that creates no object");
      return nullptr;
    }
    T* object = dynamic_cast<T*>(made);
    if (object == nullptr) {
      record->Destroy(made);
      ar.MarkFailed("Archive::BeginObject", "stored class is not a kind of the pointer's class");
      return nullptr;
    }
    ref.address = dynamic_cast<void*>(made);
    ref.type = &record->ExactType();
    ref.thrower = record->GetThrower();
    if (node.version < 0) node.version = static_cast<int16_t>(record->GetVersion());  // format stores none
    return object;
  } else {
    static_assert(TypeNameOf<T>() != nullptr, "an owned class without a factory needs a fixed type name");
    if (typeCode != StringId::Of(TypeNameOf<T>())) {
      ar.MarkFailed("Archive::BeginObject", "stored class id does not name the pointer's class");
      return nullptr;
    }
    T* object = new T();
    if (node.version < 0) node.version = static_cast<int16_t>(ClassVersionOf<T>());
    ref.address = object;
    ref.type = &typeid(T);
    ref.thrower = &Detail::ThrowAs<T>;
    return object;
  }
}

// Class version, id and type name of the object a saving pointer holds; false when the class is
// unknown.
template <class T>
bool DescribeForSave(Archive& ar, T* object, int16_t& version, int32_t& typeCode, const char*& typeName) {
  if constexpr (HasFactoryBase<T>) {
    using B = typename FactoryBaseOf<T>::type;
    const auto* record = PatternFactory<B>::getInstance().GetFactoryInfoOf(object);
    if (record == nullptr) {
      ar.MarkFailed("Archive::BeginObject", "the object's class is not registered with its factory");
      return false;
    }
    version = static_cast<int16_t>(record->GetVersion());
    typeCode = static_cast<int32_t>(*record->GetId());
    typeName = record->GetTypeName();  // the dynamic class, as dumps name it
  } else {
    (void)ar;
    (void)object;
    static_assert(TypeNameOf<T>() != nullptr, "an owned class without a factory needs a fixed type name");
    version = static_cast<int16_t>(ClassVersionOf<T>());
    typeCode = static_cast<int32_t>(StringId::Of(TypeNameOf<T>()));
  }
  return true;
}

template <class T>
void CallSerialize(Archive& ar, T& object) {
  if constexpr (HasMemberSerialize<T>)
    object.Serialize(ar);
  else
    ArchiveSerialize(ar, object);
}

template <class T>
bool AssignCross(Archive& ar, void* location, const ObjectRef& object) {
  T* target = ar.CastTo<T>(object);
  if (target == nullptr) return false;
  *static_cast<T**>(location) = target;
  return true;
}
template <class T>
void ClearCross(void* location) {
  *static_cast<T**>(location) = nullptr;
}

// An owned pointer variable: raw T* (the slot deletes a replaced object) or std::unique_ptr<T>.
template <class T, class Var>
class OwnerSlot final : public PointerSlot {
 public:
  explicit OwnerSlot(Var& var) : m_var(var) {}
  T* Get() const {
    if constexpr (std::is_pointer_v<Var>) return m_var; else return m_var.get();
  }
  uintptr_t Key() const override { return ObjectKey(Get()); }
  void SaveContent(Archive& ar) override { CallSerialize(ar, *Get()); }
  void SetNull() override { Set(nullptr); }
  bool Create(Archive& ar, ArchiveNode& node, uint32_t typeCode, ObjectRef& ref) override {
    T* object = CreateForLoad<T>(ar, node, typeCode, ref);
    Set(object);
    return object != nullptr;
  }
  // Create, without the virtual call, for the owned object read in place.
  T* CreateHere(Archive& ar, ArchiveNode& node, uint32_t typeCode, ObjectRef& ref) {
    T* object = CreateForLoad<T>(ar, node, typeCode, ref);
    Set(object);
    return object;
  }
  void LoadContent(Archive& ar) override {
    if (T* object = Get()) CallSerialize(ar, *object);
  }
  bool assigned = false;
  T* old = nullptr;

 private:
  void Set(T* object) {
    assigned = true;
    if constexpr (std::is_pointer_v<Var>) {
      m_var = object;
    } else {
      m_var.release();  // the old object is deleted by the caller once loading is done
      m_var.reset(object);
    }
  }
  Var& m_var;
};

template <class T>
class SharedSlot final : public PointerSlot {
 public:
  explicit SharedSlot(std::shared_ptr<T>& var) : m_var(var) {}
  bool IsShared() const override { return true; }
  uintptr_t Key() const override { return ObjectKey(m_var.get()); }
  void SaveContent(Archive& ar) override { CallSerialize(ar, *m_var); }
  void SetNull() override { m_var.reset(); }
  bool Create(Archive& ar, ArchiveNode& node, uint32_t typeCode, ObjectRef& ref) override {
    T* object = CreateForLoad<T>(ar, node, typeCode, ref);
    if (object == nullptr) {
      m_var.reset();
      return false;
    }
    m_var.reset(object);
    ref.owner = std::shared_ptr<void>(m_var, ref.address);
    return true;
  }
  void LoadContent(Archive& ar) override {
    if (m_var) CallSerialize(ar, *m_var);
  }
  bool BindShared(Archive& ar, const ObjectRef& object) override {
    T* target = object.owner ? ar.CastTo<T>(object) : nullptr;
    if (target == nullptr) {
      m_var.reset();
      return false;
    }
    m_var = std::shared_ptr<T>(object.owner, target);
    return true;
  }

 private:
  std::shared_ptr<T>& m_var;
};

template <class T>
class CrossSlot final : public PointerSlot {
 public:
  explicit CrossSlot(T*& var) : m_var(var) {}
  uintptr_t Key() const override { return ObjectKey(m_var); }
  uintptr_t Address() const override { return reinterpret_cast<uintptr_t>(static_cast<const void*>(m_var)); }
  void SetNull() override { m_var = nullptr; }
  CrossWaiter Waiter() override { return {&m_var, &AssignCross<T>, &ClearCross<T>}; }

 private:
  T*& m_var;
};

template <class T>
class CrossValueSlot final : public PointerSlot {
 public:
  explicit CrossValueSlot(T& object) : m_object(object) {}
  uintptr_t Key() const override { return ObjectKey(&m_object); }
  void Describe(ObjectRef& ref) override {
    ref.address = &m_object;
    ref.type = &typeid(T);
    ref.thrower = &Detail::ThrowAs<T>;
    if constexpr (HasFactoryBase<T> && std::is_polymorphic_v<T>) {
      // Describe it as its exact class when the factory knows it, so that cross pointers to any
      // of its classes resolve.
      using B = typename FactoryBaseOf<T>::type;
      const auto* record = PatternFactory<B>::getInstance().GetFactoryInfoOf(&m_object);
      if (record != nullptr && record->ExactType() == typeid(m_object)) {
        ref.address = dynamic_cast<void*>(&m_object);
        ref.type = &record->ExactType();
        ref.thrower = record->GetThrower();
      }
    }
  }

 private:
  T& m_object;
};

// Owned pointer node (kind 11, or 4 for null when saving). Saving and loading are apart, each
// with only what it needs on the stack.
template <class T, class Var>
__attribute__((noinline)) void SaveOwner(Archive& ar, Var& var) {
  OwnerSlot<T, Var> slot(var);
  ArchiveNode node(Chunk::TypeOwnerPointer, 1, "");
  node.value = &var;
  node.typeName = TypeNameOf<T>();
  node.pointer = &slot;
  T* object = slot.Get();
  if (object == nullptr) {
    node.kind = static_cast<uint8_t>(Chunk::TypeNullPointer);
    node.version = 0;
  } else {
    int32_t code = 0;
    if (!DescribeForSave<T>(ar, object, node.version, code, node.typeName)) return;
    node.typeCode = code;
  }
  ArchiveNodeScope open(ar, node);
  if (ar.BeginObject(node) && ar.version() > 1) ar.EndObject(node);
}

// Loading: an owned object taken in place, once created: registered, its items read, the pointers
// that waited for it given it.
// runClass: the class index of the run the object belongs to (Archive::RunClassOf), kWideIndex
// when there is none.
template <class T>
[[gnu::always_inline]] inline void ReadCreated(Archive& ar, ArchiveNode& node, T* object, int32_t id, uint32_t typeCode,
                                               const ObjectRef& ref,
                                               uint32_t runClass = Archive::LoadedId::kWideIndex) {
  node.typeCode = static_cast<int32_t>(typeCode);
  Archive::LoadedId waiting;
  if (runClass != Archive::LoadedId::kWideIndex ? ar.RegisterRunElementHere(id, ref, runClass, waiting)
                                                 : ar.RegisterCreatedHere(id, ref, waiting)) {
    const Archive::ContentScope content(ar);
    CallSerialize(ar, *object);
  }
  if (waiting.Waiting() && !ar.FillHere(waiting, object, ref)) ar.FillWaiting(waiting, ref);
}

// Loading: the owned object whose header was taken in place. Created, registered and read here
// as the format's own object node would do it (Archive::RegisterCreated), without its virtual
// calls: every owned object of a pass comes this way.
template <class T, class Var>
void LoadOwnedInPlace(Archive& ar, OwnerSlot<T, Var>& slot, ArchiveNode& node, int32_t id, uint32_t typeCode) {
  ar.PrefetchId(id);
  ObjectRef ref;
  T* object = slot.CreateHere(ar, node, typeCode, ref);
  if (object == nullptr) {
    ar.MarkFailed("BasicStreamArchive::LoadObject", "stored class cannot be created");
    return;
  }
  ReadCreated(ar, node, object, id, typeCode, ref);
}

template <class T, class Var>
void LoadOwner(Archive& ar, Var& var) {
  OwnerSlot<T, Var> slot(var);
  ArchiveNode node(Chunk::TypeOwnerPointer, 0, "");
  node.value = &var;
  node.typeName = TypeNameOf<T>();
  node.pointer = &slot;
  T* old = slot.Get();
  ArchiveNodeScope open(ar, node);
  // An absent pointer (older data) has no end marker of its own: close only what was opened.
  int32_t id = 0;
  uint32_t typeCode = 0;
  bool present = true;
  if (ar.TakeOwnerHeader(node, id, typeCode)) LoadOwnedInPlace(ar, slot, node, id, typeCode);
  else present = ar.BeginObject(node);
  if (slot.assigned) {
    if (old != nullptr && old != slot.Get()) delete old;
  }
  if (present && ar.version() > 1 && !ar.TakeEnd()) ar.EndObject(node);
}

// Loading a vector of owned objects, the elements just made empty: the way of LoadOwner for
// each one whose header stands in the buffer as expected, with what the elements of one run share
// looked up once: the object ids are made room for at once, one node serves every element, and
// the class of the element before is taken again without the factory while the stored class id
// stays the same (a run of objects of one class). An element in any other form goes the general
// way, LoadOwner.
template <class T, class C>
__attribute__((noinline)) void LoadOwnedRun(Archive& ar, C& c) {
  using B = typename FactoryBaseOf<T>::type;
  using Record = typename PatternFactory<B>::Record;
  ar.ExpectIds(static_cast<uint32_t>(c.size()));
  const Record* runRecord = nullptr;  // the class of the run: registered under exactly runCode
  uint32_t runCode = 0;
  uint32_t runClass = Archive::LoadedId::kWideIndex;  // its index in the classes of the pass, once known
  // One node for every element: each element's opens it again under the run's container node,
  // which is current whenever an element starts (every element's nodes are closed by then).
  ArchiveNode node(Chunk::TypeOwnerPointer, 0, "");
  node.typeName = TypeNameOf<T>();
  node.archive = &ar;
  node.parent = ar.CurrentNode();
  // The description of the element read last: every path that creates an element fills its
  // address, class and thrower, and an owned object has no shared owner, so one serves the run.
  // An element of the run takes the class and thrower its first element left here (only the
  // factory's way writes them, and it starts every run).
  ObjectRef ref;
  for (auto& e : c) {
    // A failed pass has no in-place layout, so no header stands ahead of it either.
    if (!ar.OwnerHeaderAhead()) {
      if (ar.Failed()) break;
      SerializeItem(ar, e);
      continue;
    }
    uint32_t header = 0;
    int32_t id = 0;
    uint32_t typeCode = 0;
    ar.TakeOwnerHeaderAhead(header, id, typeCode);
    ar.PrefetchId(id);
    node.value = &e;
    ArchiveNodeScope open(ar, node, ArchiveNodeScope::kReopen);
    Archive::SetOwnerHeader(node, header);
    T* object = nullptr;
    if (runRecord != nullptr && typeCode == runCode) {
      B* made = runRecord->Create();
      object = made != nullptr ? dynamic_cast<T*>(made) : nullptr;
      if (made != nullptr && object == nullptr) runRecord->Destroy(made);
      if (object != nullptr) {
        ref.address = dynamic_cast<void*>(made);
        if (node.version < 0) node.version = static_cast<int16_t>(runRecord->GetVersion());
      }
    } else {
      object = CreateForLoad<T>(ar, node, typeCode, ref);
      const Record* record = object != nullptr ? PatternFactory<B>::getInstance().GetFactoryInfoById(typeCode) : nullptr;
      runRecord = record != nullptr && *record->GetId() == typeCode ? record : nullptr;
      runCode = typeCode;
      runClass = Archive::LoadedId::kWideIndex;
    }
    if (object == nullptr) {
      // As LoadOwner leaves it: the element null, the pass failed.
      ar.MarkFailed("BasicStreamArchive::LoadObject", "stored class cannot be created");
      break;
    }
    e.reset(object);
    const bool known = runClass != Archive::LoadedId::kWideIndex;
    ReadCreated(ar, node, object, id, typeCode, ref, runClass);
    // The run's first object registered tells the run's class index.
    if (!known && runRecord != nullptr) runClass = ar.RunClassOf(id);
    if (ar.version() > 1 && !ar.TakeEnd()) ar.EndObject(node);
  }
}

template <class T, class Var>
void SerializeOwner(Archive& ar, Var& var) {
  if (ar.IsSaving()) SaveOwner<T, Var>(ar, var);
  else LoadOwner<T, Var>(ar, var);
}

template <class T>
void SerializeShared(Archive& ar, std::shared_ptr<T>& var) {
  SharedSlot<T> slot(var);
  ArchiveNode node(Chunk::TypeSharedPointer, 1, "");
  node.value = &var;
  node.typeName = TypeNameOf<T>();
  node.pointer = &slot;
  if (ar.IsSaving()) {
    if (!var) {
      node.kind = static_cast<uint8_t>(Chunk::TypeNullPointer);
      node.version = 0;
    } else {
      int32_t code = 0;
      if (!DescribeForSave<T>(ar, var.get(), node.version, code, node.typeName)) return;
      node.typeCode = code;
    }
  } else {
    node.version = static_cast<int16_t>(ClassVersionOf<T>());
  }
  ArchiveNodeScope open(ar, node);
  if (ar.BeginObject(node)) ar.EndObject(node);
}

// A cross pointer's node, the general way.
template <class T>
__attribute__((noinline)) void CrossNode(Archive& ar, T*& var) {
  CrossSlot<T> slot(var);
  ArchiveNode node(Chunk::TypeCrossPointer, 1, "");
  node.value = &var;
  node.typeName = TypeNameOf<T>();
  node.pointer = &slot;
  if (ar.IsSaving()) {
    if (var == nullptr) node.kind = static_cast<uint8_t>(Chunk::TypeNullPointer);
  } else {
    var = nullptr;
  }
  ArchiveNodeScope open(ar, node);
  if (ar.BeginObject(node)) ar.EndObject(node);
}

// Loading: the id read in place handed to the format, the general way; kept out of line, so that
// the code that reads every member in place does not build the waiter's functions each time.
template <class T>
__attribute__((noinline)) void LoadCrossIdApart(Archive& ar, int32_t id, T*& var) {
  ar.LoadCrossId(id, CrossWaiter{&var, &AssignCross<T>, &ClearCross<T>});
}

// Loading: a cross pointer standing as expected, without its node, sets the pointer (null when the
// target is not read yet); false (nothing read, the pointer untouched) otherwise.
template <class T>
[[gnu::always_inline]] inline bool LoadCrossInPlace(Archive& ar, T*& var) {
  int32_t id = 0;
  if (!ar.TakeCrossId(id)) return false;
  if (T* known = ar.RegisteredAs<T>(id)) {  // a target read before, of the pointer's own class
    var = known;
    return true;
  }
  var = nullptr;
  if (!ar.WaitHere(id, &var)) LoadCrossIdApart(ar, id, var);
  return true;
}

template <class T>
[[gnu::always_inline]] inline void SerializeCross(Archive& ar, T*& var) {
  if (ar.IsLoading()) {
    var = nullptr;
    if (LoadCrossInPlace(ar, var)) return;
  }
  CrossNode(ar, var);
}

template <class T>
void SerializeCrossTarget(Archive& ar, T& object) {
  CrossValueSlot<T> slot(object);
  ArchiveNode node(Chunk::TypeCrossValue, 0, "");
  node.value = &object;
  node.typeName = TypeNameOf<T>();
  node.pointer = &slot;
  ar.OpenCrossValueNode(node);
  if (ar.BeginObject(node)) SerializeItem(ar, object);
}

}  // namespace Detail

// ----- wrappers that name how a member travels ---------------------------------------------------

template <class T>
struct OwnerRef : Detail::ItemWrapper {
  T*& p;
  void Serialize(Archive& ar) const { Detail::SerializeOwner<T, T*>(ar, p); }
};
template <class T>
struct CrossRef : Detail::ItemWrapper {
  T*& p;
  void Serialize(Archive& ar) const { Detail::SerializeCross<T>(ar, p); }
};
template <class T>
struct SharedRef : Detail::ItemWrapper {
  std::shared_ptr<T>& p;
  void Serialize(Archive& ar) const { Detail::SerializeShared<T>(ar, p); }
};
template <class T>
struct CrossTargetRef : Detail::ItemWrapper {
  T& object;
  void Serialize(Archive& ar) const { Detail::SerializeCrossTarget<T>(ar, object); }
};
template <class T>
struct ArrayRef : Detail::ItemWrapper {
  T* p;
  int32_t n;
  void Serialize(Archive& ar) const;
};

// An owned polymorphic object behind a raw pointer; loading replaces (and deletes) the old one.
template <class T>
OwnerRef<T> Owner(T*& p) { return {{}, p}; }
// A pointer to an object owned elsewhere in the same pass.
template <class T>
CrossRef<T> Cross(T*& p) { return {{}, p}; }
// An owned object that several pointers may share.
template <class T>
SharedRef<T> Shared(std::shared_ptr<T>& p) { return {{}, p}; }
// An object held by value that cross pointers may point to.
template <class T>
CrossTargetRef<T> CrossTarget(T& object) { return {{}, object}; }
// A fixed-size array of n elements.
template <class T>
ArrayRef<T> Array(T* p, int32_t n) { return {{}, p, n}; }

namespace Detail {

// An enum travels as the fixed-width integer of its underlying type's size and sign.
template <class E, class Under = std::underlying_type_t<E>>
using EnumFixed = std::conditional_t<std::is_signed_v<Under>,
    std::conditional_t<sizeof(Under) == 1, int8_t, std::conditional_t<sizeof(Under) == 2, int16_t, std::conditional_t<sizeof(Under) == 4, int32_t, int64_t>>>,
    std::conditional_t<sizeof(Under) == 1, uint8_t, std::conditional_t<sizeof(Under) == 2, uint16_t, std::conditional_t<sizeof(Under) == 4, uint32_t, uint64_t>>>>;

// The items that travel as one value (a scalar, an enum, a narrow string) or as one id (a cross
// pointer): every member of every object is one, so their code stands where they are named.
template <class U>
constexpr bool IsLeafItem = IsArchiveScalar<U> || std::is_enum_v<U> || std::is_same_v<U, std::string> ||
                            IsCrossRef<U>::value || IsCrossPtr<U>::value;

// The loading half of SerializeLeaf.
template <class U>
[[gnu::always_inline]] inline void LoadLeaf(Archive& ar, U& v) {
  if constexpr (IsArchiveScalar<U>) {
    ar.Load(v);
  } else if constexpr (std::is_enum_v<U>) {
    using Fixed = EnumFixed<U>;
    Fixed raw = static_cast<Fixed>(v);
    ar.Load(raw);
    v = static_cast<U>(raw);
  } else if constexpr (std::is_same_v<U, std::string>) {
    if (!ar.TakeText(v)) ar.Read(v);
  } else {
    // Both ways set the pointer, to null when it names no object: no store ahead of them (it
    // would make the in-place read load the buffer's state again).
    if (!LoadCrossInPlace(ar, v.p)) CrossNode(ar, v.p);
  }
}

template <class U>
[[gnu::always_inline]] inline void SerializeLeaf(Archive& ar, U& v) {
  if constexpr (IsArchiveScalar<U>) {
    if (ar.IsSaving()) ar.Write(v); else ar.Load(v);
  } else if constexpr (std::is_enum_v<U>) {
    using Fixed = EnumFixed<U>;
    Fixed raw = static_cast<Fixed>(v);
    if (ar.IsSaving()) {
      ar.Write(raw);
    } else {
      ar.Load(raw);
      v = static_cast<U>(raw);
    }
  } else if constexpr (std::is_same_v<U, std::string>) {
    if (ar.IsSaving()) ar.Write(v);
    else if (!ar.TakeText(v)) ar.Read(v);
  } else {
    SerializeCross(ar, v.p);
  }
}

template <class T>
void SerializeItem(Archive& ar, T& v) {
  using U = std::remove_cv_t<T>;
  if (ar.Failed()) return;
  if constexpr (IsLeafItem<U>) {
    SerializeLeaf(ar, const_cast<U&>(v));
  } else if constexpr (std::is_base_of_v<ItemWrapper, U>) {
    v.Serialize(ar);
  } else if constexpr (std::is_base_of_v<std::u16string, U>) {
    if (ar.IsSaving()) ar.Write(static_cast<const std::u16string&>(v)); else ar.Read(static_cast<std::u16string&>(v));
  } else if constexpr (std::is_same_v<U, std::vector<uint8_t>>) {
    ValueNode(ar, &v, "class std::vector<unsigned char>", [&] { SerializeBytes(ar, v); });
  } else if constexpr (IsSequence<U>::value) {
    ValueNode(ar, &v, TypeNameOf<U>(), [&] { SerializeSequence(ar, v); });
  } else if constexpr (IsSet<U>::value) {
    ValueNode(ar, &v, TypeNameOf<U>(), [&] { SerializeSet(ar, v); });
  } else if constexpr (IsMap<U>::value) {
    ValueNode(ar, &v, TypeNameOf<U>(), [&] { SerializeMap(ar, v); });
  } else if constexpr (IsPair<U>::value) {
    SerializeItem(ar, const_cast<std::remove_cv_t<typename U::first_type>&>(v.first));
    SerializeItem(ar, v.second);
  } else if constexpr (IsUnique<U>::value) {
    SerializeOwner<typename U::element_type, U>(ar, v);
  } else if constexpr (IsShared<U>::value) {
    SerializeShared<typename U::element_type>(ar, v);
  } else if constexpr (HasMemberSerialize<U> || HasFreeSerialize<U>) {
    ValueNode(ar, &v, TypeNameOf<U>(), [&] { CallSerialize(ar, v); }, ClassVersionOf<U>());
  } else {
    static_assert(sizeof(U) == 0, "this type cannot be archived (long, wchar_t, raw pointers and "
                                  "classes without Serialize are refused)");
  }
}

}  // namespace Detail

template <class T>
void ArrayRef<T>::Serialize(Archive& ar) const {
  int32_t count = n;
  if (ar.IsSaving()) {
    ar.Write(count);
    for (int32_t i = 0; i < n && !ar.Failed(); ++i) Detail::SerializeItem(ar, p[i]);
    return;
  }
  count = 0;
  ar.Read(count);
  if (ar.Failed()) return;
  if (count < 0) {
    ar.MarkFailed("Archive::Array", "negative element count");
    return;
  }
  if (!ar.CheckCount(static_cast<uint32_t>(count), Detail::MinElementBytes<T>(ar), "array")) return;
  const int32_t kept = count < n ? count : n;
  for (int32_t i = 0; i < kept && !ar.Failed(); ++i) Detail::SerializeItem(ar, p[i]);
  for (int32_t i = kept; i < count && !ar.Failed(); ++i) {
    if (ar.CanSkipItems()) {
      ar.SkipItem();
    } else {
      // An untagged format cannot skip: the surplus element is read and dropped.
      ar.BeginDiscarded();
      {
        T extra{};
        ar.BlockDeferral(true);
        Detail::SerializeItem(ar, extra);
        ar.BlockDeferral(false);
      }
      ar.EndDiscarded();
    }
  }
}

namespace Detail {

// Loading a named member of a tagged format in place, when it is a value, a narrow string or a
// cross pointer standing as expected: the member's node would only count as one item of the
// current node and number the member's own items from 1, which is done here without it.
template <class T>
[[gnu::always_inline]] inline bool TakeNamedLeaf(Archive& ar, T& item) {
  using U = std::remove_cv_t<T>;
  ArchiveNode& parent = *ar.CurrentNode();
  uint8_t own = 0;  // the member node's counter
  bool taken = false;
  if constexpr (IsArchiveScalar<U>) {
    taken = ar.TakeValue(item, &own);
  } else if constexpr (std::is_enum_v<U>) {
    EnumFixed<U> raw = static_cast<EnumFixed<U>>(item);
    taken = ar.TakeValue(raw, &own);
    if (taken) item = static_cast<U>(raw);
  } else if constexpr (std::is_same_v<U, std::string>) {
    taken = ar.TakeText(item, &own);
  } else if constexpr (IsCrossRef<U>::value || IsCrossPtr<U>::value) {
    return LoadCrossInPlace(ar, item.p);  // counts as the current node's item, as the member would
  }
  if (taken) ++parent.nextOrdinal;
  return taken;
}

}  // namespace Detail

template <class T>
__attribute__((noinline)) void Archive::MemberNode(const char* name, T& item) {
  ArchiveNode node(Chunk::TypeMember, 1, name);
  node.value = const_cast<void*>(static_cast<const void*>(&item));
  ArchiveNodeScope open(*this, node);
  Detail::SerializeItem(*this, item);
}

template <class T>
[[gnu::always_inline]] inline Archive& Archive::Member(const char* name, T&& item) {
  using U = std::remove_cvref_t<T>;
  if constexpr (Detail::IsLeafItem<U>) {
    // A format loading in place (never while saving or after a failure): the leaf's load without
    // asking again which way the pass runs or whether it has failed. A raw format reads no names
    // and no ordinals, so a member node would change nothing it loads; a tagged one without
    // member names reads none either. Each layout apart, so that its load is inlined knowing it.
    if (m_inPlace == kInPlaceRaw) {
      Detail::LoadLeaf(*this, const_cast<U&>(item));
      return *this;
    }
    if (m_inPlace == kInPlaceTagged) {
      Detail::LoadLeaf(*this, const_cast<U&>(item));
      return *this;
    }
    if (m_inPlace == kInPlaceTaggedNamed) {
      if (!Detail::TakeNamedLeaf(*this, item)) MemberNode(name, item);
      return *this;
    }
  }
  if (Failed()) return *this;
  // A raw format reads no names and no ordinals: a member node would change nothing it loads.
  if (NamedMembers() && m_inPlace != kInPlaceRaw) {
    if (m_inPlace >= kInPlaceTagged && Detail::TakeNamedLeaf(*this, item)) return *this;
    MemberNode(name, item);
  } else if constexpr (Detail::IsLeafItem<std::remove_cvref_t<T>>) {
    Detail::SerializeLeaf(*this, const_cast<std::remove_cvref_t<T>&>(item));
  } else {
    Detail::SerializeItem(*this, item);
  }
  return *this;
}

template <class T>
Archive& Archive::Unnamed(T&& item) {
  if (!Failed()) Detail::SerializeItem(*this, item);
  return *this;
}

template <class B, class D>
Archive& Archive::BaseClass(D& self) {
  static_assert(std::is_base_of_v<B, D>, "BaseClass<B> names a base of the serialised class");
  if (Failed()) return *this;
  ArchiveNode node(Chunk::TypeBaseClass, 1, "BaseClass");
  node.value = static_cast<B*>(&self);
  node.typeName = TypeNameOf<B>();
  ArchiveNodeScope open(*this, node);
  if (BeginObject(node)) {
    static_cast<B&>(self).B::Serialize(*this);
    EndObject(node);
  }
  return *this;
}

}  // namespace kv
