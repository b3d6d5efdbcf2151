#pragma once
// The mission script's objective marker commands: control points attached to and detached from an
// objective, and markers the interface floats over a map point, companies or tagged map entities.
// The five attach and detach commands are clonable: the mission script helper keeps a copy of each
// attach command and sends it again after a saved game has been loaded, because the battle keeps
// no record of the markers and does not save the attached control points.
// Each archives "BaseClass" (for the clonable five: the ClonableControlBase part, which holds the
// ControlBase part as its own "BaseClass"), then its members in the order declared here, without
// names; from the host only. A marker command pushes one display command per combatant, in the
// combat state's combatant table order.
// Rules: logic thread only. Loaded company id and tag lists longer than
// BattleRules::m_nMaxScriptListItems fail the read; a loaded height or position that is not finite
// reads 0.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "logic/Core/PointT.h"
#include "logic/Scenario/Script/ClonableControlBase.h"
#include "zorez/Text/kvString.h"

namespace logic::cmd::control {

// Attaches a control point to an objective; nothing for an unknown objective, no display command.
class ObjectiveAttachControlPoint : public ClonableControlBase {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::ObjectiveAttachControlPoint";
  void Serialize(kv::Archive& ar) override;
  void Apply(CombatState& state) override;
  std::unique_ptr<ClonableControlBase> Clone() const override;

  int32_t m_objectiveID = 0;
  int32_t m_pointID = 0;
};

// Detaches a control point from an objective and clears the point's mark when it is this
// objective's.
class ObjectiveDetachControlPoint : public ClonableControlBase {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::ObjectiveDetachControlPoint";
  void Serialize(kv::Archive& ar) override;
  void Apply(CombatState& state) override;
  std::unique_ptr<ClonableControlBase> Clone() const override;

  int32_t m_objectiveID = 0;
  int32_t m_pointID = 0;
};

// A marker at a map point, at a height.
class ObjectiveAttachMapPoint : public ClonableControlBase {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::ObjectiveAttachMapPoint";
  void Serialize(kv::Archive& ar) override;
  void Apply(CombatState& state) override;
  std::unique_ptr<ClonableControlBase> Clone() const override;

  int32_t m_objectiveID = 0;
  std::pair<float, common::PointT<float>> m_place;  // height, map position
  int32_t m_markerIndex = 0;
};

// A marker over companies.
class ObjectiveAttachGroup : public ClonableControlBase {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::ObjectiveAttachGroup";
  void Serialize(kv::Archive& ar) override;
  void Apply(CombatState& state) override;
  std::unique_ptr<ClonableControlBase> Clone() const override;

  int32_t m_objectiveID = 0;
  std::vector<int32_t> m_companyIDs;
  int32_t m_markerIndex = 0;
};

// A marker over the map entities of tag names; names without an entity are dropped.
class ObjectiveAttachTaggedObject : public ClonableControlBase {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::ObjectiveAttachTaggedObject";
  void Serialize(kv::Archive& ar) override;
  void Apply(CombatState& state) override;
  std::unique_ptr<ClonableControlBase> Clone() const override;

  int32_t m_objectiveID = 0;
  std::pair<float, std::vector<kv::kvString>> m_tags;  // height, tag names
  int32_t m_markerIndex = 0;
};

// Removes a marker of any kind by its index, also one never attached.
class ObjectiveRemoveMarker : public ControlBase {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::ObjectiveRemoveMarker";
  void Serialize(kv::Archive& ar) override;
  void Apply(CombatState& state) override;

  int32_t m_markerIndex = 0;
};

}  // namespace logic::cmd::control
