#pragma once
// logic::MovementReviewer: the periodic review of moving units, run by its repeater. Its look-ahead
// comes with the movement subsystem; here are its period, step, start and serializer.
// Rules: logic thread only; owned by the combat state.
#include <cstdint>

#include "logic/Combat/CombatStateAccessor.h"
#include "zorez/Archive/Archive.h"

namespace logic {

class MovementReviewer : public CombatStateAccessor {
 public:
  static constexpr const char* kTypeName = "class logic::MovementReviewer";

  int32_t GetPeriod() { return 250; }
  // One periodic step; nothing yet.
  void Step(CombatState&) {}
  // Takes what it needs from the current combat state; for now it only records that it started.
  void Start() { m_started = true; }
  // The reviewer's saved members; none yet.
  void Serialize(kv::Archive&) {}

  bool IsStarted() const { return m_started; }

 private:
  bool m_started = false;  // not saved: a restored battle is not started again
};

}  // namespace logic
