/*
 * Writes the particle tree as nested blocks and rebuilds it from them. A block starts with a tag
 * and an end slot, which is filled in once the contents are written. On load the end is checked
 * first, the element reads its own contents, and the cursor is then set to the stored end,
 * wherever the element stopped. The reader's overrun flag is sticky, so one read past the data
 * makes the later ones fail too. The identity table and the remap list are process-wide and must
 * be cleared between uses.
 */
#include "engine/Particles/PS_StateArchive.h"

#include <bit>
#include <cstring>
#include <map>

#include "engine/Particles/ParticleDescriptions.h"
#include "engine/Particles/ParticleRecords.h"
#include "engine/Particles/tChunkStream.h"
#include "engine/Particles/tPS_Effect.h"
#include "engine/Particles/tPS_Emitter.h"
#include "engine/Particles/tPS_EmitterVariants.h"
#include "engine/Particles/tPS_main.h"

namespace crv {

namespace {

constexpr int32_t kListTag = 1;
// Equal to the class code, so PS_CreateElementFromStream can pick the LOD case in the same switch
// as the other elements.
constexpr int32_t kLodResourceTag = tPS_Element::kLodEffectCode;
// A list loaded with creation reads at most this many entries and one more.
constexpr int32_t kListEntryBudget = 64000;

// Numbers start at 1 because 0 stands for a null element.
struct SaveIdentities {
  std::map<uintptr_t, uint32_t> byAddress;
  uint32_t next = 1;
};

SaveIdentities& Identities() {
  static SaveIdentities identities;
  return identities;
}

std::vector<std::pair<uint32_t, tPS_Element*>>& RemapList() {
  static std::vector<std::pair<uint32_t, tPS_Element*>> list;
  return list;
}

// Every value goes out little-endian whatever the host's order.
uint32_t ToLittle(uint32_t v) {
  if constexpr (std::endian::native == std::endian::little) return v;
  // Swapping twice restores the value, so the reader uses this function as well: 0x11223344
  // becomes 0x44332211 and back.
  return ((v & 0xFFu) << 24) | ((v & 0xFF00u) << 8) | ((v >> 8) & 0xFF00u) | (v >> 24);
}

// The LOD resource block of a LOD effect: tag 10, end slot, the description record's length and
// bytes, then the effect's element block.
void SaveLodResource(PS_StateWriter& writer, tPS_Lod_Effect& effect) {
  writer.I32(kLodResourceTag);
  const int32_t slot = writer.BeginEndSlot();
  std::vector<uint8_t> record;
  if (const ParticleLodEffectDesc* desc = effect.KeptDescription()) AppendLodEffectRecord(*desc, record);
  // A length of 0 is valid: it marks an effect without a kept description, which the loader
  // recreates as a default one.
  writer.I32(static_cast<int32_t>(record.size()));
  writer.Bytes(record.data(), record.size());
  effect.Save(writer);
  writer.PatchEnd(slot);
}

// Rebuilds the LOD effect from its record, then loads its block; null (cursor at the block's
// end) when either fails.
tPS_Lod_Effect* LoadLodResource(PS_StateReader& reader, int32_t start, int32_t end) {
  // Skips the tag and the end slot, 4 bytes each.
  reader.Seek(start + 8);
  int32_t length = 0;
  // The length is checked before it sizes a buffer. For a block from 100 to 200 the cursor stands
  // at 112 here, so at most 88 bytes are accepted.
  if (!reader.I32(length) || length < 0 || length > end - reader.Position()) {
    reader.Seek(end);
    return nullptr;
  }
  std::vector<uint8_t> record(static_cast<size_t>(length));
  if (!reader.Bytes(record.data(), record.size())) return nullptr;
  tPS_Lod_Effect* effect = nullptr;
  if (record.empty()) {
    effect = new tPS_Lod_Effect();
  } else {
    ParticleLodEffectDesc desc;
    desc.InitDefaults();
    if (ReadLodEffectRecord(record.data(), record.size(), desc) == 0) {
      reader.Seek(end);
      return nullptr;
    }
    effect = CreateLodEffectFromDesc(&desc, true);
  }
  if (effect == nullptr) {
    reader.Seek(end);
    return nullptr;
  }
  const int32_t elementStart = reader.Position();
  // The element block nested in the resource block has its own end slot, which must not point past
  // the outer end.
  const bool loaded = effect->Load(reader) && reader.PeekEnd(elementStart) >= 0 && reader.PeekEnd(elementStart) <= end;
  reader.Seek(end);
  if (!loaded) {
    delete effect;
    return nullptr;
  }
  return effect;
}

}  // namespace

// ---- Writer ----

int32_t PS_StateWriter::Position() const { return static_cast<int32_t>(m_stream.cursor); }

void PS_StateWriter::Bytes(const void* data, size_t n) {
  // An empty vector may give a null data pointer, so nothing is passed on for zero bytes.
  if (n == 0) return;
  // The cursor advances by the count that Write returns, not by n.
  m_stream.cursor += static_cast<int64_t>(m_stream.Write(data, n, static_cast<size_t>(m_stream.cursor)));
}

void PS_StateWriter::U32(uint32_t v) {
  const uint32_t little = ToLittle(v);
  Bytes(&little, 4);
}
void PS_StateWriter::I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
void PS_StateWriter::F32(float v) { U32(std::bit_cast<uint32_t>(v)); }
void PS_StateWriter::U8(uint8_t v) { Bytes(&v, 1); }
void PS_StateWriter::Vec(const crvVec3& v) {
  F32(v.x);
  F32(v.y);
  F32(v.z);
}

void PS_StateWriter::Zeros(size_t n) {
  static constexpr uint8_t kZeros[256] = {};
  // Written in pieces of at most 256 bytes: 600 zeros go out as 256, 256 and 88.
  while (n > 0) {
    const size_t count = n < sizeof(kZeros) ? n : sizeof(kZeros);
    Bytes(kZeros, count);
    n -= count;
  }
}

int32_t PS_StateWriter::BeginEndSlot() {
  const int32_t slot = Position();
  // The slot's own position serves as placeholder. EndOffset rejects it, so a block whose end was
  // never patched does not load.
  I32(slot);
  return slot;
}

void PS_StateWriter::PatchEnd(int32_t slot) {
  const uint32_t end = ToLittle(static_cast<uint32_t>(Position()));
  // Written at the slot's offset without advancing the cursor, so output goes on after the block.
  m_stream.Write(&end, 4, static_cast<size_t>(slot));
}

// ---- Reader ----

int32_t PS_StateReader::Length() const {
  const size_t length = m_stream.Length();
  // Positions are 32-bit signed, so data beyond INT32_MAX can't be addressed.
  return length > INT32_MAX ? INT32_MAX : static_cast<int32_t>(length);
}

bool PS_StateReader::Take(void* out, size_t n) {
  // The order matters: once the position is known to lie inside the data, the subtraction can't
  // wrap, and comparing n with the remainder avoids an overflowing sum. A negative position, as
  // left by Seek(-1), fails here and sets the flag.
  if (m_overrun || m_position < 0 || static_cast<size_t>(m_position) > m_stream.Length() ||
      n > m_stream.Length() - static_cast<size_t>(m_position)) {
    m_overrun = true;
    // The output is zeroed so that a caller that checks only at the end never works with
    // uninitialised values.
    std::memset(out, 0, n);
    return false;
  }
  m_stream.Read(out, n, static_cast<size_t>(m_position));
  m_position += static_cast<int32_t>(n);
  return true;
}

bool PS_StateReader::U32(uint32_t& v) {
  uint32_t little = 0;
  const bool ok = Take(&little, 4);
  v = ToLittle(little);
  return ok;
}
bool PS_StateReader::I32(int32_t& v) {
  uint32_t raw = 0;
  const bool ok = U32(raw);
  v = static_cast<int32_t>(raw);
  return ok;
}
bool PS_StateReader::F32(float& v) {
  uint32_t raw = 0;
  const bool ok = U32(raw);
  v = std::bit_cast<float>(raw);
  return ok;
}
bool PS_StateReader::U8(uint8_t& v) { return Take(&v, 1); }
bool PS_StateReader::Vec(crvVec3& v) {
  bool ok = F32(v.x);
  // The read stands before ok so that it runs even after a failure, and every component gets a
  // value.
  ok = F32(v.y) && ok;
  return F32(v.z) && ok;
}
bool PS_StateReader::Bytes(void* out, size_t n) { return n == 0 || Take(out, n); }

bool PS_StateReader::Skip(size_t n) {
  if (m_overrun || m_position < 0 || static_cast<size_t>(m_position) > m_stream.Length() ||
      n > m_stream.Length() - static_cast<size_t>(m_position)) {
    m_overrun = true;
    return false;
  }
  m_position += static_cast<int32_t>(n);
  return true;
}

bool PS_StateReader::Marker() {
  const int32_t at = m_position;
  int32_t marker = 0;
  // A marker at position 40 must hold 40; any other value means the cursor is not where the writer
  // began an entry.
  return I32(marker) && marker == at;
}

bool PS_StateReader::EndOffset(int32_t start, int32_t& end) {
  end = -1;
  int32_t stored = 0;
  // The cursor must stand on the slot, 4 bytes after start. For a block at 100 the slot is at 104
  // and the smallest valid end is 108, a block with no contents.
  if (!I32(stored)) return false;
  // The slot itself lies after the start, so a valid end lies after the slot.
  if (stored <= m_position - 4 || stored < start + 8 || stored > Length()) return false;
  end = stored;
  return true;
}

int32_t PS_StateReader::PeekEnd(int32_t start) const {
  // Both words of the block head must lie inside the data before the slot is read. This neither
  // checks nor sets the overrun flag.
  if (start < 0 || static_cast<size_t>(start) + 8 > m_stream.Length()) return -1;
  uint32_t little = 0;
  m_stream.Read(&little, 4, static_cast<size_t>(start) + 4);
  const int32_t end = static_cast<int32_t>(ToLittle(little));
  return end >= start + 8 && end <= Length() ? end : -1;
}

// ---- Identities and the remap list ----

uint32_t PS_SaveIdentity(const void* element) {
  if (element == nullptr) return 0;
  SaveIdentities& identities = Identities();
  // emplace leaves an existing entry alone, so asking again for the same address returns its first
  // number, and the counter moves only for a new one.
  const auto [entry, added] = identities.byAddress.emplace(reinterpret_cast<uintptr_t>(element), identities.next);
  if (added) ++identities.next;
  return entry->second;
}

void PS_ClearSaveIdentities() {
  // Entries are keyed by address, and a later element may be allocated where a deleted one stood;
  // without clearing it would inherit the old identity.
  Identities().byAddress.clear();
  Identities().next = 1;
}

size_t PS_SaveIdentityCount() { return Identities().byAddress.size(); }

tPS_Element* PS_FindRemappedElement(uint32_t identity) {
  // The first match wins if an identity was added twice.
  for (const auto& [saved, element] : RemapList()) {
    if (saved == identity) return element;
  }
  return nullptr;
}

const std::vector<std::pair<uint32_t, tPS_Element*>>& PS_LoadRemapList() { return RemapList(); }
void PS_AddRemap(uint32_t identity, tPS_Element* element) { RemapList().emplace_back(identity, element); }
// Drops the pairs only; the elements are not deleted.
void PS_ClearRemapList() { RemapList().clear(); }

// ---- Lists ----

void PS_SaveList(PS_StateWriter& writer, tPS_list& list) {
  writer.I32(kListTag);
  const int32_t slot = writer.BeginEndSlot();
  int32_t count = 0;
  // Null entries are left out of the count just as the loop below skips them, so the count matches
  // the entries written.
  for (size_t i = 0; i < list.Size(); ++i) count += list.At(i) != nullptr ? 1 : 0;
  writer.I32(count);
  for (size_t i = 0; i < list.Size(); ++i) {
    tPS_Element* element = list.At(i);
    if (element == nullptr) continue;
    writer.SelfMarker();
    if (element->ClassCode() == tPS_Element::kLodEffectCode) {
      // Wrapped in a resource block because the effect can only be rebuilt from its description.
      SaveLodResource(writer, *static_cast<tPS_Lod_Effect*>(element));
    } else {
      element->Save(writer);
    }
  }
  writer.PatchEnd(slot);
}

bool PS_LoadListInto(PS_StateReader& reader, tPS_list& list) {
  const int32_t start = reader.Position();
  int32_t tag = 0;
  if (!reader.I32(tag) || tag != kListTag) {
    // With a wrong tag the list is left untouched, whereas a damaged head below empties it.
    reader.Seek(start);
    return false;
  }
  int32_t end = -1;
  int32_t count = 0;
  if (!reader.EndOffset(start, end) || !reader.I32(count) || reader.Position() > end) {
    reader.Seek(start);
    list.Clear();
    return false;
  }
  // Loading may delete elements: walk a copy of the present ones.
  std::vector<tPS_Element*> present;
  for (size_t i = 0; i < list.Size(); ++i) {
    if (list.At(i) != nullptr) present.push_back(list.At(i));
  }
  bool ok = true;
  for (size_t i = 0; i < present.size(); ++i) {
    tPS_Element* element = present[i];
    // Elements beyond the saved ones were not part of the state: they go, and nothing failed.
    if (ok && static_cast<int32_t>(i) < count) {
      // The entry's 4-byte marker comes first, so the element's block starts just after it.
      const int32_t blockStart = reader.Position() + 4;
      // Once ok is false it stays false, and every remaining element falls through to the delete.
      // With five present and three saved, the last two are deleted and the result can still be
      // true.
      ok = reader.Position() < end && reader.Marker() && element->Load(reader);
      const int32_t blockEnd = ok ? reader.PeekEnd(blockStart) : -1;
      ok = ok && blockEnd >= 0 && blockEnd <= end;
      if (ok) {
        reader.Seek(blockEnd);
        continue;
      }
    }
    delete element;
  }
  // Also skips saved entries for which no element was present.
  reader.Seek(end);
  return ok && !reader.Overrun();
}

bool PS_LoadListCreate(PS_StateReader& reader, tPS_list& list, tPS_Element* parent) {
  // Emptied before anything is read, so a failed load does not leave the old elements listed.
  list.Clear();
  const int32_t start = reader.Position();
  int32_t tag = 0;
  if (!reader.I32(tag) || tag != kListTag) {
    reader.Seek(start);
    return false;
  }
  int32_t end = -1;
  int32_t count = 0;
  if (!reader.EndOffset(start, end) || !reader.I32(count) || reader.Position() > end) {
    reader.Seek(start);
    return false;
  }
  int32_t budget = kListEntryBudget;
  // The stored end bounds the loop; the count was read only to move past it.
  while (reader.Position() < end) {
    // The test comes before the decrement, so values 64000 down to 0 pass, which is 64001 entries;
    // the next one fails the load.
    if (budget-- < 0) {
      // A negative cursor makes any later read fail, so nothing after this list is loaded by
      // mistake.
      reader.Seek(-1);
      reader.SetErrorCode(PS_StateReader::kTooManyEntries);
      return false;
    }
    if (!reader.Marker()) {
      reader.Seek(end);
      break;
    }
    // Null is not an error in itself: particles stay in their emitter's list, and blocks with an
    // unknown code are skipped.
    if (tPS_Element* element = PS_CreateElementFromStream(reader, parent)) list.Append(element);
    // A negative position means the entry had no usable end, so the start of the next one can't be
    // found.
    if (reader.Overrun() || reader.Position() < 0) return false;
    if (reader.Position() > end) {
      // A block that claims to end past its list.
      reader.Seek(end);
      return false;
    }
  }
  return !reader.Overrun();
}

tPS_Element* PS_CreateElementFromStream(PS_StateReader& reader, tPS_Element* parent) {
  const int32_t start = reader.Position();
  int32_t code = 0;
  int32_t end = -1;
  if (!reader.I32(code) || !reader.EndOffset(start, end)) {
    // No end to skip to: the rest of the data is unusable, and the list that holds it fails.
    reader.Seek(-1);
    return nullptr;
  }
  // Back to the tag, because the element's Load is handed its block from the beginning.
  reader.Seek(start);
  tPS_Element* element = nullptr;
  switch (code) {
    case tPS_Element::kEmitterCode:
      element = new tPS_Emitter();
      break;
    case tPS_Element::kModelEmitterCode:
      element = new tPS_Emitter_3D_model();
      break;
    case tPS_Element::kEffectCode:
      element = new tPS_Effect();
      break;
    case tPS_Element::kParticleFxCode:
    case tPS_Element::kModelControllerCode: {
      // The emitter flag is saved data: only the element's own kind says it is an emitter.
      auto* emitter = parent != nullptr && (parent->Flags() & tPS_Element::kIsEmitter) != 0
                          ? dynamic_cast<tPS_Emitter*>(parent)
                          : nullptr;
      tPS_Element* particle = nullptr;
      if (emitter != nullptr) {
        // One particle, made by the emitter as it makes every other: no burst of them.
        const bool burst = (emitter->Description().Flags() & ParticleEmitterDesc::kBurst) != 0;
        emitter->SetDescriptionFlags(ParticleEmitterDesc::kBurst, false);
        particle = emitter->Emit();
        emitter->SetDescriptionFlags(ParticleEmitterDesc::kBurst, burst);
      }
      if (particle != nullptr && !particle->Load(reader)) delete particle;
      // Done whether or not a particle was made, so an entry without a fitting parent is simply
      // skipped.
      reader.Seek(end);
      return nullptr;
    }
    case kLodResourceTag:
      // Moves the cursor to the block's end itself, so the common exit below is not needed.
      return LoadLodResource(reader, start, end);
    default:
      reader.Seek(end);
      return nullptr;
  }
  const bool loaded = element->Load(reader);
  // Takes the stored end rather than the place where Load stopped, so a failed or partial load
  // does not shift the entries that follow.
  reader.Seek(end);
  if (!loaded) {
    delete element;
    return nullptr;
  }
  return element;
}

// ---- The whole state ----

std::unique_ptr<tChunkStream> PS_SaveState() {
  tPS_main* root = PS_Root();
  if (root == nullptr) return nullptr;
  auto stream = std::make_unique<tChunkStream>(tChunkStream::kSaveChunk);
  PS_StateWriter writer(*stream);
  root->Save(writer);
  // Runs after the root is written, since all elements of one save must draw from the same table.
  PS_ClearSaveIdentities();
  return stream;
}

bool PS_LoadState(const tChunkStream& stream) {
  tPS_main* root = PS_Root();
  if (root == nullptr) return false;
  // The cursor belongs to the reader and the stream is const, so each load starts at offset 0.
  PS_StateReader reader(stream);
  return root->Load(reader);
}

}  // namespace crv
