/*
 * Runs a combatant's mission script on a fixed rhythm and serves as the object that script works
 * through. Tick starts LogicMain in the client's Lua state when a run is due. Within a run,
 * PreProcess marks the step open and delivers queued events, and PostProcess lets the mission and
 * the computer player act, then moves the due time on. The destructor takes the helper out of both
 * globals, the current pointer and the set of live helpers.
 */
#include "logic/Game/ScriptHelper.h"

#include <set>

#include "logic/AI/AIHelper.h"
#include "logic/AI/CommonAIData.h"
#include "logic/Combat/BattleRules.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Combatant.h"
#include "logic/Game/CurrentCombatParams.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Scenario/Script/LuaState.h"
#include "logic/Scenario/Script/MOBHelper.h"
#include "logic/Units/Prototypes.h"
#include "zorez/Archive/Archive.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Text/CodePage.h"

namespace logic {

namespace {

ScriptHelper* g_currentHelper = nullptr;
// The helpers that exist, so that a script's reference to a deleted one is refused.
std::set<const ScriptHelper*> g_liveHelpers;

// The log channels of script echoes: the log file and the console.
constexpr int32_t kEchoChannels = kv::kLogChannelFile | kv::kLogChannelConsole;

// Without start parameters the scripts count as switched on.
bool ScriptsSwitchedOff() {
  const COMBAT_PARAMS* params = GetCurrentCombatParams();
  return params != nullptr && (params->additional_flags & 1u) != 0;
}

}  // namespace

ScriptHelper* GetCurrentScriptHelper() { return g_currentHelper; }
void SetCurrentScriptHelper(ScriptHelper* helper) { g_currentHelper = helper; }
int32_t GetScriptPeriod() { return BattleRules::m_nScriptTimeWindow; }

ScriptHelper::ScriptHelper(int32_t combatantId, const char16_t* kindText, CommonAIData* commonAIData)
    : m_pAI(std::make_unique<AIHelper>(combatantId, commonAIData)),
      m_pMOB(std::make_unique<MOBHelper>(combatantId)),
      m_pCommonAIData(commonAIData),
      m_kindText(kindText) {
  g_liveHelpers.insert(this);
}

ScriptHelper::~ScriptHelper() {
  g_liveHelpers.erase(this);
  if (g_currentHelper == this) g_currentHelper = nullptr;  // never leave the script a dangling helper
  m_pAI.reset();
  m_pMOB.reset();
}

bool ScriptHelper::IsLive(const ScriptHelper* helper) { return helper && g_liveHelpers.count(helper) != 0; }

// Without a combat state the time counts as 0, so a fresh helper (next run at 1, mark set) is not
// due yet. A cleared mark makes it due whatever the time.
bool ScriptHelper::IsDue() const {
  const CombatState* cs = GetConstCombatState();
  const int32_t now = cs ? cs->GetTime() : 0;
  return now >= m_nextRunTime || !m_bImplemented;
}

void ScriptHelper::Tick() {
  if (IsDue()) {
    // Set before the call because the script reaches its helper through this global. It is set
    // even when scripts are switched off or there is no client.
    SetCurrentScriptHelper(this);
    if (!ScriptsSwitchedOff()) {
      GameClient* client = GetCurrentGameClient();
      if (client != nullptr) {
        // The second argument is 1 only while the next run time still has its initial value 1.
        // With a period of 750 the first PostProcess makes it 751, and later runs get 0.
        const kv::kvString call =
            kv::kvString::Format(u"LogicMain(%d,%d)", getCombatantID(), m_nextRunTime == 1 ? 1 : 0);
        client->GetLuaState().ExecuteStringW(call, false);
      }
    }
  }
  m_pMOB->Tick();
}

void ScriptHelper::PreProcess() {
  // Cleared before anything can return early: if the script never gets to PostProcess, the mark
  // stays false and IsDue answers true on the next tick.
  m_bImplemented = false;
  if (m_pCommonAIData == nullptr) return;
  // The first call of a step hands out everything queued so far; later ones find empty queues.
  GameClient* client = GetCurrentGameClient();
  m_pCommonAIData->GetEventsManager().DispatchAll(client ? client->GetLuaState().GetState() : nullptr,
                                                  GetConstCombatState());
}

void ScriptHelper::Serialize(kv::Archive& ar) {
  ar.Member("*AI", *m_pAI).Member("*MOB", *m_pMOB).Member("m_nextRunTime", m_nextRunTime).Member(
      "m_bImplemented", m_bImplemented);
}

bool ScriptHelper::CheckTime(float seconds) const {
  // The range test is written as a negated "inside", so a NaN, which fails both comparisons, is
  // refused too. The cast below would be undefined for such values.
  const float product = seconds * 1000.0f;
  // Out-of-range numbers cannot name a run's window.
  if (!(product > -2147483648.0f && product < 2147483648.0f)) return false;
  const int64_t ms = static_cast<int32_t>(product);
  // The window is one period long, both ends included. With a next run time of 751 and a period of
  // 750 it spans 751 to 1500: 1.0 seconds matches, 1.6 does not. The 64-bit sum cannot overflow.
  return m_nextRunTime <= ms && ms <= int64_t{m_nextRunTime} + GetScriptPeriod() - 1;
}

int32_t ScriptHelper::getCombatantID() const { return m_pAI->GetCombatantId(); }

int32_t ScriptHelper::getPrimaryCombatantID() {
  const GameClient* client = GetCurrentGameClient();
  return client ? client->GetPrimaryCombatantID() : -1;
}

int32_t ScriptHelper::getScenarioDifficulty() {
  const COMBAT_PARAMS* params = GetCurrentCombatParams();
  return params ? params->difficulty : COMBAT_PARAMS().difficulty;
}

int32_t ScriptHelper::getCombatantDifficulty(int32_t combatantId) {
  const CombatState* cs = GetCurrentCombatState();
  if (cs == nullptr || combatantId < 0) return -1;
  const Combatant* combatant = cs->GetCombatant(combatantId);
  return combatant ? combatant->m_eDifficulty : -1;
}

void ScriptHelper::Echo(const std::string& text) {
  const std::u16string wide = kv::NarrowToWide(text);
  kv::kvLog::MessageOn(kEchoChannels, u"%s", wide.c_str());
}

void ScriptHelper::PostInitialize() {
  if (m_pCommonAIData) m_pCommonAIData->FinalizeZones();
}

void ScriptHelper::PostProcess() {
  // The mission's own update first, then the computer player's queued actions.
  m_pMOB->PerRun(m_pCommonAIData);
  m_pAI->Update();
  // Counted from the previous due time, not from the current one, so a late run does not shift the
  // rhythm: 1, 751, 1501 with a period of 750.
  m_nextRunTime += GetScriptPeriod();
  m_bImplemented = true;
}

std::string ScriptHelper::getCombatantType() const {
  return m_kindText ? kv::WideToNarrow(std::u16string_view(m_kindText)) : std::string();
}

std::string ScriptHelper::getCombatantRace() const {
  const CombatState* cs = GetConstCombatState();
  const Combatant* combatant = cs ? cs->GetCombatant(getCombatantID()) : nullptr;
  return combatant ? kv::WideToNarrow(combatant->GetRace()->name) : std::string();
}

std::string ScriptHelper::getScenarioName() {
  const COMBAT_PARAMS* params = GetCurrentCombatParams();
  return kv::WideToNarrow(params ? params->scenario : COMBAT_PARAMS().scenario);
}

}  // namespace logic
