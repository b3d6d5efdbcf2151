// Item appearance: transparency and its restore, highlight, fading, random colours, and the two
// named properties with the height-map adjustment set.
#include <gtest/gtest.h>

#include "engine/Core/CosmeticRandom.h"
#include "engine/Renderer/AnimationClips.h"
#include "engine/Scene/ItemController.h"
#include "engine/Scene/KeyframeAnimator.h"
#include "tests/engine/Scene/AnimationFixture.h"
#include "tests/engine/Scene/ItemFixture.h"

namespace {

using Colour = crv::GeometryNode::Colour;
using test::ItemTest;

// Reaches through the item's first node to its first geometry without any check, so an item passed
// here needs a node 0 with at least one geometry attached. The reference is borrowed and must not
// be used after the item is gone.
crv::GeometryNode& GeometryOf(crv::Item& item) { return *item.getNode(0)->geometryNodes()[0]; }

TEST_F(ItemTest, TransparencyBelowOneBlendsAndFullOpacityRestoresTheAlphas) {
  struct Case {
    float alpha;
    float geometryAlpha;
    bool translucent;
  };
  // The alpha is clamped to 0..1 before it reaches the materials: -0.2 becomes 0 and still counts
  // as translucent, while 1.7 becomes 1 and is treated exactly like 1.0.
  const Case cases[] = {{0.5f, 0.5f, true}, {-0.2f, 0.0f, true}, {1.0f, 1.0f, false}, {1.7f, 1.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alpha);
    crv::Pointer<crv::Item> item = MakeItem(false);
    item->setTransparency(c.alpha, 3);
    EXPECT_EQ(GeometryOf(*item).diffuse().a, c.geometryAlpha);
    EXPECT_EQ(GeometryOf(*item).ambient().a, c.geometryAlpha);
    EXPECT_EQ(item->translucent(), c.translucent);
    // A blend mode of -1 means that none is set. The 3 passed in is ignored for the opaque cases,
    // although the call is the same.
    EXPECT_EQ(GeometryOf(*item).blendMode(), c.translucent ? 3 : -1);
  }
  // The opaque cases above began with an opaque item, so they could not show a restore. Here one
  // item goes down to 0.5 and back, which leaves something to undo.
  crv::Pointer<crv::Item> item = MakeItem(false);
  item->setTransparency(0.5f, 3);
  EXPECT_TRUE(GeometryOf(*item).testFlags(crv::GeometryNode::kSkipAlphaDistance));
  item->setTransparency(1.0f, 3);
  EXPECT_EQ(GeometryOf(*item).diffuse().a, 1.0f);
  EXPECT_EQ(GeometryOf(*item).ambient().a, 1.0f);
  EXPECT_FALSE(item->translucent());
  EXPECT_EQ(GeometryOf(*item).blendMode(), -1);
}

// The controller keeps no transparency state that the test could read; its effect is checked on
// the attached item and on that item's geometry.
TEST_F(ItemTest, TransparencyThroughTheControllerIsTheItemsOwn) {
  crv::Pointer<crv::Item> item = MakeItem(false);
  crv::Pointer<crv::ItemController> controller(new crv::ItemController());
  controller->attachItem(item.get());
  controller->setTransparency(0.5f, 3);
  EXPECT_TRUE(item->translucent());
  EXPECT_EQ(GeometryOf(*item).diffuse().a, 0.5f);
  EXPECT_EQ(GeometryOf(*item).blendMode(), 3);
  EXPECT_TRUE(GeometryOf(*item).testFlags(crv::GeometryNode::kSkipAlphaDistance));
  // Full opacity gives the materials back: no blend mode, no highlight, opaque colours.
  const Colour red{1.0f, 0.0f, 0.0f, 0.5f};
  // The highlight goes on while the item is still half transparent, so the opaque call below has
  // two changes to undo. Its colour has alpha 0.5, which must not survive either: the final alphas
  // are 1.
  item->setHighlight(&red, &red, false);
  // Without this check the later test for no highlight would also pass if the highlight had never
  // been set.
  ASSERT_TRUE(GeometryOf(*item).highlighted());
  controller->setTransparency(1.0f, 3);
  EXPECT_FALSE(item->translucent());
  EXPECT_FALSE(GeometryOf(*item).highlighted());
  EXPECT_EQ(GeometryOf(*item).blendMode(), -1);
  EXPECT_EQ(GeometryOf(*item).diffuse().a, 1.0f);
  EXPECT_EQ(GeometryOf(*item).ambient().a, 1.0f);
}

// The third argument of setHighlight selects between setting (false) and restoring (true). The
// saved colours must be taken at the first highlight only.
TEST_F(ItemTest, TwoHighlightsAndOneRestoreBringBackTheColoursFromBeforeTheFirst) {
  crv::Pointer<crv::Item> item = MakeItem(false);
  const Colour before{0.2f, 0.3f, 0.4f, 1.0f};
  const Colour ambient{0.1f, 0.1f, 0.1f, 1.0f};
  item->setMaterialColors(&before, &ambient);
  // A restore without a highlight changes nothing.
  const Colour red{1.0f, 0.0f, 0.0f, 0.5f};
  // Red is passed along with the restore, yet the diffuse colour stays as it was: restoring does
  // not read the colours given.
  item->setHighlight(&red, &red, true);
  EXPECT_EQ(GeometryOf(*item).diffuse(), before);

  item->setHighlight(&red, &red, false);
  EXPECT_TRUE(GeometryOf(*item).highlighted());
  EXPECT_EQ(GeometryOf(*item).blendMode(), 0);
  const Colour green{0.0f, 1.0f, 0.0f, 1.0f};
  // The second highlight replaces the visible colour but must leave the saved one alone. If it
  // saved again, the restore would bring back red instead of the colours set at the start.
  item->setHighlight(&green, &green, false);
  EXPECT_EQ(GeometryOf(*item).diffuse(), green);
  // Null colours are valid here because a restore takes its colours from what was saved.
  item->setHighlight(nullptr, nullptr, true);
  EXPECT_EQ(GeometryOf(*item).diffuse(), before);
  EXPECT_EQ(GeometryOf(*item).ambient(), ambient);
  EXPECT_FALSE(GeometryOf(*item).highlighted());
  EXPECT_FALSE(item->highlighted());
}

// The stored blend distance is three times the square of the radius or distance used, so expected
// values have to be worked out in squared units.
TEST_F(ItemTest, FadingByTheBoundRadiusSetsThreeRadiiSquaredOnEveryCollectedGeometry) {
  crv::Pointer<crv::Item> item(new crv::Item());
  crv::Pointer<crv::Node1> root = test::MakeNode(u"house");
  // A box whose half diagonal is 2.
  root->attachGeometry(test::MakeBoxGeometry({-2.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}).get(), crv::Node1::kRigid);
  item->insertNodesTree(root.get());
  // The item stands 5 units from the origin, yet the expected value below is still built from
  // radius 2 alone, so the position must not enter the result.
  item->setPosition({0.0f, 0.0f, 5.0f});
  // A negative distance selects the bound radius: 3 * 2 * 2 = 12.
  item->setFadeDistance(-1.0f, false);
  EXPECT_FLOAT_EQ(GeometryOf(*item).blendDistance(), 12.0f);
  EXPECT_TRUE(GeometryOf(*item).testFlags(32768));
  // A positive distance is used in place of the radius: 3 * 2.5 * 2.5 = 18.75.
  item->setFadeDistance(2.5f, false);
  EXPECT_FLOAT_EQ(GeometryOf(*item).blendDistance(), 18.75f);
  // A distance of 0 switches distance blending off.
  item->setFadeDistance(0.0f, false);
  EXPECT_TRUE(GeometryOf(*item).testFlags(crv::GeometryNode::kSkipAlphaDistance));
}

// Returns the same number from each draw until the test changes it, which makes the colour
// computation predictable.
class FixedRandom final : public crv::CosmeticRandomSource {
 public:
  int32_t Draw() override { return next; }
  // Seeding is ignored, so that it cannot disturb the value chosen by the test.
  void Seed(uint32_t) override {}
  int32_t next = 0;
};

TEST_F(ItemTest, ARandomColourBetweenEqualColoursIsThatColourWithFullAlpha) {
  FixedRandom random;
  // The installed source is shared state outside the item. The one found here is put back at the
  // end, because the replacement lives on this test's stack and must not stay installed after it
  // returns.
  crv::CosmeticRandomSource* previous = crv::CosmeticRandomSource::Installed();
  crv::CosmeticRandomSource::Install(&random);
  crv::Pointer<crv::Item> item = MakeItem(false);
  for (const int32_t draw : {0, 12345, 32767}) {
    SCOPED_TRACE(draw);
    random.next = draw;
    // The first three values are one end of the range and the last three the other. With equal
    // ends the draw has no influence, whether it is 0 or 32767. Alpha is not among the arguments
    // and comes out as 1.
    item->setRandomDiffuseMaterial(0.3f, 0.6f, 0.9f, 0.3f, 0.6f, 0.9f);
    EXPECT_EQ(GeometryOf(*item).diffuse(), (Colour{0.3f, 0.6f, 0.9f, 1.0f}));
    item->setRandomAmbientMaterial(0.7f, 0.1f, 0.2f, 0.7f, 0.1f, 0.2f);
    EXPECT_EQ(GeometryOf(*item).ambient(), (Colour{0.7f, 0.1f, 0.2f, 1.0f}));
  }
  // Half way between two colours.
  random.next = 16384;
  // A draw of 16384 out of 32768 is a share of 0.5, so the channels become 0.5 * 1, 0.5 * 0.5 and
  // 0.5 * 0.25.
  item->setRandomDiffuseMaterial(0.0f, 0.0f, 0.0f, 1.0f, 0.5f, 0.25f);
  EXPECT_EQ(GeometryOf(*item).diffuse(), (Colour{0.5f, 0.25f, 0.125f, 1.0f}));
  crv::CosmeticRandomSource::Install(previous);
}

TEST_F(ItemTest, AdjustHmapJoinsTheSetOnceByItsExactNameAndLeavesItWhenReset) {
  crv::Pointer<crv::Item> item = MakeItem(false);
  // This name differs from the real one only in its letter case and must have no effect on the
  // flag or the set.
  item->SetBoolProperty("adjusthmap", true);
  EXPECT_EQ(crv::Item::heightMapAdjustmentCount(), 0u);
  EXPECT_FALSE(item->adjustHmap());
  item->SetBoolProperty("AdjustHmap", true);
  // Setting the property a second time must not enter the item twice; the count below stays at 1.
  item->SetBoolProperty("AdjustHmap", true);
  EXPECT_EQ(crv::Item::heightMapAdjustmentCount(), 1u);
  EXPECT_TRUE(item->adjustHmap());
  item->SetBoolProperty("AdjustHmap", false);
  EXPECT_EQ(crv::Item::heightMapAdjustmentCount(), 0u);
}

TEST_F(ItemTest, ADestroyedItemLeavesTheAdjustmentSetAndTheFlushStampsTheOthers) {
  // The height maps live in the physics manager, which a started scene has.
  scene.init(nullptr);
  scene.setHeightMap(std::make_unique<crv::HeightMap>());
  {
    // This pointer is the item's only owner here, so the closing brace destroys an item that is
    // still waiting. The set therefore does not keep its items alive, and destruction has to take
    // the entry out before a flush could visit it.
    crv::Pointer<crv::Item> destroyed = MakeItem(false);
    destroyed->SetBoolProperty("AdjustHmap", true);
  }
  EXPECT_EQ(crv::Item::heightMapAdjustmentCount(), 0u);

  crv::Pointer<crv::Item> trench = MakeItem(false);
  trench->SetName("trench");
  trench->SetBoolProperty("AdjustHmap", true);
  // This item has no nodes. The flush reports it by name and makes no stamp for it, but still
  // drops it from the set, so it is not tried again.
  crv::Pointer<crv::Item> unloaded(new crv::Item());
  unloaded->SetName("crater");
  unloaded->SetBoolProperty("AdjustHmap", true);
  ASSERT_EQ(crv::Item::heightMapAdjustmentCount(), 2u);
  crv::Item::flushHeightMapAdjustments();
  EXPECT_EQ(crv::Item::heightMapAdjustmentCount(), 0u);
  EXPECT_EQ(Count(u"crater was not loaded, could not add to HMAP!"), 1u);
  const auto& stamps = scene.heightMap()->itemStamps();
  ASSERT_EQ(stamps.size(), 1u);
  EXPECT_EQ(stamps[0].item, u"trench");
  EXPECT_EQ(stamps[0].mode, 2);
  EXPECT_TRUE(stamps[0].removeMesh);
  EXPECT_EQ(renderer.terrainHeightTextureBuilds(), 1);
  // An empty set asks for no rebuild.
  crv::Item::flushHeightMapAdjustments();
  EXPECT_EQ(renderer.terrainHeightTextureBuilds(), 1);
}

TEST_F(ItemTest, ARemovedItemLeavesTheAdjustmentSet) {
  crv::Pointer<crv::Item> item = MakeItem(true);
  item->SetBoolProperty("AdjustHmap", true);
  item->removeFromScene(&scene, false);
  // The item is still alive through the local pointer, so it must have left the set by being
  // removed from the scene, not by being destroyed.
  EXPECT_FALSE(crv::Item::isAwaitingHeightMapAdjustment(item.get()));
}

// WaitAnimation with a real clip table: the renderer of the animation fixture.
class ItemWaitAnimationTest : public test::AnimationTest {
 protected:
  // Built on the fixture's renderer. As a member of the derived class it is destroyed before the
  // base that holds the renderer.
  crv::SceneManager scene{&renderer};
};

TEST_F(ItemWaitAnimationTest, WaitAnimationHidesTheItemUntilAQueuedClipStarts) {
  crv::Pointer<crv::AnimationTrack> track = test::MakeTrack(u"body", 100, {{0.0f, 2.0f, false, "open"}});
  crv::AnimTracksCollection collection;
  crv::AnimationClips& clips = collection.addTrack(track.get());
  crv::Pointer<crv::Item> item(new crv::Item());
  crv::Pointer<crv::Node1> root = test::MakeNode(u"body");
  root->attachGeometry(test::MakeGeometry().get(), crv::Node1::kRigid);
  item->insertNodesTree(root.get());
  item->animator().setClipTable(&clips);

  // Hides the geometry at once, before any clip has been queued.
  item->SetBoolProperty("WaitAnimation", true);
  EXPECT_TRUE(root->geometryNodes()[0]->hidden());
  // The last argument is the start time. The update at 4 comes too early and leaves the item
  // hidden; the one at 5 starts the clip, which clears the waiting flag and shows the geometry
  // again.
  item->animator().enqueue(0, 1.0f, 0.0f, false, 5.0f);
  item->animator().update(4.0f, 0.04f);
  EXPECT_TRUE(root->geometryNodes()[0]->hidden());
  item->animator().update(5.0f, 0.04f);
  EXPECT_FALSE(item->waitAnimation());
  EXPECT_FALSE(root->geometryNodes()[0]->hidden());
}

}  // namespace
