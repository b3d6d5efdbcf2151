// The integer codes that data files name as "$NAME", one family per prefix. The values are the
// codes of the subsystems that own each family and must match what those subsystems use.
#include "zorez/Data/kvDataTypes.h"

namespace kv {
namespace {

// Names stand without the "$", which ParseValue strips before the lookup: "$SUC_TANKS" searches
// for SUC_TANKS and gives 2. Each name must be unique, as the lookup table keeps the first of two
// equal ones. Values may repeat, as with UC_PILLBOX and UC_PILLBOX_BODYLESS (both 5374018), and
// rows need not follow value order, because nothing searches by value. Spellings are part of the
// data format: if a row such as UA_RUNING_DEATH is renamed, data using the old name gets a logged
// error and plain text instead of 5.
constexpr NamedConstant kConstants[] = {
    {u"CT_PLAYER", 0}, {u"CT_NEUTRAL", 1}, {u"CT_ALLY", 2}, {u"CT_ENEMY", 3},
    {u"SUC_INFANTRY", 1}, {u"SUC_TANKS", 2}, {u"SUC_ARTILLERY", 3}, {u"SUC_ROCKET_LAUNCHER", 5},
    {u"SUC_TRANSPORT", 7}, {u"SUC_AIRPLANES", 6}, {u"SUC_SELF_PROPELLED", 4},
    {u"SMR_EXCELLENT", 1}, {u"SMR_VERY_GOOD", 2}, {u"SMR_GOOD", 3}, {u"SMR_MEDIOCRE", 4},
    {u"UC_INFANTRY", 491777}, {u"UC_ANTIAIRCRAFT", 6312211}, {u"UC_ANTIAIRCRAFT_LVEHICLE", 151587},
    {u"UC_ARTILLERY", 4112659}, {u"UC_ROCKET_ARTILLERY", 20635923}, {u"UC_ROCKET_VEHICLE", 19521571},
    {u"UC_MEDIUM_TANK", 10764338}, {u"UC_HEAVY_TANK", 10764354}, {u"UC_TRUCK", 16931}, {u"UC_AFV", 279075},
    {u"UC_AIRCRAFT", 84}, {u"UC_CALLIOPE", 28065842}, {u"UC_PILLBOX_PASSIVE", 24272962},
    {u"UC_PILLBOX", 5374018}, {u"UC_PILLBOX_BODYLESS", 5374018}, {u"UC_DEFAULT", 2},
    {u"RCT_ARTILLERY", 2}, {u"RCT_AVIATION", 1}, {u"RCT_COMPANY", 3}, {u"RCT_PARATROOPERS", 4},
    {u"RCT_TECNICAL", 5},
    {u"SHO_NONE", 0}, {u"SHO_ATTACHABLE_TO_ROAD", 1},
    {u"GIIT_STAND_TANK", 1}, {u"GIIT_MOVE_TANK", 2}, {u"GIIT_MOVE_INFANTRY", 9}, {u"GIIT_STAND_INFANTRY", 10},
    {u"GIIT_SHOT_INFANTRY", 11}, {u"GIIT_SHOT_GRENADE_INFANTRY", 12}, {u"GIIT_TF_ATTACK", 4},
    {u"GIIT_DEFAULT", 5}, {u"GIIT_EXPLOSION", 6}, {u"GIIT_DEATH", 7}, {u"GIIT_CANNON_SHOT", 8},
    {u"GIIT_AIR_ATTACK", 13}, {u"GIIT_ANTIAIRCRAFT_SHOT", 24}, {u"GIIT_AIR_ATTACK_DEST", 14},
    {u"GIIT_PASSIVE_ATTACKER_SHOT", 15}, {u"GIIT_PASSIVE_ATTACKER_DEST", 16},
    {u"GIIT_PASSIVE_ATTACKER_STAND", 17}, {u"GIIT_PASSIVE_ATTACKER_MOVE", 18},
    {u"GIIT_TRANSPORT_STAND", 19}, {u"GIIT_TRANSPORT_MOVE", 20}, {u"GIIT_SHOT_TANK", 3},
    {u"GIIT_CANNON_MOVE", 21}, {u"GIIT_INACTION", 22}, {u"GIIT_CONTROL_POINT_CAPTURE", 23},
    {u"FBT_OFF", 0}, {u"FBT_MOVE_ALONG_TRAJECTORY", 1}, {u"FBT_CLOSING_UP", 2},
    {u"FBT_MOVE_OVER_FORCES", 3}, {u"FBT_BACK_TO_HORIZONTAL", 4},
    {u"TAT_NONE", 0}, {u"TAT_UNIT", 1}, {u"TAT_WEAPON", 2},
    {u"UFS_NONE", 0}, {u"UFS_PRIMARY_NORMAL", 1}, {u"UFS_SECONDARY_NORMAL", 2},
    {u"UFS_PRIMARY_CIRCULAR", 257}, {u"UFS_SECONDARY_CIRCULAR", 258},
    {u"IOT_STRAIGHT", 0}, {u"IOT_NORMAL", 1}, {u"IOT_ABSOLUTE_Y", 2},
    {u"UA_DEFAULT", 1}, {u"UA_LIGHT_HIT", 2}, {u"UA_HEAVY_HIT", 3}, {u"UA_DEATH", 4},
    {u"UA_RUNING_DEATH", 5}, {u"UA_IDLE", 6}, {u"UA_FIRING_IDLE", 7}, {u"UA_RUN_STAGE1", 8},
    {u"UA_RUN", 9}, {u"UA_TURN_LEFT", 10}, {u"UA_TURN_RIGHT", 11}, {u"UA_RUN_STAGE3", 12},
    {u"UA_FIRING_DEFAULT", 13}, {u"UA_FIRE0_STAGE1", 14}, {u"UA_FIRE0_STAGE2", 16},
    {u"UA_FIRE0_STAGE3", 18}, {u"UA_FIRE1_STAGE1", 15}, {u"UA_FIRE1_STAGE2", 17},
    {u"UA_FIRE1_STAGE3", 19}, {u"UA_STATE_BEGIN", 20}, {u"UA_STATE_END", 21},
    {u"UA_PARACHUTE_STAGE1", 22}, {u"UA_PARACHUTE_STAGE2", 23}, {u"UA_SPECIAL1", 24},
    {u"UA_SPECIAL2", 25},
    {u"UE_INIT", 1}, {u"UE_INIT_NIGHT", 2}, {u"UE_DEATH", 3}, {u"UE_DEATH_IN_AIR", 4},
    {u"UE_RUN_GROUND", 5}, {u"UE_RUN_WATER", 6}, {u"UE_RUN_BACK_GROUND", 7}, {u"UE_RUN_BACK_WATER", 8},
    {u"UE_START", 11}, {u"UE_STOP", 12}, {u"UE_DAMAGED", 13},
    {u"WE_INDIRECT_HIT_VEHICLE", 1}, {u"WE_INDIRECT_HIT_BODY", 2}, {u"WE_HIT_GROUND", 3},
    {u"WE_HIT_WATER", 4}, {u"WE_HIT_GRASS", 6}, {u"WE_HIT_SWAMP", 7}, {u"WE_HIT_VEHICLE", 5},
    {u"WE_TRACE", 8}, {u"WE_FIRE", 9},
    {u"DE_INIT", 1}, {u"DE_DAMAGED", 2}, {u"DE_DEATH", 3}, {u"DE_SUBSTITUTION", 4}, {u"DE_FINAL_DEATH", 5},
    {u"DE_DAMAGE_STATE1", 6}, {u"DE_DAMAGE_STATE2", 7}, {u"DE_DAMAGE_STATE3", 8}, {u"DE_DAMAGE_STATE4", 9},
    {u"DE_DAMAGE_STATE5", 10}, {u"DE_DAMAGE_STATE6", 11}, {u"DE_DAMAGE_STATE7", 12},
    {u"DE_DAMAGE_STATE8", 13}, {u"DE_DAMAGE_STATE9", 14}, {u"DE_DAMAGE_STATE10", 15},
    {u"SND_TT_GRASS", 0}, {u"SND_TT_FOREST", 1}, {u"SND_TT_SWAMP", 2}, {u"SND_TT_WATER", 3},
    {u"SND_TT_HEAVEN", 4},
};

}  // namespace

// The span covers the whole array and takes its length from it, so a new row needs no count
// changed elsewhere. The array is constexpr with static storage: it is ready before other files'
// static initialisers run, which matters because one of them may be the first to touch the
// registry, and the span stays valid until the program ends. The registry walks it once, while it
// is being built, and copies each name and value into its own table. A value outside int32_t would
// not compile, since braces forbid narrowing.
std::span<const NamedConstant> SystemConstants() { return kConstants; }

}  // namespace kv
