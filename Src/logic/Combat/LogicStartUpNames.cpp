/*
 * Publishes the logic's named integer constants and its console variables at start-up.
 * RegisterLogicStartUpNames passes the constant table to kvDataManager row by row, calls
 * RegisterMapEntityDataTypes and finally has the console variables built. LogicNamedConstants
 * exposes the same table for reading, and callers of GetLogicConsoleVariables share one object.
 */
#include "logic/Combat/LogicStartUpNames.h"


#include "logic/Movement/MapEntityDataTypes.h"
#include "zorez/CommandLine/kvCommandLine.h"
#include "zorez/Data/Variant.h"
#include "zorez/Data/kvDataManager.h"

namespace logic {
namespace {

// Values are written out because row order does not give them: SUC_TRANSPORT (7) stands before
// SUC_AIRPLANES (6). A value does not lead back to one name either, since UC_PILLBOX and
// UC_PILLBOX_BODYLESS are both 0x520042 and small numbers recur across the families.
constexpr LogicNamedConstant kNamedConstants[] = {
    // Relation of a combatant to the viewer (the colour profiles' combat type).
    {u"CT_PLAYER", 0},
    {u"CT_NEUTRAL", 1},
    {u"CT_ALLY", 2},
    {u"CT_ENEMY", 3},
    // Unit classes of the battle statistics.
    {u"SUC_INFANTRY", 1},
    {u"SUC_TANKS", 2},
    {u"SUC_ARTILLERY", 3},
    {u"SUC_ROCKET_LAUNCHER", 5},
    {u"SUC_TRANSPORT", 7},
    {u"SUC_AIRPLANES", 6},
    {u"SUC_SELF_PROPELLED", 4},
    // Mission ratings.
    {u"SMR_EXCELLENT", 1},
    {u"SMR_VERY_GOOD", 2},
    {u"SMR_GOOD", 3},
    {u"SMR_MEDIOCRE", 4},
    // Unit classes of unit prototypes, bit-coded.
    {u"UC_INFANTRY", 0x78101},
    {u"UC_ANTIAIRCRAFT", 0x605113},
    {u"UC_ANTIAIRCRAFT_LVEHICLE", 0x25023},
    {u"UC_ARTILLERY", 0x3EC113},
    {u"UC_ROCKET_ARTILLERY", 0x13AE113},
    {u"UC_ROCKET_VEHICLE", 0x129E023},
    {u"UC_MEDIUM_TANK", 0xA44032},
    {u"UC_HEAVY_TANK", 0xA44042},
    {u"UC_TRUCK", 0x4223},
    {u"UC_AFV", 0x44223},
    {u"UC_AIRCRAFT", 0x54},
    {u"UC_CALLIOPE", 0x1AC4032},
    {u"UC_PILLBOX_PASSIVE", 0x1726042},
    {u"UC_PILLBOX", 0x520042},
    {u"UC_PILLBOX_BODYLESS", 0x520042},
    {u"UC_DEFAULT", 2},
    // Reinforcement types of company prototypes ("TECNICAL" is the data's spelling).
    {u"RCT_ARTILLERY", 2},
    {u"RCT_AVIATION", 1},
    {u"RCT_COMPANY", 3},
    {u"RCT_PARATROOPERS", 4},
    {u"RCT_TECNICAL", 5},
    // Options of formation shapes.
    {u"SHO_NONE", 0},
    {u"SHO_ATTACHABLE_TO_ROAD", 1},
};

}  // namespace

// The span views a constant array with static storage, so it stays valid for the whole run and
// copies nothing.
std::span<const LogicNamedConstant> LogicNamedConstants() { return kNamedConstants; }

// Delegates to the constructor below with the process-wide command line; the other overload lets a
// caller supply its own.
LogicConsoleVariables::LogicConsoleVariables() : LogicConsoleVariables(kv::kvCommandLine::Instance()) {}

// Each variable takes its default, its name as UTF-16 and as narrow text, and the command line.
// The two spellings agree in every row, so a rename has to change both. The default of
// max_disposition_bytes works out to 4194304.
LogicConsoleVariables::LogicConsoleVariables(const kv::kvCommandLine& commandLine)
    : g_border_width(1.5f, u"g_border_width", "g_border_width", commandLine),
      g_border_length(10.0f, u"g_border_length", "g_border_length", commandLine),
      parachute_plane_V(20.0f, u"parachute_plane_V", "parachute_plane_V", commandLine),
      parachute_falling_percent(80, u"parachute_falling_percent", "parachute_falling_percent", commandLine),
      parachute_falling_time(15.0f, u"parachute_falling_time", "parachute_falling_time", commandLine),
      update_finaldest_tank_points(5000, u"update_finaldest_tank_points", "update_finaldest_tank_points", commandLine),
      max_speed_of_origin_forward(5.0f, u"max_speed_of_origin_forward", "max_speed_of_origin_forward", commandLine),
      min_speed_of_origin_forward(5.0f, u"min_speed_of_origin_forward", "min_speed_of_origin_forward", commandLine),
      max_speed_of_origin_backward(5.0f, u"max_speed_of_origin_backward", "max_speed_of_origin_backward", commandLine),
      min_speed_of_origin_backward(5.0f, u"min_speed_of_origin_backward", "min_speed_of_origin_backward", commandLine),
      max_speed_of_origin_sideways(5.0f, u"max_speed_of_origin_sideways", "max_speed_of_origin_sideways", commandLine),
      min_speed_of_origin_sideways(5.0f, u"min_speed_of_origin_sideways", "min_speed_of_origin_sideways", commandLine),
      use_assault_airstrike(false, u"use_assault_airstrike", "use_assault_airstrike", commandLine),
      assault_airstrike_r(100.0f, u"assault_airstrike_r", "assault_airstrike_r", commandLine),
      max_disposition_bytes(4 * 1024 * 1024, u"max_disposition_bytes", "max_disposition_bytes", commandLine) {}

LogicConsoleVariables& GetLogicConsoleVariables() {
  // Built on the first call, which is also when the command line instance is fetched; later calls
  // return the same object, so a change made through the reference is seen by all callers.
  static LogicConsoleVariables variables;
  return variables;
}

void RegisterLogicStartUpNames() {
  // The framework's table already holds these names with the same values; registering them here
  // keeps the logic's own list authoritative for its families.
  for (const LogicNamedConstant& constant : kNamedConstants) {
    kv::kvDataManager::RegisterNamedConstant(constant.name, Variant::fromInt(constant.value));
  }
  RegisterMapEntityDataTypes();
  // The result is dropped on purpose: the call is made to construct the variables now, where
  // otherwise they would not exist until some other code first asked for them.
  GetLogicConsoleVariables();
}

}  // namespace logic
