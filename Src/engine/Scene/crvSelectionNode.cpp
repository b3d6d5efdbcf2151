/*
 * Builds a two-part ground mark, an outer ring and an inner disc, and keeps it lying on the
 * terrain at its parent's position. initialize draws the height offset before it calls build,
 * which copies that offset into the shader parameters, so the order matters. build also chooses
 * between GPU and CPU projection; update follows that choice and rewrites vertex heights only on
 * the CPU path.
 */
#include "engine/Scene/crvSelectionNode.h"

#include <cstdio>
#include <numbers>
#include <string>

#include "engine/Core/CosmeticRandom.h"
#include "engine/Core/Pointer.h"
#include "engine/Scene/crvProjectedSprite.h"
#include "engine/Renderer/RendererResources.h"
#include "engine/Renderer/SharedResources.h"

namespace crv {

namespace {

constexpr float kFullTurn = 2.0f * std::numbers::pi_v<float>;
constexpr int32_t kRingPriority = 14;
constexpr int32_t kDiscPriority = 13;
// The node object flag every selection mark carries.
constexpr uint32_t kSelectionObjectFlag = 10;
constexpr const char16_t* kRingTexture = u"data\\gui\\game\\3D\\selection.dds";

// The shared mesh name for the radius ("selection_outer_1.500000"); ASCII only.
std::u16string MeshName(const char* prefix, float radius) {
  char text[64];
  std::snprintf(text, sizeof text, "%s%f", prefix, static_cast<double>(radius));
  return std::u16string(text, text + std::char_traits<char>::length(text));
}

// A new parameter set with the height-offset vector (and the ring's texture and colour).
Pointer<ShaderParametersSet> MarkParameters(float heightOffset, const char16_t* texture) {
  Pointer<ShaderParametersSet> set(NewParametersSet());
  if (!set) return set;
  if (texture != nullptr) set->setTextureByName(texture, 0);
  set->resizeConstants(1);
  set->constants()[0] = {heightOffset, 0.0f, 0.0f, 0.0f};
  return set;
}

}  // namespace

crvSelectionNode::crvSelectionNode() {
  setType(CRV_SELECTION_NODE1);
  markUpdatesEveryFrame();
}

void crvSelectionNode::initialize(float radius, uint32_t colour) {
  m_colour = colour;
  // A draw of 16384 gives 0.75; draws from 0 to 32767 keep the offset between 0.5 and just under
  // 1.
  m_heightOffset = 0.5f + 0.5f * static_cast<float>(CosmeticRandom()) / 32768.0f;
  const float red = static_cast<float>((colour >> 16) & 0xFFu) / 255.0f;
  const float green = static_cast<float>((colour >> 8) & 0xFFu) / 255.0f;
  const float blue = static_cast<float>(colour & 0xFFu) / 255.0f;
  const float alpha = static_cast<float>((colour >> 24) & 0xFFu) / 255.0f;
  // With a ring in place only its colour changes and the radius is ignored, so the 0 that animate
  // passes goes unused here.
  if (m_outerSprite != nullptr) {
    if (const GeometryBody* body = m_outerSprite->getBody(0); body != nullptr && body->parameters) {
      body->parameters->setColorVector(red, green, blue, alpha);
    }
    return;
  }
  m_radius = radius;
  build(radius);
  if (m_outerSprite != nullptr) {
    if (const GeometryBody* body = m_outerSprite->getBody(0); body != nullptr && body->parameters) {
      body->parameters->setColorVector(red, green, blue, alpha);
    }
  }
  setNodeObjectFlag(kSelectionObjectFlag);
}

void crvSelectionNode::build(float radius) {
  m_gpuProjection = GpuProjectionAvailable();
  const float width = ringWidth(radius);
  // With GPU projection the flat meshes are the same for every mark of a radius: they are shared.
  const std::u16string outerName = MeshName("selection_outer_", radius);
  const std::u16string innerName = MeshName("selection_inner_", radius);

  Pointer<crvSelectionSprite> outer(new crvSelectionSprite());
  // The scale makes u run from 0 to 4 around the ring at any radius: 2π·r divided by r·π/2.
  // Without GPU projection the name is null, because update then writes heights into the vertices,
  // and a set shared by name would be bent for other marks too.
  GeometryBody* ring = outer->buildRing(radius, kFullTurn, width, 1.0f / (radius * std::numbers::pi_v<float> * 0.5f),
                                        m_gpuProjection ? outerName.c_str() : nullptr);
  if (ring != nullptr) {
    ring->setShader(FindOrLoadShader(m_gpuProjection ? u"data\\shaders\\selection_30.fx" : u"data\\shaders\\selection.fx"));
    ring->setShaderParametersSet(MarkParameters(m_heightOffset, kRingTexture).get());
    ring->setPriority(kRingPriority);
    // The node's geometry list keeps the sprite alive once the local pointer is gone, so the plain
    // member pointer stays valid.
    attachGeometry(outer.get(), kRigid);
    m_outerSprite = outer.get();
  }

  Pointer<crvSelectionSprite> inner(new crvSelectionSprite());
  GeometryBody* disc = inner->buildDisc({}, radius - width, kFullTurn, m_gpuProjection ? innerName.c_str() : nullptr);
  if (disc != nullptr) {
    disc->setShader(FindOrLoadShader(m_gpuProjection ? u"data\\shaders\\selection2_30.fx" : u"data\\shaders\\selection2.fx"));
    disc->setShaderParametersSet(MarkParameters(m_heightOffset, nullptr).get());
    disc->setPriority(kDiscPriority);
    attachGeometry(inner.get(), kRigid);
    m_innerSprite = inner.get();
  }
}

void crvSelectionNode::animate(float time, uint32_t colour) {
  m_animationStart = time;
  ++m_animations;
  initialize(0.0f, colour);
}

void crvSelectionNode::update(float time, float elapsed, SceneManager* manager) {
  Node1::update(time, elapsed, manager);
  if (m_gpuProjection) return;
  crvVec3 at = position();
  if (Node1* above = parent()) {
    const crvMat34 world = above->getWorldTransformation();
    // Level and unrotated over the parent: the inverse of its rotation, no offset.
    crvMat34 local;
    // The transpose of a pure rotation is its inverse, hence the swapped rows and columns; a scale
    // in the parent would not cancel out.
    local.x = {world.x.x, world.y.x, world.z.x};
    local.y = {world.x.y, world.y.y, world.z.y};
    local.z = {world.x.z, world.y.z, world.z.z};
    if (!(local == localTransform())) setLocalTransform(local);
    at = world.translation;
  }
  // The squared length spares a root. m_lastProjected changes here only on a projection, so small
  // steps add up until they pass one unit.
  const crvVec3 moved = at - m_lastProjected;
  if (moved.dot(moved) <= 1.0f) return;
  m_lastProjected = at;
  // Lowering the reference raises the mark: with at.y = 10, an offset of 0.75 and ground at 12,
  // the stored height is 12 - 9.25 = 2.75, which is 12.75 in the world.
  const crvVec3 reference{at.x, at.y - m_heightOffset, at.z};
  if (m_outerSprite != nullptr) m_outerSprite->projectOnTerrain(reference);
  if (m_innerSprite != nullptr) m_innerSprite->projectOnTerrain(reference);
}

}  // namespace crv
