#pragma once
// The steps of a packed grown outline's inside test (the rows PackOutline writes, read by
// PackedOutlineHolds), four edges or corners at a time, each lane with the single edge's own
// operations of Polygon::isInsideInBounds. Inline, so that a caller asking it of many members in
// a loop of its own (the grown-figure set) keeps its lanes in registers across the test instead
// of passing them through a call.
// Rules: pure functions, any thread.
#include <cstdint>
#include <limits>

#include "logic/Core/FloatLanes.h"
#include "engine/Math/FloatMath.h"
#include "logic/Orders/Figure.h"

namespace logic::packed_outline {

using lanes::AnyLane;
using lanes::kLanes;
using lanes::LaneMask;
using lanes::Lanes;
using lanes::LoadLanes;
using lanes::Splat;
constexpr float kTolerance = Polygon::kBoundaryTolerance;

// The rows of a packed outline of m edges. The corners' x and y (m + 1 each: the corners, the
// closing one, then copies of it) are all the crossing count reads, so they lie together and
// apart from the edges' lines, which only a point counted inside needs. Of an edge's three lines
// the two along it share their unit direction (ux, uy), and the one across it is (uy, -ux): the
// lines keep that direction and their three offsets, five rows of m.
constexpr int32_t kLineRows = 5;
enum LineRow : int32_t { kUx, kUy, kAcross, kFromStart, kFromEnd };

// Edges i to i + 3 of a packed outline, each lane with the single edge's own operations of
// isInsideInBounds: true where the edge spans the point's row and crosses it to the point's left.
// |dy| above the tolerance is dy above it or below its negation (both false for NaN).
[[gnu::always_inline]] inline LaneMask CrossesLeft(const float* xs, const float* ys, int32_t i, Lanes xv, Lanes yv) {
  const Lanes px = LoadLanes(xs + i), py = LoadLanes(ys + i);
  const Lanes qx = LoadLanes(xs + i + 1), qy = LoadLanes(ys + i + 1);
  const LaneMask steep = lanes::AbsLanes(py - qy) > Splat(kTolerance);
  const LaneMask spans = steep & (((py < yv) & (yv <= qy)) | ((qy <= yv) & (yv < py)));
  const Lanes crossing = px + (qx - px) * (yv - py) / (qy - py);
  return spans & (crossing < xv);
}

// The squares of the distances from the point to corners i to i + 3.
[[gnu::always_inline]] inline Lanes CornerSquares(const float* xs, const float* ys, int32_t i, Lanes xv, Lanes yv) {
  const Lanes dx = xv - LoadLanes(xs + i), dy = yv - LoadLanes(ys + i);
  return dx * dx + dy * dy;
}

// The least lane, NaN lanes skipped as std::min skips them after a first number (the lanes hold
// numbers or infinity).
[[gnu::always_inline]] inline float LeastLane(Lanes least) {
  float nearest = least[0];
  for (int32_t k = 1; k < kLanes; ++k) nearest = least[k] < nearest ? least[k] : nearest;
  return nearest;
}

// Edges i to i + 3 of a packed outline of m edges: true where the point faces the edge within
// the tolerance. The line across is (uy, -ux): its value uy x + (-ux) y + c, the negation exact.
// The two lines along share ux x + uy y and differ only in the offset added last.
[[gnu::always_inline]] inline LaneMask FacesWithin(const float* lines, int32_t m, int32_t i, Lanes xv, Lanes yv) {
  const auto row = [&](int32_t r) { return LoadLanes(lines + r * m + i); };
  const Lanes ux = row(kUx), uy = row(kUy), tolerance = Splat(kTolerance);
  const Lanes across = uy * xv + (-ux) * yv + row(kAcross);
  const Lanes along = ux * xv + uy * yv;
  return (lanes::AbsLanes(across) < tolerance) & (along + row(kFromStart) > Splat(-kTolerance)) &
         (along + row(kFromEnd) < tolerance);
}

// PackedOutlineHolds for an outline of whole lanes (N points, no lanes over): every quad's steps
// written out, the crossings' parity and the facing edges folded across the quads.
template <int32_t N>
[[gnu::always_inline]] inline bool WholeLanesHolds(const float* corners, const float* lines, float x, float y) {
  static_assert(N > 0 && N % kLanes == 0);
  const float* xs = corners;
  const float* ys = xs + N + 1;
  const Lanes xv = Splat(x), yv = Splat(y);
  LaneMask odd{0, 0, 0, 0};
#pragma GCC unroll 8
  for (int32_t i = 0; i < N; i += kLanes) odd ^= CrossesLeft(xs, ys, i, xv, yv);
  if (!lanes::OddLaneCount(odd)) return false;
  const Lanes square0 = CornerSquares(xs, ys, 0, xv, yv);
  if (square0[0] != square0[0]) return true;
  // The least square that is a number, lane by lane: infinity replaces one that is not.
  Lanes least = lanes::MinLanes(Splat(std::numeric_limits<float>::infinity()), square0);
#pragma GCC unroll 8
  for (int32_t i = kLanes; i < N; i += kLanes) least = lanes::MinLanes(least, CornerSquares(xs, ys, i, xv, yv));
  if (FloatSqrt(LeastLane(least)) < kTolerance) return false;
  LaneMask faces{0, 0, 0, 0};
#pragma GCC unroll 8
  for (int32_t i = 0; i < N; i += kLanes) faces |= FacesWithin(lines, N, i, xv, yv);
  return !AnyLane(faces);
}

}  // namespace logic::packed_outline
