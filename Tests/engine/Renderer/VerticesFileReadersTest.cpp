// The vertices-file readers: one small file per edge case of each layout, then hostile files that
// must be refused before anything is sized, and loading through the engine's file system.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Core/Pointer.h"
#include "engine/Renderer/Vertices.h"
#include "tests/engine/Core/EngineLogCapture.h"
#include "tests/engine/Renderer/EngineFilesFixture.h"
#include "tests/engine/Renderer/RendererFileBytes.h"

namespace {

using crv::crvTriangle16;
using crv::Vertices;

bool ReadV1(Vertices& v, const test::Bytes& file) {
  return v.readFileV1(file.data.data(), static_cast<int32_t>(file.size()));
}

// The smallest valid version 1 file: three vertices, one UV set and one triangle. Each test alters
// a copy of it in one respect.
test::KvvrtV1 Triangle() {
  test::KvvrtV1 f;
  f.positions = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  f.uvSets = {{{0, 0}, {1, 0}, {0, 1}}};
  f.triangles = {{0, 1, 2}};
  return f;
}

// ---- Version 1.

TEST(VerticesFileV1, ATriangleFileReadsItsPositionsUvsAndReversedCorners) {
  Vertices v;
  ASSERT_TRUE(ReadV1(v, Triangle().bytes()));
  // Bit 1 stands for one position set and bit 16 for one UV set; index sets have no bit in the
  // mask.
  EXPECT_EQ(v.streamFormat(), 1u | 16u);
  EXPECT_EQ(v.getPosition(0)[1], (crvVec3{1, 0, 0}));
  EXPECT_EQ(v.getUV(0)[2], (crvVec2{0, 1}));
  // The reader swaps the last two corners of a triangle, so 0, 1, 2 in the file becomes 0, 2, 1.
  EXPECT_EQ(v.getTriangle(0)[0], (crvTriangle16{0, 2, 1}));
}

TEST(VerticesFileV1, UvByteZeroMakesOneEmptySetAndThreeReadsThreeBlocks) {
  test::KvvrtV1 none = Triangle();
  none.uvByte = 0;
  none.uvSets.clear();
  Vertices v;
  ASSERT_TRUE(ReadV1(v, none.bytes()));
  // A UV byte of zero still gives one set, filled with zeros, so a version 1 mesh always has a UV
  // set to read.
  EXPECT_EQ(v.uvSets(), 1u);
  EXPECT_EQ(v.getUV(0)[1], (crvVec2{}));

  test::KvvrtV1 three = Triangle();
  three.uvByte = 3;
  three.uvSets = {{{0, 0}, {1, 0}, {0, 1}}, {{2, 2}, {2, 3}, {2, 4}}, {{5, 5}, {5, 6}, {5, 7}}};
  Vertices w;
  ASSERT_TRUE(ReadV1(w, three.bytes()));
  // The UV bit stands for the number of sets and not for each set: three sets give the single bit
  // 64, not 16 + 32 + 64.
  EXPECT_EQ(w.streamFormat(), 1u | 64u);
  EXPECT_EQ(w.getUV(1)[2], (crvVec2{2, 4}));
  EXPECT_EQ(w.getUV(2)[0], (crvVec2{5, 5}));
}

// The first normal byte is zero, so no normal set is made even though the second asks for one. The
// block is still walked: each of the three vertices fails the setter's check and logs one line,
// and the file counts as read.
TEST(VerticesFileV1, ASecondNormalAloneMakesNoSetAndItsBlockIsReportedAndDropped) {
  test::KvvrtV1 f = Triangle();
  f.normalBytes[1] = 1;
  f.normals[1] = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
  Vertices v;
  test::EngineLogCapture log;
  ASSERT_TRUE(ReadV1(v, f.bytes()));
  EXPECT_EQ(v.normalSets(), 0u);
  EXPECT_EQ(log.Lines(), (std::vector<std::u16string>(3, u"normals_set < (int)normals.size()")));
}

TEST(VerticesFileV1, CornersAreCutTo16BitsAndACutTriangleBlockKeepsWhatFitted) {
  test::KvvrtV1 f = Triangle();
  f.triangles = {{0, 65537, 2}, {1, 2, 0}, {2, 0, 1}};
  test::Bytes file = f.bytes();
  file.data.resize(file.size() - 1);  // the third record loses a byte, the second stays whole
  Vertices v;
  ASSERT_TRUE(ReadV1(v, file));
  EXPECT_EQ(v.GetTrianglesQuantity(), 3);
  // The corner 65537 is 0x10001 and keeps its low 16 bits, which are 1; after the swap the
  // triangle is 0, 2, 1.
  EXPECT_EQ(v.getTriangle(0)[0], (crvTriangle16{0, 2, 1}));
  EXPECT_EQ(v.getTriangle(0)[1], (crvTriangle16{1, 0, 2}));
  // The quantity stays at the 3 the header gives, and the record that was cut short stays at
  // zeros.
  EXPECT_EQ(v.getTriangle(0)[2], (crvTriangle16{}));
}

TEST(VerticesFileV1, ColoursAndBoneRecordsGoThroughTheSetters) {
  test::KvvrtV1 f = Triangle();
  f.coloursByte = 1;
  f.colours = {0xFF0000FFu, 0x80808080u, 0x01020304u};
  f.bonesByte = 2;
  // Each record is a vertex and its bone. Vertex 2 gets bone 7; vertex 9 lies outside the three
  // vertices, so the setter logs it and skips it, and the rest of the file still loads.
  f.bones = {{2, 7}, {9, 1}};
  Vertices v;
  test::EngineLogCapture log;
  ASSERT_TRUE(ReadV1(v, f.bytes()));
  EXPECT_EQ(v.getColor(0)[1], 0x80808080u);
  EXPECT_EQ(v.getBoneNumbers(0)[2], 7);
  EXPECT_EQ(log.Lines(), (std::vector<std::u16string>{u"VertexNumber >= 0 && VertexNumber < GetVerticesQuantity()"}))
      << "the bone record of vertex 9 is reported once";
}

// ---- Version 2.

bool ReadV2(Vertices& v, const test::Bytes& file) {
  // Version 2 goes in through the same readFileV1 entry, which picks the layout from the file's
  // own bytes.
  return v.readFileV1(file.data.data(), static_cast<int32_t>(file.size()));
}

TEST(VerticesFileV2, AFileEndingExactlyAfterItsLastIndexSetCountsAsRead) {
  test::KvvrtV2 f;
  Vertices v;
  ASSERT_TRUE(ReadV2(v, f.bytes()));
  EXPECT_EQ(v.streamFormat(), 17u);
  EXPECT_EQ(v.getPosition(0)[2], (crvVec3{2, 2.5f, -2}));
  EXPECT_EQ(v.getUV(0)[1], (crvVec2{0.25f, 0.75f}));
  // Version 2 corners are not swapped, unlike those of version 1 and SM02.
  EXPECT_EQ(v.getTriangle(0)[0], (crvTriangle16{0, 1, 2})) << "index sets are stored as read";
  EXPECT_TRUE(v.positionSetDirty(0));
  // The file may end right after its last index set or carry further bytes; the reader accepts
  // both.
  f.trailingBytes = 1;
  Vertices w;
  EXPECT_TRUE(ReadV2(w, f.bytes()));
}

TEST(VerticesFileV2, AMaskThatDisagreesWithTheSetCountsIsNotRead) {
  test::KvvrtV2 f;
  // The first count asks for two position sets while bit 1 of the mask stands for exactly one, so
  // the mask computed from the sets differs from the stored one.
  f.sets = {2, 0, 1, 0, 0, 1};
  f.mask = 1 | 16;
  Vertices v;
  EXPECT_FALSE(ReadV2(v, f.bytes()));
  // A false answer does not mean an untouched object: this check can only run once the sets exist,
  // so they stay behind.
  EXPECT_EQ(v.positionSets(), 2u) << "the sets were made before the check";
}

TEST(VerticesFileV2, KClothRecordsFillTheClothParametersSkippingTheirFirstWord) {
  test::KvvrtV2 f;
  f.cloth = {{0, 1}, {3, 4}, {6, 2}};
  Vertices v;
  ASSERT_TRUE(ReadV2(v, f.bytes()));
  ASSERT_EQ(v.clothParams().size(), 3u);
  EXPECT_EQ(v.clothParams()[1].first, 3u);
  EXPECT_EQ(v.clothParams()[1].second, 4u);
  EXPECT_EQ(v.clothParams()[2].second, 2u);
}

// A version 2 file must hold its blocks whole. One missing byte refuses it before any set is made,
// whereas a version 1 file keeps the triangles that fitted.
TEST(VerticesFileV2, AFileThatStopsInsideABlockIsNotRead) {
  test::Bytes file = test::KvvrtV2{}.bytes();
  file.data.resize(file.size() - 1);
  Vertices v;
  EXPECT_FALSE(ReadV2(v, file));
  EXPECT_EQ(v.positionSets(), 0u) << "refused before a set is added";
}

// ---- SM02.

bool ReadSm02(Vertices& v, const test::Bytes& file) {
  return v.readSM02(file.data.data(), static_cast<int32_t>(file.size()));
}

TEST(VerticesFileSm02, VertexRecordsFillPositionNormalAndFourUvSets) {
  Vertices v;
  ASSERT_TRUE(ReadSm02(v, test::Sm02{}.bytes()));
  // 131 is 1 + 2 + 128: one position set, one normal set and four UV sets.
  EXPECT_EQ(v.streamFormat(), 131u);
  // Value(vertex, n) is the n-th float of a vertex record: 0 to 2 are the position, 3 to 5 the
  // normal and 6 to 13 the four UV pairs, so set 3 is at 12 and 13. The 14 floats make the 56-byte
  // stride used by the patched files below.
  const auto value = &test::Sm02::Value;
  EXPECT_EQ(v.getPosition(0)[2], (crvVec3{value(2, 0), value(2, 1), value(2, 2)}));
  EXPECT_EQ(v.getNormal(0)[1], (crvVec3{value(1, 3), value(1, 4), value(1, 5)}));
  EXPECT_EQ(v.getUV(3)[1], (crvVec2{value(1, 12), value(1, 13)}));
  EXPECT_EQ(v.getTriangle(0)[0], (crvTriangle16{0, 2, 1}));
}

// With no vertices and no indices the sets are still made, only empty, so the mask is the same as
// for a full file.
TEST(VerticesFileSm02, AnEmptyFileReadsAsAnEmptyResourceWithItsMask) {
  test::Sm02 f;
  f.vertices = 0;
  f.indices.clear();
  Vertices v;
  ASSERT_TRUE(ReadSm02(v, f.bytes()));
  EXPECT_EQ(v.streamFormat(), 131u);
  EXPECT_EQ(v.triangleSets(), 1u);
  EXPECT_EQ(v.GetTrianglesQuantity(), 0);
}

TEST(VerticesFileSm02, UsageTwelveIsReportedWithTheFileName) {
  test::Sm02 f;
  f.usage = 12;
  Vertices v;
  // The reader gets bytes and no path, so the name in the log is the one set on the resource
  // beforehand.
  v.setName(u"tank.vrt");
  test::EngineLogCapture log;
  EXPECT_FALSE(ReadSm02(v, f.bytes()));
  EXPECT_EQ(log.Lines(), (std::vector<std::u16string>{u"dw_usageType!=13", u"fileName: tank.vrt"}));
  EXPECT_EQ(v.positionSets(), 0u);
}

// The index header is checked after the vertices are stored, so a wrong type answers false but
// leaves the position set in place; the usage check above comes earlier and leaves nothing.
TEST(VerticesFileSm02, AWrongIndexBlockKeepsTheVerticesWithoutIndexSets) {
  test::Sm02 f;
  f.indexType = 1;
  Vertices v;
  test::EngineLogCapture log;
  EXPECT_FALSE(ReadSm02(v, f.bytes()));
  EXPECT_EQ(log.Lines()[0], u"dw_IbType==0,verteces wasn't correctly constructed");
  EXPECT_EQ(v.positionSets(), 1u);
  EXPECT_EQ(v.triangleSets(), 0u);
}

// ---- Hostile files: refused (or read within the buffer) without sizing anything by their counts.

struct Hostile {
  const char* what;
  test::Bytes file;
};

// Each entry is a valid file with one field changed or its end cut off, so that one check at a
// time is put to the test. Both helpers take the file by value, which keeps the three base files
// intact for the next entry.
std::vector<Hostile> HostileFiles() {
  std::vector<Hostile> files;
  const auto patched = [](test::Bytes file, size_t at, uint32_t value) {
    file.patch32(at, value);
    return file;
  };
  const auto cut = [](test::Bytes file, size_t size) {
    file.data.resize(size);
    return file;
  };
  const test::Bytes v1 = Triangle().bytes();
  const test::Bytes v2 = test::KvvrtV2{}.bytes();
  const test::Bytes sm = test::Sm02{}.bytes();
  // The largest signed value, the lowest one when read as signed, and -1: they catch a count that
  // is used negative or that overflows when multiplied by a record size.
  for (const uint32_t count : {0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
    files.push_back({"v1 vertex count", patched(v1, test::KvvrtV1::kVertexCount, count)});
    files.push_back({"v1 triangle count", patched(v1, test::KvvrtV1::kTriangleCount, count)});
    files.push_back({"v1 bone count", patched(v1, test::KvvrtV1::kBoneCount, count)});
    files.push_back({"v2 vertex count", patched(v2, 20, count)});
    files.push_back({"v2 triangle count", patched(v2, 24, count)});
    files.push_back({"v2 position sets", patched(v2, 32, count)});
    files.push_back({"v2 index sets", patched(v2, 52, count)});
    files.push_back({"v2 cloth records", patched(v2, 56, count)});
    files.push_back({"sm02 vertex count", patched(sm, 8, count)});
    // The index header follows the three 56-byte vertex records, and its count is the second word,
    // hence the 4.
    files.push_back({"sm02 index count", patched(sm, test::Sm02::kHeaderSize + 56 * 3 + 4, count)});
  }
  // A huge offset, one that wraps past 2^32 once a block size is added in 32 bits, and the exact
  // file size, where not one byte is left to read.
  for (const uint32_t offset : {0x7FFFFFFFu, 0xFFFFFFF0u, static_cast<uint32_t>(v1.size())}) {
    files.push_back({"v1 positions past the end", patched(v1, test::KvvrtV1::kPositionsAt, offset)});
    files.push_back({"v1 uvs past the end", patched(v1, test::KvvrtV1::kUvAt, offset)});
    files.push_back({"v1 triangles past the end", patched(v1, test::KvvrtV1::kTrianglesAt, offset)});
  }
  files.push_back({"v1 header one byte short", cut(v1, test::KvvrtV1::kHeaderSize - 1)});
  files.push_back({"v2 header one byte short", cut(v2, test::KvvrtV2::kHeaderSize - 1)});
  files.push_back({"sm02 header one byte short", cut(sm, test::Sm02::kHeaderSize - 1)});
  // The index header takes 12 bytes, so 11 leave it incomplete.
  files.push_back({"sm02 index header one byte short", cut(sm, test::Sm02::kHeaderSize + 56 * 3 + 11)});
  files.push_back({"magic only", cut(v1, 6)});
  return files;
}

TEST(VerticesFileHostile, EveryHostileFileAllocatesLittleAndReadsInsideItsBuffer) {
  for (const Hostile& h : HostileFiles()) {
    // An exact-size heap copy: the sanitizer catches any read past it.
    std::vector<uint8_t> bytes(h.file.data);
    Vertices v;
    // The second reader runs only when the first answers false, and on the same object, so the
    // limits below also cover whatever the first one left there.
    const bool read = v.readFileV1(bytes.data(), static_cast<int32_t>(bytes.size())) ||
                      v.readSM02(bytes.data(), static_cast<int32_t>(bytes.size()));
    // The unpatched files have three vertices and one triangle, so a larger quantity would mean
    // that a patched count had been used to size a set.
    EXPECT_LE(v.GetVerticesQuantity(), 3) << h.what;
    EXPECT_LE(v.GetTrianglesQuantity(), 3) << h.what;
    EXPECT_LE(v.clothParams().size(), 0u) << h.what;
    // A refusal may leave sets behind, so the number of position sets is checked only for a file
    // that was read.
    if (read) {
      EXPECT_LE(v.positionSets(), 1u) << h.what;
    }
  }
}

// ---- Loading through the engine's file system.

class VerticesLoadTest : public test::EngineFilesTest {};

TEST_F(VerticesLoadTest, AMissingFileIsReportedWithoutTheDummyShape) {
  crv::Pointer<Vertices> v(new Vertices());
  EXPECT_FALSE(v->loadFromFile(u"meshes/none.vrt"));
  EXPECT_EQ(log.Lines(), (std::vector<std::u16string>{u"file wasn't open", u"fileName: meshes/none.vrt"}));
  EXPECT_EQ(v->positionSets(), 0u);
  // The resource counts as backed by a file even though the open failed, and it stays empty.
  EXPECT_TRUE(v->isFromFile());
}

// A file that opens but fits no layout also answers false, yet it leaves a drawable cube of 8
// vertices. The cube's name replaces the path, so afterwards the path stands only in the log.
TEST_F(VerticesLoadTest, AFileOfAnUnknownKindLeavesTheNamedDummyCube) {
  Files()[u"meshes/odd.vrt"] = {'N', 'O', 'P', 'E', 0, 0, 0, 0};
  crv::Pointer<Vertices> v(new Vertices());
  EXPECT_FALSE(v->loadFromFile(u"meshes/odd.vrt"));
  EXPECT_EQ(Logged(u"something wrong with loading vertices from file meshes/odd.vrt"), 1u);
  EXPECT_EQ(v->GetVerticesQuantity(), 8);
  EXPECT_EQ(std::u16string(v->getName()), u"dummy_shape1.000_1.000_1.000_0xffffffff");
}

TEST_F(VerticesLoadTest, EachLayoutLoadsThroughTheFileSystem) {
  Files()[u"meshes/v1.vrt"] = Triangle().bytes().data;
  Files()[u"meshes/v2.vrt"] = test::KvvrtV2{}.bytes().data;
  Files()[u"meshes/sm.vrt"] = test::Sm02{}.bytes().data;
  for (const char16_t* path : {u"meshes/v1.vrt", u"meshes/v2.vrt", u"meshes/sm.vrt"}) {
    crv::Pointer<Vertices> v(new Vertices());
    // The message narrows the path character by character, which is enough for these ASCII names.
    EXPECT_TRUE(v->loadFromFile(path)) << std::string(path, path + std::char_traits<char16_t>::length(path));
    EXPECT_EQ(std::u16string(v->getName()), path);
    EXPECT_EQ(v->GetVerticesQuantity(), 3);
  }
  crv::Pointer<Vertices> narrow(new Vertices());
  EXPECT_TRUE(narrow->loadFromFileA("meshes/v1.vrt"));
}

}  // namespace
