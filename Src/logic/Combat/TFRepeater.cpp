/*
 * Passes the queue's calls for a run and for the interval on to one task force.
 */
#include "logic/Combat/TFRepeater.h"

#include "logic/Core/Repeater.h"
#include "logic/Tactics/TaskForce.h"

namespace logic {

void TFRepeater::Init(int32_t time, uint32_t objectID) {
  m_time = time;
  m_objectID = objectID;
}

// Without a task force the answer is never, which takes the repeater out of the queue.
int32_t TFRepeater::GetPeriod() { return m_pTaskForce ? m_pTaskForce->GetPeriod() : kTimeNever; }

void TFRepeater::Run(CombatState& state) {
  if (m_pTaskForce) m_pTaskForce->Step(state);
}

void TFRepeater::Serialize(kv::Archive& ar) {
  ar.BaseClass<Evaluation>(*this);
  eval::SerializeRepeatedObject(ar, "Cross(m_pTaskForce)", m_pTaskForce, "TFRepeater::Serialize");
}

}  // namespace logic
