#pragma once
// The task-force kinds of the tactics layer that the order rules create, each with the parameters
// the rules give it from the order: the movement kinds (Movement, Default, Rotate, and the attack
// kinds built on Movement), the activity kinds (CancelActivity, Idle, NeutralBehaviour), attack on
// ground, anti-aircraft fire, air strike and the paratroop kinds. EnemyOwner is the enemy list
// that the attack and fortification kinds share.
// Their squads, steps and saved forms come with the tactics subsystem; until then each holds its
// parameters and its companies, and answers isSameType for the merge of a group's plan.
// Rules: logic thread only. Companies, units and weapons are named by id or by reference into the
// prototype store, never owned.
#include <cstdint>
#include <list>
#include <map>
#include <memory>

#include "logic/AI/PointT.h"
#include "logic/Combat/CombatStateAccessor.h"
#include "logic/Orders/Layout.h"
#include "logic/Tactics/ActivityTaskForces.h"
#include "logic/Tactics/AirstrikeTaskForce.h"
#include "logic/Tactics/AntiaircraftTaskForce.h"
#include "logic/Tactics/AttackGroundTaskForces.h"
#include "logic/Tactics/AttackTaskForces.h"
#include "logic/Tactics/EnemyOwner.h"
#include "logic/Tactics/MovementTaskForces.h"
#include "logic/Tactics/TaskForce.h"
#include "zorez/Text/kvString.h"

namespace logic {
class Company;
class Unit;
class UnitWeaponInfo;
}  // namespace logic

namespace logic::taskforce {

// Fly paratroopers to their drop.
class ParashuteDelivery : public Airstrike {
 public:
  static constexpr const char* kTypeName = "class logic::taskforce::ParashuteDelivery";
  std::unique_ptr<TaskForce> CreateEmpty() const override { return std::make_unique<ParashuteDelivery>(); }
};

// Paratroopers falling and landing.
class Parashute : public TaskForce {
 public:
  static constexpr const char* kTypeName = "class logic::taskforce::Parashute";
  std::unique_ptr<TaskForce> CreateEmpty() const override { return std::make_unique<Parashute>(); }
  kv::kvString m_ProtoName;  // the paratroop company prototype
  int32_t m_combatantID = -1;
  int32_t m_planeCompanyID = -1;
};

}  // namespace logic::taskforce
