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

// An infantry unit jumps over an obstacle.
class JumpInfantry : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::JumpInfantry";
  CmdBase* Clone() const override { return new JumpInfantry(); }

  int32_t m_logicalID = -1;
  float m_time = 0.0f;  // seconds
};

}  // namespace dsp::cmd
