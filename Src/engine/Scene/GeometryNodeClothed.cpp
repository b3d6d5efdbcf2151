/*
 * Keeps a cloth state count that bodies raise as they are set and that is recounted when one is
 * removed, and passes a state change to every body.
 */
#include "engine/Scene/GeometryNodeClothed.h"

#include <algorithm>

#include "engine/Core/LogOutput.h"

namespace crv {

void GeometryNodeClothed::setBody(GeometryBody* body, float lodDistance, int32_t position) {
  GeometryNode::setBody(body, lodDistance, position);
  if (body != nullptr) m_clothStateCount = std::max(m_clothStateCount, body->getClothStateCount());
}

void GeometryNodeClothed::removeBody(int32_t index) {
  GeometryNode::removeBody(index);
  // A maximum cannot be lowered by subtracting, so it starts again from 0 over the bodies left.
  m_clothStateCount = 0;
  for (const Pointer<GeometryBody>& body : bodies()) m_clothStateCount = std::max(m_clothStateCount, body->getClothStateCount());
}

void GeometryNodeClothed::setClothState(int32_t index) {
  if (index < m_clothStateCount) {
    for (const Pointer<GeometryBody>& body : bodies()) body->setClothState(index);
    return;
  }
  crvLogOutputF(u"Trying to set Unavailible Cloth State for Geometry None %s", getName() != nullptr ? getName() : u"");
}

}  // namespace crv
