#include "dsp/Commands/MissionCommands.h"

#include "dsp/Commands/CmdDispatcherBase.h"

namespace dsp::cmd {

CmdBase* ObjectiveAttachMapPoint::Clone() const {
  auto* copy = new ObjectiveAttachMapPoint();
  copy->m_marker = m_marker;
  copy->m_point = m_point;
  copy->m_height = m_height;
  return copy;
}

CmdBase* ObjectiveAttachGroup::Clone() const {
  auto* copy = new ObjectiveAttachGroup();
  copy->m_marker = m_marker;
  copy->m_companyIDs = m_companyIDs;
  return copy;
}

CmdBase* ObjectiveAttachTaggedObject::Clone() const {
  auto* copy = new ObjectiveAttachTaggedObject();
  copy->m_marker = m_marker;
  copy->m_height = m_height;
  copy->m_mapEntityIDs = m_mapEntityIDs;
  return copy;
}

bool DestroyMapEntityInstantly::Process(CmdDispatcherBase* dispatcher) {
  return dispatcher == nullptr || dispatcher->Step(*this);
}

void DestroyMapEntityInstantly::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this);
  ar.Unnamed(m_zLogicalID);
}

CmdBase* SetPlayableZone::Clone() const {
  auto* copy = new SetPlayableZone();
  copy->m_Phase = m_Phase;
  copy->m_points = m_points;
  copy->m_minimap = m_minimap;
  copy->m_texture = m_texture;
  copy->m_width = m_width;
  copy->m_length = m_length;
  copy->m_combatantID = m_combatantID;
  return copy;
}

}  // namespace dsp::cmd
