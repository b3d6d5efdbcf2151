#pragma once
// The mission script's zone commands. DestroyAllInZoneCmd clears a polygonal zone for good: every
// unit and map entity wholly inside it is destroyed (units vanish instead of dying on screen,
// entities leave the screen at once) and the zone's outline becomes an obstacle that path planning
// crosses only at the blocked cost, on every passability layer. SetPlayableZone shows, or clears,
// the border of the playable zone on the client of one combatant only.
// Both archive "BaseClass", then their members in the order declared here, without names; from the
// host only.
// Rules: logic thread only. DestroyAllInZoneCmd asks the grid only for the cells of the zone's
// bounding rectangle and tests each candidate once. A decoded zone that is not a logic::Polygon, or
// holds more than BattleRules::m_nMaxScriptListItems points, fails the read; a zone with a point
// that is not finite destroys nothing and adds no obstacle (one error record). A playable zone of
// more points fails the read; its floats read 0 when not finite.
#include <cstdint>
#include <list>
#include <memory>

#include "logic/Core/PointT.h"
#include "logic/Orders/ControlBase.h"
#include "logic/Orders/Figure.h"
#include "zorez/Text/kvString.h"

namespace logic::cmd::control {

class DestroyAllInZoneCmd : public ControlBase {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::DestroyAllInZoneCmd";
  // The obstacle key of the outline: impassable on the three layers (bits 0 to 2), an obstacle
  // that blocks the layer graphs (0x1000000).
  static constexpr uint32_t kOutlineObstacle = 0x1000007;
  // The owned zone as an owned object (its figure class name, then the polygon); none: an empty
  // owned object.
  void Serialize(kv::Archive& ar) override;
  void Apply(CombatState& state) override;

  std::unique_ptr<Polygon> m_zone;
};

class SetPlayableZone : public ControlBase {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::SetPlayableZone";
  void Serialize(kv::Archive& ar) override;
  // On the client whose local combatant is m_combatantID only: pushes a dsp::cmd::SetPlayableZone
  // with these values (no points clear the border). A texture or minimap name that would leave its
  // resource mount is logged and replaced: the texture by the default border, the minimap by none.
  void Apply(CombatState& state) override;

  float m_width = 0.0f;
  float m_length = 0.0f;
  kv::kvString m_texture;
  kv::kvString m_minimap;
  std::list<common::PointT<float>> m_points;
  int32_t m_combatantID = -1;
};

// A playable zone's texture or minimap picture name as every path shows it: the name when it stays
// inside its resource mount (or is empty), else `fallback`, logged with `caller` and `what`.
kv::kvString PlayableZoneName(const kv::kvString& name, const char16_t* fallback, const char16_t* what,
                              const char* caller);

}  // namespace logic::cmd::control
