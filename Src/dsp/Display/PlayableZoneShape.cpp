#include "dsp/Display/PlayableZoneShape.h"

#include <algorithm>
#include <cmath>

namespace dsp {
namespace {

// Within this of the map's edge a side counts as lying along it.
constexpr float kEdgeMargin = 5.0f;
// A last corner this close to the first closes the polygon.
constexpr float kSameCorner = 0.1f;
// Tangents and chords shorter than this are left alone.
constexpr float kShortest = 0.1f;
constexpr float kAboveGround = 0.5f;
constexpr float kSamplesPerUnit = 0.33333334f;

crvVec2 Sub(const crvVec2& p, const crvVec2& q) { return {p.x - q.x, p.y - q.y}; }
float Length(const crvVec2& p) { return std::sqrt(p.x * p.x + p.y * p.y); }
crvVec2 Rescaled(const crvVec2& v, float length) {
  const float l = Length(v);
  if (l <= kShortest) return v;
  return {v.x * (length / l), v.y * (length / l)};
}

// A value outside the world, or not a number, lands on the world's nearest edge (0 for NaN).
float IntoWorld(float v, float size) { return std::isfinite(v) ? std::clamp(v, 0.0f, size) : (v > 0.0f ? size : 0.0f); }

bool AlongEdge(const crvVec2& p, const crvVec2& q, float worldX, float worldZ) {
  return (std::fabs(p.x) < kEdgeMargin && std::fabs(q.x) < kEdgeMargin) ||
         (std::fabs(p.x - worldX) < kEdgeMargin && std::fabs(q.x - worldX) < kEdgeMargin) ||
         (std::fabs(p.y) < kEdgeMargin && std::fabs(q.y) < kEdgeMargin) ||
         (std::fabs(p.y - worldZ) < kEdgeMargin && std::fabs(q.y - worldZ) < kEdgeMargin);
}

// Liang-Barsky on the line from `from` to `to` against [0, W] x [0, H], only along the axes the
// line moves on: the share of the line inside, and whether any is.
bool ClipShare(const crvVec2& from, const crvVec2& to, float worldX, float worldZ, float& share) {
  float t0 = 0.0f;
  float t1 = 1.0f;
  const auto axis = [&](float p, float d, float size) {
    if (d == 0.0f) return;
    const float low = (0.0f - p) / d;
    const float high = (size - p) / d;
    t0 = std::max(t0, std::min(low, high));
    t1 = std::min(t1, std::max(low, high));
  };
  axis(from.x, to.x - from.x, worldX);
  axis(from.y, to.y - from.y, worldZ);
  share = t1;
  return t0 < t1;
}

}  // namespace

PlayableZoneShape BuildPlayableZoneShape(const std::vector<cmd::MapPoint>& corners, float worldX, float worldZ,
                                         const ZoneHeightFn& height) {
  PlayableZoneShape shape;
  std::vector<crvVec2> p;
  p.reserve(corners.size());
  for (const cmd::MapPoint& corner : corners) p.push_back({IntoWorld(corner.x, worldX), IntoWorld(corner.y, worldZ)});
  if (!p.empty() && std::fabs(p.back().x - p.front().x) < kSameCorner &&
      std::fabs(p.back().y - p.front().y) < kSameCorner) {
    p.pop_back();
  }
  const size_t n = p.size();
  if (n == 0) return shape;
  const auto at = [&](size_t i) -> const crvVec2& { return p[i % n]; };

  float turn = 0.0f;
  for (size_t i = 0; i < n; ++i) turn += at(i).x * at(i + 1).y - at(i).y * at(i + 1).x;
  if (turn > 0.0f) std::reverse(p.begin(), p.end());

  std::vector<crvVec2> start(n);
  std::vector<crvVec2> end(n);
  for (size_t i = 0; i < n; ++i) start[i] = end[i] = Sub(at(i + 1), at(i + n - 1));
  // Sides along the map's edge: straight first, then a free side next to one meets it along its
  // direction, and two such sides keep a sharp corner.
  for (size_t i = 0; i < n; ++i) {
    if (!AlongEdge(at(i), at(i + 1), worldX, worldZ)) continue;
    const crvVec2 d = Sub(at(i + 1), at(i));
    start[i] = end[i] = start[(i + 1) % n] = end[(i + 1) % n] = d;
  }
  for (size_t i = 0; i < n; ++i) {
    if (!AlongEdge(at(i), at(i + 1), worldX, worldZ)) continue;
    const crvVec2 d = Sub(at(i + 1), at(i));
    start[i] = d;
    end[(i + 1) % n] = d;
  }

  crvVec2 previous{0.0f, 0.0f};
  for (size_t i = 0; i < n; ++i) {
    const float chord = Length(Sub(at(i + 1), at(i)));
    crvCubicSegment segment;
    segment.Build(at(i), Rescaled(start[i], chord), at(i + 1), Rescaled(end[(i + 1) % n], chord));
    shape.splines.push_back(segment);
    if (chord < kShortest) continue;
    const auto samples = std::clamp(static_cast<int32_t>(chord * kSamplesPerUnit), 2, kZoneSamplesPerSide);
    for (int32_t k = 0; k < samples; ++k) {
      const crvVec2 sample = segment.Evaluate(static_cast<float>(k) / static_cast<float>(samples));
      float share = 0.0f;
      if (!ClipShare(previous, sample, worldX, worldZ, share)) continue;
      const crvVec2 kept{previous.x + share * (sample.x - previous.x), previous.y + share * (sample.y - previous.y)};
      shape.outline.push_back({kept.x, height(sample.x, sample.y) + kAboveGround, kept.y});
      previous = kept;
    }
  }
  return shape;
}

}  // namespace dsp
