#include "engine/Vegetation/CSpeedTreeForest.h"
#include "engine/Vegetation/crvSpeedTreeForest.h"

namespace crv {
namespace {

struct Settings {
  bool forestsShown = true;
  bool treeShadows = true;
  float maxLod = 1.0f;
  float nearLod = 50.0f;
  float farLod = 300.0f;
  bool vsShadows = false;
  bool instancing = true;
  bool cloudsLayer = true;
  bool staticShadowLayer = false;
  bool debugOverlay = false;
};

Settings& State() {
  static Settings settings;
  return settings;
}

}  // namespace

crvSpeedTreeForest* crvSpeedTreeForest::current() {
  // The forest objects come with the display layer's graphics back end; until one registers,
  // the settings have no forest to bring up to date.
  return nullptr;
}

bool crvSpeedTreeForest::forestsShown() { return State().forestsShown; }
void crvSpeedTreeForest::setForestsShown(bool on) { State().forestsShown = on; }
bool crvSpeedTreeForest::treeShadows() { return State().treeShadows; }
void crvSpeedTreeForest::setTreeShadows(bool on) { State().treeShadows = on; }

void crvSpeedTreeForest::setMaxLod(crvSpeedTreeForest* forest, float value) {
  State().maxLod = value;
  if (forest != nullptr) forest->forEachRenderer([](CSpeedTreeForest& renderer) { renderer.MarkCullEngineDirty(); });
}
float crvSpeedTreeForest::maxLod() { return State().maxLod; }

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

void crvSpeedTreeForest::setVSShadows(crvSpeedTreeForest* forest, bool on) {
  State().vsShadows = on;
  if (forest != nullptr) forest->forEachRenderer([](CSpeedTreeForest& renderer) { renderer.InitFx(); });
}
bool crvSpeedTreeForest::getVSShadows() { return State().vsShadows; }
bool crvSpeedTreeForest::getInstancing() { return State().instancing; }

bool crvSpeedTreeForest::cloudsLayer() { return State().cloudsLayer; }
void crvSpeedTreeForest::setCloudsLayer(bool on) { State().cloudsLayer = on; }
bool crvSpeedTreeForest::staticShadowLayer() { return State().staticShadowLayer; }
void crvSpeedTreeForest::setStaticShadowLayer(bool on) { State().staticShadowLayer = on; }
bool crvSpeedTreeForest::debugOverlay() { return State().debugOverlay; }
void crvSpeedTreeForest::setDebugOverlay(bool on) { State().debugOverlay = on; }

}  // namespace crv
