#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "engine/Landscape/HeightMap.h"
#include "engine/Physics/PhysicsManager.h"
#include "engine/Scene/GeomNodeCollector.h"
#include "tests/engine/Landscape/HeightMapFiles.h"
#include "tests/engine/Scene/SceneManagerFixture.h"

namespace {

using crv::Pointer;
using test::RecordingItem;

constexpr uint16_t kSamples = 64;
constexpr float kExtent = 1024.0f;  // 16 units a cell

// A map of kSamples x kSamples over kExtent whose height is the value of `height` at each point.
template <class Height>
std::unique_ptr<crv::HeightMap> MakeMap(uint16_t samples, float extent, Height height) {
  std::vector<float> heights;
  const float cell = extent / samples;
  for (uint16_t row = 0; row < samples; ++row) {
    for (uint16_t column = 0; column < samples; ++column) heights.push_back(height(column * cell, row * cell));
  }
  const std::vector<uint8_t> bytes = test::HeightMapFile(samples, samples, heights);
  auto map = std::make_unique<crv::HeightMap>();
  EXPECT_TRUE(map->loadFromFileData(bytes.data(), bytes.size(), extent, extent, u"test"));
  return map;
}

// The ground rises along x: height = x.
std::unique_ptr<crv::HeightMap> Ramp() {
  return MakeMap(kSamples, kExtent, [](float x, float) { return x; });
}

class SceneQueriesTest : public test::SceneManagerTest {
 protected:
  crv::PhysicsManager& Physics() { return *scene->getPhysicsManager(); }
};

TEST_F(SceneQueriesTest, TheExtendedMapAnswersCloserThanTenUnitsToTheMainMapsEdge) {
  scene->setHeightMap(Ramp());
  scene->setHeightMap_Ext(MakeMap(4, 3 * kExtent, [](float, float) { return 100.0f; }));
  struct Case {
    float x, z, height;
  };
  // The ramp's last sample column stands at 1008: beyond it the main map has no cell and reads 0.
  const Case cases[] = {
      {9.99f, 500.0f, 100.0f}, {10.0f, 500.0f, 10.0f}, {500.0f, 9.99f, 100.0f},
      {500.0f, 10.0f, 500.0f}, {1014.0f, 500.0f, 0.0f}, {1014.01f, 500.0f, 100.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.z);
    EXPECT_FLOAT_EQ(scene->getPointMapHeight_Ext(c.x, c.z), c.height);
  }
  EXPECT_FLOAT_EQ(scene->getPointMapHeight(9.99f, 500.0f), 9.99f);
  EXPECT_EQ(Physics().getMapDimensions(), (crvVec3{kExtent, 0.0f, kExtent}));
  EXPECT_EQ(Physics().getMapDimensions_Ext(), (crvVec3{3 * kExtent, 0.0f, 3 * kExtent}));
}

TEST_F(SceneQueriesTest, TheNormalOfTheRampLeansAgainstItsSlope) {
  scene->setHeightMap(Ramp());
  const crvVec3 normal = scene->getPointMapNormal(500.0f, 500.0f);
  // (-2, 2, 0) normalised by one refined approximate inverse square root.
  EXPECT_NEAR(normal.x, -std::sqrt(0.5f), 2e-3f);
  EXPECT_NEAR(normal.y, std::sqrt(0.5f), 2e-3f);
  EXPECT_EQ(normal.z, 0.0f);
}

TEST_F(SceneQueriesTest, WithoutMapsOrPhysicsTheQueriesAnswerNeutrally) {
  const auto expectNeutral = [](const crv::SceneManager& manager) {
    EXPECT_EQ(manager.getPointMapHeight(5.0f, 5.0f), 0.0f);
    EXPECT_EQ(manager.getPointMapHeight_Ext(5.0f, 5.0f), 0.0f);
    EXPECT_EQ(manager.getPointMapHeight_Ext_NoWaterOffset(5.0f, 5.0f), 0.0f);
    EXPECT_EQ(manager.getPointMapNormal(5.0f, 5.0f), (crvVec3{0.0f, 1.0f, 0.0f}));
    EXPECT_EQ(manager.getWaterDistance(5.0f, 5.0f), 0.0f);
    EXPECT_EQ(manager.getHMapPickedLocation(400, 300), crvVec3{});
    EXPECT_EQ(manager.getHMapPickedLocation_Ext(400, 300), crvVec3{});
  };
  expectNeutral(*scene);  // physics, no maps
  const crv::SceneManager bare;  // no init: no physics, no renderer
  EXPECT_EQ(bare.getPhysicsManager(), nullptr);
  expectNeutral(bare);
  crvVec3 origin;
  crvVec3 direction;
  EXPECT_FALSE(bare.getPickRay(400, 300, &origin, &direction));
}

TEST_F(SceneQueriesTest, TheRayMarchesStopAtTheGroundTheEdgeOrTheirStepLimit) {
  scene->setHeightMap(MakeMap(kSamples, kExtent, [](float, float) { return 20.0f; }));
  // Below the ground: the origin.
  EXPECT_EQ(Physics().traceRayToTerrain({100.0f, 10.0f, 100.0f}, {1.0f, 0.0f, 0.0f}), (crvVec3{100.0f, 10.0f, 100.0f}));
  // Down onto the ground.
  EXPECT_EQ(Physics().traceRayToTerrain({100.0f, 30.0f, 100.0f}, {0.0f, -1.0f, 0.0f}), (crvVec3{100.0f, 20.0f, 100.0f}));
  // Horizontal, inside the map, never meeting it.
  EXPECT_EQ(Physics().traceRayToTerrain({100.0f, 50.0f, 100.0f}, {0.0f, 0.0f, 0.1f}), (crvVec3{-1.0f, -1.0f, -1.0f}));
  // With the extended map, leaving towards negative x beyond the main map: x = 0.
  scene->setHeightMap_Ext(MakeMap(4, 3 * kExtent, [](float, float) { return 0.0f; }));
  const crvVec3 left = Physics().traceRayToTerrain_Ext({100.0f, 50.0f, 500.0f}, {-1.0f, 0.0f, 0.0f});
  EXPECT_EQ(left.x, 0.0f);
  EXPECT_EQ(left.y, 50.0f);
}

// The items the pick tests, in front of a camera at (500, 50, 400) looking along +z over flat
// ground that rises to a wall around z = 792.
class PickingTest : public SceneQueriesTest {
 protected:
  void SetUp() override {
    SceneQueriesTest::SetUp();
    scene->setHeightMap(MakeMap(kSamples, kExtent, [](float, float z) { return z >= 800.0f ? 100.0f : 0.0f; }));
    crvMat34 view;
    view.translation = kEye;
    camera->setTransformation(view);
  }
  // An item at the point with a box of the half extents about its origin and a bound sphere of
  // the radius; turned 90 degrees about y when asked.
  Pointer<RecordingItem> Item(const crvVec3& at, const crvVec3& half, float radius, bool turned = false) {
    Pointer<RecordingItem> item(new RecordingItem());
    Pointer<crv::GeomNodeCollector> collector(new crv::GeomNodeCollector());
    crv::BoundVolume& volume = collector->localVolume();
    volume.minimum = {-half.x, -half.y, -half.z};
    volume.maximum = half;
    volume.centre = {};
    volume.radius = radius;
    item->setCollector(collector.get());
    crvMat34 transform;
    if (turned) {
      transform.x = {0.0f, 0.0f, -1.0f};
      transform.z = {1.0f, 0.0f, 0.0f};
    }
    transform.translation = at;
    item->setTransform(transform);
    return item;
  }
  std::vector<crv::Item*> Pick() {
    std::vector<crv::Item*> picked;
    scene->getPickedItems(kCentreX, kCentreY, picked);
    return picked;
  }
  bool Picked(const Pointer<RecordingItem>& item) {
    scene->insertItem(item.get());
    const std::vector<crv::Item*> picked = Pick();
    return std::find(picked.begin(), picked.end(), item.get()) != picked.end();
  }

  static constexpr crvVec3 kEye{500.0f, 50.0f, 400.0f};
  // The pixel whose ray runs along the view (the engine's screen is 800 x 600).
  static constexpr int32_t kCentreX = 400;
  static constexpr int32_t kCentreY = 300;
};

TEST_F(PickingTest, ThePickFrameLooksAlongTheViewToTheGround) {
  ASSERT_TRUE(Pick().empty());
  const crv::SceneManager::PickFrame& frame = scene->pickFrame();
  EXPECT_NEAR(frame.direction.z, 1.0f, 1e-4f);
  EXPECT_GT(frame.terrain.z, 780.0f);
  EXPECT_LT(frame.terrain.z, 800.0f);
  EXPECT_NEAR(frame.right.x, 1.0f, 1e-4f);
}

TEST_F(PickingTest, AnItemOnTheRayBeforeTheGroundIsPicked) {
  EXPECT_TRUE(Picked(Item({500.0f, 50.0f, 600.0f}, {1.0f, 1.0f, 1.0f}, 2.0f)));
}

// A field without a height map (its ground flat at 0, as the height queries answer): nothing
// stops the ray, so the item on it is picked; the trace's neutral answer, the world's origin, had
// put every item beyond the ground.
TEST_F(PickingTest, WithoutAHeightMapAnItemOnTheRayIsPickedAtAnyDistance) {
  scene->setHeightMap(nullptr);
  ASSERT_EQ(scene->heightMap(), nullptr);
  EXPECT_TRUE(Picked(Item({500.0f, 50.0f, 600.0f}, {1.0f, 1.0f, 1.0f}, 2.0f)));
  EXPECT_TRUE(Picked(Item({500.0f, 50.0f, 900.0f}, {1.0f, 1.0f, 1.0f}, 2.0f)));
  EXPECT_FALSE(Picked(Item({500.0f, 50.0f, 300.0f}, {1.0f, 1.0f, 1.0f}, 2.0f))) << "behind the eye";
}

TEST_F(PickingTest, AnItemAtTheEyeIsNotPicked) {
  EXPECT_FALSE(Picked(Item(kEye, {5.0f, 5.0f, 5.0f}, 10.0f)));
}

TEST_F(PickingTest, AnItemBeyondTheTerrainPointIsNotPickedThoughTheRayCrossesItsBox) {
  EXPECT_FALSE(Picked(Item({500.0f, 50.0f, 900.0f}, {5.0f, 5.0f, 5.0f}, 10.0f)));
}

TEST_F(PickingTest, AnItemWhoseSphereTheRayCrossesButNotItsBoxIsNotPicked) {
  EXPECT_FALSE(Picked(Item({503.0f, 50.0f, 600.0f}, {1.0f, 1.0f, 1.0f}, 5.0f)));
}

TEST_F(PickingTest, ARotatedItemIsPickedThroughItsRotatedBox) {
  // Long in z: unturned, the ray passes 3 units beside it; turned 90 degrees it lies across it.
  EXPECT_FALSE(Picked(Item({503.0f, 50.0f, 650.0f}, {0.5f, 0.5f, 4.0f}, 5.0f)));
  EXPECT_TRUE(Picked(Item({503.0f, 50.0f, 700.0f}, {0.5f, 0.5f, 4.0f}, 5.0f, true)));
}

TEST_F(PickingTest, TheTableWalkPicksWhatTheItemTestPicksWhateverTheTableSize) {
  // The table's rejects run several records at once: counts that leave a part-filled last group
  // must still test every record. Items sit on, beside and beyond the ray, before and behind the
  // eye; the walk must pick exactly those the one-item test picks, in the table's order.
  std::vector<Pointer<RecordingItem>> items;
  for (const size_t count : {size_t{1}, size_t{7}, size_t{17}, size_t{38}}) {
    while (items.size() < count) {
      const size_t n = items.size();
      const float side = static_cast<float>(n % 5) * 1.5f - 3.0f;
      const float along = 300.0f + static_cast<float>(n) * 15.0f;
      items.push_back(Item({500.0f + side, 50.0f, along}, {1.0f, 1.0f, 1.0f}, 1.8f));
      scene->insertItem(items.back().get());
    }
    std::vector<crv::Item*> expected;
    ASSERT_TRUE(scene->setPickFrame(kCentreX, kCentreY));
    for (const Pointer<crv::Item>& item : scene->items()) {
      if (scene->isPicked(*item)) expected.push_back(item.get());
    }
    EXPECT_EQ(Pick(), expected) << count << " items";
    if (count == 38) {
      EXPECT_GT(expected.size(), 2u);
      EXPECT_LT(expected.size(), count);
    }
  }
}

TEST_F(PickingTest, PickedItemsAreAppendedUpdateSetFirst) {
  const Pointer<RecordingItem> still = Item({500.0f, 50.0f, 600.0f}, {1.0f, 1.0f, 1.0f}, 2.0f);
  const Pointer<RecordingItem> moving = Item({500.0f, 50.0f, 700.0f}, {1.0f, 1.0f, 1.0f}, 2.0f);
  moving->setUpdateRequested(true);
  scene->insertItem(still.get());
  scene->insertItem(moving.get());
  const Pointer<RecordingItem> earlier(new RecordingItem());
  std::vector<crv::Item*> picked{earlier.get()};
  scene->getPickedItems(kCentreX, kCentreY, picked);
  EXPECT_EQ(picked, (std::vector<crv::Item*>{earlier.get(), moving.get(), still.get()}));
  // Outside the viewport nothing is picked.
  scene->getPickedItems(-5, kCentreY, picked);
  EXPECT_EQ(picked.size(), 3u);
}

TEST_F(PickingTest, AStillItemIsPickedWhereItStandsNowAfterMovesAndTableRemovals) {
  // Three items in the table; the first leaves it, so the last takes its place and its record.
  const Pointer<RecordingItem> leaving = Item({500.0f, 50.0f, 500.0f}, {1.0f, 1.0f, 1.0f}, 2.0f);
  const Pointer<RecordingItem> aside = Item({530.0f, 50.0f, 600.0f}, {1.0f, 1.0f, 1.0f}, 2.0f);
  const Pointer<RecordingItem> onRay = Item({500.0f, 50.0f, 700.0f}, {1.0f, 1.0f, 1.0f}, 2.0f);
  for (const Pointer<RecordingItem>& item : {leaving, aside, onRay}) scene->insertItem(item.get());
  scene->removeItem(leaving.get(), false);
  Frame();
  ASSERT_EQ(scene->items().size(), scene->pickRecords().size());
  EXPECT_EQ(Pick(), (std::vector<crv::Item*>{onRay.get()}));
  // Moved after filing: the one onto the ray is found, the one off it no longer.
  crvMat34 transform;
  transform.translation = {500.0f, 50.0f, 650.0f};
  aside->setTransform(transform);
  onRay->setPosition({540.0f, 50.0f, 700.0f});
  EXPECT_EQ(Pick(), (std::vector<crv::Item*>{aside.get()}));
  // A grown bound volume counts once the item's bounds are refreshed.
  aside->setPosition({506.0f, 50.0f, 650.0f});
  EXPECT_TRUE(Pick().empty());
  crv::BoundVolume& volume = aside->collector()->localVolume();
  volume.minimum = {-8.0f, -1.0f, -1.0f};
  volume.maximum = {8.0f, 1.0f, 1.0f};
  volume.radius = 9.0f;
  aside->updateBounds();
  EXPECT_EQ(Pick(), (std::vector<crv::Item*>{aside.get()}));
}

TEST_F(PickingTest, AnItemThatLeftTheUpdateSetIsNoLongerPicked) {
  const Pointer<RecordingItem> moving = Item({500.0f, 50.0f, 600.0f}, {1.0f, 1.0f, 1.0f}, 2.0f);
  const Pointer<RecordingItem> other = Item({500.0f, 50.0f, 700.0f}, {1.0f, 1.0f, 1.0f}, 2.0f);
  moving->setUpdateRequested(true);
  other->setUpdateRequested(true);
  scene->insertItem(moving.get());
  scene->insertItem(other.get());
  EXPECT_EQ(Pick().size(), 2u);
  scene->removeItem(moving.get(), false);
  Frame();
  EXPECT_EQ(Pick(), (std::vector<crv::Item*>{other.get()}));
}

TEST_F(SceneQueriesTest, AReaderThreadSeesWholeMapsWhileTheMapIsReplaced) {
  // Only the maps are watched here: no physics terrain is built for each of the 200 maps.
  Physics().setEnabled(false);
  scene->setHeightMap(MakeMap(8, kExtent, [](float, float) { return 10.0f; }));
  std::atomic<bool> stop{false};
  std::atomic<int32_t> torn{0};
  const crv::PhysicsManager& physics = Physics();
  std::thread reader([&] {
    while (!stop.load()) {
      const float h = physics.getPointMapHeight_Ext(500.0f, 500.0f);
      if (h != 10.0f && h != 20.0f) ++torn;
    }
  });
  for (int i = 0; i < 200; ++i) {
    const float height = i % 2 == 0 ? 20.0f : 10.0f;
    scene->setHeightMap(MakeMap(8, kExtent, [height](float, float) { return height; }));
  }
  stop = true;
  reader.join();
  EXPECT_EQ(torn.load(), 0);
}

}  // namespace
