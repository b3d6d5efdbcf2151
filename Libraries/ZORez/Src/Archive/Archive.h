#pragma once
// kv::Archive: carries an object graph to or from a byte stream. Every serialisable class has one
// function that names its base parts and members in a fixed order and runs in both directions:
//
//   void Order::Serialize(kv::Archive& ar) {
//     ar.BaseClass<OrderBase>(*this)
//       .Member("m_delay", m_delay)
//       .Member("Owner(m_pCmd)", kv::Owner(m_pCmd))
//       .Member("Cross(m_pRace)", kv::Cross(m_pRace));
//   }
//
// Member names never reach the data: binary archives identify members by item kind and ordinal,
// and the names appear only in the optional debug text records (ArchiveItems.h has the items).
// Rules: no lock and no thread affinity; one pass at a time, from a rebind to the end of its
// ArchiveScope. Once the archive has failed, the remaining operations do nothing and the pass
// ends quickly with objects partly filled; Failed() (or SerializeVersioned) tells the outcome.
// Only fixed-width integers are archived: long, long long and wchar_t are refused at compile time.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace kv {

// Item kinds: node kinds of the protocol, and the tags of the binary format.
enum class Chunk : uint8_t {
  None = 0,               // the global scope node
  TypeGlobalScope = 1,    // reserved, never written
  TypeBaseClass = 2,
  TypeEnd = 3,            // end marker (binary format)
  TypeNullPointer = 4,
  TypeValueClass = 5,
  TypeInteger = 6,        // binary format
  TypeFloat = 7,          // binary format
  TypeString = 8,         // binary format
  TypeCrossPointer = 9,
  TypeCrossValue = 10,
  TypeOwnerPointer = 11,
  TypeBinaryContent = 12, // binary format
  TypeMember = 14,        // named member scope; in the binary format 14 tags a debug text record
  TypeSharedPointer = 15,
};

class Archive;
struct ArchiveNode;

// An object known to a loading pass: its address as its exact known class, and how to convert it
// to other classes (checked, see Archive::CastTo).
struct ObjectRef {
  void* address = nullptr;
  const std::type_info* type = nullptr;  // the class 'address' points to
  void (*thrower)(void*) = nullptr;      // throws address as that class's pointer
  std::shared_ptr<void> owner;           // shared objects: the owning pointer
};

// A pointer variable waiting for its target's id to be registered.
struct CrossWaiter {
  void* location = nullptr;
  bool (*assign)(Archive&, void* location, const ObjectRef& object) = nullptr;
  void (*clear)(void* location) = nullptr;
};

// Typed access to the variable or object behind a pointer or cross-value node. Archive formats
// call it; the item templates implement it.
class PointerSlot {
 public:
  // Saving: identity of the target (its most-derived address), 0 for null.
  virtual uintptr_t Key() const = 0;
  // Saving: the target's address as the variable holds it, without reading the target (for a
  // class with a base at an offset it may differ from Key); 0 for null.
  virtual uintptr_t Address() const { return Key(); }
  // Saving, owned and shared pointers: writes the target's own items.
  virtual void SaveContent(Archive&) {}
  // Loading: sets the variable to null.
  virtual void SetNull() {}
  // Loading, owned and shared pointers: creates the object of class typeCode, stores it in the
  // variable and describes it; false when no such class can be created for the variable.
  virtual bool Create(Archive&, ArchiveNode&, uint32_t /*typeCode*/, ObjectRef&) { return false; }
  // Loading, owned and shared pointers: reads the created object's own items.
  virtual void LoadContent(Archive&) {}
  // Loading, cross pointers: the variable as a waiter.
  virtual CrossWaiter Waiter() { return {}; }
  // Loading, shared pointers stored before: binds the variable to the object; false on a mismatch.
  virtual bool BindShared(Archive&, const ObjectRef&) { return false; }
  // Loading, cross values: describes the object itself.
  virtual void Describe(ObjectRef&) {}
  // Whether the variable is a shared pointer (a null one has a form of its own without tags).
  virtual bool IsShared() const { return false; }

 protected:
  ~PointerSlot() = default;
};

// One member, base class or object while its serialise code runs; lives on that code's stack.
struct ArchiveNode {
  uint8_t kind = 0;             // a Chunk code
  uint8_t ordinal = 0;          // 1-based position inside the parent, modulo 256
  int16_t version = 1;          // node version (class version for owned and shared pointers)
  Archive* archive = nullptr;
  ArchiveNode* parent = nullptr;
  void* value = nullptr;        // the member, object or pointer variable
  int32_t typeCode = 0;         // owned and shared pointers: the class id
  const char* name = "";        // member text, "Global" or "BaseClass"
  uint8_t nextOrdinal = 0;      // items opened inside this node so far
  const char* typeName = nullptr;  // readable type name for debug text, or null
  PointerSlot* pointer = nullptr;  // pointer and cross-value nodes

  ArchiveNode() = default;
  ArchiveNode(Chunk k, int16_t v, const char* n) : kind(static_cast<uint8_t>(k)), version(v), name(n) {}
};

// Caps on counts read from outside; the settings store may lower or raise them.
struct ArchiveLimits {
  uint32_t maxElements = 1u << 24;  // elements of one container or array
  uint32_t maxBytes = 1u << 28;     // bytes of one string or binary content
};
ArchiveLimits GetArchiveLimits();
void SetArchiveLimits(const ArchiveLimits& limits);

class Archive {
 public:
  Archive() = default;
  virtual ~Archive();
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;

  // Values (saving).
  virtual void Write(char16_t v) = 0;
  virtual void Write(const std::u16string& v) = 0;
  virtual void Write(const std::string& v) = 0;
  virtual void Write(uint64_t v) = 0;
  virtual void Write(uint32_t v) = 0;
  virtual void Write(uint16_t v) = 0;
  virtual void Write(uint8_t v) = 0;
  virtual void Write(int64_t v) = 0;
  virtual void Write(int32_t v) = 0;
  virtual void Write(int16_t v) = 0;
  virtual void Write(int8_t v) = 0;
  virtual void Write(char v) = 0;
  virtual void Write(double v) = 0;
  virtual void Write(float v) = 0;
  virtual void Write(bool v) = 0;
  // Binary content: length bytes as one chunk.
  virtual void WriteBinary(const void* data, uint32_t length) = 0;

  // Values (loading): the destination is left unchanged when the value is absent.
  virtual void Read(std::u16string& v) = 0;
  virtual void Read(std::string& v) = 0;
  virtual void Read(uint64_t& v) = 0;
  virtual void Read(uint32_t& v) = 0;
  virtual void Read(uint16_t& v) = 0;
  virtual void Read(uint8_t& v) = 0;
  virtual void Read(int64_t& v) = 0;
  virtual void Read(int32_t& v) = 0;
  virtual void Read(int16_t& v) = 0;
  virtual void Read(int8_t& v) = 0;
  virtual void Read(char& v) = 0;
  virtual void Read(double& v) = 0;
  virtual void Read(float& v) = 0;
  virtual void Read(bool& v) = 0;
  virtual void Read(char16_t& v) = 0;
  // Binary content: (null, 0) returns the chunk's length; (buffer, n) delivers at most n bytes of
  // the pending chunk and returns how many.
  virtual uint32_t ReadBinary(void* buffer, uint32_t count) = 0;

  // Node protocol, called by the item templates.
  virtual bool BeginObject(ArchiveNode& node) = 0;
  virtual void SkipItem() = 0;
  virtual void EndObject(ArchiveNode& node) = 0;
  virtual void Finish() = 0;
  virtual void ProcessHeader() = 0;

  // Refused at compile time: their width differs between platforms or formats.
  void Write(long long) = delete;
  void Write(unsigned long long) = delete;
  void Write(wchar_t) = delete;
  void Write(const char*) = delete;
  void Read(long long&) = delete;
  void Read(unsigned long long&) = delete;
  void Read(wchar_t&) = delete;

  bool IsLoading() const { return m_loading != 0; }
  bool IsSaving() const { return m_loading == 0; }
  bool Failed() const { return m_failed != 0; }
  // Marks the pass failed; the first call logs the reason (Class::Method: text), later ones not.
  void MarkFailed(const char* where, const char* what);
  // The format version (1 simple or old binary, 2 new binary).
  int32_t version() const { return m_version; }
  // The current node's version: inside an owned or shared object, its class version.
  int16_t NodeVersion() const { return m_current ? m_current->version : 0; }
  ArchiveNode* CurrentNode() const { return m_current; }
  bool NamedMembers() const { return (m_namedMembers & 1) != 0; }
  // The failed flag at the end of a pass (nonzero when the pass failed).
  static int32_t SerializeVersioned(const Archive& ar) { return ar.m_failed; }

  // Serialises a member: inside its own member node when named members are on.
  template <class T>
  Archive& Member(const char* name, T&& item);
  // Serialises the base-class part B of self (B's own Serialize, called non-virtually).
  template <class B, class D>
  Archive& BaseClass(D& self);
  // A member that is no longer stored: keeps the ordinals of the following members.
  Archive& Skip() {
    if (!Failed()) SkipItem();
    return *this;
  }

  // Node bookkeeping (inline: every member, object and pointer opens a node). Open makes the
  // node current and gives it the parent's next ordinal; a cross-value node repeats the parent's
  // counter and does not become current.
  void OpenNode(ArchiveNode& node) {
    node.archive = this;
    node.parent = m_current;
    if (m_current != nullptr) node.ordinal = ++m_current->nextOrdinal;
    node.nextOrdinal = 0;
    m_current = &node;
  }
  void OpenCrossValueNode(ArchiveNode& node) {
    node.archive = this;
    node.parent = m_current;
    node.ordinal = m_current ? m_current->nextOrdinal : 0;
    node.nextOrdinal = 0;
  }
  void CloseNode(ArchiveNode& node) {
    if (m_current == &node) m_current = node.parent;
  }

  // Loading: whether cross pointers may wait for targets read later (not while an element is
  // read into a temporary, e.g. set elements).
  bool DeferralAllowed() const { return m_noDeferral == 0; }
  void BlockDeferral(bool on) { m_noDeferral += on ? 1 : -1; }
  // Loading: whether a stored class id must name a registered class exactly. Off, an unknown id
  // loads as the pointer's factory base; a caller turns it on around objects whose derived data
  // would then be misread (nested calls count).
  bool RegisteredClassesRequired() const { return m_registeredClassesOnly != 0; }
  void RequireRegisteredClasses(bool on) { m_registeredClassesOnly += on ? 1 : -1; }

  // Loading: checks a count read from outside before anything is sized by it. minBytesEach is the
  // least number of stream bytes one element takes. False (archive failed) when it cannot fit.
  virtual bool CheckCount(uint64_t count, uint32_t minBytesEach, const char* what);
  // The least number of stream bytes an item of this kind takes in this format (for CheckCount).
  virtual uint32_t MinItemBytes(Chunk kind, uint32_t valueWidth) const = 0;
  // Whether SkipItem consumes a stored item (a tagged format) or does nothing.
  virtual bool CanSkipItems() const = 0;
  // Loading: the objects registered between Begin and End lie in a temporary that is thrown away
  // (surplus array elements an untagged format must read). Pointers to them, read before or
  // after, load as null instead of pointing at freed memory. Scopes nest.
  virtual void BeginDiscarded() {}
  virtual void EndDiscarded() {}

  // Loading: converts a registered object to C*, null when it is not a C.
  template <class C>
  C* CastTo(const ObjectRef& object);

  // Pass scope.
  void BeginScope(ArchiveNode& global);
  void EndScope();

 protected:
  bool CachedCast(const std::type_info& from, const std::type_info& to, ptrdiff_t& offset, bool& known) const;
  void StoreCast(const std::type_info& from, const std::type_info& to, bool ok, ptrdiff_t offset);

  int32_t m_loading = 1;
  int32_t m_failed = 0;
  ArchiveNode* m_current = nullptr;
  int32_t m_namedMembers = 0;
  int32_t m_version = 0;
  int32_t m_noDeferral = 0;
  int32_t m_registeredClassesOnly = 0;

 private:
  struct CastCache;
  CastCache* m_casts = nullptr;
};

// Keeps a node open for one scope: closed again also when the serialise code is left by an
// exception.
class ArchiveNodeScope {
 public:
  ArchiveNodeScope(Archive& ar, ArchiveNode& node) : m_ar(ar), m_node(node) { m_ar.OpenNode(m_node); }
  ~ArchiveNodeScope() { m_ar.CloseNode(m_node); }
  ArchiveNodeScope(const ArchiveNodeScope&) = delete;
  ArchiveNodeScope& operator=(const ArchiveNodeScope&) = delete;

 private:
  Archive& m_ar;
  ArchiveNode& m_node;
};

// A pass scope on the caller's stack: the global node, the header, and at the end Finish.
class ArchiveScope {
 public:
  explicit ArchiveScope(Archive& ar) : m_ar(ar) {
    m_global.name = "Global";
    m_global.kind = 0;
    m_global.version = 0;
    m_ar.BeginScope(m_global);
  }
  ~ArchiveScope() { End(); }
  ArchiveScope(const ArchiveScope&) = delete;
  ArchiveScope& operator=(const ArchiveScope&) = delete;
  // Ends the pass (flushes when saving); the destructor does it when not called.
  void End() {
    if (!m_ended) m_ar.EndScope();
    m_ended = true;
  }

 private:
  Archive& m_ar;
  ArchiveNode m_global;
  bool m_ended = false;
};

template <class C>
C* Archive::CastTo(const ObjectRef& object) {
  using U = std::remove_cv_t<C>;
  if (object.address == nullptr || object.type == nullptr) return nullptr;
  if (*object.type == typeid(U)) return static_cast<U*>(object.address);
  ptrdiff_t offset = 0;
  bool known = false;
  if (CachedCast(*object.type, typeid(U), offset, known))
    return known ? reinterpret_cast<U*>(static_cast<char*>(object.address) + offset) : nullptr;
  U* result = nullptr;
  if (object.thrower != nullptr) {
    try {
      object.thrower(object.address);
    } catch (U* p) {
      result = p;
    } catch (...) {
    }
  }
  StoreCast(*object.type, typeid(U), result != nullptr,
            result ? reinterpret_cast<char*>(result) - static_cast<char*>(object.address) : 0);
  return result;
}

}  // namespace kv

#include "zorez/Archive/ArchiveItems.h"
