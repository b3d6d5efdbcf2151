// The formation-layout display commands' construction values: their clock, the delays that wait
// for a creator and the placement that keeps a trajectory's own.
#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

#include "dsp/Commands/FLCommands.h"

namespace {

using namespace dsp::cmd;

// The clock is asked in the constructor and its answer stored: the first command keeps 4321 after
// the query is removed, and the second gets 0.
TEST(FLCommands, TheStartTimeIsTheInstalledClocksAndZeroWithoutOne) {
  SetFLClockQuery([] { return 4321; });
  const FLPlayEffect stamped;
  // The query is shared by all commands, so removing it also keeps this clock out of later tests.
  SetFLClockQuery(nullptr);
  const FLPlayEffect unstamped;
  EXPECT_EQ(stamped.m_startTime, 4321);
  EXPECT_EQ(unstamped.m_startTime, 0);
}

// Separates two defaults that are easy to confuse: kFLNoDelay means the creator has yet to set a
// delay, while 0 is already a usable one.
TEST(FLCommands, CreationMovesFireAndDeathWaitForTheirCreatorsDelayTheOthersNot) {
  EXPECT_EQ(FLCreate().m_delay, kFLNoDelay);
  EXPECT_EQ(FLMoveBase().m_delay, kFLNoDelay);
  EXPECT_EQ(FLMoveLinkTo().m_delay, kFLNoDelay);
  EXPECT_EQ(FLFireBase().m_delay, kFLNoDelay);
  EXPECT_EQ(FLDestroyBase().m_delay, kFLNoDelay);
  EXPECT_EQ(FLDelete().m_delay, kFLNoDelay);
  EXPECT_EQ(FLCollapseBuilding().m_delay, kFLNoDelay);
  EXPECT_EQ(FLChangeUnitState().m_delay, 0);
  EXPECT_EQ(FLFire().m_delay, 0);
  EXPECT_EQ(FLRotateWeapon().m_delay, 0);
  EXPECT_EQ(FLPlayAnimation().m_delay, 0);
  EXPECT_EQ(FLDamageUnit().m_delay, 0);
  const FLMoveBase move;
  EXPECT_EQ(move.m_Position[0], kFLNotPlaced);
  EXPECT_EQ(move.m_Position[1], kFLNotPlaced);
  EXPECT_EQ(FLFireBase().m_FireInterval, 1.0f);
}

// Clone builds a fresh object and copies no fields: the link id set to 7 reads -1 in the clone.
TEST(FLCommands, AClonedCommandIsANewOneOfItsOwnClass) {
  FLMoveLinkTo link;
  link.m_linkUnitID = 7;
  const std::unique_ptr<dsp::CmdBase> clone(link.Clone());
  // typeid gives the dynamic class only for an expression of polymorphic class type, so the
  // pointer is first turned into a reference.
  const dsp::CmdBase& made = *clone;
  EXPECT_EQ(typeid(made), typeid(FLMoveLinkTo));
  EXPECT_EQ(static_cast<const FLMoveLinkTo&>(made).m_linkUnitID, -1);
  const std::unique_ptr<dsp::CmdBase> removal(FLDelete().Clone());
  const dsp::CmdBase& removed = *removal;
  EXPECT_EQ(typeid(removed), typeid(FLDelete));
}

}  // namespace
