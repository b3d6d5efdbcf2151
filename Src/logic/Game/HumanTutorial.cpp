/*
 * Runs a scripted tutorial as a list of steps with one current index. The script's table is turned
 * into step objects once, then Tick polls the current step and onNextStep clears it, picks the
 * next index and starts that step. HUD events reach the same step functions or run script code.
 * Script calls rely on the current script helper, so Tick and the event handlers set it before
 * touching a step. An index equal to the step count means the tutorial is over.
 */
#include "logic/Game/HumanTutorial.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>

#include "app/Process/CombatantHuds.h"
#include "app/Process/ScreenFactory.h"
#include "dsp/Commands/CmdQueue.h"
#include "logic/Combat/Combat.h"
#include "logic/Game/CombatProfile.h"
#include "logic/Game/CombatantEntryEvents.h"
#include "logic/Game/ScriptHelper.h"
#include "dsp/Commands/TutorialCommands.h"
#include "logic/Game/TutorialSteps.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Scenario/Script/LuaState.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Text/CodePage.h"

namespace logic {

namespace {

std::atomic<HumanTutorial*> g_currentTutorial{nullptr};

// The raw field of the table on top of the stack, pushed.
void RawField(lua_State* L, const char* name) {
  // Pushing the name moves the table to -2; the raw read replaces the name with the value and
  // skips metamethods.
  lua_pushstring(L, name);
  lua_rawget(L, -2);
}

// The text field, or false when it is missing or not a text.
bool TextField(lua_State* L, const char* name, std::string& out) {
  RawField(L, name);
  // The exact type is tested because Lua would otherwise convert a number to text in place. On
  // failure the output keeps the caller's default.
  const bool ok = lua_type(L, -1) == LUA_TSTRING;
  if (ok) {
    size_t size = 0;
    const char* text = lua_tolstring(L, -1, &size);
    out.assign(text, size);
  }
  lua_pop(L, 1);
  return ok;
}

// The number field, or false when it is missing or not a number.
bool NumberField(lua_State* L, const char* name, lua_Number& out) {
  RawField(L, name);
  const bool ok = lua_type(L, -1) == LUA_TNUMBER;
  if (ok) out = lua_tonumber(L, -1);
  lua_pop(L, 1);
  return ok;
}

// A script number as an int32 truncated toward zero; fallback outside the range or for NaN.
int32_t ToInt32(lua_Number value, int32_t fallback) {
  // Written as a negated range test so that NaN, which fails both comparisons, also takes the
  // fallback. -2147483648.5 passes, as it truncates to the lowest int32.
  if (!(value > -2147483649.0 && value < 2147483648.0)) return fallback;
  return static_cast<int32_t>(value);
}

}  // namespace

HumanTutorial::HumanTutorial(hrxLogicEntry* parent, const char16_t* kindText, int32_t combatantId)
    : Human(parent, kindText, combatantId) {
  if (g_currentTutorial.load() != nullptr) kv::kvLog::Error(u"HumanTutorial - more instance.");
  g_currentTutorial.store(this);
  // The new tutorial has no HUD yet: the display commands find none until it makes one.
  app::TutorialHud::PublishWindowId(-1);
}

HumanTutorial::~HumanTutorial() {
  HumanTutorial* self = this;
  // Only the tutorial that is still current withdraws the window id; an older one destroyed after
  // its replacement leaves the newer one's id alone.
  if (g_currentTutorial.compare_exchange_strong(self, nullptr)) app::TutorialHud::PublishWindowId(-1);
}

HumanTutorial* HumanTutorial::GetCurrent() { return g_currentTutorial.load(); }

bool HumanTutorial::onInitInstance() {
  // Calls AICombatant directly, so an override in Human would not run here. Without a window, a
  // screen factory or a HUD the function still returns this result, and the steps can run without
  // a panel.
  const bool result = AICombatant::onInitInstance();
  Combat* battle = GetBattle();
  // The HUD lives in the battle's window.
  app::CombatScreen* window = battle ? battle->GetCombatUI().get() : nullptr;
  if (window == nullptr) return result;
  app::ScreenFactory* screens = app::FindScreenFactory("logic::HumanTutorial::onInitInstance");
  if (screens == nullptr) return result;
  app::TutorialHud* hud = screens->CreateTutorialHud(*window, GetCombatantId(), 1);
  if (hud == nullptr) return result;
  m_pTutorialHud = hud;
  m_pHud = hud;
  const HudEventers eventers = TakeHud(*hud, MakeCombatProfile());
  const int32_t windowId = eventers.windowId;
  m_hudWindowId.store(windowId);
  // The id is published only while this tutorial is current, so that a replaced one cannot
  // redirect the display commands to its own window.
  if (g_currentTutorial.load() == this) app::TutorialHud::PublishWindowId(windowId);
  BindHudEvents(eventers);
  const kv::kvString& name = eventers.hud;
  ListenTo(*this, name, u"NextTutorialStep", &HumanTutorial::onNextStep);
  ListenTo(*this, name, u"RollbackTutorialStep", &HumanTutorial::OnRollbackTutorialStep);
  ListenTo(*this, name, u"TutorialKeyDown", &HumanTutorial::OnTutorialKeyDown);
  ListenTo(*this, name, u"TutorialControlCmd", &HumanTutorial::OnTutorialControlCmd);
  return result;
}

// The previous helper is put back afterwards only if it is still live, since script run by a step
// may have ended it. The base tick follows in every case, even with no helper.
void HumanTutorial::Tick() {
  if (ScriptHelper* helper = GetScriptHelper()) {
    ScriptHelper* previous = GetCurrentScriptHelper();
    SetCurrentScriptHelper(helper);
    if (helper->IsDue() && IndexInside()) {
      if (!m_firstStepStarted) {
        m_firstStepStarted = true;
        m_steps[m_stepIndex]->Init();
      }
      if (IndexInside() && m_steps[m_stepIndex]->Check()) onNextStep();
    }
    SetCurrentScriptHelper(ScriptHelper::IsLive(previous) ? previous : nullptr);
  }
  AICombatant::Tick();
}

void HumanTutorial::Serialize(kv::Archive& ar) { ar.BaseClass<Human>(*this); }

void HumanTutorial::TutorialInit(LuaState& state) {
  std::lock_guard<std::recursive_mutex> lock(state.GetLock());
  lua_State* L = state.GetState();
  if (L == nullptr) return;
  // Cuts the stack to self and steps, filling missing arguments with nil, so index 2 is valid
  // below.
  lua_settop(L, 2);
  lua_pushstring(L, "TutorialGlobalTable");
  lua_pushvalue(L, 2);
  lua_rawset(L, LUA_GLOBALSINDEX);
  if (!lua_istable(L, 2)) return;
  // Keys are gathered first and sorted, because lua_next promises no order.
  std::vector<int32_t> keys;
  lua_pushnil(L);
  while (lua_next(L, 2) != 0) {
    if (lua_type(L, -2) == LUA_TNUMBER && lua_istable(L, -1)) {
      const lua_Number key = lua_tonumber(L, -2);
      const int32_t whole = ToInt32(key, 0);
      // Key 2.0 is kept; 2.5 truncates to 2, differs and is skipped. A key out of range becomes 0
      // and is skipped too.
      if (static_cast<lua_Number>(whole) == key) keys.push_back(whole);
    }
    lua_pop(L, 1);
  }
  std::sort(keys.begin(), keys.end());
  for (int32_t key : keys) {
    lua_rawgeti(L, 2, key);
    // A step's place in the list is its rank, not its key: keys 1, 2 and 5 land at positions 0, 1
    // and 2. SetNextStep and the setters use positions.
    AddStep(state, key);
    lua_settop(L, 2);
  }
}

void HumanTutorial::AddStep(LuaState& state, int32_t key) {
  lua_State* L = state.GetState();
  std::string type = "lua";
  TextField(L, "type", type);
  std::unique_ptr<BasicTutorialStep> step;
  if (type == "lua") {
    step = std::make_unique<BasicTutorialStep>(&state);
  } else if (type == "camera") {
    auto camera = std::make_unique<CameraStep>(&state);
    lua_Number number = 0;
    if (NumberField(L, "angle", number)) camera->angle = static_cast<float>(number);
    if (NumberField(L, "count", number)) camera->count = ToInt32(number, 3);
    if (NumberField(L, "distance", number)) camera->distance = static_cast<float>(number);
    std::string mode;
    // An angle of zero or more selects turning: "horizontal" with angle 90 turns, with angle -1 it
    // pans.
    const bool withAngle = camera->angle >= 0.0f;
    if (TextField(L, "mode", mode) && mode == "horizontal") {
      camera->mode = withAngle ? kCameraTurnHorizontal : kCameraPan;
    } else if (mode == "vertical") {
      camera->mode = withAngle ? kCameraTurnVertical : kCameraHeight;
    } else {
      camera->mode = kCameraHeight;  // no mode, or one the tutorial does not know
    }
    step = std::move(camera);
  } else {
    kv::kvLog::Error(u"logic::HumanTutorial::AddStep: step %d has the unknown type '%S'; skipped", key, type.c_str());
    // Nothing is appended, so the steps after it move down one position.
    return;
  }
  lua_Number number = 0;
  if (NumberField(L, "descriptionDelay", number)) step->descriptionDelay = static_cast<float>(number);
  if (NumberField(L, "buttonLockTime", number)) step->buttonLockTime = static_cast<float>(number);
  std::string text;
  if (TextField(L, "description", text)) step->description = kv::NarrowToWide(text);
  if (TextField(L, "icon", text)) step->icon = kv::NarrowToWide(text);
  // The key is also written into the script's own table; with name and value pushed, that table is
  // at -3.
  lua_pushstring(L, "index");
  lua_pushinteger(L, key);
  lua_rawset(L, -3);
  step->index = key;
  m_steps.push_back(std::move(step));
}

void HumanTutorial::SetNextStep(int32_t step) {
  if (step < 0) {
    kv::kvLog::Error(u"logic::HumanTutorial::SetNextStep: step %d refused", step);
    return;
  }
  // Only noted here; onNextStep uses it up and checks the upper bound.
  m_requestedStep = step;
}

void HumanTutorial::SetDescriptionDelay(int32_t step, float seconds) {
  if (step >= 0 && static_cast<size_t>(step) < m_steps.size()) m_steps[step]->descriptionDelay = seconds;
}

void HumanTutorial::SetButtonLockTime(int32_t step, float seconds) {
  if (step >= 0 && static_cast<size_t>(step) < m_steps.size()) m_steps[step]->buttonLockTime = seconds;
}

void HumanTutorial::onNextStep() {
  SetCurrentScriptHelper(GetScriptHelper());
  if (!IndexInside()) return;
  // Clear runs before the request is read, so a step can still choose its successor while being
  // cleared.
  m_steps[m_stepIndex]->Clear();
  if (m_requestedStep == -1) {
    ++m_stepIndex;
  } else {
    const int32_t requested = m_requestedStep;
    // Reset before Init, so a request made by the new step is kept for the next move.
    m_requestedStep = -1;
    // With 5 steps, a request for 5 is allowed and ends the tutorial; 6 is logged and ends it as
    // well.
    if (static_cast<size_t>(requested) > m_steps.size()) {
      kv::kvLog::Error(u"onNextStep: Invalid Next Step ID");
      m_stepIndex = static_cast<uint32_t>(m_steps.size());
    } else {
      m_stepIndex = static_cast<uint32_t>(requested);
    }
  }
  if (IndexInside()) {
    m_steps[m_stepIndex]->Init();
  } else {
    // The index now equals the step count, so later calls return early and the hide command is
    // sent once.
    auto* hide = new dsp::cmd::TutorialShowTask();
    hide->isVisible = false;
    dsp::CmdQueue::getInstance()->PushLocked(hide);
  }
}

void HumanTutorial::OnRollbackTutorialStep() {
  // Unlike Tick, the event handlers leave this helper current when they return.
  SetCurrentScriptHelper(GetScriptHelper());
  if (IndexInside()) m_steps[m_stepIndex]->Rollback();
}

void HumanTutorial::OnTutorialKeyDown() {
  SetCurrentScriptHelper(GetScriptHelper());
  CallPayloadFunction(CurrentNarrowPayload(), true);
}

void HumanTutorial::OnTutorialControlCmd() {
  SetCurrentScriptHelper(GetScriptHelper());
  const std::string payload = CurrentNarrowPayload();
  if (payload.empty()) return;
  // Without a current game client the text is dropped.
  if (GameClient* client = GetCurrentGameClient()) client->GetLuaState().ExecuteString(payload, false);
}

}  // namespace logic
