#pragma once
// logic::eval::Repeater<T>: a periodic evaluation that runs a long-lived T it does not own (the
// tactics layer, a squad, the traffic controller ...): each run is the object's periodic step, and
// the interval to the next one is the object's period at that moment, so an object can change its
// period or leave the queue (kTimeNever) from one run to the next.
// Archived as its base part, then "Cross(m_runnableInstance)", a cross reference to the object,
// which is archived earlier in the same combat state; a repeater read without its object fails
// the load.
// Rules: as logic::Evaluation. The object's evaluations are removed (by object id) before or
// together with the object.
#include <cstdint>

#include "logic/Core/Evaluation.h"

namespace logic::eval {

// How a repeater drives its object: T::GetPeriod() and T::Step(CombatState&). A class whose
// operations are named otherwise specialises this.
template <class T>
struct RepeatedObject {
  static int32_t Period(T& object) { return object.GetPeriod(); }
  static void Step(T& object, CombatState& state) { object.Step(state); }
};

// The cross reference to a repeated object, for every repeater kind: loading fails with a record
// naming where when the reference is null or names no object archived before it.
template <class T>
void SerializeRepeatedObject(kv::Archive& ar, const char* name, T*& object, const char* where) {
  ar.Member(name, kv::Cross(object));
  if (ar.IsLoading() && !ar.Failed() && object == nullptr)
    ar.MarkFailed(where, "the stored repeater names no object archived before it");
}

// The fixed type name of Repeater<T>, spelled out where the repeater of each T is registered:
//   template <> inline constexpr const char* kRepeaterTypeName<X> = "class logic::eval::Repeater<class X>";
template <class T>
inline constexpr const char* kRepeaterTypeName = nullptr;

template <class T>
class Repeater : public Evaluation {
 public:
  static_assert(kRepeaterTypeName<T> != nullptr, "Repeater<T> needs its fixed type name (kRepeaterTypeName<T>)");
  static constexpr const char* kTypeName = kRepeaterTypeName<T>;

  // Without an object: the factory's form, which loading fills.
  Repeater() = default;
  // Runs object, which must outlive the repeater's time in the queue.
  explicit Repeater(T* object) : m_runnableInstance(object) {}

  int32_t GetPeriod() override {
    return m_runnableInstance ? RepeatedObject<T>::Period(*m_runnableInstance) : kTimeNever;
  }
  void Run(CombatState& state) override {
    if (m_runnableInstance) RepeatedObject<T>::Step(*m_runnableInstance, state);
  }
  void Serialize(kv::Archive& ar) override {
    ar.BaseClass<Evaluation>(*this);
    SerializeRepeatedObject(ar, "Cross(m_runnableInstance)", m_runnableInstance, "Repeater::Serialize");
  }

  T* GetRunnable() const { return m_runnableInstance; }

 private:
  T* m_runnableInstance = nullptr;  // saved as a cross reference; not owned
};

}  // namespace logic::eval
