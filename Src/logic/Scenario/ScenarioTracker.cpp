#include "logic/Scenario/ScenarioTracker.h"

namespace logic {

void ScenarioTracker::StoreMedals() {
  if (m_storeCount != 0) return;
  // The campaign settings the medals go to come with the scenario subsystem.
  m_storeCount = 1;
}

}  // namespace logic
