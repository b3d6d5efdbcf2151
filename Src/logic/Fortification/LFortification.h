#pragma once
// The fortifications of a battle: places a company occupies and fights from. A logic::LFortification
// holds its inner positions (where single units stand), its door points (how they get in and out),
// the map entities it is built on, the fortifications it forms one group with and its centre; a
// logic::LFortificationHouse adds the windows (logic::FirepointInfo) that a firepoint company mans.
// The manager (LFortificationManager.h) owns them; which unit holds which position is kept there.
//
// Saved form: all four classes archive bare values without member names (class version 1); the
// order is that of cache files and saved games alike. Fortifications are created by class name
// through kv::PatternFactory<logic::LFortification> ("logic::LFortification", "logic::
// LFortificationHouse", each also with "class " in front); an unknown name reads as the base.
// Rules: logic thread only. Lookups by number never fail: an index out of range answers the shared
// empty objects (EmptyFortification, EmptyFortPosition), which callers only read.
#include <cstdint>
#include <list>
#include <vector>

#include "logic/Core/Position.h"
#include "zorez/Archive/Archive.h"
#include "zorez/Factory/PatternFactory.h"
#include "zorez/Text/kvString.h"

namespace logic {

class CombatState;

// Map-entity property bits a fortification reads.
inline constexpr uint32_t kMapPropertyFortification = 0x400000;  // map property "fortification"
inline constexpr uint32_t kEntityFortDisableActivity = 0x8;        // "fort_disable_activity"
inline constexpr uint32_t kEntityFortDieWithUnits = 0x10;          // "fort_die_with_units"
inline constexpr uint32_t kEntityHasDeadBody = 0x20;               // "has_dead_body"

// A position's map entity once that entity is destroyed: the position is closed for good.
inline constexpr int32_t kDestroyedMapEntity = -2;

// The heading moved once by a whole turn toward [-pi, pi]: the form positions keep.
float WrapFortHeading(float heading);

// A point with a heading where a unit stands (an inner position) or passes (a door point).
class LFortPosition {
 public:
  static constexpr const char* kTypeName = "class logic::LFortPosition";

  LFortPosition() = default;
  // A position of a model file or a cache: map entity and entity unit -1.
  LFortPosition(float x, float y, float leaveCorrection, float heading, int32_t kind, int32_t doorIndex);
  virtual ~LFortPosition() = default;
  LFortPosition(const LFortPosition&) = default;
  LFortPosition& operator=(const LFortPosition&) = default;

  // The eight values, bare; loading wraps the heading afterwards.
  virtual void Serialize(kv::Archive& ar);

  Position m_Position;                      // x, y, heading in [-pi, pi]
  float m_fLeaveCorrection = -1.0f;         // not -1: the unit's place is corrected when it leaves
  int32_t m_nKind = -1;                     // -1: cannot be occupied
  int32_t m_nDoorIndex = -1;                // inner positions: the door point that leads here
  std::vector<int32_t> m_vecModifierIndices;   // derived from the names (resolveModifierNames)
  std::vector<kv::kvString> m_vecModifierNames;  // unit modifiers for a unit standing here
  int32_t m_nMapEntityID = -1;              // the map entity under it; kDestroyedMapEntity closed
  int32_t m_nEntityUnitID = -1;             // the static unit on a "fort_disable_activity" entity
};

// A window of a house: a firepoint unit fires from it while the house's hit points reach the
// threshold.
class FirepointInfo {
 public:
  static constexpr const char* kTypeName = "class logic::FirepointInfo";

  FirepointInfo() = default;
  FirepointInfo(float height, int32_t damageThreshold, const Position& position)
      : m_fHeight(height), m_nDamageThreshold(damageThreshold), m_Position(position) {}
  virtual ~FirepointInfo() = default;
  FirepointInfo(const FirepointInfo&) = default;
  FirepointInfo& operator=(const FirepointInfo&) = default;

  // The four values, bare, in declaration order.
  virtual void Serialize(kv::Archive& ar);

  float m_fHeight = 0.0f;
  int32_t m_nDamageThreshold = 2147483647;
  int32_t m_nUnitID = -1;  // the firepoint unit manning it
  Position m_Position{-10000.0f, -10000.0f, 0.0f};
};

class LFortification : public kv::UsingClassFactory<LFortification> {
 public:
  static constexpr const char* kTypeName = "class logic::LFortification";
  // Which list getPosition and addPosition mean.
  static constexpr int32_t kInner = 0;
  static constexpr int32_t kDoor = 1;

  LFortification() = default;
  virtual ~LFortification() = default;
  LFortification(const LFortification&) = default;
  LFortification& operator=(const LFortification&) = default;

  // m_sText1, m_sText2, m_fExtra, m_vecPositions, m_vecDoors, m_vecLinkedFortNumbers, m_nFortID,
  // m_listMapEntityIDs, m_Centre, bare; loading recomputes the centre afterwards.
  virtual void Serialize(kv::Archive& ar);
  // 0 for a fortification, 1 for a house.
  virtual int32_t getType() const { return 0; }
  // Fills every inner position's modifier indices from its names (-1: empty or unregistered).
  virtual void resolveModifierNames();

  // which kInner or kDoor; the shared empty position for anything out of range.
  const LFortPosition& getPosition(int32_t number, int32_t which) const;
  // The door points for kDoor, else the inner positions.
  const std::vector<LFortPosition>& getPositions(int32_t which) const;
  bool hasDoor(int32_t number) const;
  // Appends a copy (heading wrapped) to the inner positions or the door points and moves the
  // centre; its number, -1 (nothing changed) for another which.
  int32_t addPosition(const LFortPosition& position, int32_t which);
  // addPosition without the centre: for a builder that appends many points and then runs
  // recomputeCentre once (the same centre, without the quadratic work).
  int32_t appendPosition(const LFortPosition& position, int32_t which);
  // The centre after `position` was appended: the same as recomputeCentre, so that the centre of
  // a fortification built point by point equals the one a load recomputes, to the bit.
  void updateCentre(const LFortPosition& position);
  // The centre from every inner position and door point: x and y their sums times 1/n, the
  // heading their circular mean (3.0 and -3.0 give -pi); unchanged without any.
  void recomputeCentre();
  // Appends the inner positions' modifier names the list lacks (exact comparison), in order.
  void collectModifierNames(std::list<kv::kvString>& names) const;
  // Ties every inner position to the fortification entities under it (the largest id wins) and
  // finds the static unit on a "fort_disable_activity" entity. Nothing without positions or grid.
  void bindToMap(CombatState& state);
  // The entity is destroyed: false (nothing changed) when it is not one of ours; else the
  // positions on it close, their static units die, and the answer is killOccupants.
  bool onMapEntityDestroyed(int32_t entityId, bool killOccupants, CombatState& state);
  void markPositionsDestroyed();
  bool hasIntactPosition() const;
  // The door point nearest the point (the first on ties); the centre without door points.
  Position nearestDoorPoint(float x, float y) const;
  // The first map entity, -1 without one.
  int32_t getFirstMapEntity() const;

  int32_t m_nFortID = -1;
  kv::kvString m_sText1;  // carried only
  std::vector<LFortPosition> m_vecPositions;  // inner positions; index = position number
  std::vector<LFortPosition> m_vecDoors;      // door points; index = door number
  std::list<int32_t> m_listMapEntityIDs;      // without duplicates, in the order found
  kv::kvString m_sText2;  // carried only
  std::vector<int32_t> m_vecLinkedFortNumbers;  // numbers of the fortifications of its group
  float m_fExtra = 0.0f;  // carried only
  Position m_Centre{-10000.0f, -10000.0f, 0.0f};
};

class LFortificationHouse : public LFortification {
 public:
  static constexpr const char* kTypeName = "class logic::LFortificationHouse";

  // The fortification part as "BaseClass", then m_listFirepoints, m_nFirepointCompanyID and
  // m_sUnitPrototypeName, bare.
  void Serialize(kv::Archive& ar) override;
  int32_t getType() const override { return 1; }
  // A house's positions carry no modifiers.
  void resolveModifierNames() override {}

  void setMapEntity(int32_t id) { m_listMapEntityIDs = {id}; }
  void setUnitPrototypeName(const kv::kvString& name) { m_sUnitPrototypeName = name; }
  // Drops the windows whose threshold the first map entity's hit points no longer reach (their
  // units die); the number kept, 0 without a map entity.
  int32_t checkFirepoints(CombatState& state);

  kv::kvString m_sUnitPrototypeName;  // empty: the firepoint company's default
  std::list<FirepointInfo> m_listFirepoints;
  int32_t m_nFirepointCompanyID = -1;
};

// The shared defaults answered for numbers out of range.
const LFortification& EmptyFortification();
const LFortPosition& EmptyFortPosition();

// Kills a unit that must not survive its place: flag kTakesNoDamage cleared, then forced damage
// of its prototype's maximum hit points plus one (with a damage record naming the attacker unless
// attacker is -1). Nothing for a missing or dead unit; extraFlags are set before the hit.
void KillFortificationUnit(CombatState& state, int32_t unitId, int32_t attacker, uint32_t extraFlags);

}  // namespace logic
