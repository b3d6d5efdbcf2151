#pragma once
// kv::BasicStreamArchive: an archive bound to a kv::kvStream through a 65536-byte buffer (a stream
// that keeps its data in memory is read in place, block by block), with the
// object id tables that make shared and cross-referenced objects come back as one object.
// Rules: the stream is not owned; a saving pass must end (ArchiveScope) before the archive or the
// stream goes away, since destruction does not flush. Counts read from outside are checked
// against the bytes left in the stream (when its size is known) and ArchiveLimits.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "zorez/Archive/Archive.h"
#include "zorez/Archive/LargeTableAllocator.h"
#include "zorez/Archive/ObjectIdTable.h"
#include "zorez/Stream/kvStream.h"

namespace kv {

class BasicStreamArchive : public Archive {
 public:
  BasicStreamArchive();
  ~BasicStreamArchive() override;

  // Binds the stream for a pass: empties the id tables, clears the failed flag. A different stream
  // or direction empties the buffer; the same stream in the same direction keeps buffered bytes.
  // Returns load.
  virtual bool Attach(kvStream* stream, bool load, bool reset);

  kvStream* Stream() const { return m_stream; }

  // Raw bytes through the buffer. ReadBytes returns n, or 0 (archive failed) when the stream ended
  // or failed first; the destination then holds what was copied.
  uint32_t ReadBytes(void* destination, uint32_t n);
  void WriteBytes(const void* source, uint32_t n);
  void Flush();
  // Reads and drops n bytes.
  bool SkipBytes(uint64_t n);

  // Saving: the object's id (a new one for an object not seen yet).
  int32_t IdOf(uintptr_t object);
  // Saving: as IdOf, and records the object as stored in full. An address stored in full before
  // in the pass gets a new id: it holds another object now.
  int32_t IdOfStored(uintptr_t object);
  bool IsStored(uintptr_t object) const;
  // Saving: the id of a cross pointer's target. The table holds most-derived addresses only, so
  // a target met before is found by the pointer's own address without reading the target; only
  // a target not seen yet is asked for its most-derived address.
  int32_t IdOfTarget(const PointerSlot& slot);

  // Loading: gives the waiter the object with the id now, or when it is registered.
  void ResolveCross(int32_t id, const CrossWaiter& waiter);
  // Loading: the object with the id; fills every waiting location.
  void RegisterObject(int32_t id, const ObjectRef& object);
  // Loading: binds a shared pointer to the already loaded object with the id.
  void ResolveShared(int32_t id, PointerSlot& slot);
  // Loading: creates an owned or shared object, registers it under the id and reads its items;
  // the pointers waiting for it are filled when its items are read.
  void LoadObject(ArchiveNode& node, int32_t id, uint32_t typeCode);
  // Loading: an id met in a skipped item. Ids are handed out in the order they are written, so
  // a skipped one still takes its place and the ids after it stay in order.
  void NoteSkippedId(int32_t id);
  // Loading, end of a pass: every location still waiting is set to null.
  void ClearWaiting();
  void LoadCrossId(int32_t id, const CrossWaiter& waiter) final { ResolveCross(id, waiter); }
  bool RegisterCreated(int32_t id, const ObjectRef& object, LoadedId& waiting) final;
  void FillWaiting(LoadedId& waiting, const ObjectRef& object) final { ReleaseWaiters(waiting, &object); }
  void ExpectIds(uint32_t count) override;
  void BeginDiscarded() override { ++m_discardDepth; }
  void EndDiscarded() override;

  // Saving a shared pointer's node after its header: the object's id and whether it is new here,
  // then, the first time, its type code and content.
  void SaveSharedObject(const ArchiveNode& node);
  // Loading the same: creates the object the first time, binds to the loaded one after that.
  // False when the id or the flag could not be read.
  bool LoadSharedObject(ArchiveNode& node);

  // End of a pass: a saving pass writes out the buffer, a loading one sets what still waits for
  // an object to null.
  void Finish() override;
  bool CheckCount(uint64_t count, uint32_t minBytesEach, const char* what) override;
  // Bytes left to read in the stream and the buffer; false when the stream's size is unknown.
  bool BytesLeft(uint64_t& left) const;

 protected:
  // Little-endian helpers over ReadBytes/WriteBytes.
  template <class T>
  void WriteLE(T v);
  template <class T>
  bool ReadLE(T& v);
  // Loading: the next n bytes in place when the buffer holds all of them, else null. Peek leaves
  // them unread (Advance passes them), Take passes them at once.
  const uint8_t* PeekBuffered(uint32_t n) const {
    return m_end - m_cursor >= n ? m_window + m_cursor : nullptr;
  }
  void Advance(uint32_t n) { m_cursor += n; }
  const uint8_t* TakeBuffered(uint32_t n) {
    const uint8_t* bytes = PeekBuffered(n);
    if (bytes != nullptr) m_cursor += n;
    return bytes;
  }

 private:
  // Loading: the records of the ids (Archive::LoadedId) and the classes of the registered
  // objects. A shared object's owner is kept in m_sharedOwners, the address and class of an
  // object whose record holds kWideIndex in m_wideObjects.
  struct WideObject {
    void* address = nullptr;
    uint32_t index = 0;
  };
  // The index of a class in m_loadedClasses, entered when new.
  uint32_t LoadedClassIndex(const std::type_info* type, void (*thrower)(void*));
  // The index of a waiter's functions in m_waiterKinds, entered when new.
  uint32_t WaiterKindIndex(const CrossWaiter& waiter);
  struct WaiterLink {
    CrossWaiter waiter;
    uint32_t next = 0;  // 1-based index of the next waiter of the same id; 0: the last
  };
  // Hands the object to every location waiting in rec (assign), or sets them to null (clear).
  void ReleaseWaiters(LoadedId& rec, const ObjectRef* object);
  // Stores the object in the id's record; previous receives the record as it was (the locations
  // waiting for the object). False (archive failed) for an id out of order or registered before.
  bool Enter(int32_t id, const ObjectRef& object, LoadedId& previous);
  bool EnterApart(int32_t id, const ObjectRef& object, LoadedId& previous);
  // The object of a registered id as the item templates take it.
  ObjectRef RefOf(int32_t id, const LoadedId& rec) const;
  // Points the archive's views of the id records, classes and waiter functions at the tables
  // again (the count of ids in use is kept in m_idViewCount itself).
  void RefreshIdViews() {
    m_idView = m_loadedIds.data();
    m_idViewRoom = static_cast<uint32_t>(m_loadedIds.size());
    m_classView = m_loadedClasses.data();
    m_classViewCount = static_cast<uint32_t>(m_loadedClasses.size());
    m_waiterKindView = m_waiterKinds.data();
    m_waiterKindViewCount = static_cast<uint32_t>(m_waiterKinds.size());
  }

  static constexpr uint32_t kBufferSize = 65536;

  kvStream* m_stream = nullptr;
  // Loading: the record of an id, created when the id is the next one; null (archive failed) for
  // an id out of order: a writer hands ids out as 1, 2, 3 ... in the order it writes them, so a
  // new id is always one more than the largest seen.
  LoadedId* LoadedRecord(int32_t id, const char* where);
  // Doubles the records (at least 1024), the new ones empty.
  void GrowLoadedIds();

  ObjectIdTable m_savedIds;              // saving: object address -> id
  // Loading: index id - 1 -> object and waiting locations, for the m_idViewCount ids met so far;
  // the records past them are empty, taken by the next ids (grown by doubling, so that an id
  // takes its record without a call).
  std::vector<LoadedId, LargeTableAllocator<LoadedId>> m_loadedIds;
  std::vector<WaiterLink> m_waiters;     // loading: the waiting locations of all ids
  std::unordered_map<int32_t, std::shared_ptr<void>> m_sharedOwners;  // loading: only looked up
  std::unordered_map<int32_t, WideObject> m_wideObjects;              // loading: only looked up
  std::vector<LoadedClass> m_loadedClasses;  // loading: the classes of the registered objects
  std::vector<CrossWaiter> m_waiterKinds;    // loading: the functions of inline waiters (no location)
  // Loading, inside discarded scopes (Archive::m_discardDepth deep): the ids registered, and the locations given one of their
  // objects, to be forgotten and set to null when the outermost scope ends.
  std::vector<int32_t> m_discardedIds;
  std::vector<CrossWaiter> m_discardedTargets;
  std::unordered_map<const std::type_info*, uint32_t> m_loadedClassIndex;  // only looked up
  int32_t m_nextId = 0;
  // The buffer. Loading, Archive::m_window is this buffer or, while a pass reads a stream that
  // keeps its data in memory, the block of that memory read last (its unread rest is copied here
  // when the pass ends, so that nothing points into the stream between passes); m_cursor and
  // m_end are there too.
  std::unique_ptr<uint8_t[]> m_buffer;
  // Loading: moves the unread rest of a block read in place into the buffer.
  void OwnWindow();
  bool m_streamLeftKnown = false;
  uint64_t m_streamLeft = 0;
};

// Values move a few bytes at a time: while they fit in the buffer they are copied in place, and
// only a value that crosses the buffer's end goes through WriteBytes / ReadBytes.
template <class T>
void BasicStreamArchive::WriteLE(T v) {
  static_assert(std::is_trivially_copyable_v<T>);
  uint8_t bytes[sizeof(T)];
  std::memcpy(bytes, &v, sizeof(T));
  if constexpr (std::endian::native == std::endian::big) std::reverse(bytes, bytes + sizeof(T));
  if (kBufferSize - m_cursor > sizeof(T)) {
    std::memcpy(m_buffer.get() + m_cursor, bytes, sizeof(T));
    m_cursor += sizeof(T);
    return;
  }
  WriteBytes(bytes, sizeof(T));
}

template <class T>
bool BasicStreamArchive::ReadLE(T& v) {
  uint8_t bytes[sizeof(T)];
  if (m_end - m_cursor >= sizeof(T)) {
    std::memcpy(bytes, m_window + m_cursor, sizeof(T));
    m_cursor += sizeof(T);
  } else if (ReadBytes(bytes, sizeof(T)) != sizeof(T)) {
    return false;
  }
  if constexpr (std::endian::native == std::endian::big) std::reverse(bytes, bytes + sizeof(T));
  std::memcpy(&v, bytes, sizeof(T));
  return true;
}

}  // namespace kv
