// The unit's side of a hit: which armour faces the point the hit comes from.
#include <set>

#include "logic/Game/FloatMath.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"
#include "zorez/Log/kvLog.h"

namespace logic {

namespace {

// cos(pi / 4) in single precision: the edge between the front (or rear) and the sides.
constexpr float kCosQuarterPi = 0.70710677f;

// The armour value to divide by: a value of 0 or less (or not a number) would make the damage
// infinite and its conversion to an integer undefined, so it counts as 1, reported once for each
// prototype.
float UsableArmour(float armour, const UnitPrototype& prototype) {
  if (armour > 0.0f) return armour;
  static std::set<const UnitPrototype*> reported;  // logic thread only
  if (reported.insert(&prototype).second)
    kv::kvLog::ErrorA("Unit::armourToward: armour %g of unit prototype %s is not positive; 1 is used",
                      static_cast<double>(armour), prototype.name.ToNarrow().c_str());
  return 1.0f;
}

}  // namespace

float Unit::armourToward(float x, float y) const {
  const UnitPrototype& prototype = *getPrototype();
  const UnitStateInfo& state = prototype.getState(m_StateID);
  const float bearing = FloatAtan2(y - m_position.y, x - m_position.x);
  const float c = FloatCos(m_position.heading - bearing);
  if (c > kCosQuarterPi) return UsableArmour(state.armor_front, prototype);
  if (c <= -kCosQuarterPi) return UsableArmour(state.armor_rear, prototype);
  return UsableArmour(state.armor_side, prototype);
}

}  // namespace logic
