// A vertex set read from a file is stored as its name and flags only: a load reads the file again
// (what it holds then), reports a file gone since, and makes a static set static again.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/Core/Pointer.h"
#include "engine/Renderer/Vertices.h"
#include "tests/engine/Renderer/EngineFilesFixture.h"
#include "tests/engine/Renderer/RendererFileBytes.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Archive/BinaryArchive.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

using crv::Pointer;
using crv::Vertices;

std::vector<uint8_t> Saved(Vertices& v) {
  BinaryArchive archive;
  kv::kvMemStream stream;
  kv::Rebind(archive, stream, false);
  {
    kv::ArchiveScope scope(archive);
    v.serialize(archive);
  }
  return stream.ToBytes();
}

bool Load(const std::vector<uint8_t>& bytes, Vertices& v) {
  BinaryArchive archive;
  std::vector<uint8_t> copy = bytes;
  kv::kvMemStream stream(copy.data(), static_cast<uint32_t>(copy.size()), false);
  kv::Rebind(archive, stream, true);
  {
    kv::ArchiveScope scope(archive);
    v.serialize(archive);
  }
  return !archive.Failed();
}

// Where a tagged 32-bit integer of that value stands; npos when absent.
size_t FindTaggedInt(const std::vector<uint8_t>& bytes, uint32_t value) {
  for (size_t i = 0; i + 8 <= bytes.size(); ++i) {
    uint32_t v = 0;
    std::memcpy(&v, &bytes[i + 4], 4);
    if (bytes[i] == 6 && bytes[i + 2] == 4 && bytes[i + 3] == 0 && v == value) return i;
  }
  return std::string::npos;
}

test::KvvrtV1 Triangle(float x) {
  test::KvvrtV1 f;
  f.positions = {{x, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  f.uvSets = {{{0, 0}, {1, 0}, {0, 1}}};
  f.triangles = {{0, 1, 2}};
  return f;
}

class VerticesFileArchiveTest : public test::EngineFilesTest {};

TEST_F(VerticesFileArchiveTest, AFileBackedVertexSetStoresNoVertexDataAndReadsItsFileAgain) {
  Files()[u"meshes/tri.vrt"] = Triangle(5.0f).bytes().data;
  Pointer<Vertices> saved(new Vertices());
  ASSERT_TRUE(saved->loadFromFile(u"meshes/tri.vrt"));
  const std::vector<uint8_t> bytes = Saved(*saved);
  EXPECT_EQ(FindTaggedInt(bytes, 3), std::string::npos) << "no vertex count is stored";

  // The file changed meanwhile: what loads is the file, not the saved data.
  Files()[u"meshes/tri.vrt"] = Triangle(7.0f).bytes().data;
  Pointer<Vertices> loaded(new Vertices());
  ASSERT_TRUE(Load(bytes, *loaded));
  EXPECT_TRUE(loaded->isFromFile());
  EXPECT_FALSE(loaded->isStatic());
  ASSERT_EQ(loaded->GetVerticesQuantity(), 3);
  EXPECT_EQ(loaded->getPosition(0)[0].x, 7.0f);
  EXPECT_EQ(std::u16string(loaded->getName()), u"meshes/tri.vrt");

  // A file gone since is reported and leaves the resource empty.
  Files()[u"meshes/tri.vrt"] = {};
  log.Clear();
  Pointer<Vertices> missing(new Vertices());
  EXPECT_TRUE(Load(bytes, *missing));
  EXPECT_EQ(Logged(u"file wasn't open"), 1u);
  EXPECT_EQ(missing->positionSets(), 0u);
}

TEST_F(VerticesFileArchiveTest, AStaticFileBackedVertexSetIsStaticAgainWithItsData) {
  Files()[u"meshes/tri.vrt"] = Triangle(2.0f).bytes().data;
  Pointer<Vertices> saved(new Vertices());
  ASSERT_TRUE(saved->loadFromFile(u"meshes/tri.vrt"));
  saved->setStatic(true);
  Pointer<Vertices> loaded(new Vertices());
  ASSERT_TRUE(Load(Saved(*saved), *loaded));
  EXPECT_TRUE(loaded->isStatic());
  EXPECT_EQ(loaded->GetVerticesQuantity(), 3);
  EXPECT_EQ(loaded->GetTrianglesQuantity(), 1);
}

}  // namespace
