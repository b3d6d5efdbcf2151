#pragma once
// The attack dispositions: where the companies of an attack stand. Given a layout of absolute
// shapes (one per company), a target point and a weapon per company, a disposition rewrites the
// shapes so that every company that can move gets a firing place within its weapon's range band
// around the target, with a clear line of fire past projectile obstacles, no two companies on the
// same arc around the target, and units that cannot move turned to face it. Companies whose layer
// is impassable under the target get individual firing points from the combat state instead.
// AttackDisposition holds the procedure and the ring allocators; Attack::AttackEnemyDisposition
// takes the weapons from a per-company map, AttackGround::AttackGroundDisposition from the
// companies' own prototypes, and lets guns turn only when their company already covers the point.
// A disposition is made for one arrangement and discarded: its rings start empty.
// Rules: logic thread only; angles are radians from atan2, compared through WrapAngle.
#include <cstdint>
#include <list>
#include <map>

#include "logic/Core/CombatStateAccessor.h"
#include "logic/Core/PointT.h"
#include "logic/Tactics/TaskForces.h"

namespace logic {
class Company;
class Layout;
class Shape;
class AbsoluteShape;
class Unit;
class UnitPrototype;
class UnitWeaponInfo;
struct Position;
}  // namespace logic

namespace logic::taskforce {

class AttackDisposition : public CombatStateAccessor {
 public:
  // A stretch of a ring held by one company: angles in [0, 2 pi] once stored, and the radial room
  // the company takes inward from the ring.
  struct Arc {
    float m_start = 0.0f;
    float m_end = 0.0f;
    float m_depth = 0.0f;
  };

  // A ring around the target with the arcs taken on it, ascending by start where they do not
  // overlap.
  struct Ring {
    float m_radius = 0.0f;
    std::list<Arc> m_arcs;

    // The ring's radius, less the depth of every arc overlapping [start, end] (ends included);
    // the arcs are looked at up to the first one starting at or after end. The candidate is
    // compared unsplit, also when its end passes 2 pi.
    float FreeRadius(float start, float end) const;
    // Stores the arc, split in two where it passes 0 or 2 pi.
    void AddArc(float start, float end, float depth);

   private:
    void insert(const Arc& arc);
  };

  // The rings that vehicles and guns take arcs on, largest radius first.
  class AttackRings {
   public:
    explicit AttackRings(const common::PointT<float>& center) : m_center(center) {}
    virtual ~AttackRings() = default;
    // The new centre of a company at pos needing radial room c and arc width w, placed on the
    // ring of radius r or, where its arc is taken, further in; the centre itself for r <= 0.
    virtual common::PointT<float> Place(float r, const common::PointT<float>& pos, float c, float w);

    std::list<Ring> m_rings;  // strictly decreasing radius
    common::PointT<float> m_center;

   protected:
    // The ring of exactly that radius, inserted in order when missing.
    Ring& ringOf(float r);
    // The smallest free radius of the arc over the rings from the largest down to `last`.
    float freeRadiusDownTo(const Ring& last, float start, float end) const;
    // The angle of pos seen from the centre, in [0, 2 pi).
    float angleOf(const common::PointT<float>& pos) const;
  };

  // The rings of infantry: a blocked arc is first looked for to either side on the outer rings
  // (within 1.5 x pi / 2 of the company's direction), the nearest free one winning, before the
  // company moves inward.
  class InfantryRings : public AttackRings {
   public:
    explicit InfantryRings(const common::PointT<float>& center) : AttackRings(center) {}
    // The centre when nothing could be placed.
    common::PointT<float> Place(float r, const common::PointT<float>& pos, float c, float w) override;

    Arc m_candidate;
    float m_candidateRadius = -1.0f;  // -1: no candidate

   private:
    common::PointT<float> step(float r, float r0, const common::PointT<float>& pos, float c, float w);
    common::PointT<float> commit();
    void remember(const Arc& arc, float radius, const common::PointT<float>& pos);
    void searchSides(const Ring& ring, const common::PointT<float>& pos, float c, float w);
    common::PointT<float> slotPoint(const Arc& arc, float radius) const;
  };

  explicit AttackDisposition(const common::PointT<float>& target);
  virtual ~AttackDisposition() = default;

  // The target point.
  virtual common::PointT<float> GetCenter() const { return m_vehicleRings.m_center; }
  // The weapon whose range band places the company.
  virtual const UnitWeaponInfo& GetWeapon(int32_t companyID) const = 0;
  // The unit stands nearer than the weapon's min_range or farther than its max_range.
  virtual bool IsOutOfRange(const Unit& unit, const UnitWeaponInfo& weapon) const;
  // Not a gun (class bit 0x100000) nor a fixed mount (0x400000).
  virtual bool IsMovable(const Unit& unit) const;
  // Not a fixed mount.
  virtual bool IsRotatable(const Unit& unit) const;
  // The unit's place for the template slot offset: the local x moves it radially from the
  // company anchor's ring, the local y along that ring; facing the target.
  virtual Position PlaceBySlot(const Unit& unit, const Shape& companyShape, const common::PointT<float>& localOffset,
                               const UnitWeaponInfo& weapon) const;

  // Arranges every company of the layout: individual firing points where the target's cell is
  // impassable on the company's layer (or off the map), arcs on the rings otherwise.
  void Arrange(Layout& layout);

  // The default weapon prototype of a company without one: min_range 0, max_range 100, no damage
  // (so the company keeps its place).
  static const UnitWeaponInfo& DefaultWeapon();

  AttackRings m_vehicleRings;
  std::list<InfantryRings> m_infantryRings;  // placement uses the last; never empty

 protected:
  void ArrangeRest(Layout& layout);
  void PlaceCompany(AbsoluteShape* shape, const Company* company);
  // Moves pos to the company's new centre; whether the line of fire from there is obstructed.
  bool PlaceCompanyCenter(Position& pos, const Shape& templateShape, const UnitWeaponInfo& weapon,
                          const UnitPrototype& prototype);
  // Whether the unit got a new place (false when it kept it or only turned).
  bool PlaceUnit(AbsoluteShape* shape, const Shape& templateShape, int32_t slot, const Unit* unit, int32_t index,
                 bool obstructed);
  // The room of a unit of the prototype: the jitter's diagonal and twice its radius.
  static float UnitRoom(const UnitPrototype& prototype);
};

// The enemy attack's disposition: weapons by company from the attack task force.
class Attack::AttackEnemyDisposition : public AttackDisposition {
 public:
  explicit AttackEnemyDisposition(const common::PointT<float>& target) : AttackDisposition(target) {}
  // The company's entry; the default weapon without one or for a null entry.
  const UnitWeaponInfo& GetWeapon(int32_t companyID) const override;
  // Arranges the companies that have an entry in m_companyWeapons and leaves every other shape of
  // the layout as it is.
  void Compute(Layout& layout);

  std::map<int32_t, const UnitWeaponInfo*> m_companyWeapons;  // not owned
};

// The ground attack's disposition: weapons from the companies' prototypes.
class AttackGround::AttackGroundDisposition : public AttackDisposition {
 public:
  explicit AttackGroundDisposition(const common::PointT<float>& target) : AttackDisposition(target) {}
  // A rocket company that is not a salvo launcher fires the first weapon of its rocket state; any
  // other the company's default weapon; a missing company the default weapon.
  const UnitWeaponInfo& GetWeapon(int32_t companyID) const override;
  // Fixed mounts never; guns only while their company covers the point (or is gone); others
  // always.
  bool IsRotatable(const Unit& unit) const override;
  // Units of neither class bit 0x100000 (guns) nor 0x400000 (fixed mounts) always can; the others
  // when the point lies within their default weapon's range, a fixed mount only also within its
  // fire sector of the unit's heading.
  bool UnitCoversTarget(const Unit& unit) const;
  // Some unit of the company covers the point; false without units.
  bool CompanyCoversTarget(const Company& company) const;
};

}  // namespace logic::taskforce
