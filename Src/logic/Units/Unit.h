#pragma once
// logic::Unit: one soldier, gun, vehicle or aircraft of the battle, owned by the combat state's
// unit table, which gives it its id. It holds where it stands and where it is heading, its
// prototype and state, its hit points, flags and restriction timers, its company, its carrier and
// passengers and one weapon record per weapon slot of its prototype. Other objects refer to it by
// id and look it up on every use. What it does that the player sees leaves as display commands.
// Units are created by class name through kv::PatternFactory<logic::Unit>.
// Rules: logic thread only. Destroyed through its virtual destructor.
#include <cstdint>
#include <vector>

#include "logic/Core/CombatStateAccessor.h"
#include "logic/Core/LineSegmentAndLine.h"
#include "logic/Core/PointT.h"
#include "logic/Core/Position.h"
#include "logic/Units/DamageData.h"
#include "logic/Units/DirectMoveData.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/WeaponData.h"
#include "zorez/Archive/Archive.h"
#include "zorez/Factory/PatternFactory.h"

namespace logic {

class Unit : public kv::UsingClassFactory<Unit>, public CombatStateAccessor {
 public:
  static constexpr const char* kTypeName = "class logic::Unit";

  // Mobility kinds (getPassabilityClass).
  static constexpr uint32_t kInfantry = 1;
  static constexpr uint32_t kHeavyVehicle = 2;
  static constexpr uint32_t kLightVehicle = 3;
  static constexpr uint32_t kAircraft = 4;

  // Unit flag bits (m_abilitiesMask).
  static constexpr uint32_t kTakesPartInTraffic = 1;  // the traffic controller moves it
  static constexpr uint32_t kMoving = 2;              // the movement reviewer advances it
  static constexpr uint32_t kTakesNoDamage = 4;       // ApplyDamage refuses every hit
  static constexpr uint32_t kNotANeighbour = 8;       // left out of the vehicle crowding lists
  static constexpr uint32_t kDisappearsOnDeath = 0x10;  // no destruction show, no dead body

  // Restriction bits: movement, weapons, state changes, idle actions.
  static constexpr uint32_t kRestrictMovement = 1;
  static constexpr uint32_t kRestrictWeapons = 2;
  static constexpr uint32_t kRestrictStateChange = 4;
  static constexpr uint32_t kRestrictIdle = 8;
  static constexpr int32_t kRestrictionCount = 4;

  Unit() = default;
  virtual ~Unit() = default;
  Unit(const Unit&) = delete;
  Unit& operator=(const Unit&) = delete;

  // "m_WeaponsData", "m_unitID", "m_companyID", "m_HP", "m_abilitiesMask", "m_position",
  // "m_moveVector", "m_directMoveData", "m_moveStartTime", "m_moveStartPoint",
  // "Cross(m_pPrototype)", "m_StateID", the four restriction times, "m_transportID",
  // "m_Passagers". Saved games and the state checksum follow this order.
  virtual void Serialize(kv::Archive& ar);

  // Damage and death (Unit_damage.cpp) ----------------------------------------------------------
  // Takes damage hit points (an immortal unit keeps them unless force), shows the hit or the
  // destruction, leaves a dead body, takes its carrier and passengers along, records the kill and
  // raises the combat state's onDamageCompany. False, and nothing done, for a dead unit, damage 0
  // or flag kTakesNoDamage. shot may be null.
  virtual bool ApplyDamage(int32_t damage, const DamageData* shot, bool force);
  // The current state's armour on the side that faces the point: front within 45 degrees of its
  // heading, rear within 45 degrees behind, else side. A value of 0 or less in the data counts as
  // 1 (logged once per prototype), so that damage divided by it stays finite.
  float getArmorToward(const common::PointT<float>& point) const;
  // Whether a dead body may lie where it stands: always for unit class bit 0x400000; else none of
  // 18 rays of length 30 around it meets an obstacle that blocks light vehicles.
  bool hasRoomForDeadBody() const;

  // Identity --------------------------------------------------------------------------------------
  // The m_combatantID of its company, -1 without one.
  int32_t getCombatantId() const;
  // Whether its company carries the immortality flag (0x100); false without a company.
  bool isImmortal() const;
  // Its prototype; the dummy unit prototype when none is set.
  const UnitPrototype* getPrototype() const { return m_pPrototype ? m_pPrototype : GetDummyUnitPrototype(); }
  // Its mobility kind: the low four bits of the prototype's unit_class (kInfantry ... kAircraft).
  uint32_t getPassabilityClass() const { return static_cast<uint32_t>(getPrototype()->unit_class) & 0xF; }
  // Its target class: bits 4-7 of the prototype's unit_class.
  uint32_t getTargetClass() const { return (static_cast<uint32_t>(getPrototype()->unit_class) >> 4) & 0xF; }
  // The prototype's width (across) and height (along its heading).
  float getPrototypeSpacing() const { return getPrototype()->width; }
  float getPrototypeHeight() const { return getPrototype()->height; }
  // Bit 0x40000 of the prototype's unit_class.
  bool hasClassBit18() const { return (getPrototype()->unit_class & 0x40000) != 0; }
  // Bit 15 (0x8000) of the prototype's unit_class: it may not fire while it moves.
  bool hasMovingRestriction() const { return (static_cast<uint32_t>(getPrototype()->unit_class) & 0x8000u) != 0; }

  // Flags and restrictions (Unit_motion.cpp) ------------------------------------------------------
  void setFlags(uint32_t mask) { m_abilitiesMask |= mask; }
  void clearFlags(uint32_t mask) { m_abilitiesMask &= ~mask; }
  // True when every bit of mask is set in m_abilitiesMask (true for 0).
  bool hasFlags(uint32_t mask) const { return (m_abilitiesMask & mask) == mask; }
  // For each restriction bit of mask (bits 0-3), its expiry becomes the later of its own and now +
  // duration (ms, saturating at INT32_MAX); never shortened.
  void restrictFor(uint32_t mask, int32_t duration);
  // True when every restriction bit of mask has expired at now (true for 0).
  bool isUnrestricted(uint32_t mask) const;
  // The latest expiry among the restriction bits of mask, at least 0.
  int32_t getRestrictionExpiry(uint32_t mask) const;

  // Position and motion (Unit_motion.cpp) ---------------------------------------------------------
  // Whether its position and heading equal the destination the traffic controller holds for it.
  bool isAtTrafficDestination() const;
  // True when it stands 0.025 or more (|dx| + |dy|) from its final destination in the traffic
  // controller.
  bool isAwayFromTrafficTarget() const;
  // Restarts its planned motion as one sample at its current pose (time span 0.5) with progress
  // and stop time 0: the unit stands.
  virtual void resetTrajectory();
  // Records the point its current move starts from and the game time of the start.
  void setMoveStart(const Position& start, int32_t time) {
    m_moveStart = start;
    m_moveStartTime = time;
  }
  // The pose dt seconds after the current point of its samples (at most their stop time). A carried
  // unit takes its carrier's pose, set back along the carrier's heading unless it is infantry;
  // fewer than two samples give m_position. A carrier chain deeper than kMaxCarrierDepth (a ring in
  // a damaged save) is ignored: the unit's own samples answer.
  Position calcPosition(float dt) const;
  static constexpr int32_t kMaxCarrierDepth = 16;
  // The sum of the time spans of samples 1 to n (0 for n = 0; samples past the end add nothing).
  float getTrajectoryTime(int32_t n) const;
  // Appends the outline of its rectangle (prototype width across, height along the heading): four
  // edges, and the two diagonals for a unit of no company.
  void calcFootprint(std::vector<LineSegmentAndLine>& segments) const;
  // The same outline for the unit standing at pose.
  void calcFootprintAt(const Position& pose, std::vector<LineSegmentAndLine>& segments) const;
  // Appends the six segments the movement reviewer sweeps: the cross segments at 1, 0.3, -0.3 and
  // -1 half lengths, then the two long sides.
  void calcFootprintWithRungs(std::vector<LineSegmentAndLine>& segments) const;

  // State, prototype and weapons (Unit.cpp) -------------------------------------------------------
  // Switches to state s of the prototype: restricts the unit for the changeover time (all four
  // bits for a full stop, else all but movement), re-points the weapon records of the new state
  // and queues the state-change display command. Nothing for the current, a hidden or an unknown
  // state.
  void changeState(int32_t s);
  // Gives the unit the prototype (hit points to its max_HP unless keepHitPoints), tells the display
  // when the unit has an id, and rebuilds the weapon records; false and no change for null.
  bool assignPrototype(const UnitPrototype* prototype, bool keepHitPoints);
  // Rebuilds m_WeaponsData for the unit's prototype: without keep, fresh records for every weapon
  // slot; with keep, the records are re-pointed and grown with defaults for slots beyond them. Every
  // record with a weapon of non-zero hit_chance draws its chanceToHit from the battle's generator,
  // in record order. False for a null prototype.
  bool rebuildWeapons(const UnitPrototype* prototype, bool keep);
  // Runs the weapon rules once: the full update for the weapons of the current state, the aim
  // step alone for the others, in the battle the unit belongs to.
  virtual void updateWeapons(CombatState& battle, int32_t elapsed);
  // The heading it must face for its first weapon with a target: its own when the target lies in
  // the weapon's sector (at most 0.785), else toward the target. False when no weapon has one.
  bool getWeaponAimDirection(float& heading) const;

  // Passengers ------------------------------------------------------------------------------------
  // Appends the id; an existing passenger gets this unit as its carrier and, on request, flag 0x10.
  void addPassenger(int32_t unitID, bool disappearOnDeath);
  // Removes every occurrence of the id; an existing passenger loses its carrier and, on request,
  // flag 0x10.
  void removePassenger(int32_t unitID, bool clearDisappear);
  // Every existing passenger loses its carrier; the list empties.
  void clearPassengers();

  std::vector<WeaponData> m_WeaponsData;  // one per weapon slot, by the mount's weaponID
  // The prototype, the ids, the flags, the position and the motion lie together: the searches and
  // tests that meet many units read these of each and little else.
  const UnitPrototype* m_pPrototype = nullptr;
  int32_t m_unitID = -1;     // set by the unit table
  int32_t m_companyID = -1;  // negative: no company
  int32_t m_HP = 1;          // dead at 0 or less
  uint32_t m_abilitiesMask = 0;          // unit flags (k... above)
  Position m_position;
  float m_moveVector[2] = {0.0f, 0.0f};  // its motion per second along x and y
  DirectMoveData m_directMoveData;       // the samples it follows
  int32_t m_moveStartTime = 0;           // game time of the start of its current move, ms
  Position m_moveStart;                  // where its current move started (its heading is not saved)
  int32_t m_StateID = 0;                 // index into the prototype's states
  int32_t m_RestrictsExpirationTimes[kRestrictionCount] = {0, 0, 0, 0};  // game time per restriction bit
  int32_t m_transportID = -1;            // the unit carrying it; negative: none
  std::vector<int32_t> m_Passagers;      // ids of the units it carries, first loaded first

 protected:
  // What the kinds of unit that replace ApplyDamage share with it (Unit_damage.cpp).
  // Queues the hit display: a clone of the prototype's weapon-hit pattern filled from the shot,
  // whose weapon must be set.
  void showHit(int32_t damage, const DamageData& shot, bool lifeCycleChange) const;
  // Queues the display command that makes the unit vanish.
  void showDisappearance() const;
  // The grid record of this unit's wreck of a map-entity class with those properties: a new
  // entity id, the properties with the dead-body bits added, hp of the prototype's max_HP, the
  // unit's target class as armour class, standing at pose.
  Grid::MapEntityData makeWreck(CombatState& state, uint32_t mapProperties, uint32_t entityProperties, int32_t hp,
                                const Position& pose) const;
  // Its footprint's outline in its own frame (at the origin, heading 0), every coordinate times
  // scale.
  std::vector<GridSegment> footprintInOwnFrame(float scale) const;
};

}  // namespace logic
