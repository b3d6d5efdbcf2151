#include "logic/Orders/DeferredCommands.h"

#include <algorithm>
#include <climits>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/EvaluationQueue.h"
#include "logic/Orders/CompanyCreation.h"
#include "logic/Orders/DamageTaggedBuilding.h"
#include "logic/Scenario/ScenarioTracker.h"

namespace logic {

namespace {

// Gives the wrapper its first run at the queue's next moment and hands it to the queue.
void AddWrapper(CombatState& state, std::unique_ptr<Evaluation> wrapper) {
  wrapper->Init(-1, 0, -1);
  state.m_evaluationQueue->Add(std::move(wrapper));
}

// One run of a wrapper: applies and drops the held command once it is due, and leaves the queue
// then (or at once when it holds nothing); otherwise it runs again after its interval.
template <class Command>
void RunHeld(CombatState& state, std::unique_ptr<Command>& command, int32_t& nextRunIn, bool due) {
  if (!command) {
    nextRunIn = kTimeNever;
    return;
  }
  if (!due) return;
  // Released before it runs: whatever the command does, it can run only once.
  const std::unique_ptr<Command> held = std::move(command);
  nextRunIn = kTimeNever;
  held->Apply(state);
}

}  // namespace

BuyCompanyEvalWrapper::BuyCompanyEvalWrapper() = default;
BuyCompanyEvalWrapper::~BuyCompanyEvalWrapper() = default;

void BuyCompanyEvalWrapper::Schedule(CombatState& state, std::unique_ptr<cmd::control::BuyCompany> command,
                                     int32_t nextRunIn) {
  if (!command) return;
  auto wrapper = std::make_unique<BuyCompanyEvalWrapper>();
  wrapper->m_pCmd = std::move(command);
  wrapper->m_nextRunIn = nextRunIn;
  AddWrapper(state, std::move(wrapper));
}

void BuyCompanyEvalWrapper::Run(CombatState& state) {
  bool due = false;
  if (m_pCmd) {
    const int32_t now = state.GetTime();
    const int32_t arrived =
        state.m_scenarioTracker
            ? state.m_scenarioTracker->getPointLastBuyTime(m_pCmd->m_combatantID, m_pCmd->m_nReinforcementPoint)
            : now - ScenarioTracker::kPointReuseInterval - 1;
    due = static_cast<int64_t>(now) - arrived >= kPointFreeTime;
  }
  RunHeld(state, m_pCmd, m_nextRunIn, due);
}

void BuyCompanyEvalWrapper::Serialize(kv::Archive& ar) {
  ar.BaseClass<Evaluation>(*this).Member("m_pCmd", m_pCmd).Member("m_nextRunIn", m_nextRunIn);
}

CreateCompaniesFromFLEvalWrapper::CreateCompaniesFromFLEvalWrapper() = default;
CreateCompaniesFromFLEvalWrapper::~CreateCompaniesFromFLEvalWrapper() = default;

void CreateCompaniesFromFLEvalWrapper::Run(CombatState& state) {
  RunHeld(state, m_pCmd, m_nextRunIn, state.GetTime() >= m_finishTime);
}

void CreateCompaniesFromFLEvalWrapper::Serialize(kv::Archive& ar) {
  ar.BaseClass<Evaluation>(*this)
      .Member("m_pCmd", m_pCmd)
      .Member("m_nextRunIn", m_nextRunIn)
      .Member("m_finishTime", m_finishTime);
}

DamageTaggedBuildingEvalWrapper::DamageTaggedBuildingEvalWrapper() = default;
DamageTaggedBuildingEvalWrapper::~DamageTaggedBuildingEvalWrapper() = default;

void DamageTaggedBuildingEvalWrapper::Run(CombatState& state) {
  RunHeld(state, m_pCmd, m_nextRunIn, state.GetTime() >= m_execTime);
}

void DamageTaggedBuildingEvalWrapper::Serialize(kv::Archive& ar) {
  ar.BaseClass<Evaluation>(*this)
      .Member("m_pCmd", m_pCmd)
      .Member("m_nextRunIn", m_nextRunIn)
      .Member("m_execTime", m_execTime);
}

}  // namespace logic

namespace logic::cmd::control {

// A formation-list hand-over is polled this often (ms), and a scripted collapse this often.
constexpr int32_t kHandOverPoll = 10;
constexpr int32_t kCollapsePoll = 100;

DelayedCreateCompaniesFromFL::DelayedCreateCompaniesFromFL() = default;
DelayedCreateCompaniesFromFL::~DelayedCreateCompaniesFromFL() = default;

void DelayedCreateCompaniesFromFL::Serialize(kv::Archive& ar) {
  ar.BaseClass<ControlBase>(*this).Member("Owner(m_pCmd)", m_pCmd).Member("m_TimeGoToLogic", m_TimeGoToLogic);
}

void DelayedCreateCompaniesFromFL::Apply(CombatState& state) {
  if (!m_pCmd) return;
  auto wrapper = std::make_unique<CreateCompaniesFromFLEvalWrapper>();
  wrapper->m_pCmd = std::move(m_pCmd);
  wrapper->m_nextRunIn = kHandOverPoll;
  wrapper->m_finishTime = m_TimeGoToLogic;
  AddWrapper(state, std::move(wrapper));
}

DelayedDamageTaggedBuilding::DelayedDamageTaggedBuilding() = default;
DelayedDamageTaggedBuilding::~DelayedDamageTaggedBuilding() = default;

void DelayedDamageTaggedBuilding::Serialize(kv::Archive& ar) {
  ar.BaseClass<ControlBase>(*this).Member("Owner(m_pCmd)", m_pCmd);
}

void DelayedDamageTaggedBuilding::Apply(CombatState& state) {
  if (!m_pCmd) return;
  auto wrapper = std::make_unique<DamageTaggedBuildingEvalWrapper>();
  // A delay beyond the battle's clock saturates to never.
  const int64_t due = static_cast<int64_t>(state.GetTime()) + m_pCmd->m_delay;
  wrapper->m_execTime = static_cast<int32_t>(std::clamp<int64_t>(due, INT32_MIN, kTimeNever));
  wrapper->m_pCmd = std::move(m_pCmd);
  wrapper->m_nextRunIn = kCollapsePoll;
  AddWrapper(state, std::move(wrapper));
}

}  // namespace logic::cmd::control
