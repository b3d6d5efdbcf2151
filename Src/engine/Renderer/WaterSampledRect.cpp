#include "engine/Renderer/WaterSampledRect.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace crv {
namespace {

using Point = std::array<float, 4>;  // clip coordinates

Point Project(const crvVec3& p, const std::array<float, 16>& m) {
  Point out{};
  for (size_t j = 0; j < 4; ++j) out[j] = p.x * m[j] + p.y * m[4 + j] + p.z * m[8 + j] + m[12 + j];
  return out;
}

// The side of a clip plane a point lies on (in front: not negative): the four side planes of the
// view, and w above a little, so that every kept point divides.
constexpr float kLeastW = 1e-6f;
float Side(const Point& c, int plane) {
  switch (plane) {
    case 0: return c[3] + c[0];
    case 1: return c[3] - c[0];
    case 2: return c[3] + c[1];
    case 3: return c[3] - c[1];
    default: return c[3] - kLeastW;
  }
}

// One face of the box (its corners in order, world and eye clip coordinates together) cut to the
// eye's view; what is left is added to `seen` as world points.
void CutFace(std::vector<std::pair<crvVec3, Point>> face, std::vector<crvVec3>& seen) {
  std::vector<std::pair<crvVec3, Point>> kept;
  for (int plane = 0; plane < 5 && !face.empty(); ++plane) {
    kept.clear();
    for (size_t i = 0; i < face.size(); ++i) {
      const auto& a = face[i];
      const auto& b = face[(i + 1) % face.size()];
      const float sa = Side(a.second, plane), sb = Side(b.second, plane);
      if (sa >= 0.0f) kept.push_back(a);
      if ((sa >= 0.0f) != (sb >= 0.0f)) {
        const float t = sa / (sa - sb);
        const crvVec3 world = a.first + (b.first - a.first) * t;
        Point clip{};
        for (size_t k = 0; k < 4; ++k) clip[k] = a.second[k] + (b.second[k] - a.second[k]) * t;
        kept.emplace_back(world, clip);
      }
    }
    face.swap(kept);
  }
  for (const auto& point : face) seen.push_back(point.first);
}

// The union of the rectangles as rectangles that do not overlap: in bands between their top and
// bottom rows, the runs of columns some rectangle covers; a band with the same runs as the one
// above lengthens its pieces.
std::vector<TargetRect> Bands(const std::vector<TargetRect>& rects) {
  std::vector<int32_t> rows;
  for (const TargetRect& rect : rects) {
    rows.push_back(rect.top);
    rows.push_back(rect.bottom);
  }
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  std::vector<TargetRect> pieces, open;
  std::vector<std::pair<int32_t, int32_t>> runs, merged;
  for (size_t k = 0; k + 1 < rows.size(); ++k) {
    const int32_t top = rows[k], bottom = rows[k + 1];
    runs.clear();
    for (const TargetRect& rect : rects) {
      if (rect.top <= top && rect.bottom >= bottom) runs.emplace_back(rect.left, rect.right);
    }
    std::sort(runs.begin(), runs.end());
    merged.clear();
    for (const auto& run : runs) {
      if (!merged.empty() && run.first <= merged.back().second) {
        merged.back().second = std::max(merged.back().second, run.second);
      } else {
        merged.push_back(run);
      }
    }
    const bool same =
        merged.size() == open.size() &&
        std::equal(merged.begin(), merged.end(), open.begin(), [](const auto& run, const TargetRect& piece) {
          return run.first == piece.left && run.second == piece.right;
        });
    if (same) {
      for (TargetRect& piece : open) piece.bottom = bottom;
      continue;
    }
    pieces.insert(pieces.end(), open.begin(), open.end());
    open.clear();
    for (const auto& run : merged) open.push_back({run.first, top, run.second, bottom});
  }
  pieces.insert(pieces.end(), open.begin(), open.end());
  return pieces;
}

}  // namespace

TargetRect WaterSampledRect(const crvVec3& low, const crvVec3& high, const std::array<float, 16>& eyeViewProjection,
                            const std::array<float, 16>& reflectionViewProjection, uint32_t width, uint32_t height,
                            float reach) {
  const TargetRect whole{0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)};
  crvVec3 corner[8];
  for (int i = 0; i < 8; ++i) {
    corner[i] = {(i & 1) != 0 ? high.x : low.x, (i & 2) != 0 ? high.y : low.y, (i & 4) != 0 ? high.z : low.z};
  }
  // The six faces, each by its four corners in order round it.
  static constexpr int kFaces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
  std::vector<crvVec3> seen;
  for (const auto& indices : kFaces) {
    std::vector<std::pair<crvVec3, Point>> face;
    for (int index : indices) face.emplace_back(corner[index], Project(corner[index], eyeViewProjection));
    CutFace(std::move(face), seen);
  }
  if (seen.empty()) return {};
  float u0 = 1.0f, u1 = 0.0f, v0 = 1.0f, v1 = 0.0f;
  for (const crvVec3& point : seen) {
    const Point c = Project(point, reflectionViewProjection);
    if (!(c[3] > kLeastW)) return whole;
    // Where the shader samples: clip x and y to texture coordinates, rows from the top; a lookup
    // outside the target reads its edge.
    const float u = std::clamp(c[0] / c[3] * 0.5f + 0.5f, 0.0f, 1.0f);
    const float v = std::clamp(c[1] / c[3] * -0.5f + 0.5f, 0.0f, 1.0f);
    if (!std::isfinite(u) || !std::isfinite(v)) return whole;
    u0 = std::min(u0, u);
    u1 = std::max(u1, u);
    v0 = std::min(v0, v);
    v1 = std::max(v1, v);
  }
  // The ripples' shift, then a texel more on each side for the filter's neighbours.
  const auto edge = [reach](float at, float size, bool upper) {
    const float shifted = std::clamp(upper ? at + reach : at - reach, 0.0f, 1.0f) * size;
    const float texel = upper ? std::ceil(shifted) + 1.0f : std::floor(shifted) - 1.0f;
    return static_cast<int32_t>(std::clamp(texel, 0.0f, size));
  };
  const auto w = static_cast<float>(width), h = static_cast<float>(height);
  TargetRect rect{edge(u0, w, false), edge(v0, h, false), edge(u1, w, true), edge(v1, h, true)};
  // A lookup at the far edge still reads its last texel.
  if (rect.left >= whole.right) rect.left = whole.right - 1;
  if (rect.top >= whole.bottom) rect.top = whole.bottom - 1;
  return rect;
}

std::vector<TargetRect> WaterPartsSampledRects(std::span<const GroundBox> parts, float lowY, float highY,
                                               const std::array<float, 16>& eyeViewProjection,
                                               const std::array<float, 16>& reflectionViewProjection, uint32_t width,
                                               uint32_t height, float reach, size_t most) {
  std::vector<TargetRect> rects;
  for (const GroundBox& part : parts) {
    const TargetRect rect = WaterSampledRect({part.x0, lowY, part.z0}, {part.x1, highY, part.z1}, eyeViewProjection,
                                             reflectionViewProjection, width, height, reach);
    if (!rect.empty()) rects.push_back(rect);
  }
  most = std::max<size_t>(most, 1);
  std::vector<TargetRect> pieces = Bands(rects);
  // Too many pieces: the two rectangles whose common one adds the least to what they cover become
  // that one, until the union of what is left cuts into few enough.
  const auto area = [](const TargetRect& r) { return int64_t{r.right - r.left} * (r.bottom - r.top); };
  while (pieces.size() > most) {
    size_t first = 0, second = 1;
    int64_t least = 0;
    for (size_t i = 0; i < rects.size(); ++i) {
      for (size_t j = i + 1; j < rects.size(); ++j) {
        const TargetRect& a = rects[i];
        const TargetRect& b = rects[j];
        const TargetRect common{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                                std::max(a.bottom, b.bottom)};
        const TargetRect both{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                              std::min(a.bottom, b.bottom)};
        const int64_t added = area(common) - area(a) - area(b) + (both.empty() ? 0 : area(both));
        if ((i == 0 && j == 1) || added < least) first = i, second = j, least = added;
      }
    }
    const TargetRect& a = rects[first];
    const TargetRect& b = rects[second];
    rects[first] = {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                    std::max(a.bottom, b.bottom)};
    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(second));
    pieces = Bands(rects);
  }
  return pieces;
}

}  // namespace crv
