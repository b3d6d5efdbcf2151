#pragma once
// crv::GrassNode: the geometry node of the instanced grass layers ("GrassNode"), a global geometry
// node of the engine. In the main view and the first water pass (pass types 3 and 4) it offers one
// body of its own, drawn outside the sorted groups, whose drawing drops the renderer's shader and
// draws every layer in list order while instanced grass is switched on; its wind vector follows
// the game time.
// Rules: main thread; reference counted; the layers are owned.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Renderer/GeometryNode.h"

namespace crv {

class GrassLayer;

class GrassNode : public GeometryNode {
 public:
  static constexpr const char* kTypeName = "class crv::GrassNode";
  static constexpr int32_t kPriority = 11;

  GrassNode();
  ~GrassNode() override;

  // A new layer from the values, initialised; kept when that succeeds, else dropped. The layer
  // kept, or null.
  GrassLayer* addLayer(const char16_t* texture, float halfWidth, float height, float step,
                       const char16_t* densityMap, int32_t planes);
  const std::vector<std::unique_ptr<GrassLayer>>& layers() const { return m_layers; }

  // The wind vector (grassWind(2g), 0, grassWind(2g + 1), 0) of game time g.
  void updateWind(float gameTime);
  const std::array<float, 4>& wind() const { return m_wind; }

  // Device loss and reset: every layer gives up its device objects, or makes them again.
  void releaseDeviceObjects();
  void initializeLayers();
  void reloadEffects();
  // Every layer clears its planting bits around the point.
  void removeGrassAround(float x, float z, float radius);

  // The node's own body for pass types 3 and 4, nothing for the others.
  GeometryBody* selectLodBody(Camera1* camera) override;
  // Drops the renderer's shader, then draws the layers (pass types 3 and 4, instanced grass on).
  void renderCurrentLod(Camera1* camera, Renderer* renderer) override;
  void dispose() override;
  // The geometry-node part, then the layers as owned objects; after a load the layers that could
  // not initialise are dropped (GrassNode_archive.cpp).
  void serialize(kv::Archive& ar) override;

 private:
  class LayersBody;

  std::vector<std::unique_ptr<GrassLayer>> m_layers;
  std::array<float, 4> m_wind{};
  Pointer<GeometryBody> m_body;
};

// 0.3 × sin(exp(sin(t × 0.5))): the sway of the grass and of the wires.
float grassWind(float t);

}  // namespace crv
