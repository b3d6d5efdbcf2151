#pragma once
// Small evaluations, runnables and commands for the evaluation queue's tests. Every run is written
// to one trace ("name@time"), so a test compares the order in which things ran.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/EvaluationQueue.h"
#include "logic/Core/Evaluation.h"
#include "logic/Core/Executer.h"
#include "logic/Core/Repeater.h"
#include "logic/Orders/ControlBase.h"
#include "logic/Tactics/TaskForce.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Stream/kvMemStream.h"

namespace eval_test {

// What ran, in order.
std::vector<std::string>& Trace();

// A periodic evaluation that writes "name@time" when it runs, then calls its action (if any).
class Probe : public logic::Evaluation {
 public:
  static constexpr const char* kTypeName = "class test::Probe";
  Probe() = default;
  Probe(std::string name, int32_t time, int32_t period, uint32_t objectID = 0);

  int32_t GetPeriod() override { return m_period; }
  void Run(logic::CombatState& state) override;
  // Base part, "m_name", "m_period".
  void Serialize(kv::Archive& ar) override;

  // Stored form as a forged archive wants it.
  void Force(int32_t time, int32_t heapIndex) {
    m_time = time;
    m_heapIndex = heapIndex;
  }
  std::function<void()> action;  // not saved
  std::string m_name;
  int32_t m_period = logic::kTimeNever;
};

// A long-lived object run by Repeater<Drill>.
class Drill {
 public:
  static constexpr const char* kTypeName = "class test::Drill";
  int32_t GetPeriod() const { return m_period; }
  void Step(logic::CombatState&);
  void Serialize(kv::Archive& ar) { ar.Member("m_name", m_name).Member("m_period", m_period); }
  std::string m_name;
  int32_t m_period = 100;
};

// A task force run by a TFRepeater.
class Patrol : public logic::taskforce::TaskForce {
 public:
  static constexpr const char* kTypeName = "class test::Patrol";
  std::unique_ptr<logic::taskforce::TaskForce> CreateEmpty() const override { return std::make_unique<Patrol>(); }
  int32_t GetPeriod() override { return 250; }
  void Step(logic::CombatState&) override;
};

// A control command that writes "name@time" (the queue's time) when applied, then calls its
// action (if any); destroyed is set when it is deleted.
class Mark : public logic::cmd::control::ControlBase {
 public:
  static constexpr const char* kTypeName = "class test::Mark";
  Mark() = default;
  explicit Mark(std::string name) : m_name(std::move(name)) {}
  ~Mark() override;
  void Apply(logic::CombatState& state) override;
  // Base part, "m_name".
  void Serialize(kv::Archive& ar) override;
  std::string m_name;
  std::function<void()> action;  // not saved
  bool* destroyed = nullptr;     // not saved
};

// The queue's clock as the trace names it.
void SetTraceClock(const logic::EvaluationQueue* queue);

// An executer of a Mark scheduled at time.
std::unique_ptr<logic::eval::Executer<logic::cmd::control::ControlBase>> MarkAt(std::string name, int32_t time);

// The archives a queue travels in: a saved game's (members unnamed), a named one, a simple one.
enum class Kind { Binary, BinaryUnnamed, Simple };
kv::Archive* Make(ArchiveHolder& holder, Kind kind);
const char* KindName(Kind kind);

// A battle as an archive holds it: the repeated objects first, then the queue.
struct Battle {
  logic::CombatState state;
  Drill drill;
  Patrol patrol;
  logic::EvaluationQueue queue{state};
  void Serialize(kv::Archive& ar) {
    ar.Member("Cross(*m_drill)", kv::CrossTarget(drill))
        .Member("Cross(*m_patrol)", kv::CrossTarget(patrol))
        .Member("Cross(*m_evaluationQueue)", kv::CrossTarget(queue));
  }
};

// Saves root; the bytes (empty when the save failed).
template <class T>
std::vector<uint8_t> Save(kv::Archive& ar, T& root) {
  kv::kvMemStream stream;
  if (!kv::SaveRoot(ar, stream, root)) return {};
  return stream.ToBytes();
}

// Loads root from bytes; true when the pass did not fail.
template <class T>
bool Load(kv::Archive& ar, const std::vector<uint8_t>& bytes, T& root) {
  std::vector<uint8_t> copy = bytes;
  kv::kvMemStream stream(copy.data(), static_cast<uint32_t>(copy.size()), true);
  return kv::LoadRoot(ar, stream, root);
}

}  // namespace eval_test

template <>
inline constexpr const char* logic::eval::kRepeaterTypeName<eval_test::Drill> = "class logic::eval::Repeater<class test::Drill>";
