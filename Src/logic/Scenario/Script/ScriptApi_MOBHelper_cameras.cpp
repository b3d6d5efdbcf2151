// The MOBHelper methods of scripted camera moves.
#include <lua.hpp>

#include "app/Camera/CameraTransformFile.h"
#include "app/Camera/MOBCameraManeuver.h"
#include "dsp/Commands/CameraCommands.h"
#include "dsp/Trajectories/Trajectory.h"
#include "logic/Game/ScriptHelper.h"
#include "logic/Scenario/Script/MOBHelper.h"
#include "logic/Scenario/Script/ScriptApi_MOBHelper_scene.h"
#include "logic/Scenario/Script/ScriptArguments.h"
#include "logic/Scenario/Script/ScriptApi.h"
#include "zorez/Text/CodePage.h"

namespace logic {

namespace {

using script::ArgBool;
using script::ArgFloat;

// Raises a script error unless argument 1 is a live helper's "MOB"; it comes before any object is
// made.
MOBHelper* Self(lua_State* L) { return CheckScriptHelperPart(L, "MOBHelper")->GetMOB(); }
kv::kvString Text(lua_State* L, int index) { return kv::kvString(kv::NarrowToWide(script::ArgText(L, index))); }

// The flag is the only difference between the two script methods. The camera made by the helper is
// pushed as one Lua object, and AddCamera later accepts only such cameras of the same helper.
int CreateCamera(lua_State* L, bool isStatic) {
  kv::CLuaInitableObj::PushLua(L, Self(L)->CreateCamera(isStatic));
  return 1;
}
int CreateStaticCamera(lua_State* L) { return CreateCamera(L, true); }
int CreateTrajectoryCamera(lua_State* L) { return CreateCamera(L, false); }

// AddSpeedCamera(delay, camera, speed) and AddTimeCamera(delay, camera, time): anything but one
// of this helper's cameras does nothing.
int AddCamera(lua_State* L, bool timed) {
  MOBHelper* self = Self(L);
  // The cast gives null for an object of another type. That null goes on to OwnsCamera, which must
  // refuse it, since the camera is dereferenced right after.
  auto* camera = dynamic_cast<app::MOBCameraManeuver*>(kv::CLuaInitableObj::FromLua(L, 3));
  if (!self->OwnsCamera(camera)) return 0;
  const float value = ArgFloat(L, 4);
  // Both fields are written on each call, with -1 for the one not in use, so a camera added again
  // in the other form keeps nothing stale. AddSpeedCamera with 15 sets speed 15 and time -1;
  // AddTimeCamera with 4 then sets -1 and 4.
  camera->mainSpeed = timed ? -1.0f : value;
  camera->accomplishingTime = timed ? value : -1.0f;
  self->AddCamera(ArgFloat(L, 2), *camera);
  return 0;
}
int AddSpeedCamera(lua_State* L) { return AddCamera(L, false); }
int AddTimeCamera(lua_State* L) { return AddCamera(L, true); }

bool ReadTransform(const kv::kvString& path, app::CameraTransform& transform) {
  return app::ReadCameraTransformFile(path, app::MaxCameraFileBytes(), transform);
}
int CameraMoveTime(lua_State* L) {
  Self(L);
  app::CameraTransform transform = app::kIdentityCameraTransform;
  // The file is read before the command is created, so a failed read returns with nothing
  // displayed and nothing to free.
  if (!ReadTransform(Text(L, 3), transform)) return 0;
  auto* command = new dsp::cmd::CameraMoveTime();
  command->time = ArgFloat(L, 2);
  command->toM34 = app::ToCameraMatrix(transform);
  // The raw pointer is handed over here; the binding neither deletes nor uses it afterwards.
  MOBHelper::Display(command);
  return 0;
}
int CameraSet(lua_State* L) {
  Self(L);
  app::CameraTransform transform = app::kIdentityCameraTransform;
  // The path is argument 2 here, as there is no time ahead of it as in CameraMoveTime.
  if (!ReadTransform(Text(L, 2), transform)) return 0;
  auto* command = new dsp::cmd::CameraSet();
  command->camM34 = app::ToCameraMatrix(transform);
  MOBHelper::Display(command);
  return 0;
}
int SaveStartCamera(lua_State* L) {
  Self(L);
  auto* command = new dsp::cmd::MOBSaveStartCamera();
  command->m_save = ArgBool(L, 2);
  MOBHelper::Display(command);
  return 0;
}
int CameraLock(lua_State* L) {
  Self(L);
  auto* command = new dsp::cmd::CameraLock();
  command->isLock = ArgBool(L, 2);
  MOBHelper::Display(command);
  return 0;
}
// The end time of the trajectory's last segment (derived times included); 0 when it cannot be had
// or has no segments.
int getTrjTime(lua_State* L) {
  Self(L);
  float seconds = 0.0f;
  // Takes the last segment's end time, not a sum: ends of 2, 5 and 9 give 9. The empty test guards
  // back(), which is undefined on an empty list.
  if (const dsp::TrajectoryBase* trajectory = dsp::TrajectoryManager::GetTrajectory(Text(L, 2)))
    if (!trajectory->m_splines.empty()) seconds = trajectory->m_splines.back().m_fEndTime;
  lua_pushnumber(L, seconds);
  return 1;
}
int PrefetchTrajectory(lua_State* L) {
  Self(L);
  dsp::TrajectoryManager::Prefetch(Text(L, 2));
  return 0;
}

// The null row at the end stops the loop that joins these rows to the class's table.
const luaL_Reg kMethods[] = {
    {"CreateStaticCamera", CreateStaticCamera},
    {"CreateTrajectoryCamera", CreateTrajectoryCamera},
    {"AddSpeedCamera", AddSpeedCamera},
    {"AddTimeCamera", AddTimeCamera},
    {"CameraMoveTime", CameraMoveTime},
    {"CameraSet", CameraSet},
    {"SaveStartCamera", SaveStartCamera},
    {"CameraLock", CameraLock},
    {"getTrjTime", getTrjTime},
    {"PrefetchTrajectory", PrefetchTrajectory},
    {nullptr, nullptr},
};

}  // namespace

const luaL_Reg* MOBHelperCameraMethods() { return kMethods; }

}  // namespace logic
