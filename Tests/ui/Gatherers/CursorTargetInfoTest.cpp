// The cursor probe over display unit entities: the nearest unit within its selection radius (three
// times it and at least 20 over the minimap), a requested company's first unit, the picked entity
// of either table, and the company's record from the companies gatherer.
#include <gtest/gtest.h>

#include <memory>

#include "dsp/Commands/BaseController.h"
#include "dsp/Display/DisplayServices.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Combatant.h"
#include "logic/Combat/Company.h"
#include "logic/Units/Unit.h"
#include "tests/ui/Gatherers/GathererClock.h"
#include "ui/Gatherers/CompaniesGatherer.h"
#include "ui/Gatherers/CursorTargetInfo.h"

namespace {

// An item that stands at a fixed map point.
class PlacedItem : public dsp::BaseController {
 public:
  PlacedItem(float a, float b) : m_a(a), m_b(b) {}
  void GetPosition2D(float* a, float* b) override {
    *a = m_a;
    *b = m_b;
  }

 private:
  float m_a;
  float m_b;
};

class CursorTargetInfoTest : public testing::Test {
 protected:
  CursorTargetInfoTest() {
    const int32_t owner = state.AddCombatant(std::make_unique<logic::Combatant>(0));
    for (int32_t* id : {&near, &far}) {
      *id = state.AddCompany(std::make_unique<logic::Company>(), owner, -1);
      state.AddUnit(std::make_unique<logic::Unit>(), *id);
    }
    companies.Gather(state);
    clock.Set(10.0);
  }
  // A unit entity of the company (prototypes: the dummies, selection radius 1) at the map point
  // (x, y), which its item shows at the display point (y, x).
  void AddEntity(int32_t id, int32_t companyID, float x, float y) {
    auto entity = std::make_unique<dsp::UnitEntity>();
    entity->m_companyID = companyID;
    entity->m_combatantID = 0;
    delete entity->SetItemController(new PlacedItem(y, x));
    ASSERT_NE(dispatcher.AddUnitEntity(std::move(entity), id), nullptr);
  }
  // The next probe: the clock moves on by more than its interval first.
  void Probe(float x, float y, bool wide) {
    now += 0.06;
    clock.Set(now);
    cursor.SetCursorPoint(x, y, wide);
    cursor.Update(dispatcher);
  }

  gatherer_test::TestClock clock;
  double now = 10.0;
  logic::CombatState state;
  gatherer::CompaniesBase companies;
  dsp::CmdDispatcher dispatcher;
  CursorTargetInfo cursor{&companies};
  int32_t near = -1;
  int32_t far = -1;
};

TEST_F(CursorTargetInfoTest, TheNearestUnitWithinItsRadiusWinsAndTheMinimapWidensTheSearch) {
  AddEntity(4, near, 100.0f, 100.0f);
  AddEntity(5, far, 100.8f, 100.0f);
  AddEntity(6, far, 115.0f, 100.0f);
  Probe(100.3f, 100.0f, false);
  EXPECT_EQ(cursor.m_foundEntityID, 4);
  EXPECT_EQ(cursor.m_companyID, near);
  EXPECT_EQ(cursor.m_entityID, 4);
  Probe(100.6f, 100.0f, false);
  EXPECT_EQ(cursor.m_foundEntityID, 5);
  // 14 away: beyond the radius of 1, within the wide search's 20.
  Probe(129.0f, 100.0f, false);
  EXPECT_EQ(cursor.m_foundEntityID, -1);
  EXPECT_EQ(cursor.m_companyID, -1);
  Probe(129.0f, 100.0f, true);
  EXPECT_EQ(cursor.m_foundEntityID, 6);
  Probe(136.0f, 100.0f, true);
  EXPECT_EQ(cursor.m_foundEntityID, -1);
}

TEST_F(CursorTargetInfoTest, ARequestedCompanyWinsOverTheNearestUnit) {
  AddEntity(4, near, 100.0f, 100.0f);
  AddEntity(5, far, 300.0f, 300.0f);
  cursor.m_requestedCompanyID = far;
  Probe(100.0f, 100.0f, false);
  EXPECT_EQ(cursor.m_foundEntityID, 5);
  EXPECT_EQ(cursor.m_companyID, far);
  EXPECT_EQ(cursor.m_groupID, companies.Find(far, false)->groupID);
  // A company without a record leaves the picked entity.
  cursor.m_requestedCompanyID = 99999;
  cursor.m_pickedEntityID = -1;
  Probe(100.0f, 100.0f, false);
  EXPECT_EQ(cursor.m_foundEntityID, -1);
}

TEST_F(CursorTargetInfoTest, APickedNegativeIdReadsTheSecondTableAndProbesComeAtMostTwentyTimesASecond) {
  auto scene = std::make_unique<dsp::UnitEntity>();
  scene->m_companyID = near;
  scene->m_prototypeID = 12;
  dsp::UnitEntity* stored = dispatcher.AddUnitEntity(std::move(scene), -3);
  ASSERT_NE(stored, nullptr);
  ASSERT_EQ(dispatcher.GetUnitEntity(-3), stored);
  EXPECT_EQ(dispatcher.GetUnitEntity(3), nullptr);
  EXPECT_EQ(dispatcher.GetUnitEntity(-40), nullptr);
  cursor.m_pickedEntityID = -3;
  Probe(0.0f, 0.0f, false);
  EXPECT_EQ(cursor.m_foundEntityID, -3);
  EXPECT_EQ(cursor.m_unitPrototypeID, 12);
  EXPECT_EQ(cursor.m_companyID, near);

  // Within 0.05 s of the last probe nothing changes.
  cursor.m_pickedEntityID = -1;
  clock.Set(now + 0.02);
  cursor.Update(dispatcher);
  EXPECT_EQ(cursor.m_foundEntityID, -3);
  Probe(0.0f, 0.0f, false);
  EXPECT_EQ(cursor.m_foundEntityID, -1);
}

}  // namespace
