/*
 * Turns particle descriptions into bytes and back, with a reader, a size function and an appender
 * for each record level. The work nests: a level-of-detail record walks its effects, an effect its
 * emitters, an emitter its eight timelines, and each reader returns the bytes it took so that its
 * caller can step to the next part. A result of 0 means failure and travels upwards, resetting the
 * outer descriptions too. The size functions must agree with the appenders, because their results
 * are stored in the records. Copying a description is an append followed by a read.
 */
#include "engine/Particles/ParticleRecords.h"

#include <cstring>
#include <string>

#include "engine/Particles/PS_Log.h"

namespace crv {
namespace {

using namespace ParticleRecord;

// A forward-only view of the caller's bytes; every read checks what is left first.
class Cursor {
 public:
  // A null pointer counts as zero bytes, so the first Read fails before the pointer is followed.
  Cursor(const uint8_t* bytes, size_t size) : m_bytes(bytes), m_size(bytes != nullptr ? size : 0) {}

  size_t Left() const { return m_size - m_pos; }
  size_t Position() const { return m_pos; }
  const uint8_t* Here() const { return m_bytes + m_pos; }
  bool Skip(size_t n) {
    // Comparing with what is left, not adding to the position first, keeps a huge n from
    // overflowing.
    if (n > Left()) return false;
    m_pos += n;
    return true;
  }
  // Copies bytewise because a field may lie at an unaligned address; a failed read changes neither
  // the value nor the position.
  template <class T>
  bool Read(T& value) {
    if (sizeof(T) > Left()) return false;
    std::memcpy(&value, m_bytes + m_pos, sizeof(T));
    m_pos += sizeof(T);
    return true;
  }

 private:
  const uint8_t* m_bytes;
  size_t m_size;
  size_t m_pos = 0;
};

// Writes the value as it lies in memory, which is the file's byte order because RecordBlock
// asserts a little-endian host.
template <class T>
void Put(std::vector<uint8_t>& out, const T& value) {
  const size_t at = out.size();
  out.resize(at + sizeof(T));
  std::memcpy(out.data() + at, &value, sizeof(T));
}

void PutBytes(std::vector<uint8_t>& out, const void* bytes, size_t n) {
  const size_t at = out.size();
  out.resize(at + n);
  // An empty range may come with a null pointer, which memcpy must not be given even for 0 bytes.
  if (n != 0) std::memcpy(out.data() + at, bytes, n);
}

void LogBad(const char* what, const char* reason) {
  const std::string text = std::string(what) + ": " + reason;
  PS_LogErrorF("PS:: ERROR : %s", text.c_str());
}

// Count, marker and the key times; the values are read by the caller (one or four floats each).
template <class Line, size_t ValueFloats>
size_t ReadLine(const uint8_t* bytes, size_t size, Line& line) {
  using Value = std::remove_cv_t<std::remove_pointer_t<decltype(line.Values())>>;
  // Values are copied as raw floats, so the value type must be exactly one float, or four for a
  // colour, with no padding.
  static_assert(sizeof(Value) == ValueFloats * sizeof(float));
  // Emptied before the checks, so a rejected header does not leave the previous keys behind.
  line.Destroy();
  Cursor in(bytes, size);
  uint32_t count = 0;
  uint32_t marker = 0;
  if (!in.Read(count) || !in.Read(marker) || marker != kTimelineMarker) return 0;
  if (count > Line::kMaxKeys) return 0;
  // An empty timeline is valid: it returns 8, which callers can tell from the 0 of a failure.
  if (count == 0) return kTimelineHeader;
  // A key is one time plus its value: 3 colour keys take 3 * 5 * 4 = 60 bytes, so the function
  // returns 68 with the header.
  const size_t keyBytes = static_cast<size_t>(count) * (1 + ValueFloats) * sizeof(float);
  if (keyBytes > in.Left()) return 0;
  std::vector<float> times(count);
  std::vector<Value> values(count);
  // The times are stored together, followed by the values, not as pairs; the vectors also give
  // SetKeys properly aligned arrays.
  std::memcpy(times.data(), in.Here(), count * sizeof(float));
  std::memcpy(values.data(), in.Here() + count * sizeof(float), count * sizeof(Value));
  if (!line.SetKeys(count, times.data(), values.data())) return 0;
  return kTimelineHeader + keyBytes;
}

template <class Line>
void PutLine(std::vector<uint8_t>& out, const Line& line) {
  const uint32_t count = line.Count();
  Put(out, count);
  Put(out, kTimelineMarker);
  if (count == 0) return;
  PutBytes(out, line.Times(), count * sizeof(float));
  PutBytes(out, line.Values(), count * sizeof(*line.Values()));
}

// The timelines in file order: the six float lines up to rotation speed, colour, shader parameter.
constexpr size_t kColourPosition = ParticleEmitterDesc::kShaderParameterLine;

}  // namespace

int32_t RecordKindOf(const uint8_t* bytes, size_t size) {
  int32_t kind = -1;
  if (bytes != nullptr && size >= sizeof(kind)) std::memcpy(&kind, bytes, sizeof(kind));
  return kind;
}

size_t ReadTimeline(const uint8_t* bytes, size_t size, tFloatTimeLine& line) {
  return ReadLine<tFloatTimeLine, 1>(bytes, size, line);
}

size_t ReadTimeline(const uint8_t* bytes, size_t size, tColorTimeLine& line) {
  return ReadLine<tColorTimeLine, 4>(bytes, size, line);
}

// The stored total is read only to step over it; the result is the distance walked through the
// block and the timelines. A wrong kind returns before anything is logged.
size_t ReadEmitterRecord(const uint8_t* bytes, size_t size, ParticleEmitterDesc& desc) {
  desc.InitDefaults();
  Cursor in(bytes, size);
  int32_t kind = 0;
  int32_t total = 0;
  int32_t blockLength = 0;
  if (!in.Read(kind) || kind != ParticleEmitterDesc::kKind) return 0;
  if (!in.Read(total) || !in.Read(blockLength) || blockLength < 0 ||
      static_cast<size_t>(blockLength) > in.Left()) {
    LogBad("ReadEmitterRecord", "the emitter block does not fit the record");
    desc.InitDefaults();
    return 0;
  }
  // A longer stored block is read past; its excess is not ours to keep.
  const size_t kept = static_cast<size_t>(blockLength) < ParticleEmitterDesc::kBlockSize
                          ? static_cast<size_t>(blockLength)
                          : ParticleEmitterDesc::kBlockSize;
  // Only the stored bytes replace defaults: a 440-byte block ends just before kGravityMin, which
  // stays 1.0, while of a 1040-byte block 1028 bytes are kept and 12 skipped.
  std::memcpy(desc.block.Bytes(), in.Here(), kept);
  in.Skip(static_cast<size_t>(blockLength));
  for (size_t file = 0; file < 8; ++file) {
    size_t taken = 0;
    if (file == kColourPosition) {
      taken = ReadTimeline(in.Here(), in.Left(), desc.colorLine);
    } else {
      // Colour sits at position 6, so positions 0 to 5 index floatLines directly and position 7
      // becomes floatLines[6].
      tFloatTimeLine& line = desc.floatLines[file < kColourPosition ? file : file - 1];
      taken = ReadTimeline(in.Here(), in.Left(), line);
    }
    if (taken == 0) {
      LogBad("ReadEmitterRecord", "a timeline is damaged");
      desc.InitDefaults();
      return 0;
    }
    in.Skip(taken);
  }
  return in.Position();
}

size_t ReadEffectRecord(const uint8_t* bytes, size_t size, ParticleEffectDesc& desc) {
  desc.InitDefaults();
  desc.ClearEmitters();
  Cursor in(bytes, size);
  int32_t kind = 0, total = 0, version = 0, count = 0, blockLength = 0;
  if (!in.Read(kind) || kind != ParticleEffectDesc::kKind) return 0;
  // Emitters read before the failure are dropped as well, so the caller doesn't get a partly
  // filled effect.
  auto fail = [&desc](const char* reason) {
    LogBad("ReadEffectRecord", reason);
    desc.InitDefaults();
    desc.ClearEmitters();
    return size_t{0};
  };
  // The header's version is not stored; the description keeps the one inside its block, which
  // AppendEffectRecord writes to both places.
  if (!in.Read(total) || !in.Read(version) || !in.Read(count) || !in.Read(blockLength)) {
    return fail("the record is truncated");
  }
  if (blockLength < 0 || static_cast<size_t>(blockLength) > in.Left()) return fail("the effect block does not fit");
  const size_t kept = static_cast<size_t>(blockLength) < ParticleEffectDesc::kBlockSize
                          ? static_cast<size_t>(blockLength)
                          : ParticleEffectDesc::kBlockSize;
  std::memcpy(desc.block.Bytes(), in.Here(), kept);
  in.Skip(static_cast<size_t>(blockLength));
  // Checked before reserve, so a damaged count cannot ask for a huge allocation: at 1104 bytes per
  // emitter, 5000 bytes left admit at most 4.
  if (count < 0 || static_cast<size_t>(count) > in.Left() / kEmitterMinimum) {
    return fail("more emitters than the record holds");
  }
  desc.emitters.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    auto emitter = std::make_unique<ParticleEmitterDesc>();
    const size_t taken = ReadEmitterRecord(in.Here(), in.Left(), *emitter);
    if (taken == 0) return fail("an emitter record is damaged");
    in.Skip(taken);
    // An emitter joins the list only once it has been read completely; until then the local
    // pointer owns it.
    desc.emitters.push_back(std::move(emitter));
  }
  return in.Position();
}

size_t ReadLodEffectRecord(const uint8_t* bytes, size_t size, ParticleLodEffectDesc& desc) {
  desc.InitDefaults();
  Cursor in(bytes, size);
  int32_t kind = 0, total = 0, version = 0, count = 0;
  if (!in.Read(kind) || kind != ParticleLodEffectDesc::kKind) return 0;
  auto fail = [&desc](const char* reason) {
    LogBad("ReadLodEffectRecord", reason);
    desc.InitDefaults();
    return size_t{0};
  };
  // This header has no block length: the name is a fixed 64 bytes, so its presence is checked
  // here, before the copy.
  if (!in.Read(total) || !in.Read(version) || !in.Read(count) || in.Left() < ParticleLodEffectDesc::kNameSize) {
    return fail("the record is truncated");
  }
  desc.version = version;
  std::memcpy(desc.name.Bytes(), in.Here(), ParticleLodEffectDesc::kNameSize);
  in.Skip(ParticleLodEffectDesc::kNameSize);
  // The same guard as for emitters, at 152 bytes per effect: 1000 bytes left admit at most 6.
  if (count < 0 || static_cast<size_t>(count) > in.Left() / kEffectMinimum) {
    return fail("more effects than the record holds");
  }
  desc.effects.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    auto effect = std::make_unique<ParticleEffectDesc>();
    const size_t taken = ReadEffectRecord(in.Here(), in.Left(), *effect);
    if (taken == 0) return fail("an effect record is damaged");
    in.Skip(taken);
    desc.effects.push_back(std::move(effect));
  }
  return in.Position();
}

size_t EmitterRecordSize(const ParticleEmitterDesc& desc) {
  size_t keys = 0;
  for (const tFloatTimeLine& line : desc.floatLines) keys += line.Count();
  // A float key takes 8 bytes and a colour key 20: two size keys and three colour keys give 1104 +
  // 16 + 60 = 1180.
  return kEmitterMinimum + 8 * keys + 20 * desc.colorLine.Count();
}

size_t EffectRecordSize(const ParticleEffectDesc& desc) {
  size_t total = kEffectMinimum;
  for (const auto& emitter : desc.emitters) total += EmitterRecordSize(*emitter);
  return total;
}

size_t LodEffectRecordSize(const ParticleLodEffectDesc& desc) {
  size_t total = kLodEffectMinimum;
  for (const auto& effect : desc.effects) total += EffectRecordSize(*effect);
  return total;
}

// The parts must follow the order ReadEmitterRecord walks: kind, total, block length, block, then
// the timelines with colour at position 6.
void AppendEmitterRecord(const ParticleEmitterDesc& desc, std::vector<uint8_t>& out) {
  out.reserve(out.size() + EmitterRecordSize(desc));
  Put(out, ParticleEmitterDesc::kKind);
  Put(out, static_cast<int32_t>(EmitterRecordSize(desc)));
  Put(out, static_cast<int32_t>(ParticleEmitterDesc::kBlockSize));
  PutBytes(out, desc.block.Bytes(), ParticleEmitterDesc::kBlockSize);
  for (size_t file = 0; file < 8; ++file) {
    if (file == kColourPosition) {
      PutLine(out, desc.colorLine);
    } else {
      PutLine(out, desc.floatLines[file < kColourPosition ? file : file - 1]);
    }
  }
}

void AppendEffectRecord(const ParticleEffectDesc& desc, std::vector<uint8_t>& out) {
  // Reserves room for the nested emitters too, so their own appends need not reallocate.
  out.reserve(out.size() + EffectRecordSize(desc));
  Put(out, ParticleEffectDesc::kKind);
  Put(out, static_cast<int32_t>(EffectRecordSize(desc)));
  Put(out, desc.block.Get<int32_t>(ParticleEffectDesc::kRecordVersion));
  Put(out, static_cast<int32_t>(desc.emitters.size()));
  Put(out, static_cast<int32_t>(ParticleEffectDesc::kBlockSize));
  PutBytes(out, desc.block.Bytes(), ParticleEffectDesc::kBlockSize);
  for (const auto& emitter : desc.emitters) AppendEmitterRecord(*emitter, out);
}

void AppendLodEffectRecord(const ParticleLodEffectDesc& desc, std::vector<uint8_t>& out) {
  out.reserve(out.size() + LodEffectRecordSize(desc));
  Put(out, ParticleLodEffectDesc::kKind);
  Put(out, static_cast<int32_t>(LodEffectRecordSize(desc)));
  Put(out, desc.version);
  Put(out, static_cast<int32_t>(desc.effects.size()));
  PutBytes(out, desc.name.Bytes(), ParticleLodEffectDesc::kNameSize);
  for (const auto& effect : desc.effects) AppendEffectRecord(*effect, out);
}

// Emitter descriptions cannot be copied directly, so the copy goes through a record; the target's
// old timelines are replaced, and it is left at its defaults if the read fails.
void CopyEmitterDesc(const ParticleEmitterDesc& from, ParticleEmitterDesc& to) {
  if (&from == &to) return;
  std::vector<uint8_t> record;
  AppendEmitterRecord(from, record);
  ReadEmitterRecord(record.data(), record.size(), to);
}

// The reader makes new emitter objects, so the two effects share none.
void CopyEffectDesc(const ParticleEffectDesc& from, ParticleEffectDesc& to) {
  if (&from == &to) return;
  std::vector<uint8_t> record;
  AppendEffectRecord(from, record);
  ReadEffectRecord(record.data(), record.size(), to);
}

// The reserved member is not part of the record, so it is 0 in the target whatever the source
// holds.
void CopyLodEffectDesc(const ParticleLodEffectDesc& from, ParticleLodEffectDesc& to) {
  if (&from == &to) return;
  std::vector<uint8_t> record;
  AppendLodEffectRecord(from, record);
  ReadLodEffectRecord(record.data(), record.size(), to);
}

}  // namespace crv
