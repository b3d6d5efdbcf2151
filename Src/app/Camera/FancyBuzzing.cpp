/*
 * Passes the clock flag on at every call, so SetWallClock takes effect at the next reading.
 */
#include "app/Camera/FancyBuzzing.h"

#include "app/Hooks/AppTime.h"

namespace app {

float FancyBuzzingTimeInterface::GetTime() const { return GetTimeSeconds(m_bWallClock); }

}  // namespace app
