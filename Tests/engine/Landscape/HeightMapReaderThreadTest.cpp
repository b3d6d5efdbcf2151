// The scene's height map read on another thread while the main thread sets the water, rebuilds the
// shore grid and stamps items through the physics manager (run under the sanitizers), and the
// battle's copy of the heights, which no stamp reaches.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "engine/Landscape/HeightMap.h"
#include "engine/Landscape/WaterLevels.h"
#include "engine/Physics/PhysicsManager.h"
#include "engine/Renderer/Vertices.h"
#include "tests/engine/Landscape/HeightMapFiles.h"
#include "tests/engine/Landscape/HeightMapMeshes.h"
#include "tests/engine/Scene/ItemFixture.h"

namespace {

class HeightMapThreads : public test::ItemTest {
 protected:
  void SetUp() override {
    test::ItemTest::SetUp();
    auto map = std::make_unique<crv::HeightMap>();
    const std::vector<uint8_t> file = test::HeightMapFile(33, 33, std::vector<float>(33 * 33, 5.0f));
    ASSERT_TRUE(map->loadFromFileData(file.data(), file.size(), 66.0f, 66.0f, u"flat.hmap"));
    physics.setTerrain(std::move(map));
  }
  void TearDown() override {
    crv::setWaterLevel(-1000.0f);
    test::ItemTest::TearDown();
  }

  // An item with a "h_map" triangle at height `y` over (10..30, 10..30).
  crv::Pointer<crv::Item> Trench(float y) {
    crv::Pointer<crv::Item> item = MakeItem(false);
    test::AttachMesh(*item, u"trench_h_map", {{10.0f, y, 10.0f}, {10.0f, y, 30.0f}, {30.0f, y, 10.0f}}, {0, 1, 2});
    return item;
  }

  crv::PhysicsManager physics;
};

TEST_F(HeightMapThreads, AReaderThreadSeesWholeHeightsWhileWaterIsSetAndItemsStamp) {
  std::atomic<bool> done{false};
  std::atomic<int32_t> reads{0};
  std::atomic<int32_t> oddHeights{0};
  std::thread reader([&] {
    while (!done.load()) {
      const float h = physics.getPointMapHeight(12.0f, 12.0f);
      const float d = physics.getWaterDistance(40.0f, 40.0f);
      // Only the heights the main thread sets: the flat 5, a stamp (1 or 3), or the water (4, 7).
      if (h != 5.0f && h != 1.0f && h != 3.0f && h != 4.0f && h != 7.0f) oddHeights.fetch_add(1);
      if (!(d >= 0.0f)) oddHeights.fetch_add(1);
      reads.fetch_add(1);
    }
  });
  for (int32_t round = 0; round < 50; ++round) {
    physics.setWaterLevel(round % 2 == 0 ? 4.0f : -1000.0f);
    physics.setWaterAdditionLevel(round % 2 == 0 ? 3.0f : 0.0f);
    physics.buildWaterDistances();
    crv::Pointer<crv::Item> trench = Trench(round % 2 == 0 ? 1.0f : 3.0f);
    EXPECT_TRUE(physics.addItemToHeightMap(trench.get(), crv::HeightMap::kStampReplace, true));
  }
  while (reads.load() < 10) std::this_thread::yield();
  done.store(true);
  reader.join();
  EXPECT_EQ(oddHeights.load(), 0);
}

// The making thread reads without the lock, so a change from elsewhere is a fault worth a line.
TEST_F(HeightMapThreads, AChangeOnAnotherThreadIsReportedOnceAndStillMade) {
  const std::u16string line = u"PhysicsManager: the height maps and the water changed on another thread than the one "
                              u"that made the manager; its queries there do not wait for such a change";
  physics.setWaterLevel(4.0f);
  EXPECT_EQ(Count(line), 0u);
  std::thread other([&] {
    physics.setWaterLevel(7.0f);
    physics.buildWaterDistances();
  });
  other.join();
  EXPECT_EQ(Count(line), 1u);
  EXPECT_EQ(crv::getWaterLevel(), 7.0f);
}

TEST_F(HeightMapThreads, AStampLeavesTheBattlesHeightsUnchanged) {
  const std::shared_ptr<const crv::TerrainHeightsCopy> battle = physics.copyHeightMaps();
  crv::Pointer<crv::Item> trench = Trench(-2.0f);
  ASSERT_TRUE(physics.addItemToHeightMap(trench.get(), crv::HeightMap::kStampReplace, true));
  EXPECT_EQ(physics.getPointMapHeight(12.0f, 12.0f), -2.0f);
  EXPECT_EQ(battle->heightExt(12.0f, 12.0f), 5.0f);
}

}  // namespace
