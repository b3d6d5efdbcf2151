// crv::GeometryNode's offset transform and the remaking of its own volume: both change where the
// world sphere lies without a new world transform from the placing node.
#include "engine/Renderer/GeometryNode.h"

namespace crv {

void GeometryNode::setOffsetTransformation(const crvMat34& offset) {
  m_offset = offset;
  m_worldVolume.setTransformed(localVolume(), placedTransformation());
  worldVolumeChanged();
}

void GeometryNode::refreshBoundVolume() {
  BoundVolume& local = localVolume();
  local = BoundVolume();
  for (const Pointer<GeometryBody>& body : m_bodies) {
    if (!body->vertices || body->vertices->positionSets() == 0 || body->vertices->getUsedVertices() <= 0) continue;
    BoundVolume volume;
    volume.setFromBody(body.get(), -1);
    local.merge(&volume);
  }
  m_worldVolume = local;
  m_worldVolume.setTransformed(local, placedTransformation());
  worldVolumeChanged();
}

}  // namespace crv
