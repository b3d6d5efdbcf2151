#include "zorez/Archive/BasicStreamArchive.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "zorez/Log/kvLog.h"

namespace kv {

BasicStreamArchive::BasicStreamArchive() : m_buffer(new uint8_t[kBufferSize]) {
  m_namedMembers = 1;
  m_window = m_buffer.get();
}

BasicStreamArchive::~BasicStreamArchive() = default;

bool BasicStreamArchive::Attach(kvStream* stream, bool load, bool /*reset*/) {
  m_savedIds.Clear();
  m_loadedIds.clear();
  m_idViewCount = 0;
  m_waiters.clear();
  m_waitingCount = 0;
  m_sharedOwners.clear();
  m_wideObjects.clear();
  m_loadedClasses.clear();
  m_loadedClassIndex.clear();
  m_lastClass = 0;
  m_waiterKinds.clear();
  m_lastWaiterKind = 0;
  m_discardDepth = 0;
  m_discardedIds.clear();
  m_discardedTargets.clear();
  m_nextId = 0;
  RefreshIdViews();
  m_failed = 0;
  m_noDeferral = 0;
  m_noWaiting = 0;
  m_current = nullptr;
  const bool sameBinding = stream == m_stream && static_cast<int32_t>(load) == m_loading;
  m_stream = stream;
  m_loading = load ? 1 : 0;
  if (!sameBinding) {
    m_window = m_buffer.get();
    m_cursor = 0;
    m_end = 0;
  } else {
    OwnWindow();
  }
  // What the stream holds past the buffer is asked anew at every binding: a stream bound again
  // may have grown since the last pass, and counts are checked against the bytes it holds now.
  m_streamLeftKnown = false;
  uint32_t size = 0, pos = 0;
  if (load && stream != nullptr && stream->GetSize(size) && stream->Tell(pos) && pos <= size) {
    m_streamLeftKnown = true;
    m_streamLeft = size - pos;
  }
  return load;
}

uint32_t BasicStreamArchive::ReadBytes(void* destination, uint32_t n) {
  auto* out = static_cast<uint8_t*>(destination);
  uint32_t copied = 0;
  while (copied < n) {
    if (m_cursor == m_end) {
      // The next block: in place when the stream keeps it in memory, else copied into the buffer.
      m_cursor = m_end = 0;
      m_window = m_buffer.get();
      uint32_t got = 0;
      const uint8_t* held = nullptr;
      if (m_stream != nullptr && m_stream->ReadInPlace(held, kBufferSize, got)) {
        if (got != 0) m_window = held;
      } else if (m_stream != nullptr) {
        m_stream->Read(m_buffer.get(), kBufferSize, &got);
      }
      if (got == 0) {
        // The stream ended or failed in the middle of the data: the pass cannot be trusted.
        SetFailed();
        return 0;
      }
      m_end = std::min(got, kBufferSize);
      if (m_streamLeftKnown) m_streamLeft -= std::min<uint64_t>(m_streamLeft, m_end);
    }
    const uint32_t take = std::min(n - copied, m_end - m_cursor);
    std::memcpy(out + copied, m_window + m_cursor, take);
    m_cursor += take;
    copied += take;
  }
  return n;
}

bool BasicStreamArchive::SkipBytes(uint64_t n) {
  uint8_t scratch[4096];
  while (n > 0) {
    const uint32_t take = static_cast<uint32_t>(std::min<uint64_t>(n, sizeof scratch));
    if (ReadBytes(scratch, take) != take) return false;
    n -= take;
  }
  return true;
}

void BasicStreamArchive::WriteBytes(const void* source, uint32_t n) {
  const auto* in = static_cast<const uint8_t*>(source);
  while (n > 0) {
    const uint32_t take = std::min(n, kBufferSize - m_cursor);
    std::memcpy(m_buffer.get() + m_cursor, in, take);
    m_cursor += take;
    in += take;
    n -= take;
    if (m_cursor == kBufferSize) {
      uint32_t done = 0;
      if (m_stream == nullptr || !m_stream->Write(m_buffer.get(), kBufferSize, &done) || done != kBufferSize)
        SetFailed();
      m_cursor = 0;
    }
  }
}

void BasicStreamArchive::Flush() {
  if (m_cursor == 0) return;
  uint32_t done = 0;
  if (m_stream == nullptr || !m_stream->Write(m_buffer.get(), m_cursor, &done) || done != m_cursor)
    SetFailed();
  m_cursor = 0;
}

int32_t BasicStreamArchive::IdOf(uintptr_t object) {
  ObjectIdTable::Entry& s = m_savedIds.FindOrInsert(object);
  if (s.id == 0) s.id = ++m_nextId;
  return s.id;
}

int32_t BasicStreamArchive::IdOfStored(uintptr_t object) {
  ObjectIdTable::Entry& s = m_savedIds.FindOrInsert(object);
  // Stored in full before in this pass: the address now holds another object (a temporary that
  // was saved and freed, its memory reused), which needs an id of its own, or the reader would
  // see one id stored twice. References from here on mean the object that lives there now.
  if (s.id == 0 || s.stored) s.id = ++m_nextId;
  s.stored = true;
  return s.id;
}

int32_t BasicStreamArchive::IdOfTarget(const PointerSlot& slot) {
  // A polymorphic pointer whose address is some object's most-derived address points at that
  // object (at its base part at offset 0): two objects never start at one address.
  const ObjectIdTable::Entry* known = m_savedIds.Find(slot.Address());
  if (known != nullptr && known->id != 0) return known->id;
  return IdOf(slot.Key());
}

bool BasicStreamArchive::IsStored(uintptr_t object) const {
  const ObjectIdTable::Entry* e = m_savedIds.Find(object);
  return e != nullptr && e->stored;
}

// Asked for once per object and once per cross pointer, nearly always for an id known already or
// for the next one: both answers stay inline, a failure is reported apart.
[[gnu::always_inline]] inline BasicStreamArchive::LoadedId* BasicStreamArchive::LoadedRecord(int32_t id,
                                                                                            const char* where) {
  const size_t index = static_cast<uint32_t>(id) - 1u;  // id 0 and negative ids wrap past the end
  const size_t count = m_idViewCount;
  if (index < count) return &m_loadedIds[index];
  if (index == count && id > 0) {
    if (index == m_loadedIds.size()) GrowLoadedIds();
    ++m_idViewCount;
    return &m_loadedIds[index];
  }
  MarkFailed(where, "object id out of order");
  return nullptr;
}

void BasicStreamArchive::GrowLoadedIds() {
  m_loadedIds.resize(std::max<size_t>(1024, m_loadedIds.size() * 2));
  RefreshIdViews();
}

// The records the ids of a run of owned objects will take, made at once instead of by doubling
// while the run is read. The ids of a pass are at most INT32_MAX, and count has been checked
// against the bytes left, so a damaged count cannot ask for more than the data could hold.
void BasicStreamArchive::ExpectIds(uint32_t count) {
  const uint64_t wanted = uint64_t{m_idViewCount} + count;
  if (wanted <= m_loadedIds.size() || wanted > static_cast<uint64_t>(INT32_MAX)) return;
  m_loadedIds.resize(static_cast<size_t>(wanted));
  RefreshIdViews();
}

void BasicStreamArchive::NoteSkippedId(int32_t id) { LoadedRecord(id, "BasicStreamArchive::NoteSkippedId"); }

ObjectRef BasicStreamArchive::RefOf(int32_t id, const LoadedId& rec) const {
  ObjectRef ref;
  if (rec.Registered()) {
    ref.address = rec.Address();
    uint32_t index = rec.Index();
    if (index == LoadedId::kWideIndex) {
      const auto wide = m_wideObjects.find(id);
      if (wide == m_wideObjects.end()) return ref;  // thrown away (kDiscarded): no object
      ref.address = wide->second.address;
      index = wide->second.index;
    }
    const LoadedClass& c = m_loadedClasses[index];
    ref.type = c.type;
    ref.thrower = c.thrower;
  }
  if (rec.Has(LoadedId::kShared)) {
    const auto owner = m_sharedOwners.find(id);
    if (owner != m_sharedOwners.end()) ref.owner = owner->second;
  }
  return ref;
}

// Both indexes below are asked for once per object or waiting pointer, nearly always with the
// answer of the last call: that check stays small enough to be inlined, the search is kept apart.
inline uint32_t BasicStreamArchive::LoadedClassIndex(const std::type_info* type, void (*thrower)(void*)) {
  if (m_lastClass < m_loadedClasses.size() && m_loadedClasses[m_lastClass].type == type &&
      m_loadedClasses[m_lastClass].thrower == thrower)
    return m_lastClass;
  return [this, type, thrower]() __attribute__((noinline)) {
    const auto [it, added] = m_loadedClassIndex.try_emplace(type, static_cast<uint32_t>(m_loadedClasses.size()));
    if (added) {
      m_loadedClasses.push_back(LoadedClass{type, thrower});
      RefreshIdViews();
      m_lastClass = it->second;
    } else if (m_loadedClasses[it->second].thrower == thrower) {
      m_lastClass = it->second;
    } else {
      // One class described with another thrower (rare): the pair is looked for among all.
      const auto same = std::find_if(m_loadedClasses.begin(), m_loadedClasses.end(),
                                     [&](const LoadedClass& c) { return c.type == type && c.thrower == thrower; });
      m_lastClass = static_cast<uint32_t>(same - m_loadedClasses.begin());
      if (same == m_loadedClasses.end()) {
        m_loadedClasses.push_back(LoadedClass{type, thrower});
        RefreshIdViews();
      }
    }
    return m_lastClass;
  }();
}

inline uint32_t BasicStreamArchive::WaiterKindIndex(const CrossWaiter& waiter) {
  if (m_lastWaiterKind < m_waiterKinds.size() && m_waiterKinds[m_lastWaiterKind].assign == waiter.assign &&
      m_waiterKinds[m_lastWaiterKind].clear == waiter.clear)
    return m_lastWaiterKind;
  return [this, &waiter]() __attribute__((noinline)) {
    // A pass meets a handful of pointer classes: a short search beats a map.
    const auto same = std::find_if(m_waiterKinds.begin(), m_waiterKinds.end(), [&](const CrossWaiter& k) {
      return k.assign == waiter.assign && k.clear == waiter.clear;
    });
    m_lastWaiterKind = static_cast<uint32_t>(same - m_waiterKinds.begin());
    if (same == m_waiterKinds.end()) {
      m_waiterKinds.push_back(CrossWaiter{nullptr, waiter.assign, waiter.clear});
      RefreshIdViews();
    }
    return m_lastWaiterKind;
  }();
}

void BasicStreamArchive::ResolveCross(int32_t id, const CrossWaiter& waiter) {
  LoadedId* found = LoadedRecord(id, "BasicStreamArchive::ResolveCross");
  if (found == nullptr) return;
  LoadedId& rec = *found;
  if (rec.Registered()) {
    if (rec.Has(LoadedId::kDiscarded)) {
      waiter.clear(waiter.location);  // its object was read into a temporary and thrown away
      return;
    }
    if (!waiter.assign(*this, waiter.location, RefOf(id, rec)))
      MarkFailed("BasicStreamArchive::ResolveCross", "object id names an object of another class");
    return;
  }
  if (!DeferralAllowed()) {
    MarkFailed("BasicStreamArchive::ResolveCross", "a cross pointer inside a set element or map key "
                                                    "names an object stored later");
    return;
  }
  if (!WaitingAllowed()) {
    waiter.clear(waiter.location);
    return;
  }
  if (!rec.Waiting()) {
    ++m_waitingCount;
    const uint32_t kind = WaiterKindIndex(waiter);
    if (kind < LoadedId::kWideIndex && LoadedId::Fits(waiter.location)) {
      rec = LoadedId::Make(LoadedId::kWaiting, kind, reinterpret_cast<uintptr_t>(waiter.location));
      return;
    }
    m_waiters.push_back(WaiterLink{waiter, 0});
  } else {
    uint32_t first = static_cast<uint32_t>(rec.Payload());
    if (!rec.Has(LoadedId::kChained)) {  // the waiter held in the record starts the chain
      const CrossWaiter& kind = m_waiterKinds[rec.Index()];
      m_waiters.push_back(WaiterLink{CrossWaiter{rec.Address(), kind.assign, kind.clear}, 0});
      first = static_cast<uint32_t>(m_waiters.size());
    }
    m_waiters.push_back(WaiterLink{waiter, first});
  }
  rec = LoadedId::Make(LoadedId::kWaiting | LoadedId::kChained, 0, m_waiters.size());
}

void BasicStreamArchive::ReleaseWaiters(LoadedId& rec, const ObjectRef* object) {
  auto release = [&](const CrossWaiter& waiter, void* location) {
    if (object == nullptr) {
      waiter.clear(location);
    } else if (!waiter.assign(*this, location, *object)) {
      waiter.clear(location);
      MarkFailed("BasicStreamArchive::RegisterObject", "object id names an object of another class");
    } else if (m_discardDepth > 0) {
      m_discardedTargets.push_back(CrossWaiter{location, waiter.assign, waiter.clear});
    }
  };
  if (!rec.Has(LoadedId::kChained)) {
    release(m_waiterKinds[rec.Index()], rec.Address());
  } else {
    for (uint32_t w = static_cast<uint32_t>(rec.Payload()); w != 0; w = m_waiters[w - 1].next)
      release(m_waiters[w - 1].waiter, m_waiters[w - 1].waiter.location);
  }
  rec = LoadedId{};
}

// Every case of Enter, the rare ones too: an id out of order or registered twice, a class not met
// just before, a shared object, an object inside a discarded scope, an address or a class index
// that does not fit in the record.
bool BasicStreamArchive::EnterApart(int32_t id, const ObjectRef& object, LoadedId& previous) {
  LoadedId* found = LoadedRecord(id, "BasicStreamArchive::RegisterObject");
  if (found == nullptr) return false;
  LoadedId& rec = *found;
  if (rec.Registered()) {
    MarkFailed("BasicStreamArchive::RegisterObject", "object id registered twice");
    return false;
  }
  previous = rec;
  if (previous.Waiting()) --m_waitingCount;
  const uint32_t index = LoadedClassIndex(object.type, object.thrower);
  const uint64_t flags = LoadedId::kRegistered | (object.owner ? LoadedId::kShared : 0);
  if (index < LoadedId::kWideIndex && LoadedId::Fits(object.address)) {
    rec = LoadedId::Make(flags, index, reinterpret_cast<uintptr_t>(object.address));
  } else {
    rec = LoadedId::Make(flags, LoadedId::kWideIndex, 0);
    m_wideObjects[id] = WideObject{object.address, index};
  }
  if (object.owner) {
    m_sharedOwners[id] = object.owner;
  } else if (m_discardDepth > 0) {
    m_discardedIds.push_back(id);  // a shared object stays alive through its owner in the table
  }
  return true;
}

// An object is registered once per owned object of a pass: the common case (an object of the class
// registered last, not shared, outside discarded scopes, under a known id or the next one) stays
// inline, everything else goes to EnterApart.
[[gnu::always_inline]] inline bool BasicStreamArchive::Enter(int32_t id, const ObjectRef& object, LoadedId& previous) {
  const size_t index = static_cast<uint32_t>(id) - 1u;  // id 0 and negative ids wrap past the end
  const size_t count = m_idViewCount;
  const uint32_t cls = m_lastClass;
  if (index <= count && id > 0 && !object.owner && m_discardDepth == 0 && LoadedId::Fits(object.address) &&
      cls < m_loadedClasses.size() && cls < LoadedId::kWideIndex && m_loadedClasses[cls].type == object.type &&
      m_loadedClasses[cls].thrower == object.thrower) {
    LoadedId& rec = *LoadedRecord(id, "BasicStreamArchive::RegisterObject");  // known, or the next id
    if (!rec.Registered()) {
      previous = rec;
      if (previous.Waiting()) --m_waitingCount;
      rec = LoadedId::Make(LoadedId::kRegistered, cls, reinterpret_cast<uintptr_t>(object.address));
      return true;
    }
  }
  return EnterApart(id, object, previous);
}

void BasicStreamArchive::RegisterObject(int32_t id, const ObjectRef& object) {
  LoadedId previous;
  if (Enter(id, object, previous) && previous.Waiting()) ReleaseWaiters(previous, &object);
}

bool BasicStreamArchive::RegisterCreated(int32_t id, const ObjectRef& object, LoadedId& waiting) {
  waiting = LoadedId{};
  if (!Enter(id, object, waiting)) return false;
  // The pointers that wait are filled once the object's items are read, as the object is then
  // complete: their locations lie anywhere in what was loaded before, and asking for that memory
  // now lets it arrive while the items are read.
  if (waiting.Waiting() && !waiting.Has(LoadedId::kChained)) __builtin_prefetch(waiting.Address(), 1);
  return !Failed();
}

void BasicStreamArchive::EndDiscarded() {
  if (m_discardDepth > 0) --m_discardDepth;
  if (m_discardDepth > 0) return;
  for (int32_t id : m_discardedIds) {
    LoadedId& rec = m_loadedIds[static_cast<size_t>(id) - 1];
    rec = LoadedId::Make(LoadedId::kRegistered | LoadedId::kDiscarded, LoadedId::kWideIndex, 0);
    m_wideObjects.erase(id);
  }
  for (const CrossWaiter& target : m_discardedTargets) target.clear(target.location);
  m_discardedIds.clear();
  m_discardedTargets.clear();
}

void BasicStreamArchive::ResolveShared(int32_t id, PointerSlot& slot) {
  if (id <= 0 || static_cast<uint32_t>(id) > m_idViewCount || !m_loadedIds[static_cast<size_t>(id) - 1].Registered()) {
    slot.SetNull();
    MarkFailed("BasicStreamArchive::ResolveShared", "shared object id names no object read before");
    return;
  }
  if (!slot.BindShared(*this, RefOf(id, m_loadedIds[static_cast<size_t>(id) - 1])))
    MarkFailed("BasicStreamArchive::ResolveShared",
               "shared object id names an object of another class or one not shared");
}

void BasicStreamArchive::LoadObject(ArchiveNode& node, int32_t id, uint32_t typeCode) {
  PrefetchId(id);
  ObjectRef ref;
  if (node.pointer == nullptr) {
    MarkFailed("BasicStreamArchive::LoadObject", "no pointer behind an object node");
    return;
  }
  if (!node.pointer->Create(*this, node, typeCode, ref)) {
    MarkFailed("BasicStreamArchive::LoadObject", "stored class cannot be created");
    return;
  }
  node.typeCode = static_cast<int32_t>(typeCode);
  LoadedId waiting;
  if (RegisterCreated(id, ref, waiting)) {
    const ContentScope content(*this);
    node.pointer->LoadContent(*this);
  }
  if (waiting.Waiting()) FillWaiting(waiting, ref);
}

void BasicStreamArchive::SaveSharedObject(const ArchiveNode& node) {
  PointerSlot* slot = node.pointer;
  if (IsStored(slot->Key())) {
    WriteLE(IdOf(slot->Key()));
    WriteLE(uint8_t{0});
  } else {
    WriteLE(IdOfStored(slot->Key()));
    WriteLE(uint8_t{1});
    WriteLE(node.typeCode);
    slot->SaveContent(*this);
  }
}

bool BasicStreamArchive::LoadSharedObject(ArchiveNode& node) {
  int32_t id = 0;
  uint8_t isNew = 0;
  if (!ReadLE(id) || !ReadLE(isNew)) return false;
  if (id == 0 && isNew == 0) {  // a null shared pointer of the untagged format
    node.pointer->SetNull();
    return true;
  }
  if (isNew != 0) {
    int32_t code = 0;
    if (ReadLE(code)) LoadObject(node, id, static_cast<uint32_t>(code));
  } else if (const CrossWaiter waiter = node.pointer->Waiter(); waiter.location != nullptr) {
    ResolveCross(id, waiter);  // a raw pointer: the object may still be on its way (a cycle)
  } else {
    ResolveShared(id, *node.pointer);
  }
  return true;
}

void BasicStreamArchive::Finish() {
  if (IsSaving()) {
    Flush();
  } else {
    ClearWaiting();
    OwnWindow();
  }
}

void BasicStreamArchive::OwnWindow() {
  if (m_window == m_buffer.get()) return;
  const uint32_t left = m_end - m_cursor;
  std::memcpy(m_buffer.get(), m_window + m_cursor, left);
  m_window = m_buffer.get();
  m_cursor = 0;
  m_end = left;
}

void BasicStreamArchive::ClearWaiting() {
  // Nearly every pass ends with nothing waiting (each pointer's target was read): the table is
  // walked only when some id is still waiting for its object. A failed pass writes nothing: every
  // waiting pointer was set null when it began to wait, and the loading code may already have
  // thrown away (or filled again) the objects that hold them once the pass failed.
  if (m_waitingCount != 0 && !Failed()) {
    for (uint32_t i = 0; i < m_idViewCount; ++i)
      if (m_loadedIds[i].Waiting()) ReleaseWaiters(m_loadedIds[i], nullptr);
  }
  m_waitingCount = 0;
  m_waiters.clear();
  // The pass is over: drop the table, and with it the archive's references to shared objects.
  m_loadedIds.clear();
  m_idViewCount = 0;
  RefreshIdViews();
  m_sharedOwners.clear();
  m_wideObjects.clear();
}

bool BasicStreamArchive::BytesLeft(uint64_t& left) const {
  if (!m_streamLeftKnown) return false;
  left = m_streamLeft + (m_end - m_cursor);
  return true;
}

bool BasicStreamArchive::CheckCount(uint64_t count, uint32_t minBytesEach, const char* what) {
  if (!Archive::CheckCount(count, minBytesEach, what)) return false;
  uint64_t left = 0;
  if (minBytesEach != 0 && BytesLeft(left) && count * minBytesEach > left) {
    kvLog::ErrorA("BasicStreamArchive::CheckCount: %s count %llu needs more than the %llu bytes left", what,
                  static_cast<unsigned long long>(count), static_cast<unsigned long long>(left));
    SetFailed();
    return false;
  }
  return true;
}

}  // namespace kv
