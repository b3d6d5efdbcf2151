// crv::crvPhysWireNode: the fixed step over a frame, free fall and damping, ground friction and
// sticking, the rope that only pulls, breaking a wire node into two halves, re-pinning, the
// console constants taking effect from the next frame, and the refusal of hostile wire data.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/Core/EngineConsoleVariables.h"
#include "engine/Landscape/crvPhysWireNode.h"
#include "engine/Landscape/crvWireFactory.h"
#include "engine/Landscape/crvWireNode.h"
#include "engine/Renderer/RendererResources.h"
#include "tests/engine/Landscape/WireFixture.h"

namespace {

using test::Logged;
using PhysWire = test::WireTest;
using Data = crv::crvPhysWireNode::PhysWireData_t;
using Mass = crv::crvPhysWireNode::MassInfo_t;
using Wire = crv::crvPhysWireNode::WireInfo_t;

// A node of the scene, without an owner, holding the record.
crv::Pointer<crv::crvPhysWireNode> NodeWith(const Data& data) {
  crv::Pointer<crv::crvPhysWireNode> node(new crv::crvPhysWireNode(nullptr));
  EXPECT_TRUE(node->init());
  EXPECT_TRUE(node->setData(data));
  return node;
}

// One wire of a pinned mass at `pin` and a free one at `free`, rest length `rest`.
Data TwoMasses(const crvVec3& pin, const crvVec3& free, float rest, const crvVec3& velocity = {}) {
  Data data;
  data.masses = {{pin, {}}, {free, velocity}};
  data.wires = {{0.1f, 0, 2, rest, crv::FN_FIRE0}};
  return data;
}

TEST_F(PhysWire, AFrameRunsFixedStepsAndTheRemainderOnlyWhenItIsAtLeastAThousandth) {
  struct Case {
    float frame;
    int32_t steps;
    float last;
  };
  for (const Case& c : {Case{0.035f, 4, 0.005f}, Case{0.0105f, 1, 0.01f}, Case{0.01f, 1, 0.01f},
                        Case{0.0009f, 0, 0.0f}, Case{2.0f, 200, 0.01f}}) {
    SCOPED_TRACE(c.frame);
    // Far apart, high in the air: the node never comes to rest.
    auto node = NodeWith(TwoMasses({0, 500, 0}, {0, 400, 0}, 1.0f));
    node->update(0.0f, c.frame, scene);
    EXPECT_EQ(node->stepCount(), c.steps);
    EXPECT_NEAR(node->lastStep(), c.last, 1e-5f);
  }
  // A frame time that is not a number runs nothing.
  auto node = NodeWith(TwoMasses({0, 500, 0}, {0, 400, 0}, 1.0f));
  node->update(0.0f, std::numeric_limits<float>::quiet_NaN(), scene);
  EXPECT_EQ(node->stepCount(), 0);
}

TEST_F(PhysWire, AFreeMassFallsAtTwentyAndLosesItsDampedShareEachStep) {
  auto node = NodeWith(TwoMasses({0, 100, 0}, {0, 99.5f, 0}, 1.0f));
  node->step(0.01f, scene);
  const float v1 = -20.0f * 0.01f * (1.0f - 0.95f * 0.01f);
  EXPECT_FLOAT_EQ(node->masses()[1].velocity.y, v1);
  EXPECT_FLOAT_EQ(node->masses()[1].position.y, 99.5f - 0.2f * 0.01f);
  node->step(0.01f, scene);
  EXPECT_FLOAT_EQ(node->masses()[1].velocity.y, (v1 - 0.2f) * (1.0f - 0.95f * 0.01f));
  // The pinned mass never moves; the vertices follow the masses.
  EXPECT_EQ(node->masses()[0].position, (crvVec3{0, 100, 0}));
  EXPECT_EQ(node->vertices()->getPosition(0)[2], node->masses()[1].position);
  EXPECT_EQ(node->vertices()->getPosition(0)[3], node->masses()[1].position);
  // The first mass's normal points at the second where it stood before this step moved it.
  EXPECT_NEAR(node->vertices()->getNormal(0)[0].y, -0.5f - 0.2f * 0.01f, 1e-5f);
  EXPECT_EQ(node->vertices()->getNormal(0)[2], node->vertices()->getNormal(0)[0]);
}

TEST_F(PhysWire, AMassOnFlatGroundHoldsAgainstAWeakPullAndSlidesWithFrictionUnderAStrongOne) {
  // The ground is at 0. A stretch of 0.001 pulls with 1000 x 0.001 = 1, below 2; 0.003 pulls with 3.
  for (const auto& [stretch, moves] : {std::pair{0.001f, false}, std::pair{0.003f, true}}) {
    SCOPED_TRACE(stretch);
    auto node = NodeWith(TwoMasses({0, 0, 0}, {1.0f + stretch, 0, 0}, 1.0f, {0.5f, 0, 0}));
    node->step(0.01f, scene);
    const Mass& m = node->masses()[1];
    if (moves) {
      // a.x = -3 - 0.5 x 0.5 (friction), gravity stays; the speed then loses its damped share.
      EXPECT_NEAR(m.velocity.x, (0.5f - 3.25f * 0.01f) * (1.0f - 0.0095f), 1e-4f);
      EXPECT_GT(m.position.x, 1.0f + stretch);
    } else {
      // Stuck: no horizontal speed, no acceleration at all, on the ground.
      EXPECT_EQ(m.velocity, (crvVec3{}));
      EXPECT_EQ(m.position, (crvVec3{1.0f + stretch, 0.0f, 0.0f}));
    }
  }
}

TEST_F(PhysWire, NeighboursCloserThanTheRestLengthExertNothingAndARestingNodeIsNotStepped) {
  auto node = NodeWith(TwoMasses({0, 50, 0}, {0.5f, 50, 0}, 1.0f));
  node->step(0.01f, scene);
  EXPECT_EQ(node->masses()[1].velocity.x, 0.0f);
  EXPECT_LT(node->masses()[1].velocity.y, 0.0f);
  // A slow mass on the ground: the node comes to rest and stays so until re-pinned.
  auto lying = NodeWith(TwoMasses({0, 0, 0}, {0.5f, 0, 0}, 1.0f));
  lying->step(0.01f, scene);
  EXPECT_TRUE(lying->resting());
  lying->step(0.01f, scene);
  EXPECT_EQ(lying->stepCount(), 1);
  lying->repin();
  EXPECT_FALSE(lying->resting());
}

TEST_F(PhysWire, BreakingATwoPointWireGivesAHalfOfTwoAndAHalfOfOne) {
  crv::Pointer<crv::crvWireNode> wire(new crv::crvWireNode({0.2f, 0.0f, 5.0f}, nullptr, nullptr, {{0, 3, 0}, {4, 3, 0}}));
  ASSERT_TRUE(wire->init());
  ASSERT_EQ(wire->wires()[0].pointCount, 2);
  auto a = NodeWith({});
  auto b = NodeWith({});
  wire->breakInto(*a, *b);
  ASSERT_EQ(a->wires().size(), 1u);
  ASSERT_EQ(b->wires().size(), 1u);
  EXPECT_EQ(a->wires()[0].massCount, 2);
  EXPECT_EQ(b->wires()[0].massCount, 1);
  EXPECT_FLOAT_EQ(a->wires()[0].restLength, 4.0f / 1.4f);
  EXPECT_FLOAT_EQ(b->wires()[0].restLength, 4.0f / 1.5f);
  EXPECT_EQ(a->wires()[0].width, 0.2f);
  EXPECT_EQ(a->wires()[0].code, crv::FN_FIRE0);
  EXPECT_EQ(a->masses()[0].position, (crvVec3{0, 3, 0}));
  EXPECT_EQ(b->masses()[0].position, (crvVec3{4, 3, 0}));
  EXPECT_EQ(b->vertices()->getUsedTriangles(), 0);
  EXPECT_EQ(a->vertices()->getUsedTriangles(), 2);
  // A node of wires stands at the mean of the pinned masses.
  EXPECT_EQ(a->position(), (crvVec3{0, 3, 0}));
}

TEST_F(PhysWire, TheBreakPointComesFromTheCosmeticSourceAndBothHalvesShareIt) {
  // 11 points and a draw of 16384: b = 16384 x 9 / 32767 = 4, so A gets points 0..5 and B
  // points 10 down to 5.
  random = test::ScriptedRandom({16384});
  crv::Pointer<crv::crvWireNode> wire(new crv::crvWireNode({0.1f, 0.0f, 1.0f}, nullptr, nullptr, {{0, 5, 0}, {10, 5, 0}}));
  ASSERT_TRUE(wire->init());
  auto a = NodeWith({});
  auto b = NodeWith({});
  wire->breakInto(*a, *b);
  EXPECT_EQ(random.draws, 1);
  ASSERT_EQ(a->masses().size(), 6u);
  ASSERT_EQ(b->masses().size(), 6u);
  EXPECT_EQ(a->masses()[5].position, b->masses()[5].position);
  EXPECT_FLOAT_EQ(a->masses()[5].position.x, 5.0f);
  EXPECT_FLOAT_EQ(b->masses()[0].position.x, 10.0f);
}

TEST_F(PhysWire, ARepinMovesEachPinnedMassToItsOwnersNodeAndKeepsAWireWhoseNodeIsMissing) {
  const auto post = MakePost({0, 0, 0}, {5.0f});
  crv::Pointer<crv::crvPhysWireNode> node(new crv::crvPhysWireNode(post.get()));
  ASSERT_TRUE(node->init());
  Data data;
  data.resting = true;
  data.masses = {{{1, 1, 1}, {}}, {{1, 0, 1}, {}}, {{2, 2, 2}, {}}};
  data.wires = {{0.1f, 0, 2, 1.0f, crv::FN_FIRE0}, {0.1f, 2, 1, 1.0f, crv::FN_FIRE1}};
  ASSERT_TRUE(node->setData(data));
  Move(*post, {3, 0, 0});
  node->repin();
  EXPECT_FALSE(node->resting());
  EXPECT_EQ(node->masses()[0].position, (crvVec3{3, 5, 0}));
  EXPECT_EQ(node->masses()[2].position, (crvVec3{2, 2, 2}));
  EXPECT_EQ(node->getData().masses.size(), 3u);
}

TEST_F(PhysWire, ConsoleConstantsReachTheSimulationAtTheFactorysNextUpdate) {
  crv::EngineConsoleVariables& variables = crv::GetEngineConsoleVariables();
  const float gravity = variables.WireGravity.Get();
  variables.WireGravity.Set(0.0f);
  auto node = NodeWith(TwoMasses({0, 100, 0}, {0, 99.5f, 0}, 1.0f, {0, -1.0f, 0}));
  node->step(0.01f, scene);
  EXPECT_LT(node->masses()[1].velocity.y, -1.0f * (1.0f - 0.0095f));  // still -20 this frame
  scene->wireFactory().update(0.0f);
  const float before = node->masses()[1].velocity.y;
  node->step(0.01f, scene);
  EXPECT_FLOAT_EQ(node->masses()[1].velocity.y, before * (1.0f - 0.0095f));
  variables.WireGravity.Set(gravity);
  scene->wireFactory().update(0.0f);
  EXPECT_EQ(crv::crvPhysWireNode::constants().gravity, gravity);
}

TEST_F(PhysWire, HostileWireDataIsRefusedWithALogRecordAndTheNodeKeepsItsState) {
  struct Case {
    const char* what;
    std::vector<Wire> wires;
    size_t masses;
    const char16_t* record;
  };
  const Case cases[] = {
      {"range past the end", {{0.1f, 1, 3, 1.0f, 8}}, 3, u"past the end"},
      {"first mass past the end", {{0.1f, 2147483600, 100, 1.0f, 8}}, 3, u"past the end"},
      {"overlap", {{0.1f, 0, 2, 1.0f, 8}, {0.1f, 1, 2, 1.0f, 9}}, 4, u"overlap"},
      {"negative first mass", {{0.1f, -1, 2, 1.0f, 8}}, 3, u"overlap"},
      {"count 0", {{0.1f, 0, 0, 1.0f, 8}}, 3, u"has no mass"},
      {"negative count", {{0.1f, 0, -4, 1.0f, 8}}, 3, u"has no mass"},
      {"more than 16-bit indices draw", {{0.1f, 0, 32769, 1.0f, 8}}, 32769, u"16-bit"},
  };
  auto node = NodeWith(TwoMasses({0, 1, 0}, {0, 2, 0}, 1.0f));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.Clear();
    Data data;
    data.masses.assign(c.masses, Mass{});
    data.wires = c.wires;
    EXPECT_FALSE(node->setData(data));
    EXPECT_TRUE(Logged(log.Lines(), u"crvPhysWireNode::setData: the wire data is refused: "));
    EXPECT_TRUE(Logged(log.Lines(), c.record));
    EXPECT_EQ(node->masses().size(), 2u);
  }
  Data notFinite = TwoMasses({0, 1, 0}, {0, std::numeric_limits<float>::infinity(), 0}, 1.0f);
  EXPECT_FALSE(node->setData(notFinite));
  // The factory gives an item with such data no loose wires.
  const auto post = MakePost({0, 0, 0}, {5.0f});
  crv::ItemWireData_t item;
  item.phys = new Data{false, std::vector<Mass>(4), cases[2].wires};
  scene->wireFactory().addItemWires(post.get(), item);
  EXPECT_TRUE(scene->wireFactory().physNodes().empty());
}

}  // namespace
