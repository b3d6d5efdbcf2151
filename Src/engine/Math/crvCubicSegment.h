#pragma once
// One cubic segment of a ground path (strategic arrows, the game border): the (x, z) form of
// crv::crvCubicSpline, twelve floats as the trajectory code lays them out.
#include "engine/Math/crvCubicSpline.h"

using crvCubicSegment = crv::crvCubicSpline2;
