// The transport display commands: their defaults, the bucket a new or cloned loading command runs
// in, and both coming back from an archive by class name with every field.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "dsp/Commands/TransportCommands.h"
#include "logic/Registrations/LogicClassRegistrations.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

// Checks two display commands as they are constructed and after a trip through a binary archive.
// Holder is the root object handed to SaveRoot and LoadRoot, and its one Serialize serves both
// directions. It keeps the commands as base-class pointers, so a load has to create each object by
// its class name before its fields can be filled; the archive test therefore registers the classes
// first.
struct Holder {
  std::vector<std::unique_ptr<dsp::CmdBase>> commands;
  void Serialize(kv::Archive& ar) { ar.Member("commands", commands); }
};

TEST(TransportCommands, ANewLoadingCommandRunsAfterTheMovesAndGoesOnUntilInterrupted) {
  dsp::cmd::TransportLoading loading;
  EXPECT_EQ(loading.m_Bucket, 1);
  EXPECT_EQ(loading.m_nTransportLogicalUnitID, -1);
  EXPECT_EQ(loading.m_nTrailedLogicalUnitID, -1);
  EXPECT_TRUE(loading.m_bUnfinishState);
  EXPECT_FALSE(loading.m_bIsInitialized);
  EXPECT_FALSE(loading.m_bEntryPassenger);
  // Clone returns a raw pointer that the caller owns. The cast shows that the copy has the full
  // class and not just the base, and the bucket must be the same 1 as in the original.
  std::unique_ptr<dsp::CmdBase> clone(loading.Clone());
  ASSERT_NE(dynamic_cast<dsp::cmd::TransportLoading*>(clone.get()), nullptr);
  EXPECT_EQ(clone->m_Bucket, 1);
  // A new loading command has m_bUnfinishState true; interrupting it is what turns the flag off.
  loading.Interrupt(0);
  EXPECT_FALSE(loading.m_bUnfinishState);

  dsp::cmd::TransportLeaving leaving;
  EXPECT_EQ(leaving.m_Bucket, 0);
  EXPECT_EQ(leaving.m_nTransportLogicalUnitID, -1);
  EXPECT_EQ(leaving.m_PassengerPosition[2], 0.0f);
  EXPECT_FALSE(leaving.m_bInfantry);
  EXPECT_TRUE(leaving.Process(nullptr)) << "finished at once until the display runs it";
}

TEST(TransportCommands, BothComeBackFromAnArchiveByNameWithTheirFields) {
  ASSERT_TRUE(logic::RegisterLogicClasses());
  Holder saved;
  auto loading = std::make_unique<dsp::cmd::TransportLoading>();
  // The values differ from the defaults, for instance 7 and 8 against -1 and m_bUnfinishState
  // false against true, so a field the archive skipped would show up in the checks.
  loading->m_nTransportLogicalUnitID = 7;
  loading->m_nTrailedLogicalUnitID = 8;
  loading->m_rPasengerDistance = 3.0f;
  loading->m_rTransportDistance = 2.0f;
  loading->m_bFrontTransport = true;
  loading->m_rIdealPassengerVector[0] = -1.0f;
  loading->m_rIdealPassengerVector[1] = 0.5f;
  loading->m_bUnfinishState = false;
  loading->m_bIsInitialized = true;
  loading->m_rIdealPassengerAngle = 1.25f;
  loading->m_PassengerPointAtTheLastFrame[1] = 4.0f;
  loading->m_rTransportPositionAtTheLastFrame[2] = -0.5f;
  loading->m_rlastFrameTime = 12.5f;
  loading->m_bEntryPassenger = true;
  loading->m_bForcedPlayDefaultAnimation = true;
  auto leaving = std::make_unique<dsp::cmd::TransportLeaving>();
  leaving->m_nTransportLogicalUnitID = 9;
  leaving->m_nTrailedLogicalUnitID = 10;
  leaving->m_PassengerPosition[0] = 100.0f;
  leaving->m_PassengerPosition[1] = 200.0f;
  leaving->m_PassengerPosition[2] = -3.0f;
  leaving->m_bInfantry = true;
  // After the moves both local pointers are null, so the checks further down compare with literal
  // values and not with the saved objects.
  saved.commands.push_back(std::move(loading));
  saved.commands.push_back(std::move(leaving));

  ArchiveHolder holder;
  kv::kvMemStream stream;
  ASSERT_TRUE(kv::SaveRoot(*holder.CreateBinary(), stream, saved));
  // The bytes need a variable of their own: the input stream is built on a pointer into this
  // vector, which has to outlive the load.
  std::vector<uint8_t> bytes = stream.ToBytes();
  kv::kvMemStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
  Holder loaded;
  ASSERT_TRUE(kv::LoadRoot(*holder.CreateBinary(), in, loaded));
  ASSERT_EQ(loaded.commands.size(), 2u);

  // The vector keeps its order, so the loading command is at index 0 and the leaving command at
  // index 1. A command created as the wrong class gives null here and stops the test.
  auto* l = dynamic_cast<dsp::cmd::TransportLoading*>(loaded.commands[0].get());
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->m_nTransportLogicalUnitID, 7);
  EXPECT_EQ(l->m_nTrailedLogicalUnitID, 8);
  EXPECT_EQ(l->m_rPasengerDistance, 3.0f);
  EXPECT_EQ(l->m_rTransportDistance, 2.0f);
  EXPECT_TRUE(l->m_bFrontTransport);
  EXPECT_EQ(l->m_rIdealPassengerVector[0], -1.0f);
  EXPECT_EQ(l->m_rIdealPassengerVector[1], 0.5f);
  EXPECT_FALSE(l->m_bUnfinishState);
  EXPECT_TRUE(l->m_bIsInitialized);
  EXPECT_EQ(l->m_rIdealPassengerAngle, 1.25f);
  EXPECT_EQ(l->m_PassengerPointAtTheLastFrame[1], 4.0f);
  EXPECT_EQ(l->m_rTransportPositionAtTheLastFrame[2], -0.5f);
  EXPECT_EQ(l->m_rlastFrameTime, 12.5f);
  EXPECT_TRUE(l->m_bEntryPassenger);
  EXPECT_TRUE(l->m_bForcedPlayDefaultAnimation);
  // The test never set the bucket, so this shows that a loaded command is in bucket 1 just like a
  // newly made one.
  EXPECT_EQ(l->m_Bucket, 1);
  auto* g = dynamic_cast<dsp::cmd::TransportLeaving*>(loaded.commands[1].get());
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->m_nTransportLogicalUnitID, 9);
  EXPECT_EQ(g->m_nTrailedLogicalUnitID, 10);
  EXPECT_EQ(g->m_PassengerPosition[0], 100.0f);
  EXPECT_EQ(g->m_PassengerPosition[1], 200.0f);
  EXPECT_EQ(g->m_PassengerPosition[2], -3.0f);
  EXPECT_TRUE(g->m_bInfantry);
}

}  // namespace
