// crv::crvWireNode: wires between the attachment nodes of two posts, their sagging vertex data,
// the animated colour vector, refitting, the refusal of data that cannot be drawn, and the
// class's registration.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/Landscape/crvWireNode.h"
#include "engine/Renderer/RendererResources.h"
#include "tests/engine/Landscape/WireFixture.h"
#include "zorez/Factory/PatternFactory.h"
#include "zorez/Text/StringId.h"

namespace {

using test::Logged;
using WireNode = test::WireTest;

// Checks wire nodes on their own, without the factory. Attachment nodes of two posts are turned
// into a list of start and end points, a node is built from that list, and init turns it into
// points, vertices and triangles. Several tests pass null posts and give the ends directly, since
// init works from the list, while refit needs real posts to read the ends from again. A node that
// init refuses has no geometry, and a refused refit leaves the earlier wires as they were.
crv::WireParams_t Params(float segmentLength, float sag = 0.0f, float width = 0.25f) {
  crv::WireParams_t params;
  params.width = width;
  params.sag = sag;
  params.segmentLength = segmentLength;
  return params;
}

TEST_F(WireNode, PostsWithThreeAttachmentNodesEachGiveThreeWiresAndAPostWithTwoGivesTwo) {
  const auto a = MakePost({0.0f, 0.0f, 0.0f}, {5.0f, 6.0f, 7.0f});
  const auto b = MakePost({10.0f, 0.0f, 0.0f}, {5.0f, 6.0f, 7.0f});
  const auto c = MakePost({0.0f, 0.0f, 10.0f}, {5.0f, 6.0f});
  // The list starts with an unrelated point, so the comparison also shows that collecting replaces
  // the content instead of adding to it.
  std::vector<crvVec3> ends{{99.0f, 99.0f, 99.0f}};
  crv::collectWireEndpoints(a.get(), b.get(), ends);
  // The list alternates between the two posts, start then end, one pair per attachment function in
  // rising order. Two entries make one wire, so six points give wireCount 3.
  EXPECT_EQ(ends, (std::vector<crvVec3>{{0, 5, 0}, {10, 5, 0}, {0, 6, 0}, {10, 6, 0}, {0, 7, 0}, {10, 7, 0}}));
  EXPECT_EQ(crv::crvWireNode(Params(3.0f), a.get(), b.get(), ends).wireCount(), 3);
  crv::collectWireEndpoints(a.get(), c.get(), ends);
  // Post a has three attachment nodes and c has two. The third one has no counterpart and is left
  // out.
  EXPECT_EQ(ends, (std::vector<crvVec3>{{0, 5, 0}, {0, 5, 10}, {0, 6, 0}, {0, 6, 10}}));
  EXPECT_EQ(crv::crvWireNode(Params(3.0f), a.get(), c.get(), ends).wireCount(), 2);
  crv::collectWireEndpoints(a.get(), nullptr, ends);
  EXPECT_TRUE(ends.empty());
}

TEST_F(WireNode, AWireOfTenInPiecesOfThreeSagsAsAHalfSineWithItsWeightsAndTriangles) {
  crv::Pointer<crv::crvWireNode> node(
      new crv::crvWireNode(Params(3.0f, 0.1f), nullptr, nullptr, {{0.0f, 10.0f, 0.0f}, {10.0f, 10.0f, 0.0f}}));
  ASSERT_TRUE(node->init());
  const crv::crvWireNode::OneWire& wire = node->wires()[0];
  EXPECT_EQ(wire.pointCount, 5);
  EXPECT_FLOAT_EQ(wire.length, 10.0f);
  // A length of 10 does not divide by 3, so the piece count is rounded up: 10 / 3 gives 4 pieces
  // of 2.5, with 5 points. Pieces are shortened to fit and do not exceed the requested length.
  EXPECT_FLOAT_EQ(wire.segmentLength, 2.5f);
  const crv::Vertices& v = *node->vertices();
  ASSERT_EQ(v.getUsedVertices(), 10);
  ASSERT_EQ(v.getUsedTriangles(), 8);
  // The sag is a fraction of the wire's length, so the depth in the middle is 0.1 * 10 = 1. A
  // quarter of the way along it is sin(45 degrees) = 0.7071.
  const float below[] = {0.0f, 0.70710677f, 1.0f, 0.70710677f, 0.0f};
  // The weight rises in a straight line from the ends to the middle, unlike the sag. At the second
  // point it is 0.5 where the sag is 0.7071.
  const float weight[] = {0.0f, 0.5f, 1.0f, 0.5f, 0.0f};
  for (int p = 0; p < 5; ++p) {
    SCOPED_TRACE(p);
    for (int side = 0; side < 2; ++side) {
      const int vertex = 2 * p + side;
      EXPECT_FLOAT_EQ(v.getPosition(0)[vertex].x, 2.5f * static_cast<float>(p));
      EXPECT_NEAR(v.getPosition(0)[vertex].y, 10.0f - below[p], 1e-5f);
      // The normal slot carries end minus start, not normalized, so its length is the wire's
      // length of 10.
      EXPECT_EQ(v.getNormal(0)[vertex], (crvVec3{10.0f, 0.0f, 0.0f}));
      // Both vertices of a point share one position. The first UV set tells them apart, with the
      // side in x and the width with its sign in y.
      EXPECT_EQ(v.getUV(0)[vertex], side == 0 ? (crvVec2{0.0f, -0.25f}) : (crvVec2{1.0f, 0.25f}));
      EXPECT_FLOAT_EQ(v.getUV(1)[vertex].x, weight[p]);
      EXPECT_EQ(v.getUV(1)[vertex].y, 0.0f);
    }
  }
  EXPECT_EQ(v.getTriangle(0)[0], (crv::crvTriangle16{0, 1, 2}));
  EXPECT_EQ(v.getTriangle(0)[1], (crv::crvTriangle16{2, 1, 3}));
  // Piece p starts at vertex 2p. Triangle 7 is the second one of piece 3, so it is {2, 1, 3}
  // shifted by 6.
  EXPECT_EQ(v.getTriangle(0)[7], (crv::crvTriangle16{8, 7, 9}));
  // The geometry's box holds the ends only, less the node's place.
  ASSERT_EQ(node->geometryNodes().size(), 1u);
  EXPECT_EQ(node->geometryNodes()[0]->getBody(0)->vertices.get(), node->vertices());
  EXPECT_EQ(node->parameters()->stageTexture(16), u"Data/dummy/wire_n.dds");
}

TEST_F(WireNode, EachWiresVerticesCarryTwiceTheWiresIndexAsTheirBoneNumber) {
  crv::Pointer<crv::crvWireNode> node(new crv::crvWireNode(
      Params(3.0f), nullptr, nullptr, {{0.0f, 10.0f, 0.0f}, {10.0f, 10.0f, 0.0f}, {0.0f, 12.0f, 0.0f}, {4.0f, 12.0f, 0.0f}}));
  ASSERT_TRUE(node->init());
  const crv::Vertices& v = *node->vertices();
  ASSERT_EQ(v.boneNumberSets(), 1);
  // The first wire is 10 long and has 5 points, so its vertices are 0 to 9. The second is 4 long,
  // has 3 points and fills the next 6. Their bone numbers are 0 and 2.
  const int32_t first = 2 * node->wires()[0].pointCount;
  ASSERT_EQ(v.getUsedVertices(), first + 2 * node->wires()[1].pointCount);
  for (int32_t vertex = 0; vertex < v.getUsedVertices(); ++vertex) {
    EXPECT_EQ(v.getBoneNumbers(0)[vertex], vertex < first ? 0 : 2) << vertex;
  }
}

TEST_F(WireNode, AWireShorterThanOnePieceIsOneStraightPiece) {
  crv::Pointer<crv::crvWireNode> node(
      new crv::crvWireNode(Params(3.0f, 0.5f), nullptr, nullptr, {{0.0f, 4.0f, 0.0f}, {2.0f, 4.0f, 0.0f}}));
  ASSERT_TRUE(node->init());
  EXPECT_EQ(node->wires()[0].pointCount, 2);
  const crv::Vertices& v = *node->vertices();
  EXPECT_EQ(v.getUsedVertices(), 4);
  EXPECT_EQ(v.getUsedTriangles(), 2);
  // The large sag has no effect, because a single piece has points only at its ends, where the
  // half sine is 0.
  for (int vertex = 0; vertex < 4; ++vertex) EXPECT_EQ(v.getPosition(0)[vertex].y, 4.0f);
}

TEST_F(WireNode, AWireWhoseEndsCoincideIsOnePointAtItsStartWithoutTriangles) {
  const crvVec3 at{3.0f, 2.0f, 1.0f};
  crv::Pointer<crv::crvWireNode> node(
      new crv::crvWireNode(Params(3.0f, 0.1f), nullptr, nullptr, {at, at, {0, 0, 0}, {4, 0, 0}}));
  ASSERT_TRUE(node->init());
  EXPECT_EQ(node->wires()[0].pointCount, 1);
  // No piece exists, so the piece length is 0 and not the result of a division by zero.
  EXPECT_EQ(node->wires()[0].segmentLength, 0.0f);
  const crv::Vertices& v = *node->vertices();
  // The point wire still takes two vertices. The second wire is 4 long, which makes 2 pieces and 3
  // points, so 6 more vertices and all 4 triangles are its own.
  EXPECT_EQ(v.getUsedVertices(), 2 + 2 * 3);
  EXPECT_EQ(v.getUsedTriangles(), 4);
  EXPECT_EQ(v.getPosition(0)[0], at);
  EXPECT_EQ(v.getPosition(0)[1], at);
  EXPECT_EQ(v.getUV(1)[0].x, 0.0f);
  // The second wire's triangles start at its own first vertex.
  EXPECT_EQ(v.getTriangle(0)[0], (crv::crvTriangle16{2, 3, 4}));
}

TEST_F(WireNode, TheColourVectorFollowsTheGameTimeWithinItsBounds) {
  crv::Pointer<crv::crvWireNode> node(new crv::crvWireNode(Params(3.0f), nullptr, nullptr, {{0, 0, 0}, {4, 0, 0}}));
  ASSERT_TRUE(node->init());
  EXPECT_EQ(node->parameters()->colorVector(), (crvQuat{0.0f, 0.0f, 0.0f, 0.0f}));
  node->update(0.0f, 0.04f, scene);
  const crvQuat at0 = node->parameters()->colorVector();
  // The x value has the same form as z with 0 in place of 0.5, since exp(sin(0)) is 1.
  EXPECT_FLOAT_EQ(at0.x, 0.3f * std::sin(1.0f));
  EXPECT_EQ(at0.y, 0.0f);
  EXPECT_FLOAT_EQ(at0.z, 0.3f * std::sin(std::exp(std::sin(0.5f))));
  EXPECT_EQ(at0.w, 0.0f);
  // Negative times are covered too. The outer sine keeps both values within 0.3 whatever the inner
  // exponential grows to.
  for (float t = -50.0f; t < 50.0f; t += 0.37f) {
    node->update(t, 0.04f, scene);
    EXPECT_LE(std::fabs(node->parameters()->colorVector().x), 0.3f);
    EXPECT_LE(std::fabs(node->parameters()->colorVector().z), 0.3f);
  }
}

TEST_F(WireNode, ARefitFollowsMovedPostsAndKeepsTheOldWiresWhenThePairCountChanged) {
  const auto a = MakePost({0.0f, 0.0f, 0.0f}, {5.0f, 6.0f});
  const auto b = MakePost({10.0f, 0.0f, 0.0f}, {5.0f, 6.0f});
  std::vector<crvVec3> ends;
  crv::collectWireEndpoints(a.get(), b.get(), ends);
  crv::Pointer<crv::crvWireNode> node(new crv::crvWireNode(Params(1.0f), a.get(), b.get(), ends));
  ASSERT_TRUE(node->init());
  Move(*b, {20.0f, 0.0f, 0.0f});
  node->refit();
  EXPECT_EQ(node->wires()[1].end, (crvVec3{20.0f, 6.0f, 0.0f}));
  EXPECT_EQ(node->wires()[0].pointCount, 21);
  // Two wires of 21 points with two vertices each make 84 vertices.
  EXPECT_EQ(node->vertices()->getUsedVertices(), 2 * 2 * 21);
  // Moved so far that the bundle would pass 65,536 vertices: the old wires stay, logged.
  Move(*b, {40000.0f, 0.0f, 0.0f});
  // A length of 40,000 would need 40,001 points per wire, so 160,004 vertices for the two.
  node->refit();
  EXPECT_TRUE(Logged(log.Lines(), u"crvWireNode::refit: the wires need more than 65536 vertices"));
  EXPECT_EQ(node->wires()[1].end, (crvVec3{20.0f, 6.0f, 0.0f}));
  Move(*b, {20.0f, 0.0f, 0.0f});
  // The second post loses an attachment node: one pair only, the node stays as it was.
  b->removeFunctionNode(b->getFunctionNode(crv::FN_FIRE1, 0), crv::FN_FIRE1);
  // The post moves on to x = 30 so that a refit with the single remaining pair would show in the
  // wire ends. They still read 20.
  Move(*b, {30.0f, 0.0f, 0.0f});
  node->refit();
  EXPECT_EQ(node->wireCount(), 2);
  EXPECT_EQ(node->wires()[1].end, (crvVec3{20.0f, 6.0f, 0.0f}));
  EXPECT_EQ(node->vertices()->getUsedVertices(), 2 * 2 * 21);
}

TEST_F(WireNode, DataThatCannotBeDrawnOrAMissingShaderFailsInitWithALogRecord) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    float segmentLength;
    crvVec3 end;
    const char16_t* record;
  };
  const Case cases[] = {
      {"segment 0", 0.0f, {10, 0, 0}, u"crvWireNode::init: the segment length"},
      {"negative segment", -1.0f, {10, 0, 0}, u"crvWireNode::init: the segment length"},
      {"segment NaN", nan, {10, 0, 0}, u"crvWireNode::init: the segment length"},
      {"segment infinite", inf, {10, 0, 0}, u"crvWireNode::init: the segment length"},
      {"end infinite", 1.0f, {inf, 0, 0}, u"crvWireNode::init: a wire end is not finite"},
      {"end NaN", 1.0f, {0, nan, 0}, u"crvWireNode::init: a wire end is not finite"},
      {"too many vertices", 0.001f, {100, 0, 0}, u"crvWireNode::init: the wires need more than 65536 vertices"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The records are cleared for each case, otherwise one left by an earlier case with the same
    // text would satisfy the check.
    log.Clear();
    crv::Pointer<crv::crvWireNode> node(new crv::crvWireNode(Params(c.segmentLength), nullptr, nullptr, {{0, 0, 0}, c.end}));
    EXPECT_FALSE(node->init());
    EXPECT_TRUE(Logged(log.Lines(), c.record));
    EXPECT_TRUE(node->geometryNodes().empty());
  }
  // The largest bundle the indices draw is accepted: 32768 points, 65536 vertices.
  crv::Pointer<crv::crvWireNode> largest(new crv::crvWireNode(Params(1.0f), nullptr, nullptr, {{0, 0, 0}, {32767, 0, 0}}));
  // 32,767 pieces have 32,768 points and so 65,536 vertices. The highest index is then 65,535, the
  // last one that 16 bits can hold.
  EXPECT_TRUE(largest->init());
  EXPECT_EQ(largest->vertices()->getUsedVertices(), 65536);

}

TEST_F(WireNode, AMissingShaderFailsInitWithALogRecord) {
  backEnd.missingShaders.insert(u"data/shaders/wire.fx");
  crv::Pointer<crv::crvWireNode> node(new crv::crvWireNode(Params(1.0f), nullptr, nullptr, {{0, 0, 0}, {1, 0, 0}}));
  // Segment length and ends are valid here, so the shader is the one thing that can make init
  // fail.
  EXPECT_FALSE(node->init());
  EXPECT_TRUE(Logged(log.Lines(), u"crvWireNode::init: can't find or load data/shaders/wire.fx"));
  EXPECT_TRUE(node->geometryNodes().empty());
}

TEST_F(WireNode, BothNodeClassesAreCreatedByTheirRegisteredNames) {
  auto& factory = kv::PatternFactory<crv::Object>::getInstance();
  for (const char* name : {"crv::crvWireNode", "crv::crvPhysWireNode"}) {
    SCOPED_TRACE(name);
    // The created object is handed over to the caller, and the unique_ptr deletes it at the end of
    // the pass. The casts below check the concrete class, which a non-null result alone would not
    // prove.
    std::unique_ptr<crv::Object> made(factory.CreateById(StringId::Of(name)));
    ASSERT_NE(made, nullptr);
    if (std::string(name) == "crv::crvWireNode") {
      EXPECT_NE(dynamic_cast<crv::crvWireNode*>(made.get()), nullptr);
    } else {
      EXPECT_NE(dynamic_cast<crv::crvPhysWireNode*>(made.get()), nullptr);
    }
  }
}

}  // namespace
