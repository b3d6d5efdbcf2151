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
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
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
namespace Detail {
// The limits in force (read on every string and container load, hence inline).
extern std::atomic<uint32_t> g_archiveMaxElements;
extern std::atomic<uint32_t> g_archiveMaxBytes;
}  // namespace Detail
inline ArchiveLimits GetArchiveLimits() {
  ArchiveLimits limits;
  limits.maxElements = Detail::g_archiveMaxElements.load(std::memory_order_relaxed);
  limits.maxBytes = Detail::g_archiveMaxBytes.load(std::memory_order_relaxed);
  return limits;
}
void SetArchiveLimits(const ArchiveLimits& limits);

class Archive {
 public:
  // Loading, formats with object ids: what an id stands for, in 8 bytes (the table is read at
  // random, one record per cross pointer and object, and the smaller it is the more of it the
  // caches hold). Bits 0 to 47: an address (the object, or its one waiting location) or, for
  // several waiting locations, the 1-based index of the first link of their chain in the format;
  // bits 48 to 58: an index (the object's class in the classes of the pass, or the waiter's
  // functions), kWideIndex when the format keeps address and index apart (an index or an
  // address that does not fit); bits 59 to 63: the flags.
  struct LoadedId {
    static constexpr uint64_t kRegistered = 1ull << 63;
    static constexpr uint64_t kShared = 1ull << 62;
    static constexpr uint64_t kWaiting = 1ull << 61;
    static constexpr uint64_t kDiscarded = 1ull << 60;  // registered, then thrown away: reads as null
    static constexpr uint64_t kChained = 1ull << 59;    // waiting: the payload is a chain's first link
    static constexpr uint64_t kPayloadMask = (1ull << 48) - 1;
    static constexpr uint32_t kWideIndex = (1u << 11) - 1;
    uint64_t bits = 0;

    static LoadedId Make(uint64_t flags, uint32_t index, uint64_t payload) {
      return LoadedId{flags | (uint64_t{index} << 48) | payload};
    }
    // Whether an address can stand in the record itself.
    static bool Fits(const void* address) { return (reinterpret_cast<uintptr_t>(address) >> 48) == 0; }
    bool Registered() const { return (bits & kRegistered) != 0; }
    bool Waiting() const { return (bits & kWaiting) != 0; }
    bool Has(uint64_t flag) const { return (bits & flag) != 0; }
    uint32_t Index() const { return static_cast<uint32_t>(bits >> 48) & kWideIndex; }
    uint64_t Payload() const { return bits & kPayloadMask; }
    void* Address() const { return reinterpret_cast<void*>(static_cast<uintptr_t>(bits & kPayloadMask)); }
  };
  struct LoadedClass {
    const std::type_info* type = nullptr;
    void (*thrower)(void*) = nullptr;
  };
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
  // Saving: whether the format writes a run of values as their bare little-endian bytes, one
  // after the other, with no node of its own around any of them; then WriteBareValues(data, n)
  // writes the n bytes that writing the values one by one would write.
  virtual bool SavesBareValues() const { return false; }
  virtual void WriteBareValues(const void* /*data*/, uint32_t /*length*/) {}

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

  // Serialises a member: inside its own member node when named members are on (not while a raw
  // format loads: it reads no names or ordinals).
  template <class T>
  Archive& Member(const char* name, T&& item);
  // A member inside its own member node (named members of a tagged format, the general way).
  template <class T>
  void MemberNode(const char* name, T& item);
  // Serialises an unnamed member: never inside a member node, so in a tagged format its ordinal
  // is its place among the enclosing object's items (a named member's value takes ordinal 1 of
  // its own node). For classes whose saved form has no member names; the two forms differ in
  // bytes and do not read each other's values.
  template <class T>
  Archive& Unnamed(T&& item);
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
  // OpenNode for a node whose archive and parent are set already and stay, the parent being the
  // current node each time (one node serving every element of a run).
  void ReopenNode(ArchiveNode& node) {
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
  // Nodes open and close in LIFO order, so the node closed is the current one; the parent is
  // made current unconditionally, so that no path leaves the archive pointing at a node whose
  // scope has ended.
  void CloseNode(ArchiveNode& node) { m_current = node.parent; }

  // Loading: whether cross pointers may wait for targets read later (not while an element is
  // read into a temporary, e.g. set elements).
  bool DeferralAllowed() const { return m_noDeferral == 0; }
  void BlockDeferral(bool on) { m_noDeferral += on ? 1 : -1; }
  // Loading: whether a cross pointer whose target is not read yet may wait for it. Off, such a
  // pointer stays null and the pass goes on: for a pointer read into a local variable that is
  // gone before the target could arrive (nested calls count). The switch applies to the
  // references its caller reads, not to the content of an object such a reference brings in
  // (written in full where it is first met): that object's own members live on, so the
  // references inside it wait as usual (ContentScope).
  bool WaitingAllowed() const { return m_noWaiting == 0; }
  void BlockWaiting(bool on) { m_noWaiting += on ? 1 : -1; }
  // Loading one object's own content: waiting allowed inside it, the caller's switch back after.
  class ContentScope {
   public:
    explicit ContentScope(Archive& ar) : m_ar(ar), m_saved(ar.m_noWaiting) { ar.m_noWaiting = 0; }
    ~ContentScope() { m_ar.m_noWaiting = m_saved; }
    ContentScope(const ContentScope&) = delete;
    ContentScope& operator=(const ContentScope&) = delete;

   private:
    Archive& m_ar;
    int32_t m_saved;
  };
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
  // Loading, formats with object ids: a container of count owned objects follows, so at least
  // that many ids are about to be met; the format may make room for them at once (the count has
  // passed CheckCount).
  virtual void ExpectIds(uint32_t /*count*/) {}

  // Loading: converts a registered object to C*, null when it is not a C.
  template <class C>
  C* CastTo(const ObjectRef& object);

  // Loading, the common forms taken in place. Every member of every object passes here, so the
  // item templates first look at the read buffer themselves (no virtual call, no node) and take
  // the item when it stands there exactly as expected; anything else (the buffer's end, older or
  // newer data, debug text records, conversions, errors) returns false with nothing consumed and
  // goes the general way through the format's virtual functions.
  // A value: the general way is Read.
  template <class T>
  [[gnu::always_inline]] void Load(T& v) {
    if (!TakeValue(v)) Read(v);
  }
  // counter: the ordinals of the node the item stands in (null: the current node's).
  template <class T>
  bool TakeValue(T& v, uint8_t* counter = nullptr);
  // A narrow string.
  bool TakeText(std::string& v, uint8_t* counter = nullptr);
  // A cross pointer's id (its header, id and end marker); counts it as the current node's item.
  bool TakeCrossId(int32_t& id);
  // An owned object's header, id and class id; the node (opened) takes the stored ordinal and
  // version. OwnerHeaderAhead: whether TakeOwnerHeader would take one now (nothing consumed).
  bool TakeOwnerHeader(ArchiveNode& node, int32_t& id, uint32_t& typeCode);
  bool OwnerHeaderAhead() const;
  // TakeOwnerHeader once OwnerHeaderAhead has said yes.
  void TakeOwnerHeaderAhead(ArchiveNode& node, int32_t& id, uint32_t& typeCode);
  // The same with the header (kind, ordinal, version) handed out raw, for SetOwnerHeader once the
  // node is open: read before the node's fields are written, the buffer's state is not read twice.
  void TakeOwnerHeaderAhead(uint32_t& header, int32_t& id, uint32_t& typeCode);
  static void SetOwnerHeader(ArchiveNode& node, uint32_t header) {
    node.kind = static_cast<uint8_t>(header & 0xFF);
    node.ordinal = static_cast<uint8_t>((header >> 8) & 0xFF);
    node.version = static_cast<int16_t>(static_cast<uint16_t>(header >> 16));
  }
  // An object's end marker.
  bool TakeEnd();
  // The object registered under the id when it was registered as exactly a T and not thrown away
  // since; null when the id is unknown or still waits, or when the object needs a conversion
  // (the general way, LoadCrossId, decides those).
  template <class T>
  T* RegisteredAs(int32_t id) const;
  // Asks for the record of an id met before without waiting for it: an object's id given out
  // by a cross pointer earlier lies far back in the table, and fetching it can overlap the
  // object's creation.
  void PrefetchId(int32_t id) const {
    const uint32_t index = static_cast<uint32_t>(id) - 1;
    if (index < m_idViewCount) __builtin_prefetch(&m_idView[index], 1);
  }
  // Loading, formats with object ids: hands the waiter the object with the id (now or when it is
  // read). Others fail the pass.
  virtual void LoadCrossId(int32_t id, const CrossWaiter& waiter);
  // Loading, formats with object ids: registers an object just created under the id, before its
  // items are read (pointers inside it may name it, and a shared pointer binds only to an object
  // registered before: data nodes name their parent that way), and moves the pointers read
  // earlier that wait for it into waiting; false (nothing to read) when the pass has failed. Once
  // the items are read, FillWaiting hands them the complete object. Others fail the pass.
  virtual bool RegisterCreated(int32_t id, const ObjectRef& object, LoadedId& waiting);
  virtual void FillWaiting(LoadedId& waiting, const ObjectRef& object);
  // RegisterCreated, inline for the common case: an object of the class registered last, not
  // shared, outside discarded scopes, under a known id or the next one; else the general way.
  bool RegisterCreatedHere(int32_t id, const ObjectRef& object, LoadedId& waiting);
  // The same for an owned object (never shared) of the class with index cls in the classes of the
  // pass, known to be the object's own (an object of a run of one class, cls from RunClassOf for
  // an object of the run registered before): neither the class nor an owner is looked at again.
  bool RegisterRunElementHere(int32_t id, const ObjectRef& object, uint32_t cls, LoadedId& waiting);
  // The index of the class the object registered under the id was recorded with, for
  // RegisterRunElementHere; kWideIndex when there is none to take again (the id unknown, still
  // waiting or thrown away, or its class held apart).
  uint32_t RunClassOf(int32_t id) const {
    const uint32_t index = static_cast<uint32_t>(id) - 1;
    if (index >= m_idViewCount) return LoadedId::kWideIndex;
    const LoadedId rec = m_idView[index];
    if ((rec.bits & (LoadedId::kRegistered | LoadedId::kDiscarded | LoadedId::kShared)) != LoadedId::kRegistered)
      return LoadedId::kWideIndex;
    return rec.Index();
  }
  // Loading: lets the pointer variable of type T* at location wait in place for the object with
  // the id, when that id is known to nobody yet, waiting is allowed and the pointer's class is the
  // one that waited last (told by the assign function alone: a waiter that assigns through
  // AssignCross<T> always clears through ClearCross<T>); false (nothing done) otherwise, for the
  // general way (LoadCrossId).
  template <class T>
  bool WaitHere(int32_t id, T** location);
  // Loading: the one pointer waiting in waiting (from RegisterCreatedHere) set to object, an
  // object of exactly class T, when it is a T* that waited in place outside discarded scopes;
  // false (nothing done) otherwise, for the general way (FillWaiting).
  template <class T>
  bool FillHere(const LoadedId& waiting, T* object, const ObjectRef& ref);

  // Pass scope.
  void BeginScope(ArchiveNode& global);
  void EndScope();

 protected:
  // The inline registration's common part: the id's record, known or the next one and not
  // registered yet, takes the object as class cls outside discarded scopes; false (nothing done)
  // otherwise.
  bool TakeRecordHere(int32_t id, const ObjectRef& object, uint32_t cls, LoadedId& waiting);
  template <class U>
  U* CastOther(const ObjectRef& object);
  bool CachedCast(const std::type_info& from, const std::type_info& to, ptrdiff_t& offset, bool& known) const;
  void StoreCast(const std::type_info& from, const std::type_info& to, bool ok, ptrdiff_t offset);

  // Marks the pass failed without a record (MarkFailed records the reason); the takers stop with it.
  void SetFailed() {
    m_failed = 1;
    m_inPlace = kInPlaceNone;
  }

  int32_t m_loading = 1;
  int32_t m_failed = 0;
  ArchiveNode* m_current = nullptr;
  int32_t m_namedMembers = 0;
  int32_t m_version = 0;
  int32_t m_noDeferral = 0;
  int32_t m_noWaiting = 0;
  int32_t m_registeredClassesOnly = 0;

  // Loading: the read buffer, its unread bytes [m_cursor, m_end), and how the format lays out the
  // items the in-place takers look for (none while saving, once the pass has failed, or while a
  // tagged format holds a tag it has put back). Every item passes the takers, so a layout other
  // than none also says that the pass has not failed: they test one byte instead of two fields.
  // It also says that a pass is open, so that there is a current node: a format sets its layout
  // once the pass's header is read (ProcessHeader, after the global node is made current), and
  // the end of the pass sets none again before the current node goes.
  // A tagged layout is kInPlaceTagged or, with named members, kInPlaceTaggedNamed (its members
  // stand in nodes of their own), so that every member does not read the naming again.
  enum : uint8_t { kInPlaceNone = 0, kInPlaceRaw = 1, kInPlaceTagged = 2, kInPlaceTaggedNamed = 3 };
  // The tagged layout of a loading pass in this archive.
  uint8_t TaggedLayout() const { return NamedMembers() ? kInPlaceTaggedNamed : kInPlaceTagged; }
  const uint8_t* m_window = nullptr;
  uint32_t m_cursor = 0;
  uint32_t m_end = 0;
  uint8_t m_inPlace = kInPlaceNone;

  // The format's id records (index id - 1), classes and waiter functions as the inline paths
  // read and fill them; the format points them at its tables again whenever those move or grow.
  // Records [m_idViewCount, m_idViewRoom) are allocated and empty: the next ids take them in
  // place. No format with ids: all counts 0, so the inline paths always take the general way.
  LoadedId* m_idView = nullptr;
  uint32_t m_idViewCount = 0;
  uint32_t m_idViewRoom = 0;
  const LoadedClass* m_classView = nullptr;
  uint32_t m_classViewCount = 0;
  const CrossWaiter* m_waiterKindView = nullptr;
  uint32_t m_waiterKindViewCount = 0;
  // Loading, formats with ids: the class and the waiter functions found last (indexes into the
  // views), the ids whose records hold waiting locations, the depth of discarded scopes.
  uint32_t m_lastClass = 0;
  uint32_t m_lastWaiterKind = 0;
  uint32_t m_waitingCount = 0;
  int32_t m_discardDepth = 0;

  // A little-endian value stored at bytes.
  template <class T>
  static T LoadLE(const uint8_t* bytes) {
    T v;
    if constexpr (std::endian::native == std::endian::big) {
      uint8_t raw[sizeof(T)];
      for (size_t i = 0; i < sizeof(T); ++i) raw[i] = bytes[sizeof(T) - 1 - i];
      std::memcpy(&v, raw, sizeof(T));
    } else {
      std::memcpy(&v, bytes, sizeof(T));
    }
    return v;
  }
  // v = the count bytes at bytes. Appending to the cleared string copies straight into the memory
  // it has (most names fit in the string itself), where assign first works out overlaps.
  [[gnu::always_inline]] static void AssignText(std::string& v, const uint8_t* bytes, uint32_t count) {
    v.clear();
    v.append(reinterpret_cast<const char*>(bytes), count);
  }
  // The raw tag of a tagged format's item: kind, ordinal and width (or version).
  static constexpr uint32_t RawTag(uint8_t kind, uint8_t ordinal, uint16_t width) {
    return uint32_t{kind} | (uint32_t{ordinal} << 8) | (uint32_t{width} << 16);
  }

 private:
  struct CastCache;
  CastCache* m_casts = nullptr;
};

// Keeps a node open for one scope: closed again also when the serialise code is left by an
// exception. Given kReopen, the node is opened again under the parent it keeps
// (Archive::ReopenNode: one node serving every element of a run).
class ArchiveNodeScope {
 public:
  struct Reopen {};
  static constexpr Reopen kReopen{};
  ArchiveNodeScope(Archive& ar, ArchiveNode& node) : m_ar(ar), m_node(node) { m_ar.OpenNode(m_node); }
  ArchiveNodeScope(Archive& ar, ArchiveNode& node, Reopen) : m_ar(ar), m_node(node) { m_ar.ReopenNode(m_node); }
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

template <class T>
[[gnu::always_inline]] inline bool Archive::TakeValue(T& v, uint8_t* counter) {
  static_assert(std::is_trivially_copyable_v<T>);
  constexpr uint32_t width = sizeof(T);
  const uint8_t* bytes = m_window + m_cursor;
  // A failed pass reads nothing more: its layout is none.
  if (m_inPlace == kInPlaceRaw) {
    if (m_end - m_cursor < width) return false;
    if constexpr (std::is_same_v<T, bool>) v = bytes[0] != 0;
    else v = LoadLE<T>(bytes);
    m_cursor += width;
    return true;
  }
  // Tagged: the tag with the next ordinal, the value's kind and exactly its width.
  if (m_inPlace < kInPlaceTagged || m_end - m_cursor < 4 + width) return false;
  constexpr uint8_t kind = static_cast<uint8_t>(std::is_floating_point_v<T> ? Chunk::TypeFloat : Chunk::TypeInteger);
  uint8_t& c = counter != nullptr ? *counter : m_current->nextOrdinal;
  if (LoadLE<uint32_t>(bytes) != RawTag(kind, static_cast<uint8_t>(c + 1), width)) return false;
  ++c;
  if constexpr (std::is_same_v<T, bool>) v = bytes[4] != 0;
  else v = LoadLE<T>(bytes + 4);
  m_cursor += 4 + width;
  return true;
}

[[gnu::always_inline]] inline bool Archive::TakeText(std::string& v, uint8_t* counter) {
  const uint8_t* bytes = m_window + m_cursor;
  const uint32_t left = m_end - m_cursor;
  const ArchiveLimits limits = GetArchiveLimits();
  if (m_inPlace == kInPlaceRaw) {
    // Its length (an int) and its bytes.
    if (left < 4) return false;
    const int32_t count = LoadLE<int32_t>(bytes);
    if (count < 0 || static_cast<uint32_t>(count) > left - 4 || static_cast<uint32_t>(count) > limits.maxBytes ||
        static_cast<uint32_t>(count) > limits.maxElements)
      return false;
    AssignText(v, bytes + 4, static_cast<uint32_t>(count));
    m_cursor += 4 + static_cast<uint32_t>(count);
    return true;
  }
  // Tagged: the string's tag (one-byte units), the length as the next value but one, the bytes.
  if (m_inPlace < kInPlaceTagged || left < 12) return false;
  uint8_t& c = counter != nullptr ? *counter : m_current->nextOrdinal;
  const uint32_t count = LoadLE<uint32_t>(bytes + 8);
  if ((LoadLE<uint32_t>(bytes) & 0xFFFF00FFu) != RawTag(static_cast<uint8_t>(Chunk::TypeString), 0, 1) ||
      LoadLE<uint32_t>(bytes + 4) != RawTag(static_cast<uint8_t>(Chunk::TypeInteger), static_cast<uint8_t>(c + 2), 4) ||
      count > limits.maxBytes || count > limits.maxElements || count >= 65536 || count > left - 12)
    return false;
  c = static_cast<uint8_t>(c + 2);
  AssignText(v, bytes + 12, count);
  m_cursor += 12 + count;
  return true;
}

[[gnu::always_inline]] inline bool Archive::TakeCrossId(int32_t& id) {
  const uint8_t* bytes = m_window + m_cursor;
  const uint32_t left = m_end - m_cursor;
  constexpr uint8_t kind = static_cast<uint8_t>(Chunk::TypeCrossPointer);
  if (m_inPlace == kInPlaceRaw) {
    if (left < 8 || bytes[0] != kind) return false;  // header, id
    m_cursor += 8;
  } else if (m_inPlace >= kInPlaceTagged) {
    if (left < 12 || bytes[0] != kind || bytes[8] != static_cast<uint8_t>(Chunk::TypeEnd)) return false;  // tag, id, end
    m_cursor += 12;
  } else {
    return false;
  }
  ++m_current->nextOrdinal;  // the item the pointer's node would have counted
  id = LoadLE<int32_t>(bytes + 4);
  return true;
}

[[gnu::always_inline]] inline bool Archive::OwnerHeaderAhead() const {
  // Header or tag, id, class id.
  return m_inPlace != kInPlaceNone && m_end - m_cursor >= 12 &&
         m_window[m_cursor] == static_cast<uint8_t>(Chunk::TypeOwnerPointer);
}

[[gnu::always_inline]] inline bool Archive::TakeOwnerHeader(ArchiveNode& node, int32_t& id, uint32_t& typeCode) {
  if (!OwnerHeaderAhead()) return false;
  TakeOwnerHeaderAhead(node, id, typeCode);
  return true;
}

[[gnu::always_inline]] inline void Archive::TakeOwnerHeaderAhead(ArchiveNode& node, int32_t& id, uint32_t& typeCode) {
  uint32_t header = 0;
  TakeOwnerHeaderAhead(header, id, typeCode);
  SetOwnerHeader(node, header);
}

[[gnu::always_inline]] inline void Archive::TakeOwnerHeaderAhead(uint32_t& header, int32_t& id, uint32_t& typeCode) {
  const uint8_t* bytes = m_window + m_cursor;
  header = LoadLE<uint32_t>(bytes);
  id = LoadLE<int32_t>(bytes + 4);
  typeCode = LoadLE<uint32_t>(bytes + 8);
  m_cursor += 12;
}

[[gnu::always_inline]] inline bool Archive::TakeEnd() {
  if (m_inPlace < kInPlaceTagged || m_end - m_cursor < 4 ||
      m_window[m_cursor] != static_cast<uint8_t>(Chunk::TypeEnd))
    return false;
  m_cursor += 4;
  return true;
}

template <class T>
[[gnu::always_inline]] inline T* Archive::RegisteredAs(int32_t id) const {
  const uint32_t index = static_cast<uint32_t>(id) - 1;  // id 0 and negative ids wrap past the count
  if (index >= m_idViewCount) return nullptr;
  const LoadedId rec = m_idView[index];
  if ((rec.bits & (LoadedId::kRegistered | LoadedId::kDiscarded)) != LoadedId::kRegistered) return nullptr;
  // The exact class's own type_info object: an equal class described by another one (another
  // module's copy) takes the general way, which compares them properly.
  const uint32_t cls = rec.Index();
  if (cls == LoadedId::kWideIndex || m_classView[cls].type != &typeid(std::remove_cv_t<T>)) return nullptr;
  return static_cast<T*>(rec.Address());
}

namespace Detail {
// A cross pointer's waiter functions (ArchiveItems.h): the inline paths know a T* waiter by them.
template <class T>
bool AssignCross(Archive& ar, void* location, const ObjectRef& object);
template <class T>
void ClearCross(void* location);
}  // namespace Detail

[[gnu::always_inline]] inline bool Archive::RegisterCreatedHere(int32_t id, const ObjectRef& object, LoadedId& waiting) {
  const uint32_t cls = m_lastClass;
  if (!object.owner && cls < m_classViewCount && m_classView[cls].type == object.type &&
      m_classView[cls].thrower == object.thrower && TakeRecordHere(id, object, cls, waiting))
    return true;
  return RegisterCreated(id, object, waiting);
}

[[gnu::always_inline]] inline bool Archive::RegisterRunElementHere(int32_t id, const ObjectRef& object, uint32_t cls,
                                                                   LoadedId& waiting) {
  if (TakeRecordHere(id, object, cls, waiting)) return true;
  return RegisterCreated(id, object, waiting);
}

[[gnu::always_inline]] inline bool Archive::TakeRecordHere(int32_t id, const ObjectRef& object, uint32_t cls,
                                                           LoadedId& waiting) {
  const uint32_t index = static_cast<uint32_t>(id) - 1;  // id 0 and negative ids wrap past the count
  if (index > m_idViewCount || index >= m_idViewRoom || m_discardDepth != 0 || !LoadedId::Fits(object.address) ||
      cls >= LoadedId::kWideIndex)
    return false;
  LoadedId& rec = m_idView[index];
  if (rec.Registered()) return false;
  waiting = rec;
  if (index == m_idViewCount) ++m_idViewCount;
  if (waiting.Waiting()) {
    --m_waitingCount;
    // Filled once the object's items are read: asking for the location's memory now lets it
    // arrive meanwhile.
    if (!waiting.Has(LoadedId::kChained)) __builtin_prefetch(waiting.Address(), 1);
  }
  rec = LoadedId::Make(LoadedId::kRegistered, cls, reinterpret_cast<uintptr_t>(object.address));
  return true;
}

template <class T>
[[gnu::always_inline]] inline bool Archive::WaitHere(int32_t id, T** location) {
  const uint32_t index = static_cast<uint32_t>(id) - 1;
  const uint32_t kind = m_lastWaiterKind;
  if (index > m_idViewCount || index >= m_idViewRoom || m_noDeferral != 0 || m_noWaiting != 0 ||
      kind >= m_waiterKindViewCount || kind >= LoadedId::kWideIndex || !LoadedId::Fits(location) ||
      m_waiterKindView[kind].assign != &Detail::AssignCross<T>)
    return false;
  LoadedId& rec = m_idView[index];
  if (rec.bits != 0) return false;  // registered or waiting already
  if (index == m_idViewCount) ++m_idViewCount;
  ++m_waitingCount;
  rec = LoadedId::Make(LoadedId::kWaiting, kind, reinterpret_cast<uintptr_t>(location));
  return true;
}

template <class T>
[[gnu::always_inline]] inline bool Archive::FillHere(const LoadedId& waiting, T* object, const ObjectRef& ref) {
  const uint32_t kind = waiting.Index();
  if (waiting.Has(LoadedId::kChained) || m_discardDepth != 0 || kind >= m_waiterKindViewCount ||
      m_waiterKindView[kind].assign != &Detail::AssignCross<T> || ref.type != &typeid(T))
    return false;
  *static_cast<T**>(waiting.Address()) = object;
  return true;
}

template <class C>
C* Archive::CastTo(const ObjectRef& object) {
  using U = std::remove_cv_t<C>;
  if (object.address == nullptr || object.type == nullptr) return nullptr;
  if (*object.type == typeid(U)) return static_cast<U*>(object.address);
  return CastOther<U>(object);
}

// Kept out of line: the common exact-class case above stays small where it is inlined.
template <class U>
__attribute__((noinline)) U* Archive::CastOther(const ObjectRef& object) {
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
