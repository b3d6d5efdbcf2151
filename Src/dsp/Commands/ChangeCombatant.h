#pragma once
// dsp::cmd::ChangeCombatant: tells the display that units changed owner (their colours and
// markers follow the new combatant). Only its data is here yet; its processing comes with the
// unit display commands, so for now it finishes at once.
// Rules: created and pushed like every display command.
#include <cstdint>
#include <list>

#include "dsp/Commands/CmdBase.h"

namespace dsp::cmd {

class ChangeCombatant : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::ChangeCombatant";

  std::list<int32_t> m_unitsID;  // the units, in their company's order
  int32_t m_newCombatant = 0;    // the new owner's combatant id
};

}  // namespace dsp::cmd
