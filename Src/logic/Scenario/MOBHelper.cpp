/*
 * Lets mission scripts steer the tutorial that is current at the moment of the call. Numbers are
 * read from stack index 2 on, because index 1 holds self, and a wrong argument raises a Lua error
 * before the tutorial is touched. The returned 0 is the count of results handed to Lua.
 */
#include "logic/Scenario/MOBHelper.h"

#include <lua.hpp>

#include "logic/Game/HumanTutorial.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Scenario/Script/LuaState.h"
#include "zorez/Log/kvLog.h"

namespace logic {

namespace {

// A script number as an int32 truncated toward zero; -1 (nothing) outside the range.
int32_t ToInt32(lua_Number value) {
  // Written as a negated range test so that NaN also gives -1; 2147483647.9 still passes and
  // truncates to 2147483647.
  if (!(value > -2147483649.0 && value < 2147483648.0)) return -1;
  return static_cast<int32_t>(value);
}

}  // namespace

int MOBHelper::TutorialInit(lua_State* L) {
  HumanTutorial* tutorial = HumanTutorial::GetCurrent();
  if (tutorial == nullptr) {
    kv::kvLog::Error(u"TutorialInit is not valid function.");
    return 0;
  }
  GameClient* client = GetCurrentGameClient();
  // The tutorial receives the LuaState object, not L, so both must mean the same stack.
  if (client == nullptr || client->GetLuaState().GetState() != L) {
    kv::kvLog::Error(u"logic::MOBHelper::TutorialInit: not called from the game client's script state");
    return 0;
  }
  tutorial->TutorialInit(client->GetLuaState());
  return 0;
}

int MOBHelper::setNextTutorialStep(lua_State* L) {
  const int32_t step = ToInt32(luaL_checknumber(L, 2));
  if (HumanTutorial* tutorial = HumanTutorial::GetCurrent()) tutorial->SetNextStep(step);
  return 0;
}

int MOBHelper::setButtonLockTime(lua_State* L) {
  const int32_t step = ToInt32(luaL_checknumber(L, 2));
  const float seconds = static_cast<float>(luaL_checknumber(L, 3));
  // Scripts count steps from 1 here, so step 3 is passed on as index 2.
  if (HumanTutorial* tutorial = HumanTutorial::GetCurrent()) tutorial->SetButtonLockTime(step - 1, seconds);
  return 0;
}

int MOBHelper::setDescriptionDelay(lua_State* L) {
  const int32_t step = ToInt32(luaL_checknumber(L, 2));
  const float seconds = static_cast<float>(luaL_checknumber(L, 3));
  if (HumanTutorial* tutorial = HumanTutorial::GetCurrent()) tutorial->SetDescriptionDelay(step - 1, seconds);
  return 0;
}

}  // namespace logic
