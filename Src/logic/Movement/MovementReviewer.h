#pragma once
// logic::MovementReviewer: the periodic task that makes planned motion real. Every 250 ms its
// repeater ("Repeater_MovementReviewer") moves each moving unit to where its samples put it now,
// files it at its new place in the grid and posts its movement display command; about every
// 750 ms it also looks 1.1 s ahead of each moving unit for map-entity segments and units it would
// touch and reports those contacts to the combat state.
// Rules: logic thread only, inside the evaluation queue; owned by the combat state, which saves it.
// The display command is the only hand-over to another thread, under the command queue's lock.
#include <cstdint>
#include <string>
#include <vector>

#include "logic/Core/CombatStateAccessor.h"
#include "logic/Core/PointT.h"
#include "logic/Core/Repeater.h"
#include "zorez/Archive/Archive.h"
#include "zorez/Text/kvString.h"

namespace logic {

struct LineSegmentAndLine;

class MovementReviewer : public CombatStateAccessor {
 public:
  static constexpr const char* kTypeName = "class logic::MovementReviewer";
  static constexpr int32_t kPeriod = 250;
  // The answer of sweepTime for segments that never meet.
  static constexpr float kNever = 1e30f;
  // Contacts later than this (seconds) are not reported.
  static constexpr float kContactHorizon = 1.1f;

  // m_lastRun 0; adds its repeater to the current combat state's queue at the next moment.
  MovementReviewer();
  MovementReviewer(const MovementReviewer&) = delete;
  MovementReviewer& operator=(const MovementReviewer&) = delete;

  int32_t GetPeriod() const { return kPeriod; }
  // The battle's start: the look-ahead counts from now.
  void Start();
  // Moves the moving units along their samples and posts their display commands; every third step
  // (more than 600 ms since the last) also looks ahead of them for contacts.
  void step();
  // "m_lastRun".
  void Serialize(kv::Archive& ar) { ar.Member("m_lastRun", m_lastRun); }

  // Posts the unit's movement display command (five poses 0.125 s apart, its move kind), advances
  // its samples by the time since its move start and refreshes its move start and velocity. An id
  // of no unit does nothing.
  void postMove(int32_t unitID);
  // The display command's move-kind bits (kMove...) of the unit's next 0.25 s; 0 for no unit.
  uint32_t classifyMove(int32_t unitID) const;
  // Reports the map entities and units the unit touches within 1.1 s at its present velocity.
  void reviewUnit(int32_t unitID);
  // When segment a, moving with velocity (wx, wy), reaches the fixed segment b: 0 when they touch
  // already, kNever for never. Only a's upper end (across the travel) is swept against a crossing b.
  static float sweepTime(const LineSegmentAndLine& a, float wx, float wy, const LineSegmentAndLine& b);

  bool IsStarted() const { return m_started; }
  int32_t GetLastRun() const { return m_lastRun; }

  // m_MoveKindFlags bits.
  static constexpr uint32_t kMoveAny = 1;
  static constexpr uint32_t kMoveBackward = 2;
  static constexpr uint32_t kTurnClockwise = 4;
  static constexpr uint32_t kTurnCounterClockwise = 8;
  static constexpr uint32_t kMoveStarting = 16;
  static constexpr uint32_t kMoveStopping = 32;
  static constexpr uint32_t kMoveForward = 64;

 private:
  // The display command's pattern name of a prototype's move name, narrowed once per distinct
  // name (narrowing it for every command posted cost about as much as the rest of the command).
  const std::string& narrowMoveName(const kv::kvString& name);

  int32_t m_lastRun = 0;   // game time of the last look-ahead
  bool m_started = false;  // not saved: a restored battle is not started again
  // The move names met so far (a battle's prototypes have a handful) and their narrow forms; not
  // saved, only looked up.
  struct MoveName {
    kv::kvString wide;
    std::string narrow;
  };
  std::vector<MoveName> m_moveNames;
};

namespace eval {
// The reviewer's periodic evaluation, registered as "Repeater_MovementReviewer".
template <>
inline constexpr const char* kRepeaterTypeName<MovementReviewer> =
    "class logic::eval::Repeater<class logic::MovementReviewer>";
template <>
struct RepeatedObject<MovementReviewer> {
  static int32_t Period(MovementReviewer& object) { return object.GetPeriod(); }
  static void Step(MovementReviewer& object, CombatState&) { object.step(); }
};
}  // namespace eval

}  // namespace logic
