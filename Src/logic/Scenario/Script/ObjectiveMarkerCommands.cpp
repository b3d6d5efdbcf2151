/*
 * Ties objectives to control points, map points, companies or tagged objects, and removes their
 * markers. Attaching or detaching a control point changes the scenario tracker, whereas the other
 * commands leave the battle as it is and push one display command per combatant through a shared
 * helper. The clonable commands also build copies of themselves, member by member, so a new member
 * has to be added to both Serialize and Clone.
 */
#include "logic/Scenario/Script/ObjectiveMarkerCommands.h"

#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/MissionCommands.h"
#include "logic/Combat/CombatState.h"
#include "logic/Movement/Grid.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "logic/Scenario/Script/ScriptCommandInput.h"

namespace logic::cmd::control {

namespace {

// Pushes make(combatantID) for every combatant of the battle, in its table order.
template <class Make>
void PushForEveryCombatant(const CombatState& state, Make&& make) {
  // Calls make anew for each combatant, so every queued command is its own object with its own
  // combatant id. make has finished running by the time this returns, which lets callers capture
  // locals by reference.
  dsp::CmdQueue* queue = dsp::CmdQueue::getInstance();
  for (const auto& [id, combatant] : state.m_combatants) {
    // A table entry may hold no combatant: with ids 0, 1 and 2 and a null at 1, two commands are
    // pushed, for 0 and 2.
    if (combatant == nullptr) continue;
    queue->PushLocked(make(static_cast<int32_t>(id)));
  }
}

dsp::cmd::ObjectiveMarker MarkerOf(int32_t objectiveID, int32_t markerIndex, int32_t combatantID) {
  // Filled by position from three integers of one type, so the compiler can't catch a wrong order.
  return {objectiveID, markerIndex, combatantID};
}

}  // namespace

void ObjectiveAttachControlPoint::Serialize(kv::Archive& ar) {
  ar.BaseClass<ClonableControlBase>(*this).Unnamed(m_objectiveID).Unnamed(m_pointID);
}

void ObjectiveAttachControlPoint::Apply(CombatState& state) {
  state.m_scenarioTracker->attachObjectiveControlPoint(m_objectiveID, m_pointID);
}

// Only the command's own members are carried over; one left out here would silently keep its
// default in the copy.
std::unique_ptr<ClonableControlBase> ObjectiveAttachControlPoint::Clone() const {
  auto copy = std::make_unique<ObjectiveAttachControlPoint>();  // a new command: the base flag is false
  copy->m_objectiveID = m_objectiveID;
  copy->m_pointID = m_pointID;
  return copy;
}

void ObjectiveDetachControlPoint::Serialize(kv::Archive& ar) {
  ar.BaseClass<ClonableControlBase>(*this).Unnamed(m_objectiveID).Unnamed(m_pointID);
}

void ObjectiveDetachControlPoint::Apply(CombatState& state) {
  state.m_scenarioTracker->detachObjectiveControlPoint(m_objectiveID, m_pointID);
}

std::unique_ptr<ClonableControlBase> ObjectiveDetachControlPoint::Clone() const {
  auto copy = std::make_unique<ObjectiveDetachControlPoint>();  // a new command: the base flag is false
  copy->m_objectiveID = m_objectiveID;
  copy->m_pointID = m_pointID;
  return copy;
}

void ObjectiveAttachMapPoint::Serialize(kv::Archive& ar) {
  ar.BaseClass<ClonableControlBase>(*this).Unnamed(m_objectiveID).Unnamed(m_place).Unnamed(m_markerIndex);
  // m_place holds the height first and the map point second; the three floats are checked one by
  // one, so a bad height does not lose the point.
  ZeroIfNotFinite(ar, m_place.first);
  ZeroIfNotFinite(ar, m_place.second.x);
  ZeroIfNotFinite(ar, m_place.second.y);
}

void ObjectiveAttachMapPoint::Apply(CombatState& state) {
  PushForEveryCombatant(state, [this](int32_t combatantID) {
    auto* marker = new dsp::cmd::ObjectiveAttachMapPoint();
    marker->m_marker = MarkerOf(m_objectiveID, m_markerIndex, combatantID);
    // With m_place {5, {10, 20}} the marker stands at (10, 20) with height 5.
    marker->m_point = {m_place.second.x, m_place.second.y};
    marker->m_height = m_place.first;
    return marker;
  });
}

std::unique_ptr<ClonableControlBase> ObjectiveAttachMapPoint::Clone() const {
  auto copy = std::make_unique<ObjectiveAttachMapPoint>();  // a new command: the base flag is false
  copy->m_objectiveID = m_objectiveID;
  copy->m_place = m_place;
  copy->m_markerIndex = m_markerIndex;
  return copy;
}

void ObjectiveAttachGroup::Serialize(kv::Archive& ar) {
  ar.BaseClass<ClonableControlBase>(*this).Unnamed(m_objectiveID).Unnamed(m_companyIDs);
  // The size is known only once the list has been read. If the check fails, the marker index is
  // not archived and keeps the value it had.
  if (!ScriptListWithinCap(ar, m_companyIDs.size(), "logic::cmd::control::ObjectiveAttachGroup::Serialize")) return;
  ar.Unnamed(m_markerIndex);
}

void ObjectiveAttachGroup::Apply(CombatState& state) {
  PushForEveryCombatant(state, [this](int32_t combatantID) {
    auto* marker = new dsp::cmd::ObjectiveAttachGroup();
    marker->m_marker = MarkerOf(m_objectiveID, m_markerIndex, combatantID);
    // Copied rather than moved, because this lambda runs once per combatant and the next marker
    // needs the full list too.
    marker->m_companyIDs = m_companyIDs;
    return marker;
  });
}

std::unique_ptr<ClonableControlBase> ObjectiveAttachGroup::Clone() const {
  auto copy = std::make_unique<ObjectiveAttachGroup>();  // a new command: the base flag is false
  copy->m_objectiveID = m_objectiveID;
  copy->m_companyIDs = m_companyIDs;
  copy->m_markerIndex = m_markerIndex;
  return copy;
}

void ObjectiveAttachTaggedObject::Serialize(kv::Archive& ar) {
  ar.BaseClass<ClonableControlBase>(*this).Unnamed(m_objectiveID).Unnamed(m_tags);
  // Comes before the list check, so the height is finite even when that check returns early.
  ZeroIfNotFinite(ar, m_tags.first);
  if (!ScriptListWithinCap(ar, m_tags.second.size(), "logic::cmd::control::ObjectiveAttachTaggedObject::Serialize"))
    return;
  ar.Unnamed(m_markerIndex);
}

void ObjectiveAttachTaggedObject::Apply(CombatState& state) {
  // Tags are looked up once, ahead of the loop, so all combatants get the same ids. Tags giving 7,
  // -1 and 9 leave {7, 9}; a tag listed twice leaves its id twice. If none is found, markers are
  // still pushed, with an empty list.
  std::vector<int32_t> entities;
  for (const kv::kvString& tag : m_tags.second) {
    const int32_t id = state.m_grid->getTaggedEntityID(tag);
    if (id != -1) entities.push_back(id);
  }
  PushForEveryCombatant(state, [&](int32_t combatantID) {
    auto* marker = new dsp::cmd::ObjectiveAttachTaggedObject();
    marker->m_marker = MarkerOf(m_objectiveID, m_markerIndex, combatantID);
    marker->m_height = m_tags.first;
    marker->m_mapEntityIDs = entities;
    return marker;
  });
}

std::unique_ptr<ClonableControlBase> ObjectiveAttachTaggedObject::Clone() const {
  auto copy = std::make_unique<ObjectiveAttachTaggedObject>();  // a new command: the base flag is false
  copy->m_objectiveID = m_objectiveID;
  copy->m_tags = m_tags;
  copy->m_markerIndex = m_markerIndex;
  return copy;
}

// Derives from ControlBase directly, so unlike the commands above it has no Clone.
void ObjectiveRemoveMarker::Serialize(kv::Archive& ar) { ar.BaseClass<ControlBase>(*this).Unnamed(m_markerIndex); }

void ObjectiveRemoveMarker::Apply(CombatState& state) {
  // No objective id is involved: the marker index and the combatant alone tell the display which
  // marker to remove.
  PushForEveryCombatant(
      state, [this](int32_t combatantID) { return new dsp::cmd::RemoveObjectiveMarker(m_markerIndex, combatantID); });
}

}  // namespace logic::cmd::control
