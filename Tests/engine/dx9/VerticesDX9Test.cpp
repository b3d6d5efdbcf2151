// The Direct3D 9 vertex sets: one buffer per set from the renderer's store, uploads of the dirty
// sets bounded by what a set holds, the device cycle and the guards without the renderer.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/Core/Pointer.h"
#include "engine/dx9/VerticesDX9.h"
#include "platform/D3D9/D3D9Resources.h"
#include "tests/engine/Renderer/RendererFileBytes.h"
#include "tests/engine/dx9/DeviceOwnerFixture.h"

namespace {

using Stream = crv::VertexStreams::Stream;
using VerticesDX9Test = test::DeviceOwnerTest;

// A resource of `vertices` positions and colours and `triangles` triangles, made by class id 24
// as engine code makes it.
crv::Pointer<crv::VerticesDX9> Make(crv::ClassIdFactory& factory, int32_t vertices, int32_t triangles) {
  // The quantities come first, so the sets added after them have room for the values written
  // below. The false argument keeps no old data; the resize test passes true to keep it.
  crv::Pointer<crv::VerticesDX9> made(dynamic_cast<crv::VerticesDX9*>(factory.createClass(crv::CRV_VERTICES)));
  made->setVerticesQuantity(vertices, false);
  made->setTrianglesQuantity(triangles, false);
  made->addPositionsSet();
  made->addColorsSet();
  made->addTrianglesSet();
  for (int32_t i = 0; i < vertices; ++i) {
    // Positions and colours differ from vertex to vertex, so a byte comparison catches a copy that
    // is shifted or cut short. The triangles all use vertices 0, 1 and 2, so callers pass at least
    // three vertices when they want triangles.
    made->editPosition(0)[i] = {static_cast<float>(i), 1.0f, 2.0f};
    made->editColor(0)[i] = 0xFF000000u + static_cast<uint32_t>(i);
  }
  for (int32_t i = 0; i < triangles; ++i) made->editTriangle(0)[i] = {0, 1, 2};
  return made;
}

// Reads the device buffer's contents directly, so a test can compare an upload without locking the
// buffer.
const uint8_t* BytesOf(const platform::d3d9::Buffer* buffer) { return buffer->Bytes().data(); }

TEST_F(VerticesDX9Test, TheEngineGetsTheDeviceClassAndTheRendererPoolsIt) {
  crv::Pointer<crv::VerticesDX9> vertices = Make(factory(), 4, 2);
  ASSERT_NE(vertices, nullptr);
  EXPECT_EQ(vertices->getType(), crv::CRV_VERTICESDX9);
  // The newest resource takes the last place in the pool, hence the count less one.
  EXPECT_EQ(renderer->verticesContainer().pool().localId(vertices.get()), renderer->countVertices() - 1);
  vertices->setName(u"Mesh");
  EXPECT_EQ(renderer->getVertices(u"mesh"), vertices.get());
  // Kept only as a key for the lookup after the object is gone; it must not be dereferenced then.
  crv::VerticesDX9* raw = vertices.get();
  renderer->verticesContainer().remove(raw);
  vertices = nullptr;
  EXPECT_EQ(renderer->verticesContainer().pool().localId(raw), -1) << "it leaves the pool when it dies";
}

TEST_F(VerticesDX9Test, AnUploadFillsOneBufferPerSetSizedForTheWholeQuantity) {
  crv::Pointer<crv::VerticesDX9> vertices = Make(factory(), 10, 4);
  // Used counts below the quantities separate the two sizes at work: buffers are sized for all 10
  // vertices and 4 triangles, while the copy covers 3 vertices and 1 triangle.
  vertices->setUsedVertices(3);
  vertices->setUsedTriangles(1);
  vertices->UpdateDirty();
  EXPECT_FALSE(vertices->changed());
  const platform::d3d9::Buffer* positions = vertices->deviceBuffer(Stream::Positions, 0);
  const platform::d3d9::Buffer* colours = vertices->deviceBuffer(Stream::Colors, 0);
  const platform::d3d9::Buffer* triangles = vertices->deviceBuffer(Stream::Triangles, 0);
  ASSERT_NE(positions, nullptr);
  ASSERT_NE(colours, nullptr);
  ASSERT_NE(triangles, nullptr);
  EXPECT_EQ(positions->GetLength(), 128u) << "10 x 12 bytes, rounded up";
  // Ten colours of 4 bytes take 40, and the store's next power of two is 64.
  EXPECT_EQ(colours->GetLength(), 64u);
  EXPECT_EQ(triangles->GetLength(), 32u) << "4 x 6 bytes";
  EXPECT_EQ(triangles->GetType(), platform::d3d9::ResourceType::IndexBuffer);
  // The memory size adds up the rounded buffer lengths, not the bytes of data in them.
  EXPECT_EQ(vertices->getDeviceMemorySize(), 128 + 64 + 32);
  // Only the used part is copied: the fourth position stays as the buffer was made.
  EXPECT_EQ(std::memcmp(BytesOf(positions), vertices->getPosition(0), 3 * 12), 0);
  // Bytes 36 to 47 would hold the fourth position. Its source value is not zero (its x is 3), so
  // zeros here prove that it was not copied.
  const std::vector<uint8_t> untouched(positions->Bytes().begin() + 36, positions->Bytes().begin() + 48);
  EXPECT_EQ(untouched, std::vector<uint8_t>(12, 0));
  EXPECT_EQ(std::memcmp(BytesOf(colours), vertices->getColor(0), 3 * 4), 0);
  EXPECT_EQ(std::memcmp(BytesOf(triangles), vertices->getTriangle(0), 6), 0);
  EXPECT_EQ(BytesOf(triangles)[6], 0);
}

// The used counts are accepted as given, so the upload has to bound the copy itself. Three
// positions are 36 bytes; copying 1000 would read far past the set and write past the 64 byte
// buffer. The bytes after the first 36 must still be zero.
TEST_F(VerticesDX9Test, AUsedCountAboveTheQuantityCopiesNoMoreThanTheSetHolds) {
  crv::Pointer<crv::VerticesDX9> vertices = Make(factory(), 3, 1);
  vertices->setUsedVertices(1000);
  vertices->setUsedTriangles(1000);
  vertices->UpdateDirty();
  const platform::d3d9::Buffer* positions = vertices->deviceBuffer(Stream::Positions, 0);
  ASSERT_NE(positions, nullptr);
  EXPECT_EQ(std::memcmp(BytesOf(positions), vertices->getPosition(0), 36), 0);
  EXPECT_EQ(std::vector<uint8_t>(positions->Bytes().begin() + 36, positions->Bytes().end()),
            std::vector<uint8_t>(positions->GetLength() - 36, 0));
}

TEST_F(VerticesDX9Test, UnloadGivesEveryBufferBackAndTheNextUploadTakesOnePerSet) {
  crv::Pointer<crv::VerticesDX9> vertices = Make(factory(), 10, 4);
  vertices->UpdateDirty();
  vertices->unload();
  EXPECT_EQ(vertices->getDeviceMemorySize(), 0);
  EXPECT_TRUE(vertices->isSetDirty(Stream::Positions, 0));
  EXPECT_TRUE(vertices->isSetDirty(Stream::Colors, 0));
  EXPECT_TRUE(vertices->isSetDirty(Stream::Triangles, 0));
  EXPECT_TRUE(vertices->changed());
  // Positions and colours each return a vertex buffer and the triangles an index buffer. Both
  // counts fall to 0 in the next upload because the sizes, and so the classes, have not changed.
  EXPECT_EQ(manager->freeVertexBufferCount(), 2);
  EXPECT_EQ(manager->freeIndexBufferCount(), 1);
  vertices->UpdateDirty();
  EXPECT_EQ(manager->freeVertexBufferCount(), 0) << "the buffers given back serve the upload";
  EXPECT_EQ(manager->freeIndexBufferCount(), 0);
  EXPECT_EQ(vertices->getDeviceMemorySize(), 128 + 64 + 32);
  EXPECT_FALSE(vertices->isSetDirty(Stream::Colors, 0));
}

TEST_F(VerticesDX9Test, SuspendedUploadsChangeNothing) {
  crv::Pointer<crv::VerticesDX9> vertices = Make(factory(), 4, 2);
  // The resource is told of the loss directly while the device still works. Uploads therefore stop
  // because of the resource's own flag and not because a buffer was refused, and the dirty marks
  // stay for a later upload.
  vertices->onLostDevice();
  EXPECT_TRUE(vertices->uploadsSuspended());
  vertices->UpdateDirty();
  EXPECT_TRUE(vertices->changed());
  EXPECT_EQ(vertices->getDeviceMemorySize(), 0);
  EXPECT_TRUE(vertices->isSetDirty(Stream::Colors, 0));
}

TEST_F(VerticesDX9Test, ResizingGivesTheStreamsBuffersBackAndMarksItsSetsDirty) {
  crv::Pointer<crv::VerticesDX9> vertices = Make(factory(), 10, 4);
  vertices->UpdateDirty();
  // Noted before the resize, to show that changing the number of vertices leaves the index buffer
  // where it is.
  const platform::d3d9::Buffer* triangles = vertices->deviceBuffer(Stream::Triangles, 0);
  vertices->setVerticesQuantity(20, true);
  EXPECT_EQ(vertices->deviceBuffer(Stream::Positions, 0), nullptr);
  EXPECT_EQ(vertices->deviceBuffer(Stream::Triangles, 0), triangles) << "the index buffers stay";
  EXPECT_TRUE(vertices->isSetDirty(Stream::Colors, 0)) << "kept data must reach the new buffer";
  EXPECT_EQ(manager->freeVertexBufferCount(), 2);
  vertices->UpdateDirty();
  // Twenty positions take 240 bytes and so a 256 byte buffer. Twenty colours take 80, which falls
  // in the 128 byte class that the old positions buffer was returned to.
  EXPECT_EQ(vertices->deviceBuffer(Stream::Positions, 0)->GetLength(), 256u);
  // Forty bytes are the ten colours that existed before the resize; they were kept and have
  // reached the new buffer.
  EXPECT_EQ(std::memcmp(BytesOf(vertices->deviceBuffer(Stream::Colors, 0)), vertices->getColor(0), 40), 0);

  vertices->setTrianglesQuantity(8, true);
  EXPECT_EQ(vertices->deviceBuffer(Stream::Triangles, 0), nullptr);
  EXPECT_EQ(manager->freeIndexBufferCount(), 1);
}

TEST_F(VerticesDX9Test, OnlyTheTriangleCodesBecomeTheDevicePrimitiveType) {
  crv::Pointer<crv::VerticesDX9> vertices = Make(factory(), 3, 1);
  EXPECT_EQ(vertices->d3dPrimitiveType(), 4);
  vertices->setPrimitiveType(5);
  EXPECT_EQ(vertices->d3dPrimitiveType(), 5);
  vertices->setPrimitiveType(3);
  EXPECT_EQ(vertices->getPrimitiveType(), 3);
  // Code 3 is stored as the engine's type, but the device type keeps the last code it accepted,
  // here 5. After such a call the two getters disagree.
  EXPECT_EQ(vertices->d3dPrimitiveType(), 5);
}

TEST_F(VerticesDX9Test, AResourceWithoutVerticesTakesNoBufferAndASetWithoutBufferWaitsReportedOnce) {
  crv::Pointer<crv::VerticesDX9> empty(dynamic_cast<crv::VerticesDX9*>(factory().createClass(crv::CRV_VERTICES)));
  empty->addPositionsSet();
  log.Clear();
  empty->UpdateDirty();
  EXPECT_EQ(empty->getDeviceMemorySize(), 0);
  // With a quantity of 0 there is nothing to upload, so the set counts as done. That differs from
  // a refused buffer below, which leaves the resource changed.
  EXPECT_FALSE(empty->changed());
  EXPECT_EQ(Logged(u"Creation of default pool"), 0u);

  crv::Pointer<crv::VerticesDX9> vertices = Make(factory(), 4, 2);
  vertices->setName(u"waiting");
  // Only the device is lost here; the resource is not told, so its uploads are not suspended and
  // each call really asks for a buffer.
  device().LoseDevice();
  log.Clear();
  vertices->UpdateDirty();
  vertices->UpdateDirty();
  EXPECT_TRUE(vertices->changed()) << "tried again at the next draw";
  EXPECT_TRUE(vertices->isSetDirty(Stream::Colors, 0));
  EXPECT_EQ(Logged(u"no device buffer for <waiting>"), 1u);
  // Two calls with three dirty sets give two refusals, so an upload stops at the first buffer it
  // cannot get. The line naming the resource appears once for both calls.
  EXPECT_EQ(Logged(u"Creation of default pool VB failed"), 2u) << "one refused buffer per call, not one per set";
  device().RegainDevice();
}

TEST_F(VerticesDX9Test, ALossGivesUpEveryBufferAndTheResetUploadsAgain) {
  crv::Pointer<crv::VerticesDX9> vertices = Make(factory(), 10, 4);
  crv::Pointer<crv::VerticesDX9> restored = Make(factory(), 5, 2);
  // The static flag must not exempt a resource from giving up its buffers. A single default-pool
  // buffer left alive would make the device refuse the reset.
  restored->setStatic(true);  // as a restored archive leaves it
  vertices->UpdateDirty();
  restored->UpdateDirty();
  ASSERT_NE(restored->deviceBuffer(Stream::Positions, 0), nullptr);

  renderer->loseDevice();
  EXPECT_EQ(vertices->getDeviceMemorySize(), 0);
  EXPECT_EQ(restored->getDeviceMemorySize(), 0) << "default-pool buffers cannot survive the reset";
  EXPECT_TRUE(restored->isStatic());
  // The buffers are not merely handed back to the store: the loss empties the store as well.
  EXPECT_EQ(manager->freeVertexBufferCount(), 0);
  ASSERT_TRUE(renderer->resetDevice()) << "nothing of the default pool was left alive";
  EXPECT_FALSE(vertices->uploadsSuspended());
  // The test never calls UpdateDirty after the reset, so these sizes show that the reset did the
  // upload itself.
  EXPECT_EQ(vertices->getDeviceMemorySize(), 128 + 64 + 32);
  // Five positions take 60 bytes, five colours 20 and two triangles 12, rounded up to 64, 32 and
  // 16.
  EXPECT_EQ(restored->getDeviceMemorySize(), 64 + 32 + 16);
  EXPECT_EQ(std::memcmp(BytesOf(vertices->deviceBuffer(Stream::Colors, 0)), vertices->getColor(0), 40), 0);
  EXPECT_EQ(std::memcmp(BytesOf(restored->deviceBuffer(Stream::Triangles, 0)), restored->getTriangle(0), 12), 0);
}

TEST_F(VerticesDX9Test, ANewDeviceUploadsAnewAndAStaticResourceReadsItsFileAgain) {
  crv::Pointer<crv::VerticesDX9> vertices = Make(factory(), 10, 4);
  vertices->UpdateDirty();
  // Without the static flag, the data in memory is uploaded again at once, with no UpdateDirty
  // from the test.
  vertices->onCreateDevice();
  EXPECT_EQ(vertices->getDeviceMemorySize(), 128 + 64 + 32);
  EXPECT_FALSE(vertices->changed());

  test::DeviceOwnerFiles()[u"meshes/box.sm02"] = test::Sm02{}.bytes().data;
  crv::Pointer<crv::VerticesDX9> restored(dynamic_cast<crv::VerticesDX9*>(factory().createClass(crv::CRV_VERTICES)));
  ASSERT_TRUE(restored->loadFromFile(u"meshes/box.sm02"));
  restored->UpdateDirty();
  // A value the file does not hold replaces the first position, so that reading the file again can
  // be told from keeping the data in memory.
  restored->editPosition(0)[0] = {99.0f, 99.0f, 99.0f};
  restored->setStatic(true);
  restored->onCreateDevice();
  EXPECT_EQ(restored->getDeviceMemorySize(), 0) << "its buffers were released outright";
  EXPECT_EQ(manager->freeVertexBufferCount(), 0);
  // The flag is cleared by the reading, and the new data is only marked as changed: it waits for
  // the next UpdateDirty, unlike the non-static resource above.
  EXPECT_FALSE(restored->isStatic());
  EXPECT_EQ(restored->getPosition(0)[0].x, test::Sm02::Value(0, 0)) << "read again from its file";
  EXPECT_TRUE(restored->changed());
}

TEST(VerticesDX9WithoutRenderer, EveryGuardReportsAndChangesNothing) {
  test::EngineLogCapture log;
  {
    // The inner scope ends the object's life before the log is compared, because the destructor
    // reports too. The expected lines follow the order of the calls, from constructor to
    // destructor, and the two quantity getters add none.
    crv::VerticesDX9 vertices;
    vertices.setVerticesQuantity(4, false);
    vertices.setTrianglesQuantity(2, false);
    vertices.UpdateDirty();
    vertices.unload();
    EXPECT_EQ(vertices.GetVerticesQuantity(), 0) << "nothing is resized";
    EXPECT_EQ(vertices.GetTrianglesQuantity(), 0);
  }
  const std::vector<std::u16string> expected = {
      u"pRendDX9&&\"VerticesDX9() with not DX9 Renderer\"",
      u"pRendDX9&&\"SetVerticesQuantity with not DX9 Renderer\"",
      u"pRendDX9&&\"SetTrianglesQuantity with not DX9 Renderer\"",
      u"pRendDX9&&\"UpdateDirty() with not DX9 Renderer\"",
      u"pRendDX9&&\"unload() with not DX9 Renderer\"",
      u"pRendDX9&&\"~VerticesDX9() with not DX9 Renderer\"",
  };
  EXPECT_EQ(log.Lines(), expected);
}

}  // namespace
