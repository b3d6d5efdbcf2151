#pragma once
// What the presence and web-services tests share: an online engine published for the error relay
// (one whose services a test can tear down as a change of mode does), the event manager with
// queue 0, the service hub installed with three accounts, and a recorder of a presence wrapper's
// "GPWrapper" events with their payloads.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "online/Online/gsEngine.h"
#include "online/Online/gsPresenceWrapper.h"
#include "platform/GameSpy/PresenceHub.h"
#include "platform/GameSpy/ServiceHub.h"
#include "tests/ZORez/Data/DataFixture.h"
#include "tests/online/Online/WrapperEvents.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Text/kvDataStorage.h"

namespace test {

class PresenceEngine : public gs::Engine {
 public:
  // The services go, as at a change of mode.
  void DropServices() {
    EnterMode(kModeLAN);
    EnterMode(kModeOff);
  }
};

// The recorder of a presence wrapper's events.
class GPEvents : public WrapperEvents {
 public:
  explicit GPEvents(const gs::PresenceWrapper& presence);
};

class PresenceTest : public DataManagerTest {
 protected:
  static constexpr int32_t kAnn = 101;
  static constexpr int32_t kBob = 202;
  static constexpr int32_t kCid = 303;
  // Longer than the 24 characters a ticket has.
  static constexpr const char* kAnnTicket = "ANNTICKET0123456789abcdefXYZ";
  static constexpr const char16_t* kPassword = u"s3cret-pw";

  void SetUp() override;
  void TearDown() override;
  platform::gamespy::PresenceHub& Hub() { return m_hub.Presence(); }
  void RemoveHub();
  static gs::LoginInfo Account(const char16_t* email, const char16_t* nick, const char16_t* password = kPassword);
  static gs::LoginInfo Ann() { return Account(u"ann@example.test", u"Ann"); }
  static gs::LoginInfo Bob() { return Account(u"bob@example.test", u"Bob"); }
  gs::PresenceWrapper& Presence() { return *engine.GetPresenceWrapper(); }
  // A recorder of the wrapper's events (one per wrapper, kept until the test ends).
  GPEvents& EventsOf(gs::PresenceWrapper& presence);
  // Ticks the engine and every engine added, then delivers the events of queue 0.
  void Pump(int32_t ticks = 1);
  void AddEngine(gs::Engine& other) { m_engines.push_back(&other); }
  bool LoginAs(gs::PresenceWrapper& presence, const gs::LoginInfo& account);

  // Declared first: it outlives the engine's wrappers.
  platform::gamespy::ServiceHub m_hub;
  PresenceEngine engine;

 private:
  bool m_hubInstalled = false;
  kv::kvEventManager* m_events = nullptr;
  std::vector<std::unique_ptr<GPEvents>> m_recorders;
  std::vector<gs::Engine*> m_engines;
};

}  // namespace test
