#pragma once
// logic::MOBHelper: the mission helper of one scripted combatant, the "MOB" property of its script
// helper. A mission script's call takes one of three paths: a control command handed to the game
// client (SendControl: every client applies it at one stamp), a display command appended to this
// client's display queue (Display: only this screen shows it), or a read of the current battle's
// tracker and statistics. Besides, the helper keeps what this client's display must get back
// after a saved game is loaded: a copy of every objective command it sent and of every live
// minimap marker, which the first post-run step after a load sends and queues again.
// Kinds of state: the end flag, the formation-layout records and counters, the playable zone,
// the stores and the marker id are saved (Serialize); the movie flags, the map arrow id, the
// cameras and the scene stop time are display-only and never saved.
// Rules: logic thread only; owned by the script helper. The class-wide counters are shared by every
// helper of the process and start again when a helper is made while none exists (a new battle).
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/Camera/MOBCameraManeuver.h"
#include "dsp/Commands/CmdBase.h"
#include "logic/Core/CombatStateAccessor.h"
#include "logic/Scenario/Script/ClonableControlBase.h"
#include "logic/Scenario/Script/FLCompanyInfo.h"

struct lua_State;

namespace kv {
class Archive;
}

namespace dsp::cmd {
class MOBCmdBase;
}

namespace logic {

class CommonAIData;

class MOBHelper : public CombatStateAccessor, public ConstCombatStateAccessor {
 public:
  static constexpr const char* kTypeName = "class logic::MOBHelper";
  using ObjectiveStore = std::map<int32_t, std::unique_ptr<cmd::control::ClonableControlBase>>;

  // The counters' values for a new battle.
  static constexpr int32_t kFirstFlCompanyId = 0;
  static constexpr int32_t kFirstFlUnitId = -10;
  // The game time that means none.
  static constexpr int32_t kNoTime = 2147483647;
  // How long a scene stop waits in a scene that runs on application time (ms of game time).
  static constexpr int32_t kAppTimeStopDelay = 2;

  // Starts the class-wide formation-layout counters again, and forgets a scene stop left over, when
  // no other helper exists.
  explicit MOBHelper(int32_t combatantId);
  virtual ~MOBHelper();
  MOBHelper(const MOBHelper&) = delete;
  MOBHelper& operator=(const MOBHelper&) = delete;

  // The saved part (the "*MOB" member of the script helper), 17 values without names. Loading
  // keeps the live helper count (the saved one is read and dropped), fails on formation-layout
  // counters that would hand out ids of the wrong kind (a unit id above -10, a company id below 0)
  // and marks the display state for its restore at the next post-run step.
  virtual void Serialize(kv::Archive& ar);

  // Every tick of the script helper, due or not: the scene stop check. When a stop is pending and
  // the game time has passed it, clears it and queues the end of the skipped scene.
  void Tick();
  // The post-run step (the script's PostProcess): drops the formation-layout records whose death
  // time has passed, then, once after a load, shows the playable zone again (its points from
  // zones, which may be null), queues every stored minimap marker again and sends every stored
  // objective command again.
  void PerRun(const CommonAIData* zones);

  // Control path: hands the command to the current game client; without one it is dropped with
  // one log record.
  static void SendControl(std::unique_ptr<cmd::control::ControlBase> command);
  // Display path: appends the command to the display queue (which owns it from then on).
  static void Display(dsp::CmdBase* command);

  // Stores a copy of an objective command under key; a key in use keeps its copy, drops the new
  // one and logs "AddObjectiveControlCommand: %d - override index." (the command is sent all
  // the same by the caller).
  static void AddObjectiveControlCommand(ObjectiveStore& store,
                                         std::unique_ptr<cmd::control::ClonableControlBase> copy, int32_t key);
  // Stores a copy of an objective marker command under the marker id and sends the command.
  void SendObjectiveMarker(std::unique_ptr<cmd::control::ClonableControlBase> command, int32_t markerId);
  // Stores a copy of a control point's attachment under its id and sends the command.
  void SendObjectiveControlPoint(std::unique_ptr<cmd::control::ClonableControlBase> command, int32_t pointId);
  // Erase the stored copy (a missing key is ignored).
  void EraseObjectiveMarker(int32_t markerId) { m_objectiveMarkers.erase(markerId); }
  void EraseObjectiveControlPoint(int32_t pointId) { m_objectiveControlPoints.erase(pointId); }

  // A minimap marker at (x, y), or over the company when companyId is not -1: a new id (the first
  // is 1, none is reused), a copy stored under it, the command queued; the id.
  int32_t CreateMinimapMarker(float x, float y, int32_t companyId, const kv::kvString& name);
  // Forgets the stored copy of the marker (the removal command comes with the scene API).
  void ForgetMinimapMarker(int32_t markerId) { m_minimapMarkers.erase(markerId); }

  // The movie state of BeginMovie(mode) and EndMovie (their scene commands come with the scene
  // API): mode 1 runs the scene's delays on application time.
  void BeginMovie(int32_t mode);
  void EndMovie();
  // Stop(delay): the scene stops at the game time now plus the delay (or plus 2 ms in a scene
  // on application time), saturated below the no-time value; queues the StopMOBCmd.
  void Stop(float delaySeconds);
  // Whether a scene stop is pending and the game time is before it.
  static bool isMOBPlay();

  // A new map arrow id (the first is 1, none is reused).
  int32_t NextMapArrowId() { return ++m_lastMapArrowId; }

  // Marks the end of the mission (Victory, Defeat, Win, Lose, StopSurvivalGame): it stays set.
  void SetMissionEnded() { m_bMissionEnded = true; }

  // Script methods forwarding to the current tutorial; without one they do nothing.
  // TutorialInit(self, steps): the step table of the tutorial; logs "TutorialInit is not valid
  // function." without a tutorial.
  static int TutorialInit(lua_State* state);
  // setNextTutorialStep(self, n): the zero-based step the tutorial goes to next.
  static int setNextTutorialStep(lua_State* state);
  // setButtonLockTime(self, step, seconds) and setDescriptionDelay(self, step, seconds): the
  // field of the step numbered from 1.
  static int setButtonLockTime(lua_State* state);
  static int setDescriptionDelay(lua_State* state);

  // ----- scripted scenes and camera moves (MOBHelper_scene.cpp, MOBHelper_cameras.cpp) -----------
  // The clock a scene command counts its delay on: the scene's (application time in a scene
  // begun with BeginMovie(1)), game time, or the command's own game clock left as it is.
  enum class TimeBase { Movie, Game, Default };
  // Sets the command's delay and time base and queues it.
  void DisplayScene(dsp::cmd::MOBCmdBase* command, float delaySeconds, TimeBase base) const;
  // A new camera object, static or following a trajectory, owned by the helper until it is
  // destroyed; the script configures it with InitObject.
  app::MOBCameraManeuver* CreateCamera(bool isStatic);
  // Whether the object is one of this helper's cameras.
  bool OwnsCamera(const app::MOBCameraManeuver* camera) const;
  // Queues the move of one of this helper's cameras after the delay (speed and time already set).
  // A static camera on a ".trj" file (any case) is refused with a log record. In a scene on
  // application time the end-of-scene camera becomes where the move ends.
  void AddCamera(float delaySeconds, app::MOBCameraManeuver& camera);
  const float* GetEndCameraRotation() const { return m_endCameraRotation; }
  const float* GetEndCameraPosition() const { return m_endCameraPosition; }
  size_t GetCameraCount() const { return m_cameras.size(); }

  int32_t GetCombatantId() const { return m_combatantId; }
  bool IsMissionEnded() const { return m_bMissionEnded; }
  bool IsRestorePending() const { return m_bRestorePending; }
  bool IsMovieAppTime() const { return m_bMovieAppTime; }
  bool IsMovieStarted() const { return m_bMovieStarted; }
  int32_t GetLastMinimapMarkerId() const { return m_lastMinimapMarkerId; }
  const std::map<int32_t, std::unique_ptr<dsp::CmdBase>>& GetMinimapMarkers() const { return m_minimapMarkers; }
  const ObjectiveStore& GetObjectiveMarkers() const { return m_objectiveMarkers; }
  const ObjectiveStore& GetObjectiveControlPoints() const { return m_objectiveControlPoints; }

  static int32_t GetSceneStopTime() { return s_sceneStopTime; }
  static int32_t GetInstanceCount() { return s_instanceCount; }
  static int32_t GetNextFlCompanyId() { return s_nextFlCompanyId; }
  static int32_t GetNextFlUnitId() { return s_nextFlUnitId; }
  // Sets both counters unchecked, so that tests can save what a hostile file would hold.
  static void SetFlCountersForTests(int32_t nextCompany, int32_t nextUnit) {
    s_nextFlCompanyId = nextCompany;
    s_nextFlUnitId = nextUnit;
  }

  // Saved: formation-layout records and ids (their script functions come with the formation
  // layouts), the playable zone shown on this client and the survival clock flag.
  std::map<int32_t, int32_t> m_flUnitSlots;                           // FL unit id -> formation slot
  std::set<int32_t> m_flUnitIds;                                      // every FL unit id handed out
  std::map<int32_t, std::unique_ptr<FLCompanyInfo>> m_flCompanies;    // live FL companies by id
  int32_t m_playableZoneId = -1;                                      // -1: none
  kv::kvString m_playableZoneMinimap;
  kv::kvString m_playableZoneTexture;
  float m_borderWidth = 0.0f;
  float m_borderLength = 0.0f;
  bool m_bSurvivalClock = false;

 private:
  // Lets the tests write what a hostile file would hold.
  friend struct MOBHelperTestAccess;
  static int32_t CurrentTime();

  int32_t m_combatantId;             // not saved: the constructor's
  int32_t m_lastMinimapMarkerId = 0;  // saved: last id handed out
  bool m_bMovieAppTime = false;      // display-only: the scene's delays run on application time
  bool m_bMovieStarted = false;      // display-only
  bool m_bMissionEnded = false;      // saved
  int32_t m_lastMapArrowId = 0;      // display-only: last map arrow id handed out
  std::vector<std::unique_ptr<app::MOBCameraManeuver>> m_cameras;  // display-only, never saved
  float m_endCameraRotation[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};  // display-only
  float m_endCameraPosition[3] = {0.0f, 0.0f, 0.0f};                                     // display-only
  std::map<int32_t, std::unique_ptr<dsp::CmdBase>> m_minimapMarkers;  // saved: live markers by id
  ObjectiveStore m_objectiveMarkers;       // saved: by marker id
  ObjectiveStore m_objectiveControlPoints;  // saved: by control point id
  bool m_bRestorePending = false;          // set by a load, cleared by the next post-run step

  static int32_t s_sceneStopTime;   // game time the current scene stops; 0: none pending
  static int32_t s_instanceCount;   // live helpers
  static int32_t s_nextFlCompanyId;  // counts up from 0
  static int32_t s_nextFlUnitId;     // counts down from -10
};

}  // namespace logic
