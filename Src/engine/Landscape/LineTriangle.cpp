/*
 * Tests a line against one face of a triangle by the signs of three determinants, then blends the
 * corners by the resulting weights into a hit point, which is written only on a hit.
 */
#include "engine/Landscape/LineTriangle.h"

namespace crv {
namespace {

float Determinant(const crvVec3& a, const crvVec3& b, const crvVec3& c) { return a.cross(b).dot(c); }

bool HitPoint(const crvVec3& start, const crvVec3& end, const crvVec3& p0, const crvVec3& p1, const crvVec3& p2,
              crvVec3& hit) {
  float w0 = 0.0f;
  float w1 = 0.0f;
  float w2 = 0.0f;
  if (!lineHitsTriangle(start, end, p0, p1, p2, w0, w1, w2)) return false;
  hit = p0 * w0 + p1 * w1 + p2 * w2;
  return true;
}

}  // namespace

bool lineHitsTriangle(const crvVec3& start, const crvVec3& end, const crvVec3& p0, const crvVec3& p1,
                      const crvVec3& p2, float& w0, float& w1, float& w2) {
  const crvVec3 direction = end - start;
  const crvVec3 a = p0 - start;
  const crvVec3 b = p1 - start;
  const crvVec3 c = p2 - start;
  // A negative determinant means the line passes outside the edge opposite that corner, or the
  // triangle faces away. The negated comparison also rejects not-a-number.
  w0 = Determinant(direction, c, b);
  if (!(w0 >= 0.0f)) return false;
  w1 = Determinant(direction, a, c);
  if (!(w1 >= 0.0f)) return false;
  w2 = Determinant(direction, b, a);
  if (!(w2 >= 0.0f)) return false;
  const float sum = w0 + w1 + w2;
  // All three are zero when, for example, the line lies in the triangle's plane, and the division
  // below needs a nonzero sum. Determinants 2, 1 and 1 sum to 4 and become 0.5, 0.25 and 0.25.
  if (sum == 0.0f) return false;
  const float scale = 1.0f / sum;
  w0 *= scale;
  w1 *= scale;
  w2 *= scale;
  return true;
}

bool verticalHitPoint(float x, float z, const crvVec3& p0, const crvVec3& p1, const crvVec3& p2, crvVec3& hit) {
  return HitPoint({x, -1000.0f, z}, {x, 1000.0f, z}, p0, p1, p2, hit);
}

bool segmentHitPoint(const crvVec3& a, const crvVec3& b, const crvVec3& p0, const crvVec3& p1, const crvVec3& p2,
                     crvVec3& hit) {
  return HitPoint(a, b, p0, p1, p2, hit);
}

}  // namespace crv
