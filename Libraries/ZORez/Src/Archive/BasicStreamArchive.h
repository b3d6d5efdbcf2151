#pragma once
// kv::BasicStreamArchive: an archive bound to a kv::kvStream through a 65536-byte buffer, with the
// object id tables that make shared and cross-referenced objects come back as one object.
// Rules: the stream is not owned; a saving pass must end (ArchiveScope) before the archive or the
// stream goes away, since destruction does not flush. Counts read from outside are checked
// against the bytes left in the stream (when its size is known) and ArchiveLimits.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "zorez/Archive/Archive.h"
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

  // Loading: gives the waiter the object with the id now, or when it is registered.
  void ResolveCross(int32_t id, const CrossWaiter& waiter);
  // Loading: the object with the id; fills every waiting location.
  void RegisterObject(int32_t id, const ObjectRef& object);
  // Loading: binds a shared pointer to the already loaded object with the id.
  void ResolveShared(int32_t id, PointerSlot& slot);
  // Loading: creates an owned or shared object, registers it under the id and reads its items.
  void LoadObject(ArchiveNode& node, int32_t id, uint32_t typeCode);
  // Loading: an id met in a skipped item. Ids are handed out in the order they are written, so
  // a skipped one still takes its place and the ids after it stay in order.
  void NoteSkippedId(int32_t id);
  // Loading, end of a pass: every location still waiting is set to null.
  void ClearWaiting();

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

 private:
  struct LoadedId {
    ObjectRef object;
    bool registered = false;
    std::vector<CrossWaiter> waiting;
  };

  kvStream* m_stream = nullptr;
  // Loading: the record of an id, created when the id is the next one; null (archive failed) for
  // an id out of order: a writer hands ids out as 1, 2, 3 ... in the order it writes them, so a
  // new id is always one more than the largest seen.
  LoadedId* LoadedRecord(int32_t id, const char* where);

  ObjectIdTable m_savedIds;              // saving: object address -> id
  std::vector<LoadedId> m_loadedIds;     // loading: index id - 1 -> object and waiting locations
  std::vector<int32_t> m_waitingIds;     // loading: ids that got waiters, in order
  int32_t m_nextId = 0;
  std::unique_ptr<uint8_t[]> m_buffer;
  uint32_t m_cursor = 0;
  uint32_t m_end = 0;
  bool m_streamLeftKnown = false;
  uint64_t m_streamLeft = 0;
};

template <class T>
void BasicStreamArchive::WriteLE(T v) {
  static_assert(std::is_trivially_copyable_v<T>);
  uint8_t bytes[sizeof(T)];
  std::memcpy(bytes, &v, sizeof(T));
  if constexpr (std::endian::native == std::endian::big) std::reverse(bytes, bytes + sizeof(T));
  WriteBytes(bytes, sizeof(T));
}

template <class T>
bool BasicStreamArchive::ReadLE(T& v) {
  uint8_t bytes[sizeof(T)];
  if (ReadBytes(bytes, sizeof(T)) != sizeof(T)) return false;
  if constexpr (std::endian::native == std::endian::big) std::reverse(bytes, bytes + sizeof(T));
  std::memcpy(&v, bytes, sizeof(T));
  return true;
}

}  // namespace kv
