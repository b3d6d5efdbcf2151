#pragma once
// The online engine as the Internet pages' tests run it, for a test's scope:
// - OfflineStage: the real engine where no online service answers (no service hub): every
//   online step fails with "not available".
// - HubStage: the engine on the in-process service hub (its statistics over the in-process HTTP
//   route of a host of its own, Steam's fake), on which accounts are entered before a step.
// Both leave the engine off and every setting they changed as it was.
#include <gtest/gtest.h>

#include <string>

#include "app/Http/HttpClient.h"
#include "app/Profile/Profile.h"
#include "app/Profile/ServiceHostSettings.h"
#include "app/Transport/OnlineSession.h"
#include "app/Transport/hrxTransport.h"
#include "online/Online/gsEngine.h"
#include "online/Online/gsOnlineRegistrations.h"
#include "platform/GameSpy/GameSpy.h"
#include "platform/GameSpy/ServiceHub.h"
#include "platform/GameSpy/Services.h"
#include "platform/Http/InProcessRoute.h"
#include "platform/Steam/FakeSteam.h"
#include "zorez/Data/Variant.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace test {

inline void UseLoopbackKit() {
  platform::gamespy::KitSettings settings;
  settings.bindAddress = "127.0.0.1";
  settings.browseTargets = {"127.0.0.1"};
  platform::gamespy::SetKitSettings(settings);
}

struct OfflineStage {
  OfflineStage() {
    UseLoopbackKit();
    platform::gamespy::InstallServiceHub(nullptr);
    transport.SetInstance(&transport);
    online.SetInstance(&online);
  }
  ~OfflineStage() {
    online.SetMode(app::OnlineSession::kModeOff);
    platform::gamespy::ReleaseAvailabilityCheck();
    online.SetInstance(nullptr);
    transport.SetInstance(nullptr);
    platform::gamespy::SetKitSettings({});
  }
  platform::steam::FakeSteam steam;
  hrxTransport transport;
  gs::Engine online;
};

struct HubStage {
  static constexpr const char* kHost = "stats.accounts.test";

  // The statistics host goes into the settings given.
  explicit HubStage(app::Profile& settings) {
    UseLoopbackKit();
    platform::gamespy::InstallServiceHub(&hub);
    hub.ScriptAvailability("duvidozivo", {1});
    platform::http::SetInProcessRoute(kHost, [this](const platform::http::InProcessRequest& request) {
      const size_t path = request.url.find("/action/");
      const auto reply = hub.AnswerStatistics(request.url.substr(path), request.body);
      return platform::http::InProcessResponse{reply.status, reply.contentType, reply.body};
    });
    EXPECT_TRUE(gs::RegisterOnlineClasses());
    http = new app::HttpClient();
    kv::SubsystemRegistry::RegisterSubsystem(http);
    EXPECT_TRUE(kv::SubsystemRegistry::BootSubsystem(http));
    EXPECT_TRUE(settings.SetValue(kv::kvString(app::kStatisticsHostSetting), Variant::fromWString(kv::kvString::FromUtf8(kHost))));
    transport.SetInstance(&transport);
    online.SetInstance(&online);
  }
  ~HubStage() {
    online.SetMode(app::OnlineSession::kModeOff);
    online.SetInstance(nullptr);
    transport.SetInstance(nullptr);
    kv::SubsystemRegistry::ShutdownSubsystem(http);
    platform::http::SetInProcessRoute(kHost, nullptr);
    platform::gamespy::ReleaseAvailabilityCheck();
    platform::gamespy::InstallServiceHub(nullptr);
    platform::gamespy::SetKitSettings({});
  }

  platform::gamespy::ServiceHub hub;
  app::HttpClient* http = nullptr;
  platform::steam::FakeSteam steam;
  hrxTransport transport;
  gs::Engine online;
};

}  // namespace test
