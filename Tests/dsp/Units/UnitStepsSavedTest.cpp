// A game saved while a leg, a weapon turn and a gun laying run: the loaded display state goes on
// from the same place, frame by frame as the one that was saved, and finishes with it.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/UnitMotionCommands.h"
#include "tests/dsp/Units/UnitStepFixture.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

// Runs two dispatchers side by side under one engine timer. StepController archives only its
// placement of its own fields, so a loaded item's yaw and pitch start at 0 until a step sets them
// again.
class UnitStepsSaved : public test::UnitStepTest {
 protected:
  void SetUp() override {
    test::UnitStepTest::SetUp();
    // The queue is shared by the whole process, so commands left by another test would be picked
    // up by this dispatcher and upset the counts of three.
    dsp::CmdQueue::getInstance()->Clear();
  }
  void TearDown() override {
    dsp::CmdQueue::getInstance()->Clear();
    test::UnitStepTest::TearDown();
  }
  // What the three units show: the mover's placement, the turret's yaw, the gun's pitch.
  static std::vector<float> Shows(dsp::CmdDispatcher& from) {
    // Five values result: indices 0 to 2 are a, b and heading from scratch block 0, 3 is the yaw
    // and 4 the pitch.
    std::vector<float> shows(3);
    std::memcpy(shows.data(), from.GetUnitEntity(1)->GetSimpleData(0), 3 * sizeof(float));
    shows.push_back(static_cast<test::StepController*>(from.GetUnitEntity(2)->GetItemController())->yaw);
    shows.push_back(static_cast<test::StepController*>(from.GetUnitEntity(3)->GetItemController())->pitch[0]);
    return shows;
  }
};

TEST_F(UnitStepsSaved, ALegATurretTurnAndAGunLayingGoOnFromTheSamePlace) {
  AddUnit(1, u"Rifleman");
  AddUnit(2, u"Rifleman", 0.0f, 0.0f, 0.4f);
  AddUnit(3, u"Howitzer")->muzzle = crvVec3{0.0f, 2.0f, 0.0f};
  auto* move = new dsp::cmd::MoveBase();
  move->m_zLogicalID = 1;
  move->m_Steps = {{0, 0, 0}, {2, 1, 0.5f}, {4, 3, 1.0f}, {6, 6, 1.5f}};
  // Three intervals of 1 s make a 3 s leg, so it is still under way at the save.
  move->m_fStepTime = 1.0f;
  move->m_MoveKindFlags = 0x01;
  auto* turn = new dsp::cmd::RotateWeapon();
  turn->m_zLogicalID = 2;
  turn->m_zWeaponID = 0;
  turn->m_fAbsAngleTo = -1.0f;
  turn->m_fLifeTime = 2.5f;
  auto* lay = new WeaponVerticalGunlayer({0.0f, 102.0f, 10.0f}, 3);
  dsp::CmdQueue::getInstance()->PushLocked(move);
  dsp::CmdQueue::getInstance()->PushLocked(turn);
  dsp::CmdQueue::getInstance()->PushLocked(lay);
  // Four frames of 0.25 s bring the game to about 1 s, short of the turn's 2.5 s as well.
  for (int frame = 0; frame < 4; ++frame) {
    crv::getEngineTimer()->update();
    dispatcher.ProcessCommands();
  }
  ASSERT_EQ(dispatcher.GetCommandCount(), 3u);

  kv::kvMemStream stream;
  ASSERT_TRUE(test::SaveDispatcher(dispatcher, stream));
  dsp::CmdDispatcher loaded;
  ASSERT_TRUE(test::LoadDispatcher(stream, loaded));
  ASSERT_EQ(loaded.GetCommandCount(), 3u);
  EXPECT_NE(loaded.GetUnitEntity(1)->Get(0), nullptr) << "the leg holds its channel again";
  EXPECT_NE(loaded.GetUnitEntity(2)->Get(1), nullptr);
  EXPECT_NE(loaded.GetUnitEntity(3)->Get(2), nullptr);

  int frames = 0;
  while (dispatcher.GetCommandCount() > 0 && frames < 200) {
    // One timer update serves both dispatchers; a second would put the loaded one a quarter second
    // ahead and break the exact float comparison.
    crv::getEngineTimer()->update();
    dispatcher.ProcessCommands();
    loaded.ProcessCommands();
    ++frames;
    ASSERT_EQ(Shows(loaded), Shows(dispatcher)) << "frame " << frames;
    ASSERT_EQ(loaded.GetCommandCount(), dispatcher.GetCommandCount()) << "frame " << frames;
  }
  // At 4 frames a second, 10 s is 40 frames; the limit of 200 stops the loop after 50 s if a
  // command never ends.
  EXPECT_GT(frames, 40) << "the gun held its pitch 10 s";
  EXPECT_EQ(dispatcher.GetCommandCount(), 0u);
  // Index 1 is b; the last step has 6 for both coordinates.
  EXPECT_NEAR(Shows(loaded)[1], 6.0f, 1e-5f) << "the leg's end";
}

}  // namespace
