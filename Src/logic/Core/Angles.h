#pragma once
// Headings in radians: wrapping into a turn below a reference and comparing with a tolerance;
// points and positions compared with the same tolerances. Headings are kept in [-pi, pi).
// Rules: pure float functions, any thread; the same results on every client.
#include "logic/Core/PointT.h"
#include "logic/Core/Position.h"

namespace logic {

// The angle moved by whole turns into [reference - 2 pi, reference), one turn at a time. A
// non-finite angle or reference comes back unchanged; an angle more than 64 turns from zero is
// first reduced to its exact remainder of a turn, and one with a reference that far away is
// wrapped relative to the reference's remainder, so every input ends in a bounded number of steps.
float WrapAngle(float angle, float reference);
// True when the two angles differ by less than 0.0001 once the difference is wrapped into
// [-pi, pi). False when either is not finite.
bool AnglesEqual(float a, float b);
// True when |dx| + |dy| < 0.025.
bool Point2Equal(const common::PointT<float>& a, const common::PointT<float>& b);
// Equal points (Point2Equal) and equal headings (AnglesEqual).
bool PositionEqual(const Position& a, const Position& b);
// The mean direction of `count` headings given the sums of their sines and cosines: atan2 of the
// sums in [-pi, pi) (3.0 and -3.0 give -pi, not the 0.0 of averaging the numbers). When the summed
// vector is shorter than 1e-6 per heading the headings cancel out and `fallback`, wrapped, answers.
float CircularMeanHeading(float sumSin, float sumCos, float count, float fallback);

}  // namespace logic
