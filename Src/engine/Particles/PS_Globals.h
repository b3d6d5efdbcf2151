#pragma once
// The particle system's process-wide parameters: the wind with its gusts, fog, the distance factor
// and the frame's view-projection matrix. The setters work with or without a root.
// Rules: main thread.
#include "engine/Math/crvVec.h"
#include "platform/D3D9/D3DXMathRecords.h"

namespace crv {

struct PS_Wind {
  // Seconds between gust targets.
  static constexpr float kGustPeriod = 2.2f;

  crvVec3 current{};
  crvVec3 base{};
  crvVec3 gustLow{};
  crvVec3 gustHigh{};
  crvVec3 gustRate{};
  float gustTimer = 0.0f;
};

struct PS_Fog {
  float nearDistance = 200.0f;
  float farDistance = 1300.0f;
  float color[4] = {0.04f, 0.04f, 0.006f, 1.0f};
};

struct PS_GlobalState {
  PS_Wind wind;
  PS_Fog fog;
  // The distance factor squared.
  float distanceScale2 = 1.0f;
  // The per-frame time scale emitters divide their emission period by.
  float frameTimeScale = 1.0f;
  D3DXMATRIX viewProjection{};
};

// Read by every element's step, so a plain object rather than one made on first use (its start
// values are constants).
extern PS_GlobalState g_psGlobals;
inline PS_GlobalState& PS_Globals() { return g_psGlobals; }
// Back to the start values (tests, and a new root's process).
void PS_ResetGlobals();

void PS_SetFogDistances(float nearDistance, float farDistance);
void PS_SetFogColor(float r, float g, float b, float a);
// Stores k squared.
void PS_SetDistanceScale(float k);
// The base wind; the gusts range from half of it to one and a half times it.
void PS_SetWind(float x, float y, float z);

}  // namespace crv
