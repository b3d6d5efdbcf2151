/*
 * Aims the camera for the static shadow bake's views and gathers what each pass draws. A Place
 * function has to run first, because CollectStaticBakePass computes the matrices from the camera
 * as it stands.
 */
#include "engine/dx9/StaticShadowViews.h"

#include "engine/Renderer/Renderer.h"
#include "engine/Scene/SceneManager.h"

namespace crv {

void PlaceForStaticDepthPass(Camera1& camera, const SunLightCamera& light) {
  const float d = light.sceneRadius;
  crvMat34 pose = light.camera().transformation();
  // Steps back against the light: a radius of 100 moves the camera from the centre by -200 times
  // the light's direction, with a box from -100 to 100.
  pose.translation = light.sceneCentre - light.getDirection() * (kStaticBakeDistance * d);
  camera.setTransformation(pose);
  camera.setOrthoOffCenter(-d, d, -d, d, kStaticBakeNear, kStaticDepthPassFar);
}

void PlaceLookingDownOnScene(Camera1& camera, const SunLightCamera& light, float farZ) {
  const float distance = kStaticBakeDistance * light.sceneRadius;
  const float r = light.sceneCentre.x;
  crvMat34 pose;
  pose.x = {-1.0f, 0.0f, 0.0f};
  pose.y = {0.0f, 0.0f, 1.0f};
  pose.z = {0.0f, -1.0f, 0.0f};
  pose.translation = {light.sceneCentre.x, light.sceneCentre.y + distance, light.sceneCentre.z};
  camera.setTransformation(pose);
  camera.setOrthoOffCenter(-r, r, -r, r, kStaticBakeNear, farZ);
}

void CollectStaticBakePass(Renderer& renderer, Camera1& camera, SceneManager* scene, int32_t passType) {
  renderer.computeView();
  renderer.computeProjection();
  camera.clearRenderList();
  camera.setPassType(passType);
  if (scene != nullptr) scene->collectVisible(&camera);
}

}  // namespace crv
