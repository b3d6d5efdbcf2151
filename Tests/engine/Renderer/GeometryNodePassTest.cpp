// What a camera pass draws of a geometry node: the first level the node keeps beside its lists
// follows every change of the bodies, a node class choosing its own body keeps its choice, and a
// pass asks a shader once while each body still gets its own shader's answer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Core/Pointer.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Scene/Camera1.h"
#include "tests/engine/Core/EngineLogCapture.h"
#include "tests/engine/Renderer/SelfShader.h"

namespace {

using crv::Camera1;
using crv::GeometryBody;
using crv::GeometryNode;
using crv::Pointer;

// Answers itself (or nothing) for every pass and counts the questions.
class CountingShader : public crv::Shader {
 public:
  explicit CountingShader(bool draws) : m_draws(draws) {}
  crv::Shader* getShaderFor(int32_t /*passType*/, int32_t /*quality*/) override {
    ++asked;
    return m_draws ? this : nullptr;
  }
  int32_t asked = 0;

 private:
  bool m_draws;
};

Pointer<GeometryBody> BodyWith(crv::Shader* shader) {
  Pointer<GeometryBody> body(new GeometryBody());
  if (shader != nullptr) body->setShader(shader);
  return body;
}

// A node at the origin drawing `body` up to 10.
Pointer<GeometryNode> NodeWith(GeometryBody* body) {
  Pointer<GeometryNode> node(new GeometryNode());
  node->addBody(body, 10.0f);
  node->setWorldTransformation(crvMat34{});
  return node;
}

class GeometryNodePassTest : public ::testing::Test {
 protected:
  void SetUp() override { camera->setPositionAndRotation({0.0f, 0.0f, 5.0f}, crvMat33{}); }
  void TearDown() override { GeometryNode::setWaterDistanceQuery(nullptr); }
  // What the node draws in a pass, asked twice: a node's first choice finds out how its class
  // chooses, the second takes the short way where it may.
  GeometryBody* DrawnTwice(GeometryNode& node) {
    GeometryBody* first = node.selectLodBody(camera.get());
    GeometryBody* second = node.selectLodBody(camera.get());
    EXPECT_EQ(first, second);
    return second;
  }

  Pointer<Camera1> camera{new Camera1()};
  Pointer<crv::Shader> effect{new test::SelfShader()};
};

struct BodiesChange {
  const char* what;
  std::function<void(GeometryNode&)> change;
  int32_t drawnBody;  // index into the test's bodies, -1 none
  int32_t level;
};

TEST_F(GeometryNodePassTest, APassDrawsTheFirstLevelTheNodeHoldsAfterBodiesAreAddedRemovedOrReplaced) {
  const Pointer<GeometryBody> bodies[] = {BodyWith(effect.get()), BodyWith(effect.get()), BodyWith(effect.get())};
  Pointer<GeometryNode> node = NodeWith(bodies[0].get());
  const BodiesChange changes[] = {
      {"as made", [](GeometryNode&) {}, 0, 0},
      {"a body set before it", [&](GeometryNode& n) { n.setBody(bodies[1].get(), 10.0f, 0); }, 1, 0},
      {"the new first removed", [](GeometryNode& n) { n.removeBody(0); }, 0, 0},
      {"a first level too near to draw", [&](GeometryNode& n) { n.setBody(bodies[2].get(), 1.0f, 0); }, 0, 1},
      {"that level removed", [](GeometryNode& n) { n.removeBody(0); }, 0, 0},
      {"every body removed", [](GeometryNode& n) { n.removeAllBodies(); }, -1, 0},
      {"one added again", [&](GeometryNode& n) { n.addBody(bodies[2].get(), 10.0f); }, 2, 0},
      {"hidden", [](GeometryNode& n) { n.setHidden(true); }, -1, 0},
      {"shown but held",
       [](GeometryNode& n) {
         n.setHidden(false);
         n.setHeld(true);
       },
       -1, 0},
      {"let go", [](GeometryNode& n) { n.setHeld(false); }, 2, 0},
  };
  const Camera1::LodPass pass(*camera);
  for (const BodiesChange& c : changes) {
    SCOPED_TRACE(c.what);
    c.change(*node);
    GeometryBody* drawn = DrawnTwice(*node);
    EXPECT_EQ(drawn, c.drawnBody < 0 ? nullptr : bodies[c.drawnBody].get());
    if (drawn != nullptr) {
      EXPECT_EQ(node->currentLod(), c.level);
    }
    EXPECT_EQ(node->bodyFor(camera.get()),
              node->bodies().empty() || node->hidden() || node->held() ? nullptr : node->bodies().front().get());
  }
}

TEST_F(GeometryNodePassTest, AFirstLevelOutOfReachDrawsNothingAndKeepsTheLastIndexAsWithoutAPass) {
  Pointer<GeometryBody> body = BodyWith(effect.get());
  Pointer<GeometryNode> node = NodeWith(body.get());
  camera->setPositionAndRotation({0.0f, 0.0f, 11.0f}, crvMat33{});
  const int32_t withoutPass = node->selectLodBody(camera.get()) == nullptr ? node->currentLod() : -2;
  const int32_t depthWithoutPass = node->sortDepth();
  const Camera1::LodPass pass(*camera);
  EXPECT_EQ(DrawnTwice(*node), nullptr);
  EXPECT_EQ(node->currentLod(), withoutPass);
  EXPECT_EQ(node->sortDepth(), depthWithoutPass);
  EXPECT_EQ(depthWithoutPass, 121000) << "the centre lies 11 away";
}

// The scalar rule of a node's measure: the squared distance of the sphere's nearest point along the
// view, times 1000, as the sort depth; the node drawn while the scaled and shifted squared distance
// of its centre is within its level's.
struct ScalarMeasure {
  int32_t sortDepth;
  bool drawn;
};
ScalarMeasure MeasureByRule(const Camera1::LodView& view, const crv::BoundVolume& sphere, float level) {
  const crvVec3 toCentre = sphere.centre - view.eye;
  const float d2 = toCentre.dot(toCentre);
  const crvVec3 toNearest = (sphere.centre - view.forward * sphere.radius) - view.eye;
  const float scaled = toNearest.dot(toNearest) * 1000.0f;
  const int32_t depth = scaled < 2147483647.0f ? static_cast<int32_t>(scaled) : INT32_MAX;
  return {depth, (d2 - view.shift) / view.scaleSquared <= level * level};
}

TEST_F(GeometryNodePassTest, TheSortDepthAndTheLevelAreTheScalarRulesBitsInAPassAndOutside) {
  Pointer<GeometryBody> body = BodyWith(effect.get());
  uint32_t state = 12345u;
  const auto next = [&state](float low, float high) {
    state = state * 1664525u + 1013904223u;
    return low + (high - low) * static_cast<float>(state >> 8) / 16777216.0f;
  };
  camera->setLodDistScale(1.5f);
  camera->setLodDistShift(-40.0f);
  int32_t drawnCount = 0;
  for (int i = 0; i < 400; ++i) {
    const float angle = next(-3.0f, 3.0f);
    crvMat33 turn;
    turn.x = {std::cos(angle), 0.0f, -std::sin(angle)};
    turn.z = {std::sin(angle), 0.0f, std::cos(angle)};
    camera->setPositionAndRotation({next(-500.0f, 500.0f), next(-50.0f, 50.0f), next(-500.0f, 500.0f)}, turn);
    const float level = next(10.0f, 900.0f);
    Pointer<GeometryNode> node(new GeometryNode());
    node->addBody(body.get(), level);
    node->localVolume().centre = {next(-500.0f, 500.0f), next(-50.0f, 50.0f), next(-500.0f, 500.0f)};
    node->localVolume().radius = next(0.0f, 20.0f);
    node->setWorldTransformation(crvMat34{});
    const ScalarMeasure expected = MeasureByRule(camera->lodView(), node->worldVolume(), level);
    drawnCount += expected.drawn ? 1 : 0;
    SCOPED_TRACE(i);
    EXPECT_EQ(node->selectLodBody(camera.get()) != nullptr, expected.drawn);
    EXPECT_EQ(node->sortDepth(), expected.sortDepth);
    const Camera1::LodPass pass(*camera);
    EXPECT_EQ(DrawnTwice(*node) != nullptr, expected.drawn);
    EXPECT_EQ(node->sortDepth(), expected.sortDepth);
  }
  EXPECT_GT(drawnCount, 100);
  EXPECT_LT(drawnCount, 300);
}

// A node class that withholds its body whenever it says so.
class WithholdingNode : public GeometryNode {
 public:
  const GeometryBody* bodyFor(const Camera1* camera) const override {
    return withholding ? nullptr : GeometryNode::bodyFor(camera);
  }
  bool withholding = false;
};

TEST_F(GeometryNodePassTest, ANodeClassChoosingItsOwnBodyKeepsItsChoiceInAPass) {
  Pointer<GeometryBody> body = BodyWith(effect.get());
  Pointer<WithholdingNode> node(new WithholdingNode());
  node->addBody(body.get(), 10.0f);
  node->setWorldTransformation(crvMat34{});
  const Camera1::LodPass pass(*camera);
  EXPECT_EQ(DrawnTwice(*node), body.get());
  node->withholding = true;
  EXPECT_EQ(DrawnTwice(*node), nullptr);
}

TEST_F(GeometryNodePassTest, APassAsksAShaderOnceAndEachBodyGetsItsOwnShadersAnswer) {
  Pointer<CountingShader> drawing(new CountingShader(true));
  Pointer<CountingShader> hiding(new CountingShader(false));
  const Pointer<GeometryBody> bodies[] = {BodyWith(drawing.get()), BodyWith(drawing.get()), BodyWith(hiding.get()),
                                          BodyWith(drawing.get()), BodyWith(nullptr)};
  std::vector<Pointer<GeometryNode>> nodes;
  for (const Pointer<GeometryBody>& body : bodies) nodes.push_back(NodeWith(body.get()));
  drawing->asked = hiding->asked = 0;  // what setting the bodies up asked
  const auto draws = [&] {
    std::u16string drawn;
    for (const Pointer<GeometryNode>& node : nodes) drawn += node->selectLodBody(camera.get()) != nullptr ? u'+' : u'-';
    return drawn;
  };
  // Every node's first choice asks.
  EXPECT_EQ(draws(), u"++-+-");
  EXPECT_EQ(drawing->asked, 3);
  EXPECT_EQ(hiding->asked, 1);
  {
    test::EngineLogCapture log;
    const Camera1::LodPass pass(*camera);
    EXPECT_EQ(draws(), u"++-+-");
    EXPECT_EQ(drawing->asked, 5) << "the second node takes the first one's answer";
    EXPECT_EQ(hiding->asked, 2);
    EXPECT_EQ(draws(), u"++-+-");
    EXPECT_EQ(drawing->asked, 6) << "the third node's shader was asked in between";
    EXPECT_EQ(hiding->asked, 3);
    // A body without a shader is reported at every choice, the shader answers never stand in.
    EXPECT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(drawing->getRefCount(), 5) << "three bodies, the test and the pass hold it";
  }
  EXPECT_EQ(drawing->getRefCount(), 4) << "the closed pass lets it go";
  EXPECT_EQ(draws(), u"++-+-");
  EXPECT_EQ(drawing->asked, 9) << "without a pass every node asks";
}

TEST_F(GeometryNodePassTest, AWaterPassAsksEveryNodesShader) {
  GeometryNode::setWaterDistanceQuery([](float, float) { return 0.0f; });
  Pointer<CountingShader> drawing(new CountingShader(true));
  Pointer<GeometryBody> first = BodyWith(drawing.get());
  Pointer<GeometryBody> second = BodyWith(drawing.get());
  Pointer<GeometryNode> nodes[] = {NodeWith(first.get()), NodeWith(second.get())};
  drawing->asked = 0;
  camera->setPassType(crv::SHT_WATER);
  const Camera1::LodPass pass(*camera);
  for (int round = 0; round < 2; ++round) {
    for (const Pointer<GeometryNode>& node : nodes) EXPECT_NE(node->selectLodBody(camera.get()), nullptr);
  }
  EXPECT_EQ(drawing->asked, 4);
}

}  // namespace
