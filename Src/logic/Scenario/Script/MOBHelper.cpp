/*
 * Sends a battle script's markers, objectives and scene commands to the display queue or the game
 * client, and keeps clones of those a loaded battle must show again. Serialize checks the loaded
 * records and raises a pending flag; the next PerRun sends them once more and clears it. The scene
 * stop time and the formation-layout id counters are static, shared by all live helpers. Stop sets
 * the stop time, and Tick pushes one end command after it has passed. The Lua functions at the end
 * forward their arguments to the current tutorial.
 */
#include "logic/Scenario/Script/MOBHelper.h"
#include "logic/Scenario/Script/ScriptArguments.h"

#include <lua.hpp>

#include <algorithm>
#include <climits>
#include <vector>

#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/InterfaceCommands.h"
#include "dsp/Commands/MinimapMarkerCommands.h"
#include "dsp/Commands/MissionCommands.h"
#include "dsp/Commands/SceneSkipCommands.h"
#include "dsp/Commands/StopMOBCmd.h"
#include "logic/AI/CommonAIData.h"
#include "logic/Combat/CombatState.h"
#include "engine/Math/FloatMath.h"
#include "logic/Game/HumanTutorial.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Scenario/Script/LuaState.h"
#include "logic/Scenario/Script/ZoneCommands.h"
#include "zorez/Archive/Archive.h"
#include "zorez/Archive/ArchiveItems.h"
#include "zorez/Log/kvLog.h"

namespace logic {

// In milliseconds of battle time; 0 means no stop is set, so readers test for 0 before comparing.
int32_t MOBHelper::s_sceneStopTime = 0;
int32_t MOBHelper::s_instanceCount = 0;
int32_t MOBHelper::s_nextFlCompanyId = 0;
int32_t MOBHelper::s_nextFlUnitId = MOBHelper::kFirstFlUnitId;

MOBHelper::MOBHelper(int32_t combatantId) : m_combatantId(combatantId) {
  // Only the first live helper resets the counters. One created while another lives goes on
  // counting, so formation-layout ids already handed out do not come round again.
  if (s_instanceCount == 0) {
    s_nextFlCompanyId = kFirstFlCompanyId;
    s_nextFlUnitId = kFirstFlUnitId;
    s_sceneStopTime = 0;  // a stop of the last battle's scene must not end one of this battle
  }
  ++s_instanceCount;
}

MOBHelper::~MOBHelper() {
  m_flCompanies.clear();
  m_minimapMarkers.clear();
  m_objectiveMarkers.clear();
  m_objectiveControlPoints.clear();
  // The static counters keep their values here; the count reaching 0 is what lets the next
  // helper's constructor reset them.
  --s_instanceCount;
}

int32_t MOBHelper::CurrentTime() {
  const CombatState* cs = GetConstCombatState();
  return cs ? cs->GetTime() : 0;
}

void MOBHelper::Serialize(kv::Archive& ar) {
  // The counters are class-wide: read into locals, taken over only from a sound archive.
  int32_t instances = s_instanceCount;
  int32_t nextCompany = s_nextFlCompanyId;
  int32_t nextUnit = s_nextFlUnitId;
  // The order of this chain is the saved form, so a field added in the middle would shift what
  // older saves read after it.
  ar.Unnamed(m_bMissionEnded)
      .Unnamed(m_flUnitSlots)
      .Unnamed(m_flUnitIds)
      .Unnamed(m_flCompanies)
      .Unnamed(instances)
      .Unnamed(nextCompany)
      .Unnamed(nextUnit)
      .Unnamed(m_playableZoneId)
      .Unnamed(m_playableZoneMinimap)
      .Unnamed(m_playableZoneTexture)
      .Unnamed(m_borderWidth)
      .Unnamed(m_borderLength)
      .Unnamed(m_minimapMarkers)
      .Unnamed(m_lastMinimapMarkerId)
      .Unnamed(m_objectiveMarkers)
      .Unnamed(m_objectiveControlPoints)
      .Unnamed(m_bSurvivalClock);
  int32_t stopTime = s_sceneStopTime;
  // Saving writes these fields in any case. A load of an older version skips them: the members
  // stay as they are, and stopTime still holds the live value, so storing it back below changes
  // nothing.
  if (!ar.Failed() && (ar.IsSaving() || ar.NodeVersion() >= 2)) {
    ar.Unnamed(stopTime)
        .Unnamed(m_bMovieStarted)
        .Unnamed(m_bMovieAppTime)
        .Unnamed(m_lastMapArrowId)
        .Unnamed(kv::Array(m_endCameraRotation, 9))
        .Unnamed(kv::Array(m_endCameraPosition, 3));
  }
  if (!ar.IsLoading() || ar.Failed()) return;
  // The next arrow id is this one plus one: a negative or the largest one is no id handed out.
  if (m_lastMapArrowId < 0 || m_lastMapArrowId == INT32_MAX) {
    ar.MarkFailed("logic::MOBHelper::Serialize", "map arrow id out of range");
    return;
  }
  // Formation-layout unit ids stay below -10 and logic ones at 0 and up: a counter that would
  // hand out the other kind's ids makes the save unusable.
  if (nextUnit > kFirstFlUnitId || nextCompany < kFirstFlCompanyId) {
    ar.MarkFailed("logic::MOBHelper::Serialize", "formation-layout id counters out of range");
    return;
  }
  // What the restore sends and queues again must be what the script functions stored.
  const bool markersSound = std::all_of(m_minimapMarkers.begin(), m_minimapMarkers.end(), [](const auto& entry) {
    // The cast of a null pointer gives null too, so an empty entry fails here just like one of
    // another class.
    return dynamic_cast<const dsp::cmd::GUI_CreateMinimapMarker*>(entry.second.get()) != nullptr;
  });
  const auto present = [](const auto& entry) { return entry.second != nullptr; };
  if (!markersSound || !std::all_of(m_objectiveMarkers.begin(), m_objectiveMarkers.end(), present) ||
      !std::all_of(m_objectiveControlPoints.begin(), m_objectiveControlPoints.end(), present) ||
      !std::all_of(m_flCompanies.begin(), m_flCompanies.end(), present)) {
    ar.MarkFailed("logic::MOBHelper::Serialize", "a stored command or record is missing or of another class");
    return;
  }
  // The saved helper count is not taken over: the live helpers are counted by their lives, and a
  // count from the save would keep the counters from starting again in the next battle.
  s_nextFlCompanyId = nextCompany;
  s_nextFlUnitId = nextUnit;
  s_sceneStopTime = stopTime;
  // The sending waits for PerRun because the zone's points come from the zone data passed in
  // there.
  m_bRestorePending = true;
}

void MOBHelper::Tick() {
  if (GetConstCombatState() == nullptr || s_sceneStopTime == 0) return;
  // Strictly later: with a stop time of 5000, isMOBPlay is already false at 5000, while the end
  // command goes out at the first tick from 5001 on.
  if (CurrentTime() <= s_sceneStopTime) return;
  s_sceneStopTime = 0;
  Display(new dsp::cmd::MOBSkipMovieEnd());
}

void MOBHelper::PerRun(const CommonAIData* zones) {
  // The ids are gathered first because erasing inside the loop would invalidate the iterator it
  // runs on. A company whose death time equals the current time stays until a later run.
  const int32_t now = CurrentTime();
  std::vector<int32_t> expired;
  for (const auto& [id, company] : m_flCompanies)
    if (company && company->m_DeathTime != kNoTime && company->m_DeathTime < now) expired.push_back(id);
  for (int32_t id : expired) m_flCompanies.erase(id);

  if (!m_bRestorePending) return;
  // -1 stands for no playable zone. Without zone data the command still goes out, with its names
  // and border sizes but no points.
  if (m_playableZoneId != -1) {
    auto* zone = new dsp::cmd::SetPlayableZone();
    if (zones != nullptr)
      for (const auto& point : zones->GetZone(m_playableZoneId)) zone->m_points.push_back({point.x, point.y});
    // A loaded save's names pass the mount check as the script's do.
    zone->m_minimap = cmd::control::PlayableZoneName(m_playableZoneMinimap, u"", u"minimap", "MOBHelper::PerRun");
    zone->m_texture = cmd::control::PlayableZoneName(m_playableZoneTexture, dsp::cmd::SetPlayableZone::kDefaultTexture,
                                                     u"texture", "MOBHelper::PerRun");
    zone->m_width = m_borderWidth;
    zone->m_length = m_borderLength;
    Display(zone);
  }
  for (const auto& [id, marker] : m_minimapMarkers)
    if (marker) Display(marker->Clone());
  m_bRestorePending = false;
  // Sent directly rather than through SendObjectiveMarker, which would find each key already
  // stored and log an override. Clones go out so that the stored commands remain for the next
  // save.
  for (const ObjectiveStore* store : {&m_objectiveMarkers, &m_objectiveControlPoints})
    for (const auto& [key, command] : *store)
      if (command) SendControl(command->Clone());
  // The survival clock the battle showed when it was saved.
  if (m_bSurvivalClock) {
    auto* clock = new dsp::cmd::GUI_ShowSurvivalClock();
    clock->m_show = true;
    Display(clock);
  }
}

// Takes ownership in either case: without a client the command is destroyed on return.
void MOBHelper::SendControl(std::unique_ptr<cmd::control::ControlBase> command) {
  GameClient* client = GetCurrentGameClient();
  if (client == nullptr) {
    kv::kvLog::Error(u"logic::MOBHelper::SendControl: no game client, the command is dropped");
    return;
  }
  client->SendControl(std::move(command));
}

// The callers allocate the command with new and neither use nor delete it after this call.
void MOBHelper::Display(dsp::CmdBase* command) { dsp::CmdQueue::getInstance()->PushLocked(command); }

void MOBHelper::AddObjectiveControlCommand(ObjectiveStore& store,
                                           std::unique_ptr<cmd::control::ClonableControlBase> copy, int32_t key) {
  // The first command stored under a key stays; the copy passed in for a repeated key is destroyed
  // on return.
  if (store.count(key) != 0) {
    kv::kvLog::Error(u"AddObjectiveControlCommand: %d - override index.", key);
    return;
  }
  store.emplace(key, std::move(copy));
}

void MOBHelper::SendObjectiveMarker(std::unique_ptr<cmd::control::ClonableControlBase> command, int32_t markerId) {
  // The clone must be taken before the move below, which leaves the pointer empty.
  AddObjectiveControlCommand(m_objectiveMarkers, command->Clone(), markerId);
  SendControl(std::move(command));
}

void MOBHelper::SendObjectiveControlPoint(std::unique_ptr<cmd::control::ClonableControlBase> command,
                                          int32_t pointId) {
  AddObjectiveControlCommand(m_objectiveControlPoints, command->Clone(), pointId);
  SendControl(std::move(command));
}

int32_t MOBHelper::CreateMinimapMarker(float x, float y, int32_t companyId, const kv::kvString& name) {
  // The last id is part of the save, so markers made after a load continue the numbering instead
  // of replacing restored ones.
  const int32_t id = ++m_lastMinimapMarkerId;
  auto* marker = new dsp::cmd::GUI_CreateMinimapMarker();
  marker->combatantID = 0;
  marker->companyID = companyId;
  marker->scriptID = id;
  marker->point = {x, y};
  marker->markerName = name;
  // Cloned before Display, since the original must not be touched once it is queued.
  m_minimapMarkers[id].reset(marker->Clone());
  Display(marker);
  return id;
}

void MOBHelper::BeginMovie(int32_t mode) {
  m_bMovieStarted = true;
  // Mode 1 makes Stop use the fixed kAppTimeStopDelay instead of the script's delay.
  m_bMovieAppTime = mode == 1;
}

// Leaves s_sceneStopTime alone, so a stop already set still ends through Tick.
void MOBHelper::EndMovie() {
  m_bMovieStarted = false;
  m_bMovieAppTime = false;
  std::fill(std::begin(m_endCameraRotation), std::end(m_endCameraRotation), 0.0f);
  std::fill(std::begin(m_endCameraPosition), std::end(m_endCameraPosition), 0.0f);
}

int32_t MOBHelper::TimeAfter(int32_t time, int32_t delay) {
  // Added in 64 bits: 2147483000 + 1000 would overflow an int32_t, but here it is clamped to one
  // below kNoTime.
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{time} + delay, INT32_MIN, int64_t{kNoTime} - 1));
}

void MOBHelper::Stop(float delaySeconds) {
  // Stop(2.5) at time 10000 without app time waits 2500 and sets the stop time to 12500. With app
  // time only the stop time changes; the command still carries the script's own seconds.
  const int32_t wait = m_bMovieAppTime ? kAppTimeStopDelay : TruncToInt32(delaySeconds * 1000.0f);
  // Kept below the no-time value, so that a long delay cannot wrap into the past.
  s_sceneStopTime = TimeAfter(CurrentTime(), wait);
  DisplayScene(new dsp::cmd::StopMOBCmd(delaySeconds, s_sceneStopTime), delaySeconds, TimeBase::Movie);
}

bool MOBHelper::isMOBPlay() { return s_sceneStopTime != 0 && CurrentTime() < s_sceneStopTime; }

int MOBHelper::TutorialInit(lua_State* L) {
  HumanTutorial* tutorial = HumanTutorial::GetCurrent();
  if (tutorial == nullptr) {
    kv::kvLog::Error(u"TutorialInit is not valid function.");
    return 0;
  }
  GameClient* client = GetCurrentGameClient();
  // The tutorial is set up in the client's interpreter, so a call from another Lua state is
  // refused.
  if (client == nullptr || client->GetLuaState().GetState() != L) {
    kv::kvLog::Error(u"logic::MOBHelper::TutorialInit: not called from the game client's script state");
    return 0;
  }
  tutorial->TutorialInit(client->GetLuaState());
  return 0;
}

int MOBHelper::setNextTutorialStep(lua_State* L) {
  // Argument 1 is not read; with Lua's colon call it is the object itself. Without a tutorial the
  // call does nothing and logs nothing.
  const int32_t step = script::ArgInt(L, 2);
  if (HumanTutorial* tutorial = HumanTutorial::GetCurrent()) tutorial->SetNextStep(step);
  return 0;
}

int MOBHelper::setButtonLockTime(lua_State* L) {
  const int32_t step = script::ArgInt(L, 2);
  const float seconds = script::ArgFloat(L, 3);
  // Scripts count steps from 1 here and the tutorial from 0: step 3 is passed on as 2.
  // setNextTutorialStep passes its step unchanged.
  if (HumanTutorial* tutorial = HumanTutorial::GetCurrent()) tutorial->SetButtonLockTime(step - 1, seconds);
  return 0;
}

int MOBHelper::setDescriptionDelay(lua_State* L) {
  const int32_t step = script::ArgInt(L, 2);
  const float seconds = script::ArgFloat(L, 3);
  // The same shift by one as in setButtonLockTime.
  if (HumanTutorial* tutorial = HumanTutorial::GetCurrent()) tutorial->SetDescriptionDelay(step - 1, seconds);
  return 0;
}

}  // namespace logic
