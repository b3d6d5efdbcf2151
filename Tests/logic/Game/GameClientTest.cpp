// The game client in a local battle: its scenario answer (own combatants, failures, the script
// state), aborts by reason, level and phase, the loading lines of each mode, catch-up, orders
// from several threads, checksum requests by flags and level, and its saved form.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/Process/CombatantHuds.h"
#include "app/Process/hrxApplication.h"
#include "dsp/Commands/GameTweakables.h"
#include "logic/Combat/Combat.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/EvaluationQueue.h"
#include "logic/Combat/Map.h"
#include "logic/Game/AICombatant.h"
#include "logic/Game/LGameQuickCombat.h"
#include "logic/Lockstep/CalcCRC.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Lockstep/GameClientLock.h"
#include "logic/Lockstep/GameServer.h"
#include "logic/Orders/ControlBase.h"
#include "logic/Orders/WinLoseCmd.h"
#include "logic/Scenario/GameStatistics.h"
#include "tests/logic/Game/LocalBattleFixture.h"
#include "tests/Support/LogCapture.h"
#include "logic/Lockstep/ControlCommands.h"
#include "logic/Lockstep/CRCCommands.h"
#include "logic/Lockstep/StateCommands.h"
#include "logic/Lockstep/ProtocolPacket.h"
#include "logic/Lockstep/CommandContainer.h"
#include "logic/Lockstep/TimeCommands.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Stream/kvMemStream.h"
#include "zorez/Factory/PatternFactory.h"
#include "zorez/Text/kvDataStorage.h"

namespace {

using logic::COMBAT_PARAMS;
using logic::GameClient;

// An order that counts how often the battle applies it, by its value.
class CountedOrder : public logic::cmd::control::ControlBase {
 public:
  static constexpr const char* kTypeName = "class CountedOrder";
  CountedOrder() = default;
  explicit CountedOrder(int32_t value) : m_value(value) {}
  void Serialize(kv::Archive& ar) override { ar.BaseClass<ControlBase>(*this).Member("m_value", m_value); }
  void Apply(logic::CombatState& state) override { Applied().push_back({m_value, state.GetTime()}); }
  // Combatant 0 is the local player's.
  bool IsAdmittedFrom(const logic::cmd::control::ControlSender& sender) const override { return sender.Commands(0); }

  struct Application {
    int32_t value;
    int32_t time;
  };
  static std::vector<Application>& Applied() {
    static std::vector<Application> applied;
    return applied;
  }
  static void Register() {
    static const bool registered = [] {
      kv::PatternFactory<logic::cmd::CommandBase>::getInstance().Register<CountedOrder>("CountedOrder");
      return true;
    }();
    (void)registered;
  }

  int32_t m_value = 0;
};

class GameClientBattle : public test::LocalBattle {
 protected:
  void SetUp() override {
    test::LocalBattle::SetUp();
    m_saved = dsp::GetGameTweakables();
    CountedOrder::Register();
    CountedOrder::Applied().clear();
  }
  void TearDown() override {
    dsp::GetGameTweakables() = m_saved;
    test::LocalBattle::TearDown();
  }

  // A local battle of "scen" under a new quick-combat mode with the rule flags (0: the mode's own).
  GameClient* Start(uint32_t ruleFlags = 0) {
    auto* game = new logic::LGameQuickCombat(u"DevGameSingle");
    if (ruleFlags != 0) game->m_ruleFlags = ruleFlags;
    if (!game->StartGame(Params(u"scen", COMBAT_PARAMS::kModeLocal))) return nullptr;
    return logic::GetCurrentGameClient();
  }

  // A client under the root that loads the answer as its start-up would (no server).
  GameClient* Load(const std::map<std::u16string, std::u16string>& values, bool& loaded) {
    auto* client = new GameClient(&Root(), u"uid", u"local://none", false);
    kv::kvDataStorage answer;
    for (const auto& [key, value] : values) answer.Set(key.c_str(), value.c_str());
    logic::CurrentGameClientScope current(client);
    loaded = client->LoadScenario(answer);
    return client;
  }

  static std::string LuaText(GameClient& client, const char* expression) {
    lua_State* state = client.GetLuaState().GetState();
    const std::string chunk = std::string("probe = ") + expression;
    if (!client.GetLuaState().ExecuteString(chunk, true)) return "<error>";
    lua_getglobal(state, "probe");
    const char* text = lua_tostring(state, -1);
    std::string result = text != nullptr ? text : "nil";
    lua_pop(state, 1);
    return result;
  }

  static std::vector<int32_t> EntryIds(const GameClient& client) {
    std::vector<int32_t> ids;
    for (const auto& entry : client.GetCombat()->GetCombatantEntries()) ids.push_back(entry.ID);
    return ids;
  }

  dsp::GameTweakables m_saved;
};

// "StateChanged": known by that name only, raised once per change, withdrawn with the client.
TEST_F(GameClientBattle, TheStateEventIsRaisedOnChangesAndGoesWithTheClient) {
  GameClient* client = Start();
  ASSERT_NE(client, nullptr);
  kv::kvEventManager& events = *kv::kvEventManager::Instance();
  const int32_t id = client->GetEventId(u"StateChanged");
  ASSERT_GE(id, 0);
  EXPECT_EQ(client->GetEventId(u"Changed"), -1);
  const kv::kvString name = events.GetEventerName(client->GetEventerId()) + u".StateChanged";
  EXPECT_EQ(events.FindEvent(name), id);
  std::vector<int32_t> seen;
  struct Listener {
    std::vector<int32_t>* seen;
    void OnState() {
      const auto* event = kv::kvEventManager::Instance()->GetCurrentEvent(0);
      if (event != nullptr)
        seen->push_back(kv::kvDataStorage(event->payload, static_cast<uint32_t>(event->size)).GetInt(u"to", -1));
    }
  } listener{&seen};
  const int32_t owner = events.RegisterEventer(&listener, u"Listener");
  ASSERT_EQ(events.AddListener(name, owner, &listener, &Listener::OnState, 0), id);
  client->SetState(client->GetPhase());
  client->SetState(logic::ClientPhase::Started);
  client->SetState(logic::ClientPhase::Started);
  events.ProcessQueue(0);
  EXPECT_EQ(seen, std::vector<int32_t>{4});
  events.UnregisterEventer(owner);
  logic::GetCurrentGame()->StopGame();
  EXPECT_EQ(logic::GetCurrentGameClient(), nullptr);
  EXPECT_EQ(events.FindEvent(name), -1);
}

TEST_F(GameClientBattle, OwnCombatantsAreAddedInOrderAndTheFirstPersonIsPrimary) {
  struct Case {
    const char16_t* own;
    std::map<std::u16string, std::u16string> modes;
    std::vector<int32_t> ids;
    int32_t primary;
  };
  const Case cases[] = {
      {u",1,4", {{u"combatant1_mode", u"human"}, {u"combatant4_mode", u"ai"}}, {1, 4}, 1},
      {u"1; 4", {{u"combatant1_mode", u"human"}, {u"combatant4_mode", u"ai"}}, {1, 4}, 1},
      {u"0,1", {{u"combatant0_mode", u"ai"}, {u"combatant1_mode", u"human"}}, {0, 1}, 1},
      {u"1", {{u"combatant1_mode", u"observer"}}, {1}, -1},
      {u"0 1", {{u"combatant0_mode", u"observer"}, {u"combatant1_mode", u"ai"}}, {0, 1}, -1},
  };
  for (const Case& c : cases) {
    std::map<std::u16string, std::u16string> answer = c.modes;
    answer[u"scenario_name"] = u"scen";
    answer[u"game_time"] = u"0";
    answer[u"own_combatants"] = c.own;
    bool loaded = false;
    GameClient* client = Load(answer, loaded);
    ASSERT_TRUE(loaded) << std::string(c.own, c.own + std::u16string(c.own).size());
    EXPECT_EQ(EntryIds(*client), c.ids);
    EXPECT_EQ(client->GetPrimaryCombatantID(), c.primary);
    client->Destroy();
  }
}

TEST_F(GameClientBattle, AScenarioAnswerThatCannotBeSetUpFailsTheStart) {
  const std::map<std::u16string, std::u16string> good = {
      {u"scenario_name", u"scen"}, {u"game_time", u"0"}, {u"own_combatants", u"0"}, {u"combatant0_mode", u"human"}};
  struct Case {
    const char* what;
    const char16_t* key;
    const char16_t* value;  // null: the key is missing
  };
  const Case cases[] = {
      {"no scenario name (looks for >Empty<)", u"scenario_name", nullptr},
      {"a scenario that does not exist", u"scenario_name", u"elsewhere"},
      {"a name that would change the query", u"scenario_name", u"scen' or @name='x"},
      {"no game time", u"game_time", nullptr},
      {"a negative game time", u"game_time", u"-5"},
      {"no own combatants", u"own_combatants", nullptr},
      {"empty own combatants", u"own_combatants", u""},
      {"a mode the battle does not know", u"combatant0_mode", u"robot"},
      {"no mode", u"combatant0_mode", nullptr},
  };
  for (const Case& c : cases) {
    std::map<std::u16string, std::u16string> answer = good;
    if (c.value == nullptr) answer.erase(c.key);
    else answer[c.key] = c.value;
    bool loaded = true;
    GameClient* client = Load(answer, loaded);
    EXPECT_FALSE(loaded) << c.what;
    client->Destroy();
  }
  bool loaded = false;
  Load(good, loaded)->Destroy();
  EXPECT_TRUE(loaded);
}

// Through the whole start: a scenario the client cannot set up fails its start with the status
// error, and the game mode reports that the local game could not start.
TEST_F(GameClientBattle, AStartWhoseScenarioCannotBeSetUpIsReported) {
  {
    kv::kvDataManager::DataLockGuard hold(Data());
    logic::FindScenarioByName(u"scen")->GetNode(u"combat/combatants/combatant")->SetAttribute(u"mode", u"robot");
  }
  EXPECT_EQ(Start(), nullptr);
  EXPECT_EQ(logic::GetCurrentGameClient(), nullptr);
  EXPECT_TRUE(HasStatus(u"ERROR: GameClient: can't load scenario"));
  const auto boxes = Boxes();
  EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(), [](const std::string& box) {
    return box.find("$MSG_GAME_CORE_FAILED_LOCAL") != std::string::npos;
  }));
}

TEST_F(GameClientBattle, TheScriptsSeeTheScenarioAsItStoodBeforeTheServersChoices) {
  GameClient* client = Start();
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(LuaText(*client, "scenario.name"), "scen");
  EXPECT_EQ(LuaText(*client, "scenario.combat.combatants[1].race"), "russian");
  EXPECT_EQ(LuaText(*client, "tostring(scenario.combat.combatants[1].ingame_race)"), "nil");
  EXPECT_EQ(LuaText(*client, "tostring(properties)"), "nil");
  const auto file = FileLines();
  EXPECT_TRUE(std::any_of(file.begin(), file.end(), [](const std::u16string& line) {
    return line.find(u"Game/Scenarios/LogicMain.lua") != std::u16string::npos;
  })) << "the entry script was asked for";
}

// What OnAbort does by reason, checksum level and phase.
TEST_F(GameClientBattle, AbortsByReasonLevelAndPhase) {
  using logic::ClientPhase;
  struct Case {
    int32_t reason;
    int32_t level;
    ClientPhase phase;
    const char* box;  // null: no box
    std::optional<ClientPhase> phaseAfter;  // none: the game was stopped (no client left)
    bool crcFail;
  };
  const char* different = "$MSG_GAME_CHECKSUM_IS_DIFFERENT";
  const char* lost = "$MSG_CONNECTION_LOST";
  const char* unknown = "$MSG_GAME_ABORTED_UNKNOWN_ERROR";
  std::vector<Case> cases;
  for (ClientPhase phase : {ClientPhase::Ready, ClientPhase::Running, ClientPhase::Outcome}) {
    const std::optional<ClientPhase> ended = phase == ClientPhase::Running ? ClientPhase::Error
                                             : phase == ClientPhase::Ready  ? std::nullopt
                                                                            : std::optional(ClientPhase::Outcome);
    const bool over = phase == ClientPhase::Outcome;
    for (int32_t level : {1, 2}) {
      cases.push_back({0, level, phase, level == 1 || over ? nullptr : different,
                       level == 1 ? std::optional(phase) : ended, level == 1});
      cases.push_back({1, level, phase, over ? nullptr : lost, ended, false});
      cases.push_back({2, level, phase, phase == ClientPhase::Ready ? "" : nullptr, ended, false});
      cases.push_back({9, level, phase, over ? nullptr : unknown, ended, false});
    }
  }
  for (const Case& c : cases) {
    const std::string what = "reason " + std::to_string(c.reason) + " level " + std::to_string(c.level) +
                             " phase " + std::to_string(logic::PhaseNumber(c.phase));
    GameClient* client = Start();
    ASSERT_NE(client, nullptr) << what;
    dsp::GetGameTweakables().dump_on_crc_fail = c.level;
    client->SetState(c.phase);
    ClearCaptures();
    const size_t once = client->GetCombat()->GetCombatState()->m_evaluationQueue->GetOnce().size();
    client->OnAbort(c.reason);
    GameClient* after = logic::GetCurrentGameClient();
    if (!c.phaseAfter) {
      EXPECT_EQ(after, nullptr) << what;
      EXPECT_TRUE(HasStatus(u"Close:")) << what;
    } else {
      ASSERT_EQ(after, client) << what;
      EXPECT_EQ(client->GetPhase(), *c.phaseAfter) << what;
      EXPECT_EQ(client->GetCombat()->GetCombatState()->m_GameStatistics->isCRCFail(), c.crcFail) << what;
      // A difference at level 2 or more dumps the state when the battle reaches its allowed time.
      const bool dump = c.reason == 0 && c.level >= 2;
      EXPECT_EQ(client->GetCombat()->GetCombatState()->m_evaluationQueue->GetOnce().size(), once + (dump ? 1 : 0))
          << what;
    }
    const auto boxes = Boxes();
    if (c.box == nullptr) {
      EXPECT_TRUE(boxes.empty()) << what;
    } else {
      ASSERT_EQ(boxes.size(), 1u) << what;
      EXPECT_NE(boxes[0].find(c.box), std::string::npos) << what << ": " << boxes[0];
    }
  }
}

TEST_F(GameClientBattle, TheLoadingLinesOfEachMode) {
  struct Case {
    uint32_t flags;
    std::vector<std::u16string> present;
    std::vector<std::u16string> absent;
  };
  const Case cases[] = {
      {0,
       {u"Message: $UI_LOADING_PRESS_ANYKEY", u"Prompt:", u"Music: combat_german"},
       {u"Message: $UI_LOADING_WAITING_PLAYERS", u"Prompt: skip"}},
      {logic::kRuleFlagsMultiplayer,
       {u"Message: $UI_LOADING_WAITING_PLAYERS", u"Prompt: skip", u"Music: combat_german"},
       {u"Message: $UI_LOADING_PRESS_ANYKEY", u"Prompt:"}},
  };
  for (const Case& c : cases) {
    ASSERT_NE(Start(c.flags), nullptr);
    {
      // The music follows the primary combatant's item, with the race the start-up chose.
      kv::kvDataManager::DataLockGuard hold(Data());
      kv::kvDMNode* combatants = logic::FindScenarioByName(u"scen")->GetNode(u"combat/combatants");
      ASSERT_NE(combatants, nullptr);
      auto* item = combatants->AddChild(new kv::kvDMNode(u"item"));
      item->SetAttribute(u"id", u"0");
      item->SetAttribute(u"ingame_race", u"german");
    }
    ClearCaptures();
    ASSERT_TRUE(TickUntilRunning(200)) << c.flags;
    EXPECT_TRUE(HasStatusStartingWith(u"PromptEvent: Local\\LGameClient_PressAnyKey")) << c.flags;
    for (const auto& line : c.present) EXPECT_TRUE(HasStatus(line)) << c.flags;
    for (const auto& line : c.absent) EXPECT_FALSE(HasStatus(line)) << c.flags;
    kv::kvDataManager::DataLockGuard hold(Data());
    delete logic::FindScenarioByName(u"scen")->GetNode(u"combat/combatants/item");
  }
}

TEST_F(GameClientBattle, OnlyALagAboveTwoSecondsCatchesUp) {
  GameClient* client = Start();
  ASSERT_NE(client, nullptr);
  ASSERT_TRUE(TickUntilRunning(200));
  // A time step that allows the battle that far beyond its game time sets the lag.
  const logic::CombatState& state = *client->GetCombat()->GetCombatState();
  client->AdjustTime(state.GetTime() + 2000);
  ASSERT_EQ(client->GetLag(), 2000);
  client->Tick();
  EXPECT_EQ(client->GetLag(), 2000) << "a client that keeps up keeps its lag";
  client->AdjustTime(state.GetTime() + 2001);
  ASSERT_EQ(client->GetLag(), 2001);
  client->Tick();
  EXPECT_EQ(client->GetLag(), 0) << "the next step starts from lag 0";
}

// A server steps at most two seconds at a time; a step of more than a minute beyond the battle's
// time (from a faulty or hostile host: one of days would keep the logic simulating for hours) is
// refused, the session ends as lost, and the battle runs nothing of it. Up to the bound the step
// is taken and caught up.
TEST_F(GameClientBattle, ATimeStepOfMoreThanAMinuteEndsTheSessionAndRunsNothingOfIt) {
  const struct {
    int64_t ahead;
    bool taken;
  } rows[] = {{GameClient::kMaxTimeStepMs, true},
              {GameClient::kMaxTimeStepMs + 1, false},
              {int64_t{INT32_MAX}, false},
              {-int64_t{1} << 40, true}};  // behind the battle: runs nothing, and the lag does not overflow
  for (const auto& row : rows) {
    SCOPED_TRACE(row.ahead);
    GameClient* client = Start();
    ASSERT_NE(client, nullptr);
    ASSERT_TRUE(TickUntilRunning(200));
    const logic::CombatState& state = *client->GetCombat()->GetCombatState();
    const int32_t now = state.GetTime();
    const int32_t target = row.ahead < 0 ? INT32_MIN : static_cast<int32_t>(std::min<int64_t>(now + row.ahead, INT32_MAX));
    const int32_t targetBefore = state.m_targetTime;
    ClearCaptures();
    test::LogCapture log;
    client->AdjustTime(target);
    int32_t errors = 0;
    for (const std::u16string& line : log.Lines())
      errors += line.rfind(u"ERROR: GameClient::AdjustTime: the server allowed game time", 0) == 0;
    if (row.taken) {
      EXPECT_EQ(errors, 0);
      EXPECT_EQ(client->GetPhase(), logic::ClientPhase::Running);
      EXPECT_EQ(state.m_targetTime, target);
      EXPECT_EQ(client->GetLag(), row.ahead < 0 ? INT32_MIN : static_cast<int32_t>(row.ahead));
    } else {
      EXPECT_EQ(errors, 1);
      EXPECT_EQ(client->GetPhase(), logic::ClientPhase::Error) << "the session ended";
      EXPECT_EQ(state.m_targetTime, targetBefore) << "nothing of the step is run";
      const auto boxes = Boxes();
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_NE(boxes[0].find("$MSG_CONNECTION_LOST"), std::string::npos) << boxes[0];
      client->Tick();
      EXPECT_LE(state.GetTime(), std::max(now, targetBefore)) << "no further than allowed before";
    }
  }
}

// A packet whose abort ends the game before the battle runs takes this client with it: the
// packet's later commands find no client (they reached a freed one before).
TEST_F(GameClientBattle, ThePacketsCommandsAfterAnAbortThatEndedTheGameReachNoFreedClient) {
  GameClient* client = Start();
  ASSERT_NE(client, nullptr);
  client->SetState(logic::ClientPhase::Ready);
  auto container = std::make_unique<logic::cmd::CommandContainer<logic::cmd::protocol::ClientParam>>();
  container->Add(std::make_unique<logic::cmd::protocol::AbortGame>(logic::cmd::protocol::AbortGame::kConnectionLost,
                                                                   kv::kvString()));
  container->Add(std::make_unique<logic::cmd::protocol::AdjustClientTime>(5000));
  container->Add(std::make_unique<logic::cmd::protocol::AbortGame>(logic::cmd::protocol::AbortGame::kConnectionLost,
                                                                   kv::kvString()));
  std::unique_ptr<logic::cmd::Command<logic::cmd::protocol::ClientParam>> command = std::move(container);
  std::vector<uint8_t> payload;
  ASSERT_TRUE(logic::cmd::protocol::EncodeCommand(command, payload));
  std::vector<uint8_t> packet = {1, 0, 0, 0, 7, 0, 0, 0};  // the transport's header {1, session 7}
  packet.insert(packet.end(), payload.begin(), payload.end());
  ClearCaptures();
  EXPECT_TRUE(client->ReceivePacket(packet.data(), packet.size()));
  EXPECT_EQ(logic::GetCurrentGameClient(), nullptr) << "the abort ended the game and its client";
  EXPECT_EQ(Boxes().size(), 1u) << "the second abort found no client";
}

// A catch-up parks the main thread while it runs, when the main thread comes to its park: one
// that steps parks at its next frame; one that does not step (it waits for the logic thread
// itself, in a long frame or a pause of the logic) is waited for only up to the bound, and the
// catch-up then runs beside it with one warning; one whose loop has ended (the shutdown joins the
// logic thread) is not waited for at all. The battle catches up alike on every road.
TEST_F(GameClientBattle, ACatchUpWaitsForTheMainThreadsParkOnlyWhileOneCanCome) {
  GameClient* client = Start();
  ASSERT_NE(client, nullptr);
  ASSERT_TRUE(TickUntilRunning(200));
  const logic::CombatState& state = *client->GetCombat()->GetCombatState();
  hrxApplication application;
  enum class MainThread { Steps, Busy, LoopEnded };
  const struct {
    MainThread main;
    const char* what;
    int32_t warnings;
  } roads[] = {{MainThread::Steps, "a main thread that steps parks", 0},
               {MainThread::Busy, "a busy main thread is waited for up to the bound", 1},
               {MainThread::LoopEnded, "a main loop that has ended is not waited for", 0}};
  for (const auto& road : roads) {
    SCOPED_TRACE(road.what);
    test::LogCapture log;
    const int32_t target = state.GetTime() + 3000;
    client->AdjustTime(target);
    ASSERT_GT(client->GetLag(), GameClient::kCatchUpLagMs);
    if (road.main == MainThread::LoopEnded) application.CloseCommands();
    std::atomic<bool> done{false};
    std::atomic<bool> parkedDuring{false};
    std::thread logicThread([&] {
      client->Tick();
      done = true;
    });
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    while (!done && Clock::now() - start < std::chrono::seconds(60)) {
      if (road.main == MainThread::Steps) application.Step();
      if ((application.GetState() & hrxProcess::kSuspendRequested) != 0) parkedDuring = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const auto took = Clock::now() - start;
    if (!done) application.CloseCommands();  // a catch-up still waiting gives up: the test fails instead of hanging
    logicThread.join();
    ASSERT_TRUE(done.load());
    EXPECT_EQ(state.GetTime(), target) << "caught up";
    EXPECT_EQ(client->GetLag(), 0);
    EXPECT_EQ(application.GetState() & hrxProcess::kSuspendRequested, 0u) << "no park is left asked for";
    int32_t warnings = 0;
    for (const std::u16string& line : log.Lines())
      warnings += line.rfind(u"GameClient::Tick: the main thread did not park", 0) == 0;
    EXPECT_EQ(warnings, road.warnings);
    if (road.main == MainThread::Busy) {
      EXPECT_GE(took, std::chrono::milliseconds(hrxApplication::kParkWaitMs));
    } else {
      EXPECT_LT(took, std::chrono::milliseconds(hrxApplication::kParkWaitMs)) << "no wait for the bound";
    }
    if (road.main == MainThread::LoopEnded) {
      EXPECT_FALSE(parkedDuring.load()) << "no park asked of an ended loop";
    }
  }
}

// A copy that catches up runs several steps in one tick: the outcome it logs is the step the
// battle ended at, as on a copy that kept up, not the time the tick reached.
TEST_F(GameClientBattle, TheOutcomeIsLoggedAtTheStepItWasAppliedEvenWhenATickCatchesUp) {
  GameClient* client = Start();
  ASSERT_NE(client, nullptr);
  ASSERT_TRUE(TickUntilRunning(200));
  const logic::CombatState& state = *client->GetCombat()->GetCombatState();
  const int32_t at = state.m_targetTime + 50;
  auto outcome = std::make_unique<logic::cmd::control::WinLoseCmd>();
  outcome->m_combatantID = 0;
  outcome->m_isVictory = true;
  client->ScheduleControl(std::move(outcome), at);
  test::LogCapture log;
  client->AdjustTime(state.GetTime() + 3000);
  client->Tick();
  ASSERT_EQ(client->GetPhase(), logic::ClientPhase::Outcome);
  ASSERT_GT(state.GetTime(), at + 1000) << "the tick caught up past the outcome";
  std::vector<std::u16string> phases;
  for (const std::u16string& line : log.Lines())
    if (line.rfind(u"GameClient: phase 6", 0) == 0) phases.push_back(line);
  const std::u16string expected(kv::kvString::Format(u"GameClient: phase 6 (outcome) at game time %d", at).c_str());
  EXPECT_EQ(phases, std::vector<std::u16string>{expected});
}

TEST_F(GameClientBattle, OrdersFromSeveralThreadsReachTheBattleOnceEach) {
  constexpr int32_t kThreads = 4;
  constexpr int32_t kEach = 20;
  auto sendFromThreads = [](int32_t first) {
    std::vector<std::thread> threads;
    for (int32_t t = 0; t < kThreads; ++t)
      threads.emplace_back([first, t] {
        for (int32_t i = 0; i < kEach; ++i)
          if (GameClient* client = logic::GetCurrentGameClient())
            client->SendControl(std::make_unique<CountedOrder>(first + t * kEach + i));
      });
    for (auto& thread : threads) thread.join();
  };
  // Before the handshake: queued, nothing sent.
  auto* early = new GameClient(&Root(), u"uid", u"local://none", false);
  sendFromThreads(0);
  EXPECT_EQ(early->GetOutgoingControls().size(), size_t(kThreads * kEach));
  early->Tick();
  EXPECT_EQ(early->GetOutgoingControls().size(), size_t(kThreads * kEach)) << "no session: they wait";
  early->Destroy();

  GameClient* client = Start();
  ASSERT_NE(client, nullptr);
  sendFromThreads(1000);  // between the handshake and the first flush
  ASSERT_TRUE(TickUntilRunning(200));
  std::thread late([&] { sendFromThreads(2000); });
  for (int32_t i = 0; i < 5; ++i) Turn();
  late.join();
  for (int32_t i = 0; i < 40; ++i) Turn();
  std::map<int32_t, int32_t> counts;
  for (const auto& applied : CountedOrder::Applied()) ++counts[applied.value];
  EXPECT_EQ(counts.size(), size_t(2 * kThreads * kEach));
  for (const auto& [value, count] : counts) EXPECT_EQ(count, 1) << value;
  // Orders of one sender keep its order on every client; the battle's clock never goes back.
  for (size_t i = 1; i < CountedOrder::Applied().size(); ++i)
    EXPECT_LE(CountedOrder::Applied()[i - 1].time, CountedOrder::Applied()[i].time);
}

TEST_F(GameClientBattle, OrdersAndChecksumsOfOneStampRunInArrivalOrder) {
  GameClient* client = Start();
  ASSERT_NE(client, nullptr);
  ASSERT_TRUE(TickUntilRunning(200));
  logic::CombatState& state = *client->GetCombat()->GetCombatState();
  const int32_t at = state.m_targetTime + 50;
  client->ScheduleControl(std::make_unique<CountedOrder>(1), at);
  client->ScheduleCRC(at, CalcCRC::kFlagCalculate);
  client->ScheduleControl(std::make_unique<CountedOrder>(2), at);
  client->ScheduleControl(std::make_unique<CountedOrder>(3), at - 10);
  for (int32_t i = 0; i < 10 && client->GetLastCRCTime() < at; ++i) Turn();
  ASSERT_EQ(CountedOrder::Applied().size(), 3u);
  EXPECT_EQ(CountedOrder::Applied()[0].value, 3);
  EXPECT_EQ(CountedOrder::Applied()[1].value, 1);
  EXPECT_EQ(CountedOrder::Applied()[2].value, 2);
  EXPECT_EQ(CountedOrder::Applied()[1].time, at);
  EXPECT_EQ(client->GetLastCRCTime(), at);
}

// A checksum request by flags and level: what is reported to the server and which file is dumped.
TEST_F(GameClientBattle, ChecksumRequestsByFlagsAndLevel) {
  GameClient* client = Start();
  ASSERT_NE(client, nullptr);
  ASSERT_TRUE(TickUntilRunning(200));
  logic::CombatState& state = *client->GetCombat()->GetCombatState();
  for (uint32_t flags : {1u, 2u, 3u}) {
    for (int32_t level : {0, 1, 2, 3, 4}) {
      const std::string what = "flags " + std::to_string(flags) + " level " + std::to_string(level);
      dsp::GetGameTweakables().dump_on_crc_fail = level;
      std::filesystem::remove_all("replay");
      std::filesystem::create_directory("replay");
      const size_t waiting = client->GetOutgoing().size();
      client->NoteChecksum(0, -1);  // nothing reported yet
      CalcCRC(flags).Run(state);
      const bool reported = (flags & 1) != 0;
      EXPECT_EQ(client->GetLastCRCTime(), reported ? state.GetTime() : -1) << what;
      size_t answers = 0;
      for (size_t i = waiting; i < client->GetOutgoing().size(); ++i)
        if (dynamic_cast<const logic::cmd::protocol::ClientCRCCalculated*>(client->GetOutgoing()[i].get()) != nullptr)
          ++answers;
      EXPECT_EQ(answers, reported ? 1u : 0u) << what;
      char name[64];
      std::snprintf(name, sizeof(name), "replay/client_0_%06d.bin", state.GetTime());
      EXPECT_EQ(std::filesystem::exists(name), flags == 2 && level >= 2) << what;
      EXPECT_EQ(std::filesystem::exists("replay/calc_crc_0"), flags == 3 && level >= 4) << what;
    }
  }
}

TEST_F(GameClientBattle, GridCellAndPassablePointForTheInterface) {
  EXPECT_EQ(logic::GetBattleGridCell({1.0f, 1.0f}), -1) << "no client";
  EXPECT_EQ(logic::FindBattlePassablePoint(0, {3.5f, 4.5f}, 1.0f), (common::PointT<float>{3.5f, 4.5f}));
  GameClient* client = Start();
  ASSERT_NE(client, nullptr);
  const logic::CombatState& state = *client->GetCombat()->GetCombatState();
  ASSERT_NE(state.m_pMap, nullptr);
  const Map& map = *state.m_pMap;
  ASSERT_EQ(map.GetWidth(), 2u);
  ASSERT_EQ(map.GetHeight(), 3u);
  EXPECT_EQ(logic::GetBattleGridCell({1.5f, 1.5f}), -1) << "before the battle plays";
  ASSERT_TRUE(TickUntilRunning(200));
  // The small map (2 x 3 cells) has the masks 1 << ((column + row) % 3).
  EXPECT_EQ(logic::GetBattleGridCell({1.9f, 2.1f}), 1);
  EXPECT_EQ(logic::GetBattleGridCell({0.5f, 2.5f}), 4);
  EXPECT_EQ(logic::GetBattleGridCell({-0.5f, 1.0f}), 2) << "truncated toward zero: column 0";
  const float nan = std::nanf("");
  EXPECT_EQ(logic::GetBattleGridCell({nan, 1.0f}), -1);
  EXPECT_EQ(logic::GetBattleGridCell({1.0f, nan}), -1);
  EXPECT_EQ(logic::GetBattleGridCell({-1.5f, 1.0f}), -1);
  EXPECT_EQ(logic::GetBattleGridCell({2.0f, 1.0f}), -1);
  EXPECT_EQ(logic::GetBattleGridCell({1.0f, 3.0f}), -1);
  const common::PointT<float> wanted{2.0f, 2.0f};
  const common::PointT<float> direct = state.FindPassablePoint(0, wanted.x, wanted.y, 1.0f);
  EXPECT_EQ(logic::FindBattlePassablePoint(0, wanted, 1.0f), direct);
  // The form that never waits: the cell while the lock is free, nothing while another thread
  // holds it (as the logic does while it makes a battle).
  EXPECT_EQ(logic::TryGetBattleGridCell({1.9f, 2.1f}), std::optional<int32_t>(1));
  std::promise<void> held;
  std::promise<void> release;
  std::thread holder([&] {
    std::lock_guard hold(logic::GameClientLock());
    held.set_value();
    release.get_future().wait();
  });
  held.get_future().wait();
  EXPECT_EQ(logic::TryGetBattleGridCell({1.9f, 2.1f}), std::nullopt);
  release.set_value();
  holder.join();
  EXPECT_EQ(logic::TryGetBattleGridCell({0.5f, 2.5f}), std::optional<int32_t>(4));
}

// A battle's start waits for the main thread (the battle window and the human HUD are made there,
// the HUD's record is set there) while the logic holds the current-game and game-client locks; the
// interface takes them in its frames, in that order (the in-game menu's surrender does). A
// main-thread stand-in reads the battle under both each frame, waiting for each within a bound (a
// wait that kept a lock would freeze a real main thread for good, and so would a start that took
// them the other way round: here the frame is refused and the stand-in goes on answering, so that
// the start ends and the test fails instead of hanging).
TEST_F(GameClientBattle, TheInterfaceReadsTheBattleWhileItsStartWaitsForTheMainThread) {
  using Clock = std::chrono::steady_clock;
  const auto takeWithin = [](const std::function<bool()>& tryLock) {
    const auto until = Clock::now() + std::chrono::seconds(10);
    while (!tryLock()) {
      if (Clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  };
  hrxApplication application;
  std::atomic<bool> started{false};
  GameClient* client = nullptr;
  std::thread logicThread([&] {
    client = Start();
    started = true;
  });
  int32_t frames = 0;
  int32_t refused = 0;
  std::vector<int32_t> cells;
  const auto until = Clock::now() + std::chrono::seconds(120);
  while (!started && Clock::now() < until) {
    if (refused == 0) {
      if (takeWithin(&logic::TryLockCurrentGame)) {
        if (takeWithin([] { return logic::GameClientLock().try_lock(); })) {
          cells.push_back(logic::GetBattleGridCell({1.5f, 1.5f}));
          logic::FindBattlePassablePoint(0, {1.5f, 1.5f}, 1.0f);
          logic::GameClientLock().unlock();
        } else {
          ++refused;
        }
        logic::UnlockCurrentGame();
      } else {
        ++refused;
      }
    }
    application.Step();
    ++frames;
  }
  if (!started) application.CloseCommands();  // releases a logic thread still waiting
  logicThread.join();
  ASSERT_TRUE(started) << "the start never ended";
  EXPECT_EQ(refused, 0) << "a frame could not take the current-game and game-client locks during the start";
  ASSERT_NE(client, nullptr);
  EXPECT_GE(frames, 1);
  for (int32_t cell : cells) EXPECT_EQ(cell, -1) << "a battle that does not run yet has no cells for the interface";
  const logic::Human* human = nullptr;
  for (const auto& entry : client->GetCombat()->GetCombatantEntries())
    if (human == nullptr) human = dynamic_cast<const logic::Human*>(entry.entry);
  ASSERT_NE(human, nullptr);
  ASSERT_NE(human->GetHud(), nullptr);
  EXPECT_NE(human->GetHud()->GetViewerRecord(), nullptr) << "the record is set on the main thread";
  ASSERT_TRUE(TickUntilRunning(200));
  EXPECT_EQ(logic::GetBattleGridCell({1.9f, 2.1f}), 1);
}

// The saved client: its scenario (which prepares the scripts again), the battle, the waiting
// commands and the local combatants; saving leaves the client's lists as they were, and a save
// whose scenario is gone fails the load.
TEST_F(GameClientBattle, TheSavedClientComesBackWithItsScenarioScriptsAndWaitingCommands) {
  GameClient* client = Start();
  ASSERT_NE(client, nullptr);
  ASSERT_TRUE(TickUntilRunning(200));
  client->Tick();  // what waits leaves in one packet
  ASSERT_TRUE(client->GetOutgoing().empty());
  ASSERT_TRUE(client->GetOutgoingControls().empty());
  client->QueueOutgoing(std::make_unique<logic::cmd::protocol::ClientStateUpdated>(3, 0));
  client->SendControl(std::make_unique<CountedOrder>(7));
  std::vector<uint8_t> bytes;
  {
    ArchiveHolder holder;
    kv::kvMemStream stream;
    ASSERT_TRUE(kv::SaveRoot(*holder.CreateBinary(), stream, *client));
    bytes = stream.ToBytes();
  }
  EXPECT_EQ(client->GetOutgoing().size(), 1u);
  EXPECT_EQ(client->GetOutgoingControls().size(), 1u);

  auto load = [&](bool& ok) {
    auto* restored = new GameClient(&Root(), u"", u"local://none", true);
    ArchiveHolder holder;
    std::vector<uint8_t> copy = bytes;
    kv::kvMemStream stream(copy.data(), static_cast<uint32_t>(copy.size()), true);
    ok = kv::LoadRoot(*holder.CreateBinary(), stream, *restored);
    return restored;
  };
  bool ok = false;
  GameClient* restored = load(ok);
  ASSERT_TRUE(ok);
  ASSERT_NE(restored->GetCombat(), nullptr);
  EXPECT_EQ(restored->GetCombat()->GetScenarioNodeId(), client->GetCombat()->GetScenarioNodeId());
  EXPECT_EQ(LuaText(*restored, "scenario.name"), "scen");
  EXPECT_EQ(restored->GetPrimaryCombatantID(), client->GetPrimaryCombatantID());
  EXPECT_EQ(restored->GetClientID(), client->GetClientID());
  EXPECT_EQ(restored->GetPhase(), logic::ClientPhase::Running) << "the saved client's phase";
  ASSERT_EQ(restored->GetOutgoing().size(), 2u);
  EXPECT_NE(dynamic_cast<const logic::cmd::protocol::ClientStateUpdated*>(restored->GetOutgoing()[0].get()), nullptr);
  const auto* request = dynamic_cast<const logic::cmd::protocol::GameControlRequest*>(restored->GetOutgoing()[1].get());
  ASSERT_NE(request, nullptr);
  auto order = logic::cmd::protocol::DecodeControl(request->m_block, logic::cmd::protocol::kControlSimpleArchive);
  ASSERT_NE(dynamic_cast<const CountedOrder*>(order.get()), nullptr);
  EXPECT_EQ(static_cast<const CountedOrder&>(*order).m_value, 7);
  restored->Destroy();

  // The scenario renamed since: the load fails with a clear record.
  {
    kv::kvDataManager::DataLockGuard hold(Data());
    logic::FindScenarioByName(u"scen")->SetAttribute(u"name", u"renamed");
  }
  ClearCaptures();
  restored = load(ok);
  EXPECT_FALSE(ok);
  const auto file = FileLines();
  EXPECT_TRUE(std::any_of(file.begin(), file.end(), [](const std::u16string& line) {
    return line.find(u"the saved scenario 'scen' is not in the data tree") != std::u16string::npos;
  }));
  restored->Destroy();
}

}  // namespace
