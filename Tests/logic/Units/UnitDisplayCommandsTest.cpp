// The unit display commands the logic fills for creation, placement, movement legs, weapon turns,
// idling, state changes and jumps: their construction values (clones carry no pattern field) and
// their saved forms, each coming back from an archive by class name with every field, mid-way
// values included so that a loaded leg or turn goes on from the same place.
#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>
#include <vector>

#include "dsp/Commands/AbsolutePlacement.h"
#include "dsp/Commands/MapEntityCommands.h"
#include "dsp/Commands/UnitCommands.h"
#include "logic/Registrations/LogicClassRegistrations.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

using dsp::CmdBase;
namespace cmd = dsp::cmd;

// Serves as the root object of the round trip through an archive: SaveAndLoad wraps the commands
// in it, writes them to memory and reads them into a second, empty one. The list holds base
// pointers, so the concrete class of each element has to travel with its fields. One Serialize
// handles both directions, which keeps the member name the same for writing and reading. The tests
// then use As to get back to the concrete type before comparing fields.
struct Commands {
  std::vector<std::unique_ptr<CmdBase>> list;
  void Serialize(kv::Archive& ar) { ar.Member("commands", list); }
};

// Saves the commands in a binary archive and loads them into new objects made by class name.
std::vector<std::unique_ptr<CmdBase>> SaveAndLoad(std::vector<std::unique_ptr<CmdBase>> commands) {
  // The pointers are moved in, so the caller's commands are gone and whatever comes back was built
  // from the bytes alone.
  Commands saved{std::move(commands)};
  ArchiveHolder holder;
  kv::kvMemStream stream;
  EXPECT_TRUE(kv::SaveRoot(*holder.CreateBinary(), stream, saved));
  std::vector<uint8_t> bytes = stream.ToBytes();
  // The bytes stay in scope until LoadRoot below has finished, so the pointer given to the stream
  // remains valid throughout the load.
  kv::kvMemStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
  Commands loaded;
  EXPECT_TRUE(kv::LoadRoot(*holder.CreateBinary(), in, loaded));
  // The explicit move is needed because list is a member of a local and not a local itself.
  // Without it the return would try to copy a vector of unique_ptr, which does not compile.
  return std::move(loaded.list);
}

// Gives the concrete command behind a base pointer. A wrong class or a null pointer both make the
// cast null; the failure is recorded with the wanted type's name, and the throw then ends the
// test, since ASSERT macros cannot be used in a function that returns a value. The reference is
// valid only while the unique_ptr keeps its object.
template <class T>
T& As(const std::unique_ptr<CmdBase>& command) {
  auto* typed = dynamic_cast<T*>(command.get());
  EXPECT_NE(typed, nullptr) << typeid(T).name();
  if (typed == nullptr) throw std::bad_cast();
  return *typed;
}

// Each source object is changed before it is cloned, so a Clone that copied fields would show the
// changed value: m_FreezePoint[0] is 5 in the source but -10000 in the clone.
TEST(UnitDisplayCommands, ClonesStartFromTheConstructionValues) {
  cmd::RotateWeapon rotate;
  rotate.m_Phase = 1;
  rotate.m_FreezePoint[0] = 5.0f;
  // The unique_ptr takes ownership of the raw pointer that Clone returns.
  std::unique_ptr<CmdBase> rotateClone(rotate.Clone());
  const auto& r = As<cmd::RotateWeapon>(rotateClone);
  EXPECT_EQ(r.m_Phase, 0);
  EXPECT_EQ(r.m_zLogicalID, -1);
  EXPECT_EQ(r.m_zWeaponID, -1);
  EXPECT_FALSE(r.m_bFreezed);
  EXPECT_EQ(r.m_FreezePoint[0], -10000.0f) << "no lock point unless the logic gives one";
  EXPECT_EQ(r.m_FreezePoint[1], -10000.0f);

  cmd::JumpInfantry jump;
  jump.m_time = 2.0f;
  std::unique_ptr<CmdBase> jumpClone(jump.Clone());
  const auto& j = As<cmd::JumpInfantry>(jumpClone);
  EXPECT_EQ(j.m_time, 1e20f) << "an unfilled jump is never reached";
  EXPECT_EQ(j.m_currentAnimation, -1);
  EXPECT_EQ(j.m_logicalID, -1);

  cmd::MoveBase move;
  // One step is filled in so that the empty list in the clone proves the steps are not carried
  // over.
  move.m_Steps.push_back({1.0f, 2.0f, 3.0f});
  move.m_Phase = 1;
  std::unique_ptr<CmdBase> moveClone(move.Clone());
  const auto& m = As<cmd::MoveBase>(moveClone);
  EXPECT_TRUE(m.m_Steps.empty());
  EXPECT_EQ(m.m_Phase, 0);
  EXPECT_EQ(m.m_zLogicalID, -1);

  cmd::AbsolutePlacement placement;
  placement.m_zLogicalID = 4;
  std::unique_ptr<CmdBase> placementClone(placement.Clone());
  EXPECT_EQ(As<cmd::AbsolutePlacement>(placementClone).m_zLogicalID, -1);
  cmd::IdleBase idle;
  idle.m_LogicalID = 3;
  std::unique_ptr<CmdBase> idleClone(idle.Clone());
  EXPECT_EQ(As<cmd::IdleBase>(idleClone).m_LogicalID, -1);
}

// Interrupt has three outcomes here: moves and weapon turns go from phase 1 to phase 10, a jump
// drops its unit by setting the ID to -1, and state changes and idling keep their ID of 7.
TEST(UnitDisplayCommands, LosingTheChannelStopsMovesTurnsAndJumpsOnly) {
  cmd::MoveBase move;
  move.m_Phase = 1;
  move.Interrupt(0);
  EXPECT_EQ(move.m_Phase, 10);
  cmd::RotateWeapon rotate;
  rotate.m_Phase = 1;
  rotate.Interrupt(0);
  EXPECT_EQ(rotate.m_Phase, 10);
  cmd::JumpInfantry jump;
  jump.m_logicalID = 7;
  jump.Interrupt(3);
  EXPECT_EQ(jump.m_logicalID, -1);
  cmd::ChangeStateBase state;
  state.m_zLogicalID = 7;
  state.Interrupt(3);
  EXPECT_EQ(state.m_zLogicalID, 7);
  cmd::IdleBase idle;
  idle.m_LogicalID = 7;
  idle.Interrupt(3);
  EXPECT_EQ(idle.m_LogicalID, 7);
}

// The values differ from the construction values checked above, so a field that was not saved
// would show up; weapon 0, for example, is not the default -1. The fractions, such as 0.375 and
// -0.75, are exact in binary, which lets the floats be compared with EXPECT_EQ.
TEST(UnitDisplayCommands, EveryCommandComesBackFromAnArchiveMidWay) {
  std::vector<std::unique_ptr<CmdBase>> commands;
  auto create = std::make_unique<cmd::Create>();
  create->m_zLogicalID = 11;
  create->m_fPos[0] = 3.5f;
  create->m_fPos[1] = -4.0f;
  create->m_fRotationAngle = 1.25f;
  create->m_nStateID = 2;
  create->m_bHiddenState = true;
  commands.push_back(std::move(create));
  auto placement = std::make_unique<cmd::AbsolutePlacement>();
  placement->m_zLogicalID = 12;
  placement->m_Position[0] = 10.0f;
  placement->m_Position[1] = 20.0f;
  placement->m_Position[2] = -0.75f;
  placement->m_Altitude = 1.5f;
  commands.push_back(std::move(placement));
  auto move = std::make_unique<cmd::MoveBase>();
  move->m_Phase = 1;
  move->m_fElapsedTime = 0.375f;
  move->m_zLogicalID = 13;
  move->m_fStepTime = 0.125f;
  // Each step is given in the order x, y, heading; the checks on step 1 below read back 1.5, 2.25
  // and 0.625 by name.
  move->m_Steps = {{1.0f, 2.0f, 0.5f}, {1.5f, 2.25f, 0.625f}, {2.0f, 2.5f, -3.0f}};
  move->m_MoveKindFlags = 0x45;
  move->m_Bucket = 0;
  move->m_pvt_CallCount = 6;
  commands.push_back(std::move(move));
  auto rotate = std::make_unique<cmd::RotateWeapon>();
  rotate->m_Phase = 1;
  rotate->m_fAbsAngleLast = 0.25f;
  rotate->m_bFreezed = true;
  rotate->m_zLogicalID = 14;
  rotate->m_zWeaponID = 0;
  rotate->m_fLifeTime = 0.5f;
  rotate->m_fAbsAngleTo = -1.5f;
  rotate->m_bCanFreeze = true;
  rotate->m_FreezePoint[0] = 30.0f;
  rotate->m_FreezePoint[1] = -40.0f;
  rotate->m_Bucket = 1;
  commands.push_back(std::move(rotate));
  auto idle = std::make_unique<cmd::IdleBase>();
  idle->m_LogicalID = 15;
  idle->m_DelayTime = 900;
  commands.push_back(std::move(idle));
  auto state = std::make_unique<cmd::ChangeStateBase>();
  state->m_zLogicalID = 16;
  state->m_zStateID = 5;
  state->m_bStopNeeded = true;
  state->m_bForced = true;
  commands.push_back(std::move(state));
  auto jump = std::make_unique<cmd::JumpInfantry>();
  jump->m_currentAnimation = 3;
  jump->m_logicalID = 17;
  jump->m_time = 12.5f;
  commands.push_back(std::move(jump));

  const auto loaded = SaveAndLoad(std::move(commands));
  // This has to stop the test on failure, because the checks below index loaded[0] to loaded[6] in
  // the order the commands were pushed.
  ASSERT_EQ(loaded.size(), 7u);
  const auto& c = As<cmd::Create>(loaded[0]);
  EXPECT_EQ(c.m_zLogicalID, 11);
  EXPECT_EQ(c.m_fPos[0], 3.5f);
  EXPECT_EQ(c.m_fPos[1], -4.0f);
  EXPECT_EQ(c.m_fRotationAngle, 1.25f);
  EXPECT_EQ(c.m_nStateID, 2);
  EXPECT_TRUE(c.m_bHiddenState);
  const auto& p = As<cmd::AbsolutePlacement>(loaded[1]);
  EXPECT_EQ(p.m_zLogicalID, 12);
  EXPECT_EQ(p.m_Position[0], 10.0f);
  EXPECT_EQ(p.m_Position[1], 20.0f);
  EXPECT_EQ(p.m_Position[2], -0.75f);
  EXPECT_EQ(p.m_Altitude, 1.5f);
  const auto& m = As<cmd::MoveBase>(loaded[2]);
  EXPECT_EQ(m.m_Phase, 1);
  EXPECT_EQ(m.m_fElapsedTime, 0.375f);
  EXPECT_EQ(m.m_zLogicalID, 13);
  EXPECT_EQ(m.m_fStepTime, 0.125f);
  // Asserted before steps 1 and 2 are read, as a shorter list would be indexed out of range.
  ASSERT_EQ(m.m_Steps.size(), 3u);
  EXPECT_EQ(m.m_Steps[1].x, 1.5f);
  EXPECT_EQ(m.m_Steps[1].y, 2.25f);
  EXPECT_EQ(m.m_Steps[1].heading, 0.625f);
  EXPECT_EQ(m.m_Steps[2].heading, -3.0f);
  EXPECT_EQ(m.m_MoveKindFlags, 0x45u);
  EXPECT_EQ(m.m_pvt_CallCount, 6);
  const auto& r = As<cmd::RotateWeapon>(loaded[3]);
  EXPECT_EQ(r.m_Phase, 1);
  EXPECT_EQ(r.m_fAbsAngleLast, 0.25f);
  EXPECT_TRUE(r.m_bFreezed);
  EXPECT_EQ(r.m_zLogicalID, 14);
  EXPECT_EQ(r.m_zWeaponID, 0);
  EXPECT_EQ(r.m_fLifeTime, 0.5f);
  EXPECT_EQ(r.m_fAbsAngleTo, -1.5f);
  EXPECT_TRUE(r.m_bCanFreeze);
  EXPECT_EQ(r.m_FreezePoint[0], 30.0f);
  EXPECT_EQ(r.m_FreezePoint[1], -40.0f);
  const auto& i = As<cmd::IdleBase>(loaded[4]);
  EXPECT_EQ(i.m_LogicalID, 15);
  EXPECT_EQ(i.m_DelayTime, 900);
  const auto& s = As<cmd::ChangeStateBase>(loaded[5]);
  EXPECT_EQ(s.m_zLogicalID, 16);
  EXPECT_EQ(s.m_zStateID, 5);
  EXPECT_TRUE(s.m_bStopNeeded);
  EXPECT_TRUE(s.m_bForced);
  const auto& j = As<cmd::JumpInfantry>(loaded[6]);
  EXPECT_EQ(j.m_currentAnimation, 3);
  EXPECT_EQ(j.m_logicalID, 17);
  EXPECT_EQ(j.m_time, 12.5f);
}

}  // namespace
