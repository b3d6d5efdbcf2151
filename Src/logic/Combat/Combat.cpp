/*
 * Creates the parts of a battle, moves it forward and takes it down. SetTargetTime only stores how
 * far the battle may run; the evaluations themselves run in the next Tick, after the child entries
 * have ticked. AddCombatant hangs its entries under the battle, and m_CombatantEntries merely
 * notes which of them a restore has to create again.
 */
#include "logic/Combat/Combat.h"

#include "app/Process/ScreenFactory.h"
#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/SceneCleanup.h"
#include "logic/AI/CommonAIData.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/EvaluationQueue.h"
#include "logic/Combat/LayerGraph.h"
#include "logic/Combat/Map.h"
#include "logic/Core/PatternFactory.h"
#include "logic/Game/AICombatant.h"
#include "logic/Game/HumanTutorial.h"
#include "logic/Game/Observer.h"
#include "logic/Lockstep/GameClient.h"
#include "zorez/Data/kvDMQuery.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Log/kvLog.h"

namespace logic {

namespace {

// The battle HUD window from the interface's screen factory; null without one.
std::shared_ptr<app::CombatScreen> MakeCombatScreen() {
  app::ScreenFactory* screens = app::FindScreenFactory("logic::Combat::Combat");
  return screens ? screens->CreateCombatScreen() : nullptr;
}

}  // namespace

Combat::Combat(hrxLogicEntry* parent)
    : hrxLogicEntry(parent, u"Combat"),
      m_pCombatUI(MakeCombatScreen()),
      m_combatState(std::make_unique<CombatState>()),
      m_pCommonAIData(std::make_unique<CommonAIData>()) {}

Combat::~Combat() {
  // The client drops its pointer first, so it cannot hand out a battle that is half taken down.
  if (GameClient* client = GetCurrentGameClient()) client->ForgetCombat(this);
  dsp::cmd::SceneCleanup* cleanup = nullptr;
  PatternFactory<dsp::CmdBase>::instance().getPatternInstance(cleanup, "SceneCleanup");
  dsp::CmdQueue::getInstance()->PushLocked(cleanup);
  if (m_pCombatUI) m_pCombatUI->QueueEvent(app::CombatScreen::kEventClose, 0);
  m_CombatantEntries.clear();
  m_pCommonAIData.reset();
  // The state only borrows the map and the layer graphs. It is destroyed after them, so its
  // pointers are cleared before they are freed and its destructor cannot follow them.
  if (m_combatState) {
    m_combatState->m_pMap = nullptr;
    m_combatState->m_pLayerGraphs = nullptr;
  }
  m_pLayerGraphs.reset();
  m_pMap.reset();
  m_combatState.reset();
}

void Combat::Tick() {
  if (m_attachPending) {
    m_attachPending = false;
    if (m_pCombatUI) m_pCombatUI->PostAttach();
  }
  hrxLogicEntry::Tick();
  // For example, at a restored time of 5200 a target of 5000 leaves the queue alone, and a target
  // of 5200 or later runs it.
  if (m_combatState && m_combatState->m_evaluationQueue) {
    EvaluationQueue& queue = *m_combatState->m_evaluationQueue;
    // A restored battle may stand past the target until the client moves it on.
    if (m_combatState->m_targetTime >= queue.GetCurrentTime()) queue.RunUntil(m_combatState->m_targetTime);
  }
}

void Combat::SetTargetTime(int32_t time) {
  m_combatState->m_targetTime = time;
  if (m_pCombatUI) m_pCombatUI->QueueEvent(app::CombatScreen::kEventTargetTime, 0);
}

GameCombatant* Combat::AddCombatant(const kv::kvString& kind, int32_t combatantId, bool record) {
  GameCombatant* entry = nullptr;
  if (kind == u"human") {
    entry = new Human(this, u"human", combatantId);
  } else if (kind == u"ai") {
    entry = new AICombatant(this, u"ai", combatantId);
  } else if (kind == u"observer") {
    entry = new Observer(this, combatantId);
  } else if (kind == u"tutorial") {
    entry = new HumanTutorial(this, u"tutorial", combatantId);
  } else if (kind == u"neutral") {
    entry = new AICombatant(this, u"neutral", combatantId);
  } else {
    // Returns before anything is started or recorded, so an unknown kind leaves the battle as it
    // was.
    kv::kvLog::Error(u"logic::Combat::AddCombatant - Unknown combatant type: '%s'", kind.c_str());
    return nullptr;
  }
  entry->Start();  // the entry stays whatever its start says
  if (record) m_CombatantEntries.push_back({kind, combatantId, entry});
  return entry;
}

kv::kvDMNode* FindScenarioByName(const kv::kvString& name) {
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  kv::kvString query;
  // A missing data manager and a name the query builder refuses both give null, just as a search
  // without a match does. The query is built before the lock is taken, so the lock covers only the
  // search.
  if (data == nullptr ||
      !kv::kvDMQuery::Build(query, u"/root/game/scenarios/*/scenario[@name='%s']", {std::u16string_view(name)}))
    return nullptr;
  kv::kvDataManager::DataLockGuard hold(*data);
  return data->GetNode(query);
}

}  // namespace logic
