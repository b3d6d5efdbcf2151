// The purchase rule and the support reload: money against price, free purchases, races, the
// company limit with what is on its way, readiness summed in float tick by tick; the free count
// and the support settings with their lookup order.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/logic/Scenario/ReinforcementFixture.h"

namespace {

using scenario_test::kBombers;
using scenario_test::kHowitzers;
using scenario_test::kPanzers;
using scenario_test::kParas;
using scenario_test::kTanks;
using scenario_test::ReinforcementTest;

// The table cases and the longer tests start from the same state: an allied buyer on team 1 whose
// 300 equals the price of the Tanks. The members are public because the lambdas of the table
// arrange the records from outside the class.
class PurchaseRulesTest : public ReinforcementTest {
 public:
  // The base constructor has already registered the races, so allies holds a real id here. buyer
  // refers to the tracker's own record and is still used after a second combatant is inserted, so
  // inserting must not move existing records.
  PurchaseRulesTest() : buyer(Buyer(allies, 1, 300.0f)) {
    // Bombers stay without this flag, so a later test can show them being offered through their
    // free count alone.
    for (const char16_t* name : {kTanks, kParas, kHowitzers}) Entry(name).isAlwaysEnabled = true;
  }
  void Companies(int32_t count) {
    for (int32_t i = 0; i < count; ++i) AddCompany(buyer.id);
  }
  logic::CombatantInfo& buyer;
};

// arrange changes the starting state, then canBuy is asked about company; free is its third
// argument and allowed the expected answer.
struct RuleCase {
  const char* what;
  std::function<void(PurchaseRulesTest&)> arrange;
  const char16_t* company;
  bool free;
  bool allowed;
};

// GoogleTest finds this overload by the argument's type and prints the case's text instead of its
// raw bytes.
void PrintTo(const RuleCase& c, std::ostream* out) { *out << c.what; }

// Index 1 is the buyer's team: the counters are kept by team, not by combatant.
void FreeOne(PurchaseRulesTest& t, const char16_t* name) { t.Entry(name).teamCounters[1].saleCounter = 1; }

// Limit 10 with 7 counted companies, 2 purchases on their way and 1 paratroop company in the air.
void Limited(PurchaseRulesTest& t, int32_t companies = 7) {
  // The companies, the pending purchases and those in the air must add up to less than the limit:
  // 7 + 2 + 1 = 10 refuses, 6 + 2 + 1 = 9 allows.
  t.buyer.companyLimit = 10;
  t.Companies(companies);
  t.buyer.countBuyingCmd = 2;
  // One element counts as one company; its value 900 does not enter the sum, or the case with 6
  // companies would be refused too.
  t.buyer.paratroopsInFlight = {900};
}

// WithParamInterface adds only the parameter, since the fixture already brings the GoogleTest base
// class. Each case gets a fresh fixture, so no arrangement leaks into the next.
class Rules : public PurchaseRulesTest, public testing::WithParamInterface<RuleCase> {};

TEST_P(Rules, DecideThePurchaseAsTheCaseSays) {
  const RuleCase& c = GetParam();
  c.arrange(*this);
  EXPECT_EQ(Tracker().canBuy(buyer.id, c.company, c.free), c.allowed);
}

// Each case departs from the starting state only where its lambda says so. An empty lambda
// therefore tests that state itself, such as 300 in money against a price of 300.
INSTANTIATE_TEST_SUITE_P(
    Purchases, Rules,
    testing::Values(
        RuleCase{"money equal to the price", [](PurchaseRulesTest&) {}, kTanks, false, true},
        RuleCase{"one less than the price", [](PurchaseRulesTest& t) { t.buyer.currentMoney = 299.0f; }, kTanks, false, false},
        RuleCase{"free ignores price, money, limit and enabling",
                 [](PurchaseRulesTest& t) {
                   t.buyer.currentMoney = 0.0f;
                   t.buyer.companyLimit = 0;
                   t.Entry(kTanks).isAlwaysEnabled = false;
                   t.Entry(kTanks).teamCounters[1].manualState = -1;
                   FreeOne(t, kTanks);
                 },
                 kTanks, true, true},
        RuleCase{"free needs a sale counter above 0", [](PurchaseRulesTest&) {}, kTanks, true, false},
        RuleCase{"free needs the entry's race",
                 [](PurchaseRulesTest& t) {
                   // The Tanks belong to the allies. The sale counter is still set to 1, so the
                   // race is the only ground for refusal.
                   t.buyer.raceID = t.axis;
                   FreeOne(t, kTanks);
                 },
                 kTanks, true, false},
        RuleCase{"free needs a ready support",
                 [](PurchaseRulesTest& t) {
                   // A support needs a readiness of 1, and a free purchase does not get round
                   // that.
                   t.Support(kHowitzers).combatantInfos[t.buyer.id].readiness = 0.5f;
                   FreeOne(t, kHowitzers);
                 },
                 kHowitzers, true, false},
        RuleCase{"another race", [](PurchaseRulesTest& t) { t.Entry(kPanzers).isAlwaysEnabled = true; }, kPanzers, false,
                 false},
        RuleCase{"manual -1 refuses even with 5 enabling points",
                 [](PurchaseRulesTest& t) {
                   // The permanent enabling must go first, because it would win over the manual
                   // state, as the next case shows.
                   t.Entry(kTanks).isAlwaysEnabled = false;
                   t.Entry(kTanks).teamCounters[1] = {0, 5, -1};
                 },
                 kTanks, false, false},
        RuleCase{"always enabled overrides manual -1",
                 [](PurchaseRulesTest& t) { t.Entry(kTanks).teamCounters[1].manualState = -1; }, kTanks, false, true},
        RuleCase{"limit 10: 7 companies, 2 pending, 1 in the air", [](PurchaseRulesTest& t) { Limited(t); }, kTanks, false,
                 false},
        RuleCase{"the limit holds for paratroops", [](PurchaseRulesTest& t) { Limited(t); }, kParas, false, false},
        RuleCase{"but not for artillery", [](PurchaseRulesTest& t) { Limited(t); }, kHowitzers, false, true},
        RuleCase{"limit 10: 6 companies, 2 pending, 1 in the air", [](PurchaseRulesTest& t) { Limited(t, 6); }, kTanks,
                 false, true},
        RuleCase{"no limit",
                 [](PurchaseRulesTest& t) {
                   Limited(t);
                   // This must follow Limited, which sets the limit to 10. A limit of -1 switches
                   // the count off, so the same 10 companies no longer matter.
                   t.buyer.companyLimit = -1;
                 },
                 kTanks, false, true},
        RuleCase{"no entry", [](PurchaseRulesTest&) {}, u"ReinfTest Nothing", false, false}));

TEST_F(PurchaseRulesTest, AReloadingSupportWaitsUntilItsReadinessSumsToOneWhileAnotherBuysAtOnce) {
  // Same race and team as the buyer, so a different answer for the mate shows that readiness is
  // kept per combatant.
  logic::CombatantInfo& mate = Buyer(allies, 1, 300.0f);
  // After the first purchase 800 are left against a price of 200, so a refusal can only come from
  // the readiness.
  buyer.currentMoney = 1000.0f;  // money for two
  Tracker().setReinforcementReloadTime(buyer.id, kHowitzers, 30000);
  Tracker().setReinforcementReloadTime(mate.id, kHowitzers, 30000);
  TickAt(0);
  ASSERT_TRUE(Tracker().buy(buyer.id, kHowitzers, false));
  EXPECT_FALSE(Tracker().canBuy(buyer.id, kHowitzers, false));
  EXPECT_TRUE(Tracker().canBuy(mate.id, kHowitzers, false)) << "another combatant buys at once";

  // The sum every client computes: 100 ms at a time, in float.
  float readiness = 0.0f;
  int32_t expectedTicks = 0;
  while (readiness < 1.0f) {
    // The expression has to round as the tracker's does. One step is about 0.00333 and not exact
    // in float, so 300 of them may end just below 1 and need one more; 100.0f / 30000.0f could
    // round differently.
    readiness = readiness + 100.0f * (1.0f / 30000.0f);
    ++expectedTicks;
  }
  // The cap of 400 ticks ends the loop with a failed comparison if the support never gets ready.
  int32_t ticks = 0;
  while (!Tracker().canBuy(buyer.id, kHowitzers, false) && ticks < 400) TickAt(++ticks * 100);
  EXPECT_EQ(ticks, expectedTicks);
  // Checks the expected count as well, in case both sums were wrong in the same way.
  EXPECT_GE(ticks, 300);
  EXPECT_LE(ticks, 301);
  // The sum that first reaches 1 may lie slightly above it. canBuy accepts that already, while the
  // stored value is exactly 1 only one tick later.
  TickAt((ticks + 1) * 100);
  EXPECT_EQ(Support(kHowitzers).getReadiness(buyer.id), 1.0f) << "clamped on the next tick";
}

// The tick restores readiness, not the purchase, so even without a reload time a second purchase
// at the same moment is refused.
TEST_F(PurchaseRulesTest, WithoutReloadTimeASupportIsReadyOnTheNextTick) {
  buyer.currentMoney = 1000.0f;
  TickAt(0);
  ASSERT_TRUE(Tracker().buy(buyer.id, kHowitzers, false));
  EXPECT_FALSE(Tracker().canBuy(buyer.id, kHowitzers, false));
  TickAt(100);
  EXPECT_TRUE(Tracker().canBuy(buyer.id, kHowitzers, false));
}

TEST_F(PurchaseRulesTest, FreeReinforcementsAreReplacedNotAddedAndOfferTheEntryEvenWhenSwitchedOff) {
  Tracker().addFreeReinforcement(buyer.id, kBombers, 3);
  // The second call sets the count to 2; adding would give 5.
  Tracker().addFreeReinforcement(buyer.id, kBombers, 2);
  EXPECT_EQ(Tracker().getFreeReinforcementCount(buyer.id, kBombers), 2);
  Tracker().setManualReinforcementState(buyer.id, kBombers, -1);
  std::vector<const logic::BuyingInfo*> offered;
  Tracker().listAvailableReinforcements(buyer.id, offered);
  // The entries are compared by address. Panzers are missing as a company of the other race,
  // Engineers because nothing enabled them.
  const std::vector<const logic::BuyingInfo*> expected = {Tracker().getBuyingInfo(kBombers),
                                                          Tracker().getBuyingInfo(kHowitzers),
                                                          Tracker().getBuyingInfo(kParas),
                                                          Tracker().getBuyingInfo(kTanks)};
  EXPECT_EQ(offered, expected) << "in name order, the free one though switched off";
  // One call takes away the whole count of 2; with 1 left the Bombers would still be offered.
  Tracker().removeFreeReinforcement(buyer.id, kBombers);
  Tracker().listAvailableReinforcements(buyer.id, offered);
  EXPECT_EQ(offered.size(), 3u);
  // The vector still holds three entries from the call before, so an unknown combatant must clear
  // it too.
  Tracker().listAvailableReinforcements(4242, offered);
  EXPECT_TRUE(offered.empty());
}

TEST_F(PurchaseRulesTest, SupportSettingsComeFromTheEntryThenTheCombatantThenTheRace) {
  // Not in the catalogue and no settings: 0, silently without the report.
  EXPECT_EQ(Tracker().getSupportDirection(buyer.id, scenario_test::kBombers, false), 0);
  Tracker().setRaceAviationDirectionAndReloadTime(scenario_test::kAllies, 30, 3000);
  EXPECT_EQ(Tracker().getSupportDirection(buyer.id, kBombers, false), 30) << "the race's";
  // Setting only the artillery gives the combatant settings of its own. They hide the race's as a
  // whole, so the aviation direction reads 0 and does not fall back to 30.
  Tracker().setCombatantArtilleryDirectionAndReloadTime(buyer.id, 90, 9000);
  EXPECT_EQ(Tracker().getSupportDirection(buyer.id, kBombers, false), 0) << "the combatant's settings, even unset";
  Tracker().setCombatantAviationDirectionAndReloadTime(buyer.id, 45, 4500);
  EXPECT_EQ(Tracker().getSupportDirection(buyer.id, kBombers, false), 45) << "the combatant's first";
  EXPECT_EQ(Tracker().getSupportReloadTime(buyer.id, kBombers, false), 4500);
  EXPECT_TRUE(Lines().empty());
  // A new entry takes its records from the settings; paratroops take the aviation settings.
  EXPECT_EQ(Support(kBombers).getDirection(buyer.id), 45);
  // The Paras entry dates from the fixture's constructor, before any setting was made, so the
  // setters must also reach entries already in the catalogue.
  EXPECT_EQ(Support(kParas).getDirection(buyer.id), 45);
  EXPECT_EQ(Support(kParas).getReloadTime(buyer.id), 4500);
  // The last argument silences only the report of a missing entry. The Tanks have an entry that is
  // no support, which is logged all the same and answered with 0.
  EXPECT_EQ(Tracker().getSupportDirection(buyer.id, kTanks, false), 0);
  EXPECT_EQ(Lines().back(), u"ERROR: Company - ReinfTest Tanks, not support direction param.");

  // The log already holds the line about the Tanks, so only a grown size proves that the next call
  // reported something.
  const size_t before = Lines().size();
  Tracker().setRaceArtilleryDirectionAndReloadTime(u"ReinfTest Nobody", 10, 10);
  ASSERT_GT(Lines().size(), before);
  EXPECT_NE(Lines().back().find(u"\"ReinfTest Nobody\""), std::u16string::npos);
  EXPECT_EQ(Support(kHowitzers).getDirection(buyer.id), 90) << "an unknown race changes nothing";
}

}  // namespace
