/*
 * Builds, starts, ends and tears down the state of one battle, and holds the pointer to the
 * current one. Constructing a state makes it current and binds the logic message bus to its own.
 * The map pointer and the scenario node id have to be set between construction and Start, which
 * sizes and loads the parts from them and then queues the periodic evaluations. Battle time is the
 * evaluation queue's time. EndGame takes effect once, and the destructor frees the battle's
 * objects before the parts they may still use.
 */
#include "logic/Combat/CombatState.h"

#include <algorithm>
#include <cstdint>

#include "app/Random/Random.h"
#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/GUI_ShowGameStatusDialog.h"
#include "logic/Combat/Combatant.h"
#include "logic/Combat/Company.h"
#include "logic/Combat/EvaluationQueue.h"
#include "logic/Combat/Map.h"
#include "logic/Combat/PeriodicEvaluations.h"
#include "logic/Fortification/LFortificationManager.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Movement/Grid.h"
#include "logic/Movement/MovementReviewer.h"
#include "logic/Movement/PathPlanner.h"
#include "logic/Movement/RoadsMap.h"
#include "logic/Movement/TrafficController.h"
#include "logic/Orders/Group.h"
#include "logic/Scenario/GameStatistics.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "logic/Tactics/StateController.h"
#include "logic/Tactics/Tactics.h"
#include "logic/Tactics/TargetingTable.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitsIntersections.h"
#include "zorez/Log/kvLog.h"

namespace logic {

namespace {

CombatState* g_currentCombatState = nullptr;

// Deletes every object of the table in ascending id and empties it.
template <class T>
void DeleteAll(kv::kvMapVector<T*>& table) {
  // The table keeps its pointers until Clear, so a destructor run by this loop must not follow
  // entries with lower ids: those objects are already gone.
  for (auto it = table.begin(); it != table.end(); ++it) delete it.value();
  table.Clear();
}

// Caps the unsigned extent so that the cast cannot turn negative: 4000000000 becomes 2147483647.
int32_t MapExtent(uint32_t extent) { return static_cast<int32_t>(std::min<uint32_t>(extent, INT32_MAX)); }

}  // namespace

CombatState* GetCurrentCombatState() { return g_currentCombatState; }

// State and bus change together, so messages go to the battle that is current; null unbinds both.
// The state is not owned.
void SetCurrentCombatState(CombatState* state) {
  g_currentCombatState = state;
  BindLogicMessageBus(state ? &state->m_messageBus : nullptr);
}

CombatState::CombatState() {
  // Done first, so that a part built below which asks for the current state gets this one. The
  // state that was current before is not remembered here.
  SetCurrentCombatState(this);
  m_evaluationQueue = std::make_unique<EvaluationQueue>(*this);
  m_targetTime = 0;
  m_grid = std::make_unique<Grid>();
  m_roadsMap = std::make_unique<RoadsMap>();
  // The seed is a constant, so each new battle starts from the same random series.
  m_random = std::make_unique<app::RandomCongruent>(kRandomSeed);
  m_stateController = std::make_unique<StateController>();
  m_tactics = std::make_unique<Tactics>(*this);
  m_scenarioTracker = std::make_unique<ScenarioTracker>();
  m_trafficCtrlr = std::make_unique<TrafficController>();
  m_MovementReviewer = std::make_unique<MovementReviewer>();
  m_poFortificationManager = std::make_unique<LFortificationManager>(this);
  m_pTargetingTable = std::make_unique<TargetingTable>();
  m_UnitsIntersections = std::make_unique<UnitsIntersections>();
  m_GameStatistics = std::make_unique<GameStatistics>();
  m_GameStatistics->bindBattle(this);
  // The tracker gets a bare pointer, so the statistics have to exist by now.
  m_scenarioTracker->bindStatistics(m_GameStatistics.get());
  m_isEndGame = false;
  m_pMap = nullptr;
  m_pLayerGraphs = nullptr;
  m_scenarioNodeId = -1;
}

CombatState::~CombatState() {
  // What the teardown reaches (units dying with their aircraft movers, weapon targets cleared by
  // task forces) belongs to this battle, also when another one is current: bind this one until the
  // end, then give the binding back (nothing when this one was current).
  CombatState* const previous = g_currentCombatState;
  SetCurrentCombatState(this);
  // Task forces go while the units, groups and companies they refer to still exist.
  m_tactics->removeAllTaskForces();
  DeleteAll(m_units);
  DeleteAll(m_groups);
  DeleteAll(m_combatants);
  DeleteAll(m_companies);
  m_damages.clear();
  m_ModifierDataMap.clear();
  // From here on the parts go. They outlast the tables above, so a dying unit or company can still
  // reach them.
  m_pPathPlanner.reset();
  m_stateController.reset();
  m_random.reset();
  m_roadsMap.reset();
  m_grid.reset();
  m_GameStatistics.reset();
  m_UnitsIntersections.reset();
  m_pTargetingTable.reset();
  m_scenarioTracker.reset();
  m_poFortificationManager.reset();
  m_MovementReviewer.reset();
  m_trafficCtrlr.reset();
  m_tactics.reset();
  // Last of the parts, because GetTime reads it: the battle time can be asked for until this
  // point.
  m_evaluationQueue.reset();
  // If battle B was current while A is destroyed, B is current again afterwards; if A itself was
  // current, none is.
  SetCurrentCombatState(previous == this ? nullptr : previous);
}

void CombatState::Start() {
  if (m_pMap != nullptr) {
    m_grid->init(MapExtent(m_pMap->GetWidth()), MapExtent(m_pMap->GetHeight()), kCellInterval);
    m_grid->addObstacleSegments(m_pMap->GetObstacleSegments());
    // Points at data obtained from the grid, so it must not be used once m_grid is gone. Without a
    // map it is not set here.
    m_pSegmentCells = &m_grid->GetSegmentCells();
  } else {
    kv::kvLog::ErrorA("%s - no map: the grid and the state controller stay unsized", "CombatState::Start");
  }
  m_roadsMap->buildFromObjects(m_scenarioNodeId);
  if (m_pMap != nullptr)
    m_stateController->Start(MapExtent(m_pMap->GetWidth()), MapExtent(m_pMap->GetHeight()), kCellInterval);
  m_scenarioTracker->Initialize(m_scenarioNodeId, *this);
  m_trafficCtrlr->Start();
  m_MovementReviewer->Start();
  m_poFortificationManager->Start();
  m_pTargetingTable->Load();
  // Queued after the parts above have started, so that no periodic evaluation is waiting on a part
  // still without its data.
  AddPeriodicEvaluations(*m_evaluationQueue);
  m_GameStatistics->Initialize(m_scenarioNodeId);
}

void CombatState::EndGame(int32_t combatantID, bool victory, bool isStatistic, bool isSurrender, bool isSurvival,
                          float delay) {
  // A second call changes nothing: the first result stands, and no combatant gets a second dialog.
  if (m_isEndGame) return;
  m_scenarioTracker->endGame();
  const GameClient* client = GetCurrentGameClient();
  // Without a client, or in any phase but Running, the game counts as aborted.
  const bool running = client != nullptr && client->GetPhase() == ClientPhase::Running;
  const bool completed = !isSurrender && running;
  dsp::CmdQueue* queue = dsp::CmdQueue::getInstance();
  for (auto it = m_combatants.begin(); it != m_combatants.end(); ++it) {
    Combatant* combatant = it.value();
    if (combatant == nullptr) continue;
    auto* dialog = new dsp::cmd::GUI_ShowGameStatusDialog();
    dialog->SetDelay(delay);
    dialog->SetAppTime(false);
    dialog->combatantID = combatant->m_combatantID;
    dialog->raceID = combatant->GetRaceId();
    dialog->raceName = GetRacePrototypeByID(static_cast<uint32_t>(dialog->raceID))->name;
    dialog->lastMedalList = m_scenarioTracker->getLastGivenMedals();
    // The victory argument is the result of combatantID's side. With victory true for combatant 2,
    // the enemies of 2 get false and the others true; with false it is the other way round.
    dialog->isVictory = combatant->IsEnemy(combatantID) ? !victory : victory;
    dialog->isStatistic = isStatistic;
    dialog->isSurrender = isSurrender;
    dialog->isSurvival = isSurvival;
    dialog->isGameAborted = !running;
    dialog->missionRaiting = m_GameStatistics->getMissionRating();
    dialog->gameTime = GetTime();
    dialog->m_referenceCombatant = combatantID;
    // The bit is written either way, so a win noted earlier does not survive a defeat.
    if (dialog->isVictory)
      combatant->m_combatantState |= Combatant::kStateWon;
    else
      combatant->m_combatantState &= ~Combatant::kStateWon;
    // The surrender flag goes to every combatant, not just the one that gave up. If 2 surrenders
    // in a running game with victory false, its enemies get kSurrender and kVictory, the others
    // kSurrender alone, and nobody gets kFinished.
    int32_t flags = 0;
    if (isSurrender) flags |= CombatantStatistics::kSurrender;
    if (dialog->isVictory) flags |= CombatantStatistics::kVictory;
    if (dialog->isGameAborted) flags |= CombatantStatistics::kAborted;
    if (completed) flags |= CombatantStatistics::kFinished;
    m_GameStatistics->setStatFlags(combatant->m_combatantID, flags);
    // Pushed last, once every field is filled in, since the display side may take the command from
    // then on.
    queue->PushLocked(dialog);
  }
  m_isEndGame = true;
}

void CombatState::SetModifierData(int32_t modifierIndex, int32_t targetID, void* value) {
  // A value already stored for the same modifier and target is replaced. Only the pointer is kept;
  // clearing the map does not free what it points to.
  m_ModifierDataMap[ModifierDataKey(modifierIndex, targetID)] = value;
}

int32_t CombatState::GetTime() const { return m_evaluationQueue->GetCurrentTime(); }


void CombatState::onDamageCompany(int32_t companyID, int32_t damage, int32_t attackerCompanyID, int32_t damageID) {
  // Handlers run at once, in stored order, while the list is being walked, so a handler should not
  // add or remove handlers during its call.
  for (const DamageCompanyHandler& handler : m_damageCompanyHandlers) handler.call(companyID, damage, attackerCompanyID, damageID);
}

}  // namespace logic
