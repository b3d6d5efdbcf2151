#pragma once
// The evaluations that keep a battle going independently of any object, added once by
// CombatState::Start and saved with the queue: every unit's weapons act (UnitWeaponsUpdater, every
// 200 ms), due shots land and the dead leave (DeadsCollector, 150 ms), units standing still start
// idle animations (IDLEUpdater, 500 ms) and, as a debugging aid when the settings value
// "save_cs_every" is positive, the whole state is written to "replay/eq_%06d_%d.bin" at that
// interval (pvt_CombatStateSaver). Each first runs at the queue's next moment.
// Rules: logic thread only, inside the evaluation queue.
#include <cstdint>

#include "logic/Core/Evaluation.h"

namespace logic {

class EvaluationQueue;

namespace eval {

// Runs every unit's weapon update (elapsed kPeriod) in ascending unit id. Object id (1, -2).
class UnitWeaponsUpdater : public Evaluation {
 public:
  static constexpr const char* kTypeName = "class logic::eval::UnitWeaponsUpdater";
  static constexpr int32_t kPeriod = 200;
  UnitWeaponsUpdater() { Init(-1, 1, -2); }
  int32_t GetPeriod() override { return kPeriod; }
  void Run(CombatState& state) override;
  void Serialize(kv::Archive& ar) override { ar.BaseClass<Evaluation>(*this); }
};

// Processes the shots in flight, removes every unit with hit points 0 or less (ascending id), then
// propagates structural damage among map entities. Object id (1, -3).
class DeadsCollector : public Evaluation {
 public:
  static constexpr const char* kTypeName = "class logic::eval::DeadsCollector";
  static constexpr int32_t kPeriod = 150;
  DeadsCollector() { Init(-1, 1, -3); }
  int32_t GetPeriod() override { return kPeriod; }
  void Run(CombatState& state) override;
  void Serialize(kv::Archive& ar) override { ar.BaseClass<Evaluation>(*this); }
};

// Queues the prototype's idle command for every unit of an idle-capable class (bit 0x20000) whose
// idle restriction expired and that stands at its traffic destination, with a random delay d in
// [0, kPeriod); then restricts it: everything for d + 1500 ms, idling for d plus a random
// [0, 18500) ms. Object id (1, -4).
class IDLEUpdater : public Evaluation {
 public:
  static constexpr const char* kTypeName = "class logic::eval::IDLEUpdater";
  static constexpr int32_t kPeriod = 500;
  static constexpr int32_t kIdleClassBit = 0x20000;
  IDLEUpdater() { Init(-1, 1, -4); }
  int32_t GetPeriod() override { return kPeriod; }
  void Run(CombatState& state) override;
  void Serialize(kv::Archive& ar) override { ar.BaseClass<Evaluation>(*this); }
};

// Writes the whole state to "replay/eq_<time, 6 digits>_<counter>.bin" every m_NextRun ms, the
// process-wide counter raised past names that already exist. Failures are silent. Object id
// (0, -10).
class pvt_CombatStateSaver : public Evaluation {
 public:
  static constexpr const char* kTypeName = "class logic::eval::pvt_CombatStateSaver";
  explicit pvt_CombatStateSaver(int32_t interval = 0) : m_NextRun(interval) { Init(-1, 0, -10); }
  int32_t GetPeriod() override { return m_NextRun; }
  void Run(CombatState& state) override;
  // "BaseClass<Evaluation>(*this)", "m_NextRun".
  void Serialize(kv::Archive& ar) override;
  // The save counter of this process (0 at start, never reset).
  static int32_t& SaveCounter();

  int32_t m_NextRun;
};

}  // namespace eval

// Adds the updaters in the order weapons, dead, idle, then the saver when "save_cs_every" (an
// integer setting, default -1) is above 0.
void AddPeriodicEvaluations(EvaluationQueue& queue);

}  // namespace logic
