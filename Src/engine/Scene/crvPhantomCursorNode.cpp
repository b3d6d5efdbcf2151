/*
 * Builds a textured rectangle once and drapes it again when the node has moved or turned enough.
 * initGeometry must succeed before update projects anything; until then update only runs the base
 * node's work.
 */
#include "engine/Scene/crvPhantomCursorNode.h"

#include <cmath>

#include "engine/Core/LogOutput.h"
#include "engine/Core/Pointer.h"
#include "engine/Scene/crvProjectedSprite.h"
#include "engine/Renderer/RendererResources.h"
#include "engine/Renderer/SharedResources.h"

namespace crv {

namespace {

constexpr int32_t kPhantomPriority = 13;
constexpr float kTurnTolerance = 0.01f;

}  // namespace

crvPhantomCursorNode::crvPhantomCursorNode() {
  setType(CRV_PHANTOM_CURSOR_NODE1);
  markUpdatesEveryFrame();
}

bool crvPhantomCursorNode::initGeometry(float width, float depth) {
  if (!std::isfinite(width) || !std::isfinite(depth)) return false;
  Pointer<crvPhantomGeometry> geometry(new crvPhantomGeometry());
  // The members are set only after this succeeds, so a failed call leaves the node as it was.
  if (!geometry->build(width, depth)) return false;
  GeometryBody& body = *geometry->bodies()[0];
  body.setShader(FindOrLoadShader(u"data\\shaders\\PhantomCursor.fx"));
  Pointer<ShaderParametersSet> parameters(NewParametersSet());
  if (parameters) parameters->setTextureByName(u"data\\gui\\game\\3D\\phantom.dds", 0);
  body.setShaderParametersSet(parameters.get());
  body.setPriority(kPhantomPriority);
  attachGeometry(geometry.get(), kRigid);
  // A plain pointer: the local Pointer lets go on return, and the attachment made above keeps the
  // geometry.
  m_geometry = geometry.get();
  m_parameters = parameters.get();
  m_width = width;
  m_depth = depth;
  return true;
}

void crvPhantomCursorNode::update(float time, float elapsed, SceneManager* manager) {
  Node1::update(time, elapsed, manager);
  if (parent() != nullptr) crvLogOutput(u"getParent() == NULL");
  if (m_geometry == nullptr) return;
  const crvMat34 world = getWorldTransformation();
  const float heading = std::atan2(world.x.z, world.x.x);
  const crvVec3 moved = world.translation - m_lastProjected;
  // Measured from the last projection, not the last frame, so slow drift adds up: at 0.6 units a
  // frame the squared distance is 0.36, then 1.44, and the second frame projects. A heading
  // crossing from pi to -pi merely causes one extra projection.
  if (std::fabs(heading - m_lastHeading) <= kTurnTolerance && moved.dot(moved) <= 1.0f) return;
  m_lastHeading = heading;
  m_lastProjected = world.translation;
  m_geometry->projectOnTerrainRotated({world.translation.x, world.translation.y - 0.5f, world.translation.z}, world.x.x,
                                      world.x.z);
}

}  // namespace crv
