// The camera: projection values, the frustum rebuilt at every recompute, the sphere test with the
// clip plane, the render list, the settings, the pick ray and the free-camera moves.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Scene/Camera1.h"
#include "engine/Scene/RenderSkipMask.h"
#include "engine/StandIn/HeadlessRenderer.h"
#include "tests/engine/Core/EngineLogCapture.h"
#include "tests/engine/Scene/CullingFixture.h"

namespace {

using test::kTolerance;
using test::Near;

// The first three components are the outward normal n and the fourth is the offset d. A point p
// has the signed distance n.p + d, which is negative on the inner side.
crvVec3 Normal(const crv::Camera1::Plane& plane) { return {plane[0], plane[1], plane[2]}; }

crv::Pointer<crv::Camera1> MakeCamera() { return crv::Pointer<crv::Camera1>(new crv::Camera1()); }

// Only centre and radius are filled in, so such a volume suits the sphere tests. A box test needs
// setFromMinMax.
crv::BoundVolume Sphere(const crvVec3& centre, float radius) {
  crv::BoundVolume volume;
  volume.centre = centre;
  volume.radius = radius;
  return volume;
}

TEST(Camera, StartsAsASixtyDegreeCameraWithItsDefaults) {
  const auto camera = MakeCamera();
  EXPECT_EQ(camera->getType(), crv::CRV_CAMERA);
  EXPECT_FLOAT_EQ(camera->fov(), 60.0f);
  EXPECT_FLOAT_EQ(camera->aspect(), 0.75f);
  const crv::Camera1::ProjectionBounds bounds = camera->getProjectionBounds();
  EXPECT_FLOAT_EQ(bounds.nearZ, 10.0f);
  EXPECT_FLOAT_EQ(bounds.farZ, 1000.0f);
  // Half of the 60 degrees gives top = 10 * tan(30) = 5.7735 at the near distance. The aspect is
  // width over height, so right = 5.7735 * 0.75 = 4.3301.
  EXPECT_NEAR(bounds.top, 5.7735f, kTolerance);
  EXPECT_NEAR(bounds.right, 4.3301f, kTolerance);
  EXPECT_FLOAT_EQ(bounds.bottom, -bounds.top);
  EXPECT_FLOAT_EQ(bounds.left, -bounds.right);
  EXPECT_FALSE(camera->orthographic());
  EXPECT_EQ(camera->getPassType(), crv::SHT_DEFAULT);
  EXPECT_EQ(camera->getShaderQuality(), 0);
  EXPECT_FLOAT_EQ(camera->getLodDistScaleSquared(), 1.0f);
  EXPECT_EQ(camera->getViewport(), (std::array<float, 4>{0.0f, 1.0f, 1.0f, 0.0f}));
  EXPECT_EQ(camera->getClipPlane(), nullptr);
  EXPECT_TRUE(camera->inScene());
  // The planes exist from the start: the near plane faces back along the viewing axis.
  EXPECT_TRUE(Near(Normal(camera->frustumPlane(crv::Camera1::kNear)), {0.0f, 0.0f, -1.0f}));
  // With normal (0, 0, -1) and offset 10, a point at z = 10 gives 0 and a point further ahead
  // turns negative, which is inside.
  EXPECT_FLOAT_EQ(camera->frustumPlane(crv::Camera1::kNear)[3], 10.0f);
}

// With a half angle of 45 degrees the side normals have equal parts of 0.7071 sideways and
// backwards. The offset is -n.p for a point p on the plane, so the side planes have offset 0 while
// the camera sits at the origin.
TEST(Camera, ASymmetricNinetyDegreeViewHasFortyFiveDegreeSidePlanes) {
  const auto camera = MakeCamera();
  camera->setPerspective(90.0f, 1.0f, 1.0f, 100.0f);
  camera->setTransformation(crvMat34{});
  EXPECT_TRUE(Near(Normal(camera->frustumPlane(crv::Camera1::kLeft)), {-0.70710678f, 0.0f, -0.70710678f}));
  EXPECT_TRUE(Near(Normal(camera->frustumPlane(crv::Camera1::kRight)), {0.70710678f, 0.0f, -0.70710678f}));
  EXPECT_TRUE(Near(Normal(camera->frustumPlane(crv::Camera1::kBottom)), {0.0f, -0.70710678f, -0.70710678f}));
  EXPECT_TRUE(Near(Normal(camera->frustumPlane(crv::Camera1::kTop)), {0.0f, 0.70710678f, -0.70710678f}));
  EXPECT_TRUE(Near(Normal(camera->frustumPlane(crv::Camera1::kFar)), {0.0f, 0.0f, 1.0f}));
  EXPECT_FLOAT_EQ(camera->frustumPlane(crv::Camera1::kFar)[3], -100.0f);
  // Moved, the planes follow at once: they pass through the new position.
  crvMat34 moved;
  moved.translation = {0.0f, 0.0f, 50.0f};
  camera->setTransformation(moved);
  // The left plane passes through the eye at z = 50, so its offset is 0.7071 * 50. The near plane
  // lies 1 ahead of the eye, at 51.
  EXPECT_NEAR(camera->frustumPlane(crv::Camera1::kLeft)[3], 0.70710678f * 50.0f, kTolerance);
  EXPECT_FLOAT_EQ(camera->frustumPlane(crv::Camera1::kNear)[3], 51.0f);
  // A move through the local transform reaches the planes with the next recompute.
  camera->moveCamera(0.0f, 0.0f, 10.0f);
  // The result is not used: the call forces the recompute that carries the local move into the
  // world transform and the planes. The near plane then lies at 60 + 1.
  camera->getWorldTransformation();
  EXPECT_FLOAT_EQ(camera->frustumPlane(crv::Camera1::kNear)[3], 61.0f);
}

// The extents 20 by 10 give the aspect 2. A near distance of 0 is raised to kSmallestNear. The
// left plane no longer passes through the eye: at x = -10 its normal and offset give 10 - 10 = 0.
TEST(Camera, AnOrthographicViewHasParallelSidePlanes) {
  const auto camera = MakeCamera();
  camera->setOrthoOffCenter(-10.0f, 10.0f, -5.0f, 5.0f, 0.0f, 100.0f);
  camera->setTransformation(crvMat34{});
  EXPECT_TRUE(camera->orthographic());
  EXPECT_FLOAT_EQ(camera->fov(), 45.0f);
  EXPECT_FLOAT_EQ(camera->aspect(), 2.0f);
  EXPECT_FLOAT_EQ(camera->nearZ(), crv::Camera1::kSmallestNear);
  EXPECT_EQ(camera->halfAngles(), (std::array<float, 4>{}));
  // Comparing with -0.0f is harmless, since negative and positive zero are equal.
  EXPECT_EQ(camera->frustumPlane(crv::Camera1::kLeft), (crv::Camera1::Plane{-1.0f, -0.0f, -0.0f, -10.0f}));
  EXPECT_EQ(camera->frustumPlane(crv::Camera1::kTop), (crv::Camera1::Plane{0.0f, 1.0f, 0.0f, -5.0f}));
}

// Shader quality is clamped to 0 to 3. A distance scale of 0 must not make the squared scale 0,
// which stays at 1. The shift getter answers the signed root of what was stored, so -16 gives -4;
// a plain square root would be NaN for it.
TEST(Camera, SettingsAreClampedAndRootedAsStated) {
  const auto camera = MakeCamera();
  const struct {
    int32_t given;
    int32_t stored;
  } qualities[] = {{7, 3}, {-2, 0}, {2, 2}};
  for (const auto& quality : qualities) {
    camera->setShaderQuality(quality.given);
    EXPECT_EQ(camera->getShaderQuality(), quality.stored) << quality.given;
  }
  camera->setLodDistScale(0.0f);
  EXPECT_FLOAT_EQ(camera->getLodDistScaleSquared(), 1.0f);
  camera->setLodDistScale(2.0f);
  EXPECT_FLOAT_EQ(camera->getLodDistScale(), 2.0f);
  EXPECT_FLOAT_EQ(camera->getLodDistScaleSquared(), 4.0f);
  const struct {
    float stored;
    float answered;
  } shifts[] = {{-16.0f, -4.0f}, {0.0f, 0.0f}, {9.0f, 3.0f}};
  for (const auto& shift : shifts) {
    camera->setLodDistShift(shift.stored);
    EXPECT_FLOAT_EQ(camera->getLodDistShift(), shift.answered) << shift.stored;
  }
}

// Pixels run from 0 to size - 1, so in 801 by 601 the exact centre is (400, 300). The placement is
// a half turn about y, which makes the viewing direction -z.
TEST(Camera, APickAtTheCentreOfTheScreenFollowsTheViewingDirection) {
  const auto camera = MakeCamera();
  crvMat34 placement;
  placement.z = {0.0f, 0.0f, -1.0f};
  placement.x = {-1.0f, 0.0f, 0.0f};
  placement.translation = {5.0f, 6.0f, 7.0f};
  camera->setTransformation(placement);
  crvVec3 origin;
  crvVec3 direction;
  ASSERT_TRUE(camera->getPickRay(400.0f, 300.0f, 801, 601, origin, direction));
  EXPECT_EQ(origin, (crvVec3{5.0f, 6.0f, 7.0f}));
  EXPECT_TRUE(Near(direction, {0.0f, 0.0f, -1.0f}));
  // The top-left pixel leans up and to the camera's left.
  ASSERT_TRUE(camera->getPickRay(0.0f, 0.0f, 801, 601, origin, direction));
  EXPECT_GT(direction.x, 0.0f);  // the camera's right axis is -x
  EXPECT_GT(direction.y, 0.0f);
}

// Pixel 700 of 801 lies at 0.875 across, past the right edge at 0.5. The other three picks are at
// the corner of the viewport and are refused for the target alone: with one pixel there is no span
// between the first and the last to divide by.
TEST(Camera, APickOutsideTheViewportOrOnATinyTargetLeavesTheOutputsAlone) {
  const auto camera = MakeCamera();
  camera->setViewport(0.0f, 0.5f, 1.0f, 0.0f);
  const struct {
    float x, y;
    int32_t width, height;
  } refused[] = {{700.0f, 10.0f, 801, 601}, {0.0f, 0.0f, 1, 601}, {0.0f, 0.0f, 801, 1}, {0.0f, 0.0f, 0, 0}};
  for (const auto& pick : refused) {
    // Both outputs start at a value that no pick would produce, so a write before the refusal
    // would show.
    crvVec3 origin{9.0f, 9.0f, 9.0f};
    crvVec3 direction{9.0f, 9.0f, 9.0f};
    EXPECT_FALSE(camera->getPickRay(pick.x, pick.y, pick.width, pick.height, origin, direction)) << pick.width;
    EXPECT_EQ(origin, (crvVec3{9.0f, 9.0f, 9.0f}));
    EXPECT_EQ(direction, (crvVec3{9.0f, 9.0f, 9.0f}));
  }
}

// True means not wholly inside, and partial then tells the two cases apart: set for a crossing,
// clear for a sphere fully outside. A null volume counts as inside. With s = n.c + d, a sphere of
// radius r is inside a plane when s <= -r.
TEST(Camera, TheSphereTestStopsAtTheFirstPlaneASphereIsNotWhollyInside) {
  const auto camera = MakeCamera();
  camera->setPerspective(90.0f, 1.0f, 1.0f, 100.0f);
  camera->setTransformation(crvMat34{});
  bool partial = true;
  EXPECT_FALSE(camera->testSphere(nullptr, partial));
  EXPECT_FALSE(partial);
  const auto inside = Sphere({0.0f, 0.0f, 50.0f}, 1.0f);
  EXPECT_FALSE(camera->testSphere(&inside, partial));
  // Radius 0 exactly on the near plane: inside it (s = 0 <= -r).
  const auto onPlane = Sphere({0.0f, 0.0f, 1.0f}, 0.0f);
  EXPECT_FALSE(camera->testSphere(&onPlane, partial));
  // Radius 1 centred on the near plane: crossing.
  const auto onNear = Sphere({0.0f, 0.0f, 1.0f}, 1.0f);
  EXPECT_TRUE(camera->testSphere(&onNear, partial));
  EXPECT_TRUE(partial);
  // Against the near plane s = 10 + 1 = 11, more than the radius 1, so the sphere is outside and
  // not partial.
  const auto behind = Sphere({0.0f, 0.0f, -10.0f}, 1.0f);
  EXPECT_TRUE(camera->testSphere(&behind, partial));
  EXPECT_FALSE(partial);
  // Moved by a transform: the same sphere taken into view.
  crvMat34 forward;
  forward.translation = {0.0f, 0.0f, 60.0f};
  // The centre moves from z = -10 to 50, which is well inside; the volume itself is not changed.
  EXPECT_FALSE(camera->testTransformedSphere(&behind, forward, partial));
}

// The box test gives the same pair of answers as the sphere test but uses the extents. For the
// long box, the corner nearest to the right plane is at x = 300, z = 100, which gives 0.7071 *
// (300 - 100) = 141, so the whole box is outside.
TEST(Camera, TheBoxTestAnswersAsTheSphereTestForTheVolumesBox) {
  const auto camera = MakeCamera();
  camera->setPerspective(90.0f, 1.0f, 1.0f, 100.0f);
  camera->setTransformation(crvMat34{});
  const struct {
    const char* what;
    crvVec3 min, max;
    bool result, partial;
  } cases[] = {
      {"inside", {-1.0f, -1.0f, 40.0f}, {1.0f, 1.0f, 60.0f}, false, false},
      {"crossing the near plane", {-1.0f, -1.0f, -5.0f}, {1.0f, 1.0f, 5.0f}, true, true},
      {"behind", {-1.0f, -1.0f, -20.0f}, {1.0f, 1.0f, -10.0f}, true, false},
      // Long in y and beside the view: its sphere reaches into the view, its box does not.
      {"long beside the view", {300.0f, -1000.0f, 0.0f}, {310.0f, 1000.0f, 100.0f}, true, false},
  };
  for (const auto& c : cases) {
    crv::BoundVolume volume;
    volume.setFromMinMax(c.min, c.max);
    // The flag starts as the opposite of the expected value, so the call has to write it in each
    // case.
    bool partial = !c.partial;
    EXPECT_EQ(camera->testBox(&volume, partial), c.result) << c.what;
    EXPECT_EQ(partial, c.partial) << c.what;
  }
  crv::BoundVolume beside;
  beside.setFromMinMax({300.0f, -1000.0f, 0.0f}, {310.0f, 1000.0f, 100.0f});
  bool partial = false;
  // The same volume's sphere has a radius of about 1001, while its centre is just 0.7071 * (305 -
  // 50) = 180 beyond the right plane. It therefore counts as crossing, which is the looser answer
  // that the box test avoids.
  EXPECT_TRUE(camera->testSphere(&beside, partial));
  EXPECT_TRUE(partial);
  EXPECT_FALSE(camera->testBox(nullptr, partial));
}

// The clip plane uses the same sign rule as the frustum: s = 10 - y, so y = 5 gives 5, outside for
// radius 1, and y = 20 gives -10, inside.
TEST(Camera, AClipPlaneIsTestedBeforeTheFrustum) {
  const auto camera = MakeCamera();
  camera->setPerspective(90.0f, 1.0f, 1.0f, 100.0f);
  camera->setTransformation(crvMat34{});
  const crv::Camera1::Plane water{0.0f, -1.0f, 0.0f, 10.0f};
  camera->setClipPlane(&water);
  ASSERT_NE(camera->getClipPlane(), nullptr);
  // The camera keeps its own copy, so the caller's plane may go out of scope after the call.
  EXPECT_NE(camera->getClipPlane(), &water);
  bool partial = true;
  // Well inside the frustum but below the height 10: outside.
  const auto below = Sphere({0.0f, 5.0f, 50.0f}, 1.0f);
  EXPECT_TRUE(camera->testSphere(&below, partial));
  EXPECT_FALSE(partial);
  const auto above = Sphere({0.0f, 20.0f, 50.0f}, 1.0f);
  EXPECT_FALSE(camera->testSphere(&above, partial));
  // Null removes the plane; the sphere at height 5 is then judged by the frustum alone and is
  // inside.
  camera->setClipPlane(nullptr);
  EXPECT_FALSE(camera->testSphere(&below, partial));
}

// rotatePitchRollCamera takes steps of 30 degrees, so 1 is cos 0.8660 and sin 0.5, and a positive
// pitch turns the view down. rotateAtEye takes degrees.
TEST(Camera, TurnsFollowTheirThirtyDegreeStepsAndTheEyePoint) {
  const auto yawed = MakeCamera();
  yawed->rotatePitchRollCamera(0.0f, 1.0f);
  EXPECT_TRUE(Near(yawed->localTransform().x, {0.8660254f, 0.0f, -0.5f}));
  EXPECT_TRUE(Near(yawed->localTransform().y, {0.0f, 1.0f, 0.0f}));
  EXPECT_TRUE(Near(yawed->localTransform().z, {0.5f, 0.0f, 0.8660254f}));
  const auto pitched = MakeCamera();
  pitched->rotatePitchRollCamera(1.0f, 0.0f);
  EXPECT_TRUE(Near(pitched->localTransform().x, {1.0f, 0.0f, 0.0f}));
  EXPECT_TRUE(Near(pitched->localTransform().y, {0.0f, 0.8660254f, 0.5f}));
  EXPECT_TRUE(Near(pitched->localTransform().z, {0.0f, -0.5f, 0.8660254f}));
  const auto eye = MakeCamera();
  eye->rotateAtEye(30.0f, 0.0f);
  // The turn keeps the point one unit ahead fixed. That point is (0, 0, 1) and the new forward
  // axis is (0.5, 0, 0.8660), so the camera ends up at their difference, (-0.5, 0, 0.1340).
  EXPECT_TRUE(Near(eye->position(), {-0.5f, 0.0f, 0.1339746f}));
  EXPECT_TRUE(Near(eye->localTransform().z, {0.5f, 0.0f, 0.8660254f}));
}

// The forward axis is flattened and brought back to unit length before the move. Without that, 3
// units at a pitch of 15 degrees would advance just 3 * cos(15) = 2.90, and the height would
// change.
TEST(Camera, HorizontalMovesKeepTheHeight) {
  const auto camera = MakeCamera();
  camera->rotatePitchRollCamera(0.5f, 0.0f);  // looking 15 degrees down
  camera->moveCamera(2.0f, 3.0f);
  EXPECT_TRUE(Near(camera->position(), {2.0f, 0.0f, 3.0f}));
  camera->climbCamera(4.0f);
  EXPECT_TRUE(Near(camera->position(), {2.0f, 4.0f, 3.0f}));
  // Looking straight down, forward is the up axis.
  const auto down = MakeCamera();
  crvMat33 rotation;
  rotation.y = {0.0f, 0.0f, 1.0f};
  rotation.z = {0.0f, -1.0f, 0.0f};
  down->setPositionAndRotation({0.0f, 100.0f, 0.0f}, rotation);
  // The forward axis (0, -1, 0) has no horizontal part to normalise, so the up axis (0, 0, 1)
  // supplies the direction and the move goes 5 along z.
  down->moveCamera(0.0f, 5.0f);
  EXPECT_TRUE(Near(down->position(), {0.0f, 100.0f, 5.0f}));
}

// One shared bit is enough to skip a node: flag 8 meets the mask 8 | 16. A null node or a null
// body is ignored too, so four calls leave a single entry.
TEST(Camera, TheRenderListSkipsMaskedNodesAndIsDrawnThroughTheRenderer) {
  crv::HeadlessRenderer renderer;
  const auto camera = MakeCamera();
  renderer.setMainCamera(camera.get());
  EXPECT_EQ(camera->renderer(), &renderer);
  auto shown = test::MakeCullable({0.0f, 0.0f, 0.0f}, 1.0f);
  auto masked = test::MakeCullable({0.0f, 0.0f, 0.0f}, 1.0f);
  masked->setGeomNode_Flag(8);
  crv::SetRenderSkipMask(8 | 16);
  camera->addToRenderList(shown.get(), shown->selectLodBody(camera.get()));
  camera->addToRenderList(masked.get(), masked->selectLodBody(camera.get()));
  camera->addToRenderList(nullptr, shown->selectLodBody(camera.get()));
  camera->addToRenderList(shown.get(), nullptr);
  // The mask is global and outlives this test, so it has to be reset before other nodes are added
  // to a list.
  crv::SetRenderSkipMask(0);
  ASSERT_EQ(camera->getRenderList().size(), 1u);
  EXPECT_EQ(camera->getRenderList().entries()[0].node, shown.get());
  renderer.clearCalls();
  camera->renderList();
  // The second list is empty and must add no calls; the sequence below belongs to the one body of
  // the first list.
  camera->renderSecondList();
  EXPECT_EQ(renderer.calls(), (std::vector<std::string>{"setShader", "beginEffect", "beginFirstPass", "setTextures",
                                                        "setVertices", "drawBodyInPass", "endPass", "endEffect"}));
  // A projection change is applied by the renderer, a recompute applies the view.
  const int32_t projections = renderer.projectionApplies();
  const int32_t views = renderer.viewApplies();
  camera->setAspect(1.0f);
  camera->setTransformation(crvMat34{});
  EXPECT_EQ(renderer.projectionApplies(), projections + 1);
  EXPECT_EQ(renderer.viewApplies(), views + 1);
  // Another camera takes the list over; none to copy from is logged.
  const auto next = MakeCamera();
  next->copyRenderListFromCamera(camera.get());
  EXPECT_EQ(next->getRenderList().entries(), camera->getRenderList().entries());
  test::EngineLogCapture log;
  // Without a source the call leaves a record and does not dereference the null camera.
  next->copyRenderListFromCamera(nullptr);
  EXPECT_EQ(log.Lines(), (std::vector<std::u16string>{u"No RenderList To Copy"}));
  camera->clearRenderList();
  EXPECT_EQ(camera->getRenderList().size(), 0u);
}

// A pass measures the view when it opens and holds it until its scope ends, so lodView() answers
// the same within it. The object's lifetime is the pass: it needs a name, since an unnamed
// temporary would close at the end of its own statement.
TEST(Camera, ALodPassKeepsTheViewItMeasuredUntilItClosesAndPassesNest) {
  auto camera = MakeCamera();
  camera->setLodDistShift(-16.0f);
  crvMat34 placement;
  placement.translation = {1.0f, 2.0f, 3.0f};
  camera->setTransformation(placement);
  // Changes x alone and sets the whole placement again, so a difference in eye.x tells which
  // measurement is being answered.
  const auto eyeAt = [&](float x) {
    placement.translation.x = x;
    camera->setTransformation(placement);
  };
  {
    const crv::Camera1::LodPass outer(*camera);
    crv::Camera1::LodView view = camera->lodView();
    EXPECT_EQ(view.eye, (crvVec3{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(view.forward, (crvVec3{0.0f, 0.0f, 1.0f}));
    // The view carries the shift as stored, -16, and not the signed root of -4 that
    // getLodDistShift answers.
    EXPECT_EQ(view.shift, -16.0f);
    EXPECT_EQ(view.scaleSquared, 1.0f);
    // Moves within an open pass are not seen (a pass must not move its camera).
    eyeAt(5.0f);
    {
      // The inner pass measures anew and sees 5. Closing it has to bring back the outer view with
      // 1, not clear the view or keep the newer one.
      const crv::Camera1::LodPass inner(*camera);
      EXPECT_EQ(camera->lodView().eye.x, 5.0f);
    }
    EXPECT_EQ(camera->lodView().eye.x, 1.0f) << "the outer pass keeps its own view";
  }
  EXPECT_EQ(camera->lodView().eye.x, 5.0f) << "without a pass the view is measured at each call";
  eyeAt(7.0f);
  EXPECT_EQ(camera->lodView().eye.x, 7.0f);
}

}  // namespace
