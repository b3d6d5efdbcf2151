/*
 * Checks the item controller in three groups: its actions on an attached item, the projection of a
 * point to the screen, and its saved form. The first group runs on a fixture whose effect scripts
 * report back through a callback, so the order of started effects can be read as a string of
 * letters. Effects take the path from a play call to either an immediate start or a queue, which
 * update empties as their times are reached. Many cases also try a controller without an item, a
 * null argument or a code outside its range. The archive group saves a controller, loads it into
 * another one, and compares queue, settings and item.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/Archive/EngineArchive.h"
#include "engine/Landscape/crvFireRangeFactory.h"
#include "engine/Landscape/crvFireRangeNode2.h"
#include "engine/Scene/crvSelectionNode.h"
#include "engine/Main/EngineClassRegistrations.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Renderer/AnimationClips.h"
#include "engine/Scene/AnimationInstances.h"
#include "engine/Renderer/AnimationTrack.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/NodeAnimator1.h"
#include "tests/engine/Archive/EngineArchivePass.h"
#include "tests/engine/Core/EngineLogCapture.h"
#include "tests/engine/Scene/EffectsFixture.h"

namespace test {
namespace {

// Adds two recorded effects to the effects fixture. The base set-up has to run first, since the
// item, the factory and the callback used afterwards come from it or build on it.
class ItemControllerTest : public EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    MakeItem();
    Factory().setAppEffectCallback(&Record);
    // The two descriptions differ only in param1, so a single letter tells which effect has
    // started.
    sound = Describe(u"fx/sound.lua", "effect_description = { { action_type = 7, param1 = 'a' } }");
    other = Describe(u"fx/other.lua", "effect_description = { { action_type = 7, param1 = 'b' } }");
  }
  // Joins the letters of the recorded calls in call order: "ba" means that the effect in other
  // started before the one in sound.
  std::u16string Started() const {
    std::u16string names;
    for (const Call& call : Calls()) names += call.param1;
    return names;
  }
  int32_t sound = -1;
  int32_t other = -1;
};

TEST_F(ItemControllerTest, AnEffectStartsNowOrAtTheFirstUpdateThatReachesIt) {
  // The third argument is the present time and the fourth the start time. Equal times start the
  // effect inside the call; a start only 0.001 later puts it in the queue.
  controller->playEffectAt(sound, false, 5.0f, 5.0f, nullptr);
  EXPECT_EQ(Started(), u"a");
  controller->playEffectAt(sound, false, 5.0f, 5.001f, nullptr);
  EXPECT_EQ(Started(), u"a");
  ASSERT_EQ(controller->pendingEffects().size(), 1u);
  // A null params pointer is queued as default parameters.
  EXPECT_EQ(controller->pendingEffects().front().params, crv::AnimationInstanceParams());
  controller->update(5.0005f);
  EXPECT_EQ(Started(), u"a");
  // Reaching the start time exactly is enough. The update at 5.0005 was still short of 5.001 and
  // started nothing.
  controller->update(5.001f);
  EXPECT_EQ(Started(), u"aa");
  EXPECT_TRUE(controller->pendingEffects().empty());
}

// Both effects are due at 2 and a single update at 3 starts them, so only their order in the queue
// can decide which comes first.
TEST_F(ItemControllerTest, EffectsQueuedForOneTimeStartInQueueOrder) {
  crv::AnimationInstanceParams params;
  params.value = 3.0f;
  controller->playEffectAt(other, false, 0.0f, 2.0f, &params);
  controller->playEffectAt(sound, false, 0.0f, 2.0f, nullptr);
  // The queue holds its own parameters. The test set only the value, yet reserved must be true in
  // the queued entry.
  EXPECT_TRUE(controller->pendingEffects().front().params.reserved);
  EXPECT_FLOAT_EQ(controller->pendingEffects().front().params.value, 3.0f);
  controller->update(3.0f);
  EXPECT_EQ(Started(), u"ba");
}

// A forward axis of (0, 1, 0) has no horizontal part, so there is no heading to keep. The terms
// that would carry it must be exactly 0; dividing by the zero length would give NaN and fail these
// comparisons.
TEST_F(ItemControllerTest, UprightOrientationOfAForwardAxisStraightUp) {
  crvMat34 up;
  up.z = {0, 1, 0};
  up.y = {0, 0, -1};
  const crvMat34 out = crv::ItemController::applyLandOrientation(up, crv::ItemController::kUpright);
  EXPECT_EQ(out.y.y, 1.0f);   // e4
  EXPECT_EQ(out.x.x, 0.0f);   // e0
  EXPECT_EQ(out.z.z, 0.0f);   // e8
  EXPECT_EQ(out.z.x, 0.0f);   // e2
  EXPECT_EQ(out.x.z, 0.0f);   // e6
}

TEST_F(ItemControllerTest, UprightOrientationKeepsTheHeading) {
  crvMat34 tilted;
  // Dropping the height of 0.5 leaves (0.6, 0, 0.8), whose length is sqrt(0.36 + 0.64) = 1. The
  // expected heading can therefore use the same two numbers.
  tilted.z = {0.6f, 0.5f, 0.8f};
  tilted.translation = {1, 2, 3};
  const crvMat34 out = crv::ItemController::applyLandOrientation(tilted, crv::ItemController::kUpright);
  EXPECT_FLOAT_EQ(out.z.x, 0.6f);
  EXPECT_FLOAT_EQ(out.z.z, 0.8f);
  EXPECT_EQ(out.z.y, 0.0f);
  EXPECT_EQ(out.y, (crvVec3{0, 1, 0}));
  EXPECT_EQ(out.translation, tilted.translation);
  // Types 2 and 7 both return the matrix unchanged. After the two calls the message about an
  // unknown type must be in the log, so a bad type is reported without altering the placement.
  EXPECT_EQ(crv::ItemController::applyLandOrientation(tilted, 2), tilted);
  EXPECT_EQ(crv::ItemController::applyLandOrientation(tilted, 7), tilted);
  EXPECT_TRUE(Logged(u"\"Unknown land orientation type\" && 0"));
}

TEST_F(ItemControllerTest, NodeCodesAreClampedToTheLists) {
  crv::Pointer<crv::Node1> none(new crv::Node1());
  none->setFunctionBit(crv::FN_NONE);
  none->setPosition({1, 0, 0});
  crv::Pointer<crv::Node1> last(new crv::Node1());
  last->setFunctionBit(crv::FN_TOTAL - 1);
  last->setPosition({0, 0, 63});
  item->addChildNode(root.get(), none.get());
  item->addChildNode(root.get(), last.get());
  crvMat34 out;
  controller->getNodeWorldTransformation(out, 0, 0);
  EXPECT_EQ(out.translation, (crvVec3{1, 0, 0}));
  // Code 70 lies past the last list and is clamped to FN_TOTAL - 1, which finds the node placed at
  // z = 63.
  controller->getNodeWorldTransformation(out, 70, 0);
  EXPECT_EQ(out.translation, (crvVec3{0, 0, 63}));
  // Filled with other values first, so that the identity expected below proves the matrix was
  // written and not merely left alone.
  out.translation = {5, 5, 5};
  controller->getNodeWorldTransformation(out, 9, 0);
  EXPECT_EQ(out, crvMat34());
  EXPECT_TRUE(Logged(u"crv::ItemController::getNodeWorldTransformation: can't find bone FN_FIRE1 for"));
  EXPECT_EQ(controller->getNodeLocalTransformation(9, 3), crvMat34());
}

// A second selection must reuse the existing node: still one node in the list and one animation on
// it, but with the new colour. Deselecting removes the node altogether.
TEST_F(ItemControllerTest, TheSelectionRingIsMadeOnceThenReAnimated) {
  controller->setSelection(true, 0xFF00FF00u);
  controller->setSelection(true, 0xFFFF0000u);
  ASSERT_EQ(item->functionNodes(crv::FN_SELECTION).size(), 1u);
  auto* ring = dynamic_cast<crv::crvSelectionNode*>(Node(crv::FN_SELECTION));
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(ring->animationCount(), 1);
  EXPECT_EQ(ring->color(), 0xFFFF0000u);
  EXPECT_EQ(ring->parent(), root.get());
  controller->setSelection(false, 0);
  EXPECT_EQ(item->functionNodes(crv::FN_SELECTION).size(), 0u);
}

// One node carries a cluster for each colour in use, here 0 from setFireRange and 1 from
// showFireRange. It stays on the item until the last colour is gone.
TEST_F(ItemControllerTest, TheFireRangeNodeGoesWithItsLastCluster) {
  controller->setFireRange(1, 2, 3, 0);
  // Sets the values that the following showFireRange uses for its colour; they are found again in
  // the cluster of colour 1.
  controller->setFireRangeParams(4, 5, 6);
  controller->showFireRange(true, 1);
  ASSERT_EQ(item->functionNodes(crv::FN_FIRERANGE).size(), 1u);
  auto* node = dynamic_cast<crv::crvFireRangeNode2*>(Node(crv::FN_FIRERANGE));
  ASSERT_NE(node, nullptr);
  // The values live in the colour's cluster of the scene's factory.
  const crv::FireRangeCluster* cluster = crv::SceneManager::instance()->fireRangeFactory().findCluster(1);
  ASSERT_NE(cluster, nullptr);
  EXPECT_EQ(*cluster->params(node), (crv::FireRangeParams{4, 5, 6}));
  controller->removeFireRange(7);  // never set: the node keeps its clusters
  EXPECT_EQ(node->colours().size(), 2u);
  // Taking away colour 0 leaves colour 1, so the node must remain. Hiding colour 1 below removes
  // the last one and the node with it.
  controller->removeFireRange(0);
  EXPECT_EQ(item->functionNodes(crv::FN_FIRERANGE).size(), 1u);
  controller->showFireRange(false, 1);
  EXPECT_EQ(item->functionNodes(crv::FN_FIRERANGE).size(), 0u);
}

TEST_F(ItemControllerTest, SelectionRadiusFollowsTheItemKind) {
  // An empty item's kind (the empty items have no class of their own yet).
  struct EmptyKind : crv::Item {
    // The kind is set from a derived class because setType is not open to outside callers.
    EmptyKind() { setType(crv::CRV_ITEM_EMPTY); }
  };
  crv::Pointer<crv::Item> empty(new EmptyKind());
  crv::Pointer<crv::ItemController> fresh(new crv::ItemController());
  fresh->attachItem(empty.get());
  EXPECT_EQ(fresh->getSelectionRadius(), 1.0f);
  crv::Pointer<crv::Item> plain(new crv::Item());
  // Attaching a second item replaces the first, and the radius follows the new item's kind: 10
  // instead of 1.
  fresh->attachItem(plain.get());
  EXPECT_EQ(fresh->getSelectionRadius(), 10.0f);  // no root: the default of items
}

TEST_F(ItemControllerTest, MarkingWithoutAnItemIsLoggedAndStillMarksTheController) {
  crv::Pointer<crv::ItemController> bare(new crv::ItemController());
  bare->markByFlag(0x10);
  EXPECT_TRUE(bare->testFlags(0x10));
  EXPECT_TRUE(Logged(u"No item to Mark By Flag"));
  // With an item attached, the mark goes on to the item and to its root node.
  controller->markByFlag(0x20);
  EXPECT_TRUE(item->testFlags(0x20));
  EXPECT_TRUE(root->testFlags(0x20));
}

TEST_F(ItemControllerTest, ControllerScriptsAreFoundByTheirNamesAsWritten) {
  // The script has to be in the file table before the call, because the controller looks it up by
  // name when the turn is requested.
  Files()[u"data/SpecialEffects/descriptions/rotateweapon1.lua"] =
      "effect_description = { { action_type = 4, attach_to = 7 } }";
  controller->rotateWeapon(1, 90.0f, 0.0f, 2.0f);
  // The set-up has already described two effects, so this script gets id 2. Describing another one
  // there would shift the number.
  EXPECT_EQ(Factory().findByName(crv::ItemController::kRotateWeapon1Script, false), 2);
  // No update runs after the request, so the turn must already be active on the tower when
  // rotateWeapon returns.
  auto* turn = dynamic_cast<crv::RotateAnimationInstance*>(Node(crv::FN_GUNTOWER1)->activeAnimator()->rotationInstance());
  ASSERT_NE(turn, nullptr);
  EXPECT_TRUE(turn->turnMode());
  // A missing script and an index outside the table start nothing.
  controller->rotateRoot(10.0f, 0.0f, 1.0f);
  controller->rotateWeapon(40, 10.0f, 0.0f, 1.0f);
  EXPECT_TRUE(controller->pendingEffects().empty());
}

TEST_F(ItemControllerTest, WeaponsAimTheirOwnTowerAndAimingAlongADirectionAllowsForATurnedParent) {
  // The item's root turned a quarter to the right: heading 0 for the tower means world +x.
  crvMat33 turned;
  turned.x = {0.0f, 0.0f, -1.0f};
  turned.z = {1.0f, 0.0f, 0.0f};
  root->setLocalRotation(turned);
  const crvVec3 along{0.0f, 0.0f, 2.0f};
  // The direction is given in world space and need not have length 1. Under the turned root, world
  // +z is -x in the tower's own space, so the tower has to turn a quarter against its parent for
  // its world forward axis to become (0, 0, 1).
  controller->aimWeaponAt(1, &along);
  const crvVec3 forward = Node(crv::FN_GUNTOWER1)->getWorldTransformation().z;
  EXPECT_NEAR(forward.x, 0.0f, 1e-6f);
  EXPECT_NEAR(forward.z, 1.0f, 1e-6f);
  // The other tower is untouched, and no direction changes nothing.
  EXPECT_EQ(Node(crv::FN_GUNTOWER0)->getWorldTransformation().z, (crvVec3{1.0f, 0.0f, 0.0f}));
  // A null direction is accepted and leaves the tower where it was.
  controller->aimWeaponAt(0, nullptr);
  EXPECT_EQ(Node(crv::FN_GUNTOWER0)->getWorldTransformation().z, (crvVec3{1.0f, 0.0f, 0.0f}));
  // Weapon 0 (and any weapon not above 0) is the first tower: up a quarter turn.
  controller->aimWeapon(-3, 0.0f, 1.5707964f);
  EXPECT_NEAR(Node(crv::FN_GUNTOWER0)->getWorldTransformation().z.y, 1.0f, 1e-6f);
}

TEST_F(ItemControllerTest, OnlyStatesOfTheClipTableArePlayedAndHidingEmptiesTheQueue) {
  // Without a clip table there is no valid state, so the index stays at -1.
  controller->playAnimation(0, 1.0f, 0.0f, true);
  EXPECT_EQ(item->stateIndex(), -1);
  crv::Pointer<crv::AnimationTrack> track(new crv::AnimationTrack());
  track->SetAnimationSequenceInfo(0, true, 0.0f, 1.0f, "loop");
  crv::Pointer<crv::AnimationClips> clips(new crv::AnimationClips());
  // Two entries make 0 and 1 the valid states. The calls with 2 and -1 test just past either end
  // and must be ignored.
  clips->push_back(crv::r_AnimationDescription(track.get(), 0));
  clips->push_back(crv::r_AnimationDescription(track.get(), 0));
  item->animator().setClipTable(clips.get());
  controller->playAnimation(2, 1.0f, 0.0f, true);
  controller->playAnimation(-1, 1.0f, 0.0f, true);
  EXPECT_EQ(item->stateIndex(), -1);
  controller->playAnimation(1, 1.0f, 0.0f, false);
  EXPECT_EQ(item->stateIndex(), 1);
  EXPECT_FALSE(item->animator().empty());
  // Hiding must also drop what is still queued, or the clip would go on for an item that is not
  // shown.
  controller->setHidden(true);
  EXPECT_TRUE(item->animator().empty());
  // The item belongs to the fixture and outlives the local table, so the table is taken off while
  // it still exists.
  item->animator().setClipTable(nullptr);
}

TEST_F(ItemControllerTest, DamageReachesTheItem) {
  struct Hit : crv::Item {
    // Records one row for each notification, with only the x of the point, so that the arguments
    // can be compared as plain numbers.
    void notifyDamage(const crvVec3& point, float a, float b, float percent) override {
      hits.push_back({point.x, a, b, percent});
    }
    std::vector<std::vector<float>> hits;
  };
  crv::Pointer<Hit> hit(new Hit());
  crv::Pointer<crv::ItemController> own(new crv::ItemController());
  // With no item attached the damage goes nowhere. The single row expected at the end comes from
  // the second call.
  own->applyDamage({1.0f, 0.0f, 0.0f}, 2.0f, 3.0f, 50.0f);
  own->attachItem(hit.get());
  own->applyDamage({1.0f, 0.0f, 0.0f}, 2.0f, 3.0f, 50.0f);
  EXPECT_EQ(hit->hits, (std::vector<std::vector<float>>{{1.0f, 2.0f, 3.0f, 50.0f}}));
}

TEST_F(ItemControllerTest, TheScreenPositionComesThroughTheMainCamerasMatrices) {
  // The engine's main camera stands at (500, 100, 500) looking along -z.
  crv::Renderer& renderer = *crv::Renderer::pRenderer;
  crvMat34 ahead;
  // The point lies on the camera's axis, 100 units ahead, and so lands in the middle of the
  // screen. The expected value halves the size as an integer before converting it, which matters
  // for an odd size.
  ahead.translation = {500.0f, 100.0f, 400.0f};
  item->setTransform(ahead);
  crvVec3 out;
  controller->getScreenPosition(out);
  EXPECT_EQ(out.x, static_cast<float>(renderer.getScreenWidth() / 2));
  EXPECT_EQ(out.y, static_cast<float>(renderer.getScreenHeight() / 2));
  EXPECT_GT(out.z, 0.0f);
  EXPECT_LT(out.z, 1.0f);
  // Right (its right is -x) and up on the screen: larger x, smaller y.
  ahead.translation = {490.0f, 110.0f, 400.0f};
  item->setTransform(ahead);
  controller->getScreenPosition(out);
  EXPECT_GT(out.x, static_cast<float>(renderer.getScreenWidth() / 2));
  EXPECT_LT(out.y, static_cast<float>(renderer.getScreenHeight() / 2));
  crv::Pointer<crv::ItemController> empty(new crv::ItemController());
  // The result still holds the last position, so the zeros expected here show that a controller
  // without an item overwrites it.
  empty->getScreenPosition(out);
  EXPECT_EQ(out, crvVec3{});
}

TEST(ProjectToScreen, MapsClipSpaceToPixelsAndRefusesAZeroW) {
  crv::STRIDE_FLOAT16 identity;
  // Fills the diagonal, elements 0, 5, 10 and 15. The test relies on the other elements being zero
  // after construction.
  for (int i = 0; i < 4; ++i) identity.m[i * 5] = 1.0f;
  crvVec3 out;
  crv::projectToScreen(out, {0.5f, -0.5f, 0.25f}, identity, identity, 800, 600);
  // Clip coordinates from -1 to 1 are spread over the pixels with y pointing down: (0.5 + 1) / 2 *
  // 800 = 600 and (1 + 0.5) / 2 * 600 = 450. The depth is passed through.
  EXPECT_EQ(out, (crvVec3{600, 450, 0.25f}));
  crv::STRIDE_FLOAT16 flat = identity;
  flat.m[15] = 0.0f;  // W = 0
  out = {1, 1, 1};
  crv::projectToScreen(out, {0.5f, 0.5f, 0.5f}, identity, flat, 800, 600);
  EXPECT_EQ(out, (crvVec3{0, 0, 0}));
  crv::STRIDE_FLOAT16 tiny = identity;
  // W is tiny but not zero, so the division does take place: 0.5 / 1e-30 is about 5e29, which no
  // pixel coordinate can hold, and x becomes 0.
  tiny.m[15] = 1e-30f;
  crv::projectToScreen(out, {0.5f, 0.5f, 0.5f}, identity, tiny, 800, 600);
  EXPECT_EQ(out.x, 0.0f);  // beyond the pixel range
  // A NaN in one coordinate must clear all three results, not just its own.
  crv::projectToScreen(out, {std::numeric_limits<float>::quiet_NaN(), 0, 0}, identity, identity, 800, 600);
  EXPECT_EQ(out, (crvVec3{0, 0, 0}));
}

}  // namespace
}  // namespace test


namespace test {
namespace {

TEST(ItemControllerArchive, KeepsItsQueuedEffectsAndSettingsOverASaveAndLoad) {
  crv::Pointer<crv::ItemController> saved(new crv::ItemController());
  crv::AnimationInstanceParams params;
  params.value = 45.0f;
  // The start time 4 is later than the present time 0, so the effect is only queued and its id is
  // not needed to name a real description.
  saved->playEffectAt(3, true, 0.0f, 4.0f, &params);
  saved->playEffectAt(1, false, 0.0f, 6.0f, nullptr);
  saved->moveRoot({1, 2, 3}, 0.0f, 1.0f, false);  // no factory: only the direction changes
  saved->setSelectionRadius(7.5f);
  saved->setFireRangeParams(1, 2, 3);
  saved->setLandOrientationType(1);
  const std::vector<uint8_t> bytes = SavePass([&](kv::Archive& ar) { crv::archive::embedded(ar, *saved); });

  crv::Pointer<crv::ItemController> loaded(new crv::ItemController());
  // Leaves an entry in the target, so that a load which appended would end with three effects
  // instead of two.
  loaded->playEffectAt(9, false, 0.0f, 1.0f, nullptr);  // replaced by the load
  ASSERT_TRUE(LoadPass(bytes, [&](kv::Archive& ar) { crv::archive::embedded(ar, *loaded); }));
  ASSERT_EQ(loaded->pendingEffects().size(), 2u);
  EXPECT_EQ(loaded->pendingEffects().front().effectId, 3);
  EXPECT_TRUE(loaded->pendingEffects().front().stopFlag);
  EXPECT_EQ(loaded->pendingEffects().front().params, saved->pendingEffects().front().params);
  EXPECT_EQ(loaded->pendingEffects().back().startTime, 6.0f);
  EXPECT_FALSE(loaded->isForward());
  EXPECT_EQ(loaded->getSelectionRadius(), 7.5f);
  EXPECT_EQ(loaded->getFireRangeParams(), (crvVec3{1, 2, 3}));
  EXPECT_EQ(loaded->getLandOrientationType(), 1);
  // The saved controller had no item, and the loaded one must report null as well.
  EXPECT_EQ(loaded->getItem(), nullptr);
  // Saving the loaded controller writes the same bytes.
  EXPECT_EQ(SavePass([&](kv::Archive& ar) { crv::archive::embedded(ar, *loaded); }), bytes);
}

TEST(ItemControllerArchive, AnItemWrittenElsewhereInTheArchiveIsTheControllersItemAgain) {
  // Loading a cross reference creates the object by its class tag, so the classes must be
  // registered beforehand.
  ASSERT_TRUE(crv::RegisterEngineClasses());
  crv::Pointer<crv::Item> item(new crv::Item());
  item->setName(u"tank");
  crv::Pointer<crv::ItemController> saved(new crv::ItemController());
  saved->attachItem(item.get());
  crv::Item* written = item.get();
  const std::vector<uint8_t> bytes = SavePass([&](kv::Archive& ar) {
    // The item is written before the controller that refers to it, and the load below reads them
    // in the same order.
    crv::archive::crossReference(ar, written);  // as the scene manager writes its items
    crv::archive::embedded(ar, *saved);
  });

  crv::Item* read = nullptr;
  crv::Pointer<crv::ItemController> loaded(new crv::ItemController());
  ASSERT_TRUE(LoadPass(bytes, [&](kv::Archive& ar) {
    crv::archive::crossReference(ar, read);
    crv::archive::embedded(ar, *loaded);
  }));
  // Takes over the item from the raw pointer before the first check that could leave the test
  // early.
  const crv::Pointer<crv::Item> owner(read);
  ASSERT_NE(read, nullptr);
  // Compares addresses: the controller must refer to the very item read before it, not to a second
  // copy.
  EXPECT_EQ(loaded->getItem(), read);
  EXPECT_EQ(std::u16string(read->getName()), u"tank");
}

TEST(ItemControllerArchive, AnEffectCountBeyondTheBytesLeftFailsTheLoad) {
  test::EngineLogCapture log;
  crv::Pointer<crv::ItemController> saved(new crv::ItemController());
  saved->playEffectAt(1, false, 0.0f, 6.0f, nullptr);
  std::vector<uint8_t> bytes = SavePass([&](kv::Archive& ar) { crv::archive::embedded(ar, *saved); });
  // The list's count follows the flag; make it huge.
  const std::vector<uint8_t> none = SavePass([&](kv::Archive& ar) {
    crv::Pointer<crv::ItemController> empty(new crv::ItemController());
    crv::archive::embedded(ar, *empty);
  });
  size_t at = 0;
  while (at < none.size() && none[at] == bytes[at]) ++at;  // the first byte that differs is the count's
  ASSERT_LT(at, bytes.size());
  // Overwrites the count so that it claims far more effects than the remaining bytes can hold.
  bytes[at] = 0xFF;
  bytes[at + 1] = 0xFF;
  bytes[at + 2] = 0xFF;
  crv::Pointer<crv::ItemController> loaded(new crv::ItemController());
  // The load has to report failure and leave no partly read effects in the queue.
  EXPECT_FALSE(LoadPass(bytes, [&](kv::Archive& ar) { crv::archive::embedded(ar, *loaded); }));
  EXPECT_TRUE(loaded->pendingEffects().empty());
}

}  // namespace
}  // namespace test
