#pragma once
// The engine's water levels, which the terrain height queries never report below: the scene's
// water level (crvMain::setWater), an addition that mission scripts raise it by
// (SetWaterAdditionLevel), and their sum, the water floor. -1000, 0 and -1000 at start: no water.
// Rules: set on the main thread (through the physics manager, under its map lock, for the scene's
// water); read on any thread; process-wide, display-side (the battle keeps its own heights).

namespace crv {

// The water level becomes `level`, the addition 0 and the floor `level`.
void setWaterLevel(float level);
// The addition becomes `addition`, the floor the water level plus it.
void setWaterAdditionLevel(float addition);
float getWaterLevel();
float getWaterAdditionLevel();
float getWaterFloor();

}  // namespace crv
