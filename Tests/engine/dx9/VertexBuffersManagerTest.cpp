// The renderer's store of default-pool buffers: power-of-two size classes, last in first out,
// the retry ladder when the device cannot make a buffer, trimming, and sizes outside the classes.
#include <gtest/gtest.h>

#include "engine/dx9/VertexBuffersManager.h"
#include "platform/D3D9/D3D9Resources.h"
#include "tests/engine/dx9/DeviceOwnerFixture.h"

namespace {

using Manager = crv::VertexBuffersManager;
using test::DeviceOwnerTest;

// Class n holds buffers of 2 to the power n bytes. 100 lies above 64 and within 128, so it takes
// class 7. The lowest class is 1, so a single byte gets 2. The highest is 21, or 2 MiB; one byte
// more, zero and negative sizes give -1.
TEST(VertexBuffersManagerClasses, ARequestTakesTheSmallestPowerOfTwoThatHoldsIt) {
  struct Case {
    int64_t bytes;
    int32_t sizeClass;
  };
  for (const Case& c : {Case{1, 1}, Case{2, 1}, Case{3, 2}, Case{64, 6}, Case{65, 7}, Case{100, 7}, Case{128, 7},
                        Case{129, 8}, Case{1 << 21, 21}, Case{(1 << 21) + 1, -1}, Case{0, -1}, Case{-5, -1}}) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(Manager::sizeClassOf(c.bytes), c.sizeClass);
  }
}

using VertexBuffersManagerTest = DeviceOwnerTest;

TEST_F(VertexBuffersManagerTest, AGivenBackBufferServesTheNextRequestOfItsClass) {
  auto first = manager->acquireVertexBuffer(100);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetLength(), 128u);
  EXPECT_EQ(first->GetPool(), platform::d3d9::Pool::Default);
  EXPECT_EQ(first->GetUsage(), Manager::kUsage);
  EXPECT_EQ(first->GetFVF(), 0u);
  // The address is noted before the move empties the handle. Requests of 100 and 65 bytes both
  // fall in class 7, so the second must get this very buffer back, while 129 needs class 8 and a
  // new one.
  const auto* address = first.get();
  manager->releaseVertexBuffer(std::move(first));
  EXPECT_EQ(manager->freeVertexBufferCount(), 1);
  auto again = manager->acquireVertexBuffer(65);
  EXPECT_EQ(again.get(), address);
  EXPECT_EQ(manager->freeVertexBufferCount(), 0);
  auto larger = manager->acquireVertexBuffer(129);
  ASSERT_NE(larger, nullptr);
  EXPECT_EQ(larger->GetLength(), 256u);
  EXPECT_NE(larger.get(), address);

  // Index requests are counted in bytes as well: 6 bytes, one triangle of 16-bit indices, round up
  // to 8.
  auto indices = manager->acquireIndexBuffer(6);
  ASSERT_NE(indices, nullptr);
  EXPECT_EQ(indices->GetLength(), 8u);
  EXPECT_EQ(indices->GetFormat(), platform::d3d9::Format::Index16);
  manager->releaseIndexBuffer(std::move(indices));
  EXPECT_EQ(manager->freeIndexBufferCount(), 1);
  EXPECT_EQ(manager->freeVertexBufferCount(), 0) << "the kinds keep lists of their own";
}

TEST_F(VertexBuffersManagerTest, BuffersGivenBackAreHandedOutLastInFirstOut) {
  auto a = manager->acquireVertexBuffer(32);
  auto b = manager->acquireVertexBuffer(32);
  const auto* addressA = a.get();
  const auto* addressB = b.get();
  manager->releaseVertexBuffer(std::move(a));
  manager->releaseVertexBuffer(std::move(b));
  // Sizes 17 to 32 share class 5. The buffer returned here is a temporary that dies with the
  // statement and is not given back, so the next request finds A on top of the list and not B
  // again.
  EXPECT_EQ(manager->acquireVertexBuffer(30).get(), addressB);
  EXPECT_EQ(manager->acquireVertexBuffer(17).get(), addressA);
}

TEST_F(VertexBuffersManagerTest, TrimmingKeepsAtMostTheLimitPerClassAndReleaseAllEmptiesBothKinds) {
  std::vector<std::shared_ptr<platform::d3d9::VertexBuffer>> buffers;
  // All buffers are taken before any is given back. Releasing inside this loop would hand the same
  // buffer out again and leave only one per class to trim.
  for (int i = 0; i < 3; ++i) buffers.push_back(manager->acquireVertexBuffer(16));
  for (int i = 0; i < 2; ++i) buffers.push_back(manager->acquireVertexBuffer(1000));
  for (auto& buffer : buffers) manager->releaseVertexBuffer(std::move(buffer));
  manager->releaseIndexBuffer(manager->acquireIndexBuffer(12));
  EXPECT_EQ(manager->freeVertexBufferCount(), 5);
  manager->trimVertexBuffers(1);
  // Three buffers of class 4 and two of class 10 (1000 rounds up to 1024) shrink to one each. The
  // index buffer is not touched by trimming the vertex lists.
  EXPECT_EQ(manager->freeVertexBufferCount(), 2) << "one per class";
  EXPECT_EQ(manager->freeIndexBufferCount(), 1);
  manager->releaseAll();
  EXPECT_EQ(manager->freeVertexBufferCount(), 0);
  EXPECT_EQ(manager->freeIndexBufferCount(), 0);
}

TEST_F(VertexBuffersManagerTest, SizesOutsideTheClassesGetAnExactBufferOrNone) {
  EXPECT_EQ(manager->acquireVertexBuffer(0), nullptr);
  EXPECT_EQ(manager->acquireIndexBuffer(-4), nullptr);
  EXPECT_EQ(log.Lines().size(), 0u) << "asking for nothing is no failure";

  constexpr int32_t kThreeMiB = 3 << 20;
  auto large = manager->acquireVertexBuffer(kThreeMiB);
  ASSERT_NE(large, nullptr);
  EXPECT_EQ(large->GetLength(), static_cast<uint32_t>(kThreeMiB)) << "exact, not rounded up to 4 MiB";
  // A weak pointer watches the buffer without keeping it alive, so it can show that the store let
  // go of it.
  std::weak_ptr<platform::d3d9::VertexBuffer> watch = large;
  manager->releaseVertexBuffer(std::move(large));
  EXPECT_EQ(manager->freeVertexBufferCount(), 0);
  EXPECT_TRUE(watch.expired()) << "destroyed when given back";

  // A buffer the store did not make, of a size no class holds exactly, is not kept either.
  std::shared_ptr<platform::d3d9::VertexBuffer> odd;
  // Filed under class 7, this 100 byte buffer would later serve a 128 byte request and be 28 bytes
  // short. The last check asks for exactly that size.
  ASSERT_EQ(device().CreateVertexBuffer(100, Manager::kUsage, 0, platform::d3d9::Pool::Default, odd),
            platform::d3d9::Result::Ok);
  manager->releaseVertexBuffer(std::move(odd));
  EXPECT_EQ(manager->freeVertexBufferCount(), 0);
  EXPECT_EQ(manager->acquireVertexBuffer(128)->GetLength(), 128u);
}

TEST_F(VertexBuffersManagerTest, WhenNoBufferCanBeMadeEveryRungIsTriedAndTheFailureReported) {
  // One free buffer of each kind is put in the store so that the trimming can be seen. At 64 bytes
  // they are of class 6 and cannot serve the 4096 byte requests, which need class 12.
  manager->releaseVertexBuffer(manager->acquireVertexBuffer(64));
  manager->releaseIndexBuffer(manager->acquireIndexBuffer(64));
  const uint32_t evictions = device().EvictionCount();
  // A lost device makes no default-pool buffer.
  device().LoseDevice();
  EXPECT_EQ(manager->acquireVertexBuffer(4096), nullptr);
  // Managed resources are evicted once per failed request, not once per attempt.
  EXPECT_EQ(device().EvictionCount(), evictions + 1);
  EXPECT_EQ(manager->freeVertexBufferCount(), 0) << "trimmed to 0 at the last rung";
  EXPECT_EQ(manager->freeIndexBufferCount(), 0) << "both kinds are trimmed";
  ASSERT_EQ(log.Lines().size(), 2u);
  EXPECT_EQ(log.Lines()[0], u"0&&\"Creation of default pool VB failed!!!\"");
  EXPECT_EQ(log.Lines()[1], u"0&&\"Out of video memory!!!\"");
  log.Clear();
  EXPECT_EQ(manager->acquireIndexBuffer(4096), nullptr);
  ASSERT_EQ(log.Lines().size(), 2u);
  EXPECT_EQ(log.Lines()[0], u"0&&\"Creation of default pool IB failed!!!\"");
  device().RegainDevice();
}

TEST_F(VertexBuffersManagerTest, ALostBufferIsNotKeptForLater) {
  auto buffer = manager->acquireVertexBuffer(64);
  // The loss falls between taking the buffer and giving it back. With a working device the same
  // release would leave a count of 1.
  device().LoseDevice();
  manager->releaseVertexBuffer(std::move(buffer));
  EXPECT_EQ(manager->freeVertexBufferCount(), 0) << "it would keep the device from its reset";
  device().RegainDevice();
}

}  // namespace
