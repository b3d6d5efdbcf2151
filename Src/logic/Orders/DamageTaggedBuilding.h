#pragma once
// logic::cmd::control::DamageTaggedBuilding ("cmd::control::DamageTaggedBuilding"): damages the
// map entity (a building) that carries a tag by a percentage of its strength. Mission scripts send
// it inside a DelayedDamageTaggedBuilding, whose wrapper applies it m_delay ms after the delayed
// command ran.
// Rules: logic thread only; archived with member names after the base part as "m_tag",
// "m_damage", "m_delay". Only the host may send it.
#include <cstdint>
#include <memory>
#include <string>

#include "logic/Orders/ControlBase.h"

namespace logic::cmd::control {

class DamageTaggedBuilding : public ControlBase {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::DamageTaggedBuilding";

  void Serialize(kv::Archive& ar) override;
  // Damages the tagged building through CombatState::DamageMapEntity, or logs that no loaded
  // building carries the tag.
  void Apply(CombatState& state) override;
  std::unique_ptr<ControlBase> CreateNew() const override { return std::make_unique<DamageTaggedBuilding>(); }

  std::u16string m_tag;  // the map entity's tag
  int32_t m_damage = 0;  // percent of the building's strength, 1 to 100; anything else does nothing
  int32_t m_delay = 0;   // ms between the delayed command's run and the damage
};

}  // namespace logic::cmd::control
