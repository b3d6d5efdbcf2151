#pragma once
// The particle state's saved form: the running particle tree written into a tChunkStream as
// blocks and rebuilt from it. Every element writes its block (tPS_Element::Save) and reads it back
// (tPS_Element::Load); lists, created elements and the root block go through the functions here.
// Two devices recur: an end slot (4 bytes after a block's tag, first its own position, patched
// with the position just after the block) and a self marker (4 bytes equal to the position they
// stand at). Integers and floats are little-endian 32-bit; positions are absolute offsets.
//
// Identities: an element is saved under a 32-bit identity from one save-time table keyed by its
// address, shared by the particle state and the effect nodes (which are written with the engine
// scene first); the root's save empties it. On load, an element whose flags2 carry kRelinkOnLoad
// is entered in the remap list under its saved identity, which the engine binding reads to put
// the effects back on their effect nodes.
//
// Reading: every end offset, length and count is checked against the block before use; a block
// whose end is at or before its start or past the data, or whose lengths leave it, is damaged and
// fails as a self-marker mismatch does; a read past the written data fails the load.
// Rules: main thread; the root's FrameMove and FrameRender are paused while the state is saved or
// loaded.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/Math/crvVec.h"

namespace crv {

class tChunkStream;
class tPS_Element;
class tPS_list;
class tPS_main;

class PS_StateWriter {
 public:
  explicit PS_StateWriter(tChunkStream& stream) : m_stream(stream) {}

  int32_t Position() const;
  void I32(int32_t v);
  void U32(uint32_t v);
  void F32(float v);
  void U8(uint8_t v);
  void Vec(const crvVec3& v);
  void Bytes(const void* data, size_t n);
  void Zeros(size_t n);
  // A self marker: the position it stands at.
  void SelfMarker() { I32(Position()); }
  // Writes an end slot holding its own position; the slot's position.
  int32_t BeginEndSlot();
  // Patches the slot with the current position.
  void PatchEnd(int32_t slot);

 private:
  tChunkStream& m_stream;
};

class PS_StateReader {
 public:
  // Root error codes a load leaves behind.
  static constexpr int32_t kClassMismatch = 1;
  static constexpr int32_t kTooManyEntries = 3;

  explicit PS_StateReader(const tChunkStream& stream) : m_stream(stream) {}

  int32_t Position() const { return m_position; }
  void Seek(int32_t position) { m_position = position; }
  int32_t Length() const;
  // Each read fails (false, the value zero, Overrun set) past the written data.
  bool I32(int32_t& v);
  bool U32(uint32_t& v);
  bool F32(float& v);
  bool U8(uint8_t& v);
  bool Vec(crvVec3& v);
  bool Bytes(void* out, size_t n);
  // Moves past n bytes that must lie inside the data.
  bool Skip(size_t n);
  // Reads a self marker: true when it equals the position it was read from.
  bool Marker();
  // Reads the end slot of the block that starts at `start`: true when the end lies after the
  // slot and inside the data.
  bool EndOffset(int32_t start, int32_t& end);
  // The end offset stored in the slot of the block at `start` (its second word), or -1 when it
  // is not a valid one; the cursor does not move.
  int32_t PeekEnd(int32_t start) const;
  // A read went past the written data: nothing further can load.
  bool Overrun() const { return m_overrun; }

  int32_t ErrorCode() const { return m_errorCode; }
  void SetErrorCode(int32_t code) { m_errorCode = code; }

 private:
  bool Take(void* out, size_t n);

  const tChunkStream& m_stream;
  int32_t m_position = 0;
  int32_t m_errorCode = 0;
  bool m_overrun = false;
};

// ---- Identities ----
// The element's save identity (from 1), made on first request; 0 for null.
uint32_t PS_SaveIdentity(const void* element);
void PS_ClearSaveIdentities();
size_t PS_SaveIdentityCount();

// ---- The load remap list ----
// The element that replaced a saved identity, null when none did. Valid until the particle tree
// next changes.
tPS_Element* PS_FindRemappedElement(uint32_t identity);
const std::vector<std::pair<uint32_t, tPS_Element*>>& PS_LoadRemapList();
void PS_AddRemap(uint32_t identity, tPS_Element* element);
void PS_ClearRemapList();

// ---- Lists ----
// A list block: tag 1, end slot, entry count, then per entry a self marker and the element's
// block (a LOD effect as its resource block).
void PS_SaveList(PS_StateWriter& writer, tPS_list& list);
// Loads into the list's present elements in order; after the first failure the rest are deleted,
// as are those beyond the saved count. The cursor ends at the list's end offset. False when the
// block is not a list block or an element failed.
bool PS_LoadListInto(PS_StateReader& reader, tPS_list& list);
// Empties the list and creates its elements from the entries (at most 64001); `parent` is the
// list's owner (emitters make particles themselves). False when the block is damaged or too long.
bool PS_LoadListCreate(PS_StateReader& reader, tPS_list& list, tPS_Element* parent);
// One entry: a new element loaded from the block at the cursor (null when the block made none,
// was skipped or failed; the cursor then stands at the block's end). Particles are made by the
// parent emitter and stay in its list (null is returned for them too).
tPS_Element* PS_CreateElementFromStream(PS_StateReader& reader, tPS_Element* parent);

// ---- The whole state ----
// The root's state in a new stream (chunks of tChunkStream::kSaveChunk); null without a root.
// Empties the identity table afterwards.
std::unique_ptr<tChunkStream> PS_SaveState();
// Rebuilds the root's tree from the stream; false without a root or when the root block fails
// (the root's error code tells why when it is set).
bool PS_LoadState(const tChunkStream& stream);

}  // namespace crv
