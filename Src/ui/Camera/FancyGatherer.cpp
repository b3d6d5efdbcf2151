#include "ui/Camera/FancyGatherer.h"

#include <algorithm>
#include <mutex>

namespace app {

namespace {

constexpr int32_t kDefaultEvent = 5;
constexpr int32_t kInaction = 22;

}  // namespace

void FancyGatherer::Gather(logic::CombatState&) {
  std::lock_guard guard(GetLock());
  m_occurrences.clear();
  // What the companies do is not read yet: every pass reports the default event.
  if (m_occurrences.empty()) {
    FancyEventOccurrence occurrence;
    occurrence.type = kDefaultEvent;
    m_occurrences.push_back(occurrence);
  } else {
    std::erase_if(m_occurrences, [](const FancyEventOccurrence& o) { return o.type == kInaction; });
  }
  m_bPassCompleted.store(true, std::memory_order_release);
}

void FancyGatherer::GetOccurrences(std::vector<FancyEventOccurrence>& out) const {
  std::lock_guard guard(GetLock());
  out = m_occurrences;
}

void FancyGatherer::SetActiveCombatant(int32_t combatant) {
  std::lock_guard guard(GetLock());
  m_nActiveCombatant = combatant;
}

void FancyGatherer::SetOccurrencesForTests(std::vector<FancyEventOccurrence> occurrences) {
  std::lock_guard guard(GetLock());
  m_occurrences = std::move(occurrences);
  m_bPassCompleted.store(true, std::memory_order_release);
}

}  // namespace app
