#pragma once
// logic::UnitsIntersections: the cache of which unit pairs lie in one region, run periodically by
// its repeater. Only its period, step, dirty mark and serializer are here yet; the regions and the
// pair cache come with the units subsystem.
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
  // The table's saved members; none yet.
  void Serialize(kv::Archive&) {}

 private:
  bool m_dirty = false;
};

}  // namespace logic
