/*
 * Writes and reads a pass as bare little-endian values, so only the position in the stream tells
 * what a value is. Texts and binary content are a 32-bit count and their data; a cross or owned
 * pointer starts with a 4-byte header, while shared pointers and by-value targets have none.
 * BeginObject handles both directions, and each saving case must match its loading case byte for
 * byte. Attach clears the state of the last pass before ProcessHeader allows in-place reading.
 */
#include "zorez/Archive/SimpleArchive.h"

#include <algorithm>

using kv::ArchiveNode;
using kv::Chunk;

SimpleArchive::SimpleArchive() { m_version = 1; }

void SimpleArchive::Rebind(kv::Archive* archive, kv::kvStream* stream, bool load) {
  if (auto* simple = dynamic_cast<SimpleArchive*>(archive)) simple->Attach(stream, load, true);
}

bool SimpleArchive::Attach(kv::kvStream* stream, bool load, bool reset) {
  // A pass that stopped inside binary content leaves both fields set; without the reset the next
  // ReadBinary would count on those leftover bytes instead of reading a new length.
  m_pending = 0;
  m_chunkOpen = false;
  const bool loading = BasicStreamArchive::Attach(stream, load, reset);
  m_inPlace = kInPlaceNone;  // taken up when the pass opens (ProcessHeader)
  return loading;
}

void SimpleArchive::ProcessHeader() {
  // No header: the pass is open (the global node is current), items may be taken in place.
  if (IsLoading() && !Failed() && m_current != nullptr) m_inPlace = kInPlaceRaw;
}

// The count is in UTF-16 units, not bytes: "ab" gives 02 00 00 00 61 00 62 00.
void SimpleArchive::Write(const std::u16string& v) {
  WriteLE(static_cast<int32_t>(v.size()));
  for (char16_t c : v) WriteLE(c);
}

void SimpleArchive::Write(const std::string& v) {
  WriteLE(static_cast<int32_t>(v.size()));
  WriteBytes(v.data(), static_cast<uint32_t>(v.size()));
}

void SimpleArchive::WriteBinary(const void* data, uint32_t length) {
  WriteLE(static_cast<int32_t>(length));
  WriteBytes(data, length);
}

void SimpleArchive::Read(bool& v) {
  uint8_t b = 0;
  if (Failed() || TakeValue(v)) return;
  if (ReadLE(b)) v = b != 0;
}

// One-byte text is tried whole through TakeText, then straight from the buffer once its count is
// known; wide text and whatever is not buffered is read piece by piece. If the stream ends early
// there, v keeps the part that arrived.
template <class S>
void SimpleArchive::ReadText(S& v, uint32_t unitBytes) {
  if (Failed()) return;
  if constexpr (sizeof(typename S::value_type) == 1) {
    if (TakeText(v)) return;
  }
  int32_t count = 0;
  if (!ReadLE(count)) return;
  const kv::ArchiveLimits limits = kv::GetArchiveLimits();
  if (count < 0 || static_cast<uint64_t>(count) * unitBytes > limits.maxBytes) {
    MarkFailed("SimpleArchive::Read", "string length out of range");
    return;
  }
  if constexpr (sizeof(typename S::value_type) == 1) {
    // Held in the buffer: within the bytes left, so only the element cap is left to check.
    if (static_cast<uint32_t>(count) <= limits.maxElements) {
      if (const uint8_t* bytes = TakeBuffered(static_cast<uint32_t>(count))) {
        v.assign(reinterpret_cast<const char*>(bytes), static_cast<size_t>(count));
        return;
      }
    }
  }
  if (!CheckCount(static_cast<uint64_t>(count), unitBytes, "string")) return;
  v.clear();
  // A stated count of 10,000,000 reserves only 65,536 units, so the count alone never decides the
  // allocation.
  v.reserve(std::min<size_t>(static_cast<size_t>(count), 65536));  // grows with what really arrives
  if constexpr (sizeof(typename S::value_type) == 1) {
    char piece[4096];
    for (uint32_t left = static_cast<uint32_t>(count); left > 0;) {
      const uint32_t n = std::min<uint32_t>(left, sizeof piece);
      if (ReadBytes(piece, n) != n) return;
      v.append(piece, n);
      left -= n;
    }
  } else {
    for (int32_t i = 0; i < count; ++i) {
      typename S::value_type unit{};
      if (!ReadLE(unit)) return;
      v.push_back(unit);
    }
  }
}

void SimpleArchive::Read(std::u16string& v) { ReadText(v, 2); }
void SimpleArchive::Read(std::string& v) { ReadText(v, 1); }

// Delivers one binary content over several calls. The first call reads the length, and
// ReadBinary(nullptr, 0) reports the bytes left without consuming any, which StringManip compares
// with its own count. With a length of 10, requests for 4 and then 100 bytes return 4 and 6.
uint32_t SimpleArchive::ReadBinary(void* buffer, uint32_t count) {
  if (Failed()) return 0;
  if (!m_chunkOpen) {
    int32_t length = 0;
    if (!ReadLE(length)) return 0;
    if (length < 0 || static_cast<uint32_t>(length) > kv::GetArchiveLimits().maxBytes ||
        !CheckCount(static_cast<uint32_t>(length), 1, "binary content")) {
      MarkFailed("SimpleArchive::ReadBinary", "binary content length out of range");
      return 0;
    }
    m_pending = static_cast<uint32_t>(length);
    m_chunkOpen = true;
  }
  if (buffer == nullptr && count == 0) return m_pending;
  const uint32_t n = std::min(count, m_pending);
  if (n > 0 && (buffer == nullptr || ReadBytes(buffer, n) != n)) {
    MarkFailed("SimpleArchive::ReadBinary", "binary content cut short");
    return 0;
  }
  m_pending -= n;
  if (m_pending == 0) m_chunkOpen = false;
  return n;
}

void SimpleArchive::WriteHeader(const ArchiveNode& node) {
  WriteLE(node.kind);
  WriteLE(node.ordinal);
  WriteLE(node.version);
}

// The bytes 03 02 01 00 load as 0x00010203: kind 3, ordinal 2, version 1. A version stored as FF
// FF becomes -1.
void SimpleArchive::SetHeader(ArchiveNode& node, uint32_t header) {
  node.kind = static_cast<uint8_t>(header & 0xFF);
  node.ordinal = static_cast<uint8_t>((header >> 8) & 0xFF);
  node.version = static_cast<int16_t>(static_cast<uint16_t>(header >> 16));
}

bool SimpleArchive::ReadHeader(ArchiveNode& node) {
  uint32_t header = 0;  // kind, ordinal, version (int16), little-endian
  if (!ReadLE(header)) return false;
  SetHeader(node, header);
  return true;
}

// When loading, node.kind comes in as the expected kind and a stored header replaces it with the
// kind found. A null header is accepted where a cross or owned pointer is expected; any other
// mismatch fails the pass.
bool SimpleArchive::BeginObject(ArchiveNode& node) {
  if (Failed()) return false;
  const auto kind = static_cast<Chunk>(node.kind);
  if (IsSaving()) {
    kv::PointerSlot* slot = node.pointer;
    switch (kind) {
      case Chunk::TypeNullPointer:
        // A shared pointer is read as an id and a flag, never as a header: a null one is stored
        // as the id 0 (never handed out) with the flag 0, so that the reader stays in step.
        if (node.pointer != nullptr && node.pointer->IsShared()) {
          WriteLE(int32_t{0});
          WriteLE(uint8_t{0});
        } else {
          WriteHeader(node);
        }
        break;
      case Chunk::TypeCrossPointer:
        WriteHeader(node);
        WriteLE(IdOfTarget(*slot));
        break;
      // No header here: the loading side reads just this id and registers the object under it.
      case Chunk::TypeCrossValue:
        WriteLE(IdOfStored(slot->Key()));
        break;
      case Chunk::TypeOwnerPointer:
        WriteHeader(node);
        WriteLE(IdOfStored(slot->Key()));
        WriteLE(node.typeCode);
        slot->SaveContent(*this);
        break;
      case Chunk::TypeSharedPointer:
        SaveSharedObject(node);
        break;
      // Other kinds, such as a value class, put no bytes of their own in the stream, hence the 0
      // in MinItemBytes.
      default:
        break;
    }
    return true;
  }

  kv::PointerSlot* slot = node.pointer;
  // The common forms of a pointer read in one piece while the buffer holds them: a cross
  // pointer's header and id, an owned object's header, id and class id.
  if (kind == Chunk::TypeCrossPointer || kind == Chunk::TypeOwnerPointer) {
    const uint32_t size = kind == Chunk::TypeCrossPointer ? 8 : 12;
    // Peeking consumes nothing, so a null pointer, which is only a 4-byte header, or a wrong kind
    // reaches the stepwise code below with the position unchanged.
    if (const uint8_t* bytes = PeekBuffered(size); bytes != nullptr && bytes[0] == node.kind) {
      Advance(size);
      SetHeader(node, LoadLE<uint32_t>(bytes));
      const int32_t id = LoadLE<int32_t>(bytes + 4);
      if (kind == Chunk::TypeCrossPointer) ResolveCross(id, slot->Waiter());
      else LoadObject(node, id, LoadLE<uint32_t>(bytes + 8));
      return !Failed();
    }
  }
  switch (kind) {
    case Chunk::TypeCrossPointer: {
      if (!ReadHeader(node)) return false;
      if (node.kind == static_cast<uint8_t>(Chunk::TypeNullPointer)) {
        slot->SetNull();
      } else if (node.kind == static_cast<uint8_t>(Chunk::TypeCrossPointer)) {
        int32_t id = 0;
        if (ReadLE(id)) ResolveCross(id, slot->Waiter());
      } else {
        MarkFailed("SimpleArchive::BeginObject", "a cross pointer's header has another kind");
      }
      break;
    }
    case Chunk::TypeCrossValue: {
      int32_t id = 0;
      if (!ReadLE(id)) return false;
      kv::ObjectRef ref;
      slot->Describe(ref);
      RegisterObject(id, ref);
      break;
    }
    case Chunk::TypeOwnerPointer: {
      if (!ReadHeader(node)) return false;
      if (node.kind == static_cast<uint8_t>(Chunk::TypeNullPointer)) {
        slot->SetNull();
      } else if (node.kind == static_cast<uint8_t>(Chunk::TypeOwnerPointer)) {
        int32_t id = 0, code = 0;
        if (ReadLE(id) && ReadLE(code)) LoadObject(node, id, static_cast<uint32_t>(code));
      } else {
        MarkFailed("SimpleArchive::BeginObject", "an owned pointer's header has another kind");
      }
      break;
    }
    case Chunk::TypeSharedPointer:
      node.version = -1;  // no version stored here: the class's own applies to a new object
      if (!LoadSharedObject(node)) return false;
      break;
    default:
      break;
  }
  return !Failed();
}

// These are lower bounds for checking a count before its items are read; a figure set too high
// would refuse valid data. A null pointer is just its 4-byte header and an empty string just its
// count. A kvMapVector of pointers thus needs at least 4 + 4 = 8 bytes a slot.
uint32_t SimpleArchive::MinItemBytes(Chunk kind, uint32_t valueWidth) const {
  switch (kind) {
    case Chunk::TypeInteger:
    case Chunk::TypeFloat: return valueWidth;
    case Chunk::TypeString: return 4;
    case Chunk::TypeCrossPointer: return 4;
    default: return 0;  // an object may be stored in no bytes at all
  }
}
