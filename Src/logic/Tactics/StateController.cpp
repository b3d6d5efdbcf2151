#include "logic/Tactics/StateController.h"

#include <memory>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/EvaluationQueue.h"
#include "zorez/Archive/ArchiveItems.h"
#include "zorez/Archive/kvMapVectorArchive.h"
#include "zorez/Log/kvLog.h"

namespace logic {

void CellTable::resize(int32_t w, int32_t h, int32_t value) {
  width = w < 0 ? 0 : w;
  height = h < 0 ? 0 : h;
  cells.assign(static_cast<size_t>(width) * static_cast<size_t>(height), value);
}

void CellTable::fill(int32_t value) { std::fill(cells.begin(), cells.end(), value); }

void CellTable::Serialize(kv::Archive& ar) {
  ar.Member("width", width).Member("height", height).Member("cells", cells);
}

void StateController::StateInfo::Serialize(kv::Archive& ar) { ar.Member("iState", iState).Member("dwFlags", dwFlags); }

StateController::StateController() {
  CombatState* state = GetCombatState();
  if (state == nullptr || state->m_evaluationQueue == nullptr) return;
  auto repeater = std::make_unique<eval::Repeater<StateController>>(this);
  repeater->Init(-1, 0, -3);
  state->m_evaluationQueue->Add(std::move(repeater));
}

StateController::~StateController() = default;

void StateController::step(CombatState&) { kv::kvLog::ErrorA("%s - not built yet", "StateController::step"); }

void StateController::Start(int32_t mapWidth, int32_t mapHeight, int32_t interval) {
  if (interval < 1) interval = 1;
  m_interval = interval;
  m_tableDanger.resize(mapWidth < 1 ? 0 : (mapWidth - 1) / interval + 1, mapHeight < 1 ? 0 : (mapHeight - 1) / interval + 1, 0);
}

void StateController::setRequiredState(int32_t unitID, int32_t state, uint32_t flags) {
  StateInfo& info = m_mapRequiredStates[unitID];
  info.iState = state;
  info.dwFlags = flags;
}

void StateController::addDangerAt(int32_t, int32_t, const MapPoint&, bool) {}

void StateController::Serialize(kv::Archive&) {}

bool StateController::cellOf(float, float, int32_t&, int32_t&) const { return false; }
int32_t StateController::exposureOf(const Unit&) const { return 0; }
int32_t StateController::dangerLevelOf(const Unit&) const { return 0; }

const StateController::StateInfo* StateController::getRequiredState(int32_t unitID) const {
  const auto it = m_mapRequiredStates.find(unitID);
  return it == m_mapRequiredStates.end() ? nullptr : &it->second;
}

int32_t StateController::getDelay(int32_t unitID) const {
  const auto it = m_mapDelays.find(unitID);
  return it == m_mapDelays.end() ? 0 : it->second;
}

void StateController::decay() {}
void StateController::refreshVisibility(CombatState&) {}
void StateController::applyUnitRule(CombatState&, Unit&) {}

}  // namespace logic
