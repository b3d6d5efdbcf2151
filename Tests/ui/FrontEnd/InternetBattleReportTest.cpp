// The whole road of a combat report: an online engine in Internet mode whose statistics service
// talks to the service hub (in-process route), a combat created and entered, a battle of the
// multiplayer mode, and at its end the report the logic fills reaches the hub once, byte for byte.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app/Http/HttpClient.h"
#include "app/Transport/OnlineSession.h"
#include "logic/Combat/CombatState.h"
#include "logic/Core/CombatStateAccessor.h"
#include "logic/Game/LGameMultiplayer.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Scenario/GameStatistics.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "online/Online/gsEngine.h"
#include "online/Online/gsOnlineRegistrations.h"
#include "online/Statistics/gsStatService.h"
#include "platform/GameSpy/ServiceHub.h"
#include "platform/Http/InProcessRoute.h"
#include "tests/Support/EventQueueWait.h"
#include "tests/logic/Game/GameModeFixture.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace {

// Keys the in-process route: SetUp registers the handler under this name, the test gives the same
// name to the statistics service, and TearDown removes the route under it.
constexpr const char* kHost = "stats.combat.test";

// An engine whose modes make no layers.
struct TestEngine : gs::Engine {
  bool SetMode(int32_t mode) override {
    EnterMode(mode);
    return true;
  }
};

class InternetBattleReport : public test::GameModeTest {
 protected:
  void SetUp() override {
    GameModeTest::SetUp();
    ASSERT_TRUE(gs::RegisterOnlineClasses());
    hub.AddStatAccount("ann@example.test", "pw", "Ann", 5);
    // Cuts scheme and host off the URL, so the hub sees a path such as /action/send_combat_report,
    // the form its request counter is asked for later. Each URL routed here must contain
    // "/action/": with npos, substr would throw. The handler captures this, so the route must not
    // outlive the fixture.
    platform::http::SetInProcessRoute(kHost, [this](const platform::http::InProcessRequest& request) {
      const size_t path = request.url.find("/action/");
      const auto reply = hub.AnswerStatistics(request.url.substr(path), request.body);
      return platform::http::InProcessResponse{reply.status, reply.contentType, reply.body};
    });
    m_http = new app::HttpClient();
    kv::SubsystemRegistry::RegisterSubsystem(m_http);
    ASSERT_TRUE(kv::SubsystemRegistry::BootSubsystem(m_http));
    m_engine = static_cast<TestEngine*>(kv::SubsystemRegistry::RegisterSubsystem(new TestEngine()));
  }
  void TearDown() override {
    // The battle's mode is gone; the engine and the HTTP client go while the event manager lives.
    if (logic::LGameBase* game = logic::GetCurrentGame()) game->Destroy();
    // The engine goes before the HTTP client, the reverse of their registration, and the route
    // comes off last because its handler still uses the hub.
    kv::SubsystemRegistry::ShutdownSubsystem(m_engine);
    kv::SubsystemRegistry::ShutdownSubsystem(m_http);
    platform::http::SetInProcessRoute(kHost, nullptr);
    GameModeTest::TearDown();
  }
  bool PumpUntil(const std::function<bool()>& done) { return test::ProcessQueueUntil(0, done); }

  platform::gamespy::ServiceHub hub;
  app::HttpClient* m_http = nullptr;
  TestEngine* m_engine = nullptr;
};

TEST_F(InternetBattleReport, TheReportTheLogicFillsReachesTheServerOnceByteForByte) {
  ASSERT_TRUE(m_engine->SetMode(app::OnlineSession::kModeInternet));
  gs::StatService& stats = m_engine->GetStatService();
  stats.SetHost(kv::kvString::FromUtf8(kHost));
  {
    // Both locks are held for the whole exchange, the engine's first. They are recursive, so calls
    // on this thread can take them again. The block releases them before the battle starts.
    std::lock_guard<std::recursive_mutex> engineHold(m_engine->GetLock());
    std::lock_guard<std::recursive_mutex> hold(stats.GetLock());
    stats.RequestLogin({kv::kvString(u"ann@example.test"), kv::kvString(u"pw"), kv::kvString(u"Ann"), {}}, false);
    ASSERT_TRUE(PumpUntil([&] { return stats.GetLoginState() != 1; }));
    // The status numbers form a walk: 1 while the combat is created, 3 while it is entered, 4 once
    // inside, 5 while the report is on its way and 6 at the end. Each wait only ends when the
    // status leaves the running value, so a check of the next value must follow to tell success
    // from failure.
    ASSERT_EQ(stats.CreateCombat(true, 1, kv::kvString(u"5")), 1);
    ASSERT_TRUE(PumpUntil([&] { return stats.GetCombatStatus() != 1; }));
    ASSERT_EQ(stats.EnterCombat(), 3);
    ASSERT_TRUE(PumpUntil([&] { return stats.GetCombatStatus() != 3; }));
    ASSERT_EQ(stats.GetCombatStatus(), 4);
  }

  auto* game = new logic::LGameMultiplayer();
  logic::COMBAT_PARAMS params = Params(u"scen", logic::COMBAT_PARAMS::kModeLocal);
  params.combatants = {{0, u"A"}};
  ASSERT_TRUE(game->StartGame(params));
  ASSERT_NE(logic::GetCurrentGameClient(), nullptr);
  logic::CombatState* cs = logic::GetCurrentCombatState();
  ASSERT_NE(cs, nullptr);
  // Values differ on purpose so each can be traced into the XML: team 2 becomes TeamID, 700
  // RaiseMoney and 200 SpendMoney. The ampersand in the scenario name must come out escaped.
  cs->m_scenarioTracker->insertCombatant(0).teamId = 2;
  cs->m_GameStatistics->insertCombatant(0);
  cs->m_GameStatistics->setMoney(0, 700, 200);
  cs->m_GameStatistics->setScenarioName(u"A & B");
  // Ties combatant A to profile 5, the hub account's number, which the report shows as ProfileID.
  // It has to precede StopGame, which sets the report off.
  game->SetPlayers({{u"A", 5}});
  game->StopGame();

  // Here the lock is taken anew for each look at the status, not held across the wait.
  ASSERT_TRUE(PumpUntil([&] {
    std::lock_guard<std::recursive_mutex> hold(stats.GetLock());
    return stats.GetCombatStatus() != 5;
  }));
  std::lock_guard<std::recursive_mutex> hold(stats.GetLock());
  EXPECT_EQ(stats.GetCombatStatus(), 6);
  EXPECT_EQ(hub.StatRequests("/action/send_combat_report"), 1);
  ASSERT_EQ(hub.StatReports().size(), 1u);
  ASSERT_NE(stats.GetCombatReport(), nullptr);
  const std::string sent = hub.StatReports()[0];
  EXPECT_EQ(sent, stats.GetCombatReport()->WriteXml().ToUtf8());
  EXPECT_NE(sent.find("Map=\"A &amp; B\""), std::string::npos);
  EXPECT_NE(sent.find("<Player ProfileID=\"5\" Place=\"1\""), std::string::npos);
  EXPECT_NE(sent.find("TeamID=\"2\" CPLost=\"0\" CPCaptured=\"0\" SpendMoney=\"200\" RaiseMoney=\"700\""),
            std::string::npos);
  game->Destroy();
}

}  // namespace
