/*
 * Plays effect descriptions, written as short Lua texts, on a small item and checks what they
 * leave behind, such as child nodes, recorded particle calls, flash lights, craters and node
 * animations. A test hands a text to Describe, which serves it as a file and returns the
 * description's id. The id then goes through the controller for effects bound to the item, or
 * through the factory for effects at a given position, which start in a later update. The fixture
 * clears the flash lights and callback records between tests.
 */
#include <gtest/gtest.h>

#include "engine/Landscape/MonoGeomNode.h"
#include "engine/Landscape/Trail.h"
#include "engine/Scene/AnimationInstances.h"
#include "engine/Scene/Effect.h"
#include "engine/Scene/NodeAnimator1.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Scene/crvShellHoleMap.h"
#include "tests/engine/Scene/EffectsFixture.h"

namespace test {
namespace {

class EffectPlaybackTest : public EffectsTest {
 protected:
  // The base set-up comes first because it starts the engine; MakeItem then builds the nodes and
  // the controller that Play and Children rely on.
  void SetUp() override {
    EffectsTest::SetUp();
    MakeItem();
  }
  void Play(int32_t id, bool stopFlag = false, const crv::AnimationInstanceParams* params = nullptr) {
    controller->playEffectAt(id, stopFlag, 1.0f, 1.0f, params);
  }
  size_t Children(uint32_t code) const { return Node(code)->children().size(); }
};

TEST_F(EffectPlaybackTest, AGroupKeepsOneEffectNodePerNode) {
  // The number in attach_to picks the node: 6 reaches FN_GUNTOWER0, 7 reaches FN_GUNTOWER1 and 4
  // reaches FN_ROOT, while 9 and 12 match no node of this item. Both descriptions share group 2 on
  // the same tower.
  const int32_t smoke = Describe(u"fx/smoke.lua", "effect_description = { { source_name = 'smoke', class = 70, attach_to = 6, groupID = 2 } }");
  const int32_t fire = Describe(u"fx/fire.lua", "effect_description = { { source_name = 'fire', class = 70, attach_to = 6, groupID = 2 } }");
  Play(smoke);
  Play(smoke);
  ASSERT_EQ(Children(crv::FN_GUNTOWER0), 1u);
  EXPECT_EQ(Node(crv::FN_GUNTOWER0)->children()[0]->effectId(), smoke);
  EXPECT_EQ(Node(crv::FN_GUNTOWER0)->children()[0]->effectGroup(), 2);
  EXPECT_EQ(Factory().getDescription(smoke)->stages[0].particleEffectId, 3);

  Play(fire);
  ASSERT_EQ(Children(crv::FN_GUNTOWER0), 1u);
  EXPECT_EQ(Node(crv::FN_GUNTOWER0)->children()[0]->effectId(), fire);

  Play(fire, true);
  EXPECT_EQ(Children(crv::FN_GUNTOWER0), 0u);
  // Four plays made two nodes: 3 for the first smoke and 5 for fire. The repeated smoke kept the
  // node it found, and the stop made none.
  EXPECT_EQ(particles->nodesMade, (std::vector<int32_t>{3, 5}));
}

TEST_F(EffectPlaybackTest, AShellHoleStagePlacesACraterOfHalfItsWidthWhereTheMapHasRoom) {
  Files()[u"crater.lua"] = "item = CreateItem()\nitem:insertNodesTree(CreateNode1())\n";
  const int32_t id = Describe(u"fx/hole.lua", "effect_description = { { source_name = 'crater.lua', class = 74, width = 3 } }");
  crv::crvShellHoleMap& map = crvMain::pSceneManager->shellHoleMap();
  ASSERT_TRUE(map.resize(32, 32));
  Factory().playGlobalEffect(id, {10.5f, 0.0f, 12.0f}, nullptr, 0.0f);
  Factory().update(0.1f);
  ASSERT_EQ(map.shells().size(), 1u);
  // Half the width, 1.5, rounds up to a radius of 2.
  EXPECT_EQ(map.shells().front().radius, 2);
  // The map entry holds whole coordinates, so 10.5 becomes 10 here, while the item itself keeps
  // the exact 10.5.
  EXPECT_EQ(map.shells().front().x, 10);
  EXPECT_EQ(map.shells().front().z, 12);
  EXPECT_EQ(map.shells().front().item->getTransform().translation, (crvVec3{10.5f, 0.0f, 12.0f}));
}

TEST_F(EffectPlaybackTest, AGroupOfZeroNeverReplaces) {
  const int32_t id = Describe(u"fx/g0.lua", "effect_description = { { source_name = 'smoke', class = 70, attach_to = 7, groupID = 0 } }");
  Play(id);
  Play(id);
  Play(id, true);  // nothing to remove, and nothing added
  EXPECT_EQ(Children(crv::FN_GUNTOWER1), 2u);
}

TEST_F(EffectPlaybackTest, AParticleStageWithoutItsNodePlaysAtTheOrigin) {
  const int32_t id = Describe(u"fx/free.lua", "effect_description = { { source_name = 'smoke', class = 70, attach_to = 9 } }");
  // The item stands away from the origin, so that a position of (0, 0, 0) below can't be mistaken
  // for the item's own place.
  item->setTransform([] {
    crvMat34 moved;
    moved.translation = {50, 0, 50};
    return moved;
  }());
  Play(id);
  Play(id);
  ASSERT_EQ(particles->plays.size(), 2u);
  // The recorder stores a play by name with id -1, and a play by id with an empty name. That tells
  // the two paths apart: the first play goes by name, the second by id 3.
  EXPECT_EQ(particles->plays[0].name, u"smoke");
  EXPECT_EQ(particles->plays[0].position, (crvVec3{0, 0, 0}));
  EXPECT_EQ(particles->plays[1].id, 3);  // the id the first play resolved
}

TEST_F(EffectPlaybackTest, AttachedParticleEffectsResolveTheirNameOnceAndReportAMissingNode) {
  const int32_t id = Describe(u"fx/attach.lua", "effect_description = { { source_name = 'fire', attach_to = 6 } }");
  const int32_t partly = Describe(u"fx/partly.lua",
                                  "effect_description = { { source_name = 'fire', attach_to = 6 }, { attach_to = 12 } }");
  EXPECT_TRUE(controller->playEffect(id, 0));
  EXPECT_EQ(Factory().getDescription(id)->stages[0].particleEffectId, 5);
  EXPECT_TRUE(controller->playEffect(id, 0));  // by the cached id now
  EXPECT_EQ(particles->attaches, 2);
  EXPECT_FALSE(controller->playEffect(partly, 0));
  // An id that was not loaded gives false, but a description without stages gives true, since it
  // has no stage that could fail.
  EXPECT_FALSE(controller->playEffect(99, 0));
  Describe(u"fx/empty.lua", "effect_description = {}");
  EXPECT_TRUE(controller->playEffect(Factory().findByName(u"fx/empty.lua", false), 0));
}

TEST_F(EffectPlaybackTest, ATrailWithTheAddFlagShowsNothing) {
  const int32_t shown = Describe(u"fx/trail.lua", "effect_description = { { class = 11, attach_to = 4 } }");
  const int32_t flagged = Describe(u"fx/trail1.lua", "effect_description = { { class = 11, attach_to = 4, add_flag = 1 } }");
  Play(flagged);
  EXPECT_EQ(Children(crv::FN_ROOT), 2u);  // the two towers only
  Play(shown);
  ASSERT_EQ(Children(crv::FN_ROOT), 3u);
  EXPECT_EQ(Node(crv::FN_ROOT)->children().back()->getType(), crv::CRV_TRAIL);
  // The switch belongs to no object, so it has to be turned on again or later tests would run
  // without trails.
  crv::SetTrailsEnabled(false);
  Play(shown);
  crv::SetTrailsEnabled(true);
  EXPECT_EQ(Children(crv::FN_ROOT), 3u);
}

TEST_F(EffectPlaybackTest, AGlobalTrailLightsAFlash) {
  const int32_t id = Describe(u"fx/trail.lua", "effect_description = { { class = 11, width = 4 } }");
  Factory().playGlobalEffect(id, {10, 0, 20}, nullptr, 1.0f);
  Factory().update(1.0f);
  // The fixture cleared the lights, so the flash is in the first slot. Its y is 1 above the played
  // position, and its range of 8 is twice the width of 4.
  const crv::FlashLight& light = crv::FlashLights::instance().lights()[0];
  EXPECT_EQ(light.framesLeft, 5);
  EXPECT_EQ(light.position, (crvVec3{10, 1, 20}));
  EXPECT_FLOAT_EQ(light.range, 8.0f);
}

TEST_F(EffectPlaybackTest, ASpinFollowsTheControllersDirectionAndStops) {
  // Served under the name with single separators: engine reads collapse the doubled ones.
  Files()[u"data/SpecialEffects/descriptions/moveroot.lua"] = "effect_description = { { action_type = 3, attach_to = 4 } }";
  const int32_t id = Describe(u"fx/spin.lua", "effect_description = { { action_type = 1, attach_to = 6 } }");
  controller->moveRoot({1, 0, 0}, 0.0f, 1.0f, false);
  // The negative spin value below depends on the controller not being forward, so the test stops
  // here if it is.
  ASSERT_FALSE(controller->isForward());
  Play(id);
  crv::NodeAnimator1* animator = Node(crv::FN_GUNTOWER0)->activeAnimator();
  ASSERT_NE(animator, nullptr);
  auto* spin = dynamic_cast<crv::RotateAnimationInstance*>(animator->rotationInstance());
  ASSERT_NE(spin, nullptr);
  EXPECT_LT(spin->value(), 0.0f);
  EXPECT_EQ(spin->axis(), (crvVec3{1, 0, 0}));

  crv::Pointer<crv::Effect> effect = Factory().createEffect(id, true, controller.get(), 1.0f, nullptr);
  ASSERT_TRUE(effect);
  effect->stopSpins();
  EXPECT_EQ(animator->rotationInstance(), nullptr);
}

TEST_F(EffectPlaybackTest, ATiltWithoutReferenceTurnsAboutX) {
  // relative_to names node 12, which is not in the item, so there is no reference to take an axis
  // from and the tilt falls back to (1, 0, 0).
  const int32_t id = Describe(u"fx/tilt.lua", "effect_description = { { action_type = 5, attach_to = 7, relative_to = 12, width = 0.5 } }");
  Play(id);
  crv::NodeAnimator1* animator = Node(crv::FN_GUNTOWER1)->activeAnimator();
  ASSERT_NE(animator, nullptr);
  auto* tilt = dynamic_cast<crv::TiltAnimationInstance*>(animator->rotationInstance());
  ASSERT_NE(tilt, nullptr);
  EXPECT_EQ(tilt->axis(), (crvVec3{1, 0, 0}));
}

TEST_F(EffectPlaybackTest, StagesThatNeedAControllerSayWhenThereIsNone) {
  const int32_t id = Describe(u"fx/anim.lua",
                              "effect_description = { { action_type = 1, attach_to = 6 }, { action_type = 3 },"
                              " { action_type = 4 }, { action_type = 5, attach_to = 6 }, { action_type = 7 } }");
  Factory().setAppEffectCallback(&Record);
  crv::AnimationInstanceParams params;
  // Params are given but no controller, so the messages below can be due to the controller alone.
  Factory().createEffect(id, false, nullptr, 0.0f, &params);
  EXPECT_TRUE(Logged(u"EAT_PLAY_ANIMATION without itemController"));
  EXPECT_TRUE(Logged(u"EAT_ANIMATION_TRANSLATE without itemController"));
  EXPECT_TRUE(Logged(u"EAT_ANIMATION_ROTATE without itemController"));
  EXPECT_EQ(Calls().size(), 1u);  // the application stage still runs
  // The reverse case has a controller but null params, and gives a message of its own.
  Factory().createEffect(id, false, controller.get(), 0.0f, nullptr);
  EXPECT_TRUE(Logged(u"EAT_ANIMATION_ROTATE without pExprams"));
}

TEST_F(EffectPlaybackTest, TheApplicationGetsTheItemsPosition) {
  const int32_t id = Describe(u"fx/app.lua", "effect_description = { { action_type = 7, app_effect_type = 0, param1 = 'tank_fire' } }");
  crvMat34 placed;
  placed.translation = {7, 8, 9};
  item->setTransform(placed);
  Play(id);  // no callback: nothing
  // The play before this is not caught up on once a callback is set: the single record below comes
  // from the second play.
  Factory().setAppEffectCallback(&Record);
  Play(id);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].param1, u"tank_fire");
  EXPECT_EQ(Calls()[0].position, (crvVec3{7, 8, 9}));
}

}  // namespace
}  // namespace test
