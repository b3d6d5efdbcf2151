#include "logic/Orders/DamageTaggedBuilding.h"

#include "logic/Movement/Grid.h"
#include "zorez/Log/kvLog.h"

namespace logic::cmd::control {

void DamageTaggedBuilding::Serialize(kv::Archive& ar) {
  ar.BaseClass<ControlBase>(*this).Member("m_tag", m_tag).Member("m_damage", m_damage).Member("m_delay", m_delay);
}

void DamageTaggedBuilding::Apply(CombatState& state) {
  const int32_t entityID = state.m_grid->getTaggedEntityID(m_tag);
  if (!state.m_grid->hasMapEntity(entityID)) {
    kv::kvLog::Error(u"Building (with tag = %s) already dead, or not loaded", m_tag.c_str());
    return;
  }
  state.DamageMapEntity(entityID, m_damage, false);
}

}  // namespace logic::cmd::control
