#pragma once
// crv::SpeedTreeGeometryObject ("SpeedTree node"): the one geometry node through which the scene
// draws the forest. It takes part in the shadow pass (pass type 1), the main view (3 and 4) and
// the water reflection (5) and hands each to its forest, which sets up the camera matrices and
// lets every renderer draw with its own effect.
// Rules: main thread; reference counted (the engine holds it as a global geometry node). The node
// and its forest clear their references to each other when either goes; without a forest it
// draws nothing.
#include "engine/Renderer/GeometryNode.h"

namespace crv {

class crvSpeedTreeForest;

class SpeedTreeGeometryObject : public GeometryNode {
 public:
  static constexpr const char* kTypeName = "class crv::SpeedTreeGeometryObject";
  static constexpr const char16_t* kNodeName = u"SpeedTree node";

  // For the object factory: no forest.
  SpeedTreeGeometryObject();
  // The forest's node (its createSceneNode makes it); marked for a geometry update.
  explicit SpeedTreeGeometryObject(crvSpeedTreeForest* forest);
  // The forest, if any, forgets its node.
  ~SpeedTreeGeometryObject() override;

  // The geometry node's part, then the reference to the forest; a read forest takes this node.
  void serialize(kv::Archive& ar) override;
  // For pass types 1, 3, 4 and 5 the node's one body, whose drawing is the node's
  // renderCurrentLod; none for any other type.
  GeometryBody* selectLodBody(Camera1* camera) override;
  // The renderer's shader binding reset, then the forest's pass for the camera's pass type.
  void renderCurrentLod(Camera1* camera, Renderer* renderer) override;

  crvSpeedTreeForest* forest() const { return m_forest; }
  // The forest's side of the pairing when it goes first.
  void forgetForest() { m_forest = nullptr; }

 private:
  class ForestBody;
  crvSpeedTreeForest* m_forest = nullptr;
  Pointer<GeometryBody> m_body;
};

}  // namespace crv
