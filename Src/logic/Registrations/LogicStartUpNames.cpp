#include "logic/Registrations/LogicStartUpNames.h"


#include "dsp/Commands/GameTweakables.h"
#include "logic/Movement/MapEntityDataTypes.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "zorez/Data/Variant.h"
#include "zorez/Data/kvDataManager.h"

namespace logic {
namespace {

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

std::span<const LogicNamedConstant> LogicNamedConstants() { return kNamedConstants; }

void RegisterLogicStartUpNames() {
  // The framework's table already holds these names with the same values; registering them here
  // keeps the logic's own list authoritative for its families.
  for (const LogicNamedConstant& constant : kNamedConstants) {
    kv::kvDataManager::RegisterNamedConstant(constant.name, Variant::fromInt(constant.value));
  }
  RegisterMapEntityDataTypes();
  GetLogicConsoleVariables();
  // The capture rule's tweakable stays as it is while a multiplayer game runs.
  dsp::SetBattleRuleChangeGuard(&ScenarioTracker::refusesCaptureRuleChange);
}

}  // namespace logic
