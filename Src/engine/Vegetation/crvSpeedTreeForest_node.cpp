// The forest in the scene: its node and the camera set-up of the shadow, main and water passes.
#include <cmath>

#include "engine/Core/EngineServices.h"
#include "engine/Core/Pointer.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Scene/Camera1.h"
#include "engine/Vegetation/CSpeedTreeForest.h"
#include "engine/Vegetation/SpeedTreeGeometryObject.h"
#include "engine/Vegetation/crvSpeedTreeForest.h"
#include "platform/D3D9/D3DXMath.h"

namespace crv {
namespace {

namespace d3dx = platform::d3d9;

// Holds what a pass takes from its camera once, so that the same numbers go to each renderer in
// the loop.
struct PassCamera {
  Camera1::ProjectionBounds bounds;
  float eye[3];
  d3dx::Matrix view;
};

// Builds the view from the camera's world transformation: translation is the eye, the z axis the
// viewing direction and the y axis up. A camera at (10, 2, 5) with z axis (0, 0, 1) looks at (10,
// 2, 6).
PassCamera SetUp(Camera1& camera) {
  PassCamera pass{camera.getProjectionBounds(), {}, {}};
  const crvMat34 world = camera.getWorldTransformation();
  pass.eye[0] = world.translation.x;
  pass.eye[1] = world.translation.y;
  pass.eye[2] = world.translation.z;
  const d3dx::Vector3 eye{world.translation.x, world.translation.y, world.translation.z};
  const d3dx::Vector3 at{eye.x + world.z.x, eye.y + world.z.y, eye.z + world.z.z};
  const d3dx::Vector3 up{world.y.x, world.y.y, world.y.z};
  pass.view = d3dx::MatrixLookAtLH(eye, at, up);
  return pass;
}

// The off-centre form takes left, right, bottom and top separately, so a frustum that is not
// symmetric about the view axis keeps its shape.
d3dx::Matrix Perspective(const Camera1::ProjectionBounds& b) {
  return d3dx::MatrixPerspectiveOffCenterLH(b.left, b.right, b.bottom, b.top, b.nearZ, b.farZ);
}

d3dx::Matrix Orthographic(const Camera1::ProjectionBounds& b) {
  return d3dx::MatrixOrthoOffCenterLH(b.left, b.right, b.bottom, b.top, b.nearZ, b.farZ);
}

// Null when no engine is held; callers must test the result.
Renderer* CurrentRenderer() {
  EngineServices* engine = EngineServices::held;
  return engine != nullptr ? engine->getRenderer() : nullptr;
}

}  // namespace

// The local handle keeps the node alive through the insert call, whatever the scene does with it.
void crvSpeedTreeForest::createSceneNode() {
  // The scene holds the node; without a scene it goes again at once and the forest has none.
  const Pointer<SpeedTreeGeometryObject> node(new SpeedTreeGeometryObject(this));
  m_sceneNode = node.get();
  crv::EngineServices::callHeld<&crv::EngineServices::insertGlobalGeometryNode>(u"insertGlobalGeometryNode(pGeomNode)",
                                                                                node.get());
}

// Takes the forest out of the scene before its trees go. The node forgets the forest first, so a
// node that something still holds cannot reach the groups cleared below.
void crvSpeedTreeForest::unload() {
  if (m_sceneNode != nullptr) {
    SpeedTreeGeometryObject* node = m_sceneNode;
    node->forgetForest();
    // The member is emptied before the removal, which may drop the last reference to the node;
    // from here only the local pointer names it.
    m_sceneNode = nullptr;
    crv::EngineServices::callHeld<&crv::EngineServices::removeGlobalGeometryNode>(
        u"removeGlobalGeometryNode(pGeomNode)", node);
  }
  clear();
}

// Copies the renderer's fog and sun into each group's tree renderer. Without a renderer it returns
// early and the groups keep the values they had.
void crvSpeedTreeForest::updateLighting() {
  Renderer* renderer = CurrentRenderer();
  if (renderer == nullptr) return;
  const float* fog = renderer->fogColorVector();
  const float colour[4] = {fog[0], fog[1], fog[2], fog[3]};
  SunLightCamera& sun = renderer->sunLightCamera();
  const crvMat34 light = sun.camera().getWorldTransformation();
  // The light camera looks along its z axis, so the negated axis points back towards the light: a
  // z axis of (0, -1, 0), shining straight down, gives (0, 1, 0).
  const float direction[3] = {-light.z.x, -light.z.y, -light.z.z};
  const float diffuse[3] = {sun.sunLightDiffuse.x, sun.sunLightDiffuse.y, sun.sunLightDiffuse.z};
  const float ambient[3] = {sun.sunLightAmbient.x, sun.sunLightAmbient.y, sun.sunLightAmbient.z};
  const float start = renderer->fogStart(), end = renderer->fogEnd();
  forEachRenderer([&](CSpeedTreeForest& r) {
    r.SetFog(start, end, colour);
    r.SetLight(direction, diffuse, ambient);
  });
}

void crvSpeedTreeForest::renderMainPass(Camera1* camera) {
  if (!forestsShown() || camera == nullptr) return;
  const PassCamera pass = SetUp(*camera);
  const Camera1::ProjectionBounds& b = pass.bounds;
  const d3dx::Matrix projection = camera->orthographic() ? Orthographic(b) : Perspective(b);
  // Width over height of the projection window: -0.8 to 0.8 across and -0.5 to 0.5 up gives 1.6.
  const float aspect = (b.right - b.left) / (b.top - b.bottom);
  const float fieldOfView = std::atan((b.top - b.bottom) / b.nearZ) * 57.295776f;
  // Must come before the loop, because Render draws with the fog and light set here.
  updateLighting();
  forEachRenderer([&](CSpeedTreeForest& r) {
    if (r.InstanceCount() == 0) return;
    r.SetProjection(aspect, fieldOfView, b.nearZ, b.farZ);
    r.SetCamera(pass.eye, &projection.m[0][0], &pass.view.m[0][0], false, true);
    r.Render(CSpeedTreeForest::kDrawAll, CSpeedTreeForest::kMainPass);
  });
}

// Draws with an orthographic projection whatever kind the camera is, and sets neither lighting nor
// SetProjection. secondKind only selects the mode passed to Render.
void crvSpeedTreeForest::renderShadowPass(Camera1* camera, bool secondKind) {
  if (!treeShadows() || !forestsShown() || camera == nullptr) return;
  const PassCamera pass = SetUp(*camera);
  const d3dx::Matrix projection = Orthographic(pass.bounds);
  const int32_t mode = secondKind ? CSpeedTreeForest::kSecondShadowPass : CSpeedTreeForest::kShadowPass;
  forEachRenderer([&](CSpeedTreeForest& r) {
    if (r.InstanceCount() == 0) return;
    r.SetCamera(pass.eye, &projection.m[0][0], &pass.view.m[0][0], false, true);
    r.Render(CSpeedTreeForest::kDrawAll, mode);
  });
}

// The projection is perspective here even for an orthographic camera. Lighting is not refreshed,
// so the trees use the fog and light their renderers already hold.
void crvSpeedTreeForest::renderReflectionPass(Camera1* camera) {
  if (!forestsShown() || camera == nullptr) return;
  const PassCamera pass = SetUp(*camera);
  const d3dx::Matrix projection = Perspective(pass.bounds);
  forEachRenderer([&](CSpeedTreeForest& r) {
    if (r.InstanceCount() == 0) return;
    r.SetCamera(pass.eye, &projection.m[0][0], &pass.view.m[0][0], false, true);
    r.Render(CSpeedTreeForest::kDrawAll, CSpeedTreeForest::kWaterPass);
  });
}

}  // namespace crv
