/*
 * Checks a terrain arrow in two stages. First the flat template is built from five sizes, and its
 * vertex and triangle counts, distances, widths and index ranges are checked without any scene.
 * Then whole arrows are initialised from a parameter set and a ground-height function, and their
 * vertex buffer is read back as they grow. Growth is driven either by calling updateGeometry with
 * a fraction from 0 to 1, or by advancing the shared engine timer and then calling update. The
 * same sizes serve both stages, so the template's 155 vertices and 133 triangles are also the
 * numbers of a fully grown arrow.
 */
#include "engine/Scene/crvStrategicArrow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Core/Timer.h"
#include "engine/Renderer/RendererResources.h"
#include "tests/engine/Scene/TerrainOverlayFixture.h"

namespace {

using test::TerrainOverlayTest;

TEST(StrategicArrowTemplate, TheTemplateOfTheReferenceArrowHasItsHeadAndElevenTailSteps) {
  crv::StrategicArrowTemplate t;
  // The arguments are tip width, tip depth, tail start width, tail end width and path length. The
  // counts add up as 35 + 12 sections of 10 vertices = 155, and 23 head triangles + 11 steps of 10
  // = 133. The head's 45 vertices are the 35 plus the first section, which head and tail share.
  crv::BuildStrategicArrowTemplate(10.0f, 8.0f, 2.0f, 3.0f, 50.0f, t);
  EXPECT_EQ(t.vertices.size(), 155u);
  EXPECT_EQ(t.triangles.size(), 133u);
  EXPECT_EQ(t.headVertexCount, 45);
  // The tip at the path's end, the barbs 9.6 behind it, the neck 8 behind it.
  EXPECT_EQ(t.vertices[0].distance, 50.0f);
  EXPECT_FLOAT_EQ(t.vertices[1].distance, 50.0f - 9.6f);
  // Laterals are measured from the centre line, so the full width of 10 shows up as -5 on one
  // side.
  EXPECT_EQ(t.vertices[1].lateral, -5.0f);
  EXPECT_EQ(t.vertices[3].distance, 42.0f);
  EXPECT_EQ(t.vertices[10].colour, 0xFFFFFFFFu);
  EXPECT_EQ(t.vertices[20].height, 0.5f);
  // The last section lies at the path's start with the start width.
  EXPECT_EQ(t.vertices[145].distance, 0.0f);
  EXPECT_FLOAT_EQ(t.vertices[145].lateral, -1.0f);
}

// One set of template sizes with the inner step count expected for it. The count may be 0 or
// negative when the tail is too narrow for its rims, and the vertex and triangle totals must still
// agree with the built template.
struct TemplateCase {
  const char* what;
  float W, Dt, Ws, We, L;
  int32_t innerSteps;
};

TEST(StrategicArrowTemplate, EverySectionHoldsSVerticesAndEveryIndexStaysInside) {
  const TemplateCase cases[] = {
      {"a path no longer than the tip", 10.0f, 8.0f, 2.0f, 3.0f, 8.0f, 1},
      {"a tail no wider than its rims", 10.0f, 8.0f, 0.2f, 3.0f, 50.0f, 0},
      {"a tail much narrower than its rims", 300.0f, 8.0f, 1.0f, 3.0f, 50.0f, -1},
  };
  for (const TemplateCase& c : cases) {
    SCOPED_TRACE(c.what);
    crv::StrategicArrowTemplate t;
    crv::BuildStrategicArrowTemplate(c.W, c.Dt, c.Ws, c.We, c.L, t);
    // The counts are computed without the tail end width. They have to match what the builder
    // really emits, because the two sizes below are derived from them.
    const crv::StrategicArrowTemplateCounts counts = crv::StrategicArrowTemplateCountsFor(c.W, c.Dt, c.Ws, c.L);
    EXPECT_EQ(counts.innerSteps, c.innerSteps);
    EXPECT_EQ(t.vertices.size(), static_cast<size_t>(35 + (counts.tailSteps + 1) * counts.sectionVertices));
    EXPECT_EQ(t.triangles.size(), static_cast<size_t>(counts.triangles));
    for (const crv::StrategicArrowTemplateTriangle& tri : t.triangles) {
      // Testing the largest of the three indices covers the whole triangle. An index equal to the
      // vertex count would already read past the end.
      ASSERT_LT(std::max({tri.a, tri.b, tri.c}), t.vertices.size());
    }
  }
  // With the path as long as the tip, 8, there is no tail step left: 35 + 1 * 10 = 45 vertices,
  // and just the 23 head triangles.
  crv::StrategicArrowTemplate headOnly;
  crv::BuildStrategicArrowTemplate(10.0f, 8.0f, 2.0f, 3.0f, 8.0f, headOnly);
  EXPECT_EQ(headOnly.triangles.size(), 23u);
  EXPECT_EQ(headOnly.vertices.size(), 45u);
}

TEST(StrategicArrowTemplate, AnArrowThatWouldPassTheOverlayLimitTakesFewerTailSteps) {
  // A path of a million units would need far more steps than one mesh may hold. The builder's
  // counts are cut down to the limit, and the limited flag reports that this happened.
  const crv::StrategicArrowTemplateCounts counts = crv::StrategicArrowTemplateCountsFor(10.0f, 8.0f, 2.0f, 1.0e6f);
  EXPECT_TRUE(counts.limited);
  EXPECT_LE(counts.vertices, crv::kOverlayMeshLimit);
  EXPECT_LE(counts.triangles, crv::kOverlayMeshLimit);
}

class StrategicArrowTest : public TerrainOverlayTest {
 protected:
  // The path is 50 long and runs along z, with the sizes of the reference template, so a full
  // arrow has 155 vertices and 133 triangles. The time is the growth duration in seconds, and 0
  // means no growth phase.
  crv::StrategicArrowParams Straight(float time) {
    crv::StrategicArrowParams params;
    params.positions = {{0.0f, 0.0f}, {0.0f, 50.0f}};
    params.tipWidth = 10.0f;
    params.tipDepth = 8.0f;
    params.tailStartWidth = 2.0f;
    params.tailEndWidth = 3.0f;
    params.color = 0x80FF0000u;
    params.time = time;
    return params;
  }
  static float Flat(float, float) { return 0.0f; }
  // Advances the shared engine timer by one frame. The rate is cut to a whole number, so 0.1 gives
  // 10 and 0.5 gives 2, while a step longer than a second would give a rate of 0. Call it before
  // arrow->update: the tests pass 0.0f there, so the growth comes from this timer.
  void Step(float seconds) {
    crv::Timer* timer = crv::getEngineTimer();
    timer->setFixedFrameRate(static_cast<int>(1.0f / seconds));
    timer->update();
  }
};

TEST_F(StrategicArrowTest, AStraightPathIsOneSegmentOfItsChordLength) {
  crv::Pointer<crv::crvStrategicArrow> arrow(new crv::crvStrategicArrow());
  ASSERT_TRUE(arrow->init(Straight(5.0f), &Flat));
  ASSERT_EQ(arrow->segments().size(), 1u);
  const crv::crvCubicSpline2& curve = arrow->segments()[0].curve;
  EXPECT_EQ(curve.a, (crvVec2{}));
  EXPECT_EQ(curve.b, (crvVec2{}));
  // The linear term carries the whole chord from (0, 0) to (0, 50), and the two higher terms
  // vanish, which is what makes the segment straight.
  EXPECT_EQ(curve.c, (crvVec2{0.0f, 50.0f}));
  EXPECT_NEAR(arrow->length(), 50.0f, 1e-4f);
  // On the item itself, where the scene manager reads them.
  const crv::Item& item = *arrow;
  EXPECT_TRUE(item.updateRequested());
  EXPECT_TRUE(item.testFlags(crv::crvStrategicArrow::kSkipAnimationClip));
  EXPECT_EQ(arrow->roots().size(), 1u);
  // The colour's top byte is the alpha: 0x80 is 128, which scales to about 0.502.
  EXPECT_EQ(arrow->parameters()->colorVector().w, 128.0f * 0.003921569f);
}

TEST_F(StrategicArrowTest, AtFractionZeroOnlyTheTipIsDrawnOnTheFirstPoint) {
  crv::Pointer<crv::crvStrategicArrow> arrow(new crv::crvStrategicArrow());
  ASSERT_TRUE(arrow->init(Straight(5.0f), &Flat));
  const crv::Vertices& v = *arrow->vertices();
  // No update has run yet, so init itself must have filled the buffer for fraction 0. The
  // reference v stays bound to the arrow's own vertices and therefore also shows the later
  // updateGeometry result.
  EXPECT_EQ(v.getUsedTriangles(), 8);
  EXPECT_EQ(v.getUsedVertices(), 27);
  EXPECT_NEAR(v.getPosition(0)[0].x, 0.0f, 1e-5f);
  EXPECT_NEAR(v.getPosition(0)[0].z, 0.0f, 1e-4f);
  // This constant holds the length still to grow: the full 50 at fraction 0, and 0 once the arrow
  // is complete.
  EXPECT_NEAR(arrow->parameters()->constants()[0].x, arrow->length(), 1e-5f);
  // Fully grown: every template vertex and triangle, the tip on the last point.
  arrow->updateGeometry(1.0f, arrow->vertices());
  EXPECT_EQ(v.getUsedTriangles(), 133);
  EXPECT_EQ(v.getUsedVertices(), 155);
  EXPECT_NEAR(v.getPosition(0)[0].z, 50.0f, 1e-3f);
  EXPECT_EQ(arrow->parameters()->constants()[0].x, 0.0f);
}

TEST_F(StrategicArrowTest, ADurationOfZeroDrawsTheWholeArrowOnceAndNeverAgain) {
  crv::Pointer<crv::crvStrategicArrow> arrow(new crv::crvStrategicArrow());
  ASSERT_TRUE(arrow->init(Straight(0.0f), &Flat));
  arrow->update(0.0f);
  EXPECT_TRUE(arrow->drawnOnce());
  EXPECT_EQ(arrow->vertices()->getUsedTriangles(), 133);
  // The height 99 is a marker that flat ground cannot produce. If the next update rewrote the
  // geometry, it would be overwritten.
  arrow->vertices()->editPosition(0)[0].y = 99.0f;
  arrow->update(0.0f);
  EXPECT_EQ(arrow->vertices()->getPosition(0)[0].y, 99.0f);
}

TEST_F(StrategicArrowTest, TheFirstFrameAfterTheTimeIsUpDrawsTheWholeArrowThenNoneDoes) {
  crv::Pointer<crv::crvStrategicArrow> arrow(new crv::crvStrategicArrow());
  ASSERT_TRUE(arrow->init(Straight(0.35f), &Flat));
  std::vector<int32_t> drawn;
  // The cap of 100 frames keeps the test from hanging if the arrow never finishes. With full
  // frames of 0.1 the time passes 0.35 on the fourth, but the checks rely only on the last two
  // frames, not on the exact number.
  while (drawn.size() < 100 && !arrow->drawnOnce()) {
    Step(0.1f);
    arrow->update(0.0f);
    drawn.push_back(arrow->vertices()->getUsedTriangles());
  }
  ASSERT_GE(drawn.size(), 2u);
  EXPECT_LT(drawn[drawn.size() - 2], 133);
  EXPECT_EQ(drawn.back(), 133);
  arrow->vertices()->editPosition(0)[0].y = 99.0f;
  Step(0.1f);
  arrow->update(0.0f);
  EXPECT_EQ(arrow->vertices()->getPosition(0)[0].y, 99.0f);
}

TEST_F(StrategicArrowTest, GameTimeThatDoesNotAdvanceHoldsTheGrowth) {
  crv::Pointer<crv::crvStrategicArrow> arrow(new crv::crvStrategicArrow());
  ASSERT_TRUE(arrow->init(Straight(10.0f), &Flat));
  // A paused timer still takes the step, but its game time stands still, so the arrow keeps the 8
  // triangles of fraction 0. After resuming, half a second of ten lets it grow without finishing.
  crv::getEngineTimer()->setPaused(true);
  Step(0.5f);
  arrow->update(0.0f);
  EXPECT_EQ(arrow->vertices()->getUsedTriangles(), 8);
  crv::getEngineTimer()->setPaused(false);
  Step(0.5f);
  arrow->update(0.0f);
  EXPECT_GT(arrow->vertices()->getUsedTriangles(), 8);
  EXPECT_LT(arrow->vertices()->getUsedTriangles(), 133);
}

TEST_F(StrategicArrowTest, OnASlopeTheHeadLiesFlatAtItsHighestGroundWhileTheTailFollowsTheSlope) {
  crv::Pointer<crv::crvStrategicArrow> arrow(new crv::crvStrategicArrow());
  ASSERT_TRUE(arrow->init(Straight(5.0f), &test::Ramp));
  // At fraction 1 every template vertex is drawn, so buffer index i and template index i mean the
  // same vertex in the loops below.
  arrow->updateGeometry(1.0f, arrow->vertices());
  const crvVec3* p = arrow->vertices()->getPosition(0);
  const std::vector<crv::StrategicArrowTemplateVertex>& t = arrow->meshTemplate().vertices;
  const int32_t head = arrow->meshTemplate().headVertexCount;
  float highest = -1.0e6f;
  for (int32_t i = 0; i < head; ++i) highest = std::max(highest, test::Ramp(p[i].x, p[i].z));
  // The head is rigid: one ground height, the highest under any of its vertices, is used for all
  // of them, so no part sinks into the slope. Each tail vertex instead takes the ground at its own
  // x and z.
  for (int32_t i = 0; i < head; ++i) ASSERT_FLOAT_EQ(p[i].y, highest + t[i].height) << i;
  for (size_t i = static_cast<size_t>(head); i < t.size(); ++i) {
    ASSERT_NEAR(p[i].y, t[i].height + test::Ramp(p[i].x, p[i].z), 1e-3f) << i;
  }
}

TEST_F(StrategicArrowTest, EqualNeighbouringPointsAndTooFewPointsAreHandled) {
  crv::StrategicArrowParams params = Straight(1.0f);
  // The repeated first point makes a segment of length zero. Dividing by that length would put NaN
  // or infinity into the positions, which the finite check would catch.
  params.positions = {{0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 50.0f}};
  crv::Pointer<crv::crvStrategicArrow> arrow(new crv::crvStrategicArrow());
  ASSERT_TRUE(arrow->init(params, &Flat));
  arrow->updateGeometry(1.0f, arrow->vertices());
  const crv::Vertices& v = *arrow->vertices();
  for (int32_t i = 0; i < v.getUsedVertices(); ++i) {
    ASSERT_TRUE(std::isfinite(v.getPosition(0)[i].x) && std::isfinite(v.getPosition(0)[i].z)) << i;
  }
  // A single point has no direction and no length, so init must refuse it by returning false.
  params.positions.resize(1);
  crv::Pointer<crv::crvStrategicArrow> lone(new crv::crvStrategicArrow());
  EXPECT_FALSE(lone->init(params, &Flat));
}

TEST_F(StrategicArrowTest, AColourChangeTakesTheDiffuseAndLeavesTheAmbientUntouched) {
  crv::Pointer<crv::crvStrategicArrow> arrow(new crv::crvStrategicArrow());
  ASSERT_TRUE(arrow->init(Straight(1.0f), &Flat));
  // Through the item's interface, as the controllers change colours.
  crv::Item& item = *arrow;
  const crv::Item::Colour green{0.0f, 1.0f, 0.0f, 1.0f};
  item.setMaterialColors(&green, nullptr);
  crv::Item::Colour diffuse;
  // These values are markers: after the call, an unchanged 0.25 shows that the getter did not
  // write the ambient colour, although it returned true.
  crv::Item::Colour ambient{0.25f, 0.5f, 0.75f, 1.0f};
  EXPECT_TRUE(item.getMaterialColors(&diffuse, &ambient));
  EXPECT_EQ(diffuse.g, 1.0f);
  EXPECT_EQ(ambient.r, 0.25f);
  EXPECT_EQ(arrow->parameters()->colorVector(), (crvQuat{0.0f, 1.0f, 0.0f, 1.0f}));
}

}  // namespace
