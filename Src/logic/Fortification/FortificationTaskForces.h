#pragma once
// The fortification task forces that the order rules create: OccupyFortification brings companies
// into fortification m_nFortNumber and keeps them fighting from it; FortificationLeave takes its
// companies out at once when it starts, completes their "FortificationLeave" order and gives them
// a formation where they stand; FirepointSupport makes the fire places of house m_nFortNumber fight
// (an attacker, a seat arranger and a rotator on them) until nobody holds the house.
// Rules: logic thread only; companies and fortifications are named by id and number.
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "logic/Tactics/TaskForce.h"
#include "logic/Tactics/TaskForces.h"

namespace logic {
class LFortification;
class LFortificationManager;
class Shape;
}  // namespace logic

namespace logic::squad {
class AttackerInFortification;
class AttackerNearFortification;
class OccupierFortification;
class RotatorToTarget;
class SurroundArranger;
}  // namespace logic::squad

namespace logic::taskforce {

class OccupyFortification : public TaskForce, public EnemyOwner {
 public:
  static constexpr const char* kTypeName = "class logic::taskforce::OccupyFortification";
  static constexpr int32_t kPeriod = 1000;

  OccupyFortification();
  // Frees the surround shape; the base removes the squads.
  ~OccupyFortification() override;

  std::unique_ptr<TaskForce> CreateEmpty() const override { return std::make_unique<OccupyFortification>(); }
  // "BaseClass<_base_class1>(*this)", "BaseClass<_base_class2>(*this)", "m_bComplete",
  // "m_nFortNumber", "m_pShapeForSurroundArranger", "m_bFinishArrMovement",
  // "m_listCompanyIDsBeginLoad", "m_listCompanyIDsEndLoad", "m_bInitialised", the five squad
  // references as "Cross(m_p...)", "m_invisibleUnits".
  void Serialize(kv::Archive& ar) override;
  // Finds the fortification (by number, else from a loaded unit of the first company inside one)
  // and, when it has an open inner position, plans the companies into it and makes the occupier
  // and the surround squad; when every inner position is closed, companies under a
  // "FortificationOccupy" order get a formation at the fortification's point instead. Nothing
  // without a manager or a fortification.
  void Start() override;
  int32_t GetPeriod() override { return kPeriod; }
  // Keeps the units inside houses restricted, moves the companies through the loading states,
  // refills freed positions from the units waiting outside, removes finished squads and hands
  // arrived units to the attackers; ends the occupation once no squad and no hidden unit is left.
  void Step(CombatState& state) override;
  // Also false for another first company or another fortification number; otherwise the kept
  // task force (this one when it has started its plan, else other) takes the other's enemy list,
  // and its attackers are re-aimed when that list changed. The merge is the one change a sameness
  // question makes: the tactics layer keeps the running task force and drops the candidate.
  bool isSameType(const TaskForce* other) const override;
  // Completes the "FortificationOccupy" or "CancelActivity" order of every company that is inside
  // (both bits 0x10001) and no longer loading (bit 0x80 clear).
  void UpdateOrderCompletion() override;
  // The base split; the new task force gets this fortification number, this one's plan state and
  // enemy list, the listed companies' load-list entries and hidden units, and, for each squad here
  // that holds units of those companies, a squad of the same kind with those units and what the
  // squad knew of them (walking, arrived, confirmed, the occupant each fights under), so that both
  // occupations run on. A squad reference of this one whose squad went with the new task force
  // becomes null.
  std::unique_ptr<TaskForce> Split(const std::vector<int32_t>& companyIDs) override;
  // Clears the matching squad reference (the occupier takes both loading lists with it, the
  // surround squad sets m_bFinishArrMovement), then the base removal.
  void removeSquad(squad::SquadBase* squad) override;
  // The base debug name in "%s, fortification number: %d" with m_nFortNumber.
  kv::kvString& GetDebugNameWithFort(kv::kvString& out) const;

  void setFortNumber(int32_t number) { m_nFortNumber = number; }
  // Nulls every squad reference whose squad this task force does not hold.
  void forgetSquadsNotHeld();
  // Null for an empty list; otherwise a new occupier (placing its units at once when
  // occupyImmediately) given the shape when there is one, then the units, held here.
  squad::OccupierFortification* createOccupierSquad(const std::list<int32_t>& units, std::unique_ptr<Shape> shape,
                                                    bool occupyImmediately);
  // Null for an empty list (the shape is dropped); otherwise a new surround squad for this
  // fortification with the shape and the units, held here.
  squad::SurroundArranger* createSurroundSquad(const std::list<int32_t>& units, std::unique_ptr<Shape> shape);

  // Saved state, in archive order.
  bool m_bComplete = true;            // false once Start has planned the occupation; not read
  int32_t m_nFortNumber = -1;         // the fortification's number in the manager's list; -1 none
  std::unique_ptr<Shape> m_pShapeForSurroundArranger;  // saved; nothing sets it
  bool m_bFinishArrMovement = false;  // the surround squad has been removed; not read
  std::list<int32_t> m_listCompanyIDsBeginLoad;  // sent in, no unit confirmed inside yet
  std::list<int32_t> m_listCompanyIDsEndLoad;    // some units inside, not all of them yet
  bool m_bInitialised = false;        // Start planned an occupation and made the squads
  // References to squads of m_squads; each becomes null when its squad is removed, and one that
  // names no squad held here (a split, a damaged save) is dropped before it is used.
  squad::OccupierFortification* m_pOccupierFortSquad = nullptr;
  squad::SurroundArranger* m_pSurroundArrSquad = nullptr;
  squad::AttackerInFortification* m_pAttackerInFortificationSquad = nullptr;
  squad::AttackerNearFortification* m_pAttackerNearFortificationSquad = nullptr;
  squad::RotatorToTarget* m_pRotatorToTargetSquad = nullptr;
  std::list<int32_t> m_invisibleUnits;  // units inside a house, kept restricted while they exist

 private:
  // Start's first step: true when m_nFortNumber names a fortification or one was found.
  bool findFortification(const CombatState& state, const LFortificationManager& manager);
  // Start with an open inner position: the plan, the company states and the two squads.
  void planOccupation(CombatState& state, LFortificationManager& manager);
  // Start with every inner position closed: formations at the fortification's point.
  void formAtFortification(CombatState& state, const LFortification& fortification);
  // Step's parts, in their order.
  void renewInvisibleUnits(CombatState& state);
  void updateLoading(CombatState& state);
  void refillPositions(CombatState& state);
  void updateSquads(CombatState& state);
  bool anyInvisibleUnitAlive(const CombatState& state) const;
  // Hands the arrived units of the list to the attacker (made on first use with the enemy
  // companies), and those that may turn to the rotator too; the list ends empty. Units whose
  // position closed are dropped.
  void handOverToAttackerIn(std::list<int32_t>& arrived);
  void handOverToAttackerNear(std::list<int32_t>& arrived);
  // Drops the arrived units whose inner position is closed; false when none is left.
  bool keepOpenPositions(std::list<int32_t>& arrived) const;
  void handToRotator(const LFortificationManager& manager, int32_t unitID);
  // The hand-over of both: take gives the attacker one unit.
  template <class Attacker, class Take>
  void handOver(Attacker*& attacker, std::list<int32_t>& arrived, Take take);
  // Makes the squad, binds it to this battle and keeps it here; the squad that runs.
  template <class Squad>
  Squad* hold(std::unique_ptr<Squad> squad);
  // A new attacker of the kind bound to this battle, aimed at the enemy companies.
  template <class Attacker>
  std::unique_ptr<Attacker> makeAttacker(bool ignoreEnemies);
  // Split's hand-over of the listed companies' share of the occupation to the part.
  void handOverCompanies(OccupyFortification& part, const std::vector<int32_t>& companyIDs);
};

class FortificationLeave : public TaskForce {
 public:
  static constexpr const char* kTypeName = "class logic::taskforce::FortificationLeave";
  std::unique_ptr<TaskForce> CreateEmpty() const override { return std::make_unique<FortificationLeave>(); }
  // "BaseClass<_base_class>(*this)".
  void Serialize(kv::Archive& ar) override;
  // One leaving squad per existing company, then the finishing step. Nothing without a manager.
  void Start() override;
  // Its work is all done in Start.
  int32_t GetPeriod() override { return squad::SquadBase::kPeriodNever; }
  // Once every leaving squad is finished: each company's state becomes 0 and, under a
  // "FortificationLeave" order, it completes the order and gets a default formation where it
  // stands; then the manager drops the references of dead units.
  void Step(CombatState& state) override;
};

class FirepointSupport : public TaskForce, public EnemyOwner {
 public:
  static constexpr const char* kTypeName = "class logic::taskforce::FirepointSupport";
  static constexpr int32_t kPeriod = 250;
  std::unique_ptr<TaskForce> CreateEmpty() const override { return std::make_unique<FirepointSupport>(); }
  // "BaseClass<TaskForce>(*this)", "BaseClass<EnemyOwner>(*this)", then m_nFortNumber unnamed.
  void Serialize(kv::Archive& ar) override;
  // The firepoint company's fire places get an attacker (with the enemy companies), a seat
  // arranger for the house and a rotator. Nothing when the company does not exist.
  void Start() override;
  int32_t GetPeriod() override { return kPeriod; }
  // The same class, the same house and the same enemy list in the same order.
  bool isSameType(const TaskForce* other) const override;
  // Completes the firepoint company's "FirepointSupport" order once no company holds the house; a
  // house id that names no house counts as an empty house.
  void UpdateOrderCompletion() override;

  int32_t m_nFortNumber = -1;  // the id of the house whose fire places it runs; -1 none
};

}  // namespace logic::taskforce
