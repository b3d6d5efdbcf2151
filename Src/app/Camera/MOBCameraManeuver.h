#pragma once
// app::MOBCameraManeuver: a camera object of a mission script: a cinematic camera maneuver that
// the script configures from a Lua table (InitObject). A static camera takes its pose from a
// transform file ("XYZ" format); a trajectory camera follows a trajectory file and may track one
// unit of a company. The mission helper owns every one it makes; display commands point at it.
// Rules: logic thread while the script configures it; not saved.
#include <cstdint>

#include "app/Camera/FancyManeuver.h"
#include "zorez/XWin/CLuaInitableObj.h"

namespace app {

class MOBCameraManeuver : public FancyManeuver, public kv::CLuaInitableObj {
 public:
  // A static camera, tracking no company; pre-speed 1000000.
  MOBCameraManeuver();
  ~MOBCameraManeuver() override;

  // "preSpeed" (float), "attach" (data-tree value text: a number, "0x" hexadecimal or a "$"
  // named constant), "dataFileName" (wide path), "company" (int) and "unitIdx" (int); any other
  // key goes to the cinematic maneuver's own initialisation.
  void InitValue(const char* key, const kv::variant& value) override;

  int32_t company = -1;  // company whose unit the camera tracks; -1 none
  int32_t unitIdx = -1;  // index among the company's units; -1 the first
  bool isStatic = true;  // false: a trajectory camera
};

}  // namespace app
