#include "engine/Renderer/AnimationTrackFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/Renderer/FileBytes.h"

namespace crv {
namespace {

// A zero-terminated name within its field (a name that fills the field ends there).
std::string NameAt(const FileBytes& bytes, int64_t offset) {
  const auto* text = reinterpret_cast<const char*>(bytes.at(offset));
  return std::string(text, strnlen(text, static_cast<size_t>(AnimationTrackFile::kNameSize)));
}

// Whether `count` records of `each` bytes at `offset` lie inside the bytes.
bool BlockFits(const FileBytes& bytes, uint32_t offset, uint32_t count, int64_t each) {
  return bytes.fits(offset, int64_t{count} * each);
}

std::vector<AnimationTrackFile::Key> Keys(const FileBytes& bytes, uint32_t offset, uint32_t count, int64_t each) {
  std::vector<AnimationTrackFile::Key> keys(count);
  for (uint32_t i = 0; i < count; ++i) {
    const int64_t at = offset + int64_t{i} * each;
    keys[i] = {bytes.f32(at), bytes.f32(at + 4), bytes.f32(at + 8), bytes.f32(at + 12),
               each > 16 ? bytes.f32(at + 16) : 0.0f};
  }
  return keys;
}

}  // namespace

AnimationTrackFile::Result AnimationTrackFile::read(const uint8_t* data, int64_t size) {
  m_tracks.clear();
  m_version = 0;
  const FileBytes bytes(data, size);
  if (!bytes.fits(0, kHeaderSize)) return Result::kCutShort;
  if (!bytes.matches(0, kMagic, sizeof kMagic)) return Result::kNotRevodozo;
  const uint32_t version = bytes.u32(16);
  if (version == 0) return Result::kVersionZero;
  const uint32_t count = bytes.u32(20);
  const uint32_t recordsAt = bytes.u32(24);
  if (!BlockFits(bytes, recordsAt, count, kTrackRecordSize)) return Result::kCutShort;
  // Every record and block is checked before a single track is kept. The blocks of an honest file
  // do not overlap, so together they hold no more than the file: records that point many times at
  // one block (a file that lies) would otherwise make keys by the gigabyte out of a few bytes.
  int64_t blockBytes = 0;
  for (uint32_t t = 0; t < count; ++t) {
    const int64_t record = recordsAt + int64_t{t} * kTrackRecordSize;
    const uint32_t translations = bytes.u32(record);
    const uint32_t scalings = bytes.u32(record + 4);
    const uint32_t rotations = bytes.u32(record + 8);
    const uint32_t sequences = bytes.u32(record + 12);
    if (!BlockFits(bytes, bytes.u32(record + 144), translations, kKeySize) ||
        !BlockFits(bytes, bytes.u32(record + 148), scalings, kKeySize) ||
        !BlockFits(bytes, bytes.u32(record + 152), rotations, kRotationKeySize) ||
        !BlockFits(bytes, bytes.u32(record + 156), sequences, kSequenceSize)) {
      return Result::kCutShort;
    }
    blockBytes += (int64_t{translations} + scalings) * kKeySize + int64_t{rotations} * kRotationKeySize +
                  int64_t{sequences} * kSequenceSize;
    if (blockBytes > bytes.size()) return Result::kCutShort;
  }
  std::vector<Track> tracks(count);
  for (uint32_t t = 0; t < count; ++t) {
    const int64_t record = recordsAt + int64_t{t} * kTrackRecordSize;
    Track& track = tracks[t];
    track.name = NameAt(bytes, record + 16);
    track.translations = Keys(bytes, bytes.u32(record + 144), bytes.u32(record), kKeySize);
    track.scalings = Keys(bytes, bytes.u32(record + 148), bytes.u32(record + 4), kKeySize);
    track.rotations = Keys(bytes, bytes.u32(record + 152), bytes.u32(record + 8), kRotationKeySize);
    const uint32_t sequencesAt = bytes.u32(record + 156);
    track.sequences.resize(bytes.u32(record + 12));
    for (size_t s = 0; s < track.sequences.size(); ++s) {
      const int64_t at = sequencesAt + static_cast<int64_t>(s) * kSequenceSize;
      track.sequences[s] = {bytes.i32(at), bytes.i32(at + 4), bytes.f32(at + 8), bytes.f32(at + 12),
                            NameAt(bytes, at + 16)};
    }
  }
  // A time or key that is no number (NaN, an infinity) would stop or derail every sequence played.
  const auto finite = [](const std::vector<Key>& keys) {
    return std::all_of(keys.begin(), keys.end(), [](const Key& k) {
      return std::isfinite(k.time) && std::isfinite(k.x) && std::isfinite(k.y) && std::isfinite(k.z) && std::isfinite(k.w);
    });
  };
  for (const Track& track : tracks) {
    if (!finite(track.translations) || !finite(track.scalings) || !finite(track.rotations) ||
        !std::all_of(track.sequences.begin(), track.sequences.end(),
                     [](const Sequence& s) { return std::isfinite(s.start) && std::isfinite(s.end); })) {
      return Result::kNotFinite;
    }
  }
  m_version = version;
  m_tracks = std::move(tracks);
  return Result::kRead;
}

}  // namespace crv
