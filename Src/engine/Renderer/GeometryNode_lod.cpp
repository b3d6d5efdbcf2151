// crv::GeometryNode: what a camera draws of it (the level of detail by squared distance, the
// near-camera fade, the water-reflection cull).
#include <cmath>
#include <cstddef>
#include <cstring>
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

// Four floats worked on lane by lane (the compiler's vector extension: one instruction each where
// the machine has vectors, the same scalar operations where not).
typedef float Lanes __attribute__((vector_size(16)));

// The four floats from `first` on.
[[gnu::always_inline]] inline Lanes LoadLanes(const float* first) {
  Lanes lanes;
  std::memcpy(&lanes, first, sizeof lanes);
  return lanes;
}

// x² + y² + z² of lanes 0 to 2, summed in that order.
[[gnu::always_inline]] inline float SquaredLength(Lanes v) {
  const Lanes squares = v * v;
  return (squares[0] + squares[1]) + squares[2];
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
  // The x, y and z work in one vector each: the world sphere's centre (the radius in the last
  // lane), the eye and the view direction (the fields after them in the last lane, which no
  // result reads). Each lane's operation is the scalar one and the sums run x, y, z as
  // crvVec3::dot's, so the bits are those of the scalar rule (a test compares them).
  static_assert(sizeof(crvVec3) == 3 * sizeof(float));
  static_assert(offsetof(LodView, forward) == offsetof(LodView, eye) + sizeof(crvVec3));
  static_assert(offsetof(LodView, shift) == offsetof(LodView, forward) + sizeof(crvVec3));
  const Lanes centre = LoadLanes(&m_worldVolume.centre.x);
  const Lanes eye = LoadLanes(&view.eye.x);
  const float d2 = SquaredLength(centre - eye);
  const Lanes nearest = centre - LoadLanes(&view.forward.x) * centre[3];
  const float n2 = SquaredLength(nearest - eye);
  return {d2, (d2 - view.shift) / view.scaleSquared, SortDepthOf(n2)};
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
  if (m_shortWay && camera != nullptr) {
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
    shortWayChanged();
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
