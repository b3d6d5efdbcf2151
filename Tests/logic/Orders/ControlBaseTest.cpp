// What every control command shares: a parameter is never taken, a fresh command has its
// constructor values whatever the one it was made from holds, and the base admits only the host.
#include <gtest/gtest.h>

#include <memory>

#include "logic/Orders/WinLoseCmd.h"

namespace {

using logic::cmd::control::ControlSender;
using logic::cmd::control::WinLoseCmd;

// Each field is first set away from its constructor value, so a CreateNew that copied the object
// would be caught.
TEST(ControlBase, CreateNewGivesConstructorValuesAndSetParameterTakesNothing) {
  WinLoseCmd used;
  used.m_isVictory = true;
  used.m_combatantID = 3;
  used.m_delaySeconds = 2.0f;
  used.SetProlonged(true);
  // A refused parameter returns false and leaves the command as it was: the combatant stays 3 and
  // does not become 7.
  EXPECT_FALSE(used.SetParameter(0x1234u, kv::variant::FromInt(7)));
  EXPECT_EQ(used.m_combatantID, 3);

  std::unique_ptr<logic::cmd::control::ControlBase> fresh = used.CreateNew();
  // Borrowed from fresh, which keeps ownership, so it must not outlive it.
  const auto* made = dynamic_cast<const WinLoseCmd*>(fresh.get());
  ASSERT_NE(made, nullptr);
  EXPECT_FALSE(made->m_isVictory);
  EXPECT_EQ(made->m_combatantID, -1);
  EXPECT_EQ(made->m_delaySeconds, 0.0f);
  EXPECT_FALSE(made->IsProlonged());
}

TEST(ControlBase, AVictoryComesOnlyFromTheHostAndASurrenderFromItsCombatantsSlot) {
  struct Row {
    const char* what;
    bool victory, statistics, surrender, survival;
    int32_t combatant;
    float delay;
    bool fromGuest;  // the host admits every row
  };
  // The first row is the one a guest may send. The next four each change one thing in it: the
  // combatant, the delay, the victory flag or the statistics flag. The remaining rows are no
  // surrender at all and are refused even for the guest's own combatant 2.
  const Row rows[] = {
      {"the menu's surrender of its own combatant", false, false, true, false, 2, 0.0f, true},
      {"a surrender of another slot's combatant", false, false, true, false, 1, 0.0f, false},
      {"a surrender with a delay", false, false, true, false, 2, 3.0f, false},
      {"a surrender counted as a victory", true, false, true, false, 2, 0.0f, false},
      {"a surrender for the statistics", false, true, true, false, 2, 0.0f, false},
      {"a victory", true, false, false, false, 2, 0.0f, false},
      {"a victory for the statistics", true, true, false, false, 2, 0.0f, false},
      {"a script's defeat", false, true, false, false, 2, 0.0f, false},
      {"the survival stop", false, true, false, true, 2, 0.0f, false},
  };
  // No battle is set on either sender: the decision here rests on the command's fields, the slot's
  // combatants and the host flag.
  ControlSender guest;
  guest.combatants = {2};
  ControlSender host;
  host.host = true;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    WinLoseCmd command;
    command.m_isVictory = row.victory;
    command.m_isStatistic = row.statistics;
    command.m_isSurrender = row.surrender;
    command.m_isSurvival = row.survival;
    command.m_combatantID = row.combatant;
    command.m_delaySeconds = row.delay;
    EXPECT_EQ(command.IsAdmittedFrom(guest), row.fromGuest);
    EXPECT_TRUE(command.IsAdmittedFrom(host));
  }
}

}  // namespace
