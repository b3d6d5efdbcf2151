/*
 * Drives tutorial steps from script hooks and hands their visible part to the main thread. A hook
 * is looked up in the step's table under the script state's lock, and the panel text travels as a
 * queued TutorialTask. A camera step also has a checker window made on the main thread, whose
 * ready event sets the flag that its Check reads.
 */
#include "logic/Game/TutorialSteps.h"

#include <lua.hpp>

#include <mutex>
#include <utility>

#include "app/Process/InterprocessCmd_AttachUI.h"
#include "app/Process/MainThreadCall.h"
#include "app/Process/hrxLogicEntry.h"
#include "dsp/Commands/CmdQueue.h"
#include "logic/Game/CameraCheker.h"
#include "dsp/Commands/TutorialCommands.h"
#include "logic/Scenario/Script/LuaState.h"
#include "logic/Scenario/Script/ScriptApi.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Script/kvLuaMachine.h"

namespace logic {

bool BasicTutorialStep::GetScriptHook(const char* name) const {
  if (m_state == nullptr || m_state->GetState() == nullptr) return false;
  std::lock_guard<std::recursive_mutex> lock(m_state->GetLock());
  lua_State* L = m_state->GetState();
  const int top = lua_gettop(L);
  bool found = false;
  lua_pushstring(L, "TutorialGlobalTable");
  lua_rawget(L, LUA_GLOBALSINDEX);
  if (lua_istable(L, -1)) {
    lua_rawgeti(L, -1, index);
    if (lua_istable(L, -1)) {
      lua_pushstring(L, name);
      lua_rawget(L, -2);
      found = lua_isfunction(L, -1);
    }
  }
  // Drops whatever was pushed, however deep the lookup got.
  lua_settop(L, top);
  return found;
}

bool BasicTutorialStep::CallHook(const char* name) const {
  if (m_state == nullptr || m_state->GetState() == nullptr) return false;
  std::lock_guard<std::recursive_mutex> lock(m_state->GetLock());
  lua_State* L = m_state->GetState();
  const int top = lua_gettop(L);
  bool result = false;
  lua_pushstring(L, "TutorialGlobalTable");
  lua_rawget(L, LUA_GLOBALSINDEX);
  if (lua_istable(L, -1)) {
    lua_rawgeti(L, -1, index);  // the step table
    if (lua_istable(L, -1)) {
      lua_pushstring(L, name);
      lua_rawget(L, -2);
      if (lua_isfunction(L, -1)) {
        // The function lies on top with the step table just below it. The table is copied as first
        // argument and the helper follows, matching the two arguments given to lua_pcall.
        lua_pushvalue(L, -2);
        PushCurrentScriptHelper(L);
        const kv::kvLuaMachine::CallScope call(L);
        if (lua_pcall(L, 2, 1, 0) != 0) {
          ReportError(L);
        } else {
          // Only a real boolean counts: a hook returning 1 or a text, both true in Lua, yields
          // false.
          result = lua_type(L, -1) == LUA_TBOOLEAN && lua_toboolean(L, -1) != 0;
        }
      }
    }
  }
  lua_settop(L, top);
  return result;
}

void BasicTutorialStep::PushTask() const {
  auto* task = new dsp::cmd::TutorialTask();
  task->description = description;
  task->icon = icon;
  task->descriptionDelay = descriptionDelay;
  task->buttonLockTime = buttonLockTime;
  dsp::CmdQueue::getInstance()->PushLocked(task);
}

void BasicTutorialStep::Init() {
  CallHook("Init");
  PushTask();
}

bool BasicTutorialStep::Check() { return CallHook("Check"); }

void BasicTutorialStep::Clear() { CallHook("Clear"); }

void BasicTutorialStep::Rollback() {
  // Asked separately because CallHook's false does not tell a missing hook from one that returned
  // false.
  if (GetScriptHook("Rollback")) {
    CallHook("Rollback");
    PushTask();
  } else {
    // Both calls are virtual, so a camera step without the hook arms another checker here.
    Clear();
    Init();
  }
}

CameraStep::~CameraStep() {
  // An attach command may still hold a checker, and the main thread runs and destroys them: the
  // main thread deletes what was never attached, after the attaches posted before.
  PostDestroyDetachedUI(std::move(m_checkers));
}

int32_t CameraStep::GetEventQueue() const {
  const hrxLogicEntryMain* root = hrxLogicEntryMain::GetInstance();
  return root ? root->GetEventQueue() : 0;
}

void CameraStep::Init() {
  if (!IsRegistered()) SetName(this, u"Tutorial.CameraStep");
  // The checker is a window: made, armed and attached by the main thread.
  int32_t checkerId = -1;
  // The lambda fills checkerId by reference and the value is read right afterwards, so this relies
  // on the call returning only after the lambda has run.
  app::RunOnMainThread([this, &checkerId] {
    auto* checker = new CameraCheker();
    checkerId = checker->GetId();
    // The listener is bound before the checker is armed and attached, so its ready event cannot
    // come too early to be heard.
    if (kv::kvEventManager* events = kv::kvEventManager::Instance())
      events->AddListener(checker->GetReadyEventId(), GetEventerId(), this, &CameraStep::OnCameraChekerReady,
                          GetEventQueue());
    checker->capture = true;
    checker->mode = mode;
    checker->remaining = count;
    checker->angle = angle;
    checker->distance = distance;
    PostAttachUI(checker, nullptr);
  });
  // Still -1 when the lambda did not run. Repeated Inits add ids, and the destructor hands over
  // all of them.
  if (checkerId != -1) m_checkers.push_back(checkerId);
  BasicTutorialStep::Init();
}

}  // namespace logic
