#pragma once
// The control commands that bring new companies into a battle:
// - CreateCompany ("CreateCompany"): a company of a prototype for a combatant, standing in a
//   shape. Its Apply is the one creation routine: the purchase, the formation-list hand-over, the
//   transport orders (new vehicles) and the dispositions build a CreateCompany of their own and
//   apply it, taking the new company from the answer.
// - BuyCompany ("BuyCompany"): a reinforcement bought by a player. It runs twice: as sent it checks
//   and pays through the scenario tracker, picks the nearest reinforcement point and schedules a
//   copy of itself in a BuyCompanyEvalWrapper; the copy creates the company at the point once the
//   point has been free for a while, then walks or drives it to the shape the player placed.
// - CreateCompaniesFromFL ("CreateCompaniesFromFL"): companies of a scripted scene's formation list
//   become logic companies where the scene's units stand.
// Rules: logic thread only, inside the evaluation step. Every command owns its shape. A command for
// a combatant that does not exist, or without a shape, changes nothing.
#include <cstdint>
#include <memory>
#include <vector>

#include "logic/Core/PointT.h"
#include "logic/Core/Position.h"
#include "logic/Orders/ControlBase.h"
#include "zorez/Text/kvString.h"

namespace logic {
class Company;
class CompanyPrototype;
class ScenarioTracker;
class Shape;
}  // namespace logic

namespace logic::cmd::control {

class CreateCompany : public ControlBase {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::CreateCompany";

  // m_nFlags bits.
  static constexpr int32_t kInTransport = 0x1;    // made inside transports, first order TransportLoading
  static constexpr int32_t kOccupyFort = 0x2;     // first order FortificationOccupy of the nearest fortification
  static constexpr int32_t kPlaceExactly = 0x4;   // no passable-point search; traffic records reset to the slots
  static constexpr int32_t kNoDisplay = 0x10;     // no creation display commands

  CreateCompany();
  ~CreateCompany() override;

  // After the base part: m_combatantID, m_companyID, m_nTag, m_nUnitCount, m_pShape (owned),
  // m_sPrototypeName, m_nFlags. A unit count below 0 or above BattleRules::m_nMaxCompanyUnits
  // fails the read.
  void Serialize(kv::Archive& ar) override;
  // Creates the company (Create without the answer), unless the combatant already holds the
  // battle's bound of live companies (CombatState::m_scriptCompanyBound): then nothing changes,
  // and the first refusal of a game time is logged. Every client refuses the same creations.
  void Apply(CombatState& state) override;
  // The creation routine, for the callers that need the company: the new company, or null when
  // none was made (no such combatant, no shape: then nothing changes).
  Company* Create(CombatState& state);
  // Unpaid: from the host (its mission scripts and computer players send it), and from a client
  // for a side it commands, inside the battlefield, only while it sets the battle up (the side's
  // start script runs on that client and places its army; the battle's bound of live companies
  // still holds). Later a player pays through BuyCompany.
  bool IsAdmittedFrom(const ControlSender& sender) const override;
  std::unique_ptr<ControlBase> CreateNew() const override { return std::make_unique<CreateCompany>(); }

  int32_t m_combatantID = -1;
  int32_t m_companyID = -1;  // the id asked for (below CombatState::kRequestedIDBound); -1: the next free one
  int32_t m_nTag = -1;       // the company's m_Tag
  int32_t m_nUnitCount = 0;
  std::unique_ptr<Shape> m_pShape;  // where the company stands, with its anchor
  kv::kvString m_sPrototypeName;    // the company prototype
  int32_t m_nFlags = 0;
};

class BuyCompany : public ControlBase {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::BuyCompany";
  // A bought company no farther than this from its reinforcement point walks (map units).
  static constexpr float kWalkDistance = 100.0f;

  BuyCompany();
  ~BuyCompany() override;

  // After the base part: m_bCharge, m_bIgnoreEnemies, m_bFree, m_pShape (owned), m_combatantID,
  // m_sPrototypeName, m_reinforcementPoint, m_nReinforcementPoint, m_bArrive.
  void Serialize(kv::Archive& ar) override;
  // As sent (m_bArrive false): check, pay and schedule the arrival. As scheduled (m_bArrive true):
  // create the company at the point and send it to m_pShape.
  void Apply(CombatState& state) override;
  // From a remote slot only as the reinforcement panel sends it: for a combatant the slot
  // commands, m_bCharge set, m_bArrive clear and a shape inside the battlefield.
  bool IsAdmittedFrom(const ControlSender& sender) const override;
  std::unique_ptr<ControlBase> CreateNew() const override { return std::make_unique<BuyCompany>(); }
  // A copy with the shape cloned.
  std::unique_ptr<BuyCompany> Clone() const;

  std::unique_ptr<Shape> m_pShape;  // where the company is to go
  int32_t m_combatantID = -1;
  kv::kvString m_sPrototypeName;
  bool m_bIgnoreEnemies = false;
  bool m_bFree = false;
  int32_t m_nReinforcementPoint = -1;  // the id of the point it arrives at (-1: none)
  bool m_bCharge = true;   // this run still checks and pays
  common::PointT<float> m_reinforcementPoint{0.0f, 0.0f};
  bool m_bArrive = false;  // this run creates the company

 private:
  // The scheduled run: creates the company at the point, records the arrival and sends it off.
  void Arrive(CombatState& state, ScenarioTracker& tracker);
  // The creation shape of the transports that bring the company, or null when its prototype can
  // be carried by none.
  std::unique_ptr<Shape> TransportArrivalShape(CombatState& state, const CompanyPrototype& prototype) const;
  // Unloads a company that came by transport at m_pShape, or marches one that walked there.
  void SendToDestination(CombatState& state, Company& company) const;
};

class CreateCompaniesFromFL : public ControlBase {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::CreateCompaniesFromFL";

  CreateCompaniesFromFL();
  ~CreateCompaniesFromFL() override;

  // After the base part: m_sPrototypeName, m_combatantID, m_companyID, m_position, m_pShape
  // (owned), m_flUnits. More entries than BattleRules::m_nMaxCompanyUnits fail the read.
  void Serialize(kv::Archive& ar) override;
  // Creates the company where the scene's units stand and moves it into formation at m_position.
  void Apply(CombatState& state) override;
  // Unpaid: only from the host (the scripted scenes run there).
  bool IsAdmittedFrom(const ControlSender& sender) const override { return sender.host; }
  std::unique_ptr<ControlBase> CreateNew() const override { return std::make_unique<CreateCompaniesFromFL>(); }

  kv::kvString m_sPrototypeName;
  int32_t m_combatantID = -1;
  int32_t m_companyID = -1;  // the id asked for; written back with the id given
  Position m_position;       // where the company forms up
  std::unique_ptr<Shape> m_pShape;  // the scene's formation; handed to the order on Apply
  std::vector<int32_t> m_flUnits;   // the scene's display unit ids, in unit order
};

}  // namespace logic::cmd::control
