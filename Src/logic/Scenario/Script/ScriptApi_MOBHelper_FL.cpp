// The formation-layout methods of the script class "MOBHelper". Arguments are read leniently
// (logic/Scenario/Script/ScriptArguments.h): ids, counts, slots and damage truncated to int32,
// seconds to whole milliseconds, degrees to radians (x 0.017453292 in float).
#include <lua.hpp>

#include <optional>

#include "logic/Game/ScriptHelper.h"
#include "logic/Scenario/Script/MOBHelper.h"
#include "logic/Scenario/Script/ScriptApi_AIHelper.h"
#include "logic/Scenario/Script/ScriptApi_MOBHelper.h"
#include "logic/Scenario/Script/ScriptArguments.h"
#include "logic/Scenario/Script/ScriptApi.h"
#include "zorez/Text/CodePage.h"

namespace logic {

namespace {

using script::ArgBool;
using script::ArgFloat;
using script::ArgInt;
using script::ArgMilliseconds;

// Held as a float so that the product in Radians is computed in float as well.
constexpr float kRadiansPerDegree = 0.017453292f;

// Raises a script error for anything but a live helper's "MOB"; call it before making any object.
MOBHelper* Self(lua_State* L) { return CheckScriptHelperPart(L, "MOBHelper")->GetMOB(); }

// The text is read in its narrow form and widened here; the helper's methods take wide strings.
kv::kvString Wide(lua_State* L, int index) { return kv::NarrowToWide(script::ArgText(L, index)); }
// For angles that scripts give in degrees: 90 becomes about 1.5708.
float Radians(lua_State* L, int index) { return ArgFloat(L, index) * kRadiansPerDegree; }

// The helper's answer goes back to the script as a number. Argument 5 is in seconds and reaches
// the helper as milliseconds.
int FLCreateCompany(lua_State* L) {
  MOBHelper* self = Self(L);
  lua_pushnumber(L, self->FLCreateCompany(Wide(L, 2), ArgInt(L, 3), Wide(L, 4), ArgMilliseconds(L, 5)));
  return 1;
}
int FLGetCompanyPosition(lua_State* L) {
  const common::PointT<float> at = Self(L)->FLGetCompanyPosition(ArgInt(L, 2));
  // The position goes back as one point value, not as two numbers, hence the result count of 1.
  PushScriptPoint(L, at.x, at.y);
  return 1;
}
// A nil (or missing) prototype keeps the record's; any text, the empty one too, replaces it.
int FLCreateLogicUnitsFromFL(lua_State* L) {
  MOBHelper* self = Self(L);
  // lua_isstring is also true for a number, so 5 replaces the prototype with "5"; a boolean or a
  // table keeps the record's, just as nil does.
  const std::optional<kv::kvString> prototype =
      lua_isstring(L, 5) ? std::optional<kv::kvString>(Wide(L, 5)) : std::nullopt;
  self->FLCreateLogicUnitsFromFL(ArgInt(L, 2), ArgInt(L, 3), ArgInt(L, 4), prototype, ArgMilliseconds(L, 6));
  return 0;
}
int FLMoveCompany(lua_State* L) {
  Self(L)->FLMoveCompany(ArgInt(L, 2), Wide(L, 3), ArgMilliseconds(L, 4));
  return 0;
}
int FLMoveCompany_transform(lua_State* L) {
  // Only argument 6 is an angle and converted; arguments 4 and 5 pass through as plain floats.
  Self(L)->FLMoveCompany_transform(ArgInt(L, 2), Wide(L, 3), ArgFloat(L, 4), ArgFloat(L, 5), Radians(L, 6),
                                   ArgMilliseconds(L, 7));
  return 0;
}
int FLAddMovePath(lua_State* L) {
  Self(L)->FLAddMovePath(ArgInt(L, 2), Wide(L, 3));
  return 0;
}
int FLMoveCompanyLinkTo(lua_State* L) {
  // Arguments 5 and 6 are two separate times, each converted from seconds on its own.
  Self(L)->FLMoveCompanyLinkTo(ArgInt(L, 2), Wide(L, 3), ArgInt(L, 4), ArgMilliseconds(L, 5), ArgMilliseconds(L, 6));
  return 0;
}
// Two bindings under one name: the attack for exactly (helper, number, text, number, number,
// number); any other call reaches the second, which does nothing.
int FLAttackRange(lua_State* L) {
  // Runs before the match test, so a wrong helper raises an error even for a call that would
  // otherwise do nothing.
  MOBHelper* self = Self(L);
  // Lua's tests are lenient about numeric text, so "3" passes as a number and 3 as a text. The
  // last test wants no seventh argument at all: an explicit nil there makes the call do nothing.
  const bool matches = lua_isnumber(L, 2) && lua_isstring(L, 3) && lua_isnumber(L, 4) && lua_isnumber(L, 5) &&
                       lua_isnumber(L, 6) && lua_isnone(L, 7);
  if (matches) self->FLAttackRange(ArgInt(L, 2), Wide(L, 3), ArgFloat(L, 4), ArgFloat(L, 5), ArgMilliseconds(L, 6));
  return 0;
}
int FLFire(lua_State* L) {
  Self(L)->FLFire(ArgInt(L, 2), ArgMilliseconds(L, 3));
  return 0;
}
int FLChangeState(lua_State* L) {
  // The company's state is a number, whereas FLChangeUnitState takes a text for the state of a
  // unit.
  Self(L)->FLChangeState(ArgInt(L, 2), ArgInt(L, 3), ArgMilliseconds(L, 4));
  return 0;
}
int FLRotateWeapon(lua_State* L) {
  // Argument 4 is in degrees and argument 5 in seconds; both are converted before the helper sees
  // them.
  Self(L)->FLRotateWeapon(ArgInt(L, 2), ArgInt(L, 3), Radians(L, 4), ArgMilliseconds(L, 5));
  return 0;
}
int FLKillCompany(lua_State* L) {
  Self(L)->FLKillCompany(ArgInt(L, 2), ArgBool(L, 3), ArgMilliseconds(L, 4));
  return 0;
}
int FLDeleteCompany(lua_State* L) {
  Self(L)->FLDeleteCompany(ArgInt(L, 2), ArgMilliseconds(L, 3));
  return 0;
}
int FLPlayEffect(lua_State* L) {
  Self(L)->FLPlayEffect(ArgInt(L, 2), ArgInt(L, 3), Wide(L, 4), ArgMilliseconds(L, 5));
  return 0;
}
int FLPlayAnimation(lua_State* L) {
  // Both trailing arguments are times in seconds, and 0.25 becomes 250.
  Self(L)->FLPlayAnimation(ArgInt(L, 2), Wide(L, 3), ArgMilliseconds(L, 4), ArgMilliseconds(L, 5));
  return 0;
}
int FLChangeUnitState(lua_State* L) {
  Self(L)->FLChangeUnitState(ArgInt(L, 2), ArgInt(L, 3), Wide(L, 4), ArgMilliseconds(L, 5));
  return 0;
}
int FLDamageUnit(lua_State* L) {
  // Damage is a whole number by the time it leaves here, so a fraction such as 0.9 counts as 0.
  Self(L)->FLDamageUnit(ArgInt(L, 2), ArgInt(L, 3), ArgInt(L, 4), ArgMilliseconds(L, 5));
  return 0;
}
int FLCollapseBuilding(lua_State* L) {
  // Only the check is wanted: the call below is static and needs no helper object.
  Self(L);
  MOBHelper::FLCollapseBuilding(Wide(L, 2), ArgInt(L, 3), ArgMilliseconds(L, 4));
  return 0;
}

// Ends in a null row because MOBHelperMethods copies rows until it meets a null name.
const luaL_Reg kMethods[] = {
    {"FLCreateCompany", FLCreateCompany},
    {"FLGetCompanyPosition", FLGetCompanyPosition},
    {"FLCreateLogicUnitsFromFL", FLCreateLogicUnitsFromFL},
    {"FLMoveCompany", FLMoveCompany},
    {"FLMoveCompany_transform", FLMoveCompany_transform},
    {"FLAddMovePath", FLAddMovePath},
    {"FLMoveCompanyLinkTo", FLMoveCompanyLinkTo},
    {"FLAttackRange", FLAttackRange},
    {"FLFire", FLFire},
    {"FLChangeState", FLChangeState},
    {"FLRotateWeapon", FLRotateWeapon},
    {"FLKillCompany", FLKillCompany},
    {"FLDeleteCompany", FLDeleteCompany},
    {"FLPlayEffect", FLPlayEffect},
    {"FLPlayAnimation", FLPlayAnimation},
    {"FLChangeUnitState", FLChangeUnitState},
    {"FLDamageUnit", FLDamageUnit},
    {"FLCollapseBuilding", FLCollapseBuilding},
    {nullptr, nullptr},
};

}  // namespace

// Points at the constant table itself, which lives as long as the program, so the caller has
// nothing to free.
const luaL_Reg* MOBHelperFLMethods() { return kMethods; }

}  // namespace logic
