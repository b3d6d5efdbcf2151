// The facade's scene, terrain, camera and lighting calls.
#include <memory>
#include <utility>

#include "engine/Core/Timer.h"
#include "engine/Facade/FacadeEngine.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Main/crvMain.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Scene/tPS_Effect_interface.h"
#include "engine/Scene/ItemControllersManager.h"
#include "zorez/Archive/Archive.h"

using crv::facade::EngineFor;
using crv::facade::EnginePointer;

// Forwards scene, terrain, camera and lighting calls to the engine, and brackets a game load so
// that the engine timer can be put back if the load fails. The load pair shares one saved timer:
// corvidEngBeginGameLoad stores the copy and corvidEngEndGameLoad takes it out again, so they must
// run in that order. Terrain queries without an engine answer 0 or a default vector, and camera
// moves do nothing. Setting the fog distances also updates the particle effects.
void corvidEngSerialize(kv::Archive& ar) {
  // An archive that has already failed is left alone, before the engine is even looked up.
  if (ar.Failed()) return;
  if (crvMain* engine = EngineFor(u"serialize(ar)")) engine->serialize(ar);
}

namespace {

// The engine timer as it stood when a game's load began; null outside a load. Main thread.
std::unique_ptr<crv::Timer>& TimerBeforeTheLoad() {
  // Created on first use and kept for the life of the program. Callers get a reference, so they
  // can replace the saved copy or move it out.
  static std::unique_ptr<crv::Timer> kept;
  return kept;
}

}  // namespace

// The slot holds one copy. Starting a second load before ending the first replaces the earlier
// copy, and the earlier time can then no longer be restored.
void corvidEngBeginGameLoad() { TimerBeforeTheLoad() = crv::getEngineTimer()->copy(); }

void corvidEngEndGameLoad(bool loaded) {
  // This runs for failed loads as well as successful ones, and needs only the renderer, not the
  // engine pointer.
  if (crvMain::pRenderer != nullptr) crvMain::pRenderer->releaseUnheldResources();
  // Moving the copy out empties the slot on every path, so a second call finds null and cannot
  // restore an old time. The copy itself is freed when this function returns.
  const std::unique_ptr<crv::Timer> kept = std::move(TimerBeforeTheLoad());
  // Only a failed load goes back. If the copy was taken at 120 seconds of game time, a failure
  // returns the timer to that state, while a success keeps the timer as the load left it.
  if (!loaded && kept != nullptr) crv::getEngineTimer()->restore(*kept);
}

bool corvidEngInsertItemFromFile(const char16_t* name) {
  crvMain* engine = EngineFor(u"insertItemFromFile(pName)");
  return engine != nullptr && engine->insertItemFromFile(name);
}

crv::ItemController* corvidEngCreateItemController(const char16_t* name) {
  crvMain* engine = EngineFor(u"createItemController(pName)");
  return engine != nullptr ? engine->createItemController(name) : nullptr;
}

void corvidEngRemoveItemControllerOnly(crv::ItemController* controller) {
  if (crvMain* engine = EngineFor(u"removeItemControllerOnly((ItemController*)pItCntr)")) {
    engine->removeItemControllerOnly(controller);
  }
}

void corvidEngSetHeightMapFile(const char16_t* name, float xSize, float zSize) {
  if (crvMain* engine = EngineFor(u"setHeightMap(pMapFileName, x_size, z_size)")) engine->setHeightMap(name, xSize, zSize);
}

void corvidEngSetHeightMap_Ext(const char16_t* name, float xSize, float zSize) {
  if (crvMain* engine = EngineFor(u"setHeightMap_Ext(pMapFileName, x_size, z_size)")) {
    engine->setHeightMap_Ext(name, xSize, zSize);
  }
}

float corvidEngGetPointMapHeight(float x, float z) {
  crvMain* engine = EngineFor(u"getPointMapHeight(x, z)");
  return engine != nullptr ? engine->getPointMapHeight(x, z) : 0.0f;
}

float corvidEngGetPointMapHeight_Ext(float x, float z) {
  // EnginePointer takes no call text, so a missing engine simply gives a height of 0 here, unlike
  // the query above, which goes through EngineFor.
  crvMain* engine = EnginePointer();
  return engine != nullptr ? engine->getPointMapHeight_Ext(x, z) : 0.0f;
}

crvVec3& corvidEngGetPointMapNormal(crvVec3& out, float x, float z) {
  crvMain* engine = EngineFor(u"getPointMapNormal(x, z)");
  // out is assigned in both cases, so an old normal never survives the call. The returned
  // reference is out itself, which lets the call be used inside an expression.
  out = engine != nullptr ? engine->getPointMapNormal(x, z) : crvVec3{};
  return out;
}

crvVec3& corvidEngGetHMapPickedLocation(crvVec3& out, int32_t x, int32_t y) {
  crvMain* engine = EngineFor(u"getHMapPickedLocation(X,Y)");
  // A default vector stands in when there is no engine, so the result alone does not show whether
  // a point was picked.
  out = engine != nullptr ? engine->getHMapPickedLocation(x, y) : crvVec3{};
  return out;
}

crvVec3& corvidEngGetHMapPickedLocation_Ext(crvVec3& out, int32_t x, int32_t y) {
  crvMain* engine = EngineFor(u"getHMapPickedLocation_Ext(X,Y)");
  out = engine != nullptr ? engine->getHMapPickedLocation_Ext(x, y) : crvVec3{};
  return out;
}

void corvidEngGetMapDimensions(float& x, float& z) {
  // Both values are written by the engine through their addresses. With no engine they keep what
  // the caller had in them.
  if (crvMain* engine = EngineFor(u"getMapDimensions( x, z )")) engine->getMapDimensions(&x, &z);
}

void corvidEngMoveCamera(float dx, float dz) {
  if (crvMain* engine = EngineFor(u"moveCamera(dx,dz)")) engine->moveCamera(dx, dz);
}

void corvidEngMoveCamera2(float dx, float dy, float dz) {
  if (crvMain* engine = EngineFor(u"moveCamera(dx,dy,dz)")) engine->moveCamera2(dx, dy, dz);
}

void corvidEngClimbCamera(float dz) {
  if (crvMain* engine = EngineFor(u"climbCamera(dz)")) engine->climbCamera(dz);
}

void corvidEngRotatePitchRollCamera(float pitchDelta, float rollDelta) {
  if (crvMain* engine = EngineFor(u"rotatePitchRollCamera(d_pitch, d_roll)")) {
    engine->rotatePitchRollCamera(pitchDelta, rollDelta);
  }
}

void corvidEngRotateAtEyeCamera(float upDelta, float rightDelta) {
  if (crvMain* engine = EngineFor(u"rotateAtEyeCamera( d_Up, d_Right)")) engine->rotateAtEyeCamera(upDelta, rightDelta);
}

crvMat34* corvidEngGetCameraTransformation(crvMat34& out) {
  crvMain* engine = EngineFor(u"getCameraTransformation(Out)");
  // A null result means that out was not filled in.
  return engine != nullptr ? engine->getCameraTransformation(&out) : nullptr;
}

void corvidEngSetCameraTransformation(const crvMat34& transformation) {
  if (crvMain* engine = EngineFor(u"setCameraTransformation(pIn)")) engine->setCameraTransformation(transformation);
}

void corvidEngActivateShadows(bool enable, uint32_t textureSide) {
  if (crvMain* engine = EngineFor(u"activateShadows(enable, tex_side)")) {
    // The side is unsigned here and signed in the engine. Values up to 2147483647, such as 2048,
    // pass through unchanged.
    engine->activateShadows(enable, static_cast<int32_t>(textureSide));
  }
}

void corvidEngSetShadersQuality(int32_t level) {
  if (crvMain* engine = EngineFor(u"setShadersQuality(lodN)")) engine->setShadersQuality(level);
}

void corvidEngSetModelsLodsDistScale(float scale) {
  if (crvMain* engine = EngineFor(u"setModelsLodsDistScale(Sc)")) engine->setModelsLodsDistScale(scale);
}

void corvidEngSetFogParams(float start, float end) {
  crvMain* engine = EngineFor(u"setFogParams(start, end)");
  // Leaving here skips the particles too, so the two sets of fog distances cannot drift apart
  // through this call.
  if (engine == nullptr) return;
  engine->setFogParams(start, end);
  // The particles' fog follows the scene's.
  crv::ItemControllersManager::getParticleEffectInterface()->SetFogDistances(start, end);
}
