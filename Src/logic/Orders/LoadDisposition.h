#pragma once
// logic::cmd::control::GameControlCmd_LoadDisposition ("GameControlCmd_LoadDisposition"): the
// developer placement dialog's command that replaces the battle's units by a stored disposition
// (a "FW_DSP0006" archive holding one command container). At its game time it removes every unit
// except those of technical companies (with m_clearUnits), pushes one dsp::cmd::Disappear with
// the removed ids (also an empty one), and leaves a LoadEvaluation with a copy of the bytes in
// the evaluation queue, which applies the disposition's commands 1 ms later on every client.
// The stored commands do not travel again: every client received the same bytes.
// It wipes the battle and runs whatever it carries, so only the host may send it, and no more
// bytes than the console variable max_disposition_bytes allows.
// Rules: logic thread only; archived as m_data, m_clearUnits and the base part last (unlike every
// other control command).
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "logic/Core/Executer.h"
#include "logic/Orders/ControlBase.h"

namespace logic::cmd::control {

class GameControlCmd_LoadDisposition : public ControlBase {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::GameControlCmd_LoadDisposition";
  // The game time between the command and the application of its disposition, in ms.
  static constexpr int32_t kLoadDelay = 1;

  void Serialize(kv::Archive& ar) override;
  void Apply(CombatState& state) override;
  // Only the host, and only a disposition within max_disposition_bytes.
  bool IsAdmittedFrom(const ControlSender& sender) const override;
  std::unique_ptr<ControlBase> CreateNew() const override { return std::make_unique<GameControlCmd_LoadDisposition>(); }

  std::vector<uint8_t> m_data;  // the disposition file's bytes
  bool m_clearUnits = true;     // remove the present units first
};

// What the disposition command leaves in the evaluation queue: its own copy of the disposition's
// bytes, applied once to the battle. Bytes that do not read as a disposition apply nothing (logged).
// Archived as "m_data", inside logic::eval::Executer<LoadEvaluation> (factory key
// "Executer_LoadEvaluation"), so a game saved before it ran loads and runs it.
class LoadEvaluation {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::LoadEvaluation";

  LoadEvaluation() = default;
  explicit LoadEvaluation(std::vector<uint8_t> data) : m_data(std::move(data)) {}

  void Run(CombatState& state);
  void Serialize(kv::Archive& ar);

  std::vector<uint8_t> m_data;
};

}  // namespace logic::cmd::control

template <>
inline constexpr const char* logic::eval::kExecuterTypeName<logic::cmd::control::LoadEvaluation> =
    "class logic::eval::Executer<class logic::cmd::control::LoadEvaluation>";
