#pragma once
// The two views of the static shadow bake, shared by both back ends: the depth pass looks at the
// static shadow area along the sun's light from twice the area's half-size back, the receiver pass
// straight down on it from that height. Each places the camera and sets its orthographic box; the
// renderer then computes its matrices and the camera collects what the pass draws.
#include <cstdint>

#include "engine/Scene/Camera1.h"
#include "engine/Scene/SunLightCamera.h"

namespace crv {

class Renderer;
class SceneManager;

// The bake's distance from the area's centre, in half-sizes.
inline constexpr float kStaticBakeDistance = 2.0f;
inline constexpr float kStaticBakeNear = 1.0f;
inline constexpr float kStaticDepthPassFar = 5000.0f;
inline constexpr float kStaticReceiverPassFar = 6000.0f;
// The receiver pass's shadow scale: the bake's extent over this divisor.
inline constexpr float kStaticScaleDivisor = 25.0f;

// The receiver pass's shadow bias: the bake's extent over the scale divisor.
inline float StaticReceiverShadowBias(const SunLightCamera& light) {
  return kStaticBakeDistance * light.sceneRadius / kStaticScaleDivisor;
}

// The depth pass: the light camera's orientation, ± the half-size across.
void PlaceForStaticDepthPass(Camera1& camera, const SunLightCamera& light);
// Straight down on the area's centre (right axis -x, up axis +z), ± the centre's x across.
void PlaceLookingDownOnScene(Camera1& camera, const SunLightCamera& light, float farZ);

// One pass of the bake, the camera placed: the renderer's view and projection from it, then the
// camera's list emptied and filled again with what the scene (none: nothing) draws in `passType`.
void CollectStaticBakePass(Renderer& renderer, Camera1& camera, SceneManager* scene, int32_t passType);

}  // namespace crv
