#pragma once
// logic::Unit: one unit of the battle, owned by the combat state's unit table, which gives it its id.
// Only what the combat state and its company records read is here yet: ids, hit points, position,
// prototype, and per weapon its prototype and current target. The unit's behaviour comes with the
// units subsystem. Units are created by class name through kv::PatternFactory<logic::Unit>.
// Rules: logic thread only. Destroyed through its virtual destructor.
#include <cstdint>
#include <vector>

#include "logic/Combat/CombatStateAccessor.h"
#include "logic/Movement/LineSegmentAndLine.h"
#include "logic/Units/DamageData.h"
#include "logic/Units/DirectMoveData.h"
#include "logic/Units/Position.h"
#include "logic/Units/Prototypes.h"
#include "zorez/Archive/Archive.h"
#include "zorez/Factory/PatternFactory.h"

namespace logic {

class Unit : public kv::UsingClassFactory<Unit>, public CombatStateAccessor {
 public:
  static constexpr const char* kTypeName = "class logic::Unit";

  // One weapon: what it is and the unit it aims at (-1 none).
  struct Weapon {
    const UnitWeaponInfo* m_pPrototype = nullptr;
    int32_t m_targetID = -1;
    int32_t m_readyTime = 0;  // game time from which it may fire
  };

  // Mobility kinds (getPassabilityClass).
  static constexpr uint32_t kInfantry = 1;
  static constexpr uint32_t kHeavyVehicle = 2;
  static constexpr uint32_t kLightVehicle = 3;
  static constexpr uint32_t kAircraft = 4;

  Unit() = default;
  virtual ~Unit() = default;
  Unit(const Unit&) = delete;
  Unit& operator=(const Unit&) = delete;

  // The unit's saved members; the units subsystem fixes their form.
  virtual void Serialize(kv::Archive& ar);

  // Whether its position and heading equal the destination the traffic controller holds for it.
  bool isAtTrafficDestination() const;
  // The m_combatantID of its company, -1 without one.
  int32_t getCombatantId() const;
  // Its prototype; the dummy unit prototype when none is set.
  const UnitPrototype* getPrototype() const { return m_pPrototype ? m_pPrototype : GetDummyUnitPrototype(); }
  // Its mobility kind: the low four bits of the prototype's unit_class (kInfantry ... kAircraft).
  uint32_t getPassabilityClass() const { return static_cast<uint32_t>(getPrototype()->unit_class) & 0xF; }
  // Restarts its planned motion as one sample at its current pose (time span 0.5) with progress
  // and stop time 0: the unit stands.
  virtual void resetTrajectory();
  // Records the point its current move starts from and the game time of the start.
  void setMoveStart(const Position& start, int32_t time) {
    m_moveStart = start;
    m_moveStartTime = time;
  }
  // Subtracts the damage from its hit points and raises the combat state's onDamageCompany with
  // its company, the damage and the attacker's company and damage id from data.
  virtual void ApplyDamage(int32_t damage, const DamageData& data);
  // Lets the weapons of its current state act for elapsed ms; the weapon rules come with the
  // units' weapons, until then nothing.
  virtual void updateWeapons(int32_t elapsed) { (void)elapsed; }
  // Its current state's armour toward the point: front within 45 degrees of its heading, rear
  // within 45 degrees behind, else side. A value of 0 or less in the data counts as 1 (logged once
  // per prototype), so that damage divided by it stays finite.
  float armourToward(float x, float y) const;

  int32_t m_unitID = -1;     // set by the unit table
  int32_t m_companyID = -1;  // negative: no company
  int32_t m_HP = 1;
  Position m_position;
  const UnitPrototype* m_pPrototype = nullptr;
  std::vector<Weapon> m_weapons;
  float m_moveVector[2] = {0.0f, 0.0f};  // its motion per second along x and y
  Position m_moveStart;                  // where its current move started
  int32_t m_moveStartTime = 0;           // game time of that start, ms
  std::vector<int32_t> m_Passagers;      // ids of the units it carries, first loaded first

  // Motion, flags and restrictions (Unit_motion.cpp) --------------------------------------------
  // Unit flag bits (m_abilitiesMask).
  static constexpr uint32_t kTakesPartInTraffic = 1;
  static constexpr uint32_t kMoving = 2;
  static constexpr uint32_t kNotANeighbour = 8;
  // Restriction bit that stops movement.
  static constexpr uint32_t kRestrictMovement = 1;
  static constexpr int32_t kRestrictionCount = 4;

  // True when every bit of mask is set in m_abilitiesMask (true for 0).
  bool hasFlags(uint32_t mask) const { return (m_abilitiesMask & mask) == mask; }
  // For each restriction bit of mask (bits 0-3), its expiry becomes the later of its own and now +
  // duration (ms, saturating at INT32_MAX); never shortened.
  void restrictFor(uint32_t mask, int32_t duration);
  // True when every restriction bit of mask has expired at now (true for 0).
  bool isUnrestricted(uint32_t mask) const;
  // The latest expiry among the restriction bits of mask, at least 0.
  int32_t getRestrictionExpiry(uint32_t mask) const;
  // The pose dt seconds after the current point of its samples (at most their stop time). A carried
  // unit takes its carrier's pose, set back along the carrier's heading unless it is infantry;
  // fewer than two samples give m_position.
  Position calcPosition(float dt) const;
  // Appends the outline of its rectangle (prototype width across, height along the heading): four
  // edges, and the two diagonals for a unit of no company.
  void calcFootprint(std::vector<LineSegmentAndLine>& segments) const;
  // True when it stands 0.025 or more (|dx| + |dy|) from its final destination in the traffic
  // controller.
  bool isAwayFromTrafficTarget() const;
  // The heading toward the target of the first weapon whose target exists; its own heading when
  // none has one.
  float getWeaponAimDirection() const;
  // Bit 18 (0x40000) of its prototype's unit class: it faces its weapon's target at its place.
  bool hasClassBit18() const { return (static_cast<uint32_t>(getPrototype()->unit_class) & 0x40000u) != 0; }
  // Bit 15 (0x8000) of its prototype's unit class: it may not fire while it moves.
  bool hasMovingRestriction() const { return (static_cast<uint32_t>(getPrototype()->unit_class) & 0x8000u) != 0; }

  uint32_t m_abilitiesMask = 0;          // unit flags (k... above)
  int32_t m_StateID = 0;                 // index into the prototype's states
  int32_t m_RestrictsExpirationTimes[kRestrictionCount] = {0, 0, 0, 0};  // game time per restriction bit
  int32_t m_transportID = -1;            // the unit carrying it; negative: none
  DirectMoveData m_directMoveData;       // the samples it follows
};

}  // namespace logic
