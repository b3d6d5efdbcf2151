#pragma once
// A battle in a saved game's binary form, as the tactics tests save and reload it: the root
// archives the dummy company and race prototypes and the extra prototypes the battle's records
// refer to (a saved game archives the prototype store before the battle), then the trajectory
// cache (which the air trackers' trajectories refer to), then the battle. Loading reloads the
// cached trajectories from their files: a battle that flew before the load must not fly on after it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "dsp/Trajectories/Trajectory.h"
#include "logic/Combat/CombatState.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/RacePrototype.h"
#include "logic/Units/UnitPrototype.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Archive/ArchiveItems.h"
#include "zorez/Stream/kvMemStream.h"

namespace tactics_test {

struct SavedBattle {
  logic::CombatState& cs;
  std::vector<const logic::CompanyPrototype*> companies;
  std::vector<const logic::UnitPrototype*> units;

  void Serialize(kv::Archive& ar) {
    ar.Member("company prototype",
              kv::CrossTarget(const_cast<logic::CompanyPrototype&>(*logic::GetDummyCompanyPrototype())))
        .Member("race", kv::CrossTarget(const_cast<logic::RacePrototype&>(*logic::GetDummyRacePrototype())));
    for (const logic::CompanyPrototype* p : companies)
      ar.Member("company", kv::CrossTarget(const_cast<logic::CompanyPrototype&>(*p)));
    for (const logic::UnitPrototype* p : units) ar.Member("unit", kv::CrossTarget(const_cast<logic::UnitPrototype&>(*p)));
    dsp::TrajectoryManager trajectories;
    ar.Member("dsp::TrajectoryManager()", trajectories);
    ar.Member("(*m_combatState)", kv::CrossTarget(cs));
  }
};

inline std::vector<uint8_t> SaveBattle(SavedBattle battle) {
  ArchiveHolder holder;
  kv::kvMemStream stream;
  EXPECT_TRUE(kv::SaveRoot(*holder.CreateBinary(), stream, battle));
  return stream.ToBytes();
}

inline bool LoadBattle(const std::vector<uint8_t>& saved, SavedBattle battle) {
  std::vector<uint8_t> copy = saved;
  kv::kvMemStream stream(copy.data(), static_cast<uint32_t>(copy.size()), true);
  ArchiveHolder holder;
  return kv::LoadRoot(*holder.CreateBinary(), stream, battle);
}

}  // namespace tactics_test
