// The paratroop orders: the second stage drops the company under the flagged combatant with every
// soldier under the parachute prototype, or changes nothing; landing hands it to the ordering
// combatant and sends the soldiers to their slots; the falling order keeps the soldiers' own
// prototypes through saving and loading, and answers to its task force's name.
#include <gtest/gtest.h>

#include <typeinfo>
#include <vector>

#include "logic/Combat/BattleRules.h"
#include "logic/Combat/Company.h"
#include "logic/Movement/TrafficController.h"
#include "logic/Orders/ParatroopOrders.h"
#include "logic/Orders/SupportCommands.h"
#include "logic/Units/PrototypeSerializer.h"
#include "logic/Units/Unit.h"
#include "tests/logic/Orders/ArchiveRoundTrip.h"
#include "tests/logic/Orders/SupportFixture.h"
#include "zorez/Factory/PatternFactory.h"
#include "zorez/Text/StringId.h"

namespace {

using logic::order::Parashute;
using logic::order::ParashuteDeliverySecondStage;
using logic::order::ParashuteLanded;

// Runs a paratroop drop against the real game state in cs and checks what each order leaves there.
// CallDrop applies the command, SecondStage clones the last order queued on the aircraft's group,
// and initializing that clone creates company 2000 with its own two queued orders, the last of
// which the landing test clones in turn. A successful drop needs the combatant added with
// AddCombatant(1) before the stage is initialized. The serialization test at the end uses no
// fixture and works on orders it builds by hand.
class ParatroopTest : public support_test::SupportTest {
 protected:
  // A drop called by owner: the aircraft company with its two delivery orders.
  const logic::Company& CallDrop(int32_t combatantID = -2) {
    logic::cmd::control::Parashute drop;
    // The default of -2 selects owner, which leaves -1 free to be passed through as an id in its
    // own right.
    drop.m_combatantID = combatantID == -2 ? owner : combatantID;
    drop.m_companyID = 2000;
    drop.m_position = {90.0f, 60.0f, 0.5f};
    drop.m_sPrototypeName = support_test::kParatroopers;
    drop.Apply(cs);
    // Ids are handed out in ascending order, so the newest company is the one just below the next
    // id. This holds only while the aircraft company is the last one Apply creates; company 2000
    // does not exist until the second stage runs.
    return *cs.GetCompany(cs.m_nextCompanyID - 1);
  }
  // The aircraft group's second stage, as the tactics layer initialises it: a clone.
  std::unique_ptr<ParashuteDeliverySecondStage> SecondStage(const logic::Company& aircraft) {
    // The second stage is the last order in the queue. Working on a clone leaves the queued order
    // untouched, so one aircraft can supply several independent stages.
    const auto& orders = cs.GetGroup(aircraft.m_groupID)->m_Orders.orders();
    auto clone = orders.back()->clone();
    // release() gives up ownership before the cast, so the returned pointer is the clone's sole
    // owner.
    return std::unique_ptr<ParashuteDeliverySecondStage>(dynamic_cast<ParashuteDeliverySecondStage*>(clone.release()));
  }
};

TEST_F(ParatroopTest, TheSecondStageDropsTheCompanyUnderTheFlaggedCombatant) {
  const int32_t flagged = AddCombatant(1);
  Tracker().insertCombatant(owner).companyLimit = 10;  // paratroops in the air count against it
  const logic::Company& aircraft = CallDrop();
  // Copied before the stage runs, so the dropped company's group can be compared with the group
  // the aircraft had at that moment.
  const int32_t aircraftGroup = aircraft.m_groupID;
  auto stage = SecondStage(aircraft);
  ASSERT_EQ(stage->initialize(aircraftGroup), 1);
  EXPECT_TRUE(stage->m_initialized);
  EXPECT_EQ(stage->m_companyID, 2000);
  EXPECT_EQ(aircraft.m_companyState & 0x800u, 0u) << "the drop has begun";

  const logic::Company* company = cs.GetCompany(2000);
  ASSERT_NE(company, nullptr);
  EXPECT_EQ(company->m_combatantID, flagged) << "until it lands";
  EXPECT_EQ(company->GetPrototype()->name, support_test::kParatroopers);
  // An exact comparison rather than a mask test: any further state bit set on the new company
  // fails here.
  EXPECT_EQ(company->m_companyState, 4u);
  EXPECT_EQ(Tracker().getCombatantInfo(owner)->paratroopsInFlight.count(2000), 1u) << "in the air";
  ASSERT_EQ(company->m_units.size(), 4u);
  for (int32_t unitID : company->m_units) {
    const logic::Unit* unit = cs.GetUnit(unitID);
    EXPECT_EQ(unit->getPrototype()->name, u"SupportTest Parachute");
    EXPECT_NE(unit->m_abilitiesMask & 4u, 0u) << "no damage while falling";
    // Distance is measured in the plane only, ignoring height. A soldier at (110, 80) is about
    // 28.3 from the drop point and passes; one at (115, 80) is about 32.0 away and fails.
    EXPECT_LT(std::hypot(unit->m_position.x - 90.0f, unit->m_position.y - 60.0f), 30.0f) << "near the drop point";
  }

  const logic::Group* group = cs.GetGroup(company->m_groupID);
  ASSERT_NE(group, nullptr);
  EXPECT_NE(company->m_groupID, aircraftGroup);
  const auto& orders = group->m_Orders.orders();
  ASSERT_EQ(orders.size(), 2u);
  // A pointer dynamic_cast yields null on a type mismatch, so the assertions below must come
  // before any field is read. Falling has to be first and landing last, because the landing test
  // relies on back().
  const auto* falling = dynamic_cast<const Parashute*>(orders.front().get());
  const auto* landed = dynamic_cast<const ParashuteLanded*>(orders.back().get());
  ASSERT_NE(falling, nullptr);
  ASSERT_NE(landed, nullptr);
  EXPECT_EQ(falling->m_ProtoName, support_test::kParatroopers);
  EXPECT_EQ(falling->m_combatantID, owner);
  EXPECT_EQ(falling->m_planeCompanyID, aircraft.m_companyID);
  EXPECT_EQ(falling->m_companyPrototype, company->GetPrototype());
  ASSERT_EQ(falling->m_unitPrototypes.size(), 4u);
  for (int32_t unitID : company->m_units) {
    // Asserted before at(), which would throw on a missing unit id.
    ASSERT_EQ(falling->m_unitPrototypes.count(unitID), 1u);
    EXPECT_EQ(falling->m_unitPrototypes.at(unitID)->name, u"SupportTest Para") << "the soldier's own prototype";
  }
  EXPECT_TRUE(landed->m_prolonged);
  EXPECT_EQ(landed->m_combatantID, owner);
  EXPECT_EQ(landed->m_companies, (std::list<int32_t>{2000}));
  // Both formations stand on one anchor with one heading (the aircraft's).
  const logic::Shape& dropShape = falling->getCompanyShape(2000);
  const logic::Shape& landingShape = landed->getCompanyShape(2000);
  EXPECT_EQ(dropShape.getPosition(), landingShape.getPosition());
  EXPECT_EQ(dropShape.getDirection(), cs.GetUnit(aircraft.m_units.front())->m_position.heading);
}

TEST_F(ParatroopTest, NoFlaggedCombatantANegativeOneOrAnUnknownPrototypeDropsNothing) {
  const logic::Company& aircraft = CallDrop();
  // Taken after the aircraft company exists, so any id used up by a refused stage shows in the
  // comparison at the end.
  const int32_t nextCompany = cs.m_nextCompanyID;
  // This case must run before AddCombatant(1) below; with a flagged combatant present, the refusal
  // would no longer be for the lack of one.
  auto noFlag = SecondStage(aircraft);
  EXPECT_EQ(noFlag->initialize(aircraft.m_groupID), 0);
  EXPECT_FALSE(noFlag->m_initialized);

  // From here the flag is in place, so each remaining refusal comes from the single field changed
  // on its clone.
  AddCombatant(1);
  auto nobody = SecondStage(aircraft);
  nobody->m_combatantID = -1;
  EXPECT_EQ(nobody->initialize(aircraft.m_groupID), 0);
  auto unknown = SecondStage(aircraft);
  unknown->m_CompanyProtoName = u"SupportTest no such paratroopers";
  EXPECT_EQ(unknown->initialize(aircraft.m_groupID), 0);

  EXPECT_EQ(cs.m_nextCompanyID, nextCompany);
  EXPECT_EQ(cs.GetCompany(2000), nullptr);
  EXPECT_NE(aircraft.m_companyState & 0x800u, 0u) << "left as it was";
}

TEST_F(ParatroopTest, LandingHandsTheCompanyOverAndSendsTheSoldiersToTheirSlots) {
  AddCombatant(1);
  Tracker().insertCombatant(owner).companyLimit = 10;
  const logic::Company& aircraft = CallDrop();
  ASSERT_EQ(SecondStage(aircraft)->initialize(aircraft.m_groupID), 1);
  const logic::Company* company = cs.GetCompany(2000);
  auto landed = cs.GetGroup(company->m_groupID)->m_Orders.orders().back()->clone();
  // The expected slots are read before the landing is initialized, so nothing it changes can shift
  // them. Slot i belongs to the i-th entry of m_units.
  std::vector<logic::Position> slots;
  for (size_t i = 0; i < company->m_units.size(); ++i)
    slots.push_back(landed->getCompanyShape(2000).getUnitPosition(static_cast<int32_t>(i)));

  // Establishes that the company is still counted as in flight; without this, the empty check
  // after landing could pass trivially.
  ASSERT_EQ(Tracker().getCombatantInfo(owner)->paratroopsInFlight.count(2000), 1u);
  // No group id is needed: with -1 the order still finds its company through its own m_companies.
  ASSERT_EQ(landed->initialize(-1), 1);
  EXPECT_TRUE(landed->m_initialized);
  EXPECT_EQ(company->m_combatantID, owner);
  EXPECT_TRUE(Tracker().getCombatantInfo(owner)->paratroopsInFlight.empty()) << "landed";
  // The group is looked up again through the company rather than kept from before, so the check
  // holds even if landing changes the group.
  EXPECT_EQ(cs.GetGroup(company->m_groupID)->m_companies, (std::list<int32_t>{2000}));
  size_t i = 0;
  for (int32_t unitID : company->m_units) {
    const logic::TrafficController::UnitData& record = cs.m_trafficCtrlr->getUnitData(unitID);
    // Being 0.6 off on both axes gives about 0.85 and passes; 0.8 on both gives about 1.13 and
    // fails.
    EXPECT_LT(std::hypot(record.originalIdealDest.x - slots[i].x, record.originalIdealDest.y - slots[i].y), 1.0f)
        << "slot " << i;
    ++i;
  }

  // A company gone before the landing is skipped.
  ParashuteLanded late;
  late.m_combatantID = owner;
  late.m_companies = {4242};
  EXPECT_EQ(late.initialize(-1), 1);
}

// A saved game in small: the prototype store first, then the order that refers to it.
struct SavedOrder {
  logic::PrototypeSerializer store;
  Parashute order;
  void Serialize(kv::Archive& ar) { ar.Member("logic::PrototypeSerializer()", store).Member("order", order); }
};

TEST(ParashuteOrder, ItsMapRoundTripsInAscendingUnitIdAndItLoadsUnderTheTaskForcesName) {
  // A plain TEST has no fixture to set anything up, so the prototypes are registered here before
  // the lookups.
  support_test::RegisterPrototypes();
  const logic::UnitPrototype* para = logic::GetUnitPrototype(u"SupportTest Para", false);
  const logic::UnitPrototype* chute = logic::GetUnitPrototype(u"SupportTest Parachute", false);
  ASSERT_NE(para, nullptr);
  ASSERT_NE(chute, nullptr);
  for (bool simple : {false, true}) {
    SCOPED_TRACE(simple);
    SavedOrder sentGame;
    Parashute& sent = sentGame.order;
    sent.setProtoName(u"Paras");
    sent.m_combatantID = 2;
    sent.m_planeCompanyID = 1003;
    // The ids are given out of order, and 7 and 5 share one prototype, so the load must restore a
    // shared reference as well as the 3, 5, 7 sequence.
    sent.m_unitPrototypes = {{7, para}, {3, chute}, {5, para}};
    sent.m_companyPrototype = logic::GetCompanyPrototype(support_test::kParatroopers);
    SavedOrder readGame;
    ASSERT_TRUE(order_test::Load(order_test::Save(sentGame, simple), readGame, simple));
    const Parashute& read = readGame.order;
    EXPECT_EQ(read.m_ProtoName, u"Paras");
    EXPECT_EQ(read.m_combatantID, 2);
    EXPECT_EQ(read.m_planeCompanyID, 1003);
    std::vector<int32_t> keys;
    for (const auto& [key, prototype] : read.m_unitPrototypes) {
      keys.push_back(key);
      // Compares pointers: loading must resolve to the same registered prototype object, not to an
      // equal copy.
      EXPECT_EQ(prototype, sent.m_unitPrototypes.at(key)) << key;
    }
    EXPECT_EQ(keys, (std::vector<int32_t>{3, 5, 7}));
    EXPECT_EQ(read.m_companyPrototype, sent.m_companyPrototype);
  }
  // A map larger than a company could hold is refused as it is read.
  const int32_t cap = logic::BattleRules::m_nMaxCompanyUnits;
  // Tests both sides of the limit. Ids 0 to cap - 1 make exactly cap entries and must load; one
  // more entry must make Load return false.
  for (int32_t count : {cap, cap + 1}) {
    SavedOrder big;
    for (int32_t id = 0; id < count; ++id) big.order.m_unitPrototypes[id] = para;
    SavedOrder read;
    EXPECT_EQ(order_test::Load(order_test::Save(big), read), count == cap) << count;
  }
  // The lookup name carries the "class " prefix and the taskforce namespace, although the C++ type
  // lives in logic::order. Saved data that uses this name depends on the registration keeping it.
  std::unique_ptr<logic::order::OrderBase> loaded(kv::PatternFactory<logic::order::OrderBase>::getInstance().CreateById(
      StringId::Of("class logic::taskforce::Parashute")));
  ASSERT_NE(loaded, nullptr);
  // typeid of the dereferenced pointer gives the dynamic type, so a base or derived class would
  // fail. The null check comes first because typeid throws on a dereferenced null pointer.
  EXPECT_EQ(typeid(*loaded), typeid(Parashute));
}

}  // namespace
