#include "zorez/Archive/BinaryArchive.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <type_traits>

#include "zorez/Factory/TypeName.h"
#include "platform/System/Utf.h"

using kv::ArchiveNode;
using kv::Chunk;

namespace {

constexpr uint8_t kEnd = 3;
constexpr uint8_t kText = 14;

template <class T>
std::string ValueText(T v) {
  char buf[64];
  if constexpr (std::is_same_v<T, bool>) {
    return v ? "'true'" : "'false'";
  } else if constexpr (std::is_floating_point_v<T>) {
    std::snprintf(buf, sizeof buf, "%f", static_cast<double>(v));
  } else {
    std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
  }
  return buf;
}

// Truncation toward zero that saturates instead of overflowing (NaN gives 0).
template <class T>
T TruncateToInteger(double d) {
  if constexpr (std::is_same_v<T, bool>) {
    return std::trunc(d) != 0.0 && !std::isnan(d);
  } else {
    if (std::isnan(d)) return 0;
    if (d <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
    if (d >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    return static_cast<T>(d);
  }
}

}  // namespace

BinaryArchive::BinaryArchive(const std::string& signature, int32_t debugFlags, bool namedMembers)
    : m_signature(signature + kMarkerV2), m_debugFlags(debugFlags) {
  m_namedMembers = namedMembers ? 1 : 0;
  m_version = 2;
}

void BinaryArchive::Rebind(kv::Archive* archive, kv::kvStream* stream, bool load) {
  if (auto* binary = dynamic_cast<BinaryArchive*>(archive)) binary->Attach(stream, load, true);
}

bool BinaryArchive::Attach(kv::kvStream* stream, bool load, bool reset) {
  m_hasPushed = false;
  m_pending = 0;
  m_chunkOpen = false;
  const bool loading = BasicStreamArchive::Attach(stream, load, reset);
  m_inPlace = kInPlaceNone;  // taken up once the pass's header is read
  return loading;
}

uint8_t& BinaryArchive::Counter() {
  static thread_local uint8_t outside = 0;  // operations outside a pass count nowhere
  return m_current ? m_current->nextOrdinal : outside;
}

bool BinaryArchive::TakeTag(Tag& tag) {
  if (m_hasPushed) {
    m_hasPushed = false;
    // Only a loading pass puts tags back; outside a pass there is no current node to read into.
    if (!Failed() && m_current != nullptr) m_inPlace = TaggedLayout();
    tag = m_pushed;
    return true;
  }
  uint32_t raw = 0;
  if (!ReadLE(raw)) return false;
  tag.kind = static_cast<uint8_t>(raw & 0xFF);
  tag.ordinal = static_cast<uint8_t>((raw >> 8) & 0xFF);
  tag.width = static_cast<uint16_t>(raw >> 16);
  return true;
}

void BinaryArchive::PushBack(const Tag& tag) {
  m_pushed = tag;
  m_hasPushed = true;
  m_inPlace = kInPlaceNone;  // the next item is this tag, not what the buffer holds
}

int32_t BinaryArchive::PeekItemKind() {
  if (Failed() || IsSaving()) return -1;
  Tag tag;
  if (!TakeTag(tag)) return -1;
  PushBack(tag);
  return tag.kind;
}

void BinaryArchive::WriteTag(uint8_t kind, uint8_t ordinal, uint16_t width) {
  WriteLE(static_cast<uint32_t>(kind) | (static_cast<uint32_t>(ordinal) << 8) | (static_cast<uint32_t>(width) << 16));
}

bool BinaryArchive::SkipTextRecord() {
  uint32_t length = 0;
  if (!ReadLE(length)) return false;
  if (length > kv::GetArchiveLimits().maxBytes) {
    MarkFailed("BinaryArchive::SkipTextRecord", "text record length out of range");
    return false;
  }
  return SkipBytes(length);
}

void BinaryArchive::WriteTextRecord(const std::string& text, uint8_t& counter) {
  ++counter;
  WriteTag(kText, counter, static_cast<uint16_t>(m_debugFlags & 0xFFFF));
  WriteLE(static_cast<uint32_t>(text.size()));
  WriteBytes(text.data(), static_cast<uint32_t>(text.size()));
}

void BinaryArchive::WriteValueRecord(const char* valueText, const char* typeName) {
  if ((m_debugFlags & 1) == 0 || m_current == nullptr || m_current->kind != static_cast<uint8_t>(Chunk::TypeMember))
    return;
  std::string text = "\n[";
  text += m_current->name ? m_current->name : "";
  text += " = ";
  text += valueText;
  text += "  :";
  text += typeName ? typeName : "";
  text += "]\n";
  WriteTextRecord(text, Counter());
}

void BinaryArchive::WriteNodeRecord(ArchiveNode& node) {
  if ((m_debugFlags & 1) == 0 || node.parent == nullptr ||
      node.parent->kind != static_cast<uint8_t>(Chunk::TypeMember) ||
      node.kind == static_cast<uint8_t>(Chunk::TypeCrossValue))
    return;
  std::string description;
  switch (static_cast<Chunk>(node.kind)) {
    case Chunk::TypeBaseClass: description = "BaseClass"; break;
    case Chunk::TypeNullPointer: description = "NullPointer"; break;
    case Chunk::TypeValueClass:
      description = node.typeName ? std::string("ValueClass ") + node.typeName : "Unknown chunk type.";
      break;
    case Chunk::TypeCrossPointer:
      description = node.typeName ? std::string("CrossPointer ") + node.typeName : "Unknown chunk type.";
      break;
    case Chunk::TypeOwnerPointer:
      description = node.typeName ? std::string("OwnerPointer ") + node.typeName : "Unknown chunk type.";
      break;
    default: description = "Unknown chunk type."; break;
  }
  std::string text = "\n[ Object ";
  text += node.parent->name ? node.parent->name : "";
  text += "  : ";
  text += description;
  text += "]\n";
  WriteTextRecord(text, node.nextOrdinal);
}

bool BinaryArchive::TakeOrdinal(uint8_t& counter, const Tag& tag) {
  if (tag.ordinal != static_cast<uint8_t>(counter + 1)) {
    PushBack(tag);
    return false;
  }
  ++counter;
  return true;
}

// ----- values ---------------------------------------------------------------------------------

template <class T>
void BinaryArchive::WriteValue(T v, uint8_t kind) {
  if (m_debugFlags & 1) WriteValueRecord(ValueText(v).c_str(), kv::TypeNameOf<T>());
  uint8_t& c = Counter();
  ++c;
  WriteTag(kind, c, sizeof(T));
  if constexpr (std::is_same_v<T, bool>) WriteLE(static_cast<uint8_t>(v ? 1 : 0));
  else WriteLE(v);
}

template <class T>
void BinaryArchive::ReadValue(T& v) {
  if (Failed()) return;
  constexpr uint8_t kind = std::is_floating_point_v<T> ? 7 : 6;
  // Most values stand where they are expected, with the expected kind and width: when the buffer
  // holds the tag and the value and they match exactly, they are taken in place. Everything else
  // (text records, older or newer data, conversions, the buffer's end) takes the general way.
  if (TakeValue(v)) return;
  Tag t;
  for (;;) {
    if (!TakeTag(t)) return;
    if (t.kind == kText) {
      if (!SkipTextRecord()) return;
      ++Counter();
      continue;
    }
    if (t.kind == static_cast<uint8_t>(Chunk::TypeCrossValue)) {
      if (!SkipBytes(4)) return;
      continue;
    }
    break;
  }
  uint8_t& c = Counter();
  if (t.kind == kind && t.width == sizeof(T)) {
    if (!TakeOrdinal(c, t)) return;
    if constexpr (std::is_same_v<T, bool>) {
      uint8_t b = 0;
      if (ReadLE(b)) v = b != 0;
    } else {
      T tmp;
      if (ReadLE(tmp)) v = tmp;
    }
    return;
  }
  if (t.kind == kEnd || t.kind == static_cast<uint8_t>(Chunk::TypeOwnerPointer)) {
    PushBack(t);
    return;
  }
  if constexpr (!std::is_floating_point_v<T>) {
    if (t.kind == 7 && (t.width == 4 || t.width == 8)) {
      if (!TakeOrdinal(c, t)) return;
      double d = 0;
      if (t.width == 4) {
        float f = 0;
        if (!ReadLE(f)) return;
        d = f;
      } else if (!ReadLE(d)) {
        return;
      }
      v = TruncateToInteger<T>(d);
      return;
    }
  } else {
    if (t.kind == 6 && (t.width == 1 || t.width == 2 || t.width == 4 || t.width == 8)) {
      if (!TakeOrdinal(c, t)) return;
      int64_t i = 0;
      if (t.width == 1) {
        int8_t x = 0;
        if (!ReadLE(x)) return;
        i = x;
      } else if (t.width == 2) {
        int16_t x = 0;
        if (!ReadLE(x)) return;
        i = x;
      } else if (t.width == 4) {
        int32_t x = 0;
        if (!ReadLE(x)) return;
        i = x;
      } else if (!ReadLE(i)) {
        return;
      }
      v = static_cast<T>(i);
      return;
    }
  }
  // Another kind or width: when the item stands in this value's place it is skipped and the value
  // stays absent (never copied into a narrower destination); otherwise it belongs to a later
  // member and stays.
  PushBack(t);
  if (t.ordinal == static_cast<uint8_t>(c + 1)) Skip(0);
}

template <class S>
void BinaryArchive::WriteText(const S& v) {
  using Unit = typename S::value_type;
  if (m_debugFlags & 1) {
    if constexpr (sizeof(Unit) == 1) WriteValueRecord(v.c_str(), kv::TypeNameOf<S>());
    else WriteValueRecord(platform::ToUtf8(v).c_str(), kv::TypeNameOf<S>());
  }
  uint8_t& c = Counter();
  ++c;
  WriteTag(static_cast<uint8_t>(Chunk::TypeString), c, sizeof(Unit));
  WriteValue(static_cast<uint32_t>(v.size()), 6);
  if constexpr (sizeof(Unit) == 1) {
    WriteBytes(v.data(), static_cast<uint32_t>(v.size()));
  } else {
    for (Unit u : v) WriteLE(static_cast<uint16_t>(u));
  }
}

void BinaryArchive::Write(const std::u16string& v) { WriteText(v); }
void BinaryArchive::Write(const std::string& v) { WriteText(v); }

template <class S>
void BinaryArchive::ReadText(S& v) {
  using Unit = typename S::value_type;
  if (Failed()) return;
  if constexpr (sizeof(Unit) == 1) {
    // A narrow string with its length tag right behind its own tag, all of it in the buffer: taken
    // in place, as the general way below would take it.
    if (TakeText(v)) return;
  }
  Tag t;
  for (;;) {
    if (!TakeTag(t)) return;
    if (t.kind != kText) break;
    if (!SkipTextRecord()) return;
    ++Counter();  // the record took an ordinal when it was written
  }
  if (t.kind == kEnd || t.kind == static_cast<uint8_t>(Chunk::TypeOwnerPointer)) {
    PushBack(t);
    return;
  }
  if (t.kind != static_cast<uint8_t>(Chunk::TypeString) || (t.width != 1 && t.width != 2)) {
    MarkFailed("BinaryArchive::Read", "a string was expected");
    return;
  }
  ++Counter();
  uint32_t count = 0;
  ReadValue(count);
  if (Failed()) return;
  const uint64_t bytes = static_cast<uint64_t>(count) * t.width;
  const kv::ArchiveLimits limits = kv::GetArchiveLimits();
  if (bytes > limits.maxBytes) {
    MarkFailed("BinaryArchive::Read", "string length out of range");
    return;
  }
  if constexpr (sizeof(Unit) == 1) {
    // Held in the buffer: within the bytes left, so only the element cap is left to check.
    const uint8_t* held = t.width == 1 && count <= limits.maxElements ? TakeBuffered(count) : nullptr;
    if (held != nullptr) {
      v.assign(reinterpret_cast<const char*>(held), count);
      return;
    }
  }
  if (!CheckCount(count, t.width, "string")) return;
  v.clear();
  v.reserve(std::min<uint32_t>(count, 65536));  // grows with what really arrives
  if constexpr (sizeof(Unit) == 1) {
    if (t.width == 1) {
      char piece[4096];
      for (uint32_t left = count; left > 0;) {
        const uint32_t n = std::min<uint32_t>(left, sizeof piece);
        if (ReadBytes(piece, n) != n) {
          v.clear();
          return;
        }
        v.append(piece, n);
        left -= n;
      }
      return;
    }
  }
  for (uint32_t i = 0; i < count; ++i) {
    uint16_t unit = 0;
    if (t.width == 1) {
      uint8_t b = 0;
      if (!ReadLE(b)) return;
      unit = b;
    } else if (!ReadLE(unit)) {
      return;
    }
    // Stored in the other width: narrow units widen; wide units beyond one byte become '?'.
    if constexpr (sizeof(Unit) == 1) v.push_back(unit < 0x100 ? static_cast<Unit>(unit) : '?');
    else v.push_back(static_cast<Unit>(unit));
  }
}

// ----- binary content ---------------------------------------------------------------------------

void BinaryArchive::WriteBinary(const void* data, uint32_t length) {
  uint8_t& c = Counter();
  ++c;
  WriteTag(static_cast<uint8_t>(Chunk::TypeBinaryContent), c, 4);
  WriteLE(length);
  WriteBytes(data, length);
}

bool BinaryArchive::ReadChunkLength(const Tag& tag, uint32_t& length) {
  if (tag.width == 4) {
    if (!ReadLE(length)) return false;
  } else if (tag.width == 8) {
    uint64_t wide = 0;
    if (!ReadLE(wide)) return false;
    if (wide > std::numeric_limits<uint32_t>::max()) {
      MarkFailed("BinaryArchive::ReadBinary", "binary content longer than 4 GB");
      return false;
    }
    length = static_cast<uint32_t>(wide);
  } else {
    MarkFailed("BinaryArchive::ReadBinary", "binary content length of unknown width");
    return false;
  }
  if (length > kv::GetArchiveLimits().maxBytes || !CheckCount(length, 1, "binary content")) {
    MarkFailed("BinaryArchive::ReadBinary", "binary content length out of range");
    return false;
  }
  return true;
}

uint32_t BinaryArchive::ReadBinary(void* buffer, uint32_t count) {
  if (Failed()) return 0;
  if (!m_chunkOpen) {
    Tag t;
    if (!TakeTag(t)) return 0;
    if (t.kind != static_cast<uint8_t>(Chunk::TypeBinaryContent)) {
      PushBack(t);
      return 0;
    }
    ++Counter();
    uint32_t length = 0;
    if (!ReadChunkLength(t, length)) return 0;
    m_pending = length;
    m_chunkOpen = true;
  }
  if (buffer == nullptr && count == 0) return m_pending;
  const uint32_t n = std::min(count, m_pending);  // never more than the pending chunk
  if (n > 0 && (buffer == nullptr || ReadBytes(buffer, n) != n)) return 0;
  m_pending -= n;
  if (m_pending == 0) m_chunkOpen = false;
  return n;
}

// ----- nodes ---------------------------------------------------------------------------------

bool BinaryArchive::BeginObject(ArchiveNode& node) {
  if (Failed()) return false;
  kv::PointerSlot* slot = node.pointer;
  if (IsSaving()) {
    WriteNodeRecord(node);
    WriteTag(node.kind, node.ordinal, static_cast<uint16_t>(node.version));
    switch (static_cast<Chunk>(node.kind)) {
      case Chunk::TypeCrossPointer: WriteLE(IdOfTarget(*slot)); break;
      case Chunk::TypeCrossValue: WriteLE(IdOfStored(slot->Key())); break;
      case Chunk::TypeOwnerPointer:
        WriteLE(IdOfStored(slot->Key()));
        WriteLE(node.typeCode);
        slot->SaveContent(*this);
        break;
      case Chunk::TypeSharedPointer: SaveSharedObject(node); break;
      default: break;
    }
    return true;
  }

  const uint8_t wanted = node.kind;
  const bool pointerNode = wanted == static_cast<uint8_t>(Chunk::TypeCrossPointer) ||
                           wanted == static_cast<uint8_t>(Chunk::TypeOwnerPointer) ||
                           wanted == static_cast<uint8_t>(Chunk::TypeSharedPointer);
  const bool plainNode = wanted >= 5 && wanted <= 8;
  // A cross pointer (tag, id) or an owned object (tag, id, class id) standing where it is
  // expected, all of it in the buffer: read in place, as the general way below would read it.
  if (!m_hasPushed && (wanted == static_cast<uint8_t>(Chunk::TypeCrossPointer) ||
                       wanted == static_cast<uint8_t>(Chunk::TypeOwnerPointer))) {
    const uint32_t size = wanted == static_cast<uint8_t>(Chunk::TypeCrossPointer) ? 8 : 12;
    if (const uint8_t* bytes = PeekBuffered(size); bytes != nullptr && bytes[0] == wanted) {
      const uint32_t raw = LoadLE<uint32_t>(bytes);
      node.ordinal = static_cast<uint8_t>((raw >> 8) & 0xFF);
      node.version = static_cast<int16_t>(static_cast<uint16_t>(raw >> 16));
      const int32_t id = LoadLE<int32_t>(bytes + 4);
      const uint32_t code = size == 12 ? LoadLE<uint32_t>(bytes + 8) : 0;
      Advance(size);
      if (wanted == static_cast<uint8_t>(Chunk::TypeCrossPointer)) ResolveCross(id, slot->Waiter());
      else LoadObject(node, id, code);
      return true;
    }
  }
  Tag t;
  if (!TakeTag(t)) return false;
  if (t.kind == kText) {
    if (!SkipTextRecord()) return false;
    ++node.nextOrdinal;
    if (!TakeTag(t)) return false;
  }
  for (;;) {
    if (t.kind == wanted) {
      node.kind = t.kind;
      node.ordinal = t.ordinal;
      node.version = static_cast<int16_t>(t.width);
      switch (static_cast<Chunk>(wanted)) {
        case Chunk::TypeNullPointer:
          if (slot) slot->SetNull();
          break;
        case Chunk::TypeCrossPointer: {
          int32_t id = 0;
          if (ReadLE(id)) ResolveCross(id, slot->Waiter());
          break;
        }
        case Chunk::TypeCrossValue: {
          int32_t id = 0;
          if (ReadLE(id)) {
            kv::ObjectRef ref;
            slot->Describe(ref);
            RegisterObject(id, ref);
          }
          break;
        }
        case Chunk::TypeOwnerPointer: {
          int32_t id = 0, code = 0;
          if (ReadLE(id) && ReadLE(code)) LoadObject(node, id, static_cast<uint32_t>(code));
          break;
        }
        case Chunk::TypeSharedPointer: LoadSharedObject(node); break;
        default: break;
      }
      return true;
    }
    if (t.kind == static_cast<uint8_t>(Chunk::TypeNullPointer) && pointerNode) {
      node.kind = t.kind;
      node.ordinal = t.ordinal;
      node.version = static_cast<int16_t>(t.width);
      slot->SetNull();
      return true;
    }
    if (t.kind == static_cast<uint8_t>(Chunk::TypeCrossValue) && plainNode) {
      if (!SkipBytes(4) || !TakeTag(t)) return false;
      if (t.kind == kText) {
        if (!SkipTextRecord()) return false;
        ++node.nextOrdinal;
        if (!TakeTag(t)) return false;
      }
      continue;
    }
    if (wanted == static_cast<uint8_t>(Chunk::TypeCrossValue) && t.kind >= 5 && t.kind <= 8) {
      PushBack(t);  // stored without a cross-value header
      return false;
    }
    if (t.kind == kEnd || t.kind == static_cast<uint8_t>(Chunk::TypeOwnerPointer)) {
      PushBack(t);  // the object is absent (older data)
      return false;
    }
    MarkFailed("BinaryArchive::BeginObject", "stored item does not match the object expected");
    return false;
  }
}

void BinaryArchive::EndObject(ArchiveNode&) {
  if (Failed()) return;
  if (IsSaving()) {
    WriteTag(kEnd, 1, 0);
    return;
  }
  if (TakeEnd()) return;  // the end marker the object expects
  Tag t;
  if (!TakeTag(t)) return;
  if (t.kind == kEnd) return;
  if (t.kind == static_cast<uint8_t>(Chunk::TypeGlobalScope)) {
    MarkFailed("BinaryArchive::EndObject", "reserved item kind");
    return;
  }
  PushBack(t);
  if (t.kind == static_cast<uint8_t>(Chunk::TypeOwnerPointer) && m_version == 1) return;
  Skip(1);  // newer data: skip the members this class does not know, up to the end marker
}

void BinaryArchive::SkipItem() {
  if (Failed()) return;
  if (IsSaving()) {
    ++Counter();
    return;
  }
  Skip(0);
}

// Skips one item (depth 0) or the rest of an object up to and including its end marker (depth 1).
// Every pointer node of a version-2 writer ends with an end marker and binary content has none,
// so the depth follows exactly what was written; version-1 data keeps its own rules.
void BinaryArchive::Skip(int32_t depth) {
  if (Failed()) return;
  Tag t;
  if (!TakeTag(t)) return;
  uint8_t& c = Counter();
  // A dump's text record took an ordinal of its own in front of the item it describes.
  while (t.kind == kText) {
    if (!SkipTextRecord() || !TakeTag(t)) return;
    ++c;
  }
  ++c;
  if (t.kind == kEnd) {
    // One item at depth 0: the marker belongs to the enclosing object. The rest of an object:
    // the marker closes the skipped object and is taken here, or everything after it reads absent.
    if (depth <= 0) PushBack(t);
    return;
  }
  const bool v1 = m_version == 1;
  if (v1 && depth == 0) {
    const bool ownerNode = m_current && m_current->kind == static_cast<uint8_t>(Chunk::TypeOwnerPointer);
    if (!ownerNode && t.ordinal != c) {
      PushBack(t);
      return;
    }
    if (ownerNode && t.kind == static_cast<uint8_t>(Chunk::TypeOwnerPointer) && t.ordinal != m_current->ordinal) {
      ++c;
      PushBack(t);
      return;
    }
  }
  if (t.ordinal != c) {
    if (depth == 0 && !v1) {
      PushBack(t);
      return;
    }
    if (depth <= 0) return;  // dropped
  }
  for (;;) {
    bool sameItem = false;  // a header that prefixes the next tag of the same item
    switch (static_cast<Chunk>(t.kind)) {
      case Chunk::TypeBaseClass:
      case Chunk::TypeValueClass: ++depth; break;
      case Chunk::TypeEnd: --depth; break;
      case Chunk::TypeInteger:
      case Chunk::TypeFloat: SkipBytes(t.width); break;
      case Chunk::TypeString: {
        Tag countTag;
        if (!TakeTag(countTag)) return;
        while (countTag.kind == kText) {  // a dump describes the count too
          if (!SkipTextRecord() || !TakeTag(countTag)) return;
        }
        if (countTag.kind != 6 || countTag.width != 4 || (t.width != 1 && t.width != 2)) {
          PushBack(countTag);
          MarkFailed("BinaryArchive::SkipItem", "malformed string count");
          return;
        }
        uint32_t count = 0;
        if (!ReadLE(count)) return;
        SkipBytes(static_cast<uint64_t>(count) * t.width);
        break;
      }
      case Chunk::TypeCrossValue: {
        int32_t id = 0;
        if (!ReadLE(id)) return;
        NoteSkippedId(id);
        sameItem = true;
        break;
      }
      case Chunk::TypeOwnerPointer: {
        int32_t id = 0;
        if (!ReadLE(id)) return;
        NoteSkippedId(id);
        SkipBytes(4);
        ++depth;
        break;
      }
      case Chunk::TypeSharedPointer: {
        int32_t id = 0;
        uint8_t isNew = 0;
        if (!ReadLE(id) || !ReadLE(isNew)) return;
        NoteSkippedId(id);
        if (isNew != 0) {
          SkipBytes(4);
          ++depth;
        } else if (!v1) {
          ++depth;
        }
        break;
      }
      case Chunk::TypeNullPointer:
        if (!v1) ++depth;
        break;
      case Chunk::TypeCrossPointer: {
        int32_t id = 0;
        if (!ReadLE(id)) return;
        NoteSkippedId(id);
        if (!v1) ++depth;
        break;
      }
      case Chunk::TypeBinaryContent: {
        uint32_t length = 0;
        if (!ReadChunkLength(t, length)) return;
        SkipBytes(length);
        if (v1) ++depth;
        break;
      }
      case Chunk::TypeMember:  // a debug text record in front of the next tag
        SkipTextRecord();
        sameItem = true;
        break;
      default:
        MarkFailed("BinaryArchive::SkipItem", "item kind that cannot be skipped");
        return;
    }
    if (Failed()) return;
    if (!TakeTag(t)) return;
    if (!sameItem && depth <= 0) break;
  }
  PushBack(t);
}

// ----- pass ---------------------------------------------------------------------------------

void BinaryArchive::ProcessHeader() {
  if (IsSaving()) {
    WriteBytes(m_signature.data(), static_cast<uint32_t>(m_signature.size()));
    WriteLE(uint8_t{0});
    return;
  }
  std::string text;
  for (;;) {
    uint8_t b = 0;
    if (!ReadLE(b)) {
      MarkFailed("BinaryArchive::ProcessHeader", "header without its end");
      return;
    }
    if (b == 0) break;
    if (text.size() >= kMaxHeaderBytes) {
      MarkFailed("BinaryArchive::ProcessHeader", "header too long");
      return;
    }
    text.push_back(static_cast<char>(b));
  }
  if (text.empty() || text.find(kMarkerV1) != std::string::npos)
    m_version = 1;
  else if (text.find(kMarkerV2) != std::string::npos)
    m_version = 2;
  else
    MarkFailed("BinaryArchive::ProcessHeader", "header without a format version marker");
  // The pass is open (the global node is current): items may be taken in place from here on.
  if (!Failed() && !m_hasPushed && m_current != nullptr) m_inPlace = TaggedLayout();
}

uint32_t BinaryArchive::MinItemBytes(Chunk kind, uint32_t valueWidth) const {
  switch (kind) {
    case Chunk::TypeInteger:
    case Chunk::TypeFloat: return 4 + valueWidth;
    case Chunk::TypeString: return 12;
    default: return 4;
  }
}

// The header's inline overrides call these templates. A caller that reaches an override directly
// (through a BinaryArchive, devirtualised) emits the override in its own object and needs the
// templates as symbols: an optimised build of this file would otherwise inline them all away.
#define FIELDRUN_BINARY_ARCHIVE_VALUE(T)                          \
  template void BinaryArchive::WriteValue<T>(T v, uint8_t kind); \
  template void BinaryArchive::ReadValue<T>(T & v);
FIELDRUN_BINARY_ARCHIVE_VALUE(char16_t)
FIELDRUN_BINARY_ARCHIVE_VALUE(uint64_t)
FIELDRUN_BINARY_ARCHIVE_VALUE(uint32_t)
FIELDRUN_BINARY_ARCHIVE_VALUE(uint16_t)
FIELDRUN_BINARY_ARCHIVE_VALUE(uint8_t)
FIELDRUN_BINARY_ARCHIVE_VALUE(int64_t)
FIELDRUN_BINARY_ARCHIVE_VALUE(int32_t)
FIELDRUN_BINARY_ARCHIVE_VALUE(int16_t)
FIELDRUN_BINARY_ARCHIVE_VALUE(int8_t)
FIELDRUN_BINARY_ARCHIVE_VALUE(char)
FIELDRUN_BINARY_ARCHIVE_VALUE(double)
FIELDRUN_BINARY_ARCHIVE_VALUE(float)
FIELDRUN_BINARY_ARCHIVE_VALUE(bool)
#undef FIELDRUN_BINARY_ARCHIVE_VALUE
template void BinaryArchive::ReadText<std::u16string>(std::u16string& v);
template void BinaryArchive::ReadText<std::string>(std::string& v);
