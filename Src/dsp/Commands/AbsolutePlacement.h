#pragma once
// dsp::cmd::AbsolutePlacement: tells the display that a unit was put down at a point, so its
// display entity jumps there instead of moving: whatever moved it stops first. One step (the
// dispatcher's, dsp/Commands/CmdDispatcherBase.h); without a display it is finished at once.
// Rules: created and pushed like every display command.
#include <cstdint>

#include "dsp/Commands/CmdBase.h"

namespace dsp::cmd {

class AbsolutePlacement : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::AbsolutePlacement";
  CmdBase* Clone() const override { return new AbsolutePlacement(); }
  bool Process(CmdDispatcherBase* dispatcher) override;
  // "BaseClass<CmdBase>(*this)", "m_zLogicalID", "m_Position", "m_Altitude".
  void Serialize(kv::Archive& ar) override;

  int32_t m_zLogicalID = -1;                   // the unit's id
  float m_Position[3] = {0.0f, 0.0f, 0.0f};    // logic x, y, heading
  float m_Altitude = 0.0f;                     // saved only: the unit is put on the ground
};

}  // namespace dsp::cmd
