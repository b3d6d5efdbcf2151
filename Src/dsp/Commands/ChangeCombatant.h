#pragma once
// dsp::cmd::ChangeCombatant: tells the display that units changed owner: each listed unit's entity
// (a logic unit for an id >= 0, the scene-only unit of slot -id otherwise) takes the new combatant
// id, which its colours and markers follow. Units without an entity are skipped. Finished in its
// first run.
// Rules: created and pushed like every display command.
#include <cstdint>
#include <list>

#include "dsp/Commands/CmdBase.h"

namespace dsp::cmd {

class ChangeCombatant : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::ChangeCombatant";
  // The dispatcher's step (dsp/Commands/CmdDispatcherBase.h).
  bool Process(CmdDispatcherBase* dispatcher) override;
  // "BaseClass<CmdBase>(*this)", "m_unitsID", "m_newCombatant".
  void Serialize(kv::Archive& ar) override;

  std::list<int32_t> m_unitsID;  // the units, in their company's order
  int32_t m_newCombatant = 0;    // the new owner's combatant id
};

}  // namespace dsp::cmd
