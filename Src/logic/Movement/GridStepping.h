#pragma once
// The one stepping routine of the grid's segment operations: the cells a segment passes through,
// in order from its start, in single precision.
// Rules: pure; any thread.
#include <cstdint>

#include "logic/Game/FloatMath.h"

namespace logic {

// Steps along the segment (x0, y0)-(x1, y1) (world units) over a grid of sizeX x sizeY cells of
// interval world units and calls visit(column, row) for each inside cell holding the middle of a
// step; visit returns true to stop, and then so does this. Each step runs to the next cell border
// (0.001 nudges cross a border already reached; an axis moved less than 0.001 cells never limits
// a step), the last one to t = 1.01 so that the end cell is always visited; middles are truncated
// towards zero, so (-1, 0) belongs to cell 0. A segment with a non-finite end visits nothing, and
// the walk ends when a step does not advance (float has no room left for the nudge) or the rest
// of the segment stays beyond the grid.
template <class Visit>
bool StepGridCells(float x0, float y0, float x1, float y1, int32_t interval, int32_t sizeX, int32_t sizeY,
                   Visit&& visit) {
  constexpr float kNudge = 0.001f;
  constexpr float kNoCrossing = 1e20f;
  constexpr float kLastStep = 1.01f;
  const float unit = static_cast<float>(interval < 1 ? 1 : interval);
  const float sx = x0 / unit;
  const float sy = y0 / unit;
  const float dx = (x1 - x0) / unit;
  const float dy = (y1 - y0) / unit;
  if (!IsFiniteFloat(sx) || !IsFiniteFloat(sy) || !IsFiniteFloat(dx) || !IsFiniteFloat(dy)) return false;
  const float limitX = static_cast<float>(sizeX);
  const float limitY = static_cast<float>(sizeY);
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
    if (t > kLastStep) t = kLastStep;
    if (!(t > reached)) return false;  // no progress: the nudge vanished in float
    reached = t;
    const float nx = sx + dx * t;
    const float ny = sy + dy * t;
    const float mx = (cx + nx) / 2.0f;
    const float my = (cy + ny) / 2.0f;
    cx = nx;
    cy = ny;
    if (mx > -1.0f && my > -1.0f && mx < limitX && my < limitY &&
        visit(static_cast<int32_t>(mx), static_cast<int32_t>(my))) {
      return true;
    }
    if (t >= 1.0f) return false;
    // Beyond a side of the grid and moving away from it (or along it): nothing more to find.
    if ((dx >= 0.0f && cx >= limitX) || (dx <= 0.0f && cx <= -1.0f) || (dy >= 0.0f && cy >= limitY) ||
        (dy <= 0.0f && cy <= -1.0f)) {
      return false;
    }
  }
}

}  // namespace logic
