#pragma once
// app::MOBCameraManeuver: a camera object of a mission script: a cinematic camera maneuver that
// the script configures from a Lua table (InitObject). A static camera takes its pose from a
// transform file ("XYZ" format); a trajectory camera follows a trajectory file and may track one
// unit of a company. The mission helper owns every one it makes; the display command of a move
// gets a copy of it, made when the move is queued, so that what the script changes afterwards
// never reaches the main thread.
// Rules: logic thread while the script configures it; a copy belongs to its command. Not saved.
#include <cstdint>
#include <memory>

#include "app/Camera/FancyManeuver.h"
#include "zorez/XWin/CLuaInitableObj.h"

namespace app {

class FancyBuzzing;

class MOBCameraManeuver : public FancyManeuver, public kv::CLuaInitableObj {
 public:
  // A static camera, tracking no company; pre-speed 1000000.
  MOBCameraManeuver();
  // The maneuver's values; the copy is a script object of its own, which no script names.
  MOBCameraManeuver(const MOBCameraManeuver& other);
  MOBCameraManeuver& operator=(const MOBCameraManeuver&) = delete;
  ~MOBCameraManeuver() override;

  // "preSpeed" (float), "attach" (data-tree value text: a number, "0x" hexadecimal or a "$"
  // named constant), "dataFileName" (wide path), "company" (int) and "unitIdx" (int); any other
  // key goes to the cinematic maneuver's own initialisation.
  void InitValue(const char* key, const kv::variant& value) override;

  // The algorithm that flies the maneuver, started: the algorithm id chosen (a static camera 2, a
  // trajectory camera 3 following the unit, 1 without one; the unit's logic id, -1 none) and the
  // tracking modes derived first. Null when no algorithm is made for the id.
  std::unique_ptr<FancyBuzzing> MakeAlgorithm(int32_t unit, bool wallClock);

  int32_t company = -1;  // company whose unit the camera tracks; -1 none
  int32_t unitIdx = -1;  // index among the company's units; -1 the first
  bool isStatic = true;  // false: a trajectory camera
};

}  // namespace app
