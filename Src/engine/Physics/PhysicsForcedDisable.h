#pragma once
// The physics manager's forced-off flag: set by the engine start on hardware whose physics
// acceleration the game cannot use; while it is set physics stays off (the manager's enabled
// switch reads false and no SDK is made). Main thread only; it stays set for the rest of the run.

namespace crv {

void SetPhysicsForcedDisable(bool disabled);
bool isForcedDisable();

}  // namespace crv
