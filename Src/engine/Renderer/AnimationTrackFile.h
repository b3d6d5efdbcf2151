#pragma once
// crv::AnimationTrackFile: the reader of ".atr" animation track files ("REVODOZO"). A file holds a
// 28-byte header (magic, version, track count, offset of the track records), 160-byte track
// records (key and sequence counts, a 128-byte name, the offsets of the key and sequence blocks)
// and the blocks themselves: translation and scaling keys of 16 bytes (time, x, y, z), rotation
// keys of 20 (time, x, y, z, w) and sequences of 144 (index, flags, start, end, 128-byte name).
// `read` checks the header, every track record and every block against the file's size before it
// hands out anything, so a bad file yields no track at all; so does a time or key that is not a
// finite number.
// Rules: any thread; a value that owns what it read.
#include <cstdint>
#include <string>
#include <vector>

namespace crv {

class AnimationTrackFile {
 public:
  // The first nine bytes of a track file.
  static constexpr char kMagic[] = "REVODOZO";
  static constexpr int64_t kHeaderSize = 28;
  static constexpr int64_t kTrackRecordSize = 160;
  static constexpr int64_t kNameSize = 128;
  static constexpr int64_t kKeySize = 16;
  static constexpr int64_t kRotationKeySize = 20;
  static constexpr int64_t kSequenceSize = 144;
  // Scaling keys of this version are stored in the old form (Part of the track's AddScalingKey).
  static constexpr uint32_t kOldScalingVersion = 1;

  // kNotFinite: a key or a sequence's start or end time is NaN or infinite.
  enum class Result { kRead, kNotRevodozo, kVersionZero, kCutShort, kNotFinite };

  struct Key {
    float time, x, y, z, w;
  };
  struct Sequence {
    int32_t index;
    int32_t flags;
    float start;
    float end;
    std::string name;  // narrow, in the process-wide code page
  };
  struct Track {
    std::string name;  // narrow, in the process-wide code page
    std::vector<Key> translations;
    std::vector<Key> scalings;
    std::vector<Key> rotations;
    std::vector<Sequence> sequences;
  };

  // Reads the whole file's bytes; anything but kRead leaves no tracks.
  Result read(const uint8_t* data, int64_t size);
  uint32_t version() const { return m_version; }
  const std::vector<Track>& tracks() const { return m_tracks; }

 private:
  uint32_t m_version = 0;
  std::vector<Track> m_tracks;
};

}  // namespace crv
