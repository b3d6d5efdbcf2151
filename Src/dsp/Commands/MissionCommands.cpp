/*
 * Sends the objective-marker commands to the floating-marker manager of their combatant's HUD, and
 * passes instant entity removal and the playable zone to the dispatcher's Step. The marker
 * commands share one helper that looks the manager up afresh on each run and turns the outcome
 * into the finished flag. The clones and saved forms list their fields by hand, so a new field has
 * to be added to both.
 */
#include "dsp/Commands/MissionCommands.h"

#include "dsp/Commands/CmdDispatcherBase.h"
#include "app/Process/CombatAlerts.h"
#include "zorez/Archive/ArchiveItems.h"

namespace dsp::cmd {

namespace {

// The marker manager of the combatant's HUD, when it is there. noHud: the command is to end.
app::FloatingMarkerManager* FindMarkerManager(int32_t combatant, bool& noHud) {
  app::CombatAlerts* combat = app::CombatAlerts::Current();
  kv::XWin* hud = combat != nullptr ? combat->GetCombatantHud(combatant) : nullptr;
  // A null result has two meanings, and this flag separates them: no HUD ends the command, while a
  // HUD without the manager makes it wait. No current CombatAlerts counts as no HUD.
  noHud = hud == nullptr;
  // A child of that name but of another class also gives null here, so the command waits as if the
  // manager were not there.
  return hud != nullptr ? dynamic_cast<app::FloatingMarkerManager*>(
                              hud->FindChildByName(app::FloatingMarkerManager::kName, false))
                        : nullptr;
}

// The action runs at most once per call, and only in a call that returns true, so a waiting
// command has changed nothing and can simply run again.
template <class Action>
bool OnMarkerManager(int32_t combatant, Action action) {
  bool noHud = false;
  app::FloatingMarkerManager* manager = FindMarkerManager(combatant, noHud);
  if (noHud) return true;
  if (manager == nullptr) return false;
  action(*manager);
  return true;
}

}  // namespace

bool ObjectiveAttachMapPoint::Process(CmdDispatcherBase* /*dispatcher*/) {
  // Capturing this is sound because the action runs inside the call and is not kept.
  return OnMarkerManager(m_marker.combatantID, [this](app::FloatingMarkerManager& manager) {
    manager.AttachMapPoint(m_marker.objectiveID, m_point.x, m_point.y, m_height, m_marker.markerIndex);
  });
}

// The order is this command's own: combatant, index, objective, where the group and tagged-object
// commands begin with the objective. All three are int32_t, so a swapped pair would load without a
// type mismatch and give wrong ids.
void ObjectiveAttachMapPoint::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this)
      .Unnamed(m_marker.combatantID)
      .Unnamed(m_marker.markerIndex)
      .Unnamed(m_marker.objectiveID)
      .Unnamed(m_point)
      .Unnamed(m_height);
}

bool ObjectiveAttachGroup::Process(CmdDispatcherBase* /*dispatcher*/) {
  return OnMarkerManager(m_marker.combatantID, [this](app::FloatingMarkerManager& manager) {
    manager.AttachGroup(m_marker.objectiveID, m_companyIDs, m_marker.markerIndex);
  });
}

void ObjectiveAttachGroup::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this)
      .Unnamed(m_marker.objectiveID)
      .Unnamed(m_marker.markerIndex)
      .Unnamed(m_marker.combatantID)
      .Unnamed(m_companyIDs);
}

bool ObjectiveAttachTaggedObject::Process(CmdDispatcherBase* /*dispatcher*/) {
  return OnMarkerManager(m_marker.combatantID, [this](app::FloatingMarkerManager& manager) {
    manager.AttachTaggedObject(m_marker.objectiveID, m_height, m_mapEntityIDs, m_marker.markerIndex);
  });
}

void ObjectiveAttachTaggedObject::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this)
      .Unnamed(m_marker.objectiveID)
      .Unnamed(m_marker.markerIndex)
      .Unnamed(m_marker.combatantID)
      .Unnamed(m_height)
      .Unnamed(m_mapEntityIDs);
}

bool RemoveObjectiveMarker::Process(CmdDispatcherBase* /*dispatcher*/) {
  return OnMarkerManager(combatantID, [this](app::FloatingMarkerManager& manager) { manager.RemoveMarker(markerIndex); });
}

void RemoveObjectiveMarker::Serialize(kv::Archive& ar) {
  // The combatant is saved first, although the constructor takes the marker first.
  ar.BaseClass<CmdBase>(*this).Unnamed(combatantID).Unnamed(markerIndex);
}

// Copies this class's own fields only; the CmdBase part of the copy is newly constructed. The
// other field-by-field clones below do the same.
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
  // The copy gets its own list, so later changes to one command's companies do not reach the
  // other.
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

// Step may need several runs. The progress between them is in m_Phase, a member, so it survives
// from one call to the next and through a save.
bool SetPlayableZone::Process(CmdDispatcherBase* dispatcher) { return dispatcher == nullptr || dispatcher->Step(*this); }

void SetPlayableZone::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this);
  ar.Member("m_points", m_points)
      .Member("m_minimap", m_minimap)
      .Member("m_Phase", m_Phase)
      .Member("m_texture", m_texture)
      .Member("m_width", m_width)
      .Member("m_length", m_length)
      .Member("m_combatantID", m_combatantID);
}

CmdBase* SetPlayableZone::Clone() const {
  auto* copy = new SetPlayableZone();
  // The phase is copied too: a copy taken at phase 10 starts at 10 and does not go through the
  // build phase 0 again.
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
