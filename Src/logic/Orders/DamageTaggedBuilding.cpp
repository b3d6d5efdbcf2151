/*
 * Archives the command's fields by name; m_delay is only carried here, and
 * DelayedDamageTaggedBuilding::Apply adds it to the game time to get the due time.
 */
#include "logic/Orders/DamageTaggedBuilding.h"

#include "zorez/Log/kvLog.h"

namespace logic::cmd::control {

void DamageTaggedBuilding::Serialize(kv::Archive& ar) {
  ar.BaseClass<ControlBase>(*this).Member("m_tag", m_tag).Member("m_damage", m_damage).Member("m_delay", m_delay);
}

void DamageTaggedBuilding::Apply(CombatState& /*state*/) {
  kv::kvLog::Error(u"DamageTaggedBuilding: not built yet");
}

}  // namespace logic::cmd::control
