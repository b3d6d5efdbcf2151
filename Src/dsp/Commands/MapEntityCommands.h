#pragma once
// The display commands of map entities the logic sends besides weapon hits: an entity's
// destruction (dsp::cmd::DestroyMapEntity) and infantry jumping over an obstacle
// (dsp::cmd::JumpInfantry). Data classes: the display side runs them.
#include <cstdint>

#include "dsp/Commands/UnitCommands.h"

namespace dsp::cmd {

// A map entity was destroyed: its id, the push that throws its pieces and its flag word.
class DestroyMapEntity : public DestroyBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::DestroyMapEntity";
  CmdBase* Clone() const override { return new DestroyMapEntity(); }

  uint32_t m_entityProperties = 0;
};

// An infantry unit jumps over an obstacle at a game time.
class JumpInfantry : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::JumpInfantry";
  // The default time: never reached, so a command the logic did not fill never jumps.
  static constexpr float kNever = 1e20f;
  CmdBase* Clone() const override { return new JumpInfantry(); }
  // The dispatcher's step (dsp/Commands/CmdDispatcherBase.h).
  bool Process(CmdDispatcherBase* dispatcher) override;
  // Losing the unit's channel ends the command at its next step.
  void Interrupt(int32_t) override { m_logicalID = -1; }
  // "BaseClass<CmdBase>(*this)", "m_currentAnimation", "m_logicalID", "m_time".
  void Serialize(kv::Archive& ar) override;

  int32_t m_currentAnimation = -1;  // saved; the display does not read it
  int32_t m_logicalID = -1;
  float m_time = kNever;            // game time in seconds at which the unit passes the obstacle
};

}  // namespace dsp::cmd
