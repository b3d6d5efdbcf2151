#pragma once
// The display commands of scripted camera moves: a move along a camera object of the script, a
// glide or a jump to a stored transform, the start camera kept for the scene's end, and the
// camera lock. Data classes until the scene player runs them: each finishes at once.
// Transforms are 3 x 4: a 3 x 3 rotation row after row, then the position.
// Rules: created and filled on the logic thread, pushed under the queue's lock, run on the main
// thread (dsp/Commands/CmdBase.h).
#include "app/Camera/CameraTransformFile.h"
#include "dsp/Commands/MOBCmdBase.h"

namespace app {
class MOBCameraManeuver;
}

namespace dsp::cmd {

// Plays the move of a camera object after the delay. The object belongs to the mission helper
// that made it, which outlives the scene's commands.
class CameraManeuver : public MOBCmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::CameraManeuver";
  app::MOBCameraManeuver* m_dsp = nullptr;  // not owned
};

// Glides the camera to toM34 over time seconds.
class CameraMoveTime : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::CameraMoveTime";
  float time = 0.0f;
  app::CameraTransform toM34 = app::kIdentityCameraTransform;
};

// Puts the camera at camM34 at once.
class CameraSet : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::CameraSet";
  app::CameraTransform camM34 = app::kIdentityCameraTransform;
};

// Whether the current scene ends at its start camera (true) or at its end camera; the scene's
// finalisation sets it back to true (finished in its first run).
class MOBSaveStartCamera : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::MOBSaveStartCamera";
  bool Process(CmdDispatcherBase* dispatcher) override;
  // The base part, then the flag (no field names).
  void Serialize(kv::Archive& ar) override;
  bool m_save = false;
};

class CameraLock : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::CameraLock";
  bool isLock = false;
};

}  // namespace dsp::cmd
