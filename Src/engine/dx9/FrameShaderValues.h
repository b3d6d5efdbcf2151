#pragma once
// The frame variables every effect shares, the same for both graphics interfaces (only the device
// calls that write a value differ: a ParameterSink). A renderer keeps the values of its own here:
// the sun light camera's shadow matrices, direction and the camera's place seen from it, the
// sun's light colours, the clouds' shift and area, the sky box; the writer sends them together
// with what the renderer base holds (camera matrices and position, lights, fog, water, game time,
// terrain sources).
// Rules: main thread (the scene's).
#include <array>
#include <cstdint>

#include "engine/Math/crvVec.h"
#include "engine/Renderer/Renderer.h"
#include "engine/dx9/ObjectParameters.h"

namespace kv {
class Archive;
}  // namespace kv

namespace crv {

class SceneManager;
class SunLightCamera;

struct FrameShaderValues {
  float shadowProjMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  float shadowScaleMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  float shadowSecProjMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  float shadowSecScaleMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  float skyBoxParameters[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float cameraProjectedPosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float sunLightDirection[4] = {0.0f, -1.0f, 0.0f, 1.0f};
  float globalAmbient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
  float globalShadowAmbient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
  float globalDiffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f};
  float cloudShiftVec[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float cloudsParams[4] = {512.0f, 512.0f, 200.0f, 1.0f};

  // The sun's diffuse, ambient and shadow ambient colours, alpha 1.
  void takeLightColours(const Renderer::SunRecord& light);
  // The clouds' centre (x, z) and visible distance.
  void setClouds(const crvVec3& centre, float distance);
  // The shift moved by a frame of wind, each component kept in [0, 2).
  void moveClouds(float frameTime, float speedX, float speedZ);
  void takeSunDirection(const crvVec3& forward);
  // While the sun light camera fits its shadow volume to the view of the current camera: the
  // direction, the shadow matrices and the camera's ground point seen from the light follow it,
  // and the light camera collects what it sees. False (nothing changed) otherwise.
  bool fitShadowCamera(Renderer& renderer, SceneManager* scene);
  // The shadow projection of a light's view and projection, and the ground point under the eye
  // projected by it.
  void takeShadowProjection(const STRIDE_FLOAT16& view, const STRIDE_FLOAT16& projection, const crvVec3& groundUnderEye);
  // The light's shadow bias set, then its shadow texture matrix (made with the bias) as the shadow
  // scale matrix.
  void takeShadowScale(SunLightCamera& light, float bias);
};

// (darkness minimum, offset, 1 / map side or 0, map side) of the sun light camera.
std::array<float, 4> ShadowParamsOf(const Renderer& renderer);
// (start, end, 1 / (end - start) or 0, 1 when fog is on).
std::array<float, 4> FogParametersOf(const Renderer& renderer);

// The values' saved form, in the order the renderers' saved games keep them (with the first-pass
// flag ahead and the frame's view and projection after).
void archiveFrameValues(kv::Archive& ar, FrameShaderValues& values, bool& firstPass, float (&view)[16],
                        float (&projection)[16]);

// Every frame variable the sink has.
void writeFrameParameters(Renderer& renderer, const FrameShaderValues& values, ParameterSink& sink);

}  // namespace crv
