#pragma once
// Replay macros: a recorded run of the player's orders played back later with the same timing.
// - logic::ReplayListener collects copies of the order records (channel 200) that the replay
//   manager writes while it is attached;
// - GameControlCmd_LoadReplayMacro carries a whole macro file (the replay file format: the version,
//   then the records by ascending time) through the lock-step; at its game time every client
//   schedules the recorded orders, the first 1 ms later and each later one at its recorded
//   distance from the first.
// Rules: the listener's OnRecord runs under the replay lock on the recording thread; its owner
// reads the records only after the manager gave it back (RemoveListener). The command runs on
// the logic thread.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "logic/Game/ReplayData.h"
#include "logic/Orders/ControlBase.h"

namespace logic {

class ReplayListener : public ReplayListenerBase {
 public:
  using Records = std::multimap<int32_t, std::unique_ptr<ReplayData>>;
  bool OnAttach(int32_t /*channel*/) override { return true; }
  void OnDetach() override {}
  // A copy under its time, behind the records of the same time.
  void OnRecord(const ReplayData& record) override;
  const Records& GetRecords() const { return m_records; }

 private:
  Records m_records;
};

}  // namespace logic

namespace logic::cmd::control {

class GameControlCmd_LoadReplayMacro : public ControlBase {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::GameControlCmd_LoadReplayMacro";
  // The game time between the macro command and its first order, in ms.
  static constexpr int32_t kFirstDelay = 1;

  // The bytes, then the base part "BaseClass".
  void Serialize(kv::Archive& ar) override;
  // Schedules the macro's orders; a record that does not read ends the macro there (logged).
  void Apply(CombatState& state) override;
  // It runs whatever orders it carries on every client: only the host may send it, and no more
  // bytes than the console variable max_replay_macro_bytes allows.
  bool IsAdmittedFrom(const ControlSender& sender) const override;
  std::unique_ptr<ControlBase> CreateNew() const override { return std::make_unique<GameControlCmd_LoadReplayMacro>(); }

  std::vector<uint8_t> m_data;  // the macro file's bytes
};

}  // namespace logic::cmd::control
