// The paratroopers on screen: the jump as the plane passes, the height the fall starts at, the
// sinking pair of parachute and trooper, the landing and the parachute's collapse, and what the
// trooper does when the back end gives him no parachute or no carrier.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dsp/Commands/ParatrooperCommand.h"
#include "tests/dsp/Aircraft/AircraftStepFixture.h"

namespace {

using test::AirItem;

// Each test builds a command with Trooper(), steps it with Frame(), and reads the outcome from the
// dispatcher's entities and the recording in graphics. Frame() returns false while the command
// still has work and true once it has ended. The expected heights imply 250 ms a frame: a 2000 ms
// fall from 80 is at 40 after four further frames and at 0 after eight.
class ParatrooperSteps : public test::AircraftStepTest {
 protected:
  void SetUp() override {
    // The base set-up has to come first, because the dispatcher used below belongs to the base
    // fixture.
    test::AircraftStepTest::SetUp();
    // The plane, 100 above the ground at the trooper's landing point.
    dsp::UnitEntity* plane = dispatcher->AddUnitEntity(std::make_unique<dsp::UnitEntity>(), 50);
    auto* item = new AirItem();
    item->current.translation = {0.0f, 100.0f, 0.0f};
    plane->SetItemController(item);
  }
  // Trooper 8 landing at the logic point (0, 0) after 2 s of fall, from 0.8 of the plane's height.
  std::unique_ptr<dsp::Paratrooper> Trooper(int32_t delay = 0, int32_t fall = 2000) {
    auto trooper = std::make_unique<dsp::Paratrooper>();
    trooper->m_zLogicalID = 8;
    trooper->m_zLogicalCompanyID = 2;
    trooper->m_zPrototypeID = UnitIndex(u"Trooper");
    trooper->m_nPlaneID = 50;
    trooper->m_nFallDuration = fall;
    trooper->m_fHeightFactor = 0.8f;
    trooper->m_nDelay = delay;
    return trooper;
  }
  // Call this only once the unit exists: the entity is dereferenced unchecked, and before the jump
  // the lookup for trooper 8 gives null.
  dsp::BaseController* ItemOf(int32_t unit) { return dispatcher->GetUnitEntity(unit)->GetItemController(); }
};

TEST_F(ParatrooperSteps, WithoutADelayHeJumpsAtOnceFromTheShareOfThePlanesHeight) {
  auto trooper = Trooper();
  EXPECT_FALSE(Frame(trooper));
  ASSERT_NE(dispatcher->GetUnitEntity(8), nullptr);
  ASSERT_NE(graphics->carrier, nullptr);
  EXPECT_EQ(ItemOf(8), graphics->carrier) << "the pair is the entity's item";
  EXPECT_EQ(graphics->carrier->nodes, std::vector<int32_t>{41}) << "at the root node, following it";
  EXPECT_EQ(graphics->models, (std::vector<std::u16string>{u"trooper.mdl", u"parachute.mdl"}));
  EXPECT_EQ(graphics->parachuteClips, (std::vector<std::string>{"2 now", "0 queued"}));
  ASSERT_EQ(graphics->carrier->heights.size(), 1u);
  // The plane's height times the factor: 100 * 0.8 = 80.
  EXPECT_FLOAT_EQ(graphics->carrier->heights[0], 80.0f);
  EXPECT_EQ(Logged(u"No plane for falling paratroopers."), 0u);
}

// A delay of 500 ms is used up by the third frame, at 0, 250 and 500 ms, so the first two must
// leave no entity behind.
TEST_F(ParatrooperSteps, HeWaitsHisDelayBeforeHeJumps) {
  auto trooper = Trooper(500);
  EXPECT_FALSE(Frame(trooper));
  EXPECT_FALSE(Frame(trooper));
  EXPECT_EQ(dispatcher->GetUnitEntity(8), nullptr) << "not shown before the jump";
  EXPECT_FALSE(Frame(trooper));
  EXPECT_NE(dispatcher->GetUnitEntity(8), nullptr);
}

TEST_F(ParatrooperSteps, WithThePlaneGoneTheFallStartsAHundredUpAndTheErrorIsLogged) {
  dispatcher->DestroyUnitEntity(50);
  auto trooper = Trooper();
  EXPECT_FALSE(Frame(trooper));
  // The fallback height is used as it is; were the height factor applied to it, this would be 80.
  EXPECT_FLOAT_EQ(graphics->carrier->heights.at(0), 100.0f);
  EXPECT_EQ(Logged(u"No plane for falling paratroopers."), 1u);
}

TEST_F(ParatrooperSteps, ThePairSinksToTheGroundThenTheTrooperStandsAndTheParachuteCollapsesAndGoes) {
  auto trooper = Trooper();
  EXPECT_FALSE(Frame(trooper));
  for (int frame = 0; frame < 4; ++frame) EXPECT_FALSE(Frame(trooper));
  EXPECT_FLOAT_EQ(graphics->carrier->heights.back(), 40.0f) << "halfway down halfway through";
  for (int frame = 0; frame < 4; ++frame) EXPECT_FALSE(Frame(trooper));
  EXPECT_FLOAT_EQ(graphics->carrier->heights.back(), 0.0f);
  // The trooper's own item, noted while the carrier is still the entity's item, so that the swap
  // on landing can be checked.
  AirItem* man = graphics->items[0];
  EXPECT_FALSE(Frame(trooper)) << "landed; the parachute collapses";
  EXPECT_EQ(ItemOf(8), man);
  EXPECT_EQ(trooper->m_pParachute, graphics->carrier);
  EXPECT_EQ(graphics->carrier->clips, std::vector<std::string>{"1 now"});
  EXPECT_FALSE(Frame(trooper)) << "still collapsing";
  // A clip of -1 tells the step that the collapse has finished; until then the command keeps
  // running and holds on to the parachute.
  graphics->carrier->clip = -1;
  EXPECT_TRUE(Frame(trooper));
  EXPECT_EQ(trooper->m_pParachute, nullptr);
  EXPECT_EQ(graphics->removed, 1);
}

TEST_F(ParatrooperSteps, AFallShorterThanAFrameStartsAtItsHeightAndLandsInTheNextFrame) {
  auto trooper = Trooper(0, 100);
  EXPECT_FALSE(Frame(trooper));
  EXPECT_FLOAT_EQ(graphics->carrier->heights.at(0), 80.0f);
  EXPECT_FALSE(Frame(trooper));
  // Phase 20 is the one reached on landing, with the collapse still to run, which is why Frame()
  // has just returned false.
  EXPECT_EQ(trooper->m_Phase, 20u);
  EXPECT_EQ(ItemOf(8), graphics->items[0]);
}

TEST_F(ParatrooperSteps, ADirectionWithASidewaysPartGlidesInFromAsFarBesideAsAbove) {
  auto trooper = Trooper();
  // Sideways and downward parts are now equal, so a start 80 up lies 80 back along x, at 0 - 80 =
  // -80, and the glide ends at the landing point.
  trooper->m_vVelocity[0] = 1.0f;
  EXPECT_FALSE(Frame(trooper));
  EXPECT_FLOAT_EQ(graphics->carrier->at.y, 80.0f);
  EXPECT_FLOAT_EQ(graphics->carrier->at.x, -80.0f);
  EXPECT_FLOAT_EQ(graphics->carrier->at.z, 0.0f);
}

// The first pass has a fall time of 0, the second a direction with no downward part. Either could
// end up as a divisor, hence the check that the height stays finite.
TEST_F(ParatrooperSteps, WithoutAWayDownOrATimeForItHeLandsAtOnce) {
  for (bool level : {false, true}) {
    SCOPED_TRACE(level);
    auto trooper = Trooper(0, level ? 2000 : 0);
    if (level) trooper->m_vVelocity[1] = 0.0f;
    EXPECT_FALSE(Frame(trooper));
    EXPECT_EQ(trooper->m_Phase, 20u);
    EXPECT_EQ(ItemOf(8), graphics->items.at(0));
    EXPECT_TRUE(std::isfinite(graphics->carrier->at.y));
    // Unit 8 and the recorded items are cleared so that items.at(0) in the second pass is the new
    // trooper's item.
    dispatcher->DestroyUnitEntity(8);
    graphics->items.clear();
  }
}

TEST_F(ParatrooperSteps, WithoutAParachuteOrACarrierHeStandsAtHisLandingPoint) {
  graphics->carriers = false;
  auto trooper = Trooper();
  EXPECT_TRUE(Frame(trooper));
  ASSERT_NE(dispatcher->GetUnitEntity(8), nullptr);
  EXPECT_EQ(ItemOf(8), graphics->items.at(0)) << "his own item";
  EXPECT_EQ(graphics->removed, 1) << "the parachute no carrier took";
  EXPECT_EQ(static_cast<AirItem*>(ItemOf(8))->current.translation, (crvVec3{0.0f, 0.0f, 0.0f}));
  // A parachute item left undeleted would raise this count above 2.
  EXPECT_EQ(AirItem::alive, 2) << "the plane and the trooper";
}

TEST_F(ParatrooperSteps, ALandingWithoutTheCarrierEndsAndLeavesTheEntityItsItem) {
  auto trooper = Trooper(0, 100);
  EXPECT_FALSE(Frame(trooper));
  auto* stranger = new AirItem();
  // SetItemController hands back the item it replaces, and the caller must delete it. Here that is
  // the carrier, so the landing finds another item in its place and must leave it alone.
  delete dispatcher->GetUnitEntity(8)->SetItemController(stranger);
  EXPECT_TRUE(Frame(trooper));
  EXPECT_EQ(ItemOf(8), stranger);
}

}  // namespace
