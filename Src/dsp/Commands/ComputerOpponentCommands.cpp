/*
 * Names an action kind for the battle's account and saves or loads the action's fields after those
 * of its base class.
 */
#include "dsp/Commands/ComputerOpponentCommands.h"

#include "zorez/Archive/Archive.h"
#include "zorez/Archive/ArchiveItems.h"

namespace dsp::cmd {

const char* ComputerGroupAction::KindName(int32_t kind) {
  // The order must follow Kind, since the value is the index: kLoad is 4 and reads "board".
  static constexpr const char* kNames[kKinds] = {"move",       "attack", "attack ground", "guard zone",
                                                 "board", "unload", "stop"};
  return kind >= 0 && kind < kKinds ? kNames[kind] : "action";
}

void ComputerGroupAction::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this);
  ar.Member("m_combatantID", m_combatantID).Member("m_kind", m_kind).Member("m_target", m_target);
  ar.Member("m_point", kv::Array(m_point, 2)).Member("m_companies", m_companies);
}

}  // namespace dsp::cmd
