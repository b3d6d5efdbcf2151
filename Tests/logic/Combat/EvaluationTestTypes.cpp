/*
 * Gives the combat tests evaluations and commands that write "name@time" into one shared trace, so
 * a test can compare the order of runs as a list of strings. A Probe writes its own due time,
 * while Drill, Patrol and Mark write the current time of the queue passed to SetTraceClock, which
 * must be cleared before that queue dies. MarkAt wraps a Mark as a one-shot, and Make opens an
 * archive of a chosen kind.
 */
#include "tests/logic/Combat/EvaluationTestTypes.h"

namespace eval_test {

namespace {
const logic::EvaluationQueue* g_clock = nullptr;

auto& g_evaluations = kv::PatternFactory<logic::Evaluation>::getInstance();
// The types are registered during static initialization; the && chain stops at the first one that
// fails.
const bool g_registered = g_evaluations.Register<Probe>("test::Probe") &&
                          g_evaluations.Register<logic::eval::Repeater<Drill>>("Repeater_Drill") &&
                          kv::PatternFactory<logic::cmd::CommandBase>::getInstance().Register<Mark>("test::Mark") &&
                          kv::PatternFactory<logic::taskforce::TaskForce>::getInstance().Register<Patrol>("Patrol");

std::string At(const std::string& name, int32_t time) { return name + "@" + std::to_string(time); }
}  // namespace

std::vector<std::string>& Trace() {
  (void)g_registered;
  static std::vector<std::string> trace;
  return trace;
}

void SetTraceClock(const logic::EvaluationQueue* queue) { g_clock = queue; }

Probe::Probe(std::string name, int32_t time, int32_t period, uint32_t objectID)
    : m_name(std::move(name)), m_period(period) {
  m_time = time;
  m_objectID = objectID;
}

void Probe::Run(logic::CombatState&) {
  // The entry is written before the action, so whatever the action causes appears behind it.
  Trace().push_back(At(m_name, m_time));
  if (action) action();
}

void Probe::Serialize(kv::Archive& ar) {
  ar.BaseClass<logic::Evaluation>(*this).Member("m_name", m_name).Member("m_period", m_period);
}

// Without a clock queue the time is written as -1.
void Drill::Step(logic::CombatState&) { Trace().push_back(At(m_name, g_clock ? g_clock->GetCurrentTime() : -1)); }

void Patrol::Step(logic::CombatState&) { Trace().push_back(At("patrol", g_clock ? g_clock->GetCurrentTime() : -1)); }

Mark::~Mark() {
  // The flag belongs to the test and must outlive the Mark.
  if (destroyed) *destroyed = true;
}

void Mark::Apply(logic::CombatState&) {
  Trace().push_back(At(m_name, g_clock ? g_clock->GetCurrentTime() : -1));
  if (action) action();
}

void Mark::Serialize(kv::Archive& ar) {
  ar.BaseClass<logic::cmd::control::ControlBase>(*this).Member("m_name", m_name);
}

std::unique_ptr<logic::eval::Executer<logic::cmd::control::ControlBase>> MarkAt(std::string name, int32_t time) {
  auto executer = std::make_unique<logic::eval::Executer<logic::cmd::control::ControlBase>>(
      std::make_unique<Mark>(std::move(name)));
  // The time is passed on as it is, so -1 asks for the next moment once the queue takes it.
  executer->Init(time, 0, -1);
  return executer;
}

kv::Archive* Make(ArchiveHolder& holder, Kind kind) {
  switch (kind) {
    case Kind::Binary: return holder.CreateBinary();
    case Kind::BinaryUnnamed: return holder.CreateBinarySigned("IVL_SAVE0001", 0, false);
    case Kind::Simple: return holder.CreateSimple();
  }
  return nullptr;
}

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::Binary: return "Binary";
    case Kind::BinaryUnnamed: return "BinaryUnnamed";
    case Kind::Simple: return "Simple";
  }
  return "";
}

}  // namespace eval_test
