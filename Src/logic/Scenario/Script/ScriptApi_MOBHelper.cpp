/*
 * Turns script calls into reads of, or commands against, the running battle. A call first has its
 * argument 1 checked through Self or Owner, then reads its own arguments by stack position.
 * Queries go straight to the current battle's ScenarioTracker or GameStatistics and answer 0 or
 * false when there is none. Changes fill a control command and give it up to MOBHelper for
 * sending; GiveMedal, which writes to the tracker itself, and the tutorial forwarders are the
 * exceptions. The rows at the end are joined with those of the other method families into one
 * table.
 */
#include "logic/Scenario/Script/ScriptApi_MOBHelper.h"

#include <lua.hpp>

#include <algorithm>
#include <memory>
#include <vector>

#include "logic/AI/CommonAIData.h"
#include "logic/Combat/CombatState.h"
#include "engine/Math/FloatMath.h"
#include "logic/Game/ScriptHelper.h"
#include "logic/Orders/Figure.h"
#include "logic/Orders/WinLoseCmd.h"
#include "logic/Scenario/GameStatistics.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "logic/Scenario/Script/MOBHelper.h"
#include "logic/Scenario/Script/MissionCommands.h"
#include "logic/Scenario/Script/ObjectiveMarkerCommands.h"
#include "logic/Scenario/Script/ReinforcementCommands.h"
#include "logic/Scenario/Script/ScriptApi_MOBHelper_scene.h"
#include "logic/Scenario/Script/ZoneCommands.h"
#include "logic/Scenario/Script/ScriptApi.h"
#include "logic/Scenario/Script/ScriptArguments.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Text/CodePage.h"

namespace logic {

namespace {

namespace control = cmd::control;

// The name that Owner has argument 1 checked against; the other method families pass the same text
// to the same check.
constexpr const char* kMeta = "MOBHelper";
// ----- arguments, as the generated bindings read them -------------------------------------------

ScriptHelper* Owner(lua_State* L) { return CheckScriptHelperPart(L, kMeta); }
// The result of the check is dereferenced without a test, so the check has to leave by a script
// error, not by returning null. Call this before building a command.
MOBHelper* Self(lua_State* L) { return Owner(L)->GetMOB(); }

// lua_tonumber also converts numeric text, so "12" reads as 12, while nil, a table or other text
// gives 0.
float Float(lua_State* L, int index) { return static_cast<float>(lua_tonumber(L, index)); }
// The value passes through float before it is truncated: 2.9 gives 2 and -2.9 gives -2, and above
// 16777216 not every whole number survives, 16777217 arriving as 16777216.
int32_t Int(lua_State* L, int index) { return TruncToInt32(Float(L, index)); }
// Seconds as whole milliseconds, truncated toward zero.
int32_t Milliseconds(lua_State* L, int index) { return TruncToInt32(Float(L, index) * 1000.0f); }
// Follows Lua's own truth rule: nil, false and a missing argument are false, anything else is
// true. The number 0 and an empty text therefore count as true.
bool Bool(lua_State* L, int index) { return lua_toboolean(L, index) != 0; }
// A number is accepted as text too, so 5 reads as "5". lua_tostring changes such a number into a
// string in its stack slot, so a later type test of the same index would see a string.
kv::kvString Text(lua_State* L, int index) {
  const char* text = lua_type(L, index) == LUA_TSTRING || lua_type(L, index) == LUA_TNUMBER ? lua_tostring(L, index)
                                                                                           : nullptr;
  // A null pointer never reaches NarrowToWide; any other type ends up as the empty text, which
  // callers pass on like a given one.
  return text ? kv::kvString(kv::NarrowToWide(text)) : kv::kvString();
}

// The returned 1 is the count of results Lua takes from the stack, so a binding can end with
// "return PushNumber(...)".
int PushNumber(lua_State* L, lua_Number value) {
  lua_pushnumber(L, value);
  return 1;
}
int PushBool(lua_State* L, bool value) {
  lua_pushboolean(L, value ? 1 : 0);
  return 1;
}

// The binding owns the command until it is moved into a send, so leaving early by a return frees
// it.
template <class Command>
std::unique_ptr<Command> Make() {
  return std::make_unique<Command>();
}

// Looked up anew on each call and only borrowed: the battle owns the tracker. Null means there is
// no current battle or it holds no tracker, and callers must test for both.
const ScenarioTracker* Tracker() {
  const CombatState* cs = GetCurrentCombatState();
  return cs ? cs->m_scenarioTracker.get() : nullptr;
}
// The writable twin of Tracker, used by GiveMedal; the other bindings here need no more than the
// const one.
ScenarioTracker* MutableTracker() {
  CombatState* cs = GetCurrentCombatState();
  return cs ? cs->m_scenarioTracker.get() : nullptr;
}
// Borrowed from the battle in the same way as the tracker, with null for no battle or no
// statistics.
const GameStatistics* Statistics() {
  const CombatState* cs = GetCurrentCombatState();
  return cs ? cs->m_GameStatistics.get() : nullptr;
}

// ----- objectives and objective markers ---------------------------------------------------------

int getObjectiveState(lua_State* L) {
  // Called just for its check of argument 1. The helper itself is not needed, because the tracker
  // is found through the current battle; the same bare call below has the same purpose.
  Self(L);
  const ScenarioTracker* tracker = Tracker();
  // A script cannot tell the 0 given for a missing tracker from a 0 the tracker itself reports.
  return PushNumber(L, tracker ? tracker->getObjectiveState(Int(L, 2)) : 0);
}
// Neither the objective id nor the state is checked for range here; both enter the command as
// read, with 0 for a missing one.
int ChangeObjectiveState(lua_State* L) {
  Self(L);
  auto command = Make<control::ChangeObjectiveCmd>();
  command->m_objectiveID = Int(L, 2);
  command->m_state = Int(L, 3);
  // The move empties the pointer, so anything still needed from the command has to be read before
  // this line.
  MOBHelper::SendControl(std::move(command));
  return 0;
}
int ObjectiveAttachControlPoint(lua_State* L) {
  MOBHelper* self = Self(L);
  auto command = Make<control::ObjectiveAttachControlPoint>();
  command->m_objectiveID = Int(L, 2);
  command->m_pointID = Int(L, 3);
  // Copied out first because the order in which call arguments are evaluated is not fixed: reading
  // command->m_pointID beside std::move(command) could go through an already emptied pointer.
  const int32_t point = command->m_pointID;
  // Goes through the helper instead of the static SendControl so that the helper also receives the
  // point id; ObjectiveDetachControlPoint is the other half, handing the id to
  // EraseObjectiveControlPoint.
  self->SendObjectiveControlPoint(std::move(command), point);
  return 0;
}
int ObjectiveDetachControlPoint(lua_State* L) {
  MOBHelper* self = Self(L);
  auto command = Make<control::ObjectiveDetachControlPoint>();
  command->m_objectiveID = Int(L, 2);
  command->m_pointID = Int(L, 3);
  // Has to precede the send, since the id is read out of the command that the next line moves
  // away.
  self->EraseObjectiveControlPoint(command->m_pointID);
  MOBHelper::SendControl(std::move(command));
  return 0;
}
int ObjectiveAttachMapPoint(lua_State* L) {
  MOBHelper* self = Self(L);
  auto command = Make<control::ObjectiveAttachMapPoint>();
  command->m_objectiveID = Int(L, 2);
  // Argument 3 fills the first half of the pair, and arguments 4 and 5 together the second. All
  // three stay floats, with no truncation.
  command->m_place.first = Float(L, 3);
  command->m_place.second = {Float(L, 4), Float(L, 5)};
  command->m_markerIndex = Int(L, 6);
  // Kept in a local for the same reason as the point id in ObjectiveAttachControlPoint: the next
  // line moves the command.
  const int32_t marker = command->m_markerIndex;
  self->SendObjectiveMarker(std::move(command), marker);
  return 0;
}
// The entries of the array at index that a list argument reads: its length, at most the lists' cap
// (a sparse table's length may be far beyond the entries it holds); past the cap an error record
// says that only the first entries count.
int CappedLength(lua_State* L, int index, const char* function) {
  // Compared as size_t before any narrowing, so a very large length cannot turn into a negative
  // int on its way to the loop.
  const size_t length = lua_objlen(L, index);
  // A list exactly as long as the cap passes without a record; the first length to be logged is
  // the cap plus one.
  if (length <= script::kMaxListItems) return static_cast<int>(length);
  // The script carries on after this record. The casts are needed because the arguments are
  // variadic and must have exactly the types that %llu and %u name.
  kv::kvLog::ErrorA("MOBHelper::%s: the list has %llu entries, more than %u; only the first %u are read", function,
                    static_cast<unsigned long long>(length), static_cast<unsigned>(script::kMaxListItems),
                    static_cast<unsigned>(script::kMaxListItems));
  return static_cast<int>(script::kMaxListItems);
}
// A script group: the number entries of the array truncated to int32 (any other entry counts as
// -1), sorted ascending without duplicates; no table gives none. At most the lists' cap is read.
std::vector<int32_t> ScriptGroup(lua_State* L, int index, const char* function) {
  std::vector<int32_t> ids;
  // With no table the result is empty, and ObjectiveAttachGroup still sends its command with that
  // empty list.
  if (!lua_istable(L, index)) return ids;
  const int count = CappedLength(L, index, function);
  // Lua arrays start at 1, hence the inclusive upper bound.
  for (int i = 1; i <= count; ++i) {
    // The raw read bypasses metatables, so no script code runs and no script error arises from it
    // while the vector is alive.
    lua_rawgeti(L, index, i);
    // The type test is stricter than Int: the text "7" becomes -1 here, although Int would read it
    // as 7. A hole inside the counted length becomes -1 as well.
    ids.push_back(lua_type(L, -1) == LUA_TNUMBER ? TruncToInt32(static_cast<float>(lua_tonumber(L, -1))) : -1);
    // Balances the push of lua_rawgeti; without it a long list would fill the Lua stack.
    lua_pop(L, 1);
  }
  // Sorting must come first because std::unique drops only neighbouring equals. For example {5,
  // 2.9, "7", 5} is read as 5, 2, -1, 5, sorted to -1, 2, 5, 5 and reduced to -1, 2, 5.
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}
int ObjectiveAttachGroup(lua_State* L) {
  MOBHelper* self = Self(L);
  auto command = Make<control::ObjectiveAttachGroup>();
  command->m_objectiveID = Int(L, 2);
  command->m_companyIDs = ScriptGroup(L, 3, "ObjectiveAttachGroup");
  command->m_markerIndex = Int(L, 4);
  const int32_t marker = command->m_markerIndex;
  self->SendObjectiveMarker(std::move(command), marker);
  // Hands the script a number 0 as its result, whereas ObjectiveAttachMapPoint returns no value at
  // all.
  return PushNumber(L, 0);
}
int ObjectiveAttachTaggedObject(lua_State* L) {
  MOBHelper* self = Self(L);
  auto command = Make<control::ObjectiveAttachTaggedObject>();
  command->m_objectiveID = Int(L, 2);
  command->m_tags.first = Float(L, 3);
  // Anything but a table leaves the tag list empty; the command is sent all the same.
  if (lua_istable(L, 4)) {
    const int count = CappedLength(L, 4, "ObjectiveAttachTaggedObject");
    for (int i = 1; i <= count; ++i) {
      lua_rawgeti(L, 4, i);
      // Only real strings are kept. Numbers are skipped, not converted as Text would do, and order
      // and duplicates stay: {"a", 7, "b", "a"} gives a, b, a. The text is converted before the
      // pop because Lua guarantees the pointer only while the value is on the stack.
      if (lua_type(L, -1) == LUA_TSTRING) command->m_tags.second.push_back(kv::NarrowToWide(lua_tostring(L, -1)));
      lua_pop(L, 1);
    }
  }
  command->m_markerIndex = Int(L, 5);
  const int32_t marker = command->m_markerIndex;
  self->SendObjectiveMarker(std::move(command), marker);
  return PushNumber(L, 0);
}
int ObjectiveRemoveMarker(lua_State* L) {
  MOBHelper* self = Self(L);
  auto command = Make<control::ObjectiveRemoveMarker>();
  command->m_markerIndex = Int(L, 2);
  // Comes before the send, as the marker index is still read from the command here.
  self->EraseObjectiveMarker(command->m_markerIndex);
  MOBHelper::SendControl(std::move(command));
  return 0;
}

// ----- objective timers -------------------------------------------------------------------------

int getTimer(lua_State* L) {
  Self(L);
  const ScenarioTracker* tracker = Tracker();
  return PushNumber(L, tracker ? tracker->getTimer(Int(L, 2)) : 0.0f);
}
int setTimer(lua_State* L) {
  Self(L);
  auto command = Make<control::SetTimer>();
  command->m_objectiveID = Int(L, 2);
  // Stays in float seconds, unlike the reload times below, which are sent as whole milliseconds.
  command->m_seconds = Float(L, 3);
  // The function is carried as text. If the argument is left out, the command holds an empty text,
  // not a missing value.
  command->m_function = Text(L, 4);
  MOBHelper::SendControl(std::move(command));
  return 0;
}
int StopTimer(lua_State* L) {
  Self(L);
  auto command = Make<control::StopTimer>();
  command->m_objectiveID = Int(L, 2);
  MOBHelper::SendControl(std::move(command));
  return 0;
}
int PauseTimer(lua_State* L) {
  Self(L);
  auto command = Make<control::PauseTimer>();
  command->m_objectiveID = Int(L, 2);
  // An omitted third argument reads as false, so PauseTimer(id) alone sends m_paused as false; a
  // script has to pass true to pause.
  command->m_paused = Bool(L, 3);
  MOBHelper::SendControl(std::move(command));
  return 0;
}

// ----- money ------------------------------------------------------------------------------------

int getMoney(lua_State* L) {
  Self(L);
  const ScenarioTracker* tracker = Tracker();
  return PushNumber(L, tracker ? tracker->getCurrentMoney(Int(L, 2)) : 0);
}
int getMoneyWithCP(lua_State* L) {
  Self(L);
  const ScenarioTracker* tracker = Tracker();
  return PushNumber(L, tracker ? tracker->getMoneyWithCP(Int(L, 2)) : 0);
}
int getUsedMoneyWithCP(lua_State* L) {
  Self(L);
  const ScenarioTracker* tracker = Tracker();
  return PushNumber(L, tracker ? tracker->getUsedMoneyWithCP(Int(L, 2)) : 0);
}
int getMoneyPerSecond(lua_State* L) {
  Self(L);
  const ScenarioTracker* tracker = Tracker();
  return PushNumber(L, tracker ? tracker->getMoneyPerSecond(Int(L, 2)) : 0.0f);
}
// Argument 2 is a point id here and in setMaxMoneyForCP, while GiveMoney takes a combatant id in
// the same position.
int setMoneyPerSecond(lua_State* L) {
  Self(L);
  auto command = Make<control::SetMoneyPerSecond>();
  command->m_pointID = Int(L, 2);
  command->m_income = Float(L, 3);
  MOBHelper::SendControl(std::move(command));
  return 0;
}
int setMaxMoneyForCP(lua_State* L) {
  Self(L);
  auto command = Make<control::SetMaxMoneyForCP>();
  command->m_pointID = Int(L, 2);
  command->m_cap = Float(L, 3);
  MOBHelper::SendControl(std::move(command));
  return 0;
}
int GiveMoney(lua_State* L) {
  Self(L);
  auto command = Make<control::GiveMoney>();
  command->m_combatantID = Int(L, 2);
  // Truncated toward zero with the sign kept: 99.9 sends 99 and -50 sends -50.
  command->m_amount = Int(L, 3);
  MOBHelper::SendControl(std::move(command));
  return 0;
}

// ----- control points and reinforcement points --------------------------------------------------

int ShowControlPoint(lua_State* L) {
  Self(L);
  auto command = Make<control::ShowControlPointCmd>();
  command->m_pointID = Int(L, 2);
  // With the flag left out the command says false, that is, do not show.
  command->m_show = Bool(L, 3);
  MOBHelper::SendControl(std::move(command));
  return 0;
}
int isVisibleControlPoint(lua_State* L) {
  Self(L);
  const ScenarioTracker* tracker = Tracker();
  // The test of the pointer comes first in the &&, so without a tracker the answer is false and
  // the arguments are not read.
  return PushBool(L, tracker && tracker->isVisibleControlPoint(Int(L, 2)));
}
int EnableReinforcementPoint(lua_State* L) {
  Self(L);
  auto command = Make<control::EnableReinforcementPointCmd>();
  command->m_combatantID = Int(L, 2);
  command->m_pointID = Int(L, 3);
  command->m_enable = Bool(L, 4);
  MOBHelper::SendControl(std::move(command));
  return 0;
}
int CreateReinforcementPoint(lua_State* L) {
  Self(L);
  auto command = Make<control::CreateReinforcementPointCmd>();
  command->m_combatantID = Int(L, 2);
  command->m_pointID = Int(L, 3);
  command->m_position = {Float(L, 4), Float(L, 5)};
  MOBHelper::SendControl(std::move(command));
  return 0;
}

// ----- reinforcements ---------------------------------------------------------------------------

int isEnableReinforcement(lua_State* L) {
  Self(L);
  const ScenarioTracker* tracker = Tracker();
  // The last argument of canBuy is fixed at false; a script has no way to choose it.
  return PushBool(L, tracker && tracker->canBuy(Int(L, 2), Text(L, 3), false));
}
int getCountFreeReinforcement(lua_State* L) {
  Self(L);
  const ScenarioTracker* tracker = Tracker();
  return PushNumber(L, tracker ? tracker->getFreeReinforcementCount(Int(L, 2), Text(L, 3)) : 0);
}
int AddFreeReinforcement(lua_State* L) {
  Self(L);
  auto command = Make<control::AddFreeReinforcementCmd>();
  command->m_combatantID = Int(L, 2);
  command->m_prototype = Text(L, 3);
  // The count is truncated and not tested for sign or zero before it is sent.
  command->m_count = Int(L, 4);
  MOBHelper::SendControl(std::move(command));
  return 0;
}
// Carries no count, in contrast to AddFreeReinforcement, so a script cannot ask for a partial
// removal.
int RemoveFreeReinforcement(lua_State* L) {
  Self(L);
  auto command = Make<control::RemoveFreeReinforcementCmd>();
  command->m_combatantID = Int(L, 2);
  command->m_prototype = Text(L, 3);
  MOBHelper::SendControl(std::move(command));
  return 0;
}
int setManualReinfState(lua_State* L) {
  Self(L);
  auto command = Make<control::ManualControlReinforcementCmd>();
  command->m_combatantID = Int(L, 2);
  command->m_prototype = Text(L, 3);
  command->m_state = Int(L, 4);
  MOBHelper::SendControl(std::move(command));
  return 0;
}
// Reads nothing: the manual state is not reported to scripts.
int isManualReinfState(lua_State* L) {
  Self(L);
  return PushBool(L, false);
}
int setReinforcementDirection(lua_State* L) {
  Self(L);
  auto command = Make<control::SetReinforcementDirection>();
  command->m_combatantID = Int(L, 2);
  command->m_prototype = Text(L, 3);
  command->m_direction = Int(L, 4);
  MOBHelper::SendControl(std::move(command));
  return 0;
}
int setReinforcementReloadTime(lua_State* L) {
  Self(L);
  auto command = Make<control::SetReinforcementReloadTime>();
  command->m_combatantID = Int(L, 2);
  command->m_prototype = Text(L, 3);
  // The script gives seconds: 2.5 becomes 2500, and anything under a thousandth, such as 0.0009,
  // becomes 0.
  command->m_reloadTime = Milliseconds(L, 4);
  MOBHelper::SendControl(std::move(command));
  return 0;
}
// The common body of the two race bindings, which differ only in the aviation flag. The race is a
// text in argument 2; the combatant pair below has the same layout with an id there.
int RaceDirectionAndReloadTime(lua_State* L, bool aviation) {
  Self(L);
  auto command = Make<control::SetRaceDirectionAndReloadTime>();
  command->m_aviation = aviation;
  command->m_race = Text(L, 2);
  command->m_direction = Int(L, 3);
  command->m_reloadTime = Milliseconds(L, 4);
  MOBHelper::SendControl(std::move(command));
  return 0;
}
int setRaceAviationDirectionAndReloadTime(lua_State* L) { return RaceDirectionAndReloadTime(L, true); }
int setRaceArtilleryDirectionAndReloadTime(lua_State* L) { return RaceDirectionAndReloadTime(L, false); }
int CombatantDirectionAndReloadTime(lua_State* L, bool aviation) {
  Self(L);
  auto command = Make<control::SetCombatantDirectionAndReloadTime>();
  command->m_aviation = aviation;
  command->m_combatantID = Int(L, 2);
  command->m_direction = Int(L, 3);
  command->m_reloadTime = Milliseconds(L, 4);
  MOBHelper::SendControl(std::move(command));
  return 0;
}
int setCombatantAviationDirectionAndReloadTime(lua_State* L) { return CombatantDirectionAndReloadTime(L, true); }
int setCombatantArtilleryDirectionAndReloadTime(lua_State* L) { return CombatantDirectionAndReloadTime(L, false); }

// ----- medals, rating and the end of the battle -------------------------------------------------

// Local: the medal set is this client's campaign record, not battle state.
int GiveMedal(lua_State* L) {
  Self(L);
  // Without a battle the call does nothing and the script is not told.
  if (ScenarioTracker* tracker = MutableTracker()) tracker->giveMedal(Text(L, 2));
  return 0;
}
int isMedal(lua_State* L) {
  Self(L);
  const ScenarioTracker* tracker = Tracker();
  return PushBool(L, tracker && tracker->hasMedal(Text(L, 2)));
}
int setMissionRating(lua_State* L) {
  Self(L);
  auto command = Make<control::SetMissionRating>();
  command->m_rating = Int(L, 2);
  MOBHelper::SendControl(std::move(command));
  return 0;
}
// Every outcome a script declares counts for the statistics and is never a surrender.
void SendOutcome(MOBHelper* self, bool victory, bool survival, int32_t combatant, float delaySeconds) {
  // Marks the calling helper, whichever combatant the command goes on to name, and does so before
  // the command is sent.
  self->SetMissionEnded();
  auto command = Make<control::WinLoseCmd>();
  command->m_isVictory = victory;
  command->m_isStatistic = true;
  command->m_isSurrender = false;
  command->m_isSurvival = survival;
  command->m_combatantID = combatant;
  command->m_delaySeconds = delaySeconds;
  MOBHelper::SendControl(std::move(command));
}
// The combatant is the helper's own and argument 2 is the delay in seconds, 0 if left out. Win
// reads the same argument differently: Victory(5) is for this helper's combatant with a delay of
// 5, Win(5) for combatant 5 with no delay.
int Victory(lua_State* L) {
  MOBHelper* self = Self(L);
  SendOutcome(self, true, false, self->GetCombatantId(), Float(L, 2));
  return 0;
}
int Defeat(lua_State* L) {
  MOBHelper* self = Self(L);
  SendOutcome(self, false, false, self->GetCombatantId(), Float(L, 2));
  return 0;
}
int Win(lua_State* L) {
  SendOutcome(Self(L), true, false, Int(L, 2), 0.0f);
  return 0;
}
int Lose(lua_State* L) {
  SendOutcome(Self(L), false, false, Int(L, 2), 0.0f);
  return 0;
}
int StopSurvivalGame(lua_State* L) {
  // Sent as no victory for combatant 0; the survival flag is what sets this command apart from
  // that of Lose(0).
  SendOutcome(Self(L), false, true, 0, 0.0f);
  return 0;
}

// ----- battle statistics ------------------------------------------------------------------------

// One combatant's statistics by class or by prototype name; 0 for a combatant without a record.
const CombatantStatistics* CombatantStats(lua_State* L) {
  Self(L);
  const GameStatistics* statistics = Statistics();
  // Null covers both missing statistics and a combatant without a record, so ByClass and ByName
  // need one test only.
  return statistics == nullptr ? nullptr : statistics->getCombatantStatistics(Int(L, 2));
}
// The member pointer picks the query, so each binding below is one line. getUnitKill with
// arguments 2 and 4 after the helper finds combatant 2's record and calls getKills(4) on it.
int ByClass(lua_State* L, int32_t (CombatantStatistics::*query)(int32_t) const) {
  const CombatantStatistics* record = CombatantStats(L);
  return PushNumber(L, record == nullptr ? 0 : (record->*query)(Int(L, 3)));
}
// Same path as ByClass, but argument 3 is read as text; a number given there is looked up by its
// digits.
int ByName(lua_State* L, int32_t (CombatantStatistics::*query)(const kv::kvString&) const) {
  const CombatantStatistics* record = CombatantStats(L);
  return PushNumber(L, record == nullptr ? 0 : (record->*query)(Text(L, 3)));
}
int getUnitKill(lua_State* L) { return ByClass(L, &CombatantStatistics::getKills); }
int getUnitDeploy(lua_State* L) { return ByClass(L, &CombatantStatistics::getDeploys); }
int getUnitLost(lua_State* L) { return ByClass(L, &CombatantStatistics::getLosses); }
int getUnitKillPoints(lua_State* L) { return ByClass(L, &CombatantStatistics::getKillPoints); }
int getUnitLostPoints(lua_State* L) { return ByClass(L, &CombatantStatistics::getLossPoints); }
int getUnitKillByName(lua_State* L) { return ByName(L, &CombatantStatistics::getUnitKillsByName); }
int getUnitDeployByName(lua_State* L) { return ByName(L, &CombatantStatistics::getUnitDeploysByName); }
int getUnitLostByName(lua_State* L) { return ByName(L, &CombatantStatistics::getUnitLossesByName); }

// ----- alerts -----------------------------------------------------------------------------------

int Alert(lua_State* L, float seconds) {
  // Does not check argument 1 itself, so a caller has to run Self first, as both bindings below
  // do.
  auto command = Make<control::ShowAlertCmd>();
  command->m_combatantID = Int(L, 2);
  command->m_kind = Int(L, 3);
  command->m_text = Text(L, 4);
  command->m_showTime = seconds;
  MOBHelper::SendControl(std::move(command));
  return 0;
}
int ShowAlert(lua_State* L) {
  Self(L);
  return Alert(L, control::ShowAlertCmd::kDefaultShowTime);
}
int ShowAlertTime(lua_State* L) {
  Self(L);
  // Leaving out argument 5 gives a show time of 0, not the default that ShowAlert uses.
  return Alert(L, Float(L, 5));
}
int HideAlerts(lua_State* L) {
  Self(L);
  auto command = Make<control::HideAlertsCmd>();
  command->m_combatantID = Int(L, 2);
  MOBHelper::SendControl(std::move(command));
  return 0;
}

// ----- zones ------------------------------------------------------------------------------------

// The zone's outline: a segment from each point to the next, closed back to the first only for
// more than two points; radius 0.
std::unique_ptr<Polygon> ZonePolygon(const CommonAIData* zones, int32_t zoneId) {
  std::vector<FigureSegment> segments;
  // Without zone data the polygon is still made, with no segments, so the caller never gets a
  // null.
  if (zones != nullptr) {
    const auto& points = zones->GetZone(zoneId);
    std::vector<common::PointT<float>> corners(points.begin(), points.end());
    // Written as i + 1 < size because size() - 1 would wrap to a huge number for an empty zone.
    // Points A, B, C, D give AB, BC, CD here and DA from the next step; two points give AB alone,
    // one or none give nothing.
    for (size_t i = 0; i + 1 < corners.size(); ++i)
      segments.push_back({corners[i].x, corners[i].y, corners[i + 1].x, corners[i + 1].y});
    // Closing a two-point outline would only lay a second segment back over the first.
    if (corners.size() > 2) segments.push_back({corners.back().x, corners.back().y, corners[0].x, corners[0].y});
  }
  return std::make_unique<Polygon>(segments, 0.0f);
}
int DestroyAllInZone(lua_State* L) {
  // Keeps the owning script helper instead of its MOB part, because the zone data is reached
  // through the owner.
  ScriptHelper* owner = Owner(L);
  auto command = Make<control::DestroyAllInZoneCmd>();
  // The command carries its own polygon built from the points as they are now, so a later change
  // to the zone does not alter it.
  command->m_zone = ZonePolygon(owner->GetCommonAIData(), Int(L, 2));
  MOBHelper::SendControl(std::move(command));
  return 0;
}

// ----- tutorial forwarders ----------------------------------------------------------------------

int TutorialInit(lua_State* L) {
  // The check comes first, then the same Lua state is passed on. The handler's return value is
  // handed to Lua as the result count, and the three forwarders below work alike.
  Self(L);
  return MOBHelper::TutorialInit(L);
}
int setNextTutorialStep(lua_State* L) {
  Self(L);
  return MOBHelper::setNextTutorialStep(L);
}
int setButtonLockTime(lua_State* L) {
  Self(L);
  return MOBHelper::setButtonLockTime(L);
}
int setDescriptionDelay(lua_State* L) {
  Self(L);
  return MOBHelper::setDescriptionDelay(L);
}

// The first column is the name scripts call. The closing null row is required: the loop in
// MOBHelperMethods has no other way to find the end.
const luaL_Reg kMethods[] = {
    {"getObjectiveState", getObjectiveState},
    {"ChangeObjectiveState", ChangeObjectiveState},
    {"ObjectiveAttachControlPoint", ObjectiveAttachControlPoint},
    {"ObjectiveDetachControlPoint", ObjectiveDetachControlPoint},
    {"ObjectiveAttachMapPoint", ObjectiveAttachMapPoint},
    {"ObjectiveAttachGroup", ObjectiveAttachGroup},
    {"ObjectiveAttachTaggedObject", ObjectiveAttachTaggedObject},
    {"ObjectiveRemoveMarker", ObjectiveRemoveMarker},
    {"getTimer", getTimer},
    {"setTimer", setTimer},
    {"StopTimer", StopTimer},
    {"PauseTimer", PauseTimer},
    {"getMoney", getMoney},
    {"getMoneyWithCP", getMoneyWithCP},
    {"getUsedMoneyWithCP", getUsedMoneyWithCP},
    {"getMoneyPerSecond", getMoneyPerSecond},
    {"setMoneyPerSecond", setMoneyPerSecond},
    {"setMaxMoneyForCP", setMaxMoneyForCP},
    {"GiveMoney", GiveMoney},
    {"ShowControlPoint", ShowControlPoint},
    {"isVisibleControlPoint", isVisibleControlPoint},
    {"EnableReinforcementPoint", EnableReinforcementPoint},
    {"CreateReinforcementPoint", CreateReinforcementPoint},
    {"isEnableReinforcement", isEnableReinforcement},
    {"getCountFreeReinforcement", getCountFreeReinforcement},
    {"AddFreeReinforcement", AddFreeReinforcement},
    {"RemoveFreeReinforcement", RemoveFreeReinforcement},
    {"setManualReinfState", setManualReinfState},
    {"isManualReinfState", isManualReinfState},
    {"setReinforcementDirection", setReinforcementDirection},
    {"setReinforcementReloadTime", setReinforcementReloadTime},
    {"setRaceAviationDirectionAndReloadTime", setRaceAviationDirectionAndReloadTime},
    {"setRaceArtilleryDirectionAndReloadTime", setRaceArtilleryDirectionAndReloadTime},
    {"setCombatantAviationDirectionAndReloadTime", setCombatantAviationDirectionAndReloadTime},
    {"setCombatantArtilleryDirectionAndReloadTime", setCombatantArtilleryDirectionAndReloadTime},
    {"GiveMedal", GiveMedal},
    {"isMedal", isMedal},
    {"setMissionRating", setMissionRating},
    {"Victory", Victory},
    {"Defeat", Defeat},
    {"Win", Win},
    {"Lose", Lose},
    {"StopSurvivalGame", StopSurvivalGame},
    {"getUnitKill", getUnitKill},
    {"getUnitDeploy", getUnitDeploy},
    {"getUnitLost", getUnitLost},
    {"getUnitKillPoints", getUnitKillPoints},
    {"getUnitLostPoints", getUnitLostPoints},
    {"getUnitKillByName", getUnitKillByName},
    {"getUnitDeployByName", getUnitDeployByName},
    {"getUnitLostByName", getUnitLostByName},
    {"ShowAlert", ShowAlert},
    {"ShowAlertTime", ShowAlertTime},
    {"HideAlerts", HideAlerts},
    {"DestroyAllInZone", DestroyAllInZone},
    {"TutorialInit", TutorialInit},
    {"setNextTutorialStep", setNextTutorialStep},
    {"setButtonLockTime", setButtonLockTime},
    {"setDescriptionDelay", setDescriptionDelay},
    {nullptr, nullptr},
};

}  // namespace

// The pointer leads into a static vector that is not changed after it is built, so it stays valid
// between calls and later calls return the same table.
const luaL_Reg* MOBHelperMethods() {
  // One table of every family's rows, made once.
  static const std::vector<luaL_Reg> all = [] {
    std::vector<luaL_Reg> rows;
    // The unary plus turns the array into a pointer, giving all four list entries the same type.
    // Names are not compared, so a method name must not be repeated across families.
    for (const luaL_Reg* family : {+kMethods, MOBHelperFLMethods(), MOBHelperSceneMethods(), MOBHelperCameraMethods()})
      for (; family->name != nullptr; ++family) rows.push_back(*family);
    // The loop stops short of each family's null row, so the joined table needs one of its own.
    rows.push_back({nullptr, nullptr});
    return rows;
  }();
  return all.data();
}

}  // namespace logic
