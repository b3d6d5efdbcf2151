// The wireframes a started headless engine draws: chunks, the two kinds of lines, rebuilds after
// changes and removals, and the scene's clean-up.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/Landscape/WireframeGeometryNode.h"
#include "engine/Landscape/crvWireframe.h"
#include "engine/Landscape/crvWireframeFactory.h"
#include "engine/Renderer/RendererResources.h"
#include "tests/engine/Core/EngineMainFixture.h"

namespace test {
namespace {

// Draws wireframes through a started engine and reads the vertex chunks that the wireframe factory
// builds from them. A test adds points and lines to a wireframe, sends one frame event, and then
// looks at the chunks, which are kept apart for points, wide lines and thin lines. Changes to a
// wireframe reach the chunks at the next frame event and not before. The fixture holds the
// wireframes by counted pointers, and letting go of one removes its records at the following
// frame.
class WireframeFactoryTest : public EngineMainTest {
 protected:
  void SetUp() override {
    EngineMainTest::SetUp();
    ASSERT_TRUE(Start());
  }
  void TearDown() override {
    // The wireframes are released while the engine and its factory still exist, so this has to
    // come before the base TearDown.
    frames.clear();
    EngineMainTest::TearDown();
  }

  // The returned raw pointer stays valid as long as the entry in frames does. Removing that entry
  // lets the wireframe go.
  crv::crvWireframe* Make() {
    crv::Pointer<crv::crvWireframe> frame(Factory().createWireframe());
    frames.push_back(frame);
    return frame.get();
  }
  // The rebuild hangs on the engine's frame event, so this call stands between any change and the
  // check of its result.
  void Frame() { engine->invokeEvent(crv::EngineEvent::kFrameMove, 0, nullptr); }
  static crv::crvWireframeFactory& Factory() { return *crvMain::pSceneManager->getWireframeFactory(); }
  static const crv::Vertices& Chunk(const crv::crvWireframeFactory::Chunks& chunks, size_t k) {
    return *chunks[k]->vertices();
  }

  std::vector<crv::Pointer<crv::crvWireframe>> frames;
};

TEST_F(WireframeFactoryTest, SixteenThousandPointsAreOneChunkOneMoreMakesTwoAndARemovalDropsTheSecond) {
  crv::crvWireframe* many = Make();
  ASSERT_NE(many, nullptr);
  EXPECT_TRUE(Factory().holds(many));
  for (int i = 0; i < 16000; ++i) many->addPoint({static_cast<float>(i), 0, 0}, 1.0f, 0xFF00FF00u);
  Frame();
  ASSERT_EQ(Factory().pointChunks().size(), 1u);
  // A point takes 4 vertices and 2 triangles, so 16,000 points give 64,000 and 32,000. That stays
  // below the 65,536 vertices that 16-bit indices can reach.
  EXPECT_EQ(Chunk(Factory().pointChunks(), 0).getUsedVertices(), 64000);
  EXPECT_EQ(Chunk(Factory().pointChunks(), 0).getUsedTriangles(), 32000);
  EXPECT_TRUE(Factory().wideLineChunks().empty());

  crv::crvWireframe* one = Make();
  one->addPoint({1, 2, 3}, 0.5f, 0xFFFF0000u);
  Frame();
  ASSERT_EQ(Factory().pointChunks().size(), 2u);
  // A counted pointer is held because the factory drops this chunk later, and the test still asks
  // whether it is inserted.
  const crv::Pointer<crv::WireframeGeometryNode> second = Factory().pointChunks()[1];
  const crv::Vertices& tail = *second->vertices();
  EXPECT_EQ(tail.getUsedVertices(), 4);
  EXPECT_EQ(tail.getUsedTriangles(), 2);
  // The corners of a point all have the point's own position. The first UV set carries the offset
  // of each corner, here 0.5 to either side.
  EXPECT_EQ(tail.getPosition(0)[3], (crvVec3{1, 2, 3}));
  EXPECT_EQ(tail.getUV(0)[1], (crvVec2{0.5f, -0.5f}));
  EXPECT_EQ(tail.getColor(0)[2], 0xFFFF0000u);
  EXPECT_EQ(tail.getTriangle(0)[1], (crv::crvTriangle16{0, 2, 3}));
  EXPECT_TRUE(second->inserted());
  EXPECT_EQ(second->getBody(0)->priority, crv::WireframeGeometryNode::kPriority);
  EXPECT_EQ(std::u16string(second->getBody(0)->shader->getName()), crv::crvWireframeFactory::kPointsEffect);

  frames.pop_back();  // the wireframe goes
  Frame();
  EXPECT_EQ(Factory().pointChunks().size(), 1u);
  EXPECT_FALSE(second->inserted());
}

TEST_F(WireframeFactoryTest, WidthZeroGoesToTheThinLinesAndOtherWidthsToTheWideOnesOfOneWireframe) {
  crv::crvWireframe* frame = Make();
  const int32_t a = frame->addPoint({0, 0, 0}, 1, 0);
  const int32_t b = frame->addPoint({0, 0, 4}, 1, 0);
  const int32_t c = frame->addPoint({0, 0, 4}, 1, 0);
  // Three points exist, with indices 0 to 2, so 3 is the first index refused. The refused line
  // leaves no record, as the vertex counts below show.
  EXPECT_EQ(frame->addLine(a, 3, 1, 0), -1);  // an index equal to the point count
  frame->addLine(a, b, 0.0f, 0xFF111111u);
  frame->addLine(a, b, 2.0f, 0xFF222222u);
  frame->addLine(b, c, 1.0f, 0xFF333333u);  // coinciding points: no direction
  Frame();
  ASSERT_EQ(Factory().thinLineChunks().size(), 1u);
  ASSERT_EQ(Factory().wideLineChunks().size(), 1u);
  const crv::Vertices& thin = Chunk(Factory().thinLineChunks(), 0);
  const crv::Vertices& wide = Chunk(Factory().wideLineChunks(), 0);
  EXPECT_EQ(thin.getUsedVertices(), 4);
  // Two lines of 4 vertices each. The one with coinciding ends keeps its place in the chunk.
  EXPECT_EQ(wide.getUsedVertices(), 8);
  EXPECT_EQ(thin.normalSets(), 0u);
  EXPECT_EQ(thin.uvSets(), 0u);
  EXPECT_EQ(thin.getColor(0)[0], 0xFF111111u);
  EXPECT_EQ(thin.getPosition(0)[2], (crvVec3{0, 0, 4}));
  EXPECT_EQ(thin.getTriangle(0)[1], (crv::crvTriangle16{2, 1, 3}));
  // Here the normal slot holds the direction at unit length: (0, 0, 4) becomes (0, 0, 1).
  EXPECT_EQ(wide.getNormal(0)[0], (crvVec3{0, 0, 1}));
  // The offsets are half the width, so a width of 2 reaches 1 to either side.
  EXPECT_EQ(wide.getUV(0)[0], (crvVec2{-1, -1}));
  EXPECT_EQ(wide.getUV(0)[3], (crvVec2{1, 1}));
  // Vertex 4 is the first one of the second wide line. Its ends coincide, so the direction is left
  // at zero instead of being divided by a length of zero.
  EXPECT_EQ(wide.getNormal(0)[4], (crvVec3{0, 0, 0}));
  EXPECT_EQ(std::u16string(Factory().thinLineChunks()[0]->getBody(0)->shader->getName()),
            crv::crvWireframeFactory::kThinLinesEffect);
}

TEST_F(WireframeFactoryTest, AMovedPointMovesItsLinesAtTheNextRebuildAndAQuietFrameRebuildsNothing) {
  crv::crvWireframe* frame = Make();
  const int32_t a = frame->addPoint({0, 0, 0}, 1, 0);
  const int32_t b = frame->addPoint({1, 0, 0}, 1, 0);
  frame->addLine(a, b, 0.0f, 0xFFFFFFFFu);
  Frame();
  crv::Vertices& line = *Factory().thinLineChunks()[0]->vertices();
  // The false count of 7 would be overwritten by any rebuild, so finding it after the next frame
  // shows that nothing was rebuilt.
  line.setUsedVertices(7);  // marks the chunk: a frame without a change leaves it
  Frame();
  EXPECT_EQ(line.getUsedVertices(), 7);
  frame->setPoint(b, {5, 6, 7}, 1, 0);
  // The chunk still holds the old place here, since setPoint changes the wireframe and the
  // vertices follow with the next frame.
  EXPECT_EQ(line.getPosition(0)[3], (crvVec3{1, 0, 0}));
  Frame();
  EXPECT_EQ(line.getUsedVertices(), 4);
  EXPECT_EQ(line.getPosition(0)[2], (crvVec3{5, 6, 7}));
  EXPECT_EQ(line.getPosition(0)[3], (crvVec3{5, 6, 7}));
}

// A chunk is made empty and filled later: its volume must follow what it holds, or the scene's
// culling keeps the empty volume and never draws it. Points open into squares and wide lines into
// strips around their positions, so the volume reaches that far beyond them.
TEST_F(WireframeFactoryTest, EachChunksVolumeHoldsItsRecordsWithTheirSizesAndFollowsThemWhenTheyMove) {
  crv::crvWireframe* frame = Make();
  const int32_t a = frame->addPoint({-4, 0, 0}, 0.5f, 0xFFFF0000u);
  const int32_t b = frame->addPoint({4, 2, 10}, 0.25f, 0xFFFF0000u);
  frame->addLine(a, b, 2.0f, 0xFF00FF00u);
  frame->addLine(a, b, 0.0f, 0xFF00FF00u);
  Frame();
  // A point with its reach lies inside the volume when its distance from the centre plus the reach
  // is no more than the radius. The small allowance covers rounding.
  const auto holds = [](const crv::WireframeGeometryNode& chunk, const crvVec3& p, float reach) {
    const crv::BoundVolume& volume = chunk.worldVolume();
    const crvVec3 d = p - volume.centre;
    return std::sqrt(d.dot(d)) + reach <= volume.radius + 1e-4f;
  };
  const struct {
    const crv::crvWireframeFactory::Chunks* chunks;
    // Points use the larger of the two sizes, 0.5, at both ends. The wide line reaches half its
    // width, 2 / 2 = 1, and a thin line adds nothing.
    float reach;  // of each end
  } kinds[] = {{&Factory().pointChunks(), 0.5f}, {&Factory().wideLineChunks(), 1.0f}, {&Factory().thinLineChunks(), 0.0f}};
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.reach);
    ASSERT_EQ(kind.chunks->size(), 1u);
    const crv::WireframeGeometryNode& chunk = *(*kind.chunks)[0];
    EXPECT_TRUE(holds(chunk, {-4, 0, 0}, kind.reach));
    EXPECT_TRUE(holds(chunk, {4, 2, 10}, kind.reach));
  }
  // The point moves far outside the first volume, so the checks below pass only if the volume was
  // worked out again with the vertices.
  frame->setPoint(b, {40, 0, -30}, 0.25f, 0xFFFF0000u);
  Frame();
  EXPECT_TRUE(holds(*Factory().thinLineChunks()[0], {40, 0, -30}, 0.0f));
  EXPECT_TRUE(holds(*Factory().pointChunks()[0], {40, 0, -30}, 0.25f));
}

TEST_F(WireframeFactoryTest, AfterASceneClearHeldWireframesDrawNothing) {
  crv::crvWireframe* frame = Make();
  frame->addPoint({0, 0, 0}, 1, 0);
  Frame();
  const crv::Pointer<crv::WireframeGeometryNode> chunk = Factory().pointChunks().at(0);
  crvMain::pSceneManager->cleanUpScene();
  // The test still holds the wireframe, but the factory has forgotten it. Points can still be
  // added to it afterwards, and they reach no chunk.
  EXPECT_FALSE(Factory().holds(frame));
  EXPECT_TRUE(Factory().pointChunks().empty());
  EXPECT_FALSE(chunk->inserted());
  frame->addPoint({1, 1, 1}, 1, 0);
  Frame();
  EXPECT_TRUE(Factory().pointChunks().empty());
}

TEST_F(WireframeFactoryTest, AMissingEffectStopsOnlyItsOwnKindAndIsLogged) {
  backEnd.missingShaders = {crv::crvWireframeFactory::kPointsEffect};
  crv::crvWireframe* frame = Make();
  const int32_t a = frame->addPoint({0, 0, 0}, 1, 0);
  // The line runs from a point to itself. It still counts as a record, so the wide lines get their
  // chunk while the points go without.
  frame->addLine(a, a, 3.0f, 0);
  Frame();
  EXPECT_TRUE(Factory().pointChunks().empty());
  EXPECT_EQ(Factory().wideLineChunks().size(), 1u);
  size_t logged = 0;
  for (const std::u16string& line : log.Lines()) {
    logged += line.starts_with(u"crv::crvWireframeFactory::buildChunks: no chunk with the effect") ? 1 : 0;
  }
  // One frame leaves exactly one record, which shows that the other kinds did not report a missing
  // effect.
  EXPECT_EQ(logged, 1u);
}

}  // namespace
}  // namespace test
