#pragma once
// OwnProfileBlock: what the saved account shows of a player's statistics: the rank picture of
// each army (filled in by the army blocks, UIArmyProfileItem::SetArmyData) and the tactical skill
// rounded down. SaveForLoggedInAccount copies them into the saved record of the account the peer
// service is logged in with and saves the accounts (ProfileManager).
// Rules: main thread only; the caller holds the online engine's lock.
#include <array>
#include <cstdint>

#include "online/Statistics/gsStatData.h"
#include "zorez/Text/kvString.h"

namespace gs {
class Engine;
}

class OwnProfileBlock {
 public:
  static constexpr int32_t kArmies = 3;

  explicit OwnProfileBlock(const gs::StatData::ProfileData& profile);

  const kv::kvString& Skill() const { return m_skill; }
  kv::kvString (&Ranks())[kArmies] { return m_ranks; }
  // The block as the saved account keeps it: the three ranks, then the skill.
  std::array<kv::kvString, 4> ToArray() const;
  void SaveForLoggedInAccount(gs::Engine& engine) const;

 private:
  kv::kvString m_ranks[kArmies];
  kv::kvString m_skill;
};

// The skill as the pages show it: rounded down, "%d"; a value beyond the integers is clamped.
kv::kvString TacticalSkillText(float skill);
