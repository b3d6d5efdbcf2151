/*
 * Keeps the forest's switches and level-of-detail values in the one record that TheForestSettings
 * returns, so they outlast any single forest. Some setters only store a value, while others also
 * push it into a live forest's renderers. The setters that take a forest accept null and then only
 * store. In each case the value is stored before the forest is touched, so work done there reads
 * the new setting.
 */
#include "engine/Vegetation/CSpeedTreeForest.h"
#include "engine/Vegetation/ForestSettings.h"
#include "engine/Vegetation/crvSpeedTreeForest.h"

namespace crv {
namespace {

ForestSettings& State() { return TheForestSettings(); }

}  // namespace

// Hands out a reference so that the constructor and destructor can write the slot. A later forest
// replaces an earlier one, and a forest clears the slot only if it still holds it.
crvSpeedTreeForest*& crvSpeedTreeForest::currentSlot() {
  static crvSpeedTreeForest* forest = nullptr;
  return forest;
}

crvSpeedTreeForest* crvSpeedTreeForest::current() { return currentSlot(); }

bool crvSpeedTreeForest::forestsShown() { return State().forestsShown; }
void crvSpeedTreeForest::setForestsShown(bool on) { State().forestsShown = on; }
bool crvSpeedTreeForest::treeShadows() { return State().treeShadows; }
void crvSpeedTreeForest::setTreeShadows(bool on) { State().treeShadows = on; }

void crvSpeedTreeForest::setMaxLod(crvSpeedTreeForest* forest, float value) {
  State().maxLod = value;
  if (forest != nullptr) forest->forEachRenderer([](CSpeedTreeForest& renderer) { renderer.MarkCullEngineDirty(); });
}
float crvSpeedTreeForest::maxLod() { return State().maxLod; }

// Groups loaded later read the same stored distances in applyTypeParameters.
void crvSpeedTreeForest::setLodDistances(crvSpeedTreeForest* forest, float nearDistance, float farDistance) {
  State().nearLod = nearDistance;
  State().farLod = farDistance;
  if (forest != nullptr) {
    forest->forEachRenderer(
        [&](CSpeedTreeForest& renderer) { renderer.CullEngine().SetLodDistances(nearDistance, farDistance); });
  }
}
float crvSpeedTreeForest::nearLodDistance() { return State().nearLod; }
float crvSpeedTreeForest::farLodDistance() { return State().farLod; }

// Reloads the effects even when the value has not changed.
void crvSpeedTreeForest::setVSShadows(crvSpeedTreeForest* forest, bool on) {
  State().vsShadows = on;
  if (forest != nullptr) forest->reloadEffects();
}

void crvSpeedTreeForest::reloadEffects() {
  forEachRenderer([](CSpeedTreeForest& renderer) { renderer.InitFx(); });
}
bool crvSpeedTreeForest::getVSShadows() { return State().vsShadows; }
bool crvSpeedTreeForest::getInstancing() { return State().instancing; }
// An unchanged value returns early, which spares the forest a save and restore of its whole
// snapshot.
void crvSpeedTreeForest::setInstancing(bool on) {
  if (State().instancing == on) return;
  State().instancing = on;
  if (crvSpeedTreeForest* forest = current()) {
    forest->saveSnapshot();
    forest->restoreSnapshot();
  }
}

bool crvSpeedTreeForest::cloudsLayer() { return State().cloudsLayer; }
// Stores only; a caller with a live forest follows with reloadEffects, as handleEvent does.
void crvSpeedTreeForest::setCloudsLayer(bool on) { State().cloudsLayer = on; }
bool crvSpeedTreeForest::staticShadowLayer() { return State().staticShadowLayer; }
void crvSpeedTreeForest::setStaticShadowLayer(bool on) { State().staticShadowLayer = on; }
bool crvSpeedTreeForest::debugOverlay() { return State().debugOverlay; }
void crvSpeedTreeForest::setDebugOverlay(bool on) { State().debugOverlay = on; }

}  // namespace crv
