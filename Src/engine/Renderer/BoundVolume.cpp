/*
 * Keeps a sphere beside a box: the corners come from a body's vertices or from two merged volumes,
 * and setFromMinMax derives the sphere from them. setTransformed moves the sphere alone, so a
 * later merge works from the unmoved corners and replaces the moved sphere.
 */
#include "engine/Renderer/BoundVolume.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Archive/EngineArchive.h"
#include "engine/Archive/MathArchive.h"
#include "engine/Renderer/GeometryNode.h"

namespace crv {

void BoundVolume::serialize(kv::Archive& ar) {
  archive::embedded(ar, centre);
  archive::value(ar, radius);
  archive::embedded(ar, minimum);
  archive::embedded(ar, maximum);
}

namespace {

// Below this squared extent a box counts as a point that a merge replaces.
constexpr float kMergeEpsilon = 1.1920929e-7f;

crvVec3 Min(const crvVec3& a, const crvVec3& b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}
crvVec3 Max(const crvVec3& a, const crvVec3& b) {
  return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

}  // namespace

// Corners (0, 0, 0) and (2, 4, 4) have a diagonal of length 6, which gives radius 3 and centre (1,
// 2, 2).
void BoundVolume::setFromMinMax(const crvVec3& min, const crvVec3& max) {
  minimum = min;
  maximum = max;
  const crvVec3 diagonal = max - min;
  radius = std::sqrt(diagonal.dot(diagonal)) * 0.5f;
  centre = (min + max) * 0.5f;
}

void BoundVolume::setTransformed(const BoundVolume& source, const crvMat34& transform) {
  centre = transform.transform(source.centre);
  radius = source.radius;
}

bool BoundVolume::computeMinMax(const GeometryBody* body, crvVec3* min, crvVec3* max, int32_t bone) {
  if (body == nullptr || min == nullptr || max == nullptr || !body->vertices) return false;
  const Vertices& vertices = *body->vertices;
  // The used vertices of position set 0 (what is drawn); bone numbers from bone-number set 0.
  const int32_t used = std::clamp(vertices.getUsedVertices(), 0, vertices.GetVerticesQuantity());
  const crvVec3* positions = vertices.peekPosition();
  if (positions == nullptr || used == 0) return false;
  const int32_t* bones = vertices.peekBoneNumbers();
  constexpr float kLargest = std::numeric_limits<float>::max();
  // Starting inverted lets the first matching vertex set both corners; when none matches, the
  // caller gets this empty box, still with a true result.
  crvVec3 low{kLargest, kLargest, kLargest};
  crvVec3 high{-kLargest, -kLargest, -kLargest};
  for (int32_t i = 0; i < used; ++i) {
    // Vertex data without bone numbers belongs to no bone.
    if (bone >= 0 && (bones == nullptr || bones[i] != bone)) continue;
    low = Min(low, positions[i]);
    high = Max(high, positions[i]);
  }
  *min = low;
  *max = high;
  return true;
}

void BoundVolume::setFromBody(const GeometryBody* body, int32_t bone) {
  crvVec3 min;
  crvVec3 max;
  if (computeMinMax(body, &min, &max, bone)) setFromMinMax(min, max);
}

void BoundVolume::merge(const BoundVolume* other) {
  if (other == nullptr) return;
  const crvVec3 extent = minimum - maximum;
  // A new all-zero volume fails this test and takes the other's corners, so the origin does not
  // stretch the result. A box 0.0003 long on one axis (9e-8 squared) counts as a point too, while
  // 0.001 (1e-6) is merged. The inverted empty box passes, and Min and Max then yield the other's
  // corners.
  if (extent.dot(extent) > kMergeEpsilon) {
    setFromMinMax(Min(minimum, other->minimum), Max(maximum, other->maximum));
  } else {
    setFromMinMax(other->minimum, other->maximum);
  }
}

}  // namespace crv
