/*
 * Turns an arrow's dimensions into a mesh whose size is known before the first vertex is made.
 * StrategicArrowTemplateCountsFor chooses how finely the tail and its rims are divided and cuts
 * those counts to the overlay limit; BuildStrategicArrowTemplate sizes and fills its lists from
 * the same counts. The head is a fixed set of vertices joined by an index table, while the tail is
 * a row of equally sized cross-sections, so a vertex's index follows from its section number.
 * Counts, loops and table therefore have to change together.
 */
#include "engine/Scene/StrategicArrowTemplate.h"

#include <algorithm>
#include <cmath>

#include "engine/Core/LogOutput.h"
#include "engine/Scene/TerrainOverlayMesh.h"

namespace crv {
namespace {

constexpr uint32_t kRim = 0x00000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr float kTop = 2.0f;
constexpr float kFoot = 0.5f;
constexpr float kHalfPi = 1.5707964f;
constexpr int32_t kHeadVertices = 35;
constexpr int32_t kHeadTriangles = 23;

struct Normal2 {
  float lateral;
  float distance;
};

// A vector of length 0 stays as it is.
Normal2 Normalised(float lateral, float distance) {
  const float length = std::sqrt(lateral * lateral + distance * distance);
  if (length == 0.0f) return {lateral, distance};
  return {lateral / length, distance / length};
}

// The comparisons are negated so that a NaN takes the first return; the callers' lower bounds then
// turn it into 0 or -1 steps instead of an undefined cast.
int32_t CeilCount(float value) {
  // Counts of absurd dimensions stay within int32; the overlay limit cuts them afterwards.
  if (!(value > -1.0e7f)) return -10000000;
  if (!(value < 1.0e7f)) return 10000000;
  return static_cast<int32_t>(std::ceil(value));
}

int64_t TotalVertices(int64_t tailSteps, int64_t section) { return kHeadVertices + (tailSteps + 1) * section; }
// Each tail step adds two rim strips (4 * rim), the inner strip (2 * inner) and two walls (4). An
// inner count of -1 draws no strip, hence the floor at 0.
int64_t TotalTriangles(int64_t tailSteps, int64_t rim, int64_t inner) {
  return kHeadTriangles + tailSteps * (4 * rim + 2 * std::max<int64_t>(inner, 0) + 4);
}

}  // namespace

// For tip width 50, tip depth 20, start width 20 and length 100, the rim q is 1: ceil(20) = 20
// tail steps, ceil(0.25) = 1 rim step, ceil(4.5) = 5 inner steps. A section holds 5 + 2 + 7 = 14
// vertices, giving 35 + 21 * 14 = 329 vertices and 23 + 20 * 18 = 383 triangles.
StrategicArrowTemplateCounts StrategicArrowTemplateCountsFor(float tipWidth, float tipDepth, float tailStartWidth,
                                                             float length) {
  StrategicArrowTemplateCounts c;
  const float q = 0.02f * tipWidth;
  c.tailSteps = std::max(CeilCount((length - tipDepth) * 0.25f), 0);
  c.rimSteps = std::max(CeilCount(q * 0.25f), 0);
  c.innerSteps = CeilCount((tailStartWidth - 2.0f * q) * 0.25f);
  // Below -1 the count would no longer match the vertices a section holds (its rims and walls).
  c.innerSteps = std::max(c.innerSteps, -1);
  // Two rims of nB + 1 vertices, nW + 1 inner ones and 4 for the walls; at nW = -1 the inner part
  // is empty.
  c.sectionVertices = c.innerSteps + 2 * c.rimSteps + 7;
  const StrategicArrowTemplateCounts asked = c;
  // Fewer, longer tail steps (and, for an absurd width, fewer steps across) keep the mesh within
  // the overlay limit.
  while (c.rimSteps > 1 || c.innerSteps > 1) {
    // The head and one section may take at most half the limit, which leaves room for a second
    // section. Inner steps are halved down to 1 before the rims lose any.
    if (TotalVertices(0, c.sectionVertices) <= kOverlayMeshLimit / 2) break;
    if (c.innerSteps > 1) c.innerSteps /= 2;
    else c.rimSteps /= 2;
    c.sectionVertices = c.innerSteps + 2 * c.rimSteps + 7;
  }
  // The last -1 is there because n steps need n + 1 sections.
  const int64_t byVertices = (kOverlayMeshLimit - kHeadVertices) / c.sectionVertices - 1;
  const int64_t perStep = 4 * c.rimSteps + 2 * std::max(c.innerSteps, 0) + 4;
  const int64_t byTriangles = (kOverlayMeshLimit - kHeadTriangles) / perStep;
  c.tailSteps = static_cast<int32_t>(std::min<int64_t>(c.tailSteps, std::min(byVertices, byTriangles)));
  c.vertices = static_cast<int32_t>(TotalVertices(c.tailSteps, c.sectionVertices));
  c.triangles = static_cast<int32_t>(TotalTriangles(c.tailSteps, c.rimSteps, c.innerSteps));
  c.limited = c.tailSteps != asked.tailSteps || c.rimSteps != asked.rimSteps || c.innerSteps != asked.innerSteps;
  return c;
}

void BuildStrategicArrowTemplate(float W, float Dt, float Ws, float We, float L, StrategicArrowTemplate& out) {
  const StrategicArrowTemplateCounts c = StrategicArrowTemplateCountsFor(W, Dt, Ws, L);
  if (c.limited) {
    crvLogOutputF(u"crvStrategicArrow::buildTemplate: the arrow would pass %d vertices or triangles; built with %d "
                  u"tail steps",
                  kOverlayMeshLimit, c.tailSteps);
  }
  const float q = 0.02f * W;
  // The barbs sweep back past the neck: with Dt = 20 and L = 100 the neck lies at 80 and the barbs
  // at 76.
  const float s = 1.2f * Dt;
  const int32_t nT = c.tailSteps;
  const int32_t nB = c.rimSteps;
  const int32_t nW = c.innerSteps;
  const int32_t S = c.sectionVertices;
  // Slopes of the left outline against the lateral axis: barb to tip, barb to neck, and tail start
  // to neck.
  const float alpha = std::atan2(s, W / 2.0f);
  const float beta = std::atan2(s - Dt, (W - We) / 2.0f);
  const float gamma = std::atan2(L - Dt, (Ws - We) / 2.0f);
  const float tI = L - q / std::sin(kHalfPi - alpha);
  // A corner's inset point lies on the bisector of its two edges, q / sin(half the angle between
  // them) away, which puts it q from both edges. The neck below works the same way with gamma and
  // beta.
  const float barbScale = q / std::sin((alpha - beta) / 2.0f);
  const float xB = std::cos((alpha + beta) / 2.0f) * barbScale - W / 2.0f;
  const float zB = std::sin((alpha + beta) / 2.0f) * barbScale + L - s;
  const float neckScale = q / std::sin((gamma - beta) / 2.0f);
  const float xN = std::cos((gamma + beta) / 2.0f) * neckScale - We / 2.0f;
  const float zN = std::sin((gamma + beta) / 2.0f) * neckScale + L - Dt;
  const Normal2 nTip = Normalised(-W / 2.0f, s);
  const Normal2 nBarb = Normalised(We / 2.0f, Dt - s);
  const Normal2 nTail = Normalised((We - Ws) / 2.0f, L - Dt);

  std::vector<StrategicArrowTemplateVertex>& v = out.vertices;
  v.reserve(static_cast<size_t>(c.vertices));
  const auto up = [&v](float lateral, float distance, uint32_t colour) {
    v.push_back({lateral, kTop, distance, colour, 0.0f, 1.0f, 0.0f});
  };
  // Appends a top and a foot vertex, in that order; the index table and the tail's wall triangles
  // count on it.
  const auto wall = [&v](float lateral, float distance, Normal2 n, bool mirrored) {
    const float nl = mirrored ? -n.lateral : n.lateral;
    v.push_back({lateral, kTop, distance, kRim, nl, 0.0f, n.distance});
    v.push_back({lateral, kFoot, distance, kRim, nl, 0.0f, n.distance});
  };
  // Head: the outline (0-4), the rim's inset points (5-9) and the same in white (10-14), the neck
  // line's inset points (15-18), then the head's walls (19-34).
  up(0.0f, L, kRim);
  up(-W / 2.0f, L - s, kRim);
  up(W / 2.0f, L - s, kRim);
  up(-We / 2.0f, L - Dt, kRim);
  up(We / 2.0f, L - Dt, kRim);
  // The inset points are stored once per colour, because a shared vertex would blend the rim into
  // the white area.
  for (const uint32_t colour : {kRim, kWhite}) {
    up(0.0f, tI, colour);
    up(xB, zB, colour);
    up(-xB, zB, colour);
    up(xN, zN, colour);
    up(-xN, zN, colour);
  }
  up(q - We / 2.0f, L - Dt, kRim);
  up(We / 2.0f - q, L - Dt, kRim);
  up(q - We / 2.0f, L - Dt, kWhite);
  up(We / 2.0f - q, L - Dt, kWhite);
  wall(0.0f, L, nTip, false);
  wall(-W / 2.0f, L - s, nTip, false);
  wall(0.0f, L, nTip, true);
  wall(W / 2.0f, L - s, nTip, true);
  wall(-W / 2.0f, L - s, nBarb, false);
  wall(-We / 2.0f, L - Dt, nBarb, false);
  wall(W / 2.0f, L - s, nBarb, true);
  wall(We / 2.0f, L - Dt, nBarb, true);

  std::vector<StrategicArrowTemplateTriangle>& t = out.triangles;
  t.reserve(static_cast<size_t>(c.triangles));
  // Indices count from 0 and not from the list's current size, and are stored in 16 bits, so the
  // cut made to the counts also bounds them.
  const auto tri = [&t](int32_t a, int32_t b, int32_t d) {
    t.push_back({static_cast<uint16_t>(a), static_cast<uint16_t>(b), static_cast<uint16_t>(d)});
  };
  // Rows run through the rim, the white area, the neck line and the walls. Walls on the mirrored
  // side list their corners in the opposite order, so that they face the other way.
  static constexpr uint16_t kHead[kHeadTriangles][3] = {
      {0, 1, 6},    {0, 6, 5},    {0, 5, 7},    {0, 7, 2},    {6, 1, 3},    {6, 3, 8},    {9, 4, 2},    {9, 2, 7},
      {10, 11, 13}, {10, 13, 14}, {10, 14, 12}, {3, 15, 8},   {9, 16, 4},   {13, 17, 14}, {14, 17, 18}, {19, 20, 21},
      {21, 20, 22}, {23, 25, 24}, {24, 25, 26}, {27, 28, 29}, {29, 28, 30}, {31, 33, 32}, {32, 33, 34}};
  for (const auto& h : kHead) tri(h[0], h[1], h[2]);

  // Tail cross-sections from the neck (k = 0) to the path's start (k = nT).
  for (int32_t k = 0; k <= nT; ++k) {
    // With no tail steps the single section sits at the neck, and the test avoids 0 / 0.
    const float f = nT > 0 ? static_cast<float>(k) / static_cast<float>(nT) : 0.0f;
    const float d = L - Dt - f * (L - Dt);
    const float width = (1.0f - f) * We + f * Ws;
    const float inner = width - 2.0f * q;
    for (int32_t j = 0; j <= nB; ++j) {
      up((nB > 0 ? static_cast<float>(j) / static_cast<float>(nB) : 0.0f) * q - width / 2.0f, d, kRim);
    }
    for (int32_t j = 0; j <= nW; ++j) {
      up((nW > 0 ? static_cast<float>(j) / static_cast<float>(nW) : 0.0f) * inner - inner / 2.0f, d, kWhite);
    }
    for (int32_t j = 0; j <= nB; ++j) {
      up((nB > 0 ? static_cast<float>(j) / static_cast<float>(nB) : 0.0f) * q + width / 2.0f - q, d, kRim);
    }
    wall(-width / 2.0f, d, nTail, false);
    wall(width / 2.0f, d, nTail, true);
  }
  // Joins neighbouring vertices to their counterparts S further on, in the next section; 0 or -1
  // steps add nothing.
  const auto strip = [&tri, S](int32_t first, int32_t steps) {
    for (int32_t j = 0; j < steps; ++j) {
      const int32_t u = first + j;
      tri(u, u + S, u + 1);
      tri(u + 1, u + S, u + S + 1);
    }
  };
  for (int32_t k = 0; k < nT; ++k) {
    const int32_t b = kHeadVertices + k * S;
    strip(b, nB);
    strip(b + nB + 1, nW);
    strip(b + nB + nW + 2, nB);
    // The walls are a section's last four vertices: left top, left foot, right top, right foot.
    const int32_t J = b + S - 4;
    tri(J, J + 1, J + S);
    tri(J + S, J + 1, J + S + 1);
    tri(J + 3, J + 2, J + S + 2);
    tri(J + 3, J + S + 2, J + S + 3);
  }
  out.headVertexCount = kHeadVertices + S;
}

}  // namespace crv
