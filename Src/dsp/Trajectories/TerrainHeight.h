#pragma once
// The battlefield's terrain height at a ground point, for the air trackers and the aircraft death
// display that the logic thread computes. The display layer, which may reach the engine, installs
// the engine facade's point height query when it starts and removes it when it shuts down;
// without a query the ground is flat at height 0.
// Rules: install and remove while the logic thread does not run; the query itself may be called
// from any thread.
namespace dsp {

using TerrainHeightQuery = float (*)(float x, float z);

// Installs the query (null removes it).
void SetTerrainHeightQuery(TerrainHeightQuery query);
// The height at (x, z): the installed query's answer, 0 without one.
float GetTerrainHeight(float x, float z);

}  // namespace dsp
