#pragma once
// app::FancyGatherer: what is worth watching in the battle, for the cinematic camera
// (app/FancyCameraModifier.h): every 0.5 s while the camera is on, the logic thread turns the
// companies' doings into event occurrences. app::FancyCameraModifier::GatherersExecuter_t owns it.
// Rules: Gather on the logic thread under the gatherer's lock; the main thread copies the list
// and reads the completed-pass flag (an atomic) and writes the active combatant under the lock.
#include <atomic>
#include <cstdint>
#include <vector>

#include "app/Camera/FancyBuzzing.h"
#include "ui/Gatherers/GathererBase.h"

namespace app {

class FancyGatherer : public gatherer::GathererBase {
 public:
  // Rebuilds the occurrences from the combat state and sets the completed-pass flag.
  void Gather(logic::CombatState& state) override;

  // A copy of the occurrences of the last pass.
  void GetOccurrences(std::vector<FancyEventOccurrence>& out) const;
  bool IsPassCompleted() const { return m_bPassCompleted.load(std::memory_order_acquire); }
  void ClearPassCompleted() { m_bPassCompleted.store(false, std::memory_order_release); }
  void SetActiveCombatant(int32_t combatant);

  // Tests stand in for a pass.
  void SetOccurrencesForTests(std::vector<FancyEventOccurrence> occurrences);

 private:
  std::vector<FancyEventOccurrence> m_occurrences;
  int32_t m_nActiveCombatant = -1;
  int32_t m_nLocalCombatant = -1;
  std::atomic<bool> m_bPassCompleted{false};
};

}  // namespace app
