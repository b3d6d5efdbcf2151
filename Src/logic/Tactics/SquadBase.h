#pragma once
// logic::squad::SquadBase: the working unit of a task force, the units of one company doing one
// kind of activity (moving to formation places, attacking, loading ...). The task force fills it,
// calls Prepare once and from then on a periodic evaluation (Repeater<SquadBase>) runs its Step
// every GetPeriod milliseconds. Squads name units and their company by id only and look them up
// at each use in the battle they belong to (the one current when they were made, bound again by
// their task force when it adds or loads them; never the current one at the time of use, so that a
// squad stopped or deleted while another battle is current acts on its own). Created by class name through
// kv::PatternFactory<logic::squad::SquadBase> and saved inside their task force by that name.
// Rules: logic thread only, inside the evaluation queue; nothing is locked.
#include <cstdint>
#include <list>

#include "logic/Core/CombatStateAccessor.h"
#include "logic/Core/Repeater.h"
#include "zorez/Archive/Archive.h"
#include "zorez/Factory/PatternFactory.h"
#include "zorez/Text/kvString.h"

namespace logic {
class CombatState;
}  // namespace logic

namespace logic::squad {

class SquadBase : public kv::UsingClassFactory<SquadBase> {
 public:
  static constexpr const char* kTypeName = "class logic::squad::SquadBase";
  // The period that runs the squad's evaluation once and then removes it.
  static constexpr int32_t kPeriodNever = 2147483647;
  // Kinds that task forces look for.
  static constexpr int32_t kKindPlain = 0;
  static constexpr int32_t kKindMover = 1;
  static constexpr int32_t kKindAttacker = 2;

  SquadBase() = default;
  virtual ~SquadBase() = default;
  SquadBase(const SquadBase&) = delete;
  SquadBase& operator=(const SquadBase&) = delete;

  // "m_units", "m_ID", "m_companyID"; no base-class record.
  virtual void Serialize(kv::Archive& ar);
  // 0 plain, 1 mover, 2 attacker.
  virtual int32_t GetKind() const { return kKindPlain; }
  // One periodic run.
  virtual void Step(CombatState&) {}
  // Milliseconds to the next run; kPeriodNever removes the evaluation.
  virtual int32_t GetPeriod() const { return kPeriodNever; }
  // Drops, in one pass keeping the order, every unit id the combat state does not resolve.
  virtual void RemoveMissingUnits();
  // Runs once when the task force starts the squad, after m_ID is set.
  virtual void Prepare() {}
  // Runs when the task force removes the squad, before it is deleted.
  virtual void Stop() {}
  // Whether the squad has nothing left to do.
  virtual bool IsFinished() const { return false; }
  // Whether this squad, already running, takes the place of other (a new one of the task force).
  virtual bool IsSameSquadAs(const SquadBase* other) const {
    (void)other;
    return false;
  }
  // The class name without its namespace, then "(%d)" with m_ID.
  virtual kv::kvString GetDebugName() const;

  // Appends the company's unit ids in its order and sets m_companyID; an unknown company changes
  // nothing.
  void setUnitsOfCompany(int32_t companyID);
  // The passability layer of the first unit's prototype (0 infantry, 2 light vehicles and guns,
  // else 1); 0 for an empty squad or a first unit that no longer resolves.
  int32_t getMapLayerIndex() const;

  // The battle the squad belongs to.
  CombatState* GetCombatState() const { return m_battle; }
  void BindBattle(CombatState* battle) { m_battle = battle; }

  std::list<int32_t> m_units;  // unit ids, in the order they were added
  int32_t m_ID = -1;           // given by the task force
  int32_t m_companyID = -1;

 private:
  // Not owned, not saved. Until bound, the battle current when the squad was made.
  CombatState* m_battle = GetCurrentCombatState();
};

}  // namespace logic::squad

namespace logic::eval {
// A squad's periodic evaluation, registered as "Repeater_SquadBase".
template <>
inline constexpr const char* kRepeaterTypeName<squad::SquadBase> =
    "class logic::eval::Repeater<class logic::squad::SquadBase>";
}  // namespace logic::eval
