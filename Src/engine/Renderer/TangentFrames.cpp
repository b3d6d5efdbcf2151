#include "engine/Renderer/TangentFrames.h"

#include <cmath>
#include <utility>

#include "engine/Core/LogOutput.h"
#include "engine/Renderer/Vertices.h"

namespace crv {
namespace {

// Texture coordinates closer than this along an axis count as equal.
constexpr float kSameCoordinate = 0.0000001f;
// A frame vector shorter than this has no direction.
constexpr float kShortest = 1e-12f;
constexpr crvVec3 kTangentDefault{1.0f, 0.0f, 0.0f};
constexpr crvVec3 kBinormalDefault{0.0f, 0.0f, 1.0f};

float Dot(const crvVec3& a, const crvVec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// v without its part along n, at unit length; nullopt-like false when that has no direction.
bool Perpendicular(const crvVec3& v, const crvVec3& n, crvVec3& out) {
  const crvVec3 p = v - n * Dot(v, n);
  const float length = std::sqrt(Dot(p, p));
  if (!std::isfinite(length) || length < kShortest) return false;
  out = p * (1.0f / length);
  return std::isfinite(out.x) && std::isfinite(out.y) && std::isfinite(out.z);
}

// The unit vector perpendicular to n that v points along, or the first of the fall-backs that
// gives one; an unusable normal leaves the plain fall-back.
crvVec3 UnitFrameVector(const crvVec3& v, const crvVec3& n, const crvVec3& preferred, const crvVec3& second) {
  crvVec3 out;
  if (Perpendicular(v, n, out) || Perpendicular(preferred, n, out) || Perpendicular(second, n, out) ||
      Perpendicular(crvVec3{0.0f, 1.0f, 0.0f}, n, out)) {
    return out;
  }
  return preferred;
}

struct Corner {
  crvVec3 p;
  float u;
  float v;
};

// The point of edge H-L where the coordinate `along` has M's value, minus M; negated so that it
// points towards the growing `across` coordinate.
crvVec3 FrameDirection(const Corner& h, const Corner& m, const Corner& l, float Corner::*along, float Corner::*across) {
  const float span = l.*along - h.*along;
  const float s = std::fabs(span) < kSameCoordinate ? 1.0f : (m.*along - h.*along) / span;
  crvVec3 d = (h.p + (l.p - h.p) * s) - m.p;
  if (m.*across > h.*across + s * (l.*across - h.*across)) d = d * -1.0f;
  return d;
}

}  // namespace

bool triangleTangentFrame(const crvVec3* positions, const crvVec2* uvs, const crvVec3* normal, crvVec3* tangent,
                          crvVec3* binormal) {
  if (positions == nullptr || uvs == nullptr || normal == nullptr || tangent == nullptr || binormal == nullptr) {
    return false;
  }
  Corner h{positions[0], uvs[0].x, uvs[0].y};
  Corner m{positions[1], uvs[1].x, uvs[1].y};
  Corner l{positions[2], uvs[2].x, uvs[2].y};
  // Tangent: corners by v, largest first.
  if (m.v > h.v) std::swap(h, m);
  if (l.v > h.v) std::swap(h, l);
  if (l.v > m.v) std::swap(m, l);
  const crvVec3 t = FrameDirection(h, m, l, &Corner::v, &Corner::u);
  // Binormal: from that order, corners by u, largest first.
  if (m.u > h.u) std::swap(h, m);
  if (l.u > h.u) std::swap(h, l);
  if (l.u > m.u) std::swap(m, l);
  const crvVec3 w = FrameDirection(h, m, l, &Corner::u, &Corner::v);
  *tangent = UnitFrameVector(t, *normal, kTangentDefault, kBinormalDefault);
  *binormal = UnitFrameVector(w, *normal, kBinormalDefault, kTangentDefault);
  return true;
}

int32_t generateTangentFrames(Vertices& vertices) {
  vertices.addNormalsSet();
  vertices.addNormalsSet();
  const int32_t quantity = vertices.GetVerticesQuantity();
  const int32_t triangles = vertices.GetTrianglesQuantity();
  // Without its normal set a resource's two new sets are sets 0 and 1: there is no third to write.
  if (vertices.triangleSets() == 0 || vertices.positionSets() == 0 || vertices.uvSets() == 0 ||
      vertices.normalSets() < 3 || quantity <= 0) {
    return triangles;
  }
  const crvTriangle16* corners = vertices.getTriangle(0);
  const crvVec3* positions = vertices.getPosition(0);
  const crvVec3* normals = vertices.getNormal(0);
  const crvVec2* uvs = vertices.getUV(0);
  crvVec3* tangents = vertices.editNormal(1);
  crvVec3* binormals = vertices.editNormal(2);
  for (int32_t i = 0; i < triangles; ++i) {
    const uint16_t at[3] = {corners[i].a, corners[i].b, corners[i].c};
    // Corners are stored as read; one past the vertices would read outside the sets.
    if (at[0] >= quantity || at[1] >= quantity || at[2] >= quantity) continue;
    const crvVec3 p[3] = {positions[at[0]], positions[at[1]], positions[at[2]]};
    const crvVec2 uv[3] = {uvs[at[0]], uvs[at[1]], uvs[at[2]]};
    for (const uint16_t vertex : at) {
      crvVec3 tangent = kTangentDefault;
      crvVec3 binormal = kBinormalDefault;
      if (!triangleTangentFrame(p, uv, &normals[vertex], &tangent, &binormal)) crvLogOutput(u"0");
      tangents[vertex] = tangent;
      binormals[vertex] = binormal;
    }
  }
  return triangles;
}

}  // namespace crv
