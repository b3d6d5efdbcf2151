#pragma once
// dsp::Paratrooper: one paratrooper of a drop on screen. The logic creates the trooper at his
// landing place and fills the creation part (ids, the prototype he lands as, his state, the
// landing point and heading); this part adds when he jumps (m_nDelay after the command starts, as
// the plane passes over his place), how long he falls and from which share of the plane's height.
// Its Process is the dispatcher's Step (the display's in dsp/Aircraft/ParatrooperSteps.cpp): it waits
// for the jump, hangs the trooper under a parachute and lets the pair sink to the landing point,
// then leaves him standing and lets the parachute collapse and go.
// Rules: created on the logic thread, run on the main thread (dsp/Commands/CmdBase.h).
#include <cstdint>

#include "dsp/Commands/UnitCommands.h"

namespace dsp {

class BaseController;

class Paratrooper : public cmd::Create {
 public:
  static constexpr const char* kTypeName = "class dsp::Paratrooper";

  Paratrooper() = default;
  Paratrooper(const Paratrooper&) = delete;
  Paratrooper& operator=(const Paratrooper&) = delete;
  // Deletes the parachute's controller (and so its item) while the command holds it.
  ~Paratrooper() override;
  bool Process(CmdDispatcherBase* dispatcher) override;
  // A new default command, not a copy.
  CmdBase* Clone() const override { return new Paratrooper(); }
  // The creation part as "BaseClass", then without names: m_vVelocity, m_nFallDuration,
  // m_nStartTime, m_Phase, the parachute (an owned object or none), m_nPlaneID, m_fHeightFactor,
  // m_nDelay.
  void Serialize(kv::Archive& ar) override;

  float m_vVelocity[3] = {0.0f, -1.0f, 0.0f};  // direction of the fall, later its velocity
  int32_t m_nFallDuration = 0;                 // ms from the jump to the landing
  int32_t m_nStartTime = 0;                    // ms of the game clock; set by the display
  uint32_t m_Phase = 0;                        // the display's progress
  int32_t m_nPlaneID = -1;                     // the plane's unit
  float m_fHeightFactor = 1.0f;                // share of the plane's height the fall starts at
  int32_t m_nDelay = 0;                        // ms before the jump
  BaseController* m_pParachute = nullptr;      // owned: the collapsing parachute after the landing
};

}  // namespace dsp
