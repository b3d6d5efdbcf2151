#pragma once
// dsp::cmd::ComputerGroupAction: the computer opponent ran one of its actions for a group of its
// companies and sent the order (logic/AI/GroupActions.h). The display shows nothing of it: the
// order itself shows in what the units do. Only the battle's account (dsp/Display/
// HeadlessBattleReport.h) reads it, so that a headless battle says when the computer decided what.
// Rules: created on the logic thread, pushed under the queue's lock, finished at its first step on
// the main thread.
#include <cstdint>
#include <vector>

#include "dsp/Commands/CmdBase.h"

namespace dsp::cmd {

class ComputerGroupAction : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::ComputerGroupAction";

  // The kinds of action, as the computer opponent's register runs them.
  enum Kind : int32_t { kMove = 0, kAttack, kAttackGround, kGuardZone, kLoad, kUnload, kStop, kKinds };
  // The account's word for a kind; "action" for one out of range (a damaged save).
  static const char* KindName(int32_t kind);

  // "BaseClass<CmdBase>(*this)", "m_combatantID", "m_kind", "m_target", "m_point", "m_companies".
  void Serialize(kv::Archive& ar) override;

  int32_t m_combatantID = -1;       // the side the computer plays
  int32_t m_kind = kMove;
  int32_t m_target = -1;            // the first enemy attacked, or the zone guarded; -1 none
  float m_point[2] = {-10000.0f, -10000.0f};  // where it moves, fires or unloads; -10000 none
  std::vector<int32_t> m_companies;  // the group's ids, as the script listed them
};

}  // namespace dsp::cmd
