/*
 * Keeps one process-wide parameter object, which the setters change in place and the reset
 * replaces whole.
 */
#include "engine/Particles/PS_Globals.h"

namespace crv {

constinit PS_GlobalState g_psGlobals{};

void PS_ResetGlobals() { PS_Globals() = PS_GlobalState{}; }

void PS_SetFogDistances(float nearDistance, float farDistance) {
  PS_Globals().fog.nearDistance = nearDistance;
  PS_Globals().fog.farDistance = farDistance;
}

void PS_SetFogColor(float r, float g, float b, float a) {
  float* color = PS_Globals().fog.color;
  color[0] = r;
  color[1] = g;
  color[2] = b;
  color[3] = a;
}

void PS_SetDistanceScale(float k) { PS_Globals().distanceScale2 = k * k; }

// An x of 4 gives gust bounds of 2 and 6. The current wind, gust rate and timer stay as they were.
void PS_SetWind(float x, float y, float z) {
  PS_Wind& wind = PS_Globals().wind;
  wind.base = {x, y, z};
  wind.gustLow = {0.5f * x, 0.5f * y, 0.5f * z};
  wind.gustHigh = {1.5f * x, 1.5f * y, 1.5f * z};
}

}  // namespace crv
