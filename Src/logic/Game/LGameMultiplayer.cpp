/*
 * Runs battles between players of an online session and reports their results. The session's mode
 * picks the screen, whose "StartCombat" event starts the battle; the player list set through
 * SetPlayers marks a result that is still owed. The report goes out when the client leaves its
 * running phase or, failing that, when the battle is stopped, and clearing the list afterwards
 * keeps it from going out twice. ReadParameters writes the server's description, which shares the
 * slots out among the clients.
 */
#include "logic/Game/LGameMultiplayer.h"

#include <deque>
#include <mutex>

#include "app/Process/ScreenFactory.h"
#include "app/Transport/CombatReport.h"
#include "app/Transport/OnlineSession.h"
#include "logic/Combat/Combatant.h"
#include "logic/Combat/CombatState.h"
#include "logic/Core/CombatStateAccessor.h"
#include "logic/Game/ScreenEvents.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Scenario/GameStatistics.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "logic/Units/Prototypes.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace logic {

namespace {

// The computer and neutral slot kinds: the slot's mode text, the "mode" and "difficulty" written.
struct AiSlotKind {
  const char16_t* slotMode;
  const char16_t* mode;
  const char16_t* difficulty;
};
// The slot texts differ, so a slot matches one row at most: "ai_hard" becomes mode "ai" with
// difficulty "2", while plain "ai" and "neutral" get "-1".
constexpr AiSlotKind kAiSlotKinds[] = {
    {u"neutral", u"neutral", u"-1"}, {u"ai", u"ai", u"-1"},   {u"ai_easy", u"ai", u"0"},
    {u"ai_medium", u"ai", u"1"},     {u"ai_hard", u"ai", u"2"},
};

app::OnlineSession* Online() { return kv::SubsystemRegistry::Find<app::OnlineSession>(); }

// A missing session counts as switched off, so callers need no null check of their own.
int32_t OnlineMode() {
  app::OnlineSession* online = Online();
  return online != nullptr ? online->GetMode() : app::OnlineSession::kModeOff;
}

kv::kvDMNode* AddNode(kv::kvDMNode* parent, const char16_t* name) { return parent->AddChild(new kv::kvDMNode(name)); }

void SetRace(kv::kvDMNode* combatant, const COMBAT_PARAMS& params, int32_t id) {
  // A slot without a chosen race gets no "race" attribute at all, rather than an empty one.
  const auto race = params.races.find(id);
  if (race != params.races.end()) combatant->SetAttribute(u"race", race->second.c_str());
}

}  // namespace

LGameMultiplayer::LGameMultiplayer() : LGameBase(hrxLogicEntryMain::GetInstance(), u"LGameMultiplayer") {
  m_ruleFlags = kRuleFlagsMultiplayer;
}

LGameMultiplayer::~LGameMultiplayer() {
  if (app::OnlineSession* online = Online()) online->SetMode(app::OnlineSession::kModeOff);
  if (m_screen) m_screen->QueueEvent(app::FrontEndScreen::kEventClose, 0);
  // Other threads may read the player list under this lock, so it is emptied under it too.
  CurrentGameLock hold;
  m_players.clear();
}

bool LGameMultiplayer::onInitInstance() {
  // A screen left from an earlier run is told to close before its reference is dropped; otherwise
  // two screens could be open for one mode.
  if (m_screen) m_screen->QueueEvent(app::FrontEndScreen::kEventClose, 0);
  m_screen.reset();
  const int32_t mode = OnlineMode();
  if (mode == app::OnlineSession::kModeLAN || mode == app::OnlineSession::kModeInternet) {
    if (app::ScreenFactory* screens = app::FindScreenFactory("logic::LGameMultiplayer::onInitInstance"))
      m_screen =
          mode == app::OnlineSession::kModeLAN ? screens->CreateLANGameScreen(1) : screens->CreateInetGameScreen(1);
  }
  if (m_screen) {
    ListenToScreenEvent(this, *m_screen, u"StartCombat", &LGameMultiplayer::OnStartCombat);
    m_screen->PostAttach();
  }
  return LGameBase::onInitInstance();
}

// A multiplayer battle cannot be saved, in any state.
bool LGameMultiplayer::FillSaveInfo(GAME_INFO& /*info*/) { return false; }

void LGameMultiplayer::SetPlayers(const std::vector<Player>& players) {
  // The list is replaced as a whole under the lock, so a reader on another thread sees either the
  // old players or the new ones.
  CurrentGameLock hold;
  m_players = players;
}

kv::kvString LGameMultiplayer::GetProfileIdList() const {
  CurrentGameLock hold;
  kv::kvString list;
  // Profile ids 12 and 7 give "12,7"; an empty player list gives an empty text.
  for (const Player& player : m_players) {
    if (!list.empty()) list += u",";
    list += kv::kvString::Format(u"%d", player.ProfileID);
  }
  return list;
}

void LGameMultiplayer::OnStartCombat() {
  const COMBAT_PARAMS params(CurrentEventStorage(*this));
  const bool started = StartGame(params);
  GameClient* client = GetCurrentGameClient();
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  if (started && client != nullptr) {
    // The client registered itself as the event's sender when it started; listening needs only the id.
    m_stateChangedEvent = client->GetEventId(u"StateChanged");
    if (events != nullptr && m_stateChangedEvent >= 0)
      events->AddListener(m_stateChangedEvent, GetEventerId(), this, &LGameMultiplayer::OnClientStateChanged,
                          GetEventQueue());
    // The multiplayer screen follows the same event on the main thread: it is handed the id.
    if (m_screen && m_stateChangedEvent >= 0)
      m_screen->QueueEvent(app::FrontEndScreen::kEventClientStateEvent, m_stateChangedEvent);
    return;
  }
  // The start failed. Without a game client the report step returns early, so this call just
  // empties the list, and the players of this attempt cannot turn up in the report of a later
  // battle.
  ReportAndClearPlayers();
  if (m_screen) m_screen->QueueEvent(app::FrontEndScreen::kEventUpdateContent, 0);
}

void LGameMultiplayer::OnClientStateChanged() {
  const kv::kvDataStorage payload = CurrentEventStorage(*this);
  // "from" is the phase being left, so this acts when the battle stops running, whatever phase
  // follows. The client and the combat state are still needed for the report at this point.
  if (payload.GetInt(u"from", -1) == PhaseNumber(ClientPhase::Running)) ReportAndClearPlayers();
}

bool LGameMultiplayer::StopGame() {
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  // The listener was added only for a valid event id, and -1 means none is registered.
  if (GetCurrentGameClient() != nullptr && events != nullptr && m_stateChangedEvent >= 0)
    events->RemoveListener(m_stateChangedEvent, GetEventerId(), this, &LGameMultiplayer::OnClientStateChanged);
  m_stateChangedEvent = -1;
  // Must precede the base stop, which destroys the client the report depends on. If the phase
  // change has already sent the report, the list is empty and nothing happens.
  ReportAndClearPlayers();
  if (m_screen) m_screen->QueueEvent(app::FrontEndScreen::kEventUpdateContent, 0);
  return LGameBase::StopGame();
}

void LGameMultiplayer::ReportAndClearPlayers() {
  CurrentGameLock hold;
  // An empty list means no result is owed. The lock is recursive, so callers may already hold it.
  if (m_players.empty()) return;
  ReportCombatResults();
  m_players.clear();
}

void LGameMultiplayer::ReportCombatResults() {
  app::OnlineSession* online = Online();
  if (online == nullptr) return;
  // Locks are taken in a fixed order: the current-game lock by the caller, then the session's,
  // then the statistics service's. Taking them in another order elsewhere risks a deadlock.
  std::lock_guard<std::recursive_mutex> engineHold(online->GetLock());
  app::CombatStatistics* service = online->GetStatistics();
  // Only internet games are reported; a LAN game ends here and its players are simply cleared by
  // the caller.
  if (service == nullptr || online->GetMode() != app::OnlineSession::kModeInternet ||
      GetCurrentGameClient() == nullptr || m_players.empty())
    return;
  std::lock_guard<std::recursive_mutex> serviceHold(service->GetLock());
  gs::CombatReport& report = service->NewCombatReport();
  const CombatState* state = GetCurrentCombatState();
  if (state == nullptr || state->m_scenarioTracker == nullptr || state->m_GameStatistics == nullptr) return;
  const GameStatistics& statistics = *state->m_GameStatistics;
  const ScenarioTracker& tracker = *state->m_scenarioTracker;
  gs::CombatReport::GameInfo game;
  game.time = state->GetTime();
  game.cpCount = statistics.getControlPointCount();
  game.map = statistics.getScenarioName();
  // The last checksum goes with the report only when the clients' checksums differed.
  game.hasLastCrc = statistics.isCRCFail();
  game.lastCrc = statistics.getLastCRC();
  std::vector<int32_t> combatants;
  combatants.reserve(m_players.size());
  // All players are resolved before the main loop, because counting killed allies needs the
  // combatants of the other players. Entry i belongs to m_players[i].
  for (const Player& player : m_players) combatants.push_back(FindCombatantByUid(player.UniqueId, *state));
  for (size_t i = 0; i < m_players.size(); ++i) {
    const int32_t combatant = combatants[i];
    const int32_t team = tracker.getTeamId(combatant);
    const uint32_t profileId = static_cast<uint32_t>(m_players[i].ProfileID);
    gs::CombatReport::PlayerInfo record;
    // A player with no combatant (-1) gets place 0, as does one whose combatant has flag 2; the
    // others share place 1.
    record.place = combatant >= 0 && !state->CombatantHasFlag2(combatant) ? 1 : 0;
    if (const Combatant* own = state->GetCombatant(combatant)) record.army = own->GetRace()->name;
    record.teamId = team;
    const CombatantStatistics* own = statistics.getCombatantStatistics(combatant);
    if (own != nullptr) {
      // One finished combatant is enough to mark the whole game, which is why the game record is
      // handed over only after the loop.
      if (own->isFinished()) game.scriptVictory = true;
      record.cpLost = own->getCPLostCount();
      record.cpCaptured = own->getCPCapturedCount();
      record.spendMoney = own->getSpendMoney();
      record.raiseMoney = own->getRaiseMoney();
      const auto total = own->getGroupStats().find(SUC_TOTAL);
      const auto killsOf = [&](int32_t victim) {
        // Without a total entry, or without an entry for the victim, the count is 0.
        if (total == own->getGroupStats().end()) return 0;
        const auto kills = total->second.killWithCombatant.find(victim);
        return kills == total->second.killWithCombatant.end() ? 0 : kills->second;
      };
      for (size_t j = 0; j < m_players.size(); ++j)
        if (j != i && combatants[j] != combatant && tracker.getTeamId(combatants[j]) == team)
          record.killedAllies += killsOf(combatants[j]);
      record.killedOwn = killsOf(combatant);
    }
    // The player first: a unit of a player not yet set would be dropped.
    report.SetPlayer(profileId, record);
    if (own != nullptr) {
      for (const auto& [name, stats] : own->getUnitStats())
        report.AddUnit(profileId, {name, stats.unitClass, stats.deploy, stats.kill, stats.lost});
    }
  }
  report.SetGame(game);
  service->SendCombatReport();
}

int32_t LGameMultiplayer::FindCombatantByUid(const kv::kvString& uid, const CombatState& state) const {
  int32_t fallback = -1;
  for (const auto& [id, combatant] : state.m_combatants) {
    (void)combatant;
    const auto slot = m_params.combatants.find(id);
    if (slot == m_params.combatants.end()) {
      // A combatant without a slot in the start parameters is kept as a substitute, the first one
      // met winning. With slots 0 "a" and 1 "b" and combatants 0, 1 and 2, "b" gives 1 and an
      // unknown uid gives 2; with no spare combatant the answer is -1.
      if (fallback < 0) fallback = id;
      continue;
    }
    if (slot->second == uid) return id;
  }
  return fallback;
}

void LGameMultiplayer::ReadParameters(kv::kvDMNode* scenario) {
  if (scenario == nullptr) return;
  // An earlier description is removed first, so starting again on the same scenario node does not
  // leave two "_server" children.
  if (kv::kvDMNode* old = scenario->GetChild(u"_server")) delete old->Detach();
  FillServerNode(AddNode(scenario, u"_server"), m_params);
}

bool LGameMultiplayer::FillServerNode(kv::kvDMNode* server, const COMBAT_PARAMS& params) {
  if (server == nullptr) return false;
  kv::kvDMNode* clients = AddNode(server, u"clients");
  app::OnlineSession* online = Online();
  const kv::kvString local = online != nullptr ? online->GetUniqueId() : kv::kvString();
  std::deque<kv::kvDMNode*> pending;
  for (const auto& [key, uid] : params.combatants) {
    (void)key;
    auto* client = new kv::kvDMNode(u"client");
    if (uid == local) {
      // The local client goes to the front whatever its slot: with slot 0 "x" and slot 1 the local
      // uid, the order is local, then "x".
      pending.push_front(client);
    } else {
      pending.push_back(client);
    }
    AddNode(client, u"uid")->setValue(Variant::fromWString(uid));
    kv::kvDMNode* combatants = AddNode(client, u"combatants");
    int32_t id = key;
    for (const auto& [slot, text] : params.combatants) {
      if (text == uid) {
        id = slot;
        break;
      }
    }
    kv::kvDMNode* human = AddNode(combatants, u"combatant");
    human->SetAttribute(u"id", kv::kvString::Format(u"%d", id).c_str());
    human->SetAttribute(u"mode", u"human");
    SetRace(human, params, id);
  }
  // The computer sides go with the client that comes first: the host's own, which runs them, so
  // that their orders come from the host (the first slot's client when the host plays no slot).
  if (!pending.empty()) {
    // Slots whose mode text is not in the table add nothing here. A slot 2 set to "ai_easy"
    // becomes a combatant with id "2", mode "ai" and difficulty "0" under the front client.
    kv::kvDMNode* combatants = pending.front()->GetChild(u"combatants");
    for (const auto& [slot, text] : params.modes) {
      for (const AiSlotKind& kind : kAiSlotKinds) {
        if (text != kind.slotMode) continue;
        kv::kvDMNode* computer = AddNode(combatants, u"combatant");
        computer->SetAttribute(u"id", kv::kvString::Format(u"%d", slot).c_str());
        computer->SetAttribute(u"mode", kind.mode);
        computer->SetAttribute(u"difficulty", kind.difficulty);
        SetRace(computer, params, slot);
      }
    }
  }
  // The clients join the tree only now, once their order is final; until then they hang on no
  // parent, so a return before this loop would leak them.
  for (kv::kvDMNode* client : pending) clients->AddChild(client);
  return true;
}

}  // namespace logic
