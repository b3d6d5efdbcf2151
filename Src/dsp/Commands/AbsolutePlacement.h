#pragma once
// dsp::cmd::AbsolutePlacement: tells the display that a unit was put down at a point, so its
// display entity jumps there instead of moving. Only its data and saved form are here yet; its
// processing comes with the unit display commands, so for now it finishes at once.
// Rules: created and pushed like every display command.
#include <cstdint>

#include "dsp/Commands/CmdBase.h"

namespace dsp::cmd {

class AbsolutePlacement : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::AbsolutePlacement";
  CmdBase* Clone() const override { return new AbsolutePlacement(); }
  // "BaseClass<CmdBase>(*this)", "m_zLogicalID", "m_Position", "m_Altitude".
  void Serialize(kv::Archive& ar) override;

  int32_t m_zLogicalID = -1;                   // the unit's id
  float m_Position[3] = {0.0f, 0.0f, 0.0f};    // logic x, y, heading
  float m_Altitude = 0.0f;                     // saved only: the unit is put on the ground
};

}  // namespace dsp::cmd
