#pragma once
// Commands that take effect later than the game time they run at, and the evaluations that hold
// them until then. A wrapper is a periodic evaluation: it first runs 1 ms after it is added, asks
// at every run whether its command is due, applies and deletes the command once it is, and then
// leaves the queue. Because every client runs the same queue, the held command takes effect at the
// same game time everywhere, also across a save (the wrappers are saved with the queue).
// - BuyCompanyEvalWrapper ("BuyCompanyEvalWrapper"): a bought company's arrival, due once its
//   reinforcement point has been free of arrivals for kPointFreeTime ms; retried every 6000 ms.
// - CreateCompaniesFromFLEvalWrapper ("CreateCompaniesFromFLEvalWrapper"): a formation-list
//   hand-over, due at m_finishTime; polled every 10 ms.
// - DamageTaggedBuildingEvalWrapper ("DamageTaggedBuildingEvalWrapper"): a scripted building
//   collapse, due at m_execTime; polled every 100 ms.
// - DelayedCreateCompaniesFromFL ("DelayedCreateCompaniesFromFL", also
//   "cmd::control::DelayedCreateCompaniesFromFL") and DelayedDamageTaggedBuilding
//   ("cmd::control::DelayedDamageTaggedBuilding"): carry the held command to every client and put
//   it into its wrapper when they run.
// Rules: logic thread only. Each holder owns its command and deletes it with itself.
#include <cstdint>
#include <memory>

#include "logic/Core/Evaluation.h"
#include "logic/Orders/ControlBase.h"

namespace logic::cmd::control {
class BuyCompany;
class CreateCompaniesFromFL;
class DamageTaggedBuilding;
}  // namespace logic::cmd::control

namespace logic {

// A held command's wrapper: added to the queue at once (first run 1 ms later), run every
// m_nextRunIn ms until it has applied its command.
class BuyCompanyEvalWrapper : public Evaluation {
 public:
  static constexpr const char* kTypeName = "class logic::BuyCompanyEvalWrapper";
  // How long a reinforcement point stays busy after an arrival (ms).
  static constexpr int32_t kPointFreeTime = 6000;

  BuyCompanyEvalWrapper();
  ~BuyCompanyEvalWrapper() override;
  // Holds the command and adds itself to the state's evaluation queue; null adds nothing.
  static void Schedule(CombatState& state, std::unique_ptr<cmd::control::BuyCompany> command, int32_t nextRunIn);

  int32_t GetPeriod() override { return m_nextRunIn; }
  void Run(CombatState& state) override;
  // "BaseClass<Evaluation>(*this)", "m_pCmd", "m_nextRunIn".
  void Serialize(kv::Archive& ar) override;

  const cmd::control::BuyCompany* GetCommand() const { return m_pCmd.get(); }

  std::unique_ptr<cmd::control::BuyCompany> m_pCmd;
  int32_t m_nextRunIn = 0;
};

class CreateCompaniesFromFLEvalWrapper : public Evaluation {
 public:
  static constexpr const char* kTypeName = "class logic::CreateCompaniesFromFLEvalWrapper";

  CreateCompaniesFromFLEvalWrapper();
  ~CreateCompaniesFromFLEvalWrapper() override;

  int32_t GetPeriod() override { return m_nextRunIn; }
  void Run(CombatState& state) override;
  // "BaseClass<Evaluation>(*this)", "m_pCmd", "m_nextRunIn", "m_finishTime".
  void Serialize(kv::Archive& ar) override;

  std::unique_ptr<cmd::control::CreateCompaniesFromFL> m_pCmd;
  int32_t m_nextRunIn = kTimeNever;
  int32_t m_finishTime = kTimeNever;  // game time the command is due
};

class DamageTaggedBuildingEvalWrapper : public Evaluation {
 public:
  static constexpr const char* kTypeName = "class logic::DamageTaggedBuildingEvalWrapper";

  DamageTaggedBuildingEvalWrapper();
  ~DamageTaggedBuildingEvalWrapper() override;

  int32_t GetPeriod() override { return m_nextRunIn; }
  void Run(CombatState& state) override;
  // "BaseClass<Evaluation>(*this)", "m_pCmd", "m_nextRunIn", "m_execTime".
  void Serialize(kv::Archive& ar) override;

  std::unique_ptr<cmd::control::DamageTaggedBuilding> m_pCmd;
  int32_t m_nextRunIn = 0;
  int32_t m_execTime = 0;  // game time the command is due
};

}  // namespace logic

namespace logic::cmd::control {

class DelayedCreateCompaniesFromFL : public ControlBase {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::DelayedCreateCompaniesFromFL";

  DelayedCreateCompaniesFromFL();
  ~DelayedCreateCompaniesFromFL() override;

  // After the base part: "Owner(m_pCmd)", "m_TimeGoToLogic".
  void Serialize(kv::Archive& ar) override;
  // Moves the held command into a CreateCompaniesFromFLEvalWrapper due at m_TimeGoToLogic.
  void Apply(CombatState& state) override;
  // Unpaid: host only (the base's rule), as the command it holds: the scripted scenes run there,
  // and a player's slot could otherwise make free companies of any id for its own combatant.
  std::unique_ptr<ControlBase> CreateNew() const override { return std::make_unique<DelayedCreateCompaniesFromFL>(); }

  std::unique_ptr<CreateCompaniesFromFL> m_pCmd;
  int32_t m_TimeGoToLogic = kTimeNever;  // game time of the hand-over
};

class DelayedDamageTaggedBuilding : public ControlBase {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::DelayedDamageTaggedBuilding";

  DelayedDamageTaggedBuilding();
  ~DelayedDamageTaggedBuilding() override;

  // After the base part: "Owner(m_pCmd)".
  void Serialize(kv::Archive& ar) override;
  // Moves the held command into a DamageTaggedBuildingEvalWrapper due after its delay.
  void Apply(CombatState& state) override;
  // A scripted collapse acts for no combatant: host only (the base's rule).
  std::unique_ptr<ControlBase> CreateNew() const override { return std::make_unique<DelayedDamageTaggedBuilding>(); }

  std::unique_ptr<DamageTaggedBuilding> m_pCmd;
};

}  // namespace logic::cmd::control
