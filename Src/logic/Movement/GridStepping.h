#pragma once
// The one stepping routine of the grid's segment operations: the cells a segment passes through,
// in order from its start, in single precision.
// Rules: pure; any thread.
#include <cstdint>

#include "engine/Math/FloatMath.h"

namespace logic {

// How a walk takes its steps: the queries run to t = 1.01 (so that the end cell is always
// visited) and truncate step middles towards zero, so (-1, 0) belongs to cell 0; filing runs to
// t = 1 and rounds middles down.
struct GridStepRule {
  float cap = 1.01f;
  bool floorMiddles = false;
};
inline constexpr GridStepRule kQueryStepRule{1.01f, false};
inline constexpr GridStepRule kFilingStepRule{1.0f, true};

// Steps along the segment (x0, y0)-(x1, y1) (world units) over a grid of sizeX x sizeY cells of
// interval world units and calls visit(column, row, cx, cy, nx, ny) for each inside cell holding
// the middle of a step from (cx, cy) to (nx, ny) (cell units); visit returns true to stop, and
// then so does this. Each step runs to the next cell border (0.001 nudges cross a border already
// reached; an axis moved less than 0.001 cells never limits a step), the last one to the rule's
// cap. A segment with a non-finite end visits nothing, and the walk ends when a step does not
// advance (float has no room left for the nudge) or the rest of the segment stays beyond the grid.
template <class Visit>
bool StepSegmentCells(float x0, float y0, float x1, float y1, int32_t interval, int32_t sizeX, int32_t sizeY,
                      GridStepRule rule, Visit&& visit) {
  constexpr float kNudge = 0.001f;
  constexpr float kNoCrossing = 1e20f;
  const float unit = static_cast<float>(interval < 1 ? 1 : interval);
  const float sx = x0 / unit;
  const float sy = y0 / unit;
  const float dx = (x1 - x0) / unit;
  const float dy = (y1 - y0) / unit;
  if (!IsFiniteFloat(sx) || !IsFiniteFloat(sy) || !IsFiniteFloat(dx) || !IsFiniteFloat(dy)) return false;
  const float limitX = static_cast<float>(sizeX);
  const float limitY = static_cast<float>(sizeY);
  const float lowest = rule.floorMiddles ? 0.0f : -1.0f;
  float cx = sx;
  float cy = sy;
  float reached = 0.0f;
  for (;;) {
    float tX = kNoCrossing;
    if (dx > kNudge) tX = (FloatCeil(cx + kNudge) - sx) / dx;
    if (dx < -kNudge) tX = (FloatFloor(cx - kNudge) - sx) / dx;
    float tY = kNoCrossing;
    if (dy > kNudge) tY = (FloatCeil(cy + kNudge) - sy) / dy;
    if (dy < -kNudge) tY = (FloatFloor(cy - kNudge) - sy) / dy;
    float t = tX <= tY ? tX : tY;
    if (t > rule.cap) t = rule.cap;
    if (!(t > reached)) return false;  // no progress: the nudge vanished in float
    reached = t;
    const float nx = sx + dx * t;
    const float ny = sy + dy * t;
    const float mx = (cx + nx) / 2.0f;
    const float my = (cy + ny) / 2.0f;
    const float fromX = cx;
    const float fromY = cy;
    cx = nx;
    cy = ny;
    // The bounds are checked in float first, so only values inside the grid are converted.
    const bool inside = (rule.floorMiddles ? mx >= lowest && my >= lowest : mx > lowest && my > lowest) &&
                        mx < limitX && my < limitY;
    if (inside) {
      const int32_t i = static_cast<int32_t>(rule.floorMiddles ? FloatFloor(mx) : mx);
      const int32_t j = static_cast<int32_t>(rule.floorMiddles ? FloatFloor(my) : my);
      if (visit(i, j, fromX, fromY, nx, ny)) return true;
    }
    if (t >= 1.0f) return false;
    // Beyond a side of the grid and moving away from it (or along it): nothing more to find.
    if ((dx >= 0.0f && cx >= limitX) || (dx <= 0.0f && cx <= -1.0f) || (dy >= 0.0f && cy >= limitY) ||
        (dy <= 0.0f && cy <= -1.0f)) {
      return false;
    }
  }
}

// The cells along one axis that query walks (StepGridCells) of segments with both ends in [a, b]
// (cell units, magnitudes at most kBoxCellLimit) can visit. A walk steps to points s + d * t
// rounded, t in (0, 1.01], and rounding keeps order, so the middles of its steps lie within the
// ends widened by a hundredth of the segment; the margin holds that and far more than the
// rounding of the cell units. False when no visited middle can lie inside [0, count).
inline constexpr float kBoxCellLimit = 1e30f;
inline bool QueryAxisCells(float a, float b, int32_t count, int32_t& low, int32_t& high) {
  const float margin = 0.011f * (b - a) + 1e-4f * (FloatAbs(a) + FloatAbs(b)) + 1e-4f;
  const float lo = a - margin;
  const float hi = b + margin;
  const float limit = static_cast<float>(count);
  if (!(hi > -1.0f) || !(lo < limit)) return false;
  low = lo > 0.0f ? static_cast<int32_t>(lo) : 0;
  high = hi < limit ? static_cast<int32_t>(hi) : count - 1;
  return true;
}

// The cells a query walk (StepGridCells) of a segment with both ends in the box [x0, x1] x
// [y0, y1] (world units, x0 <= x1, y0 <= y1) can visit: columns i0..i1, rows j0..j1 (possibly
// none). False when such a walk visits no cell, and when the box is not bounded (a side not
// finite or beyond kBoxCellLimit cells: the walk must decide).
struct GridCellRange {
  int32_t i0 = 0;
  int32_t i1 = -1;
  int32_t j0 = 0;
  int32_t j1 = -1;
};
inline bool QueryBoxCells(float x0, float y0, float x1, float y1, int32_t interval, int32_t sizeX, int32_t sizeY,
                          bool& bounded, GridCellRange& range) {
  const float unit = static_cast<float>(interval < 1 ? 1 : interval);
  const float ax = x0 / unit;
  const float ay = y0 / unit;
  const float bx = x1 / unit;
  const float by = y1 / unit;
  const auto within = [](float v) { return FloatAbs(v) <= kBoxCellLimit; };  // false for NaN
  bounded = within(ax) && within(ay) && within(bx) && within(by);
  if (!bounded) return false;
  return QueryAxisCells(ax, bx, sizeX, range.i0, range.i1) && QueryAxisCells(ay, by, sizeY, range.j0, range.j1);
}

// The queries' walk: calls visit(column, row) for each inside cell, stopping when it returns true.
template <class Visit>
bool StepGridCells(float x0, float y0, float x1, float y1, int32_t interval, int32_t sizeX, int32_t sizeY,
                   Visit&& visit) {
  return StepSegmentCells(x0, y0, x1, y1, interval, sizeX, sizeY, kQueryStepRule,
                          [&](int32_t i, int32_t j, float, float, float, float) { return visit(i, j); });
}

}  // namespace logic
