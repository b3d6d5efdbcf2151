// Damaged geometry: thresholds, the state a vitality shows, hits that shift and tilt the main
// node, propagation and reset.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Core/CosmeticRandom.h"
#include "engine/Scene/GeometryDamaged.h"
#include "tests/engine/Core/EngineLogCapture.h"
#include "tests/engine/Scene/SceneNodeFixture.h"
#include "tests/engine/Renderer/MeshSets.h"

namespace {

using crv::GeometryBody;
using crv::GeometryDamaged;
using crv::GeometryNode;
using crv::Pointer;

// Repeats one chosen number and ignores seeding, so a test can work out the exact tilt and shift.
// The tests treat the number as a fraction of 32767: 0 gives the low end of a range, 32767 the
// high end.
class FixedRandom final : public crv::CosmeticRandomSource {
 public:
  int32_t Draw() override { return next; }
  void Seed(uint32_t) override {}
  int32_t next = 0;
};

// A state node of one body of radius 1 about the origin.
Pointer<GeometryNode> StateNode() {
  Pointer<crv::Vertices> vertices(new crv::Vertices());
  test::WriteMesh(*vertices, {{-1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}});
  Pointer<GeometryBody> body(new GeometryBody());
  body->setVertices(vertices.get());
  Pointer<GeometryNode> node(new GeometryNode());
  // The distance is kept squared: the 30 given here is read back as 900.
  node->addBody(body.get(), 30.0f);
  return node;
}

class GeometryDamagedTest : public test::SceneGraphTest {
 protected:
  void SetUp() override {
    SceneGraphTest::SetUp();
    m_previous = crv::CosmeticRandomSource::Installed();
    crv::CosmeticRandomSource::Install(&random);
    // Each state needs a body of its own, because Shown() tells the states apart by body pointer.
    for (int i = 0; i < 3; ++i) states[i] = StateNode();
    damaged = new GeometryDamaged(3);
    for (int i = 0; i < 3; ++i) damaged->setGeometryNodeState(static_cast<float>(i), states[i].get(), 0.0f);
    damaged->setZoneVitality(100.0f);
  }
  void TearDown() override {
    damaged = nullptr;
    // The installed source is a member of this fixture, so the earlier one must be back in place
    // before the fixture is destroyed.
    crv::CosmeticRandomSource::Install(m_previous);
    SceneGraphTest::TearDown();
  }
  // Which state's body the damaged geometry shows; -1 for none.
  int32_t Shown() const {
    if (damaged->bodies().empty()) return -1;
    for (int i = 0; i < 3; ++i) {
      if (damaged->bodies()[0].get() == states[i]->bodies()[0].get()) return i;
    }
    // A body is shown that belongs to none of the states.
    return -2;
  }

  FixedRandom random;
  Pointer<GeometryNode> states[3];
  Pointer<GeometryDamaged> damaged;

 private:
  crv::CosmeticRandomSource* m_previous = nullptr;
};

TEST_F(GeometryDamagedTest, ThresholdsSpreadOverTheVitalityAndTheVitalityPicksTheState) {
  ASSERT_EQ(damaged->states().size(), 3u);
  // With three states and a vitality of 100 the thresholds are 100, 200/3 and 100/3. The state
  // shown is the last one whose threshold the vitality has not risen above: 50 is below 66.67 but
  // above 33.33, so state 1 shows. At 0 nothing shows.
  EXPECT_FLOAT_EQ(damaged->states()[0].threshold, 100.0f);
  EXPECT_NEAR(damaged->states()[1].threshold, 66.67f, 0.01f);
  EXPECT_NEAR(damaged->states()[2].threshold, 33.33f, 0.01f);
  EXPECT_EQ(Shown(), 0);
  // The state's distances carry over unchanged.
  EXPECT_FLOAT_EQ(damaged->getLodDistance(0), 900.0f);

  const struct {
    float fraction;
    int32_t shown;
  } cases[] = {{0.5f, 1}, {0.2f, 2}, {0.0f, -1}};
  for (const auto& c : cases) {
    damaged->propagate(c.fraction);
    damaged->updateState();
    EXPECT_EQ(Shown(), c.shown) << c.fraction;
  }
  // A new full vitality scales the thresholds it had.
  damaged->setZoneVitality(10.0f);
  // 66.67 * 10 / 100; the ratio of new to old full vitality is applied to each threshold.
  EXPECT_NEAR(damaged->states()[1].threshold, 6.667f, 0.001f);
  damaged->applyDamage({}, 0.0f, 0.0f);
  EXPECT_EQ(Shown(), 0) << "radius 0 resets";
  EXPECT_EQ(damaged->zoneVitality(), 10.0f);
}

TEST_F(GeometryDamagedTest, DamageBeyondTheRadiusChangesNothing) {
  Pointer<crv::Node1> main = test::MakeNode(u"main");
  main->setPosition({5.0f, 0.0f, 0.0f});
  damaged->setZoneMainNode(main.get());
  damaged->setZoneRotations(0.0f, 0.0f, 1.0f, 0.0f, 90.0f);
  damaged->setZoneShift(10.0f);
  random.next = 32767;
  const crvMat34 before = main->localTransform();
  // The distance is taken from the centre of the geometry at the origin, not from the main node at
  // x = 5. It is 10, equal to the radius, so the falloff 1 - 100/100 leaves no impact. The highest
  // random number is set so that a wrongly applied tilt or shift would show.
  damaged->applyDamage({10.0f, 0.0f, 0.0f}, 10.0f, 50.0f);
  EXPECT_EQ(damaged->zoneVitality(), 100.0f);
  EXPECT_EQ(main->localTransform(), before);
}

TEST_F(GeometryDamagedTest, ASeededSourceGivesAFixedTiltAndShiftAndResetUndoesThem) {
  Pointer<crv::Node1> main = test::MakeNode(u"main");
  damaged->setZoneMainNode(main.get());
  damaged->setZoneRotations(0.0f, 0.0f, 1.0f, 0.0f, 90.0f);
  damaged->setZoneShift(1.0f);
  random.next = 16384;
  // 3 from the centre within 5: f = 1 - 9/25, impact 64, pushed along -x.
  damaged->applyDamage({3.0f, 0.0f, 0.0f}, 5.0f, 100.0f);
  EXPECT_FLOAT_EQ(damaged->zoneVitality(), 36.0f);
  // The angle lies between the two bounds by the random fraction: 0 + 90 * 0.50002, about 45
  // degrees.
  const float degrees = 90.0f * 16384.0f / 32767.0f;
  const float a = degrees * 3.14159265358979f / 180.0f;
  const crvMat34 pose = main->localTransform();
  EXPECT_NEAR(pose.x.x, std::cos(a), 1e-5f);
  EXPECT_NEAR(pose.x.y, std::sin(a), 1e-5f);
  EXPECT_NEAR(pose.z.z, 1.0f, 1e-5f);
  // The same fraction scales the shift, about -0.32 here. The sign is negative because the push
  // runs from the hit at x = 3 towards the centre.
  const float shift = (16384.0f / 32767.0f) / 100.0f * -64.0f;
  EXPECT_NEAR(pose.translation.x, shift, 1e-5f);
  EXPECT_EQ(pose.translation.y, 0.0f);
  damaged->updateState();
  EXPECT_EQ(Shown(), 1);

  // Unlike a hit, which is followed by updateState() above, a reset brings back the first state by
  // itself.
  damaged->reset();
  EXPECT_EQ(main->localTransform(), crvMat34{});
  EXPECT_EQ(damaged->zoneVitality(), 100.0f);
  EXPECT_EQ(Shown(), 0);
}

TEST_F(GeometryDamagedTest, AZeroAxisTiltsAboutTheImpactsHorizontalNormal) {
  Pointer<crv::Node1> main = test::MakeNode(u"main");
  damaged->setZoneMainNode(main.get());
  damaged->setZoneRotations(0.0f, 0.0f, 0.0f, 90.0f, 90.0f + 1e-3f);
  random.next = 0;
  // A random number of 0 picks the lower bound of 90 degrees. The impact is only 0.64, yet the
  // tilt is the full 90, so the angle does not depend on how hard the hit is.
  damaged->applyDamage({3.0f, 0.0f, 0.0f}, 5.0f, 1.0f);
  // Pushed along -x: the axis is -x × up = -z, so x turns towards -y.
  EXPECT_NEAR(main->localTransform().x.y, -1.0f, 1e-5f);
}

TEST_F(GeometryDamagedTest, ChildrenAreRegisteredOnceAndACycleDoesNotRecurse) {
  Pointer<GeometryDamaged> child(new GeometryDamaged(1));
  child->setZoneVitality(10.0f);
  damaged->registerChildGeometry(child.get());
  damaged->registerChildGeometry(child.get());
  // Neither the repeated child nor the geometry itself is added, so the list stays at one. The
  // next call closes a loop between the two, which propagate() must get through without running
  // forever.
  damaged->registerChildGeometry(damaged.get());
  child->registerChildGeometry(damaged.get());
  EXPECT_EQ(damaged->children().size(), 1u);
  damaged->propagate(0.5f);
  EXPECT_EQ(damaged->zoneVitality(), 50.0f);
  EXPECT_EQ(child->zoneVitality(), 10.0f) << "a child keeps its own share";
  // The two geometries hold each other through their child lists, so counted pointers alone would
  // not free them.
  child->dispose();  // breaks the cycle
  EXPECT_TRUE(child->children().empty());
}

TEST(GeometryDamagedStatesTest, WithoutMeshStatesANodeStateIsReportedAndNothingChanges) {
  test::EngineLogCapture log;
  Pointer<GeometryDamaged> none(new GeometryDamaged(0));
  none->setGeometryNodeState(0.0f, StateNode().get(), 0.0f);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0], u"MeshStates.size()&& L\"No mesh States\"");
  EXPECT_TRUE(none->bodies().empty());
  // With no states to choose from, an update and a hit must both leave the geometry empty.
  none->updateState();
  none->applyDamage({}, 1.0f, 1.0f);
  EXPECT_TRUE(none->bodies().empty());
}

}  // namespace
