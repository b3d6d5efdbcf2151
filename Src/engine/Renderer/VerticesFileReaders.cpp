// The readers of vertices files: "KVVRT" version 1 (a header of block offsets), "KVVRT" version 2
// (sets one after another, then the cloth records) and "SM02" (a "VB00" and an "IB00" block).
// Every count is checked against the bytes the file holds before it sizes anything, so a
// hostile file is refused before a set is added; a record is read only when it lies wholly
// inside the bytes, and a loop over records stops at the first one that does not.
#include <algorithm>
#include <cstdint>
#include <iterator>

#include "engine/Core/LogOutput.h"
#include "engine/Renderer/FileBytes.h"
#include "engine/Renderer/Vertices.h"

namespace crv {
namespace {

// ---- KVVRT, both versions.
constexpr char kKvvrtMagic[] = "KVVRT";  // the five letters and their NUL are compared
constexpr int64_t kKvvrtMagicLength = 6;
constexpr int64_t kVersionOffset = 16;
constexpr int32_t kKvvrtVersion1 = 1;

// Version 1: a 73-byte header of counts, presence bytes and block offsets; 12-byte records.
constexpr int64_t kV1HeaderSize = 73;
constexpr int64_t kV1RecordSize = 12;
constexpr int64_t kV1ColourSize = 4;
struct V1Header {
  int32_t vertices, boneRecords, triangles;
  uint8_t positions, normal1, normal2, normal3, uvSets, colours, bones;
  int32_t positionsAt, normal1At, normal3At, normal2At, uvAt, coloursAt, bonesAt, trianglesAt;
};
V1Header ReadV1Header(const FileBytes& bytes) {
  return {bytes.i32(20), bytes.i32(24), bytes.i32(28), bytes.u8(33),  bytes.u8(34),  bytes.u8(35),
          bytes.u8(36),  bytes.u8(37),  bytes.u8(38),  bytes.u8(39),  bytes.i32(41), bytes.i32(45),
          bytes.i32(49), bytes.i32(53), bytes.i32(57), bytes.i32(61), bytes.i32(65), bytes.i32(69)};
}
uint32_t V1Format(const V1Header& h) {
  uint32_t mask = h.positions != 0 ? VertexStreams::kPosition1 : 0u;
  if (h.normal1 != 0) {
    const bool second = h.normal2 != 0;
    mask |= second && h.normal3 != 0 ? VertexStreams::kNormal3
            : second                 ? VertexStreams::kNormal2
                                     : VertexStreams::kNormal1;
  }
  static constexpr uint32_t kUvBits[] = {VertexStreams::kUV1, VertexStreams::kUV2, VertexStreams::kUV3,
                                         VertexStreams::kUV4, VertexStreams::kUV5};
  mask |= h.uvSets >= 1 && h.uvSets <= 5 ? kUvBits[h.uvSets - 1] : VertexStreams::kUV1;
  if (h.colours != 0) mask |= VertexStreams::kColor1;
  if (h.bones != 0) mask |= VertexStreams::kBoneNumbers1;
  return mask;
}

// Version 2: a 60-byte header of counts, then raw sets; 12-byte cloth records.
constexpr int64_t kV2HeaderSize = 60;
constexpr int64_t kClothRecordSize = 12;
// Sets a version-2 file may give one stream: the format allows at most five (UVs); a larger count
// can only come from a damaged file and would make sets by the million out of a few bytes.
constexpr int32_t kMaxFileSets = 16;
struct V2Header {
  int32_t vertices, triangles;
  uint32_t mask;
  int32_t positionSets, normalSets, uvSets, boneSets, colourSets, indexSets, cloth;
};
V2Header ReadV2Header(const FileBytes& bytes) {
  return {bytes.i32(20), bytes.i32(24), bytes.u32(28), bytes.i32(32), bytes.i32(36),
          bytes.i32(40), bytes.i32(44), bytes.i32(48), bytes.i32(52), bytes.i32(56)};
}

// count × each bytes, or -1 when either is negative or the product passes `limit`.
int64_t BlockBytes(int64_t count, int64_t each, int64_t limit) {
  if (count < 0 || each < 0) return -1;
  if (count == 0 || each == 0) return 0;
  if (count > limit / each) return -1;
  return count * each;
}

// ---- SM02.
constexpr int64_t kSm02HeaderSize = 16;
constexpr int64_t kSm02VertexSize = 56;
constexpr int64_t kSm02IndexHeaderSize = 12;
constexpr int32_t kSm02UsageType = 13;
constexpr uint32_t kSm02Format = VertexStreams::kPosition1 | VertexStreams::kNormal1 | VertexStreams::kUV4;

const char16_t* NameOf(const Object& object) { return object.getName() != nullptr ? object.getName() : u""; }

}  // namespace

bool Vertices::readFileV1(const uint8_t* buffer, int32_t size) {
  const FileBytes bytes(buffer, size);
  if (!bytes.matches(0, kKvvrtMagic, kKvvrtMagicLength)) return false;
  if (!bytes.fits(kVersionOffset, 4)) {
    crvLogOutputF(u"Vertices::readFileV1: <%s> ends before its version", NameOf(*this));
    return false;
  }
  if (bytes.i32(kVersionOffset) != kKvvrtVersion1) return readFileV2(buffer, size);
  warnIfStatic();
  if (!bytes.fits(0, kV1HeaderSize)) {
    crvLogOutputF(u"Vertices::readFileV1: <%s> holds %d bytes, fewer than its header", NameOf(*this), size);
    return false;
  }
  const V1Header h = ReadV1Header(bytes);
  // Every record is at least 12 bytes (colours 4, read V times like the others): a count the whole
  // file cannot hold is a damaged file.
  for (const int32_t count : {h.vertices, h.triangles, h.boneRecords}) {
    if (count > kMaxSetElements || BlockBytes(count, kV1RecordSize, bytes.size()) < 0) {
      crvLogOutputF(
          u"Vertices::readFileV1: <%s> counts %d vertices, %d triangles and %d bone records, more than "
          u"its %d bytes hold",
          NameOf(*this), h.vertices, h.triangles, h.boneRecords, size);
      return false;
    }
  }
  create(h.vertices, h.triangles, V1Format(h));
  const int32_t v = h.vertices;
  // Positions are read whatever their byte says (without a set each write is reported).
  for (int32_t i = 0; i < v && bytes.fits(h.positionsAt + kV1RecordSize * i, kV1RecordSize); ++i) {
    const int64_t at = h.positionsAt + kV1RecordSize * i;
    SetPosition(static_cast<float>(i), bytes.f32(at), bytes.f32(at + 4), bytes.f32(at + 8));
  }
  // A presence byte n > 1 names the block n times for the same set; the last reading wins, which
  // is the one reading made here.
  const struct {
    uint8_t present;
    int32_t at;
  } normals[3] = {{h.normal1, h.normal1At}, {h.normal2, h.normal2At}, {h.normal3, h.normal3At}};
  for (int32_t k = 0; k < 3; ++k) {
    if (normals[k].present == 0) continue;
    for (int32_t i = 0; i < v && bytes.fits(normals[k].at + kV1RecordSize * i, kV1RecordSize); ++i) {
      const int64_t at = normals[k].at + kV1RecordSize * i;
      SetNormal(static_cast<float>(i), bytes.f32(at), bytes.f32(at + 4), bytes.f32(at + 8), static_cast<float>(k));
    }
  }
  // UV set s+1's block follows set s's.
  for (int32_t s = 0; s < h.uvSets; ++s) {
    const int64_t block = h.uvAt + kV1RecordSize * v * s;
    for (int32_t i = 0; i < v && bytes.fits(block + kV1RecordSize * i, kV1RecordSize); ++i) {
      const int64_t at = block + kV1RecordSize * i;
      SetUV(static_cast<float>(i), bytes.f32(at), bytes.f32(at + 4), static_cast<float>(s));
    }
  }
  if (h.colours != 0) {
    for (int32_t i = 0; i < v && bytes.fits(h.coloursAt + kV1ColourSize * i, kV1ColourSize); ++i) {
      setColorValue(i, bytes.u32(h.coloursAt + kV1ColourSize * i));
    }
  }
  if (h.bones != 0) {
    for (int32_t i = 0; i < h.boneRecords && bytes.fits(h.bonesAt + kV1RecordSize * i, kV1RecordSize); ++i) {
      const int64_t at = h.bonesAt + kV1RecordSize * i;
      const int32_t vertex = bytes.i32(at);
      SetBoneNumbers(vertex >= 0 && vertex <= kMaxSetElements ? static_cast<float>(vertex) : -1.0f,
                     static_cast<float>(bytes.i32(at + 4)), 0.0f);
    }
  }
  for (int32_t i = 0; i < h.triangles && bytes.fits(h.trianglesAt + kV1RecordSize * i, kV1RecordSize); ++i) {
    const int64_t at = h.trianglesAt + kV1RecordSize * i;
    // Corners are cut to 16 bits.
    SetTriangle(static_cast<float>(i), static_cast<uint16_t>(bytes.u32(at)), static_cast<uint16_t>(bytes.u32(at + 4)),
                static_cast<float>(static_cast<uint16_t>(bytes.u32(at + 8))));
  }
  return true;
}

bool Vertices::readFileV2(const uint8_t* buffer, int32_t size) {
  const FileBytes bytes(buffer, size);
  if (bytes.size() == 0) return false;
  warnIfStatic();
  if (!bytes.fits(0, kV2HeaderSize)) {
    crvLogOutputF(u"Vertices::readFileV2: <%s> holds %d bytes, fewer than its header", NameOf(*this), size);
    return false;
  }
  const V2Header h = ReadV2Header(bytes);
  const int64_t data = bytes.size() - kV2HeaderSize;
  // The blocks in file order: how many sets, the bytes of each.
  const struct Block {
    int32_t sets;
    int64_t each;
  } blocks[] = {{h.positionSets, int64_t{h.vertices} * 12},
                {h.normalSets, int64_t{h.vertices} * 12},
                {h.uvSets, int64_t{h.vertices} * 8},
                {h.boneSets, int64_t{h.vertices} * 4},
                {h.colourSets, int64_t{h.vertices} * 4},
                {h.indexSets, int64_t{h.triangles} * 6},
                {h.cloth, kClothRecordSize}};
  int64_t needed = 0;
  bool sound = true;
  for (size_t b = 0; b < std::size(blocks); ++b) {
    const bool setCount = b + 1 < std::size(blocks);
    if (setCount && (blocks[b].sets > kMaxFileSets || (blocks[b].sets > 0 && blocks[b].each < 0))) sound = false;
    const int64_t block = BlockBytes(blocks[b].sets, std::max<int64_t>(blocks[b].each, 0), data);
    if (block < 0 || block > data - needed) sound = false;
    if (sound) needed += block;
  }
  if (!sound) {
    crvLogOutputF(u"Vertices::readFileV2: <%s> counts more data than its %d bytes hold", NameOf(*this), size);
    return false;
  }
  setVerticesQuantity(h.vertices, false);
  setTrianglesQuantity(h.triangles, false);
  for (int32_t k = 0; k < h.positionSets; ++k) addPositionsSet();
  for (int32_t k = 0; k < h.normalSets; ++k) addNormalsSet();
  for (int32_t k = 0; k < h.uvSets; ++k) addUVsSet();
  for (int32_t k = 0; k < h.boneSets; ++k) addBoneNumbersSet();
  for (int32_t k = 0; k < h.colourSets; ++k) addColorsSet();
  for (int32_t k = 0; k < h.indexSets; ++k) addTrianglesSet();
  m_clothParams.resize(static_cast<size_t>(h.cloth));
  computeFormat();
  if (h.mask != streamFormat() || data == 0) return false;

  // The sets were sized by the quantities, which a count of 0 or less left as they were: a block
  // is copied only as far as both the file's count and the set reach.
  const int32_t v = std::min(std::max(h.vertices, 0), GetVerticesQuantity());
  const int32_t t = std::min(std::max(h.triangles, 0), GetTrianglesQuantity());
  int64_t at = kV2HeaderSize;
  // After a block, the file must go on, except after the last block it has (a file without cloth
  // records may end exactly after its last index set).
  const int64_t dataEnd = kV2HeaderSize + needed;
  const auto goesOn = [&](int64_t blockEnd) {
    return blockEnd < bytes.size() || (h.cloth == 0 && blockEnd == dataEnd);
  };
  const auto vec3 = [&](int64_t i) {
    return crvVec3{bytes.f32(at + 12 * i), bytes.f32(at + 12 * i + 4), bytes.f32(at + 12 * i + 8)};
  };
  for (int32_t k = 0; k < h.positionSets; ++k) {
    crvVec3* out = editPosition(k);
    for (int32_t i = 0; i < v; ++i) out[i] = vec3(i);
    at += int64_t{h.vertices} * 12;
    if (!goesOn(at)) return false;
  }
  for (int32_t k = 0; k < h.normalSets; ++k) {
    crvVec3* out = editNormal(k);
    for (int32_t i = 0; i < v; ++i) out[i] = vec3(i);
    at += int64_t{h.vertices} * 12;
    if (!goesOn(at)) return false;
  }
  for (int32_t k = 0; k < h.uvSets; ++k) {
    crvVec2* out = editUV(k);
    for (int32_t i = 0; i < v; ++i) out[i] = {bytes.f32(at + 8 * int64_t{i}), bytes.f32(at + 8 * int64_t{i} + 4)};
    at += int64_t{h.vertices} * 8;
    if (!goesOn(at)) return false;
  }
  for (int32_t k = 0; k < h.boneSets; ++k) {
    int32_t* out = editBoneNumbers(k);
    for (int32_t i = 0; i < v; ++i) out[i] = bytes.i32(at + 4 * i);
    at += int64_t{h.vertices} * 4;
    if (!goesOn(at)) return false;
  }
  for (int32_t k = 0; k < h.colourSets; ++k) {
    uint32_t* out = editColor(k);
    for (int32_t i = 0; i < v; ++i) out[i] = bytes.u32(at + 4 * i);
    at += int64_t{h.vertices} * 4;
    if (!goesOn(at)) return false;
  }
  for (int32_t k = 0; k < h.indexSets; ++k) {
    crvTriangle16* out = editTriangle(k);
    for (int32_t i = 0; i < t; ++i) {
      const int64_t corner = at + 6 * int64_t{i};
      out[i] = {bytes.u16(corner), bytes.u16(corner + 2), bytes.u16(corner + 4)};
    }
    at += int64_t{h.triangles} * 6;
    if (!goesOn(at)) return false;
  }
  for (int32_t k = 0; k < h.cloth; ++k, at += kClothRecordSize) {
    m_clothParams[static_cast<size_t>(k)].first = bytes.u32(at + 4);
    m_clothParams[static_cast<size_t>(k)].second = bytes.u32(at + 8);
  }
  return true;
}

bool Vertices::readSM02(const uint8_t* buffer, int32_t size) {
  warnIfStatic();
  const FileBytes bytes(buffer, size);
  const auto fail = [this](const char16_t* text) {
    crvLogOutput(text);
    crvLogOutputF(u"fileName: %s", NameOf(*this));
    return false;
  };
  if (!bytes.matches(0, "SM02", 4)) return fail(u"file isn't SM02");
  if (!bytes.matches(4, "VB00", 4)) return fail(u"file isn't VB00");
  if (!bytes.fits(0, kSm02HeaderSize)) return fail(u"Vertices::readSM02: the vertex block's header is cut short");
  if (bytes.i32(12) != kSm02UsageType) return fail(u"dw_usageType!=13");
  const int32_t v = bytes.i32(8);
  const int64_t vertexBytes = BlockBytes(v, kSm02VertexSize, bytes.size() - kSm02HeaderSize);
  if (v > kMaxSetElements || vertexBytes < 0)
    return fail(u"Vertices::readSM02: the vertex count needs more bytes than the file holds");
  const int64_t indexAt = kSm02HeaderSize + vertexBytes;
  const bool indexHeader =
      bytes.matches(indexAt, "IB00", 4) && bytes.fits(indexAt, kSm02IndexHeaderSize) && bytes.i32(indexAt + 8) == 0;
  const uint32_t n = indexHeader ? bytes.u32(indexAt + 4) : 0u;
  if (indexHeader &&
      (n / 3 > static_cast<uint32_t>(kMaxSetElements) || !bytes.fits(indexAt + kSm02IndexHeaderSize, 2 * int64_t{n}))) {
    return fail(u"Vertices::readSM02: the index count needs more bytes than the file holds");
  }

  create(v, -1, kSm02Format);
  for (int32_t i = 0; i < v; ++i) {
    const int64_t at = kSm02HeaderSize + kSm02VertexSize * i;
    const auto f = [&](int32_t k) { return bytes.f32(at + 4 * k); };
    SetPosition(static_cast<float>(i), f(0), f(1), f(2));
    SetNormal(static_cast<float>(i), f(3), f(4), f(5), 0.0f);
    for (int32_t s = 0; s < 4; ++s) SetUV(static_cast<float>(i), f(6 + 2 * s), f(7 + 2 * s), static_cast<float>(s));
  }
  if (!bytes.matches(indexAt, "IB00", 4)) return fail(u"file isn't IB00, verteces wasn't correctly constructed");
  if (!bytes.fits(indexAt, kSm02IndexHeaderSize) || bytes.i32(indexAt + 8) != 0) {
    return fail(u"dw_IbType==0,verteces wasn't correctly constructed");
  }
  warnIfStatic();
  const auto triangles = static_cast<int32_t>(n / 3);
  setTrianglesQuantity(triangles, true);
  addTrianglesSet();
  if (triangles == 0) return true;
  for (int32_t i = 0; i < triangles; ++i) {
    const int64_t at = indexAt + kSm02IndexHeaderSize + 6 * int64_t{i};
    SetTriangle(static_cast<float>(i), bytes.u16(at), bytes.u16(at + 2), static_cast<float>(bytes.u16(at + 4)));
  }
  return true;
}

}  // namespace crv
