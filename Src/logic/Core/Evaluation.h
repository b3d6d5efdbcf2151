#pragma once
// logic::Evaluation: one task of the battle simulation, run by the evaluation queue at a game
// time. Periodic evaluations come back after the interval GetPeriod answers; one-shot ones run
// once. Game time is a signed 32-bit count of milliseconds; kTimeNever (2147483647) means never,
// as a time and as an interval.
// Evaluation classes are created by key through kv::PatternFactory<logic::Evaluation>; the base
// class is registered as "Evaluation", so a stored evaluation of a class this program does not
// know loads as a plain evaluation, which does nothing when its time comes and then leaves.
// Rules: logic thread only. The queue owns every evaluation handed to it.
#include <cstdint>

#include "zorez/Archive/Archive.h"
#include "zorez/Factory/PatternFactory.h"

namespace logic {

class CombatState;

// Never, as a game time and as an interval.
inline constexpr int32_t kTimeNever = 2147483647;

class Evaluation : public kv::UsingClassFactory<Evaluation> {
 public:
  static constexpr const char* kTypeName = "class logic::Evaluation";
  // The base class's factory key.
  static constexpr const char* kFactoryKey = "Evaluation";

  // An object id: (kind << 16) + number in 32-bit arithmetic, so a negative number borrows from
  // the kind (kind 1, number -2 gives 65534).
  static constexpr uint32_t MakeTypeId(int32_t kind, int32_t number) {
    return (static_cast<uint32_t>(kind) << 16) + static_cast<uint32_t>(number);
  }

  Evaluation() = default;
  virtual ~Evaluation() = default;
  Evaluation(const Evaluation&) = delete;
  Evaluation& operator=(const Evaluation&) = delete;

  // The interval to the next run, asked after each run; kTimeNever removes a periodic evaluation.
  virtual int32_t GetPeriod();
  // The evaluation's work at its time; the base does nothing.
  virtual void Run(CombatState& state);
  // "m_objectID", "m_typeID", "m_time", "m_heapIndex"; derived classes archive this as their base
  // part "BaseClass<Evaluation>(*this)" first.
  virtual void Serialize(kv::Archive& ar);

  // Sets the run time (-1: the queue's next moment) and the object id (kind, number).
  void Init(int32_t time, int32_t kind, int32_t number);

  // The key under which the queue registers a periodic evaluation.
  uint32_t GetObjectID() const { return m_objectID; }
  // Archived; every evaluation keeps the constructed all-ones value.
  uint32_t GetTypeID() const { return m_typeID; }
  // The next run time.
  int32_t GetTime() const { return m_time; }
  // The position in the queue's periodic vector, -1 outside it.
  int32_t GetHeapIndex() const { return m_heapIndex; }

 protected:
  uint32_t m_objectID = 0;         // saved
  uint32_t m_typeID = 0xFFFFFFFFu;  // saved
  int32_t m_time = kTimeNever;     // saved
  int32_t m_heapIndex = -1;        // saved; kept by the queue

 private:
  friend class EvaluationQueue;
  // Loading: whether this plain evaluation stands for a stored one of an unregistered class.
  bool StandsInForUnknownClass(const kv::Archive& ar) const;
};

}  // namespace logic
