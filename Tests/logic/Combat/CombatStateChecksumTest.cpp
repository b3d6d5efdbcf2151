// The combat state's lock-step checksum and its dump into a stream.
#include <gtest/gtest.h>

#include <memory>

#include "logic/Combat/Company.h"
#include "logic/Units/Unit.h"
#include "tests/logic/Combat/SampleBattle.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

TEST(CombatStateChecksum, NoFlagsGiveZeroAndThePartsAddUp) {
  logic::CombatState cs;
  combat_test::FillSampleBattle(cs);
  EXPECT_EQ(cs.CalcCRC(0), 0u);
  EXPECT_EQ(cs.CalcCRC(0x10), 0u);  // bits above 0x8 select nothing
  const uint32_t tracker = cs.CalcCRC(2), units = cs.CalcCRC(8);
  EXPECT_NE(units, 0u);
  EXPECT_EQ(cs.CalcCRC(10), static_cast<uint32_t>(tracker + units));
  EXPECT_EQ(cs.CalcCRC(15),
            static_cast<uint32_t>(cs.CalcCRC(1) + cs.CalcCRC(2) + cs.CalcCRC(4) + cs.CalcCRC(8)));
  EXPECT_EQ(cs.CalcCRC(15), cs.CalcCRC(15 | 0x30));
}

// The checksum of a sample battle changed by forge. Each state is built alone: the state under
// construction is the process's current one, which the table operations consult.
uint32_t SampleChecksum(uint32_t flags, void (*forge)(logic::CombatState&)) {
  logic::CombatState cs;
  combat_test::FillSampleBattle(cs);
  forge(cs);
  return cs.CalcCRC(flags);
}

TEST(CombatStateChecksum, CoversUnitsAndTheirIdsButNotCompanies) {
  const auto same = [](logic::CombatState&) {};
  for (uint32_t flags : {1u, 2u, 4u, 8u, 15u}) EXPECT_EQ(SampleChecksum(flags, same), SampleChecksum(flags, same)) << flags;
  EXPECT_EQ(SampleChecksum(15, same),
            SampleChecksum(15, [](logic::CombatState& cs) { cs.GetCompany(1000)->m_lastUnderAttackTime = 12345; }));

  // The same unit in another slot.
  const auto unitAt = [](int32_t slot) {
    logic::CombatState cs;
    for (int32_t i = 0; i <= slot; ++i) cs.AddUnit(std::make_unique<logic::Unit>(), -1);
    for (int32_t i = 0; i < slot; ++i) cs.RemoveUnit(i);
    EXPECT_EQ(cs.m_units.Count(), 1);
    return cs.CalcCRC(8);
  };
  EXPECT_NE(unitAt(0), unitAt(1));
}

TEST(CombatStateDump, WritesTheStateOrReportsOne) {
  logic::CombatState cs;
  combat_test::FillSampleBattle(cs);
  EXPECT_EQ(cs.WriteToStream(nullptr), 1);
  kv::kvMemStream stream;
  EXPECT_EQ(cs.WriteToStream(&stream), 0);
  const auto first = stream.ToBytes();
  EXPECT_FALSE(first.empty());
  kv::kvMemStream again;
  EXPECT_EQ(cs.WriteToStream(&again), 0);
  EXPECT_EQ(again.ToBytes(), first);  // the shared archive starts afresh for every dump
}

}  // namespace
