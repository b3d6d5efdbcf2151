#pragma once
// Scenario events: small records the mission logic leaves for the mission interface when
// something happens the player should be told about (a control point changed hands, an objective
// opened, an alert, a chat line). The scenario tracker keeps the last eight in its ring
// (ScenarioTracker::postEvent); a reader drains copies with its own ScEventCursor.
// Kinds: 1 capture done, 3 resources of a point used up, 5/6 purchasable reinforcement gained/
// lost, 8/9/10 objective opened/completed/failed, 11 alert (also the network pause texts), 14 chat
// line; 2, 4, 7, 12 and 13 exist for the reader but nothing posts them.
// Rules: logic thread only; the tracker owns a posted event; the copies a cursor hands out belong
// to the reader. Not saved: a loaded battle starts with an empty ring.
#include <cstdint>
#include <memory>

#include "zorez/Text/kvString.h"

namespace logic {

class CombatState;
class ScenarioTracker;

class ScEventBasic {
 public:
  virtual ~ScEventBasic() = default;

  int32_t kind = 0;  // 1..14: the N of the ScEvent<N> that built it

 protected:
  explicit ScEventBasic(int32_t eventKind) : kind(eventKind) {}
  ScEventBasic(const ScEventBasic&) = default;
  ScEventBasic& operator=(const ScEventBasic&) = default;
};

// The kinds without payload (2, 4, 12, 13); the others are specialised below.
template <int32_t N>
class ScEvent : public ScEventBasic {
  static_assert(N >= 1 && N <= 14, "scenario event kinds are 1..14");

 public:
  ScEvent() : ScEventBasic(N) {}
};

// A control point's capture completed.
template <>
class ScEvent<1> : public ScEventBasic {
 public:
  ScEvent() : ScEventBasic(1) {}
  int32_t controlPointId = -1;
  int32_t prevOwner = -1;
  int32_t newOwner = -1;  // -1: an owned point was made neutral
  float x = 0.0f;
  float y = 0.0f;
};

// A point's used resources reached its maximum.
template <>
class ScEvent<3> : public ScEventBasic {
 public:
  ScEvent() : ScEventBasic(3) {}
  int32_t controlPointId = -1;
  float x = 0.0f;
  float y = 0.0f;
  int32_t combatantId = -1;
};

// The kinds that name one combatant: 5 a reinforcement enabled, 6 disabled, 7 the call limit.
template <int32_t N>
class ScCombatantEvent : public ScEventBasic {
 public:
  ScCombatantEvent() : ScEventBasic(N) {}
  int32_t combatantId = -1;
};
template <>
class ScEvent<5> : public ScCombatantEvent<5> {};
template <>
class ScEvent<6> : public ScCombatantEvent<6> {};
template <>
class ScEvent<7> : public ScCombatantEvent<7> {};

// The kinds that name one objective: 8 opened, 9 completed, 10 failed.
template <int32_t N>
class ScObjectiveEvent : public ScEventBasic {
 public:
  ScObjectiveEvent() : ScEventBasic(N) {}
  explicit ScObjectiveEvent(int32_t objective) : ScEventBasic(N), objectiveId(objective) {}
  int32_t objectiveId = -1;
};
template <>
class ScEvent<8> : public ScObjectiveEvent<8> {
 public:
  using ScObjectiveEvent<8>::ScObjectiveEvent;
};
template <>
class ScEvent<9> : public ScObjectiveEvent<9> {
 public:
  using ScObjectiveEvent<9>::ScObjectiveEvent;
};
template <>
class ScEvent<10> : public ScObjectiveEvent<10> {
 public:
  using ScObjectiveEvent<10>::ScObjectiveEvent;
};

// An alert: a localisation key (or a network pause text) for one combatant or every one (-2).
template <>
class ScEvent<11> : public ScEventBasic {
 public:
  ScEvent() : ScEventBasic(11) {}
  explicit ScEvent(const kv::kvString& alertText) : ScEventBasic(11), text(alertText) {}
  kv::kvString text;
  int32_t combatantId = -1;
  int32_t alertType = -1;  // 0 good, 1 neutral, anything else bad
  float showTime = 0.0f;   // seconds
  int32_t number = 0;      // the value "GAME_NET_SET_PAUSE_LIMIT" shows
};

// A chat line and its addressee (-2: everyone).
template <>
class ScEvent<14> : public ScEventBasic {
 public:
  ScEvent() : ScEventBasic(14) {}
  ScEvent(const kv::kvString& line, int32_t addressee) : ScEventBasic(14), text(line), combatantId(addressee) {}
  kv::kvString text;
  int32_t combatantId = -1;
};

// A copy of the event made by its kind; null for a kind outside 1..14.
std::unique_ptr<ScEventBasic> CopyScEvent(const ScEventBasic& event);

// A reader's position in the tracker's ring. Draining (next until null) gives the events posted
// since the previous drain, oldest first, as far as the ring still holds them: after exactly 8
// (16, ...) posts it gives nothing, after 10 the last two. An event of an unknown kind ends the
// drain behind it. An empty slot before the write position (a reset while this cursor was
// elsewhere) ends the drain and moves the cursor to the write position.
class ScEventCursor {
 public:
  // A copy of the next event (the caller owns it), or null.
  std::unique_ptr<ScEventBasic> next(const ScenarioTracker& tracker);
  // The same for the battle's tracker.
  std::unique_ptr<ScEventBasic> next(CombatState& state);

  int32_t GetSlot() const { return m_slot; }

 private:
  int32_t m_slot = 0;  // 0..7
};

}  // namespace logic
