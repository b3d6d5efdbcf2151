// Item node motion: the angle helpers, orienting and aiming function nodes, attaching an item,
// and wheels rolled by the item's travel within range of the camera.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/Scene/Camera1.h"
#include "engine/Scene/Item.h"
#include "tests/engine/Scene/ItemFixture.h"

namespace {

using test::ItemTest;
using test::MakeNode;
using test::Near;

constexpr float kPi = 3.14159265f;

// The table fixes the conventions. Heading runs from 0 up to a full turn, so -X gives 3/2 pi and
// not -pi/2. With no horizontal part, as for a vertical or zero vector, it is pi/2. Length does
// not matter: (0, 1, 0) and (0, 5, 0) give the same angles.
TEST(ItemAngles, HeadingMeasuresFromZTowardXAndElevationFromTheHorizontal) {
  struct Case {
    crvVec3 v;
    float heading;
    float elevation;
  };
  const Case cases[] = {
      {{1.0f, 0.0f, 0.0f}, kPi / 2.0f, 0.0f},
      {{-1.0f, 0.0f, 0.0f}, 3.0f * kPi / 2.0f, 0.0f},
      {{0.0f, 0.0f, -1.0f}, kPi, 0.0f},
      {{0.0f, 0.0f, 2.0f}, 0.0f, 0.0f},
      {{0.0f, 1.0f, 0.0f}, kPi / 2.0f, kPi / 2.0f},
      {{0.0f, 5.0f, 0.0f}, kPi / 2.0f, kPi / 2.0f},
      {{0.0f, 0.0f, 0.0f}, kPi / 2.0f, 0.0f},
      {{1.0f, 1.0f, 0.0f}, kPi / 2.0f, kPi / 4.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.v.x << ", " << c.v.y << ", " << c.v.z);
    EXPECT_NEAR(crv::headingAngle(&c.v), c.heading, 1e-6f);
    EXPECT_NEAR(crv::elevationAngle(&c.v), c.elevation, 1e-6f);
  }
  // A null vector gives 0 for both, which differs from the heading of a zero vector.
  EXPECT_EQ(crv::headingAngle(nullptr), 0.0f);
  EXPECT_EQ(crv::elevationAngle(nullptr), 0.0f);
}

TEST_F(ItemTest, OrientingLevelAndAheadGivesTheIdentityAndAimingWithoutParentEqualsOrienting) {
  crv::Pointer<crv::Node1> node = MakeNode(u"turret");
  // Starts from a turned node, so that the identity below can only come from replacing the old
  // rotation. The translation has to survive.
  node->setLocalTransform(test::QuarterTurnY({1.0f, 2.0f, 3.0f}));
  crv::orientNode(node.get(), 0.0f, 0.0f);
  crvMat34 expected;
  expected.translation = {1.0f, 2.0f, 3.0f};
  EXPECT_TRUE(Near(node->localTransform(), expected));
  crv::orientNode(nullptr, 0.0f, 0.0f);

  crv::Pointer<crv::Item> item(new crv::Item());
  crv::Pointer<crv::Node1> aimed = MakeNode(u"a");
  crv::Pointer<crv::Node1> oriented = MakeNode(u"b");
  // The two nodes sit in different function lists, so each call below moves just one of them.
  item->addFunctionNode(aimed.get(), crv::FN_GUNTOWER0);
  item->addFunctionNode(oriented.get(), crv::FN_GUNTOWER1);
  item->aimFunctionNodes(crv::FN_GUNTOWER0, 0.3f, 1.1f);
  item->orientFunctionNodes(crv::FN_GUNTOWER1, 0.3f, 1.1f);
  // Without a parent there is no rotation to undo, so both ways must agree.
  EXPECT_TRUE(Near(aimed->localTransform(), oriented->localTransform()));
  // The forward axis points along the direction.
  const crvVec3 forward = oriented->localTransform().z;
  // The forward axis has unit length, so its height is the sine of the elevation, the first angle
  // passed; the second is the heading.
  EXPECT_NEAR(forward.y, std::sin(0.3f), 1e-6f);
  EXPECT_NEAR(crv::headingAngle(&forward), 1.1f, 1e-5f);
}

TEST_F(ItemTest, AimingUnderATurnedParentCompensatesTheParentsRotation) {
  crv::Pointer<crv::Item> item(new crv::Item());
  crv::Pointer<crv::Node1> hull = MakeNode(u"hull");
  crv::Pointer<crv::Node1> turret = MakeNode(u"turret");
  // The hull is a quarter turn off, so the turret's local rotation has to undo it for the world
  // direction to match the requested angles.
  hull->setLocalTransform(test::QuarterTurnY({}));
  hull->attachChild(turret.get());
  item->insertNodesTree(hull.get());
  item->addFunctionNode(turret.get(), crv::FN_GUNTOWER0);
  item->aimFunctionNodes(crv::FN_GUNTOWER0, 0.0f, 0.0f);
  // The turret looks along world +z: its world forward axis is +z.
  EXPECT_TRUE(Near(turret->getWorldTransformation(), crvMat34()));
}

TEST_F(ItemTest, AnAttachedItemKeepsItsWorldPoseUnderTheCarriersNode) {
  crv::Pointer<crv::Item> carrier(new crv::Item());
  crv::Pointer<crv::Node1> body = MakeNode(u"truck");
  crv::Pointer<crv::Node1> seat = MakeNode(u"link0");
  // The node gets its function from its name; without it the carrier would have no link node to
  // attach to.
  ASSERT_TRUE(seat->hasFunction(crv::FN_LINK0));
  seat->setPosition({0.0f, 1.0f, 2.0f});
  body->attachChild(seat.get());
  carrier->insertNodesTree(body.get());
  carrier->setPosition({10.0f, 0.0f, 0.0f});

  crv::Pointer<crv::Item> gun(new crv::Item());
  crv::Pointer<crv::Node1> barrel = MakeNode(u"gun");
  gun->insertNodesTree(barrel.get());
  // The same place as the seat in the world: (10, 0, 0) + (0, 1, 2) = (10, 1, 2). The offset from
  // the seat is therefore zero, which is what the last check expects.
  gun->setPosition({10.0f, 1.0f, 2.0f});
  // A null item and, on the next line, a function the carrier has no node for must both leave the
  // barrel without a parent.
  gun->attachItemToNode(nullptr, crv::FN_LINK0);
  carrier->attachItemToNode(gun.get(), crv::FN_FIRE7);
  EXPECT_EQ(barrel->parent(), nullptr);
  carrier->attachItemToNode(gun.get(), crv::FN_LINK0);
  EXPECT_EQ(barrel->parent(), seat.get());
  // Once attached, the item's transform is relative to the carrier's node, no longer to the world.
  EXPECT_EQ(gun->getTransform().translation, (crvVec3{0.0f, 0.0f, 0.0f}));
}

// One item with a root and a single wheel below it. The wheel's function and its radius of 0.5 are
// both taken from the node's name, so renaming the node changes the expected angles.
class ItemWheelTest : public ItemTest {
 protected:
  void SetUp() override {
    ItemTest::SetUp();
    item = crv::Pointer<crv::Item>(new crv::Item());
    root = MakeNode(u"tank");
    wheel = MakeNode(u"simplewheel_r0c5w");
    root->attachChild(wheel.get());
    item->insertNodesTree(root.get());
    ASSERT_EQ(item->getFunctionNode(crv::FN_SIMPLEWHEEL, 0), wheel.get());
    ASSERT_FLOAT_EQ(wheel->wheelInfo()->radius, 0.5f);
  }
  // The item stands at z ahead of the camera; a roll there, then a move by `by`, a second roll.
  crvMat34 RollAfterMove(float z, const crvVec3& by) {
    item->setPosition({0.0f, 0.0f, z});
    // The first roll only gives an unseen wheel its starting position; the turn comes from the
    // distance covered before the second roll.
    item->rollWheelsAndTracks();
    item->setPosition(crvVec3{0.0f, 0.0f, z} + by);
    item->rollWheelsAndTracks();
    return wheel->localTransform();
  }

  crv::Pointer<crv::Item> item;
  crv::Pointer<crv::Node1> root;
  crv::Pointer<crv::Node1> wheel;
};

TEST_F(ItemWheelTest, WheelsRollByTheCameraTheFrameIsDrawnFromNotTheMainOne) {
  // The main camera looks away from the item; the current one looks at it.
  crvMat34 away;
  // X and Z both change sign, which is a half turn about Y, so the camera now looks along -z.
  away.x = {-1.0f, 0.0f, 0.0f};
  away.z = {0.0f, 0.0f, -1.0f};
  camera->setTransformation(away);
  crv::Pointer<crv::Camera1> drawing(new crv::Camera1());
  drawing->setTransformation(crvMat34{});
  renderer.setCurrentCamera(drawing.get());
  const crvMat34 rolled = RollAfterMove(50.0f, {0.0f, 0.0f, 1.0f});
  EXPECT_FALSE(Near(rolled, crvMat34()));
  // Back to the main camera, which has the item far behind it: the wheel keeps its pose.
  renderer.setCurrentCamera(camera.get());
  // The wheel is not reset between the two runs, so the pose to keep is the one from the first
  // run, not the identity.
  EXPECT_TRUE(Near(RollAfterMove(50.0f, {0.0f, 0.0f, 1.0f}), rolled));
}

TEST_F(ItemWheelTest, AWheelSeenForTheFirstTimeDoesNotTurn) {
  item->setPosition({0.0f, 0.0f, 5.0f});
  item->rollWheelsAndTracks();
  EXPECT_TRUE(Near(wheel->localTransform(), crvMat34()));
  // The position is stored even though nothing turned, so that the next roll has something to
  // measure from.
  EXPECT_EQ(wheel->wheelInfo()->lastPosition, (crvVec3{0.0f, 0.0f, 5.0f}));
}

TEST_F(ItemWheelTest, AWheelOfRadiusHalfMovedOneUnitTurnsByMinusTwoAlongOrAcrossTheItem) {
  for (const crvVec3& by : {crvVec3{0.0f, 0.0f, 1.0f}, crvVec3{1.0f, 0.0f, 0.0f}}) {
    SCOPED_TRACE(by.x);
    wheel->setLocalTransform(crvMat34());
    // The largest float in x marks the wheel as not yet seen. Without it the second pass would
    // still remember z = 6 from the first, and the return to z = 5 would add a turn of its own.
    wheel->editWheelInfo()->lastPosition.x = std::numeric_limits<float>::max();
    // The angle is distance over radius: 1 / 0.5 = 2 radians. A sideways move gives the same turn
    // as a forward one.
    const crvMat34 turned = RollAfterMove(5.0f, by);
    // A turn by a = -2 about the wheel's X axis: its Y axis goes to (0, cos 2, sin 2).
    EXPECT_NEAR(turned.y.y, std::cos(2.0f), 1e-5f);
    EXPECT_NEAR(turned.y.z, std::sin(2.0f), 1e-5f);
    EXPECT_NEAR(turned.x.x, 1.0f, 1e-6f);
  }
}

// The camera stands at the origin looking along +z, so the item's z is its depth. Both rolls of a
// run must fall outside the range: -11 and then -10, or 101 and then 102.
TEST_F(ItemWheelTest, AnItemElevenBehindOrAHundredAndOneAheadOfTheCameraRollsNothing) {
  for (const float z : {-11.0f, 101.0f}) {
    SCOPED_TRACE(z);
    EXPECT_TRUE(Near(RollAfterMove(z, {0.0f, 0.0f, 1.0f}), crvMat34()));
  }
  // Inside the range at either end it rolls.
  EXPECT_FALSE(Near(RollAfterMove(-9.0f, {0.0f, 0.0f, 1.0f}), crvMat34()));
}

TEST_F(ItemWheelTest, ATrackNodeShakesAboutItsRestPositionAsItMoves) {
  crv::Pointer<crv::Node1> track = MakeNode(u"track0");
  track->setPosition({1.0f, 0.0f, 0.0f});
  // Adding the node through the item is what files it in a function list; its name decides which
  // one.
  item->addChildNode(root.get(), track.get());
  ASSERT_EQ(item->getFunctionNode(crv::FN_EF_WINDOWCOMBUSTION0, 0), track.get());
  item->setPosition({0.0f, 0.0f, 5.0f});
  item->rollWheelsAndTracks();
  // The node stands at (1, 0, 5) in the world, 1 from its own position and 5 from the item's, so m
  // is the root of 26, about 5.1.
  const float m = std::sqrt(1.0f + 25.0f);
  // For a track node the wheel fields serve another purpose: lastPosition holds the local rest
  // position and radius holds m.
  EXPECT_EQ(track->wheelInfo()->lastPosition, (crvVec3{1.0f, 0.0f, 0.0f}));
  EXPECT_FLOAT_EQ(track->wheelInfo()->radius, m);
  // The rest height is 0, so y is the shake alone. Sine and cosine stay within 1, which keeps it
  // within 0.05 of the rest position.
  EXPECT_NEAR(track->localTransform().translation.y, std::cos(5.6f * m) * std::sin(3.1f * m + 0.2f) * 0.05f, 1e-6f);
}

}  // namespace
