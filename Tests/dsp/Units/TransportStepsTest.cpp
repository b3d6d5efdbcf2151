// Units entering and leaving places on screen: open and closed fortifications, a rider carried in
// its truck, a gun on the tow bar behind it (straight, clamped, reversing across the half turn,
// facing away), unloading, and a tow saved in progress that goes on along the same track.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/FortificationCommands.h"
#include "dsp/Commands/TransportCommands.h"
#include "logic/Core/Angles.h"
#include "tests/dsp/SavedStepCmd.h"
#include "tests/dsp/Units/UnitStepFixture.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kHalfPi = kPi / 2.0f;

// The recording item that also answers its display point and notes waiting and lifts.
class RideController : public test::StepController {
 public:
  static constexpr const char* kTypeName = "class RideController";
  // The last test loads a dispatcher and casts its item controllers back to RideController, so the
  // factory has to know this class before anything is loaded.
  static void Register() {
    kv::PatternFactory<dsp::BaseController>::getInstance().Register<RideController>("RideController");
  }
  // The tests move a truck by writing to at, and this is where a command reads that point back.
  // The heading is kept apart in at[2].
  void GetPosition2D(float* a, float* b) override {
    *a = at[0];
    *b = at[1];
  }
  void SetPosition(const crvVec3* point) override { lifted = *point; }
  void SetWaitAnimation(bool wait) override { waits.push_back(wait); }
  // The reset goes into the same list as the clips, so a test can check its order against a stop.
  void ResetAnimation() override { clips.push_back(u"reset"); }
  // The height starts at -1, which no lift over the tests' flat ground at 0 gives, so an item that
  // was not lifted can be told apart.
  crvVec3 lifted{0.0f, -1.0f, 0.0f};
  std::vector<bool> waits;
};

class TransportSteps : public test::UnitStepTest {
 protected:
  void SetUp() override {
    test::UnitStepTest::SetUp();
    RideController::Register();
    // The queue is shared by the whole process, so commands from an earlier test are dropped
    // before this one starts.
    dsp::CmdQueue::getInstance()->Clear();
  }
  void TearDown() override {
    dsp::CmdQueue::getInstance()->Clear();
    test::UnitStepTest::TearDown();
  }
  // Puts a unit on screen with a RideController at a display place and heading. The returned
  // pointer stays usable because the unit keeps that controller.
  RideController* Add(int32_t id, const char16_t* prototype, float a, float b, float heading) {
    AddUnit(id, prototype);
    auto* item = new RideController();
    item->at[0] = a;
    item->at[1] = b;
    item->at[2] = heading;
    // SetItemController hands back the controller it replaces, the one AddUnit put in, and the
    // caller has to delete it.
    delete Unit(id).SetItemController(item);
    return item;
  }
  // Truck 1 pulls or carries unit 2 in every test that uses this. The first length is the bar from
  // the attachment point to the passenger, 0 for a rider; the second is how far behind the truck's
  // place that point lies.
  static std::unique_ptr<dsp::cmd::TransportLoading> Tow(float bar, float behind) {
    auto tow = std::make_unique<dsp::cmd::TransportLoading>();
    tow->m_nTransportLogicalUnitID = 1;
    tow->m_nTrailedLogicalUnitID = 2;
    tow->m_rPasengerDistance = bar;
    tow->m_rTransportDistance = behind;
    return tow;
  }
};

TEST_F(TransportSteps, AnOpenFortOnlyChangesTheSoundWordAClosedOneStopsTheUnitWaiting) {
  RideController* item = Add(1, u"Rifleman", 0.0f, 0.0f, 0.0f);
  // A command held on channel 0 shows whether the unit was stopped: the open fortification must
  // leave it there, the closed one must clear the channel.
  auto* held = new test::SavedStepCmd("held", 100);
  Unit(1).Set(0, held);
  dsp::cmd::FortOccupy open;
  open.m_nUnitID = 1;
  EXPECT_TRUE(Frame(open));
  EXPECT_EQ(Unit(1).Get(0), held) << "an open fortification leaves the unit's commands";
  EXPECT_TRUE(item->waits.empty());
  EXPECT_TRUE(item->clips.empty());

  dsp::cmd::FortOccupy closed;
  closed.m_nUnitID = 1;
  closed.m_bClosedFort = true;
  EXPECT_TRUE(Frame(closed));
  EXPECT_EQ(Unit(1).Get(0), nullptr);
  EXPECT_EQ(item->clips, (std::vector<std::u16string>{u"stop", u"reset"}));
  EXPECT_EQ(item->waits, std::vector<bool>{true});
  dsp::cmd::FortLeave leave;
  leave.m_nUnitID = 1;
  leave.m_bClosedFort = true;
  EXPECT_TRUE(Frame(leave));
  EXPECT_EQ(item->waits, (std::vector<bool>{true, false}));
  EXPECT_EQ(item->clips.back(), u"stand now") << "the default clip";
  // The channel does not own its command, so the test deletes what it made, after the closed
  // fortification has let go of it.
  delete held;
}

TEST_F(TransportSteps, ARiderIsCarriedAtTheAttachmentPointAboveTheGroundWithTheTrucksHeading) {
  Add(1, u"Launcher", 10.0f, 4.0f, 0.5f);
  RideController* rider = Add(2, u"Rifleman", 0.0f, 0.0f, 2.0f);
  auto ride = Tow(0.0f, 2.0f);
  ride->m_bEntryPassenger = true;
  EXPECT_FALSE(Frame(ride));
  EXPECT_EQ(Unit(2).Get(0), ride.get());
  EXPECT_EQ(Unit(2).Get(3), ride.get());
  EXPECT_EQ(rider->waits, std::vector<bool>{true});
  // The attachment point lies 2 behind the truck along its heading of 0.5: 10 - 0.878 * 2 is about
  // 8.245 and 4 - 0.479 * 2 about 3.041.
  const float a = 10.0f - std::cos(0.5f) * 2.0f;
  const float b = 4.0f - std::sin(0.5f) * 2.0f;
  // The item's world point has the display coordinates the other way round: x takes the second, z
  // the first, and y is the height.
  EXPECT_FLOAT_EQ(rider->lifted.x, b);
  EXPECT_FLOAT_EQ(rider->lifted.z, a);
  EXPECT_FLOAT_EQ(rider->lifted.y, 0.8f) << "the test's ground is flat at 0";
  // The heading 0.5 is the truck's; the rider's own 2.0 is overwritten.
  EXPECT_EQ(Shown(2), (std::vector<float>{a, b, 0.5f}));
  // An interruption (another command takes channel 0) ends it; the channels go back.
  ride->Interrupt(0);
  EXPECT_TRUE(Frame(ride));
  ride.reset();
  EXPECT_EQ(Unit(2).Get(0), nullptr);
  EXPECT_EQ(Unit(2).Get(3), nullptr);
}

TEST_F(TransportSteps, TheTowBarStartsAtTheTruckAndStaysWithinAQuarterTurnOfStraightBehind) {
  // The truck at the origin facing display heading 0; the gun's last point straight behind.
  RideController* truck = Add(1, u"Launcher", 0.0f, 0.0f, 0.0f);
  RideController* gun = Add(2, u"Howitzer", -3.0f, 0.0f, 0.0f);
  auto tow = Tow(3.0f, 0.0f);
  EXPECT_FALSE(Frame(tow));
  EXPECT_NEAR(gun->at[0], 3.0f * std::cos(kPi), 1e-5f) << "distance 0: the bar starts at the truck";
  // The gun's heading points along the bar from the truck to the gun. Straight behind may come out
  // as pi or -pi, the same direction, so the sign is dropped.
  EXPECT_NEAR(std::fabs(gun->at[2]), kPi, 1e-5f);
  // The gun's last point ahead and to the side: the bar is clamped to a quarter turn.
  tow->m_PassengerPointAtTheLastFrame[0] = 2.0f;
  tow->m_PassengerPointAtTheLastFrame[1] = 1.0f;
  EXPECT_FALSE(Frame(tow));
  // The point (2, 1) lies at about 0.46 rad, well over a quarter turn from straight behind at pi.
  // The bar stops at the nearer limit, pi/2, which puts the gun at 3 * sin(pi/2) = 3 on the second
  // axis.
  EXPECT_NEAR(gun->at[2], kHalfPi, 1e-5f);
  EXPECT_NEAR(gun->at[1], 3.0f, 1e-5f);
  // Facing away from the bar: the heading turned by pi.
  tow->m_bFrontTransport = true;
  tow->m_PassengerPointAtTheLastFrame[0] = -3.0f;
  tow->m_PassengerPointAtTheLastFrame[1] = 0.0f;
  EXPECT_FALSE(Frame(tow));
  // The bar is back at pi, and the added pi makes a full turn. Wrapping the angle lets 0 and 2 pi
  // compare as equal.
  EXPECT_NEAR(logic::WrapAngle(gun->at[2], kPi), 0.0f, 1e-5f);
  (void)truck;
}

TEST_F(TransportSteps, AReversingTruckTurnsTheGunAtMostPointThreeRadASecondTheShortWayAcrossPi) {
  // Heading pi - 0.1 to ideal -pi + 0.2: the short way is +0.3 across pi.
  RideController* truck = Add(1, u"Launcher", 0.0f, 0.0f, 0.0f);
  RideController* gun = Add(2, u"Howitzer", -3.0f, 0.0f, kPi - 0.1f);
  auto tow = Tow(3.0f, 0.0f);
  // The ideal vector keeps the sine first and the cosine second, so the angle read back from it is
  // -pi + 0.2.
  tow->m_rIdealPassengerVector[0] = std::sin(-kPi + 0.2f);
  tow->m_rIdealPassengerVector[1] = std::cos(-kPi + 0.2f);
  EXPECT_FALSE(Frame(tow));
  EXPECT_NEAR(tow->m_rIdealPassengerAngle, -kPi + 0.2f, 1e-5f);
  // The first frame places the gun along the bar, so its heading is put back to the starting value
  // before the turn is measured.
  gun->at[2] = kPi - 0.1f;
  // The gap of 0.3 closes in four frames of 0.075, since 0.3 rad a second times a quarter second
  // is 0.075. Then pi - 0.1 + 0.3 is the same direction as -pi + 0.2, and the fifth frame must
  // hold it without overshooting.
  const std::vector<float> expected = {kPi - 0.1f + 0.075f, kPi - 0.1f + 0.15f, kPi - 0.1f + 0.225f, -kPi + 0.2f,
                                       -kPi + 0.2f};
  for (float want : expected) {
    truck->at[0] -= 0.5f;  // backwards along its heading
    EXPECT_FALSE(Frame(tow));
    EXPECT_NEAR(logic::WrapAngle(gun->at[2] - want, kPi), 0.0f, 1e-4f) << "a quarter second is 0.075 rad";
  }
}

TEST_F(TransportSteps, UnloadingATowedGunStopsItsFollowingInfantryIsPutDownWhereItGetsOut) {
  Add(1, u"Launcher", 0.0f, 0.0f, 0.0f);
  RideController* gun = Add(2, u"Howitzer", -3.0f, 0.0f, 0.0f);
  RideController* soldier = Add(3, u"Rifleman", 0.0f, 0.0f, 0.0f);
  auto tow = Tow(3.0f, 0.0f);
  EXPECT_FALSE(Frame(tow));
  auto* held = new test::SavedStepCmd("held", 100);
  Unit(2).Set(3, held);
  // The number of placements so far is kept, so that any later move of the gun by the unloading
  // would show.
  const int placed = gun->placed;
  dsp::cmd::TransportLeaving unhook;
  unhook.m_nTransportLogicalUnitID = 1;
  unhook.m_nTrailedLogicalUnitID = 2;
  // A position far away is given although the gun is not infantry; it must have no effect on where
  // the gun stands.
  unhook.m_PassengerPosition[0] = 50.0f;
  EXPECT_TRUE(Frame(unhook));
  EXPECT_EQ(Unit(2).Get(0), nullptr) << "the tow lost its channel";
  EXPECT_EQ(Unit(2).Get(3), held) << "only channel 0 stops";
  EXPECT_EQ(gun->placed, placed) << "the gun stays where it is shown";
  EXPECT_TRUE(Frame(tow)) << "interrupted";
  delete held;

  dsp::cmd::TransportLeaving out;
  out.m_nTransportLogicalUnitID = 1;
  out.m_nTrailedLogicalUnitID = 3;
  out.m_bInfantry = true;
  out.m_PassengerPosition[0] = 7.0f;
  out.m_PassengerPosition[1] = 2.0f;
  out.m_PassengerPosition[2] = 0.25f;
  EXPECT_TRUE(Frame(out));
  // The logic position (7, 2) with heading 0.25 is shown with its coordinates swapped and its
  // heading taken from a quarter turn: (2, 7) and pi/2 - 0.25.
  EXPECT_EQ(Shown(3), (std::vector<float>{2.0f, 7.0f, kHalfPi - 0.25f}));
  EXPECT_FLOAT_EQ(soldier->at[0], 2.0f);
  EXPECT_EQ(soldier->waits, std::vector<bool>{false});
  EXPECT_EQ(soldier->clips.back(), u"stand now");
}

TEST_F(TransportSteps, MissingUnitsEndTheCommandsAtOnce) {
  dsp::cmd::FortOccupy occupy;
  dsp::cmd::FortLeave leave;
  dsp::cmd::TransportLeaving leaving;
  dsp::cmd::TransportLoading loading;
  // Nothing was added to the dispatcher, so each default-built command fails to find its units. It
  // has to return true both for that and for having no dispatcher at all, or it would stay among
  // the running commands for good.
  for (dsp::CmdBase* command : std::initializer_list<dsp::CmdBase*>{&occupy, &leave, &leaving, &loading}) {
    EXPECT_TRUE(command->Process(&dispatcher));
    EXPECT_TRUE(command->Process(nullptr));
  }
  EXPECT_EQ(loading.m_Bucket, 1);
}

TEST_F(TransportSteps, ATowSavedInProgressGoesOnAlongTheSameTrack) {
  Add(1, u"Launcher", 0.0f, 0.0f, 0.0f);
  Add(2, u"Howitzer", -3.0f, 0.0f, 0.3f);
  // The queue takes a raw pointer, so the unique_ptr gives the command up here and must not delete
  // it later.
  auto* tow = Tow(3.0f, 1.0f).release();
  tow->m_rIdealPassengerVector[0] = 1.0f;
  dsp::CmdQueue::getInstance()->PushLocked(tow);
  // The truck drives a curve forward, then backs up.
  auto drive = [](dsp::CmdDispatcher& on, int frame) {
    auto* truck = static_cast<RideController*>(on.GetUnitEntity(1)->GetItemController());
    // The movement depends on nothing but the frame number and the truck's own place, so two
    // trucks that start alike stay alike when each is driven once a frame.
    const float step = frame < 12 ? 0.5f : -0.5f;
    truck->at[2] += frame < 12 ? 0.05f : 0.0f;
    truck->at[0] += std::cos(truck->at[2]) * step;
    truck->at[1] += std::sin(truck->at[2]) * step;
  };
  // Saving after 8 frames falls inside the curve. The backing up starts at frame 12, so the
  // reversing runs entirely on the loaded state.
  for (int frame = 0; frame < 8; ++frame) {
    drive(dispatcher, frame);
    crv::getEngineTimer()->update();
    dispatcher.ProcessCommands();
  }
  ASSERT_EQ(dispatcher.GetCommandCount(), 1u);
  kv::kvMemStream stream;
  ASSERT_TRUE(test::SaveDispatcher(dispatcher, stream));
  dsp::CmdDispatcher loaded;
  ASSERT_TRUE(test::LoadDispatcher(stream, loaded));
  ASSERT_EQ(loaded.GetCommandCount(), 1u);
  EXPECT_NE(loaded.GetUnitEntity(2)->Get(0), nullptr) << "the tow holds the gun's channel again";
  for (int frame = 8; frame < 24; ++frame) {
    drive(dispatcher, frame);
    drive(loaded, frame);
    // One timer update serves both dispatchers; a second one between them would give the loaded
    // tow a different frame time.
    crv::getEngineTimer()->update();
    dispatcher.ProcessCommands();
    loaded.ProcessCommands();
    const auto* want = static_cast<RideController*>(dispatcher.GetUnitEntity(2)->GetItemController());
    const auto* got = static_cast<RideController*>(loaded.GetUnitEntity(2)->GetItemController());
    // The floats are compared exactly: both tows do the same arithmetic on the same input, so any
    // difference comes from state that saving lost or changed.
    ASSERT_EQ(std::vector<float>(got->at, got->at + 3), std::vector<float>(want->at, want->at + 3)) << frame;
  }
}

}  // namespace
