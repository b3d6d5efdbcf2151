/*
 * Holds the values that effects share during a frame and writes them to a parameter sink by
 * semantic. The take, set and move methods copy light, cloud and shadow data into plain float
 * arrays. writeFrameParameters then sends these arrays together with what it reads from the
 * renderer at that moment, so the arrays have to be filled before it runs. Matrices follow the
 * row-vector order, view times projection.
 */
#include "engine/dx9/FrameShaderValues.h"

#include <algorithm>
#include <cmath>

#include "engine/Facade/corvidEng.h"
#include "engine/Scene/Camera1.h"
#include "engine/Scene/CameraWater.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Scene/SunLightCamera.h"
#include "platform/D3D9/D3DXMath.h"

namespace crv {
namespace {

namespace d3d = platform::d3d9;
using S = EffectSemantics;
using effectvalues::MatrixOf;
using effectvalues::VectorOf;

// A cloud shift component moved by `step` stays in [0, 2): the shift is periodic, and a long
// frame (or a fast wind) must not carry it past the range the effects sample.
float WrapCloudShift(float value, float step) {
  // fmod keeps the sign of its input, so a negative result is lifted by one period. 1.75 moved by
  // 0.5 gives 0.25, and 0.25 moved by -0.5 gives -0.25, then 1.75.
  float moved = std::fmod(value + step, 2.0f);
  if (moved < 0.0f) moved += 2.0f;
  // A tiny negative remainder plus 2 can round to exactly 2, which is outside the range and
  // becomes 0. A NaN fails the comparison too and also ends as 0, so it cannot stay in the shift.
  return moved < 2.0f ? moved : 0.0f;
}

void Fill(float* out, const crvVec3& colour) {
  out[0] = colour.x;
  out[1] = colour.y;
  out[2] = colour.z;
  out[3] = 1.0f;
}

}  // namespace

void FrameShaderValues::takeLightColours(const Renderer::SunRecord& light) {
  Fill(globalDiffuse, light.diffuse);
  Fill(globalAmbient, light.ambient);
  Fill(globalShadowAmbient, light.shadowAmbient);
}

// Takes the centre's x and z but not its height; the fourth component is not written here.
void FrameShaderValues::setClouds(const crvVec3& centre, float distance) {
  cloudsParams[0] = centre.x;
  cloudsParams[1] = centre.z;
  cloudsParams[2] = distance;
}

void FrameShaderValues::moveClouds(float frameTime, float speedX, float speedZ) {
  cloudShiftVec[0] = WrapCloudShift(cloudShiftVec[0], frameTime * speedX);
  cloudShiftVec[1] = WrapCloudShift(cloudShiftVec[1], frameTime * speedZ);
}

void FrameShaderValues::takeSunDirection(const crvVec3& forward) {
  sunLightDirection[0] = forward.x;
  sunLightDirection[1] = forward.y;
  sunLightDirection[2] = forward.z;
  sunLightDirection[3] = 1.0f;
}

// Fits the sun's camera to the current view, takes its direction and matrices, and collects what
// it sees. On false this method has neither switched the camera nor written a value, so the arrays
// keep their previous contents.
bool FrameShaderValues::fitShadowCamera(Renderer& renderer, SceneManager* scene) {
  Camera1* previous = renderer.getCurrentCamera();
  SunLightCamera& light = renderer.sunLightCamera();
  if (previous == nullptr || scene == nullptr || !light.fitToView(renderer, scene)) return false;
  Camera1& camera = light.camera();
  takeSunDirection(camera.getWorldTransformation().z);
  // The eye is the viewing camera's, not the light's; its x and z pick the ground point that is
  // projected into the shadow map.
  const crvVec3 eye = previous->getWorldTransformation().translation;
  // The renderer's view and projection are read while the light's camera is current. The previous
  // camera is put back only after the visible objects are collected, and a new early return in
  // between would have to restore it as well.
  renderer.setCurrentCamera(&camera);
  takeShadowProjection(renderer.viewMatrix(), renderer.projectionMatrix(),
                       {eye.x, scene->getPointMapHeight(eye.x, eye.z), eye.z});
  std::copy(light.shadowTextureMatrix.begin(), light.shadowTextureMatrix.end(), shadowScaleMatrix);
  // Emptied first, so objects from an earlier collection do not stay in the list.
  camera.clearRenderList();
  scene->collectVisible(&camera);
  renderer.setCurrentCamera(previous);
  return true;
}

// The bias is set before the copy because the array is a snapshot: a later change to the light's
// matrix does not reach it without another call.
void FrameShaderValues::takeShadowScale(SunLightCamera& light, float bias) {
  light.setShadowBias(bias);
  std::copy(light.shadowTextureMatrix.begin(), light.shadowTextureMatrix.end(), shadowScaleMatrix);
}

void FrameShaderValues::takeShadowProjection(const STRIDE_FLOAT16& view, const STRIDE_FLOAT16& projection,
                                             const crvVec3& groundUnderEye) {
  const d3d::Matrix viewProjection = d3d::MatrixMultiply(MatrixOf(view), MatrixOf(projection));
  for (int i = 0; i < 16; ++i) shadowProjMatrix[i] = viewProjection.m[i / 4][i % 4];
  // The result keeps its w and is not divided by it, so a reader has to do the perspective
  // division itself.
  const d3d::Vector4 projected =
      d3d::Vec4Transform({groundUnderEye.x, groundUnderEye.y, groundUnderEye.z, 1.0f}, viewProjection);
  cameraProjectedPosition[0] = projected.x;
  cameraProjectedPosition[1] = projected.y;
  cameraProjectedPosition[2] = projected.z;
  cameraProjectedPosition[3] = projected.w;
}

std::array<float, 4> ShadowParamsOf(const Renderer& renderer) {
  const float side = static_cast<float>(renderer.shadowTextureSide());
  // The third component is the size of one texel: a side of 2048 gives 1/2048. A side of 0 gives 0
  // instead of a division by zero.
  return {renderer.shadowDarkMin(), renderer.shadowsOffset(), side > 0.0f ? 1.0f / side : 0.0f, side};
}

std::array<float, 4> FogParametersOf(const Renderer& renderer) {
  const float range = renderer.fogEnd() - renderer.fogStart();
  // Sends the reciprocal of the fog range: start 100 and end 500 give 1/400 = 0.0025. Equal start
  // and end give 0, and the last component is 1 or 0 for fog on or off.
  return {renderer.fogStart(), renderer.fogEnd(), range != 0.0f ? 1.0f / range : 0.0f,
          renderer.fogEnabled() ? 1.0f : 0.0f};
}

// Asks the sink for each semantic before writing it, so an effect receives only what it declares.
void writeFrameParameters(Renderer& renderer, const FrameShaderValues& values, ParameterSink& sink) {
  const d3d::Matrix view = MatrixOf(renderer.viewMatrix());
  const d3d::Matrix projection = MatrixOf(renderer.projectionMatrix());
  if (sink.has(S::View)) sink.matrix(S::View, view);
  if (sink.has(S::Projection)) sink.matrix(S::Projection, projection);
  if (sink.has(S::CameraPosition)) {
    // Without a main camera the position stays at the origin with w 1.
    d3d::Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
    if (const Camera1* camera = renderer.getMainCamera()) {
      const crvVec3 t = camera->viewTransformation().translation;
      position = {t.x, t.y, t.z, 1.0f};
    }
    sink.vector(S::CameraPosition, position);
  }
  if (sink.has(S::ViewProjection)) sink.matrix(S::ViewProjection, d3d::MatrixMultiply(view, projection));
  const auto matrix = [&sink](S::Semantic semantic, const float* m) {
    if (sink.has(semantic)) sink.matrix(semantic, MatrixOf(m));
  };
  const auto vector = [&sink](S::Semantic semantic, const d3d::Vector4& v) {
    if (sink.has(semantic)) sink.vector(semantic, v);
  };
  vector(S::ShadowParams, VectorOf(ShadowParamsOf(renderer)));
  vector(S::CameraProjectedPosition, VectorOf(values.cameraProjectedPosition));
  matrix(S::ShadowProjMatrix, values.shadowProjMatrix);
  matrix(S::ShadowScaleMatrix, values.shadowScaleMatrix);
  matrix(S::ShadowSecProjMatrix, values.shadowSecProjMatrix);
  matrix(S::ShadowSecScaleMatrix, values.shadowSecScaleMatrix);
  vector(S::SunLightDirection, VectorOf(values.sunLightDirection));
  // Read once, so the luminosity and the application time sent below belong to the same moment.
  const float gameTime = corvidEngGetGameTime();
  if (sink.has(S::LuminosityPower)) sink.scalar(S::LuminosityPower, luminosityPowerAt(gameTime));
  vector(S::CloudShiftVec, VectorOf(values.cloudShiftVec));
  vector(S::GlobalDiffuse, VectorOf(values.globalDiffuse));
  vector(S::CloudsParams, VectorOf(values.cloudsParams));
  vector(S::GlobalAmbient, VectorOf(values.globalAmbient));
  vector(S::GlobalShadowAmbient, VectorOf(values.globalShadowAmbient));
  constexpr int32_t kLightVectors = 2 * Renderer::getLightsCount();
  if (sink.has(S::LightProperties)) {
    const float* lights = renderer.getLights();
    std::array<d3d::Vector4, kLightVectors> table;
    // The lights are one flat run of floats, four to a vector and two vectors to a light: vector 3
    // starts at float 12 and is the second light's second half.
    for (size_t i = 0; i < table.size(); ++i) table[i] = VectorOf(lights + 4 * i);
    sink.vectors(S::LightProperties, table.data(), static_cast<uint32_t>(table.size()));
  }
  if (sink.has(S::LightsActive)) sink.integer(S::LightsActive, kLightVectors);
  if (sink.has(S::ApplicationTime)) sink.scalar(S::ApplicationTime, gameTime);
  vector(S::FogParameters, VectorOf(FogParametersOf(renderer)));
  vector(S::FogColor, VectorOf(renderer.fogColorVector()));
  // Without a water camera these three semantics are not written, so the sink gets no new value
  // for them.
  if (const CameraWater* water = renderer.waterMainCamera()) {
    vector(S::WaterPlane, VectorOf(water->activePlane().data()));
    vector(S::WaterParams, {water->invScaleU(), water->invScaleV(), water->mode(), 1.0f});
    vector(S::SkyBoxParamerters, VectorOf(values.skyBoxParameters));
  }
  vector(S::HeightMapSize,
         VectorOf(heightMapSizeOf(renderer.getTerrainTextureSourceA(), renderer.getTerrainTextureSourceB())));
}

}  // namespace crv
