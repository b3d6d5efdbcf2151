#include "engine/Particles/ParticleSettings.h"

namespace crv {
namespace {

float g_alphaMultiplier = 1.0f;
crvVec3 g_wind[3];

}  // namespace

void setParticlesAlphaMultiplicator(float value) {
  if (value >= 0.0f) g_alphaMultiplier = value;
}

float getParticlesAlphaMultiplicator() { return g_alphaMultiplier; }

void setParticlesWind(float x, float y, float z) {
  g_wind[0] = {x, y, z};
  g_wind[1] = {0.5f * x, 0.5f * y, 0.5f * z};
  g_wind[2] = {1.5f * x, 1.5f * y, 1.5f * z};
}

crvVec3 getParticlesWind(int which) { return which >= 0 && which < 3 ? g_wind[which] : crvVec3{}; }

}  // namespace crv
