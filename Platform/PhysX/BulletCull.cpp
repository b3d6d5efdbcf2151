// The scene's culling query: shapes of moving actors by their bounds against a set of planes.
#include <btBulletDynamicsCommon.h>

#include "platform/PhysX/BulletPhysics.inl"

namespace nxbullet {

uint32_t Scene::cullShapes(uint32_t planeCount, const NxPlane* planes, uint32_t shapeMask, uint32_t capacity,
                           NxShape** shapes) {
  if (shapes == nullptr || (planeCount != 0 && planes == nullptr)) return 0;
  uint32_t found = 0;
  for (const std::unique_ptr<Actor>& actor : m_actors) {
    if (!actor->moving()) continue;
    btVector3 low;
    btVector3 high;
    actor->body().getAabb(low, high);
    bool inside = true;
    for (uint32_t p = 0; p < planeCount && inside; ++p) {
      const NxVec3& n = planes[p].normal;
      // The corner of the bounds farthest against the normal decides.
      const float nearest = n.x * (n.x >= 0.0f ? low.x() : high.x()) + n.y * (n.y >= 0.0f ? low.y() : high.y()) +
                            n.z * (n.z >= 0.0f ? low.z() : high.z());
      inside = nearest <= planes[p].d;
    }
    if (!inside) continue;
    for (uint32_t i = 0; i < actor->getNbShapes(); ++i) {
      NxShape* shape = actor->getShapes()[i];
      if (shape->getGroup() >= kNxCollisionGroups || (shapeMask & (1u << shape->getGroup())) == 0) continue;
      if (found == capacity) return found;
      shapes[found++] = shape;
    }
  }
  return found;
}

}  // namespace nxbullet
