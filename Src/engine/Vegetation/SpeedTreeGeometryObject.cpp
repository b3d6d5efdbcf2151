#include "engine/Vegetation/SpeedTreeGeometryObject.h"

#include "engine/Archive/EngineArchive.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Scene/Camera1.h"
#include "engine/Vegetation/OwnerDrawnBody.h"
#include "engine/Vegetation/crvSpeedTreeForest.h"

namespace crv {

// What a render list holds for the node: drawing it is the node's pass.
class SpeedTreeGeometryObject::ForestBody : public OwnerDrawnBody {
 public:
  using OwnerDrawnBody::OwnerDrawnBody;
};

SpeedTreeGeometryObject::SpeedTreeGeometryObject() : m_body(new ForestBody(this)) {
  setName(kNodeName);
  // The node has no volume of its own (the forest culls its trees per pass): filed in a spatial
  // container its empty sphere at the origin left it out of every view but the sun's.
  setUnpartitioned(true);
}

SpeedTreeGeometryObject::SpeedTreeGeometryObject(crvSpeedTreeForest* forest) : SpeedTreeGeometryObject() {
  m_forest = forest;
}

SpeedTreeGeometryObject::~SpeedTreeGeometryObject() {
  // A render list may hold the body a little longer: it draws nothing from now on.
  static_cast<OwnerDrawnBody*>(m_body.get())->forget();
  if (m_forest != nullptr && m_forest->sceneNode() == this) m_forest->setSceneNode(nullptr);
}

void SpeedTreeGeometryObject::serialize(kv::Archive& ar) {
  archive::baseClass<GeometryNode>(ar, *this);
  ar.Unnamed(kv::Cross(m_forest));
  if (ar.IsLoading() && !ar.Failed() && m_forest != nullptr) m_forest->setSceneNode(this);
}

GeometryBody* SpeedTreeGeometryObject::selectLodBody(Camera1* camera) {
  if (camera == nullptr) return nullptr;
  switch (camera->getPassType()) {
    case 1:
    case 3:
    case 4:
    case 5: return m_body.get();
    default: return nullptr;
  }
}

void SpeedTreeGeometryObject::renderCurrentLod(Camera1* camera, Renderer* renderer) {
  if (camera == nullptr) return;
  // The forest draws with its own effect: the renderer's default state comes back first.
  if (renderer != nullptr) renderer->setShader(nullptr);
  if (m_forest == nullptr) return;
  switch (camera->getPassType()) {
    case 1: m_forest->renderShadowPass(camera, false); break;
    case 3:
    case 4: m_forest->renderMainPass(camera); break;
    case 5:
      // While the renderer draws its haze texture (stage 4) the main camera carries pass type 5
      // for that time only: the forest stays out of that texture.
      if (renderer == nullptr || renderer->renderPass() != 4) m_forest->renderReflectionPass(camera);
      break;
    default: break;
  }
}

}  // namespace crv
