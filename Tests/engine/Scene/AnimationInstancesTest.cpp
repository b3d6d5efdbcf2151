// Procedural animation instances and the animators that run them on nodes: spin, turn, slide,
// recoil, tilt, ground orientation, and the subtree operations that start and drop them.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/Scene/AnimationInstances.h"
#include "engine/Scene/NodeAnimator1.h"
#include "tests/engine/Scene/AnimationFixture.h"

namespace {

using AnimationInstancesTest = test::AnimationTest;

// The meaning of the fields depends on the instance that reads them: x, y, z are the axis of a
// rotation or tilt and the target of a slide, while value is degrees for a rotation, a distance
// for a shift and radians for a tilt. With turn false a rotation takes value as a speed per
// second, with turn true as the heading to reach at endTime.
crv::AnimationInstanceParams Params(const crvVec3& v, float value, float begin, float end, bool turn = false,
                                    int32_t orient = 2) {
  crv::AnimationInstanceParams p;
  p.x = v.x;
  p.y = v.y;
  p.z = v.z;
  p.value = value;
  p.beginTime = begin;
  p.endTime = end;
  p.turnMode = turn;
  p.orientType = orient;
  return p;
}

// The angle of the node's forward axis about y, in degrees.
float Heading(const crvMat34& m) { return std::atan2(m.z.x, m.z.z) * 57.29578f; }

// Without turnMode the times 5 and 6 do not gate the motion: the angle is 90 degrees per second
// times the time since the start at 0.
TEST_F(AnimationInstancesTest, ASpinTurnsAQuarterAfterOneSecondAndAHalfAfterTwoWhateverItsTimes) {
  crv::Pointer<crv::Node1> node = test::MakeNode(u"fan");
  node->setPosition({1.0f, 2.0f, 3.0f});
  crv::NodeAnimator1 animator(node.get());
  std::unique_ptr<crv::AnimationInstance1> spin = std::make_unique<crv::RotateAnimationInstance>();
  spin->InitializeAnimation(node.get(), Params({0.0f, 1.0f, 0.0f}, 90.0f, 5.0f, 6.0f), 0.0f);
  // addAnimation takes the owning pointer by reference and moves the instance out, so spin is
  // empty once the instance has been accepted.
  animator.addAnimation(spin, 0.0f);
  ASSERT_EQ(spin, nullptr);
  animator.onFrameMove(1.0f);
  EXPECT_TRUE(test::Near(node->localTransform(), test::QuarterTurnY({1.0f, 2.0f, 3.0f})));
  animator.onFrameMove(2.0f);
  crvMat34 half = test::Moved({1.0f, 2.0f, 3.0f});
  half.x = {-1.0f, 0.0f, 0.0f};
  half.z = {0.0f, 0.0f, -1.0f};
  EXPECT_TRUE(test::Near(node->localTransform(), half));
}

// Over 2 s, 0.5 s gives 10 * 0.25 = 2.5 and 1 s gives 5. The last frame has to land on the target
// from wherever the node is: adding the 5 units still to go to the foreign position 7 would end at
// 12.
TEST_F(AnimationInstancesTest, ATranslationArrivesAtItsTargetAtTheEndWhateverMovedTheNodeMeanwhile) {
  crv::Pointer<crv::Node1> node = test::MakeNode(u"crate");
  crv::NodeAnimator1 animator(node.get());
  animator.startTranslateAnimation(node.get(), Params({10.0f, 0.0f, 0.0f}, 0.0f, 0.0f, 2.0f), 0.0f);
  animator.onFrameMove(0.5f);
  EXPECT_FLOAT_EQ(node->position().x, 2.5f);
  animator.onFrameMove(1.0f);
  EXPECT_FLOAT_EQ(node->position().x, 5.0f);
  node->setPosition({7.0f, 0.0f, 0.0f});  // at 1.5 s something else moves it
  animator.onFrameMove(2.0f);
  EXPECT_FLOAT_EQ(node->position().x, 10.0f);
  animator.onFrameMove(3.0f);
  EXPECT_FLOAT_EQ(node->position().x, 10.0f);
}

// The running slide begins at 1, so a request beginning at 0.5 is dropped as a whole, although it
// would end later. Neither its target nor its end time may reach the instance.
TEST_F(AnimationInstancesTest, ARequestThatBeginsBeforeTheRunningOneIsIgnored) {
  crv::Pointer<crv::Node1> node = test::MakeNode(u"crate");
  crv::TranslateAnimationInstance slide;
  slide.InitializeAnimation(node.get(), Params({10.0f, 0.0f, 0.0f}, 0.0f, 1.0f, 2.0f), 0.0f);
  slide.InitializeAnimation(node.get(), Params({-5.0f, 0.0f, 0.0f}, 0.0f, 0.5f, 3.0f), 0.0f);
  EXPECT_EQ(slide.target(), (crvVec3{10.0f, 0.0f, 0.0f}));
  EXPECT_EQ(slide.endTime(), 2.0f);
  // A fresh instance ignores a negative begin; an end not after the begin is reported.
  crv::TranslateAnimationInstance fresh;
  // A refused request leaves node() null, which shows that the times are checked before the
  // instance binds to its node.
  fresh.InitializeAnimation(node.get(), Params({1.0f, 0.0f, 0.0f}, 0.0f, -1.0f, 2.0f), 0.0f);
  EXPECT_EQ(fresh.node(), nullptr);
  fresh.InitializeAnimation(node.get(), Params({1.0f, 0.0f, 0.0f}, 0.0f, 2.0f, 2.0f), 0.0f);
  EXPECT_EQ(fresh.node(), nullptr);
  EXPECT_TRUE(Logged(u"false&&\"InitializeAnimation endTime < beginTime\""));
}

// A frame places the node by the progress stored on the frame before, so the spacing of the
// onFrameMove calls decides the result. The final comparison is exact: the rest position is put
// back without rounding left over from the recoil.
TEST_F(AnimationInstancesTest, AShiftRecoilsAlongTheRestForwardAxisUsingThePreviousProgressAndEndsAtRest) {
  crv::Pointer<crv::Node1> node = test::MakeNode(u"barrel");
  node->setPosition({0.0f, 1.0f, 0.0f});
  crv::NodeAnimator1 animator(node.get());
  animator.startShiftAnimation(node.get(), Params({}, 0.2f, 0.0f, 0.5f), 0.0f);
  animator.onFrameMove(0.1f);  // previous progress 0: no displacement yet
  EXPECT_FLOAT_EQ(node->position().z, 0.0f);
  // This frame exists to store 0.125 / 0.5 = 0.25 as the previous progress for the next call.
  animator.onFrameMove(0.125f);
  animator.onFrameMove(0.2f);  // previous progress 0.25: the full 0.2 back along +z
  EXPECT_NEAR(node->position().z, -0.2f, 1e-6f);
  EXPECT_FLOAT_EQ(node->position().y, 1.0f);
  animator.onFrameMove(0.5f);
  animator.onFrameMove(0.6f);
  EXPECT_EQ(node->position(), (crvVec3{0.0f, 1.0f, 0.0f}));
}

// Here p is 1 minus the progress of the frame before. The expected angles fit 0.3 * p * sin(2 * pi
// * p) in radians: p = 1 gives 0, p = 0.75 gives -0.225 and p = 0.25 gives 0.075, so the swing
// fades as it changes sides.
TEST_F(AnimationInstancesTest, ATiltStartsAtZeroSwingsBothWaysAndEndsExactlyAtRest) {
  crv::Pointer<crv::Node1> node = test::MakeNode(u"hull");
  node->setPosition({0.0f, 0.0f, 4.0f});
  const crvMat34 rest = node->localTransform();
  crv::NodeAnimator1 animator(node.get());
  animator.startTiltAnimation(node.get(), Params({1.0f, 0.0f, 0.0f}, 0.3f, 0.0f, 1.0f), 0.0f);
  // The angle about x shows in the forward axis's y component.
  const auto angle = [&] { return std::atan2(-node->localTransform().z.y, node->localTransform().z.z); };
  animator.onFrameMove(0.25f);
  EXPECT_NEAR(angle(), 0.0f, 1e-6f);  // p = 1
  animator.onFrameMove(0.5f);
  EXPECT_NEAR(angle(), 0.3f * 0.75f * -1.0f, 1e-5f);  // p = 0.75
  // The angle is not checked here, but the frame must run: it stores the progress 0.75 from which
  // the next one takes p = 0.25.
  animator.onFrameMove(0.75f);
  animator.onFrameMove(1.0f);
  EXPECT_NEAR(angle(), 0.3f * 0.25f, 1e-5f);  // p = 0.25
  animator.onFrameMove(1.5f);
  EXPECT_EQ(node->localTransform(), rest);
}

// With turnMode set, 90 is a heading and not a speed, so the frame at 2 s still shows 90 degrees
// where a spin would have reached 180.
TEST_F(AnimationInstancesTest, ATurnReachesItsHeadingAtTheEndAndThenHoldsIt) {
  crv::Pointer<crv::Node1> node = test::MakeNode(u"turret");
  crv::NodeAnimator1 animator(node.get());
  std::unique_ptr<crv::AnimationInstance1> none;
  animator.addAnimation(none, 0.0f);
  EXPECT_EQ(animator.rotationInstance(), nullptr);
  animator.startRotateAnimation(node.get(), Params({0.0f, 1.0f, 0.0f}, 90.0f, 0.0f, 1.0f, true), 0.0f);
  animator.onFrameMove(0.5f);
  EXPECT_NEAR(Heading(node->localTransform()), 45.0f, 1e-3f);
  animator.onFrameMove(1.0f);
  EXPECT_NEAR(Heading(node->localTransform()), 90.0f, 1e-3f);
  animator.onFrameMove(2.0f);
  EXPECT_NEAR(Heading(node->localTransform()), 90.0f, 1e-3f);
}

// Type 0 flattens the forward axis into the horizontal plane and rebuilds the basis around world
// up. A forward axis of (0, 1, 0) has no horizontal part, so x and z become zero vectors and not
// NaN from dividing by a zero length.
TEST_F(AnimationInstancesTest, UprightOrientationOfAForwardAxisPointingStraightUpKeepsOnlyTheUpAxis) {
  crv::RotateAnimationInstance instance;
  instance.setOrientType(0);
  crvMat34 m;
  m.x = {1.0f, 0.0f, 0.0f};
  m.y = {0.0f, 0.0f, -1.0f};
  m.z = {0.0f, 1.0f, 0.0f};
  instance.ApplyOrientType(&m);
  EXPECT_EQ(m.x, (crvVec3{0.0f, 0.0f, 0.0f}));
  EXPECT_EQ(m.y, (crvVec3{0.0f, 1.0f, 0.0f}));
  EXPECT_EQ(m.z, (crvVec3{0.0f, 0.0f, 0.0f}));
  // A heading is kept, the tilt dropped; the height comes from the (flat) ground.
  crvMat34 leaning = fromQuaternion(0.3f, 0.2f, 0.0f, 0.93f, {5.0f, 9.0f, 5.0f});
  instance.ApplyOrientType(&leaning);
  EXPECT_NEAR(leaning.z.y, 0.0f, 1e-6f);
  // The flattened axis is normalised again, since dropping y alone would leave it shorter than 1.
  EXPECT_NEAR(leaning.z.x * leaning.z.x + leaning.z.z * leaning.z.z, 1.0f, 1e-5f);
  EXPECT_EQ(leaning.y, (crvVec3{0.0f, 1.0f, 0.0f}));
  EXPECT_EQ(leaning.translation.y, 0.0f);
  log.Clear();
  instance.setOrientType(7);
  crvMat34 untouched = leaning;
  instance.ApplyOrientType(&untouched);
  // The type is still 7, yet the record is about the input: the null check comes before the type
  // is looked at.
  instance.ApplyOrientType(nullptr);
  EXPECT_EQ(untouched, leaning);
  EXPECT_EQ(log.Lines(), (std::vector<std::u16string>{u"false&&\"Unknown OrientType\"",
                                                      u"false&&\"AnimationInstance1->ApplyOrientType Input ERROR\""}));
}

// The code 20 selects the nodes that get an instance, while a node without it still gets an
// animator. A null rotationInstance therefore means no spin, and a null activeAnimator no animator
// at all.
TEST_F(AnimationInstancesTest, SubtreeSpinsStartOnNodesWithTheCodeAndSpeedZeroOnlyStopsThem) {
  crv::Pointer<crv::Node1> root = test::MakeNode(u"body");
  crv::Pointer<crv::Node1> wheel = test::MakeNode(u"wheel");
  wheel->setFunctionBit(20);
  root->attachChild(wheel.get());
  root->startRotateAnimations(20, {0.0f, 1.0f, 0.0f}, 90.0f, 0.0f);
  ASSERT_NE(root->activeAnimator(), nullptr);  // every node stops clips and gets one
  EXPECT_EQ(root->activeAnimator()->rotationInstance(), nullptr);
  ASSERT_NE(wheel->activeAnimator(), nullptr);
  ASSERT_NE(wheel->activeAnimator()->rotationInstance(), nullptr);
  root->update(1.0f, 1.0f, nullptr);
  EXPECT_TRUE(test::Near(wheel->localTransform(), test::QuarterTurnY({})));
  // Speed 0 empties the rotation slot but keeps the animator, so it can still be dereferenced on
  // the next line.
  root->startRotateAnimations(20, {0.0f, 1.0f, 0.0f}, 0.0f, 1.0f);
  EXPECT_EQ(wheel->activeAnimator()->rotationInstance(), nullptr);

  root->startTranslateInstances(20, Params({0.0f, 0.0f, 4.0f}, 0.0f, 0.0f, 1.0f), 0.0f);
  EXPECT_NE(wheel->activeAnimator()->translationInstance(), nullptr);
  root->dropProceduralAnimators();
  EXPECT_EQ(root->activeAnimator(), nullptr);
  EXPECT_EQ(wheel->activeAnimator(), nullptr);
}

// A shift occupies the translation slot and a tilt the rotation slot, so the two run side by side
// and stopping one kind leaves the other in place.
TEST_F(AnimationInstancesTest, EachSlotTakesOnlyItsKindAndStopsOnItsOwn) {
  crv::Pointer<crv::Node1> node = test::MakeNode(u"gun");
  crv::NodeAnimator1 animator(node.get());
  std::unique_ptr<crv::AnimationInstance1> plain = std::make_unique<crv::AnimationInstance1>();
  animator.addAnimation(plain, 0.0f);
  EXPECT_NE(plain, nullptr);  // kind 0: left with the caller
  animator.startShiftAnimation(node.get(), Params({}, 0.1f, 0.0f, 1.0f), 0.0f);
  animator.startTiltAnimation(node.get(), Params({1.0f, 0.0f, 0.0f}, 0.1f, 0.0f, 1.0f), 0.0f);
  // A second request re-initialises the slot's instance, whatever its class.
  crv::AnimationInstance1* tilt = animator.rotationInstance();
  // The slot already holds the tilt, so no new object is made and a pointer to the running
  // instance stays valid.
  animator.startRotateAnimation(node.get(), Params({0.0f, 1.0f, 0.0f}, 10.0f, 0.0f, 1.0f), 0.0f);
  EXPECT_EQ(animator.rotationInstance(), tilt);
  animator.stopAnimation(crv::kAnimationKindTranslating);
  EXPECT_EQ(animator.translationInstance(), nullptr);
  EXPECT_NE(animator.rotationInstance(), nullptr);
  animator.stopAnimation(crv::kAnimationKindRotatingInstance);
  EXPECT_EQ(animator.rotationInstance(), nullptr);
  EXPECT_EQ(plain->getWorldFrameValue(), nullptr);
  EXPECT_TRUE(Logged(u"getWorldFrameValue - not implemented!"));
}

TEST_F(AnimationInstancesTest, ANodeBoundToPhysicsWithoutAnActorIsStillMovedWhilePhysicsIsOff) {
  crv::Pointer<crv::Node1> node = test::MakeNode(u"crate");
  int binding = 0;
  // The address of a local is enough, as the test needs just a binding that is not null.
  node->setPhysicsBinding(&binding);
  crv::NodeAnimator1 animator(node.get());
  animator.startTranslateAnimation(node.get(), Params({10.0f, 0.0f, 0.0f}, 0.0f, 0.0f, 1.0f), 0.0f);
  animator.onFrameMove(1.0f);
  EXPECT_FLOAT_EQ(node->position().x, 10.0f);
  // binding goes out of scope before node does, so it is cleared to keep the node from holding a
  // dangling address while it is destroyed.
  node->setPhysicsBinding(nullptr);
}

}  // namespace
