#pragma once
// Shared pieces of the LAN services' tests: the kit on 127.0.0.1 only (a test never broadcasts),
// an event manager and a transport published, one clock the test drives for the kit and the
// browsers, online engines in the LAN mode with their GT2 sockets, and a listener that counts
// "SBWrapper.ListUpdated".
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "online/Online/gsEngine.h"
#include "online/Services/gsSBWrapper.h"
#include "platform/GameSpy/GameSpy.h"
#include "platform/GameSpy/LanQuery.h"
#include "tests/Platform/GameSpy/KitTestSupport.h"
#include "tests/app/Transport/TransportTestSupport.h"
#include "zorez/Events/kvEventManager.h"

namespace test {

// Counts the ListUpdated events of one browser delivered on a queue (the browsers of a process
// share the event's name, so the sender tells them apart).
struct ListUpdates : kv::kvEventer {
  ListUpdates(gs::SBWrapper& browser, int32_t queue) : sender(browser.GetEventerId()), queue(queue) {
    SetName(this, kv::kvString(u"ListUpdates"));
    kv::kvEventManager::Instance()->AddListener(browser.GetListUpdatedEventId(), GetEventerId(), this,
                                                &ListUpdates::Heard, queue);
  }
  void Heard() {
    const kv::kvEventManager::CurrentEvent* event = kv::kvEventManager::Instance()->GetCurrentEvent(queue);
    if (event != nullptr && event->sender == sender) ++count;
  }
  int32_t sender;
  int32_t queue;
  int count = 0;
};

class LanServicesTest : public TransportTest {
 protected:
  void SetUp() override {
    platform::SetMonotonicClock(&clock);
    platform::gamespy::KitSettings settings;
    settings.bindAddress = "127.0.0.1";
    settings.browseTargets = {"127.0.0.1"};
    platform::gamespy::SetKitSettings(settings);
  }
  void TearDown() override {
    for (auto& engine : m_engines) engine->SetMode(app::OnlineSession::kModeOff);
    m_engines.clear();
    platform::gamespy::SetKitSettings({});
    platform::SetMonotonicClock(nullptr);
  }

  // An engine in the LAN mode (its GT2 socket bound from the title's start port up), whose
  // browser reads the test's clock.
  gs::Engine& LanEngine() {
    m_engines.push_back(std::make_unique<gs::Engine>());
    gs::Engine& engine = *m_engines.back();
    EXPECT_TRUE(engine.SetMode(app::OnlineSession::kModeLAN));
    Drive(*engine.GetSBWrapper());
    return engine;
  }
  // The browser reads the test's clock.
  void Drive(gs::SBWrapper& browser) {
    browser.SetClock([this] { return static_cast<double>(clock.micros) / 1e6; });
  }
  static uint16_t GT2Port(gs::Engine& engine) { return platform::gamespy::GetLocalPort(engine.GetGT2Socket()); }
  // Every engine thinks once, then the clock moves on.
  void Tick(uint64_t ms = 10) {
    for (auto& engine : m_engines) engine->Think();
    clock.AdvanceMs(ms);
  }

  platform::gamespy::test::ManualClock clock;

 private:
  std::vector<std::unique_ptr<gs::Engine>> m_engines;
};

}  // namespace test
