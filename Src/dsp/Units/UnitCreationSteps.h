#pragma once
// What the unit creation steps of the dispatcher (UnitCreationSteps.cpp: Create, CreateUniqUnit,
// CreateFortFirepoint, AbsolutePlacement) share with the other unit commands and with tests: the
// display placement of a logic position, and the count behind the loading screen's "Units..."
// progress line.
// Rules: main thread.
#include <cstdint>

namespace dsp {

// A logic position as the item controllers take it (SetPosition2D): the display point (a, b) =
// (y, x), so that the item stands at engine x = logic x, z = logic y, and the display heading
// pi/2 - heading wrapped into [-pi, pi).
struct DisplayPlacement {
  float a = 0.0f;
  float b = 0.0f;
  float heading = 0.0f;
};
DisplayPlacement ToDisplayPlacement(float x, float y, float heading);

// Every 75th creation of an item since the program started reports "Units..." on the status
// channel. The creations counted since the last report (0..74); tests set it.
int32_t& UnitCreationProgress();

}  // namespace dsp
