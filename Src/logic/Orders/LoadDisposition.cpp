/*
 * Replaces the units on the field by a stored disposition in two steps. The command's Apply
 * removes the present units, announces their ids and queues an evaluation that holds the
 * disposition's bytes. When that evaluation runs, it reads the bytes as a stream and applies them,
 * so the removals come first. IsAdmittedFrom judges the sender and the size alone, without reading
 * the content.
 */
#include "logic/Orders/LoadDisposition.h"

#include <utility>

#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/UnitCommands.h"
#include "logic/Combat/Company.h"
#include "logic/Combat/Disposition.h"
#include "logic/Combat/EvaluationQueue.h"
#include "logic/Core/LogicConsoleVariables.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/Unit.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Stream/kvMemStream.h"

namespace logic::cmd::control {

namespace {

// The reinforcement kind of technical companies, whose units a disposition keeps.
constexpr int32_t kTechnicalReinforcement = 5;  // RCT_TECNICAL

// A unit whose company cannot be found counts as not technical, so clearing removes it too.
bool IsTechnical(const CombatState& state, const Unit& unit) {
  const Company* company = state.GetCompany(unit.m_companyID);
  return company != nullptr && company->GetPrototype()->reinf_type == kTechnicalReinforcement;
}

}  // namespace

void GameControlCmd_LoadDisposition::Serialize(kv::Archive& ar) {
  ar.Unnamed(m_data).Unnamed(m_clearUnits).BaseClass<ControlBase>(*this);
}

bool GameControlCmd_LoadDisposition::IsAdmittedFrom(const ControlSender& sender) const {
  const int32_t cap = GetLogicConsoleVariables().max_disposition_bytes.Get();
  // The sign is tested before the cast, since -1 as size_t would be a huge limit. A negative cap
  // therefore refuses even empty data, and 0 admits only empty data.
  return sender.host && cap >= 0 && m_data.size() <= static_cast<size_t>(cap);
}

void GameControlCmd_LoadDisposition::Apply(CombatState& state) {
  auto gone = std::make_unique<dsp::cmd::Disappear>();
  if (m_clearUnits) {
    // The ids are gathered first because removing a unit while walking m_units would change the
    // container under its iterator.
    std::vector<int32_t> ids;
    for (auto it = state.m_units.begin(); it != state.m_units.end(); ++it) {
      const Unit* unit = it.value();
      if (unit != nullptr && !IsTechnical(state, *unit)) ids.push_back(unit->m_unitID);
    }
    for (int32_t id : ids) {
      // An id that no longer resolves is skipped, so the list names only units this loop removes.
      if (state.GetUnit(id) == nullptr) continue;
      gone->m_listDisappearingUnits.push_back(id);
      state.RemoveUnit(id);
    }
  }
  dsp::CmdQueue::getInstance()->PushLocked(gone.release());

  auto loader = std::make_unique<eval::Executer<LoadEvaluation>>(std::make_unique<LoadEvaluation>(m_data));
  loader->Init(-1, 0, -1);
  state.m_evaluationQueue->Add(std::move(loader));
}

void LoadEvaluation::Run(CombatState& state) {
  kv::kvMemStream stream(m_data.data(), static_cast<uint32_t>(m_data.size()), true);
  if (!ApplyDisposition(stream, state))
    kv::kvLog::Error(u"LoadEvaluation::Run - the disposition (%d bytes) does not read; nothing applied",
                     static_cast<int32_t>(m_data.size()));
}

void LoadEvaluation::Serialize(kv::Archive& ar) { ar.Member("m_data", m_data); }

}  // namespace logic::cmd::control
