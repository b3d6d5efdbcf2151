#pragma once
// The display commands of companies that join a battle:
// - CallReinforcement: marks where a bought company arrives on its combatant's minimap for four
//   seconds. Until the mission HUD can show it, it is finished at once, as it is without a HUD.
// - FLChangeFLUnitsToLUnits: a scripted scene's unit becomes a logic unit. A data class until the
//   scene units are built: it is finished at once.
// Rules: created on the logic thread, run on the main thread (dsp/Commands/CmdBase.h).
#include <cstdint>

#include "dsp/Commands/CmdBase.h"

namespace dsp::cmd {

class CallReinforcement : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::CallReinforcement";
  CmdBase* Clone() const override { return new CallReinforcement(); }
  // "BaseClass<CmdBase>(*this)", "m_point", "m_combatantID", "m_bFirstRun", "m_removeTime".
  void Serialize(kv::Archive& ar) override;

  float m_point[2] = {0.0f, 0.0f};  // where the company arrives
  int32_t m_combatantID = -1;       // whose minimap
  bool m_bFirstRun = true;
  float m_removeTime = 0.0f;  // step-clock seconds at which the marker goes
};

class FLChangeFLUnitsToLUnits : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::FLChangeFLUnitsToLUnits";
  CmdBase* Clone() const override { return new FLChangeFLUnitsToLUnits(); }
  // "BaseClass<CmdBase>(*this)", "m_flUnitID", "m_unitID", "m_companyID", "m_unitPrototype",
  // "m_companyPrototype".
  void Serialize(kv::Archive& ar) override;

  int32_t m_flUnitID = -1;          // the scene unit replaced
  int32_t m_unitID = -1;            // the logic unit that takes its place
  int32_t m_companyID = -1;
  int32_t m_unitPrototype = -1;     // unit prototype index
  int32_t m_companyPrototype = -1;  // company prototype index
};

}  // namespace dsp::cmd
