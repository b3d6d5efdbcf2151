#pragma once
// logic::MOBHelper: the mission helper of one scripted combatant, the "MOB" property of its script
// helper. A mission script's call takes one of three paths: a control command handed to the game
// client (SendControl: every client applies it at one stamp), a display command appended to this
// client's display queue (Display: only this screen shows it), or a read of the current battle's
// tracker and statistics. Besides, the helper keeps what this client's display must get back
// after a saved game is loaded: a copy of every objective command it sent and of every live
// minimap marker, which the first post-run step after a load sends and queues again.
// Kinds of state: the end flag, the formation-layout records and counters, the playable zone,
// the stores and the marker id are saved (Serialize), and from version 2 on the scene's: its
// stop time, the movie flags, the map arrow id and the end-of-scene camera, so that a game saved
// in a scene plays it on to its stop; the camera objects the script holds are never saved.
// Rules: logic thread only; owned by the script helper. The class-wide counters are shared by every
// helper of the process and start again when a helper is made while none exists (a new battle).
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/Camera/MOBCameraManeuver.h"
#include "dsp/Commands/CmdBase.h"
#include "logic/Core/CombatStateAccessor.h"
#include "logic/Core/PointT.h"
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
  // 1: the 17 values of the battle's state only, without the scene's.
  static constexpr int32_t kArchiveVersion = 2;
  using ObjectiveStore = std::map<int32_t, std::unique_ptr<cmd::control::ClonableControlBase>>;

  // The counters' values for a new battle.
  static constexpr int32_t kFirstFlCompanyId = 0;
  static constexpr int32_t kFirstFlUnitId = -10;
  // The game time that means none.
  static constexpr int32_t kNoTime = 2147483647;
  // How long a scene stop waits in a scene that runs on application time (ms of game time).
  static constexpr int32_t kAppTimeStopDelay = 2;
  // A game time plus a delay (ms), summed in 64 bits and saturated to [INT32_MIN, kNoTime - 1], so
  // that a long delay can neither wrap into the past nor reach the no-time value.
  static int32_t TimeAfter(int32_t time, int32_t delay);

  // Starts the class-wide formation-layout counters again, and forgets a scene stop left over, when
  // no other helper exists.
  explicit MOBHelper(int32_t combatantId);
  virtual ~MOBHelper();
  MOBHelper(const MOBHelper&) = delete;
  MOBHelper& operator=(const MOBHelper&) = delete;

  // The saved part (the "*MOB" member of the script helper), 17 values without names, then from
  // version 2 on six more: the scene stop time (class-wide, taken over by the load), the movie
  // started and application-time flags, the last map arrow id and the end camera's rotation and
  // position (arrays of 9 and 3). A stop time of a save in a scene counts from the battle's
  // start, so it stands as saved. Loading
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
  // Display path: appends the command to the display queue under its lock (the dispatcher takes
  // the list on the main thread while scripts run on the logic thread); the queue owns it then.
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
  // Queues the move of one of this helper's cameras after the delay (speed and time already set),
  // with a copy of the camera made now, which the display flies. A static camera on a ".trj" file (any case) is refused with a log record. In a scene on
  // application time the end-of-scene camera becomes where the move ends.
  void AddCamera(float delaySeconds, app::MOBCameraManeuver& camera);
  const float* GetEndCameraRotation() const { return m_endCameraRotation; }
  const float* GetEndCameraPosition() const { return m_endCameraPosition; }
  size_t GetCameraCount() const { return m_cameras.size(); }

  // ----- formation-layout companies (MOBHelper_FL.cpp, MOBHelper_FLActions.cpp) -----
  // Display-only companies of a scripted scene: a record per company here, the units on this
  // client's display only. Delays are whole milliseconds of game time (a script's seconds x 1000,
  // truncated) and every "now plus delay" is summed in 64 bits and kept below kNoTime. A function
  // given an id that names no live company does nothing.
  // Of trajectories played one after the other, the one that plays at offset ms from the first's
  // start and the ms into it: the first before the start, the last past its end. Durations are
  // the cached trajectories' last key times (0 for one not cached); none for an empty list.
  struct FLActiveTrajectory {
    kv::kvString name;
    int32_t time = 0;
  };
  static FLActiveTrajectory FLFindActiveTrajectory(const std::vector<kv::kvString>& list, int32_t offset);
  // A new company: the next company id, one new unit id per count (slot 0 first), one FLCreate
  // per unit; the company's id.
  int32_t FLCreateCompany(const kv::kvString& prototype, int32_t unitCount, const kv::kvString& trajectory,
                          int32_t delay);
  // The units' mean map point now; (-10000, -10000) for no such company or a trajectory that
  // cannot be found (one error record).
  common::PointT<float> FLGetCompanyPosition(int32_t flCompanyId) const;
  // Schedules the company's hand-over to a logic company of the combatant (wantedCompanyId -1:
  // any) at its start plus time ms, or at now plus time for a company that never moved; a
  // prototype replaces the record's in the command only. Sends DelayedCreateCompaniesFromFL and
  // sets the death time; a missing trajectory sends nothing (one error record).
  void FLCreateLogicUnitsFromFL(int32_t flCompanyId, int32_t combatantId, int32_t wantedCompanyId,
                                const std::optional<kv::kvString>& prototype, int32_t time);
  // Moves: a new trajectory list of one name starting at now plus delay, placed at (x, y, heading
  // in radians) by the _transform form, or carried by the first unit of the link company for
  // linkTime ms; FLAddMovePath appends a trajectory to the list.
  void FLMoveCompany(int32_t flCompanyId, const kv::kvString& trajectory, int32_t delay);
  void FLMoveCompany_transform(int32_t flCompanyId, const kv::kvString& trajectory, float x, float y, float heading,
                               int32_t delay);
  void FLAddMovePath(int32_t flCompanyId, const kv::kvString& trajectory);
  void FLMoveCompanyLinkTo(int32_t flCompanyId, const kv::kvString& trajectory, int32_t linkCompanyId,
                           int32_t linkTime, int32_t delay);
  // Display actions, one command per unit in slot order (the slot forms: the unit of that slot).
  void FLAttackRange(int32_t flCompanyId, const kv::kvString& trajectory, float shotRadius, float fireTime,
                     int32_t delay);
  void FLFire(int32_t flCompanyId, int32_t delay);
  void FLChangeState(int32_t flCompanyId, int32_t stateId, int32_t delay);
  // The angle (radians) is brought into [-pi, pi); not finite counts as 0.
  void FLRotateWeapon(int32_t flCompanyId, int32_t weapon, float angle, int32_t delay);
  void FLPlayEffect(int32_t flCompanyId, int32_t slot, const kv::kvString& effect, int32_t delay);
  void FLPlayAnimation(int32_t flCompanyId, const kv::kvString& animation, int32_t randomDelay, int32_t delay);
  void FLChangeUnitState(int32_t flCompanyId, int32_t slot, const kv::kvString& state, int32_t delay);
  void FLDamageUnit(int32_t flCompanyId, int32_t slot, int32_t damage, int32_t delay);
  // The units die (or vanish) at now plus delay; the record is dropped after that time.
  void FLKillCompany(int32_t flCompanyId, bool leaveBody, int32_t delay);
  void FLDeleteCompany(int32_t flCompanyId, int32_t delay);
  // Damages the tagged building of the map on every client, delay ms after the command applies.
  static void FLCollapseBuilding(const kv::kvString& tag, int32_t damage, int32_t delay);
  // An angle in radians brought into [-pi, pi): not finite gives 0, beyond 64 turns is first
  // reduced by the remainder of a turn.
  static float FLWeaponAngle(float angle);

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
