#pragma once
// Fakes for the lock-step protocol's tests: a control command registered in the command factory,
// a game client that records the operations the protocol commands reach, and a pause overlay.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/Hooks/PauseRequests.h"
#include "logic/Lockstep/ProtocolContext.h"
#include "logic/Orders/ControlBase.h"
#include "logic/Scenario/ScenarioTracker.h"

namespace test {

// A control command with one value, registered as "TestControl".
class TestControl : public logic::cmd::control::ControlBase {
 public:
  static constexpr const char* kTypeName = "class test::TestControl";
  TestControl() = default;
  explicit TestControl(int32_t value) : m_value(value) {}
  void Serialize(kv::Archive& ar) override {
    ar.BaseClass<ControlBase>(*this).Member("m_value", m_value);
  }
  void Apply(logic::CombatState&) override {}
  // The value names a combatant: only a sender that commands it may give the order.
  bool IsAdmittedFrom(const logic::cmd::control::ControlSender& sender) const override {
    return sender.Commands(m_value);
  }
  int32_t m_value = 0;
};
// True once TestControl is in the command factory.
bool TestControlRegistered();

// A game client that records each operation as one line, keeps the scheduled orders, and offers
// a scenario tracker.
class RecordingClient : public logic::cmd::protocol::ClientOperations {
 public:
  void AdjustTime(int32_t time) override { lines.push_back("AdjustTime " + std::to_string(time)); }
  void ScheduleControl(std::unique_ptr<logic::cmd::control::ControlBase> command, int32_t time) override;
  void SetState(logic::ClientPhase phase) override {
    lines.push_back("SetState " + std::to_string(logic::PhaseNumber(phase)));
  }
  void ScheduleCRC(int32_t time, int32_t flags) override {
    lines.push_back("ScheduleCRC " + std::to_string(time) + " " + std::to_string(flags));
  }
  void OnAbort(int32_t reason) override { lines.push_back("OnAbort " + std::to_string(reason)); }
  int32_t GetClientID() const override { return clientID; }
  logic::ScenarioTracker* GetScenarioTracker() override { return &tracker; }
  uint32_t GetGameFeatures() const override { return features; }

  std::vector<std::string> lines;
  std::vector<std::unique_ptr<logic::cmd::control::ControlBase>> scheduled;
  int32_t clientID = 0;
  uint32_t features = 0;
  logic::ScenarioTracker tracker;
};

// A game server that records each operation the protocol commands reach as one line.
class RecordingServer : public logic::cmd::protocol::ServerOperations {
 public:
  void OnHandshake(const std::u16string& text, const logic::cmd::protocol::ServerParam&) override {
    lines.push_back("OnHandshake " + std::to_string(text.size()));
  }
  void OnClientState(uint32_t clientID, int32_t kind, uint32_t value) override {
    lines.push_back("OnClientState " + std::to_string(clientID) + " " + std::to_string(kind) + " " +
                    std::to_string(value));
  }
  void BroadcastControl(const std::vector<uint8_t>& block) override {
    lines.push_back("BroadcastControl " + std::to_string(block.size()));
  }
  void OnPauseRequest(uint32_t kind, bool value) override {
    lines.push_back("OnPauseRequest " + std::to_string(kind) + " " + (value ? "1" : "0"));
  }
  void SetSkipTarget(int32_t time) override { lines.push_back("SetSkipTarget " + std::to_string(time)); }

  std::vector<std::string> lines;
};

// A pause overlay installed for its lifetime, recording the queued requests.
class RecordingPauseOverlay : public app::PauseOverlay {
 public:
  RecordingPauseOverlay() { app::PauseRequests::SetOverlay(this); }
  ~RecordingPauseOverlay() override { app::PauseRequests::SetOverlay(nullptr); }
  void QueueRequest(uint32_t request) override { requests.push_back(request); }
  bool IsPaused() const override { return paused; }

  std::vector<uint32_t> requests;
  bool paused = false;  // what the overlay reports
};

}  // namespace test
