/*
 * Binds Lua methods to the computer player's AIHelper and defines the two userdata classes that
 * some of them return. A script call enters a closure made from Bound, which asks the resolver in
 * upvalue 1 for the live helper; the body then reads its arguments from stack index 2 on, calls
 * the helper and pushes the answer. Points carry their own coordinates, while prototype views
 * carry only an id that is resolved again at each use. The result classes must be registered
 * before a binding pushes such an object, because the push finds its metatable by name.
 */
#include "logic/Scenario/Script/ScriptApi_AIHelper.h"

#include <lua.hpp>

#include <algorithm>
#include <cstring>
#include <list>
#include <string>
#include <vector>

#include "logic/AI/AIGroup.h"
#include "logic/AI/AIHelper.h"
#include "logic/AI/ScriptGroups.h"
#include "logic/Scenario/Script/ScriptApi.h"
#include "logic/Scenario/Script/ScriptArguments.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/Prototypes.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Text/CodePage.h"

namespace logic {

namespace {

using script::ArgBool;
using script::ArgFloat;
using script::ArgInt;
using script::ArgText;

// This one string is the registry key of the metatable, the name of the global class table and the
// script type name that ReadScriptPoint compares.
constexpr const char* kPointClass = "rPoint";
constexpr const char* kPrototypeClass = "CompanyPrototype";

// --- the helper behind argument 1 -----------------------------------------------------------------

// Upvalue 1 of every binding: a userdata holding the resolver the caller gave.
AIHelper* Self(lua_State* L) {
  // An upvalue must be a Lua value, so the function pointer sits inside a userdata block and is
  // read back through a pointer to it. A missing block and a null resolver both give null, which
  // Bound turns into a call without results.
  const auto* resolve = static_cast<const AIHelperOfArgument*>(lua_touserdata(L, lua_upvalueindex(1)));
  return resolve != nullptr && *resolve != nullptr ? (*resolve)(L) : nullptr;
}

// A binding's body runs with the live helper; without one the call returns nothing.
template <int (*Body)(lua_State*, AIHelper&)>
int Bound(lua_State* L) {
  // Body is a template argument, so each binding is its own plain lua_CFunction and needs no
  // upvalue for its target. The helper is resolved anew at each call, which lets a script keep its
  // object after the helper is gone; the call then returns 0 results, and an assignment from it
  // stores nil.
  AIHelper* ai = Self(L);
  return ai != nullptr ? Body(L, *ai) : 0;
}

// --- results --------------------------------------------------------------------------------------

int Number(lua_State* L, lua_Number value) {
  lua_pushnumber(L, value);
  return 1;
}
int Boolean(lua_State* L, bool value) {
  lua_pushboolean(L, value);
  return 1;
}
int Text(lua_State* L, const kv::kvString& text) {
  script::PushText(L, kv::WideToNarrow(text));
  return 1;
}
int List(lua_State* L, const std::vector<int32_t>& ids) {
  script::PushIdList(L, ids);
  return 1;
}

// Two plain floats with nothing to destroy, so the metatable needs no __gc. It is a copy:
// assigning p.x in a script changes this block alone and moves nothing in the game.
struct ScriptPoint {
  float x;
  float y;
};

// A new point the script owns (the collector frees it).
int Point(lua_State* L, common::PointT<float> at) {
  auto* point = static_cast<ScriptPoint*>(lua_newuserdata(L, sizeof(ScriptPoint)));
  *point = {at.x, at.y};
  // Pushes the class's metatable, or nil while the class is unregistered, and then the point would
  // stay a bare userdata whose x and y cannot be read. lua_setmetatable pops it again, leaving the
  // point on top as the one result.
  luaL_getmetatable(L, kPointClass);
  lua_setmetatable(L, -2);
  return 1;
}

// A prototype is held by its store index and looked up at each use, so a script that keeps one
// never reaches a prototype the store has since deleted (it reads the dummy's values then).
struct ScriptPrototype {
  int32_t prototypeID;
};

int Prototype(lua_State* L, const CompanyPrototype* prototype) {
  auto* held = static_cast<ScriptPrototype*>(lua_newuserdata(L, sizeof(ScriptPrototype)));
  // Null is stored as -1. The readers cast the id to uint32_t, so the store is asked for
  // 4294967295 and the view shows the dummy's values.
  held->prototypeID = prototype != nullptr ? prototype->prototypeID : -1;
  luaL_getmetatable(L, kPrototypeClass);
  lua_setmetatable(L, -2);
  return 1;
}

// --- arguments --------------------------------------------------------------------------------------

// Argument index as a group of the class: the ids sorted ascending, duplicates removed.
template <class Group>
Group GroupArg(lua_State* L, int index) {
  std::vector<int32_t> ids = script::IdArray(L, index);
  // std::unique drops only equal neighbours, so the sort has to come first: {7, 3, 7} becomes {3,
  // 7, 7} and then {3, 7}. The order the script gave is lost.
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return Group(std::move(ids));
}

kv::kvString WideArg(lua_State* L, int index) { return kv::NarrowToWide(ArgText(L, index)); }

// --- queries (package A) ----------------------------------------------------------------------------

int GetDistanceToEnemy(lua_State* L, AIHelper& ai) { return Number(L, ai.GetDistanceToEnemy(ArgFloat(L, 2), ArgFloat(L, 3))); }
// Argument 1 is the script object itself, so in ai:getNearestEnemy(10, 20) the 10 is read at index
// 2 and the 20 at index 3.
int GetNearestEnemy(lua_State* L, AIHelper& ai) { return Number(L, ai.GetNearestEnemy(ArgFloat(L, 2), ArgFloat(L, 3))); }
int GetEnemyValueInZone(lua_State* L, AIHelper& ai) { return Number(L, ai.GetEnemyValueInZone(ArgInt(L, 2))); }
int GetMyValueInZone(lua_State* L, AIHelper& ai) { return Number(L, ai.GetMyValueInZone(ArgInt(L, 2))); }
int GetMyValue(lua_State* L, AIHelper& ai) { return Number(L, ai.GetMyValue()); }
// The value depends on the prototype name alone and the helper is not used, but Bound still
// resolves it first, so the call returns nothing once the helper is gone.
int GetCompanyValue(lua_State* L, AIHelper&) { return Number(L, GetCompanyValueByName(WideArg(L, 2))); }
int GetZoneCenter(lua_State* L, AIHelper& ai) { return Point(L, ai.GetZoneCenter(ArgInt(L, 2))); }
int GetCompanyCenter(lua_State* L, AIHelper& ai) { return Point(L, ai.GetCompanyCenter(ArgInt(L, 2))); }
int GetCompanyLastFireTime(lua_State* L, AIHelper& ai) { return Number(L, ai.GetCompanyLastFireTime(ArgInt(L, 2))); }
int GetNearestFortification(lua_State* L, AIHelper& ai) {
  return Number(L, ai.GetNearestFortification(ArgFloat(L, 2), ArgFloat(L, 3)));
}
int GetNearestControlPoint(lua_State* L, AIHelper& ai) {
  return Number(L, ai.GetNearestControlPoint(ArgFloat(L, 2), ArgFloat(L, 3)));
}
int GetControlPointOwner(lua_State* L, AIHelper& ai) { return Number(L, ai.GetControlPointOwner(ArgInt(L, 2))); }
// Two forms under one name: exactly one number (or numeric text) is a company id, anything else a
// prototype name (the dummy for a name without data).
int GetCompanyPrototype(lua_State* L, AIHelper& ai) {
  // The object counts too, so a top of 2 means one argument. getCompanyPrototype(12) and
  // getCompanyPrototype("12") both ask for company 12, while getCompanyPrototype(12, 0) has a top
  // of 3 and goes to the lookup by name.
  if (lua_gettop(L) == 2 && lua_isnumber(L, 2)) return Prototype(L, ai.GetCompanyPrototype(ArgInt(L, 2)));
  // The qualifier is needed: inside this namespace the binding of the same name hides the free
  // function that takes a name.
  return Prototype(L, logic::GetCompanyPrototype(WideArg(L, 2), true));
}
int IsCompany(lua_State* L, AIHelper& ai) { return Boolean(L, ai.IsCompany(ArgInt(L, 2))); }
int IsEnemyCompany(lua_State* L, AIHelper& ai) { return Boolean(L, ai.IsEnemyCompany(ArgInt(L, 2))); }
int IsEnemyCombatant(lua_State* L, AIHelper& ai) { return Boolean(L, ai.IsEnemyCombatant(ArgInt(L, 2))); }
int IsInTransport(lua_State* L, AIHelper& ai) { return Boolean(L, ai.IsInTransport(ArgInt(L, 2))); }
int IsOutOfTransport(lua_State* L, AIHelper& ai) { return Boolean(L, ai.IsOutOfTransport(ArgInt(L, 2))); }
int IsInFortification(lua_State* L, AIHelper& ai) { return Boolean(L, ai.IsInFortification(ArgInt(L, 2))); }
int GetCompanyByTag(lua_State* L, AIHelper& ai) { return Number(L, ai.GetCompanyByTag(ArgInt(L, 2))); }
int IsTaggedCompany(lua_State* L, AIHelper& ai) { return Boolean(L, ai.IsTaggedCompany(ArgInt(L, 2))); }
int GetDecorationHP(lua_State* L, AIHelper& ai) { return Number(L, ai.GetDecorationHP(WideArg(L, 2))); }

// --- creation and support (package A) ---------------------------------------------------------------

// (self, id, prototype name, x, y, direction in degrees).
AICompanyParams PositionalCompanyParams(lua_State* L, bool transport) {
  AICompanyParams params;
  // Each value read here overwrites its default even when the script leaves it out: a call without
  // the direction sets direct to 0. The shape has no place in this form and keeps its default.
  params.id = ArgInt(L, 2);
  params.prototype = WideArg(L, 3);
  params.x = ArgFloat(L, 4);
  params.y = ArgFloat(L, 5);
  params.direct = ArgFloat(L, 6);
  params.transport = transport;
  return params;
}

// (self, table): each field that is present with a fitting type replaces its default.
AICompanyParams TableCompanyParams(lua_State* L, int index) {
  AICompanyParams params;
  // Text fields are collected as narrow strings and converted at the end, so an absent prototype
  // or shape arrives as empty text. The other fields are read straight into params, so an absent
  // one keeps the value it started with.
  std::string prototype, shape;
  script::FieldInt(L, index, "id", params.id);
  script::FieldText(L, index, "prototype", prototype);
  script::FieldFloat(L, index, "x", params.x);
  script::FieldFloat(L, index, "y", params.y);
  script::FieldFloat(L, index, "direct", params.direct);
  script::FieldText(L, index, "shape", shape);
  script::FieldBool(L, index, "transport", params.transport);
  params.prototype = kv::NarrowToWide(prototype);
  params.shape = kv::NarrowToWide(shape);
  return params;
}

// The two positional creators fix the transport flag themselves, while the table form takes it
// from its field; all three end in CreateCompanyEx.
int DoCreateCompany(lua_State* L, AIHelper& ai) { return Number(L, ai.CreateCompanyEx(PositionalCompanyParams(L, false))); }
int DoCreateCompanyInTransport(lua_State* L, AIHelper& ai) {
  return Number(L, ai.CreateCompanyEx(PositionalCompanyParams(L, true)));
}
int DoCreateCompanyEx(lua_State* L, AIHelper& ai) { return Number(L, ai.CreateCompanyEx(TableCompanyParams(L, 2))); }
int DoArtillerySupport(lua_State* L, AIHelper& ai) {
  ai.ArtillerySupport(ArgFloat(L, 2), ArgFloat(L, 3));
  return 0;
}
// (self, prototype, x, y, plane count, company id, delay in seconds).
int DoAirStrike(lua_State* L, AIHelper& ai) {
  ai.AirStrike(ArgText(L, 2), ArgFloat(L, 3), ArgFloat(L, 4), ArgInt(L, 5), ArgInt(L, 6), script::ArgNumber(L, 7));
  return 0;
}
// (self, prototype, x, y, direction in degrees, company id, delay in seconds).
int DoParashute(lua_State* L, AIHelper& ai) {
  // The argument list differs from do_AirStrike only at index 5: a float direction here, an
  // integer plane count there. A script line copied from one to the other still runs, because
  // arguments are read leniently, but it means something else.
  ai.Parashute(ArgText(L, 2), ArgFloat(L, 3), ArgFloat(L, 4), ArgFloat(L, 5), ArgInt(L, 6), script::ArgNumber(L, 7));
  return 0;
}
int ModifyPosition(lua_State* L, AIHelper& ai) {
  ai.ModifyPosition(ArgInt(L, 2), ArgFloat(L, 3), ArgFloat(L, 4), ArgFloat(L, 5));
  return 0;
}
int ChangeCPCombatant(lua_State* L, AIHelper& ai) {
  ai.ChangeCPCombatant(ArgInt(L, 2), ArgInt(L, 3));
  return 0;
}
int AddUpgrade(lua_State* L, AIHelper& ai) {
  ai.AddUpgrade(ArgInt(L, 2), ArgText(L, 3));
  return 0;
}
int ApplyAllUpgrades(lua_State*, AIHelper& ai) {
  ai.ApplyAllUpgrades();
  return 0;
}
int AddModifier(lua_State* L, AIHelper& ai) {
  ai.AddModifier(ArgInt(L, 2), ArgText(L, 3));
  return 0;
}
int ApplyModifier(lua_State* L, AIHelper& ai) {
  ai.ApplyModifier(ArgInt(L, 2), ArgText(L, 3), ArgBool(L, 4));
  return 0;
}
int DoSuspendCombatant(lua_State* L, AIHelper& ai) { return Boolean(L, ai.SuspendCombatant(ArgInt(L, 2), ArgBool(L, 3))); }

// --- company lists and filters (package B) ----------------------------------------------------------

int CreateGroup(lua_State* L, AIHelper& ai) { return List(L, ai.CreateGroup(ArgText(L, 2))); }
int JoinGroup(lua_State* L, AIHelper& ai) { return List(L, ai.JoinGroup(ArgInt(L, 2), ArgFloat(L, 3))); }
int GetCombatantCompanies(lua_State* L, AIHelper& ai) { return List(L, ai.GetCombatantCompanies(ArgInt(L, 2))); }
int GetCombatantTeam(lua_State* L, AIHelper& ai) { return List(L, ai.GetCombatantTeam(ArgInt(L, 2))); }
int GetZoneCompanies(lua_State* L, AIHelper& ai) { return List(L, ai.GetZoneCompanies(ArgInt(L, 2))); }
int GetAroundCompanies(lua_State* L, AIHelper& ai) {
  return List(L, ai.GetAroundCompanies(ArgFloat(L, 2), ArgFloat(L, 3), ArgFloat(L, 4)));
}
int GetCombatantControlPointIDs(lua_State* L, AIHelper& ai) {
  return List(L, ai.GetCombatantControlPointIDs(ArgInt(L, 2)));
}
int GetCompanyType(lua_State* L, AIHelper& ai) { return Text(L, ai.GetCompanyType(ArgInt(L, 2))); }
int GetCompanyName(lua_State* L, AIHelper& ai) { return Text(L, ai.GetCompanyName(ArgInt(L, 2))); }
int GetCombatantRace(lua_State* L, AIHelper& ai) { return Text(L, ai.GetCombatantRace(ArgInt(L, 2))); }

// The numbers of the array at argument 2 that pass, in array order; nil for a non-table.
template <class Test>
int Filter(lua_State* L, Test passes) {
  std::vector<int32_t> ids;
  if (!script::NumbersOfArray(L, 2, ids)) {
    lua_pushnil(L);
    return 1;
  }
  // The script's own table is untouched, since ids is a copy. Repeats stay, unlike in GroupArg:
  // {7, 3, 7} with only 7 passing returns {7, 7}.
  std::erase_if(ids, [&](int32_t id) { return !passes(id); });
  return List(L, ids);
}
int FilterEnemies(lua_State* L, AIHelper& ai) {
  return Filter(L, [&ai](int32_t id) { return ai.IsEnemyCompany(id); });
}
int FilterFriends(lua_State* L, AIHelper& ai) {
  // The exact complement of FilterEnemies: whatever IsEnemyCompany denies passes here, so an id
  // lands in one of the two lists and not in both.
  return Filter(L, [&ai](int32_t id) { return !ai.IsEnemyCompany(id); });
}
int FilterType(lua_State* L, AIHelper& ai) {
  // The match is on the start of the type, so "ab" keeps a company of type "abc". An empty or
  // missing prefix matches every type, and the whole array comes back.
  const kv::kvString prefix = WideArg(L, 3);
  return Filter(L, [&ai, &prefix](int32_t id) { return ai.GetCompanyType(id).starts_with(prefix); });
}
int FilterCombatant(lua_State* L, AIHelper& ai) {
  // A missing argument reads 0, so the filter then keeps the companies of combatant 0 rather than
  // failing.
  const int32_t combatant = ArgInt(L, 3);
  return Filter(L, [&ai, combatant](int32_t id) { return ai.IsCompanyOf(id, combatant); });
}
// Building the group first removes repeats, so a company named twice in the array counts once.
int GetCompaniesValue(lua_State* L, AIHelper& ai) { return Number(L, ai.GetCompaniesValue(GroupArg<LogicGroup>(L, 2))); }

// --- group actions (package B) ----------------------------------------------------------------------

// (self, group, table): each field that is present with a fitting type replaces its default.
AIMoveParams TableMoveParams(lua_State* L, int index) {
  AIMoveParams params;
  // Works like TableCompanyParams: a table with just x and y leaves direct, ignore, path and speed
  // at their defaults and makes both shapes empty text.
  std::string moving, finalShape;
  script::FieldFloat(L, index, "x", params.x);
  script::FieldFloat(L, index, "y", params.y);
  script::FieldFloat(L, index, "direct", params.direct);
  script::FieldBool(L, index, "ignore", params.ignore);
  script::FieldText(L, index, "shape_moving", moving);
  script::FieldText(L, index, "shape_final", finalShape);
  script::FieldInt(L, index, "path", params.path);
  script::FieldFloat(L, index, "speed", params.speed);
  params.shape_moving = kv::NarrowToWide(moving);
  params.shape_final = kv::NarrowToWide(finalShape);
  return params;
}

int DoAttack(lua_State* L, AIHelper& ai) {
  // The targets are not made into a group, so they keep the script's order and repeats: {9, 4, 9}
  // reaches the helper as 9, 4, 9, while the attackers at argument 2 are sorted and unique.
  const std::vector<int32_t> targets = script::IdArray(L, 3);
  return Boolean(L, ai.DoAttack(GroupArg<AttackGroup>(L, 2), std::list<int32_t>(targets.begin(), targets.end()),
                                ArgBool(L, 4), ArgBool(L, 5)));
}
int DoGuardZone(lua_State* L, AIHelper& ai) { return Boolean(L, ai.DoGuardZone(GroupArg<AIGroup>(L, 2), ArgInt(L, 3))); }
int DoMove(lua_State* L, AIHelper& ai) {
  return Boolean(L, ai.DoMove(GroupArg<AIGroup>(L, 2), ArgFloat(L, 3), ArgFloat(L, 4), ArgFloat(L, 5), ArgBool(L, 6)));
}
int DoMoveEx(lua_State* L, AIHelper& ai) { return Boolean(L, ai.DoMoveEx(GroupArg<AIGroup>(L, 2), TableMoveParams(L, 3))); }
int DoAttackGround(lua_State* L, AIHelper& ai) {
  return Boolean(L, ai.DoAttackGround(GroupArg<AttackGroup>(L, 2), ArgFloat(L, 3), ArgFloat(L, 4), ArgBool(L, 5)));
}
int DoLoadTransport(lua_State* L, AIHelper& ai) { return Boolean(L, ai.DoLoadTransport(GroupArg<AIGroup>(L, 2))); }
int DoUnloadTransport(lua_State* L, AIHelper& ai) {
  return Boolean(L, ai.DoUnloadTransport(GroupArg<AIGroup>(L, 2), ArgFloat(L, 3), ArgFloat(L, 4), ArgFloat(L, 5)));
}
int DoUnloadTransportForced(lua_State* L, AIHelper& ai) {
  return Boolean(L, ai.DoUnloadTransportForced(GroupArg<AIGroup>(L, 2)));
}
int DoStop(lua_State* L, AIHelper& ai) { return Boolean(L, ai.DoStop(GroupArg<AIGroup>(L, 2))); }
int DoOccupyFortification(lua_State* L, AIHelper& ai) {
  return Boolean(L, ai.OccupyFortification(GroupArg<AIGroup>(L, 2), ArgInt(L, 3), ArgBool(L, 4)));
}
int DoLeaveFortification(lua_State* L, AIHelper& ai) {
  return Boolean(L, ai.LeaveFortification(GroupArg<AIGroup>(L, 2), ArgFloat(L, 3), ArgFloat(L, 4)));
}
int ControlGroup(lua_State* L, AIHelper& ai) { return Boolean(L, ai.ControlGroup(GroupArg<AIGroup>(L, 2), ArgBool(L, 3))); }
// The calls that remove, destroy or hand over companies, or set immortality, take a LogicGroup;
// attack orders take an AttackGroup and the other orders an AIGroup. GroupArg prepares the ids
// alike for all three.
int RemoveGroup(lua_State* L, AIHelper& ai) { return Boolean(L, ai.RemoveGroup(GroupArg<LogicGroup>(L, 2))); }
int DestroyGroup(lua_State* L, AIHelper& ai) { return Boolean(L, ai.DestroyGroup(GroupArg<LogicGroup>(L, 2))); }
int ChangeCombatant(lua_State* L, AIHelper& ai) {
  return Boolean(L, ai.ChangeCombatant(GroupArg<LogicGroup>(L, 2), ArgInt(L, 3)));
}
int SetImmortality(lua_State* L, AIHelper& ai) {
  return Boolean(L, ai.SetImmortality(GroupArg<LogicGroup>(L, 2), ArgBool(L, 3)));
}
int GetGroupSpeedLimit(lua_State* L, AIHelper& ai) { return Number(L, ai.GetGroupSpeedLimit(GroupArg<AIGroup>(L, 2))); }

// The names on the left are what scripts call, so changing one breaks the scripts that use it; the
// C++ names are free to change. The list has no closing null entry because OpenAIHelperScriptApi
// walks it with a range-for, so it must not be handed to luaL_setfuncs, which looks for one. A new
// binding is published by adding its entry here.
const luaL_Reg kFunctions[] = {
    // Queries.
    {"getDistanceToEnemy", Bound<GetDistanceToEnemy>},
    {"getNearestEnemy", Bound<GetNearestEnemy>},
    {"getEnemyValueInZone", Bound<GetEnemyValueInZone>},
    {"getMyValueInZone", Bound<GetMyValueInZone>},
    {"getMyValue", Bound<GetMyValue>},
    {"getCompanyValue", Bound<GetCompanyValue>},
    {"getZoneCenter", Bound<GetZoneCenter>},
    {"getCompanyCenter", Bound<GetCompanyCenter>},
    {"getCompanyLastFireTime", Bound<GetCompanyLastFireTime>},
    {"getNearestFortification", Bound<GetNearestFortification>},
    {"getNearestControlPoint", Bound<GetNearestControlPoint>},
    {"getControlPointOwner", Bound<GetControlPointOwner>},
    {"getCompanyPrototype", Bound<GetCompanyPrototype>},
    {"isCompany", Bound<IsCompany>},
    {"isEnemyCompany", Bound<IsEnemyCompany>},
    {"isEnemyCombatant", Bound<IsEnemyCombatant>},
    {"isInTransport", Bound<IsInTransport>},
    {"isOutOfTransport", Bound<IsOutOfTransport>},
    {"isInFortification", Bound<IsInFortification>},
    {"getCompanyByTag", Bound<GetCompanyByTag>},
    {"isTaggedCompany", Bound<IsTaggedCompany>},
    {"getDecorationHP", Bound<GetDecorationHP>},
    // Creation and support.
    {"do_CreateCompany", Bound<DoCreateCompany>},
    {"do_CreateCompanyInTransport", Bound<DoCreateCompanyInTransport>},
    {"do_CreateCompanyEx", Bound<DoCreateCompanyEx>},
    {"do_ArtillerySupport", Bound<DoArtillerySupport>},
    {"do_AirStrike", Bound<DoAirStrike>},
    {"do_Parashute", Bound<DoParashute>},
    {"ModifyPosition", Bound<ModifyPosition>},
    {"ChangeCPCombatant", Bound<ChangeCPCombatant>},
    {"AddUpgrade", Bound<AddUpgrade>},
    {"ApplyAllUpgrades", Bound<ApplyAllUpgrades>},
    {"AddModifier", Bound<AddModifier>},
    {"ApplyModifier", Bound<ApplyModifier>},
    {"do_SuspendCombatant", Bound<DoSuspendCombatant>},
    // Company lists and filters.
    {"CreateGroup", Bound<CreateGroup>},
    {"JoinGroup", Bound<JoinGroup>},
    {"getCombatantCompanies", Bound<GetCombatantCompanies>},
    {"getCombatantTeam", Bound<GetCombatantTeam>},
    {"getZoneCompanies", Bound<GetZoneCompanies>},
    {"getAroundCompanies", Bound<GetAroundCompanies>},
    {"getCombatantControlPointIDs", Bound<GetCombatantControlPointIDs>},
    {"getCompanyType", Bound<GetCompanyType>},
    {"getCompanyName", Bound<GetCompanyName>},
    {"getCombatantRace", Bound<GetCombatantRace>},
    {"FilterEnemies", Bound<FilterEnemies>},
    {"FilterFriends", Bound<FilterFriends>},
    {"FilterType", Bound<FilterType>},
    {"FilterCombatant", Bound<FilterCombatant>},
    {"getCompaniesValue", Bound<GetCompaniesValue>},
    // Group actions.
    {"do_Attack", Bound<DoAttack>},
    {"do_GuardZone", Bound<DoGuardZone>},
    {"do_Move", Bound<DoMove>},
    {"do_MoveEx", Bound<DoMoveEx>},
    {"do_AttackGround", Bound<DoAttackGround>},
    {"do_LoadTransport", Bound<DoLoadTransport>},
    {"do_UnloadTransport", Bound<DoUnloadTransport>},
    {"do_UnloadTransportForced", Bound<DoUnloadTransportForced>},
    {"do_Stop", Bound<DoStop>},
    {"do_OccupyFortification", Bound<DoOccupyFortification>},
    {"do_LeaveFortification", Bound<DoLeaveFortification>},
    {"ControlGroup", Bound<ControlGroup>},
    {"RemoveGroup", Bound<RemoveGroup>},
    {"DestroyGroup", Bound<DestroyGroup>},
    {"ChangeCombatant", Bound<ChangeCombatant>},
    {"setImmortality", Bound<SetImmortality>},
    {"getGroupSpeedLimit", Bound<GetGroupSpeedLimit>},
};

// --- the result classes -------------------------------------------------------------------------------

// The key at argument 2 when it is one of the class's field names, else null.
const char* FieldKey(lua_State* L, const char* const* names) {
  // lua_tostring would accept a number and turn it into text in place, so the type is checked
  // first; p[1] therefore has no field name.
  const char* key = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : nullptr;
  if (key == nullptr) return nullptr;
  for (; *names != nullptr; ++names)
    if (std::strcmp(key, *names) == 0) return *names;
  return nullptr;
}

// The closing null ends FieldKey's walk. PointIndex and PointNewIndex tell the names apart by the
// first letter alone and take everything that is not x for y, so a third name here needs a real
// comparison there.
constexpr const char* kPointFields[] = {"x", "y", nullptr};

// The object at argument 1 when it is of the class, else null (the caller logs).
void* ObjectArg(lua_State* L, const char* className) { return ScriptObjectOf(L, 1, className); }

ScriptPoint* PointArg(lua_State* L) {
  auto* point = static_cast<ScriptPoint*>(ObjectArg(L, kPointClass));
  if (point == nullptr) kv::kvLog::ErrorA("rPoint::__index: not called on an rPoint; nothing done");
  return point;
}

int PointIndex(lua_State* L) {
  const ScriptPoint* point = PointArg(L);
  const char* key = FieldKey(L, kPointFields);
  // Both lookups have run by now, so a wrong object has been logged even when the key is unknown
  // too. An unknown key on a real point stays silent and reads as nil.
  if (point == nullptr || key == nullptr) return 0;
  return Number(L, key[0] == 'x' ? point->x : point->y);
}

int PointNewIndex(lua_State* L) {
  ScriptPoint* point = PointArg(L);
  const char* key = FieldKey(L, kPointFields);
  // The conditional yields a reference to the chosen coordinate, so one assignment serves both.
  // For p.y = 5 the key is at index 2 and the 5 at index 3; a table as the value would store 0. An
  // unknown field is dropped without a message.
  if (point != nullptr && key != nullptr) (key[0] == 'x' ? point->x : point->y) = ArgFloat(L, 3);
  return 0;
}

// Both handlers take a match to mean price without looking at which name matched, so a second name
// here needs a branch in each of them.
constexpr const char* kPrototypeFields[] = {"price", nullptr};

int PrototypeIndex(lua_State* L) {
  const auto* held = static_cast<const ScriptPrototype*>(ObjectArg(L, kPrototypeClass));
  if (held == nullptr) {
    kv::kvLog::ErrorA("CompanyPrototype::__index: not called on a CompanyPrototype; nothing done");
    return 0;
  }
  if (FieldKey(L, kPrototypeFields) == nullptr) return 0;
  // The id is resolved at each read, so a price set through another view of the same prototype
  // shows here at once. The lookup has to answer -1 and deleted ids with an object, the dummy,
  // because the price is read from it directly.
  return Number(L, GetCompanyPrototypeByID(static_cast<uint32_t>(held->prototypeID))->price);
}

// prototype.price = n: the shared prototype's price, truncated to an integer, for every company
// made of it from then on. Mission scripts run at the same game time on every client, so each
// changes its prototype alike. The dummy (every unknown name's prototype) and any other field stay
// as they are, logged.
int PrototypeNewIndex(lua_State* L) {
  const auto* held = static_cast<const ScriptPrototype*>(ObjectArg(L, kPrototypeClass));
  const char* key = FieldKey(L, kPrototypeFields);
  if (held == nullptr || key == nullptr) {
    kv::kvLog::ErrorA("CompanyPrototype::__newindex: a script cannot assign '%s'; nothing changed",
                      lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : "?");
    return 0;
  }
  const CompanyPrototype* prototype = GetCompanyPrototypeByID(static_cast<uint32_t>(held->prototypeID));
  // The dummy is shared by all unknown names, so a price written to it would show up for each of
  // them. A view made from null ends here as well, since its -1 resolves to the dummy.
  if (prototype == GetDummyCompanyPrototype()) {
    kv::kvLog::ErrorA("CompanyPrototype::__newindex: the dummy prototype's price stays; nothing changed");
    return 0;
  }
  // The store owns its prototypes as changeable objects; it hands them out read-only.
  const_cast<CompanyPrototype*>(prototype)->price = ArgInt(L, 3);
  return 0;
}

// The class's metatable, its script type name and its (empty) global class table.
void NewResultClass(lua_State* L, const char* name, const char* typeName, lua_CFunction index,
                    lua_CFunction newIndex) {
  // For a name already registered this pushes the existing metatable, so a second run just sets
  // the same handlers again.
  luaL_newmetatable(L, name);
  lua_pushcfunction(L, index);
  lua_setfield(L, -2, "__index");
  lua_pushcfunction(L, newIndex);
  lua_setfield(L, -2, "__newindex");
  lua_pop(L, 1);
  // ReadScriptPoint and ReadScriptPrototype compare this name, which is why it is kept apart from
  // the registry key: the two differ for prototypes.
  SetScriptTypeName(L, name, typeName);
  lua_newtable(L);
  lua_setglobal(L, name);
}

}  // namespace

void PushScriptPoint(lua_State* L, float x, float y) { Point(L, {x, y}); }

void PushScriptPrototype(lua_State* L, const CompanyPrototype* prototype) { Prototype(L, prototype); }

const CompanyPrototype* ReadScriptPrototype(lua_State* L, int index) {
  // The check comes before the cast, because lua_touserdata returns the block of whichever
  // userdata is at the index. Null means a value of another kind; a view whose prototype is gone
  // gives the dummy instead, so a caller that must tell them apart compares with
  // GetDummyCompanyPrototype.
  if (ScriptTypeName(L, index) != "const CompanyPrototype") return nullptr;
  const auto* held = static_cast<const ScriptPrototype*>(lua_touserdata(L, index));
  return GetCompanyPrototypeByID(static_cast<uint32_t>(held->prototypeID));
}

bool ReadScriptPoint(lua_State* L, int index, float& x, float& y) {
  if (ScriptTypeName(L, index) != kPointClass) return false;
  const auto* point = static_cast<const ScriptPoint*>(lua_touserdata(L, index));
  x = point->x;
  y = point->y;
  return true;
}

void OpenAIHelperResultClasses(lua_State* L) {
  NewResultClass(L, kPointClass, kPointClass, PointIndex, PointNewIndex);
  // Scripts only read prototypes: the read-only type.
  NewResultClass(L, kPrototypeClass, "const CompanyPrototype", PrototypeIndex, PrototypeNewIndex);
}

void OpenAIHelperScriptApi(lua_State* L, const char* className, AIHelperOfArgument self) {

  // The class must exist by now: an unknown className gives nil, and reading a field of nil raises
  // a Lua error. Its __index has to be a table, since the functions are stored into it below.
  luaL_getmetatable(L, className);
  lua_getfield(L, -1, "__index");
  // One block serves all the functions. The closures share it as their upvalue, which keeps it
  // from being collected after it leaves the stack here.
  auto* resolver = static_cast<AIHelperOfArgument*>(lua_newuserdata(L, sizeof(AIHelperOfArgument)));
  *resolver = self;
  for (const luaL_Reg& function : kFunctions) {
    // lua_pushcclosure pops its upvalue, so it gets a copy and the original stays for the next
    // round.
    lua_pushvalue(L, -1);
    lua_pushcclosure(L, function.func, 1);
    // The stack is now metatable, __index table, resolver, closure, so -3 is the __index table.
    // The call pops the closure and replaces an earlier function of the same name.
    lua_setfield(L, -3, function.name);
  }
  lua_pop(L, 3);
}

}  // namespace logic
