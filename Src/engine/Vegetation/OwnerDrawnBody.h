#pragma once
// crv::OwnerDrawnBody: the body a node puts into the render lists when the node draws itself with
// effects and buffers of its own (the forest, the grass layers). A list draws it outside the sorted
// groups, where drawing it is the node's renderCurrentLod; it carries no shader, parameters or
// vertices of its own.
// Rules: main thread. The node owns its body and calls forget when it goes first.
#include "engine/Renderer/GeometryNode.h"

namespace crv {

class OwnerDrawnBody : public GeometryBody {
 public:
  explicit OwnerDrawnBody(GeometryNode* node);
  void render(Camera1* camera, Renderer* renderer) override;
  void drawAllPasses(Renderer* /*renderer*/) override {}
  void drawInPass(Renderer* /*renderer*/) override {}
  // The node is going: the body draws nothing from now on.
  void forget() { m_node = nullptr; }

 private:
  GeometryNode* m_node;  // the owner, which outlives its body's use
};

}  // namespace crv
