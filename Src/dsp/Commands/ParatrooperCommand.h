#pragma once
// dsp::Paratrooper: one paratrooper of a drop on screen. The logic creates the trooper at his
// landing place and fills the creation part (ids, the prototype he lands as, his state, the
// landing point and heading); this part adds when he jumps (m_nDelay after the command starts, as
// the plane passes over his place), how long he falls and from which share of the plane's height.
// A data class until the display processes it: it is finished at once.
// Rules: created on the logic thread, run on the main thread (dsp/Commands/CmdBase.h).
#include <cstdint>

#include "dsp/Commands/UnitCommands.h"

namespace dsp {

class Paratrooper : public cmd::Create {
 public:
  static constexpr const char* kTypeName = "class dsp::Paratrooper";

  Paratrooper() = default;
  // A new default command, not a copy.
  CmdBase* Clone() const override { return new Paratrooper(); }
  // The creation part as "BaseClass", then without names: m_vVelocity, m_nFallDuration,
  // m_nStartTime, m_Phase, the parachute (an owned object; the logic's side always holds none),
  // m_nPlaneID, m_fHeightFactor, m_nDelay.
  void Serialize(kv::Archive& ar) override;

  float m_vVelocity[3] = {0.0f, -1.0f, 0.0f};  // direction of the fall, later its velocity
  int32_t m_nFallDuration = 0;                 // ms from the jump to the landing
  int32_t m_nStartTime = 0;                    // ms of the game clock; set by the display
  uint32_t m_Phase = 0;                        // the display's progress
  int32_t m_nPlaneID = -1;                     // the plane's unit
  float m_fHeightFactor = 1.0f;                // share of the plane's height the fall starts at
  int32_t m_nDelay = 0;                        // ms before the jump
};

}  // namespace dsp
