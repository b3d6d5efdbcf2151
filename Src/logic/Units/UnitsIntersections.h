#pragma once
// logic::UnitsIntersections: the cache of which unit pairs lie in one region, run periodically by
// its repeater, and the largest weapon range of the battle, which sizes the regions. Only its
// period, step, dirty mark, the range and the pair test's interface are here yet; the regions and
// the pair cache come later. Until then no pair is blocked, as on maps without projectile
// obstacles.
// Rules: logic thread only; owned by the combat state.
#include <cstdint>

#include "zorez/Archive/Archive.h"

namespace logic {

class CombatState;

class UnitsIntersections {
 public:
  static constexpr const char* kTypeName = "class logic::UnitsIntersections";

  int32_t GetPeriod() { return 250; }
  // One periodic step; nothing yet.
  void Step(CombatState&) {}
  // Asks for a rebuild at the next step.
  void markDirty() { m_dirty = true; }
  bool isDirty() const { return m_dirty; }
  // Whether the two units lie in one region (the pair in either order); no regions exist yet, so
  // no pair does.
  bool test(int32_t, int32_t) const { return false; }
  // Keeps the largest range offered; a larger one drops the pair cache and asks for a rebuild.
  void registerWeaponRange(float range) {
    if (!(range > m_maxWeaponRange)) return;
    m_maxWeaponRange = range;
    markDirty();
  }
  float getMaxWeaponRange() const { return m_maxWeaponRange; }
  // The table's saved members; none yet.
  void Serialize(kv::Archive&) {}

 private:
  bool m_dirty = false;
  float m_maxWeaponRange = 0.0f;
};

}  // namespace logic
