// crv::GeometryNode: what a camera draws of it (the level of detail by squared distance, the
// near-camera fade, the water-reflection cull).
#include <cmath>
#include <limits>
#include <typeinfo>

#include "engine/Renderer/GeometryNode.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Scene/Camera1.h"
#include "engine/Scene/SceneManager.h"

namespace crv {
namespace {

// A node smaller than this is drawn in the water reflection only near water: farther than
// kReflectedWaterDistance from it.
constexpr float kReflectedRadius = 100.0f;
constexpr float kReflectedWaterDistance = 40.0f;

float SceneWaterDistance(float x, float z) {
  SceneManager* scene = SceneManager::instance();
  return scene != nullptr ? scene->getWaterDistance(x, z) : 0.0f;
}

GeometryNode::WaterDistanceQuery& WaterDistance() {
  static GeometryNode::WaterDistanceQuery query = &SceneWaterDistance;
  return query;
}

int32_t SortDepthOf(float squaredDistance) {
  const float scaled = squaredDistance * 1000.0f;
  if (!(scaled < static_cast<float>(std::numeric_limits<int32_t>::max()))) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(scaled);
}

}  // namespace

void GeometryNode::setWaterDistanceQuery(WaterDistanceQuery query) {
  WaterDistance() = query != nullptr ? query : &SceneWaterDistance;
}

template <class LodView>
[[gnu::always_inline]] inline GeometryNode::Measure GeometryNode::measure(const LodView& view) const {
  const crvVec3 toCentre = m_worldVolume.centre - view.eye;
  const float d2 = toCentre.dot(toCentre);
  const crvVec3 nearest = m_worldVolume.centre - view.forward * m_worldVolume.radius;
  const crvVec3 toNearest = nearest - view.eye;
  return {d2, (d2 - view.shift) / view.scaleSquared, SortDepthOf(toNearest.dot(toNearest))};
}

template <class LodView>
[[gnu::always_inline]] inline bool GeometryNode::chooseLevel(const LodView& view) {
  const Measure measured = measure(view);
  const float d2 = measured.squaredDistance;

  if (view.nearFade) {
    if (!testFlags(kSkipAlphaDistance) && m_blendDistance > 0.0f && m_blendDistance >= d2) {
      if (!m_fading) {
        for (const Pointer<GeometryBody>& body : m_bodies) body->enableMaterialColorAlpha(false);
        m_fading = true;
      }
      setAlpha(d2 / m_blendDistance);
    } else if (m_fading) {
      m_fading = false;
      for (const Pointer<GeometryBody>& body : m_bodies) body->restoreShader();
    }
  }

  m_sortDepth = measured.sortDepth;
  const float h = measured.levelDistance;
  if (!m_lodDistances.empty() && h <= m_firstLodDistance) {
    m_currentLod = 0;
    return true;
  }
  for (size_t k = 1; k < m_lodDistances.size(); ++k) {
    if (h <= m_lodDistances[k]) {
      m_currentLod = static_cast<int32_t>(k);
      return true;
    }
  }
  m_currentLod = static_cast<int32_t>(m_lodDistances.size()) - 1;
  return false;
}

GeometryBody* GeometryNode::selectLodBody(Camera1* camera) {
  // The short way, which is most nodes a pass draws: a node of this class, offering its first
  // body, in a pass with nothing to do but measure, whose shader the pass asked last. It reads the
  // node's own lines, the pass's view and the body's shader, calls nothing and leaves the node as
  // chooseBody would; any other case (also a node beyond its first level) is chooseBody's.
  if (camera != nullptr && m_firstBody != nullptr && !m_held && !m_hidden && m_choosing == Choosing::kPlain) {
    Shader* answer = nullptr;
    const Camera1::LodView* view = camera->measureOnlyLodView();
    if (view != nullptr && camera->recallPassShader(m_firstBody->shader.get(), answer)) {
      const Measure measured = measure(*view);
      if (measured.levelDistance <= m_firstLodDistance) {
        m_sortDepth = measured.sortDepth;
        m_currentLod = 0;
        return answer != nullptr ? m_firstBody : nullptr;
      }
    }
  }
  return chooseBody(camera);
}

[[gnu::noinline]] GeometryBody* GeometryNode::chooseBody(Camera1* camera) {
  if (m_choosing == Choosing::kUnknown) {
    m_choosing = typeid(*this) == typeid(GeometryNode) ? Choosing::kPlain : Choosing::kOwn;
  }
  if (camera == nullptr || bodyFor(camera) == nullptr) return nullptr;
  if (camera->getPassType() == SHT_WATER && m_worldVolume.radius < kReflectedRadius &&
      !testFlags(GeometryBody::kSkipWaterRenderClip) &&
      WaterDistance()(m_world.translation.x, m_world.translation.z) > kReflectedWaterDistance) {
    return nullptr;
  }
  // An open pass's view is read where the pass keeps it, without a copy.
  const Camera1::LodView* open = camera->openLodView();
  if (!(open != nullptr ? chooseLevel(*open) : chooseLod(camera))) return nullptr;
  GeometryBody* body = m_currentLod == 0 ? m_firstBody : m_bodies[m_currentLod].get();
  Shader* answer = body->getShaderFor(camera->getPassType(), camera->getShaderQuality());
  camera->rememberPassShader(body->shader.get(), answer);
  return answer != nullptr ? body : nullptr;
}

[[gnu::noinline]] bool GeometryNode::chooseLod(Camera1* camera) { return chooseLevel(camera->lodView()); }

void GeometryNode::renderCurrentLod(Camera1* camera, Renderer* renderer) {
  if (m_hidden || m_currentLod < 0 || static_cast<size_t>(m_currentLod) >= m_bodies.size()) return;
  m_bodies[m_currentLod]->render(camera, renderer);
}

}  // namespace crv
