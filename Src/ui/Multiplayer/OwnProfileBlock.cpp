/*
 * Turns a player's statistics into the four texts of the saved account and writes them there. The
 * skill is formatted at construction, while the ranks are filled in from outside through Ranks(),
 * so saving belongs after that.
 */
#include "ui/Multiplayer/OwnProfileBlock.h"

#include <cmath>
#include <limits>

#include "online/Online/gsEngine.h"
#include "online/Online/gsPeerWrapper.h"
#include "ui/FrontEnd/ProfileManager.h"

kv::kvString TacticalSkillText(float skill) {
  // A server's value outside the integers (or not a number) must not reach the conversion.
  const double floored = std::isnan(skill) ? 0.0 : std::floor(static_cast<double>(skill));
  constexpr double kLow = std::numeric_limits<int32_t>::min(), kHigh = std::numeric_limits<int32_t>::max();
  // Clamped as a double, which holds both int32_t limits exactly: 1503.9 gives 1503, -0.5 gives -1
  // and 3e9 gives 2147483647.
  const int32_t value = static_cast<int32_t>(floored < kLow ? kLow : floored > kHigh ? kHigh : floored);
  return kv::kvString::Format(u"%d", value);
}

OwnProfileBlock::OwnProfileBlock(const gs::StatData::ProfileData& profile) : m_skill(TacticalSkillText(profile.Skill)) {}

std::array<kv::kvString, 4> OwnProfileBlock::ToArray() const { return {m_ranks[0], m_ranks[1], m_ranks[2], m_skill}; }

void OwnProfileBlock::SaveForLoggedInAccount(gs::Engine& engine) const {
  gs::LoginInfo account;
  gs::PeerWrapper* peer = engine.GetPeerWrapper();
  {
    gs::LocableGuard own(*peer);
    peer->GetLoginInfo(account);
  }
  ProfileManager& accounts = ProfileManager::Instance();
  accounts.UpdateProfileStats(account, ToArray());
  accounts.Save();
}
