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

namespace logic {
class Company;
class Unit;
}  // namespace logic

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

  // The company's unit nearest to its units' mean (max + 0.4 min of the offsets; of equals the
  // last); -1 without units.
  static int32_t FindCentralUnit(const logic::CombatState& state, const logic::Company& company);
  void AddUnitOccurrence(const logic::CombatState& state, const logic::Unit& unit, int32_t type);
  void AddPointOccurrence(float x, float y, int32_t type);

 private:
  // The detectors, run in this order on a company and its central unit.
  void DetectAntiAircraft(const logic::CombatState& state, const logic::Company& company, const logic::Unit& central);
  void DetectAircraft(const logic::CombatState& state, const logic::Company& company, const logic::Unit& central);
  void DetectTanks(const logic::CombatState& state, const logic::Company& company, const logic::Unit& central);
  void DetectGuns(const logic::CombatState& state, const logic::Company& company, const logic::Unit& central);
  void DetectInfantry(const logic::CombatState& state, const logic::Company& company, const logic::Unit& central);
  void DetectPassiveAttackers(const logic::CombatState& state, const logic::Company& company,
                              const logic::Unit& central);
  void DetectTransports(const logic::CombatState& state, const logic::Company& company);
  void DetectControlPoints(const logic::CombatState& state);

  std::vector<FancyEventOccurrence> m_occurrences;
  int32_t m_nActiveCombatant = -1;
  int32_t m_nLocalCombatant = -1;
  std::atomic<bool> m_bPassCompleted{false};
};

}  // namespace app
