#pragma once
// crv::ForestSettings: the process-wide settings of the forests, which crvSpeedTreeForest's static
// setters change (and pass on to a live forest) and every forest renderer (CSpeedTreeForest.h)
// reads when it builds, culls and draws.
// Rules: main thread only.

namespace crv {

struct ForestSettings {
  // A base tree's shadow distance is its clip distance times this.
  static constexpr float kShadowDistanceFactor = 0.6f;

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

// The one set of the process.
ForestSettings& TheForestSettings();

}  // namespace crv
