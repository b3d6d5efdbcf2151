#pragma once
// The two rotations item placement uses: a turn about the vertical that keeps a rotation's
// horizontal heading (trenches, upright item controllers, upright animation instances), and a
// rotation whose up axis is the ground normal (items aligned with the land).
// Rules: pure functions, any thread; AlignRotationToGround asks the engine for the terrain normal
// (main thread).
#include "engine/Math/crvMatrix.h"
#include "engine/Math/crvVec.h"

namespace crv {

// In place: the turn about the vertical axis with the heading of the forward (third) axis. With
// a = m22 and b = m02 (row-major) divided by sqrt(a^2 + b^2) the rows become (a, 0, b), (0, 1, 0),
// (-b, 0, a); a forward axis straight up or down (a = b = 0) leaves a and b as they are.
void OrthoBasisFromDirection(crvMat33& m);
void OrthoBasisFromDirection(crvMat34& m);

// In place: the up axis becomes the normal n, the heading stays: R = n x forward (normalised when
// not zero), then the axes R, n and R x n.
void AlignRotationToNormal(crvMat33& m, const crvVec3& normal);
void AlignRotationToNormal(crvMat34& m, const crvVec3& normal);
// AlignRotationToNormal with the terrain normal at (position.x, position.z) from the engine's
// height queries (corvidEngGetPointMapNormal).
void AlignRotationToGround(crvMat33& m, const crvVec3& position);
void AlignRotationToGround(crvMat34& m, const crvVec3& position);

}  // namespace crv
