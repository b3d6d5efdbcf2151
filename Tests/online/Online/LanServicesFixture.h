#pragma once
// Shared pieces of the LAN services' tests: the kit on 127.0.0.1 only (a test never broadcasts),
// an event manager and a transport published, one clock the test drives for the kit and the
// browsers, online engines in the LAN mode with their GT2 sockets, and a listener that counts
// "SBWrapper.ListUpdated".
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "online/Online/gsEngine.h"
#include "online/Online/gsSBWrapper.h"
#include "platform/GameSpy/GameSpy.h"
#include "tests/Platform/GameSpy/LanPortsLock.h"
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
  LanPortsLock lanPorts;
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
  // Tries `done` until it answers true or `ms` of real time passed: a datagram on 127.0.0.1 may
  // reach its socket a moment after the send returned, on a loaded machine.
  template <typename Done>
  static bool WaitFor(Done done, int ms = 2000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
      if (std::chrono::steady_clock::now() >= end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  static uint16_t GT2Port(gs::Engine& engine) { return platform::gamespy::GetLocalPort(engine.GetGT2Socket()); }
  // Every engine thinks once, then the clock moves on (and a moment of real time passes for the
  // datagrams on their way).
  void Tick(uint64_t ms = 10) {
    for (auto& engine : m_engines) engine->Think();
    clock.AdvanceMs(ms);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  platform::gamespy::test::ManualClock clock;

 private:
  std::vector<std::unique_ptr<gs::Engine>> m_engines;
};

}  // namespace test
