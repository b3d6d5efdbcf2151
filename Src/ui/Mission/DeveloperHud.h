#pragma once
// mission::DeveloperHud: what the developer tools of the mission HUD (the selection debug overlay,
// the placement dialog) need of the player's HUD (UICombatantHuman), which sits above them.
// Rules: main thread only.
#include <cstdint>
#include <memory>

#include "engine/Math/crvVec.h"

namespace gatherer {
class Executer;
}
namespace kv {
class XWin;
}
namespace logic::cmd::control {
class ControlBase;
}

namespace mission {

class DeveloperHud {
 public:
  virtual ~DeveloperHud() = default;
  // The player's combatant.
  virtual int32_t GetCombatantId() const = 0;
  // The HUD's own window, the parent of the controls the tools add to it.
  virtual kv::XWin& GetHudWindow() = 0;
  // The world point (x, ground height, y) under a screen point.
  virtual crvVec3 ScreenToWorld(int32_t x, int32_t y) const = 0;
  // Hands the command to the game client (the HUD's one road of control commands).
  virtual void SendControl(std::unique_ptr<logic::cmd::control::ControlBase> command) = 0;
  // The unit under the cursor (-1: none, or the cursor is over the minimap) and the cursor's
  // world point (-10000, -10000 over no part of the battle).
  virtual int32_t GetHotTrackedUnit() const = 0;
  virtual void GetCursorWorldPoint(float& x, float& y) const = 0;
  // The HUD's gatherers, which run on the logic thread while the HUD is active.
  virtual gatherer::Executer& GetDeveloperExecuter() = 0;
};

}  // namespace mission
