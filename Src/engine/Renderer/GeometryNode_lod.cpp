// crv::GeometryNode: what a camera draws of it (the level of detail by squared distance, the
// near-camera fade, the water-reflection cull).
#include <cmath>
#include <limits>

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
[[gnu::always_inline]] inline bool GeometryNode::chooseLevel(const LodView& view) {
  const crvVec3 toCentre = m_worldVolume.centre - view.eye;
  const float d2 = toCentre.dot(toCentre);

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

  const float h = (d2 - view.shift) / view.scaleSquared;

  const crvVec3 nearest = m_worldVolume.centre - view.forward * m_worldVolume.radius;
  const crvVec3 toNearest = nearest - view.eye;
  m_sortDepth = SortDepthOf(toNearest.dot(toNearest));

  for (size_t k = 0; k < m_lodDistances.size(); ++k) {
    if (h <= m_lodDistances[k]) {
      m_currentLod = static_cast<int32_t>(k);
      return true;
    }
  }
  m_currentLod = static_cast<int32_t>(m_lodDistances.size()) - 1;
  return false;
}

GeometryBody* GeometryNode::selectLodBody(Camera1* camera) {
  if (camera == nullptr || bodyFor(camera) == nullptr) return nullptr;
  if (camera->getPassType() == SHT_WATER && m_worldVolume.radius < kReflectedRadius &&
      !testFlags(GeometryBody::kSkipWaterRenderClip) &&
      WaterDistance()(m_world.translation.x, m_world.translation.z) > kReflectedWaterDistance) {
    return nullptr;
  }
  // An open pass's view is read where the pass keeps it, without a copy.
  const Camera1::LodView* open = camera->openLodView();
  if (!(open != nullptr ? chooseLevel(*open) : chooseLod(camera))) return nullptr;
  GeometryBody* body = m_bodies[m_currentLod].get();
  return body->getShaderFor(camera->getPassType(), camera->getShaderQuality()) != nullptr ? body : nullptr;
}

[[gnu::noinline]] bool GeometryNode::chooseLod(Camera1* camera) { return chooseLevel(camera->lodView()); }

void GeometryNode::renderCurrentLod(Camera1* camera, Renderer* renderer) {
  if (m_hidden || m_currentLod < 0 || static_cast<size_t>(m_currentLod) >= m_bodies.size()) return;
  m_bodies[m_currentLod]->render(camera, renderer);
}

}  // namespace crv
