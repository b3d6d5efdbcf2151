/*
 * Rebuilds the three axes of a rotation in place, either upright with its old heading or standing
 * on a given normal. The 3x3 and 3x4 overloads both pass references to their axes to one shared
 * routine, so a 3x4 matrix keeps its translation. The ground variants first fetch the terrain
 * normal, then take the same path.
 */
#include "engine/Scene/ItemOrientation.h"

#include <cmath>

#include "engine/Core/EngineServices.h"

namespace crv {
namespace {

// The three axes of either matrix form, edited in place.
struct Axes {
  crvVec3& x;
  crvVec3& y;
  crvVec3& z;
};

void Upright(Axes m) {
  float a = m.z.z;
  float b = m.z.x;
  // A forward axis of (3, 4, 4) gives a = 4, b = 3 and c = 5, so x becomes (0.8, 0, -0.6) and z
  // (0.6, 0, 0.8).
  const float c = std::sqrt(a * a + b * b);
  if (c > 0.0f) {
    a /= c;
    b /= c;
  }
  // Columns of the rows (a, 0, b), (0, 1, 0), (-b, 0, a).
  m.x = {a, 0.0f, -b};
  m.y = {0.0f, 1.0f, 0.0f};
  m.z = {b, 0.0f, a};
}

void ToNormal(Axes m, const crvVec3& normal) {
  // Needs the old forward axis, so it must come before z is overwritten.
  crvVec3 right = normal.cross(m.z);
  const float length = std::sqrt(right.dot(right));
  if (length != 0.0f) right = right * (1.0f / length);
  m.x = right;
  m.y = normal;
  m.z = right.cross(normal);
}

crvVec3 GroundNormal(const crvVec3& position) {
  crvVec3 normal;
  normal = crv::EngineServices::callHeld<&crv::EngineServices::getPointMapNormal>(u"getPointMapNormal(x, z)",
                                                                                  position.x, position.z);
  return normal;
}

}  // namespace

void OrthoBasisFromDirection(crvMat33& m) { Upright({m.x, m.y, m.z}); }
void OrthoBasisFromDirection(crvMat34& m) { Upright({m.x, m.y, m.z}); }

void AlignRotationToNormal(crvMat33& m, const crvVec3& normal) { ToNormal({m.x, m.y, m.z}, normal); }
void AlignRotationToNormal(crvMat34& m, const crvVec3& normal) { ToNormal({m.x, m.y, m.z}, normal); }

void AlignRotationToGround(crvMat33& m, const crvVec3& position) { AlignRotationToNormal(m, GroundNormal(position)); }
void AlignRotationToGround(crvMat34& m, const crvVec3& position) { AlignRotationToNormal(m, GroundNormal(position)); }

}  // namespace crv
