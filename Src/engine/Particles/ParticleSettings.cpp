/*
 * Keeps the alpha multiplier in a variable of its own, while the wind is passed to the particle
 * system and read back from its globals.
 */
#include "engine/Particles/ParticleSettings.h"

#include "engine/Particles/PS_Globals.h"

namespace crv {
namespace {

float g_alphaMultiplier = 1.0f;

}  // namespace

void setParticlesAlphaMultiplicator(float value) {
  // The comparison is false for NaN too, so that also leaves the old multiplier.
  if (value >= 0.0f) g_alphaMultiplier = value;
}

float getParticlesAlphaMultiplicator() { return g_alphaMultiplier; }

void setParticlesWind(float x, float y, float z) { PS_SetWind(x, y, z); }

crvVec3 getParticlesWind(int which) {
  const PS_Wind& wind = PS_Globals().wind;
  switch (which) {
    case 0:
      return wind.base;
    case 1:
      return wind.gustLow;
    case 2:
      return wind.gustHigh;
    default:
      return {};
  }
}

}  // namespace crv
