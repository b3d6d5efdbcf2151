/*
 * Carries the editor library's scene, text and memory calls over to the running engine, and engine
 * events back to the library's host. Scene loading, sun colours and text go through
 * EngineServices::callHeld, while renderer readings fall back to a default or leave the outputs
 * alone when there is no renderer. The sun's angles are not stored: the getters derive them from
 * the current light direction and the setters build a new direction out of it.
 */
#include "engine/Items/ContentEditorServices.h"

#include <cmath>

#include "engine/Core/EngineServices.h"
#include "engine/Items/AssetWorkbenchHost.h"
#include "engine/Renderer/Renderer.h"
#include "platform/System/MachineInfo.h"

namespace crv {

namespace {

constexpr float kDegreesPerRadian = 57.29578f;
constexpr float kRadiansPerDegree = 0.017453292f;

// Without a renderer the length of 1 keeps the divisions in the angle getters defined; they then
// answer 270 degrees of azimuth and 0 of elevation.
crvVec3 SunDirection() {
  return EngineServices::pRenderer != nullptr ? EngineServices::pRenderer->getSunLightDir() : crvVec3{0.0f, 0.0f, 1.0f};
}

// Turns the sun (normalised by the engine).
void TurnSun(const crvVec3& direction) {
  if (EngineServices* engine = EngineServices::held) engine->setSunLightDir(direction);
}

}  // namespace

// The old scene is cleared first, so a null path or a failed insertion returns false with the
// cleanup already requested. Static shadows are refreshed only for an inserted item, whereas
// events 18 and 12 are sent in that order either way.
bool ContSceneInterface::loadScene(const char16_t* path) {
  crv::EngineServices::callHeld<&crv::EngineServices::cleanUpScene>(u"cleanUpScene()");
  crv::EngineServices::callHeld<&crv::EngineServices::setWater>(
      u"setWater(_shaderName,pShaderPar,_height,_color,_speed, noHazeAlpha)", nullptr, nullptr, 0.0f, 0u,
      static_cast<const crv::WaterSpeed*>(nullptr), 0.0f);
  const bool inserted = path != nullptr && crv::EngineServices::callHeld<&crv::EngineServices::insertItemFromFile>(
                                               u"insertItemFromFile(pName)", path);
  if (inserted) crv::EngineServices::callHeld<&crv::EngineServices::refreshStaticShadows>(u"refreshStaticShadows()");
  crv::EngineServices::callHeld<&crv::EngineServices::invokeEvent>(u"invokeEvent(cur_event, sub_command, pUserData)",
                                                                   18, 0, nullptr);
  crv::EngineServices::callHeld<&crv::EngineServices::invokeEvent>(u"invokeEvent(cur_event, sub_command, pUserData)",
                                                                   12, 0, nullptr);
  return inserted;
}

void ContSceneInterface::setSunDiffuse(float r, float g, float b) {
  crv::EngineServices::callHeld<&crv::EngineServices::setSunLightDiffuse>(u"setSunLightDiffuse( pRGB)",
                                                                          crvVec3{r, g, b});
}
void ContSceneInterface::setSunAmbient(float r, float g, float b) {
  crv::EngineServices::callHeld<&crv::EngineServices::setSunLightAmbient>(u"setSunLightAmbient( pRGB)",
                                                                          crvVec3{r, g, b});
}

// Without a renderer r, g and b keep the caller's values, so set them beforehand.
void ContSceneInterface::getSunDiffuse(float& r, float& g, float& b) {
  if (EngineServices::pRenderer == nullptr) return;
  const crvVec3& colour = EngineServices::pRenderer->sun().diffuse;
  r = colour.x;
  g = colour.y;
  b = colour.z;
}

void ContSceneInterface::getSunAmbient(float& r, float& g, float& b) {
  if (EngineServices::pRenderer == nullptr) return;
  const crvVec3& colour = EngineServices::pRenderer->sun().ambient;
  r = colour.x;
  g = colour.y;
  b = colour.z;
}

float ContSceneInterface::getSunAzimuth() {
  const crvVec3 d = SunDirection();
  const float ratio = d.x / d.dot(d);
  // Ratios at or beyond 1 and -1 bypass acos, which gives NaN outside that range. As acos covers
  // just half a turn, the sign of z picks the half: direction (0, 0, 1) gives ratio 0 and so 180 +
  // 90 = 270.
  const float a = ratio >= 1.0f ? 0.0f : ratio <= -1.0f ? 3.1415927f : std::acos(ratio);
  return d.z >= 0.0f ? 180.0f + kDegreesPerRadian * a : 180.0f - kDegreesPerRadian * a;
}

// Turns the sun about the vertical axis, keeping y and the horizontal length c. 270 degrees gives
// a theta of 90 degrees and puts all of c on z, for which getSunAzimuth answers 270 again.
void ContSceneInterface::setSunAzimuth(float degrees) {
  const crvVec3 d = SunDirection();
  const float c = std::sqrt(d.x * d.x + d.z * d.z);
  const float theta = (degrees - 180.0f) * kRadiansPerDegree;
  TurnSun({c * std::cos(theta), d.y, c * std::sin(theta)});
}

float ContSceneInterface::getShadowDarkMin() {
  return EngineServices::pRenderer != nullptr ? EngineServices::pRenderer->shadowDarkMin() : 0.0f;
}

void ContSceneInterface::setShadowDarkMin(float value) {
  if (EngineServices::pRenderer != nullptr) EngineServices::pRenderer->sunLightCamera().setShadowDarkMin(value);
}

// The sign is reversed, as in setSunElevation: a direction pointing straight down, (0, -1, 0),
// answers 90. The two tests keep rounding from pushing asin out of its range.
float ContSceneInterface::getSunElevation() {
  const crvVec3 d = SunDirection();
  const float e = d.y / std::sqrt(d.dot(d));
  if (e >= 1.0f) return -kDegreesPerRadian * 1.5707964f;
  if (e <= -1.0f) return kDegreesPerRadian * 1.5707964f;
  return -kDegreesPerRadian * std::asin(e);
}

void ContSceneInterface::setSunElevation(float degrees) {
  const crvVec3 d = SunDirection();
  TurnSun({d.x, std::sin(-degrees * kRadiansPerDegree), d.z});
}

void ContSceneInterface::enableStaticShadows() {
  if (EngineServices::pRenderer != nullptr) EngineServices::pRenderer->enableStaticShadows();
}

void CRenderInterface::drawText(int32_t font, const char16_t* text, int32_t x, int32_t y, uint32_t colour) {
  crv::EngineServices::callHeld<&crv::EngineServices::drawText>(u"drawText(fntID,text,xpos,ypos,color)", font, text, x,
                                                                y, colour);
}

uint64_t CGlobalMemoryUsageInterface::getAvailableTextureMemory() {
  const Renderer* renderer = crv::EngineServices::heldRenderer();
  return renderer != nullptr ? renderer->availableTextureMemory() : 0;
}

uint64_t CGlobalMemoryUsageInterface::getAvailableVirtualMemory() { return platform::AvailableVirtualMemoryBytes(); }

// The subcommand and user data are dropped; both messages carry null.
void EventHandler::handleEvent(int32_t kind, int32_t /*subCommand*/, void* /*userData*/) {
  if (kind == 4) {
    AssetWorkbenchHost::Send(AssetWorkbenchHost::kMessageFrameMove, nullptr);
  } else if (kind == 20) {
    AssetWorkbenchHost::Send(AssetWorkbenchHost::kMessageDrawInterface, nullptr);
  }
}

}  // namespace crv
