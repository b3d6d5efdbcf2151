#pragma once
// crv::crvSpeedTreeForest: the forest of a scene. Here, its forest-wide settings: one value for
// the whole program, kept by the class, not by a forest object, so they exist before any forest
// and outlive it; every renderer (CSpeedTreeForest) reads them. A setter given a forest also
// brings that forest's renderers up to date.
// Rules: main thread; plain values without locks.
#include <vector>

class CSpeedTreeForest;

namespace crv {

class crvSpeedTreeForest {
 public:
  // The forest the display layer's graphics back end holds now, null before one exists.
  static crvSpeedTreeForest* current();

  static bool forestsShown();
  static void setForestsShown(bool on);
  static bool treeShadows();
  static void setTreeShadows(bool on);

  // Caps every instance's level-of-detail value (1.0 best); with a forest, every renderer's cull
  // engine chooses its levels again on the next pass.
  static void setMaxLod(crvSpeedTreeForest* forest, float value);
  static float maxLod();
  // With a forest, written into every renderer's cull engine as well.
  static void setLodDistances(crvSpeedTreeForest* forest, float nearDistance, float farDistance);
  static float nearLodDistance();
  static float farLodDistance();

  // With a forest, every renderer loads its effect again.
  static void setVSShadows(crvSpeedTreeForest* forest, bool on);
  static bool getVSShadows();
  static bool getInstancing();

  static bool cloudsLayer();
  static void setCloudsLayer(bool on);
  static bool staticShadowLayer();
  static void setStaticShadowLayer(bool on);
  static bool debugOverlay();
  static void setDebugOverlay(bool on);
  // A base tree's shadow distance is its clip distance times this.
  static constexpr float kShadowDistanceFactor = 0.6f;

  // The renderers of this forest's groups (the groups own them).
  template <typename Visit>
  void forEachRenderer(Visit visit) {
    for (CSpeedTreeForest* renderer : m_renderers) visit(*renderer);
  }

 private:
  std::vector<CSpeedTreeForest*> m_renderers;
};

}  // namespace crv
