#pragma once
// dsp::ZoneHud: what the playable zone's command asks of a combatant's HUD: the zone's outline
// over the map, and the zone's picture on the minimap. The in-game interface implements it and
// gives the dispatcher the way to find a combatant's HUD (CmdDispatcher::SetZoneHudFinder).
// Rules: main thread.
#include <string>
#include <vector>

#include "engine/Math/crvVec.h"

namespace dsp {

class ZoneHud {
 public:
  virtual ~ZoneHud() = default;
  // The outline (x, height, z), kept until the next one or a clear.
  virtual void SetPlayableZone(const std::vector<crvVec3>& outline) = 0;
  // No outline, and no zone picture on the minimap.
  virtual void ClearPlayableZone() = 0;
  // The minimap's zone picture; false while the HUD has no minimap (the command asks again).
  virtual bool SetMinimapZoneTexture(const std::u16string& picture) = 0;
};

}  // namespace dsp
