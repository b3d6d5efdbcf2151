#pragma once
// Little-endian builders of the renderer's binary files for tests: vertices files ("KVVRT"
// versions 1 and 2, "SM02") and animation track files ("REVODOZO"), laid out block after block
// with the offsets filled in, so that a test states only what it is about and patches a field to
// make a file lie.
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/Math/crvVec.h"

namespace test {

class Bytes {
 public:
  std::vector<uint8_t> data;
  size_t size() const { return data.size(); }
  Bytes& u8(uint8_t v) {
    data.push_back(v);
    return *this;
  }
  Bytes& u16(uint16_t v) { return u8(static_cast<uint8_t>(v)).u8(static_cast<uint8_t>(v >> 8)); }
  Bytes& u32(uint32_t v) { return u16(static_cast<uint16_t>(v)).u16(static_cast<uint16_t>(v >> 16)); }
  Bytes& i32(int32_t v) { return u32(static_cast<uint32_t>(v)); }
  Bytes& f32(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return u32(bits);
  }
  // Text in a field of `width` bytes, zero-filled (cut when longer).
  Bytes& text(const std::string& t, size_t width) {
    for (size_t i = 0; i < width; ++i) u8(i < t.size() ? static_cast<uint8_t>(t[i]) : 0);
    return *this;
  }
  Bytes& append(const Bytes& other) {
    data.insert(data.end(), other.data.begin(), other.data.end());
    return *this;
  }
  // Overwrites four bytes at `at` with v.
  void patch32(size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) data[at + static_cast<size_t>(k)] = static_cast<uint8_t>(v >> (8 * k));
  }
};

// A "KVVRT" version-1 file: the header, then the blocks in the order positions, normal channels 1,
// 2, 3, UV sets, colours, bone records, triangles, with their offsets in the header.
struct KvvrtV1 {
  std::vector<crvVec3> positions;
  uint8_t positionsByte = 1;
  uint8_t normalBytes[3] = {0, 0, 0};
  std::vector<crvVec3> normals[3];  // each V records when written
  uint8_t uvByte = 1;
  std::vector<std::vector<crvVec2>> uvSets;  // written one after the other
  uint8_t coloursByte = 0;
  std::vector<uint32_t> colours;
  uint8_t bonesByte = 0;
  std::vector<std::array<int32_t, 2>> bones;  // vertex number, bone number
  std::vector<std::array<int32_t, 3>> triangles;

  // Field offsets of the header.
  static constexpr size_t kVertexCount = 20, kBoneCount = 24, kTriangleCount = 28, kPositionsAt = 41, kUvAt = 57,
                          kTrianglesAt = 69, kHeaderSize = 73;

  Bytes bytes() const {
    Bytes blocks;
    std::array<uint32_t, 8> at{};  // positions, n1, n3, n2, uv, colours, bones, triangles
    const auto here = [&] { return static_cast<uint32_t>(kHeaderSize + blocks.size()); };
    at[0] = here();
    for (const crvVec3& p : positions) blocks.f32(p.x).f32(p.y).f32(p.z);
    const size_t normalSlot[3] = {1, 3, 2};
    for (int k = 0; k < 3; ++k) {
      at[normalSlot[k]] = here();
      for (const crvVec3& n : normals[k]) blocks.f32(n.x).f32(n.y).f32(n.z);
    }
    at[4] = here();
    for (const auto& set : uvSets) {
      for (const crvVec2& uv : set) blocks.f32(uv.x).f32(uv.y).f32(0.0f);
    }
    at[5] = here();
    for (uint32_t c : colours) blocks.u32(c);
    at[6] = here();
    for (const auto& b : bones) blocks.i32(b[0]).i32(b[1]).f32(1.0f);
    at[7] = here();
    for (const auto& t : triangles) blocks.i32(t[0]).i32(t[1]).i32(t[2]);
    Bytes file;
    file.text("KVVRT", 16).i32(1).i32(static_cast<int32_t>(positions.size())).i32(static_cast<int32_t>(bones.size()));
    file.i32(static_cast<int32_t>(triangles.size())).u8(0).u8(positionsByte);
    file.u8(normalBytes[0]).u8(normalBytes[1]).u8(normalBytes[2]).u8(uvByte).u8(coloursByte).u8(bonesByte).u8(0);
    for (uint32_t offset : at) file.u32(offset);
    return file.append(blocks);
  }
};

// A "KVVRT" version-2 file of V vertices and T triangles with the given numbers of sets (positions,
// normals, UVs, bone numbers, colours, index sets) and cloth records; element values follow from
// their numbers (position i is (i, i + 0.5, -i), triangle i is (i, i + 1, i + 2)).
struct KvvrtV2 {
  int32_t vertices = 3;
  int32_t triangles = 1;
  uint32_t mask = 1 | 16;
  std::array<int32_t, 6> sets{1, 0, 1, 0, 0, 1};
  std::vector<std::array<int32_t, 2>> cloth;  // first index, triangle count
  size_t trailingBytes = 0;

  static constexpr size_t kHeaderSize = 60;

  Bytes bytes() const {
    Bytes file;
    file.text("KVVRT", 16).i32(2).i32(vertices).i32(triangles).u32(mask);
    for (int32_t n : sets) file.i32(n);
    file.i32(static_cast<int32_t>(cloth.size()));
    const auto fv = [](int32_t i) { return static_cast<float>(i); };
    for (int32_t k = 0; k < sets[0] + sets[1]; ++k) {
      for (int32_t i = 0; i < vertices; ++i) file.f32(fv(i)).f32(fv(i) + 0.5f).f32(-fv(i));
    }
    for (int32_t k = 0; k < sets[2]; ++k) {
      for (int32_t i = 0; i < vertices; ++i) file.f32(fv(i) / 4).f32(1.0f - fv(i) / 4);
    }
    for (int32_t k = 0; k < sets[3]; ++k) {
      for (int32_t i = 0; i < vertices; ++i) file.i32(i % 2);
    }
    for (int32_t k = 0; k < sets[4]; ++k) {
      for (int32_t i = 0; i < vertices; ++i) file.u32(0xFF000000u | static_cast<uint32_t>(i));
    }
    for (int32_t k = 0; k < sets[5]; ++k) {
      for (int32_t i = 0; i < triangles; ++i) {
        file.u16(static_cast<uint16_t>(i)).u16(static_cast<uint16_t>(i + 1)).u16(static_cast<uint16_t>(i + 2));
      }
    }
    for (const auto& c : cloth) file.u32(0xDEADBEEFu).i32(c[0]).i32(c[1]);
    for (size_t i = 0; i < trailingBytes; ++i) file.u8(0);
    return file;
  }
};

// An "SM02" file: V vertex records of 14 floats (position, normal, four UV pairs; vertex i holds i
// + k / 16 in float k), then the index block.
struct Sm02 {
  int32_t vertices = 3;
  int32_t usage = 13;
  std::vector<uint16_t> indices{0, 1, 2};
  int32_t indexType = 0;

  static constexpr size_t kHeaderSize = 16;
  static float Value(int32_t vertex, int32_t k) { return static_cast<float>(vertex) + static_cast<float>(k) / 16.0f; }

  Bytes bytes() const {
    Bytes file;
    file.text("SM02", 4).text("VB00", 4).i32(vertices).i32(usage);
    for (int32_t i = 0; i < vertices; ++i) {
      for (int32_t k = 0; k < 14; ++k) file.f32(Value(i, k));
    }
    file.text("IB00", 4).u32(static_cast<uint32_t>(indices.size())).i32(indexType);
    for (uint16_t index : indices) file.u16(index);
    return file;
  }
};

// A "REVODOZO" track file: the header, the track records, then each track's translation, scaling
// and rotation keys and sequences.
struct TrackFile {
  struct Sequence {
    int32_t index;
    int32_t flags;
    float start;
    float end;
    std::string name;
  };
  struct Track {
    std::string name;
    int32_t translations = 1;
    int32_t scalings = 1;
    int32_t rotations = 1;
    std::vector<Sequence> sequences;
  };
  uint32_t version = 2;
  std::vector<Track> tracks;

  static constexpr size_t kHeaderSize = 28, kRecordSize = 160;

  Bytes bytes() const {
    Bytes records;
    Bytes blocks;
    const size_t dataAt = kHeaderSize + kRecordSize * tracks.size();
    for (const Track& t : tracks) {
      const auto here = [&] { return static_cast<uint32_t>(dataAt + blocks.size()); };
      const uint32_t translationsAt = here();
      for (int32_t i = 0; i < t.translations; ++i) blocks.f32(0.04f * i).f32(1.0f * i).f32(0).f32(0);
      const uint32_t scalingsAt = here();
      for (int32_t i = 0; i < t.scalings; ++i) blocks.f32(0.04f * i).f32(-2.0f).f32(3.0f).f32(1.0f);
      const uint32_t rotationsAt = here();
      for (int32_t i = 0; i < t.rotations; ++i) blocks.f32(0.04f * i).f32(0).f32(0).f32(0).f32(1);
      const uint32_t sequencesAt = here();
      for (const Sequence& s : t.sequences) blocks.i32(s.index).i32(s.flags).f32(s.start).f32(s.end).text(s.name, 128);
      records.i32(t.translations).i32(t.scalings).i32(t.rotations).i32(static_cast<int32_t>(t.sequences.size()));
      records.text(t.name, 128).u32(translationsAt).u32(scalingsAt).u32(rotationsAt).u32(sequencesAt);
    }
    Bytes file;
    file.text("REVODOZO", 16).u32(version).u32(static_cast<uint32_t>(tracks.size())).u32(kHeaderSize);
    return file.append(records).append(blocks);
  }
};

}  // namespace test
