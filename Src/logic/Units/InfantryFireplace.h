#pragma once
// logic::InfantryFireplace: a firing position of a fortification (a window, an embrasure) that the
// enemy shoots at like a unit. The fortification code puts one soldier at a time into it as its
// occupant; the position then fires the occupant's weapons, and every hit on it is passed on to
// the occupant. Hits taken while it is free wait in a list until the fortification code hands
// them to a unit of the garrison. The position's own hit points never change.
// Made by the unit factory under "logic::InfantryFireplace" and "class logic::InfantryFireplace".
// Rules: logic thread only.
#include <cstdint>
#include <list>

#include "logic/Units/DamageData.h"
#include "logic/Units/Unit.h"

namespace logic {

class InfantryFireplace : public Unit {
 public:
  static constexpr const char* kTypeName = "class logic::InfantryFireplace";
  // An occupant without a target for longer than this (game ms) leaves the position.
  static constexpr int32_t kIdleOccupantRelease = 3000;

  // One hit taken while the position was free: the arguments of ApplyDamage.
  struct DamageInfo {
    static constexpr const char* kTypeName = "struct logic::InfantryFireplace::DamageInfo";
    int32_t damage = 0;
    DamageData shot;  // a copy; a default record when the hit came without one
    bool force = false;
    // Damage, the shot record, the force flag, positionally.
    void Serialize(kv::Archive& ar);
  };

  InfantryFireplace() = default;

  // "BaseClass" with the unit part, then positionally m_occupantID, m_pendingHits and
  // m_lastOccupantChange.
  void Serialize(kv::Archive& ar) override;
  // Refused (false) when the position's own m_HP < 1, damage is 0 or its flag 4 is set. A free
  // position keeps the hit pending; an occupied one passes it to the occupant with the
  // occupant's flag 4 lifted for the hit (a hit on an occupant that no longer exists is lost).
  // The position's hit points never change. A chain of positions that leads back to one already
  // passing the hit on refuses it.
  bool ApplyDamage(int32_t damage, const DamageData* shot, bool force) override;

  // Makes the unit the occupant: nothing for the current occupant; otherwise the weapon records
  // are rebuilt from the position's own prototype and, for an existing unit, replaced by a copy of
  // its records; the change time becomes now. -1 frees the position.
  void assignOccupant(int32_t unitID);
  // Keeps an occupant that has a target (its change time becomes now); releases one idle for more
  // than kIdleOccupantRelease, and one that is gone or dead. Nothing for a free position.
  void checkOccupant();
  // Forgets the pending hits and releases the occupant.
  void release();
  bool hasPendingDamage() const { return !m_pendingHits.empty(); }
  // The sum of the pending damages (held within the int32 range).
  int32_t getPendingDamageSum() const;
  // Hands every pending hit, in the order taken, to the unit with its flag 4 lifted for the hit
  // (set again after); the list is empty afterwards. False, and nothing done, when none waits.
  bool applyPendingDamage(Unit& unit);

  int32_t getOccupantID() const { return m_occupantID; }
  int32_t getLastOccupantChange() const { return m_lastOccupantChange; }
  const std::list<DamageInfo>& getPendingHits() const { return m_pendingHits; }

 private:
  // Rebuilds the weapon records without keep, frees the position and stamps the change.
  void releaseOccupant();

  int32_t m_occupantID = -1;
  std::list<DamageInfo> m_pendingHits;
  int32_t m_lastOccupantChange = 0;  // game ms
  bool m_passingHit = false;         // not saved: only set while a hit is passed on
};

}  // namespace logic
