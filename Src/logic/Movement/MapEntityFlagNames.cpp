/*
 * Turns single flag bits into names with two constant tables and a linear search over the table
 * the caller passes. The accessors return views of static arrays, so spans and names stay valid
 * while the program runs. A bit means different things in the two words: 0x1 is
 * MPF_IMPASSABILITY_INFANTRY in one and EPF_DESTROYED_BY_HEAVY_VEHICLE in the other.
 */
#include "logic/Movement/MapEntityFlagNames.h"

#include <iterator>

namespace logic {

namespace {

// The bits have gaps; 0x8, for instance, has no entry.
constexpr MapEntityFlagName kMapProperties[] = {
    {0x1, u"MPF_IMPASSABILITY_INFANTRY"},
    {0x2, u"MPF_IMPASSABILITY_HEAVY_VEHICLE"},
    {0x4, u"MPF_IMPASSABILITY_LIGHT_VEHICLE"},
    {0x20, u"MPF_PROJECTILE_OBSTACLE"},
    {0x400, u"MPF_INCREASE_FIRE"},
    {0x800, u"MPF_DECREASE_SPEED"},
    {0x8000, u"MPF_TERRAIN_WATER"},
    {0x20000, u"MPF_TERRAIN_GRASS"},
    {0x100000, u"MPF_TERRAIN_SWAMP"},
    {0x400000, u"MPF_FORTIFICATION"},
    {0x800000, u"MPF_SMALL_OBSTACLE"},
    {0x1000000, u"MPF_GROW_HEAVY_GRAPH"},
    {0x2000000, u"MPF_INFANTRY_JUMP"},
    {0x20000000, u"MPF_AREA_NARROW_PATH"},
    {0x40000000, u"MPF_AREA_DIRECT_MOVE"},
};

constexpr MapEntityFlagName kEntityProperties[] = {
    {0x1, u"EPF_DESTROYED_BY_HEAVY_VEHICLE"},
    {0x2, u"EPF_FALLING_TREE"},
    {0x4, u"EPF_PHYSICS"},
    {0x8, u"EPF_FORT_DISABLE_ACTIVITY"},
    {0x10, u"EPF_FORT_DIE_WITH_UNITS"},
    {0x20, u"EPF_HAS_DEAD_BODY"},
    {0x40, u"EPF_SELF_DESTRUCTIVE"},
    {0x80, u"EPF_DEAD_BODY"},
    {0x100, u"EPF_MAP_ENTITY_DEAD_BODY"},
    {0x200, u"EPF_DONT_REMOVE_MAP_ENTITY"},
    {0x400, u"EPF_DESTROYED_BY_LIGHT_VEHICLE"},
    {0x800, u"EPF_INCREASE_DAMAGE_POWER"},
};

}  // namespace

std::span<const MapEntityFlagName> MapPropertyFlagNames() { return kMapProperties; }
std::span<const MapEntityFlagName> EntityPropertyFlagNames() { return kEntityProperties; }

// Entries are compared for equality, so a combined value such as 0x3 finds nothing; callers pass
// one bit at a time.
const char16_t* FindMapEntityFlagName(std::span<const MapEntityFlagName> table, uint32_t bit) {
  for (const MapEntityFlagName& entry : table)
    if (entry.bit == bit) return entry.name;
  return nullptr;
}

}  // namespace logic
