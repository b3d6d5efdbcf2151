#include <utility>

#include "logic/Combat/CombatState.h"
#include "logic/Scenario/ScEvent.h"
#include "logic/Scenario/ScenarioTracker.h"

namespace logic {

namespace {

// A copy when the event is of kind N and really of that class (a kind changed by hand copies
// nothing).
template <int32_t N>
std::unique_ptr<ScEventBasic> CopyAs(const ScEventBasic& event) {
  const auto* typed = dynamic_cast<const ScEvent<N>*>(&event);
  if (typed == nullptr) return nullptr;
  return std::make_unique<ScEvent<N>>(*typed);
}

template <int32_t... N>
std::unique_ptr<ScEventBasic> CopyByKind(const ScEventBasic& event, std::integer_sequence<int32_t, N...>) {
  std::unique_ptr<ScEventBasic> copy;
  ((event.kind == N + 1 ? (void)(copy = CopyAs<N + 1>(event)) : (void)0), ...);
  return copy;
}

}  // namespace

std::unique_ptr<ScEventBasic> CopyScEvent(const ScEventBasic& event) {
  return CopyByKind(event, std::make_integer_sequence<int32_t, 14>{});
}

std::unique_ptr<ScEventBasic> ScEventCursor::next(const ScenarioTracker& tracker) {
  const int32_t end = tracker.GetEventRingPos();
  if (m_slot == end) return nullptr;
  const ScEventBasic* event = tracker.GetRingEvent(m_slot);
  if (event == nullptr) {
    // Only a reset behind this reader's back empties a slot before the write position: what the
    // reader missed is gone, it goes on from where posting goes on.
    m_slot = end;
    return nullptr;
  }
  m_slot = m_slot + 1 < ScenarioTracker::kEventRingSize ? m_slot + 1 : 0;
  return CopyScEvent(*event);
}

std::unique_ptr<ScEventBasic> ScEventCursor::next(CombatState& state) {
  if (!state.m_scenarioTracker) return nullptr;
  return next(*state.m_scenarioTracker);
}

}  // namespace logic
