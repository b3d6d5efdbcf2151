// The facade's water, camera extras, sun, clouds, shadows and fog: each through crvMain.
#include "engine/Facade/FacadeEngine.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Main/crvMain.h"
#include "engine/Scene/tPS_Effect_interface.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Scene/ItemControllersManager.h"

using crv::facade::EngineFor;

// Each function looks the engine up afresh with EngineFor, handing it the text of the call, and
// goes on only when the pointer that comes back is not null. Setters therefore do nothing without
// an engine, while functions with a result answer false, 0 or null. No setting is remembered here,
// so one made too early is not replayed and has to be made again once the engine exists. Two
// functions reach past the engine object: the water level is read from the renderer, and the fog
// colour also goes to the particle effects.
bool corvidEngSetWater(const char16_t* shader, const char16_t* shaderParameters, float height, uint32_t colour,
                       const crv::WaterSpeed* speed, float hazeAlpha) {
  crvMain* engine = EngineFor(u"setWater(_shaderName,pShaderPar,_height,_color,_speed, noHazeAlpha)");
  // The && keeps setWater from being called through a null pointer. False means either that there
  // was no engine or that setWater itself answered false.
  return engine != nullptr && engine->setWater(shader, shaderParameters, height, colour, speed, hazeAlpha);
}

void corvidEngChangeWaterParams(float height, uint32_t colour, float visibilityDistance) {
  if (crvMain* engine = EngineFor(u"changeWaterParams(_height,_color,_VizDist)")) {
    engine->changeWaterParams(height, colour, visibilityDistance);
  }
}

void corvidEngChangeWaterSpeed(float x, float z) {
  if (crvMain* engine = EngineFor(u"changeWaterSpeed(X, Z)")) engine->changeWaterSpeed(x, z);
}

void corvidEngChangeWaterScale(float first, float second) {
  if (crvMain* engine = EngineFor(u"changeWaterScale( first, second)")) engine->changeWaterScale(first, second);
}

float corvidEngGetWaterLevel() {
  // The engine is only tested here, never used: the height itself belongs to the renderer's water.
  if (EngineFor(u"getWaterLevel()") == nullptr) return 0.0f;
  // The renderer has its own null test, because the engine test above says nothing about it. Water
  // at height 0 gives the same answer as no water to ask about.
  return crvMain::pRenderer != nullptr ? crvMain::pRenderer->water().height : 0.0f;
}

crvMat34* corvidEngGetCameraLocalTransformation(crvMat34& out) {
  crvMain* engine = EngineFor(u"getCameraLocalTransformation(Out)");
  // Without an engine the matrix is left as the caller passed it, so test the returned pointer
  // before reading out.
  return engine != nullptr ? engine->getCameraLocalTransformation(&out) : nullptr;
}

void corvidEngSetMainCameraParams(float fov, float nearZ, float farZ) {
  if (crvMain* engine = EngineFor(u"setMainCameraParams( fov, minZ, maxZ)")) engine->setMainCameraParams(fov, nearZ, farZ);
}

void corvidEngSetModelsLodsDistShift(float shift) {
  if (crvMain* engine = EngineFor(u"setModelsLodsDistShift(Sh)")) engine->setModelsLodsDistShift(shift);
}

void corvidEngSetCloudsShadowMap(const char16_t* file, float visibilityDistance) {
  if (crvMain* engine = EngineFor(u"setCloudsShadowMap( filename, visDis)")) {
    engine->setCloudsShadowMap(file, visibilityDistance);
  }
}

void corvidEngSetCloudsSpeed(float x, float z) {
  if (crvMain* engine = EngineFor(u"setCloudsSpeed( X, Z)")) engine->setCloudsSpeed(x, z);
}

void corvidEngSetMaxCloudsVisibility(float distance) {
  if (crvMain* engine = EngineFor(u"setMaxCloudsVisibility( Dist)")) engine->setMaxCloudsVisibility(distance);
}

void corvidEngSetSunLightDir(const crvVec3& direction) {
  if (crvMain* engine = EngineFor(u"setSunLightDir( pDir)")) engine->setSunLightDir(direction);
}

void corvidEngGetSunLightDir(crvVec3& out) {
  // out is assigned only when there is an engine. Otherwise it keeps the caller's value, so give
  // it a sensible direction before the call.
  if (crvMain* engine = EngineFor(u"getSunLightDir( pDir)")) out = engine->getSunLightDir();
}

void* corvidEngSetSunLightDiffuse(const crvVec3& colour) {
  crvMain* engine = EngineFor(u"setSunLightDiffuse( pRGB)");
  return engine != nullptr ? engine->setSunLightDiffuse(colour) : nullptr;
}

void* corvidEngSetSunLightAmbient(const crvVec3& colour) {
  crvMain* engine = EngineFor(u"setSunLightAmbient( pRGB)");
  return engine != nullptr ? engine->setSunLightAmbient(colour) : nullptr;
}

void corvidEngSetShadowLightAmbient(const crvVec3& colour) {
  if (crvMain* engine = EngineFor(u"setShadowLightAmbient( pRGB)")) engine->setShadowLightAmbient(colour);
}

void corvidEngSetShadowDarkMin(float k) {
  if (crvMain* engine = EngineFor(u"setShadowDarkMin( k)")) engine->setShadowDarkMin(k);
}

void corvidEngSetShadowsOffset(float offset) {
  if (crvMain* engine = EngineFor(u"setShadowsOffset(offsetK)")) engine->setShadowsOffset(offset);
}

void corvidEngSetSceneDimensions(const crvVec3& min, const crvVec3& max) {
  if (crvMain* engine = EngineFor(u"setSceneDimensions( pMin, pMax)")) engine->setSceneDimensions(min, max);
}

// These two distances go to the engine alone; unlike the fog colour below, they are not passed to
// the particle effects.
void corvidEngSetPseudoFogParams(float start, float end) {
  if (crvMain* engine = EngineFor(u"setPseudoFogParams(start, end)")) engine->setPseudoFogParams(start, end);
}

void corvidEngSetFogColor(float r, float g, float b) {
  crvMain* engine = EngineFor(u"setFogColor(R, G, B)");
  // One test guards both calls below, so the scene and the particles change colour together or not
  // at all.
  if (engine == nullptr) return;
  engine->setFogColor(r, g, b);
  // The particle interface is given the same three components separately, since setting them on
  // the engine is not relied on to reach it. Dropping this line could leave particles fading to
  // the old colour.
  crv::ItemControllersManager::getParticleEffectInterface()->SetFogColor(r, g, b);
}

// Both scales come first, then both speeds. All four are floats, so swapped arguments would
// compile without a word.
void corvidEngSetSunUpdateParams(float minScale, float maxScale, float minSpeed, float maxSpeed) {
  if (crvMain* engine = EngineFor(u"setSunUpdateParams(minScale,maxScale, minSpeed, maxSpeed)")) {
    engine->setSunUpdateParams(minScale, maxScale, minSpeed, maxSpeed);
  }
}
