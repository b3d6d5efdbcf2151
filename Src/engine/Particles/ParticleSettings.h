#pragma once
// The particle system's scene settings that scene scripts set: the alpha multiplier of every
// particle and the wind (the particle system's own, PS_SetWind: kept with half and one and a half
// times each component).
// Rules: main thread.
#include "engine/Math/crvVec.h"

namespace crv {

// Stored when not negative.
void setParticlesAlphaMultiplicator(float value);
float getParticlesAlphaMultiplicator();
void setParticlesWind(float x, float y, float z);
// 0: the wind, 1: half of it, 2: one and a half times it.
crvVec3 getParticlesWind(int which);

}  // namespace crv
