#pragma once
// The three task forces of a transport order, which the tactics put in place one after the other:
// TransportLoading boards a passenger company into the vehicles of its transport company,
// TransportInside keeps a boarded company with its vehicles while it rides, and
// TransportUnloading sets the passengers down at the order's destination and sends the vehicles
// away. Each drives the transport squads (mover, loaders, passenger squad, unloaders), marks its
// companies complete in the group's order when its squads are done and rewrites the order's
// formation to where the companies stand.
// Companies are paired through their records: the transport company has state bit 0x4 and each
// company's m_transportCompany names the other.
// Rules: logic thread only, inside the evaluation queue; companies and units are named by id and
// an id that names nothing is skipped. Squad references point into m_squads (they are saved as
// cross references) and become null when their squad is removed.
#include <cstdint>
#include <memory>
#include <vector>

#include "logic/Core/CombatStateAccessor.h"
#include "logic/Core/Position.h"
#include "logic/Orders/Shape.h"
#include "logic/Tactics/TaskForce.h"

namespace logic::squad {
class CannonLoader;
class CannonUnloader;
class InfantryLoader;
class InfantryUnloader;
class PassengerInTransport;
class TransportMover;
}  // namespace logic::squad

namespace logic::taskforce {

class TransportLoading : public TaskForce {
 public:
  static constexpr const char* kTypeName = "class logic::taskforce::TransportLoading";
  static constexpr int32_t kPeriod = 500;
  // Mover flag words: infantry boards at the vehicles' rears, guns are hooked behind them.
  static constexpr uint32_t kInfantryMoverFlags = 0xC91;
  static constexpr uint32_t kGunMoverFlags = 0xCD1;

  TransportLoading() = default;
  // The base removes the squads; the destination goes with the task force.
  ~TransportLoading() override;
  std::unique_ptr<TaskForce> CreateEmpty() const override { return std::make_unique<TransportLoading>(); }
  // "BaseClass<TaskForce>(*this)", "m_nTransportCompanyID", "m_nPassengerCompanyID",
  // "m_bChangeStateOneLoaded", "m_bChangeStateBeginLoading", "Cross(m_pInfantryLoader)",
  // "Cross(m_pCannonLoader)", "Cross(m_pTransportMover)", "m_bCreationMode",
  // "m_pTransportDestination", "m_bInvalid".
  void Serialize(kv::Archive& ar) override;
  // Pairs the two companies, then puts a company created in its vehicles aboard at once, or sends
  // the vehicles to the destination, takes the passengers out of a fortification and makes the
  // loader. Nothing without a battle, a destination or exactly two companies.
  void Start() override;
  int32_t GetPeriod() override { return kPeriod; }
  // Switches the passenger state as boarding begins and progresses, passes arrived vehicles to the
  // loader and, once no loader is left, ends the boarding and rewrites the order's formation.
  void Step(CombatState& state) override;
  // The base test, then: both are loading task forces of the same company count, and either every
  // company here is carried there or the other's first company is this first company's partner.
  bool isSameType(const TaskForce* other) const override;
  // Once no squad is left: marks the companies complete in a transport-loading order and asks the
  // last company's group to re-plan.
  void UpdateOrderCompletion() override;
  // The base removal; with at most one company left the missing partner's id becomes -1, and a
  // change of the company count removes every squad.
  void RemoveCompany(int32_t companyID) override;
  // An invalid task force gives way to anything; a valid pair refuses another loading.
  bool IsReplaceableBy(const TaskForce* candidate) const override;
  // The base split; each part not holding exactly two companies becomes invalid, and this one
  // (when it keeps companies) forgets its pair and its squads.
  std::unique_ptr<TaskForce> Split(const std::vector<int32_t>& companyIDs) override;
  // Clears the reference to the squad, then the base removal.
  void removeSquad(squad::SquadBase* squad) override;

  std::unique_ptr<Shape> m_pTransportDestination;  // the transport's formation at the boarding place; may be null
  int32_t m_nTransportCompanyID = -1;
  int32_t m_nPassengerCompanyID = -1;
  bool m_bChangeStateOneLoaded = false;     // the state was switched when the first passenger got aboard
  bool m_bChangeStateBeginLoading = false;  // the state was switched when boarding began
  squad::InfantryLoader* m_pInfantryLoader = nullptr;
  squad::CannonLoader* m_pCannonLoader = nullptr;
  squad::TransportMover* m_pTransportMover = nullptr;
  bool m_bCreationMode = false;  // the passengers were put aboard at once
  bool m_bInvalid = false;       // no longer exactly its two companies

 private:
  // Start's parts after the pairing.
  void startCreation(CombatState& state, Company& passengers, Company& transports);
  void startBoarding(CombatState& state, Company& passengers, Company& transports);
  // Item 6 of the step: the end of boarding.
  void finishBoarding(CombatState& state);
};

class TransportInside : public TaskForce {
 public:
  static constexpr const char* kTypeName = "class logic::taskforce::TransportInside";
  static constexpr int32_t kPeriod = 300;

  std::unique_ptr<TaskForce> CreateEmpty() const override { return std::make_unique<TransportInside>(); }
  // "BaseClass<TaskForce>(*this)".
  void Serialize(kv::Archive& ar) override;
  // A passenger squad for every linked company riding whole; a linked company of which only part
  // rides is marked for unloading (0x10042).
  void Start() override;
  int32_t GetPeriod() override { return kPeriod; }
  // A riding company never holds up its group's order while its transport company does not.
  void UpdateOrderCompletion() override;
};

class TransportUnloading : public TaskForce {
 public:
  static constexpr const char* kTypeName = "class logic::taskforce::TransportUnloading";
  static constexpr int32_t kPeriod = 2000;
  // Mover flag words: driving to the unloading places (0xF80 when all stand there already) and
  // driving away to vanish.
  static constexpr uint32_t kUnloadMoverFlags = 0xE80;
  static constexpr uint32_t kLeaveMoverFlags = 0xA8E;
  // How far the vehicles of a company set down drive toward their reinforcement point, how much of
  // that a blocked way gives back per try, and how often.
  static constexpr float kLeaveDistance = 150.0f;
  static constexpr float kLeaveStepBack = 30.0f;
  static constexpr int32_t kLeaveTries = 6;

  TransportUnloading() = default;
  std::unique_ptr<TaskForce> CreateEmpty() const override { return std::make_unique<TransportUnloading>(); }
  // "BaseClass<TaskForce>(*this)", "m_nPassengerCompanyID", "m_nTransportCompanyID",
  // "m_rDestinationLayoutPosition", "m_bAllowSplit", "m_bChangeStateTrigger",
  // "Cross(m_pPassengerInTransport)", "Cross(m_pInfantryUnloader)", "Cross(m_pCannonUnloader)",
  // "Cross(m_pTransportMover)", "m_bInitAfterSplit".
  void Serialize(kv::Archive& ar) override;
  // With both companies and the passengers aboard: the unloading mover and the passenger squad
  // (and the unloader at once for a partly carried company). Otherwise the passengers are set
  // down where they are and the vehicles drive away to vanish.
  void Start() override;
  int32_t GetPeriod() override { return kPeriod; }
  // Starts over after a split; makes the unloader at the first arrival and hands the arrived
  // vehicles to it and to the passenger squad; then the order completion.
  void Step(CombatState& state) override;
  // The same class and company count, then the pairing, the partial load and the destination.
  bool isSameType(const TaskForce* other) const override;
  // Removes the finished squads; once none is left rewrites the passengers' formation, unlinks the
  // companies and completes the unloading order.
  void UpdateOrderCompletion() override;
  // The base removal; a transport company left alone starts over (its vehicles leave).
  void RemoveCompany(int32_t companyID) override;
  bool IsReplaceableBy(const TaskForce* candidate) const override;
  // The base split; both parts start over at their next step.
  std::unique_ptr<TaskForce> Split(const std::vector<int32_t>& companyIDs) override;
  // Clears the reference to the squad, then the base removal.
  void removeSquad(squad::SquadBase* squad) override;
  // The unloader of the passengers' formation, one unloading place per vehicle; both companies
  // must exist.
  void createUnloaders();

  int32_t m_nPassengerCompanyID = -1;
  int32_t m_nTransportCompanyID = -1;
  Position m_rDestinationLayoutPosition{};  // the destination's reference point and angle
  bool m_bAllowSplit = false;               // any newly planned task force may replace this one
  bool m_bInitAfterSplit = false;           // Start runs again at the next step
  bool m_bChangeStateTrigger = false;       // the passenger state was switched once an unloader existed
  squad::PassengerInTransport* m_pPassengerInTransport = nullptr;
  squad::InfantryUnloader* m_pInfantryUnloader = nullptr;
  squad::CannonUnloader* m_pCannonUnloader = nullptr;
  squad::TransportMover* m_pTransportMover = nullptr;

 private:
  void startUnloading(CombatState& state, Company& passengers, Company& transports);
  // Setting down at once: the passengers step out where they ride, the vehicles leave.
  void setPassengersDown(CombatState& state, Company& passengers);
  void sendVehiclesAway(CombatState& state, Company& transports);
  // The order completion's end: the passengers' formation, the unlinking and the completion.
  void finishUnloading(CombatState& state);
  void removeEverySquad();
};

}  // namespace logic::taskforce
