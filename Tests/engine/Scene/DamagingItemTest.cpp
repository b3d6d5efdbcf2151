// Empty items and damaging items: the empty item's one root, damage reaching the zones and root 0,
// object and geometry flags, and a disposed item whose zone entries are empty.
#include <gtest/gtest.h>

#include <vector>

#include "engine/Renderer/BoundVolume.h"
#include "engine/Scene/DamagingItem.h"
#include "engine/Scene/EmptyItem.h"
#include "tests/engine/Scene/ItemFixture.h"

namespace {

using crv::DamagingItem;
using crv::GeometryDamaged;
using crv::Pointer;

// A zone that records the hits handed to it (the damage slot), newest last.
class RecordingZone : public GeometryDamaged {
 public:
  struct Hit {
    crvVec3 point;
    float radius = 0.0f;
    float amount = 0.0f;
  };
  RecordingZone() : GeometryDamaged(1) {}
  void applyDamage(const crvVec3& point, float radius, float amount) override {
    hits.push_back({point, radius, amount});
  }
  std::vector<Hit> hits;
};

const RecordingZone& Zone(const Pointer<GeometryDamaged>& zone) { return dynamic_cast<const RecordingZone&>(*zone); }

class DamagingItemTest : public test::ItemTest {
 protected:
  // A damaging item named "house" with `zones` zones that are not part of its trees, so that only
  // the item's forwards reach them.
  Pointer<DamagingItem> MakeDamaging(int zones, bool withRoot) {
    Pointer<DamagingItem> item(new DamagingItem());
    item->setName(u"house");
    if (withRoot) item->insertNodesTree(test::MakeNode(u"body").get());
    for (int i = 0; i < zones; ++i) {
      Pointer<GeometryDamaged> zone(new RecordingZone());
      item->registerDamageZone(zone.get());
    }
    return item;
  }
};

TEST_F(DamagingItemTest, AnEmptyItemHasOneEmptyRootAndNoVolume) {
  Pointer<crv::EmptyItem> empty(new crv::EmptyItem());
  EXPECT_EQ(empty->getType(), crv::CRV_ITEM_EMPTY);
  ASSERT_EQ(empty->roots().size(), 1u);
  crv::Node1* root = empty->getNode(0);
  // Engine names are kept in lower case.
  EXPECT_EQ(std::u16string(root->getName()), u"emptyitemroot");
  EXPECT_TRUE(root->children().empty());
  EXPECT_TRUE(root->geometryNodes().empty());
  EXPECT_EQ(root->ownerItem(), empty.get());
  EXPECT_EQ(empty->collector(), nullptr);
  crv::BoundVolume volume;
  root->computeSubtreeBoundVolume(volume);
  EXPECT_TRUE(volume.isEmpty());
  EXPECT_FALSE(root->inScene());
  EXPECT_FALSE(empty->isInvalid());
}

TEST_F(DamagingItemTest, DamageReachesEveryZoneThenTheirStatesThenRootZero) {
  Pointer<DamagingItem> item = MakeDamaging(2, true);
  // The same zone registered twice takes every call twice; a null zone is ignored.
  item->registerDamageZone(item->damageZones()[0].get());
  item->registerDamageZone(nullptr);
  ASSERT_EQ(item->damageZones().size(), 3u);
  crv::Node1* root = item->getNode(0);
  root->setPosition({1.0f, 2.0f, 3.0f});
  item->notifyDamage({4.0f, 5.0f, 6.0f}, 7.0f, 8.0f, 99.0f);
  const RecordingZone& first = Zone(item->damageZones()[0]);
  const RecordingZone& second = Zone(item->damageZones()[1]);
  ASSERT_EQ(first.hits.size(), 2u);
  ASSERT_EQ(second.hits.size(), 1u);
  EXPECT_EQ(second.hits[0].point, (crvVec3{4.0f, 5.0f, 6.0f}));
  EXPECT_EQ(second.hits[0].radius, 7.0f);
  EXPECT_EQ(second.hits[0].amount, 8.0f);
  EXPECT_EQ(root->modelTransform().translation, (crvVec3{1.0f, 2.0f, 3.0f}));
}

TEST_F(DamagingItemTest, DamageWithoutZonesUpdatesRootZeroAndWithoutRootsDoesNothing) {
  Pointer<DamagingItem> bare = MakeDamaging(0, false);
  bare->notifyDamage({}, 1.0f, 1.0f, 0.0f);
  EXPECT_TRUE(bare->roots().empty());
  Pointer<DamagingItem> item = MakeDamaging(0, true);
  item->getNode(0)->setPosition({0.0f, 9.0f, 0.0f});
  item->notifyDamage({}, 1.0f, 1.0f, 0.0f);
  EXPECT_EQ(item->getNode(0)->modelTransform().translation, (crvVec3{0.0f, 9.0f, 0.0f}));
}

TEST_F(DamagingItemTest, ALargeObjectFlagIsLoggedAndKeptFromTheZonesWhileAGeometryFlagReachesThem) {
  Pointer<DamagingItem> item = MakeDamaging(2, true);
  log.Clear();
  item->setItemObjectFlag(1024);
  EXPECT_TRUE(item->testFlags(1024));
  EXPECT_EQ(Count(u"DamagingItem::setItemObjectFlag <house> ignored flag:1024"), 1u);
  for (const Pointer<GeometryDamaged>& zone : item->damageZones()) EXPECT_FALSE(zone->testFlags(1024));
  item->setItemObjectFlag(8);
  for (const Pointer<GeometryDamaged>& zone : item->damageZones()) EXPECT_TRUE(zone->testFlags(8));
  item->setItemGeometryFlag(2048);
  for (const Pointer<GeometryDamaged>& zone : item->damageZones()) EXPECT_TRUE(zone->testFlags(2048));
}

TEST_F(DamagingItemTest, ADisposedItemKeepsEmptyZoneEntriesThatEveryForwardSkips) {
  Pointer<DamagingItem> item = MakeDamaging(2, true);
  const Pointer<GeometryDamaged> kept = item->damageZones()[0];
  item->dispose();
  ASSERT_EQ(item->damageZones().size(), 2u);
  for (const Pointer<GeometryDamaged>& zone : item->damageZones()) EXPECT_FALSE(zone);
  // The item part stays until the item is destroyed.
  EXPECT_EQ(item->roots().size(), 1u);
  item->notifyDamage({}, 1.0f, 1.0f, 0.0f);
  item->changeShader(nullptr, nullptr);
  item->changeShaderParametersSet(nullptr, nullptr);
  item->setItemObjectFlag(4);
  item->setItemGeometryFlag(4);
  EXPECT_TRUE(Zone(kept).hits.empty());
  EXPECT_FALSE(kept->testFlags(4));
}

}  // namespace
