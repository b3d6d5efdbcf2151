#pragma once
// crv::GrassHandler: the scene's grass of the newer kind: layers of tufts (texture, half width,
// height, step, density map, planes per tuft). It keeps the layers until the vegetation's grass
// node fills it in place; it owns no geometry node yet.
// Rules: main thread; one handler per scene manager.
#include <cstdint>
#include <string>
#include <vector>

namespace crv {

class GeometryNode;

class GrassHandler {
 public:
  struct Layer {
    std::u16string texture;
    float halfWidth = 0.0f;
    float height = 0.0f;
    float step = 0.0f;
    std::u16string densityMap;
    int32_t planes = 0;
  };

  void addLayer(const char16_t* texture, float halfWidth, float height, float step, const char16_t* densityMap,
                int32_t planes) {
    m_layers.push_back({texture != nullptr ? texture : u"", halfWidth, height, step,
                        densityMap != nullptr ? densityMap : u"", planes});
  }
  const std::vector<Layer>& layers() const { return m_layers; }
  // The grass node the handler owns (none yet); removing it forgets the layers too.
  GeometryNode* geometryNode() const { return nullptr; }
  void removeGrass() { m_layers.clear(); }

 private:
  std::vector<Layer> m_layers;
};

}  // namespace crv
