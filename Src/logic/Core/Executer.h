#pragma once
// logic::eval::Executer<T>: a one-shot evaluation that owns a T and runs it once on the combat
// state (T::Run(CombatState&)): a control command at its stamped game time, a checksum request.
// Archived as its base part, then "m_runnableInstance.m_p", the object as an owned polymorphic
// pointer. One without an object (the factory's form, never read) runs as nothing and is
// archived with a null object, which reads back as the same harmless executer.
// Rules: as logic::Evaluation. The object is deleted with the executer.
#include <memory>

#include "logic/Core/Evaluation.h"

namespace logic::eval {

// The fixed type name of Executer<T>, spelled out by the header of each T that is executed:
//   template <> inline constexpr const char* kExecuterTypeName<X> = "class logic::eval::Executer<class X>";
template <class T>
inline constexpr const char* kExecuterTypeName = nullptr;

template <class T>
class Executer : public Evaluation {
 public:
  static_assert(kExecuterTypeName<T> != nullptr, "Executer<T> needs its fixed type name (kExecuterTypeName<T>)");
  static constexpr const char* kTypeName = kExecuterTypeName<T>;

  // Without an object: the factory's form, which loading fills.
  Executer() = default;
  // Takes ownership of the object.
  explicit Executer(std::unique_ptr<T> object) : m_runnableInstance(std::move(object)) {}

  // Never: it runs once.
  int32_t GetPeriod() override { return kTimeNever; }
  void Run(CombatState& state) override {
    if (m_runnableInstance) m_runnableInstance->Run(state);
  }
  void Serialize(kv::Archive& ar) override {
    ar.BaseClass<Evaluation>(*this).Member("m_runnableInstance.m_p", m_runnableInstance);
  }

  // The object run, null only in the factory's form.
  T* GetRunnable() const { return m_runnableInstance.get(); }

 private:
  std::unique_ptr<T> m_runnableInstance;  // saved
};

}  // namespace logic::eval
