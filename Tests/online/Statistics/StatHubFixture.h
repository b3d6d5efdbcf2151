/*
 * The set-up fills a hub with one known player, routes requests for the test host to it, starts
 * the event manager and the HTTP client, and only then creates the service. Replies take effect
 * while queue 0 is processed, so a test starts a request and then calls PumpUntil with the state
 * it expects. The service reads its time from `now`, which moves only when a test changes it.
 */
#pragma once
// The statistics service against the service hub's statistics face, reached through an
// in-process HTTP route (the whole path of a request, no socket), with an injected clock; the
// event queue 0 is processed by PumpUntil.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "app/Http/HttpClient.h"
#include "app/Localization/Localization.h"
#include "online/Online/gsOnlineRegistrations.h"
#include "online/Statistics/gsStatService.h"
#include "platform/GameSpy/ServiceHub.h"
#include "platform/Http/InProcessRoute.h"
#include "tests/ZORez/Data/DataFixture.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace test {

inline constexpr const char* kStatHost = "stats.test";

class StatHubFixture : public test::DataManagerTest {
 protected:
  void SetUp() override {
    test::DataManagerTest::SetUp();
    ASSERT_TRUE(gs::RegisterOnlineClasses());
    app::ResetLocalization();
    // Error texts are looked up by these keys; tests compare with the short texts given here, so a
    // change has to be made in both places.
    app::ParseLocalizationText(
        u"MSG_STAT_LOGIN_FAILED\tLogin failed\nMSG_STAT_PROFILE_DATA_INCORRECT\tNo profile\n"
        u"MSG_STAT_COMBAT_CREATE_ERROR\tNo combat\nMSG_STAT_COMBAT_SEND_REPORT_ERROR\tReport refused\n");
    hub.AddStatAccount("ann@example.test", "s3cret-pw", "Ann", 42);
    hub.SetStatSkill(42, 1.5f);
    hub.SetStatArmy(42, "ger", {120, 2, 0, 5, 1});
    hub.SetStatRanks("usa", 1, {{0, "Private", "p_s", "p_l"}, {100, "General", "g_s", "g_l"}});
    hub.SetStatExtra(42, {{86400, "img", "Medal", "For valour"}}, {{12, {3, 1}}});
    platform::http::SetInProcessRoute(kStatHost, [this](const platform::http::InProcessRequest& request) {
      // A test that sets `answer` replies itself; such requests reach neither the hub's counts nor
      // seenSecure.
      if (answer) return answer(request);
      // Cuts off scheme and host, since the hub is asked by path. The URL has to contain
      // "/action/", or substr throws.
      const size_t path = request.url.find("/action/");
      const platform::gamespy::ServiceHub::StatAnswer reply = hub.AnswerStatistics(request.url.substr(path), request.body);
      // Stays false after the first request that is not secure or not on port 443, so one check at
      // the end of a test covers them all.
      seenSecure = seenSecure && request.secure && request.port == 443;
      return platform::http::InProcessResponse{reply.status, reply.contentType, reply.body};
    });
    m_events = new kv::kvEventManager();
    kv::SubsystemRegistry::RegisterSubsystem(m_events);
    ASSERT_TRUE(kv::SubsystemRegistry::BootSubsystem(m_events));
    m_events->CreateQueue();
    auto* http = new app::HttpClient();
    kv::SubsystemRegistry::RegisterSubsystem(http);
    ASSERT_TRUE(kv::SubsystemRegistry::BootSubsystem(http));
    service = std::make_unique<gs::StatService>();
    // Has to name the same host as kStatHost, under which the route is registered.
    service->SetHost(kv::kvString(u"stats.test"));
    service->SetClock([this] { return now; });
  }
  void TearDown() override {
    // The service goes first, while the subsystems it was created on still run. The route is
    // removed after they have stopped, because its handler refers to this fixture.
    service.reset();
    kv::SubsystemRegistry::DeactivateAll();
    platform::http::SetInProcessRoute(kStatHost, nullptr);
    app::ResetLocalization();
    test::DataManagerTest::TearDown();
  }
  // Processes queue 0 until the condition holds (twenty seconds at most).
  bool PumpUntil(const std::function<bool()>& done) {
    // Measured on the real clock: `now` stands still during the wait and would never end it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);  // a loaded machine
    while (std::chrono::steady_clock::now() < end) {
      m_events->ProcessQueue(0);
      // Checked after the queue was processed, so events already waiting are delivered before the
      // first look.
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
  // Returns the state in which the login ended, so a wrong password can be tried as well; the
  // starting state is expected to be 1 either way.
  int32_t LoggedIn(const char* password = "s3cret-pw") {
    const gs::LoginInfo account{kv::kvString(u"ann@example.test"), kv::kvString::FromUtf8(password),
                                kv::kvString(u"Ann"), {}};
    std::lock_guard<std::recursive_mutex> lock(service->GetLock());
    const int32_t state = service->RequestLogin(account, false);
    EXPECT_EQ(state, 1);
    EXPECT_EQ(service->RequestLogin(account, true), 1);  // one login in flight
    EXPECT_TRUE(PumpUntil([&] { return service->GetLoginState() != 1; }));
    return service->GetLoginState();
  }

  platform::gamespy::ServiceHub hub;
  std::function<platform::http::InProcessResponse(const platform::http::InProcessRequest&)> answer;
  bool seenSecure = true;
  double now = 1000.0;
  kv::kvEventManager* m_events = nullptr;
  std::unique_ptr<gs::StatService> service;
};

}  // namespace test
