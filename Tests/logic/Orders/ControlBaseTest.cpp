// What every control command shares: a parameter is never taken, a fresh command has its
// constructor values whatever the one it was made from holds, and the base admits only the host.
#include <gtest/gtest.h>

#include <memory>

#include "logic/Orders/WinLoseCmd.h"

namespace {

using logic::cmd::control::ControlSender;
using logic::cmd::control::WinLoseCmd;

TEST(ControlBase, CreateNewGivesConstructorValuesAndSetParameterTakesNothing) {
  WinLoseCmd used;
  used.m_isVictory = true;
  used.m_combatantID = 3;
  used.m_delaySeconds = 2.0f;
  used.SetProlonged(true);
  EXPECT_FALSE(used.SetParameter(0x1234u, kv::variant::FromInt(7)));
  EXPECT_EQ(used.m_combatantID, 3);

  std::unique_ptr<logic::cmd::control::ControlBase> fresh = used.CreateNew();
  const auto* made = dynamic_cast<const WinLoseCmd*>(fresh.get());
  ASSERT_NE(made, nullptr);
  EXPECT_FALSE(made->m_isVictory);
  EXPECT_EQ(made->m_combatantID, -1);
  EXPECT_EQ(made->m_delaySeconds, 0.0f);
  EXPECT_FALSE(made->IsProlonged());
}

TEST(ControlBase, AVictoryComesOnlyFromTheHostAndASurrenderFromItsCombatantsSlot) {
  WinLoseCmd victory;
  victory.m_isVictory = true;
  victory.m_combatantID = 2;
  ControlSender guest;
  guest.combatants = {2};
  ControlSender host;
  host.host = true;
  EXPECT_FALSE(victory.IsAdmittedFrom(guest));
  EXPECT_TRUE(victory.IsAdmittedFrom(host));
  WinLoseCmd surrender;
  surrender.m_isSurrender = true;
  surrender.m_combatantID = 2;
  EXPECT_TRUE(surrender.IsAdmittedFrom(guest));
  surrender.m_combatantID = 1;
  EXPECT_FALSE(surrender.IsAdmittedFrom(guest));
}

}  // namespace
