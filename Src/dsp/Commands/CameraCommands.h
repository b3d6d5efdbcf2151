#pragma once
// The display commands that let a mission script take the camera: a jump to a transformation
// (CameraSet), a glide to one over a time (CameraMoveTime, which is a camera modifier while it
// glides), the camera lock (CameraLock), a cinematic camera maneuver flown by a camera algorithm
// (CameraManeuver, through the camera modifier ManeuverExecutor on the scene entity's camera
// channel 2), a command that does nothing (CameraFancyManeuver), and the scene's choice of its
// end camera (MOBSaveStartCamera).
// The camera handler (app/Camera/CameraHandler.h) runs the modifiers once per frame after the
// dispatcher's pass. While a glide, a lock or a maneuver holds the camera the handler's
// scripted-controller count is above 0 and the player does not steer; while a maneuver flies
// the handler's scripted-maneuver flag keeps its terrain and sky correction off.
// What a command does to the scene entity and the unit entities is the dispatcher's
// (dsp::CmdDispatcherBase::Step); without a display each finishes in its first run.
// Rules: created and filled on the logic thread, pushed under the queue's lock, run on the main
// thread (dsp/Commands/CmdBase.h); modifiers and executors live on the main thread. A maneuver
// flies a copy of the script's definition, made when it was queued.
#include <memory>

#include "app/Camera/CameraModifier.h"
#include "app/Camera/MOBCameraManeuver.h"
#include "dsp/Commands/MOBCmdBase.h"
#include "engine/Math/crvMatrix.h"

namespace app {
class CameraHandler;
class FancyBuzzing;
}  // namespace app

namespace dsp::cmd {

// Puts the camera at camM34 (made orthonormal) once no scene runs.
class CameraSet : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::CameraSet";
  bool Process(CmdDispatcherBase* dispatcher) override;
  // "BaseClass<dsp::CmdBase>(*this)", "camM34".
  void Serialize(kv::Archive& ar) override;
  crvMat34 camM34;
};

// Glides the camera from where it is to toM34 over "time" seconds of game time, once no scene
// runs: the position linearly, the rotation along the shorter spherical arc, without easing; the
// glide ends on toM34 (made orthonormal). A glide of no time ends in its first run and leaves the
// camera where it is. From its first run to its end it is a camera modifier in the handler's list
// and holds one of the handler's scripted-controller count; its destruction gives both back.
// Should game time go back behind the glide's start, the glide starts over from then.
class CameraMoveTime : public CmdBase, public app::CameraModifier {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::CameraMoveTime";
  CameraMoveTime() = default;
  ~CameraMoveTime() override;

  bool Process(CmdDispatcherBase* dispatcher) override;
  // The glide's run once no scene holds it back: the first run starts it, each run ends it when
  // its time is over (true). A glide loaded from a save rejoins the handler first.
  bool Advance();
  // The modifier: the camera at this frame's point of the glide; false, so later modifiers run.
  bool Update() override;
  // "BaseClass<dsp::CmdBase>(*this)", "time", "m_endTime", "toM34", "fromM34", "m_isFirstRun",
  // "m_isModCam". Which handler holds the modifier is not saved.
  void Serialize(kv::Archive& ar) override;

  // The camera at the glide's fraction t in [0, 1] from `from` to `to` (made orthonormal by the
  // caller).
  static crvMat34 Interpolate(const crvMat34& from, const crvMat34& to, float t);

  float time = 0.0f;      // the duration until the first run, then the game time it started at
  float m_endTime = 0.0f;  // the duration, from the first run
  crvMat34 toM34;
  crvMat34 fromM34;
  bool m_isFirstRun = true;
  bool m_isModCam = false;  // the glide holds the handler's list and count

 private:
  void JoinHandler();
  void LeaveHandler();

  app::CameraHandler* m_pHandler = nullptr;  // the handler that holds the modifier now
};

// Locks the camera for the scene or frees it (the scene entity's LockCamera).
class CameraLock : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::CameraLock";
  bool Process(CmdDispatcherBase* dispatcher) override;
  // "BaseClass<dsp::CmdBase>(*this)", "isLock".
  void Serialize(kv::Archive& ar) override;
  bool isLock = false;
};

// Runs a camera algorithm in the camera handler's modifier list: while it lives it holds one of
// the handler's scripted-controller count and (with every other executor alive) the scripted-
// maneuver flag. The last one made is the current executor, which the movie screen names.
class ManeuverExecutor : public app::CameraModifier {
 public:
  // The maneuver's name is what the movie screen shows for it.
  explicit ManeuverExecutor(std::unique_ptr<app::FancyBuzzing> algorithm, kv::kvString maneuverName = {});
  ~ManeuverExecutor() override;
  ManeuverExecutor(const ManeuverExecutor&) = delete;
  ManeuverExecutor& operator=(const ManeuverExecutor&) = delete;

  // One step of the algorithm; true, so no later modifier moves the camera this frame.
  bool Update() override;
  // The algorithm's clock is at or past its end time.
  bool IsFinished() const;
  const app::FancyBuzzing& GetAlgorithm() const { return *m_algorithm; }
  const kv::kvString& GetManeuverName() const { return m_maneuverName; }
  // The executor made last while it lives, else null.
  static ManeuverExecutor* GetCurrent();

 private:
  std::unique_ptr<app::FancyBuzzing> m_algorithm;
  kv::kvString m_maneuverName;
  app::CameraHandler* m_pHandler = nullptr;
};

// Flies a scripted camera maneuver after its delay: a static camera (algorithm 2), or a
// trajectory camera following a unit of the maneuver's company (3) or none (1). The algorithm's
// final pose becomes the scene's end camera. It takes the camera channel 2 of the scene entity,
// so a later maneuver takes the camera over and this one ends in its next frame. Closed before it
// flew it still leaves its end camera. Without an algorithm for its id it logs once, keeps the end
// camera the scene had and ends; a maneuver without a definition (one loaded from a save: the
// definition is not saved) gives channel 2 back if it holds it and ends.
class CameraManeuver : public MOBCmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::CameraManeuver";
  CameraManeuver() = default;
  // With an executor still flying, channel 2 goes back on the dispatcher it built with.
  ~CameraManeuver() override;

  bool Process(CmdDispatcherBase* dispatcher) override;
  bool Execute(CmdDispatcherBase* dispatcher) override;
  void Close(CmdDispatcherBase* dispatcher) override;
  // "BaseClass<MOBCmdBase>(*this)", "Cross(m_dsp)". Neither the executor nor the definition.
  void Serialize(kv::Archive& ar) override;

  // The algorithm of the definition for the dispatcher's units, its final pose written into the
  // scene's end camera; null when the command has an executor or no definition, or when no
  // algorithm is made for the id (logged once per command).
  std::unique_ptr<app::FancyBuzzing> Build(CmdDispatcherBase& dispatcher);

  std::unique_ptr<ManeuverExecutor> m_executor;
  std::unique_ptr<app::MOBCameraManeuver> m_maneuver;  // the definition's copy
  CmdDispatcherBase* m_dsp = nullptr;                   // the dispatcher it last built with
  bool m_bNoAlgorithmLogged = false;
};

// Does nothing: finishes in its first due frame.
class CameraFancyManeuver : public MOBCmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::CameraFancyManeuver";
  // "BaseClass<MOBCmdBase>(*this)", "m_isFirstRun".
  void Serialize(kv::Archive& ar) override;
  bool m_isFancyFirstRun = true;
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

}  // namespace dsp::cmd
