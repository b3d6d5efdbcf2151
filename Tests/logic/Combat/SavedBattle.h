#pragma once
// A saved game as the archive tests make it: the prototype dummies stand for the prototype store,
// which a real saved game archives before the battle so that the records' references resolve.
#include "logic/Combat/CombatState.h"
#include "logic/Units/Prototypes.h"
#include "zorez/Archive/Archive.h"

namespace combat_test {

struct SavedBattle {
  logic::CombatState& cs;
  void Serialize(kv::Archive& ar) {
    ar.Member("company prototype",
              kv::CrossTarget(const_cast<logic::CompanyPrototype&>(*logic::GetDummyCompanyPrototype())))
        .Member("race", kv::CrossTarget(const_cast<logic::RacePrototype&>(*logic::GetDummyRacePrototype())))
        .Member("(*m_combatState)", kv::CrossTarget(cs));
  }
};

}  // namespace combat_test
