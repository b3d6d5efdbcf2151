// Catalogue entries and the purchase: one entry per name, the entry class by reinforcement type,
// the console's shop outside multiplayer games, the interface's copy, and what a purchase takes
// and whom it alerts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dsp/Commands/GUI_THAlert.h"
#include "tests/logic/Scenario/ReinforcementFixture.h"

namespace {

using scenario_test::kBombers;
using scenario_test::kEngineers;
using scenario_test::kHowitzers;
using scenario_test::kTanks;
using scenario_test::ReinforcementTest;

using CatalogueTest = ReinforcementTest;

TEST_F(CatalogueTest, ANameAddedTwiceGivesOneEntryOfTheClassOfItsType) {
  // The entry's race below is allies, the race of this one buyer.
  logic::CombatantInfo& buyer = Buyer(allies, 1, 0.0f);
  Tracker().addBuyingInfo(kBombers);
  const logic::BuyingInfo* first = Tracker().getBuyingInfo(kBombers);
  ASSERT_NE(dynamic_cast<const logic::BuyingAviationInfo*>(first), nullptr);
  EXPECT_EQ(first->price, 200);
  EXPECT_EQ(first->raceID, allies);
  // The buyer's upgrades change between the two calls, yet the second one must neither replace nor
  // rebuild the entry: the pointer stays the same.
  buyer.upgrades.insert(u"Armour");
  Tracker().addBuyingInfo(kBombers);
  EXPECT_EQ(Tracker().getBuyingInfo(kBombers), first);
  EXPECT_NE(dynamic_cast<const logic::BuyingArtilleryInfo*>(&Entry(kHowitzers)), nullptr);
  EXPECT_NE(dynamic_cast<const logic::BuyingCompanyInfo*>(&Entry(kTanks)), nullptr);

  // Two different refusals: the engineers' type has no entry class, while the other name has no
  // prototype. Both leave the catalogue without an entry and write their own line to the log.
  Tracker().addBuyingInfo(kEngineers);
  Tracker().addBuyingInfo(u"ReinfTest Nothing");
  EXPECT_EQ(Tracker().getBuyingInfo(kEngineers), nullptr);
  EXPECT_EQ(Tracker().getBuyingInfo(u"ReinfTest Nothing"), nullptr);
  const std::vector<std::u16string> lines = Lines();
  // The whole line is compared, and the count of 1 also catches a message logged twice.
  const auto logged = [&](const std::u16string& line) { return std::count(lines.begin(), lines.end(), line); };
  EXPECT_EQ(logged(u"ERROR: Invalid reinforcement type."), 1);
  EXPECT_EQ(logged(u"ERROR: Invalid company prototype name - \"ReinfTest Nothing\""), 1);
}

TEST_F(CatalogueTest, APurchasePaysOrTakesAFreeOneAndCountsIt) {
  // The money equals the price of 300, the smallest sum that suffices: it leaves 0 and puts 300
  // into spendMoney.
  logic::CombatantInfo& buyer = Buyer(allies, 1, 300.0f);
  Entry(kTanks).isAlwaysEnabled = true;
  ASSERT_TRUE(Tracker().buy(buyer.id, kTanks, false));
  EXPECT_EQ(buyer.currentMoney, 0.0f);
  EXPECT_EQ(buyer.spendMoney, 300.0f);
  // The buyer has no money left, so the next purchase can succeed only through this free one.
  Tracker().addFreeReinforcement(buyer.id, kTanks, 1);
  ASSERT_TRUE(Tracker().buy(buyer.id, kTanks, true));
  EXPECT_EQ(buyer.currentMoney, 0.0f);
  EXPECT_EQ(buyer.spendMoney, 300.0f);
  EXPECT_EQ(Tracker().getFreeReinforcementCount(buyer.id, kTanks), 0);
  // The single free one is used up, so the request is refused, and the count below stays at 2: one
  // paid and one free.
  EXPECT_FALSE(Tracker().buy(buyer.id, kTanks, true));
  EXPECT_EQ(Tracker().getBuyingInfo(kTanks)->boughtCount, 2);
}

// A purchase in a team game alerts the other team's combatants, each once, with the race's
// texts; a company alerts nobody, and outside team games nothing alerts.
TEST_F(CatalogueTest, ASupportBoughtInATeamGameAlertsEachCombatantOfTheOtherTeamOnce) {
  // Alerts depend on this rule; the last part of the test repeats the purchase without it and
  // expects none.
  PlayUnder(logic::kRuleTeamGame);
  logic::CombatantInfo& buyer = Buyer(allies, 1, 1000.0f);
  // A second combatant on the buyer's own team. Its id is not kept, because it must not be among
  // those alerted.
  Buyer(allies, 1, 0.0f);
  const int32_t enemyA = Buyer(axis, 2, 0.0f).id;
  const int32_t enemyB = Buyer(axis, 2, 0.0f).id;
  // The texts are set for the race of the alerted side, not for that of the buyer, and the alerts
  // below carry them.
  logic::RaceTHeadInfo& head = Tracker().race2HeadInfo(scenario_test::kAxis);
  head.headTexture = u"heads/axis";
  head.aviationAllert = u"ENEMY_AIRCRAFT";
  head.artilleryAllert = u"ENEMY_GUNS";
  for (const char16_t* name : {kBombers, kHowitzers, kTanks}) Entry(name).isAlwaysEnabled = true;
  // Drops the alerts issued so far, so the next Take holds only those of the purchase under test.
  Take<dsp::cmd::GUI_THAlert>();

  ASSERT_TRUE(Tracker().buy(buyer.id, kBombers, false));
  const auto alerts = Take<dsp::cmd::GUI_THAlert>();
  // The size is asserted before alerts[0] and alerts[1] are read; an expectation that goes on
  // after a failure could index past the end.
  ASSERT_EQ(alerts.size(), 2u);
  EXPECT_EQ(alerts[0]->m_combatantID, enemyA);
  EXPECT_EQ(alerts[1]->m_combatantID, enemyB);
  EXPECT_EQ(alerts[0]->m_texture, u"heads/axis");
  EXPECT_EQ(alerts[0]->m_text, u"ENEMY_AIRCRAFT");
  // The sound's path is a fixed folder followed by the alert text, so the text doubles as a file
  // name.
  EXPECT_EQ(alerts[0]->m_sound, u"mobs_COMMON/mobs/ENEMY_AIRCRAFT");
  EXPECT_EQ(alerts[0]->m_volume, 0.2f);
  EXPECT_EQ(alerts[0]->m_value, 10.0f);

  ASSERT_TRUE(Tracker().buy(buyer.id, kHowitzers, false));
  const auto guns = Take<dsp::cmd::GUI_THAlert>();
  ASSERT_EQ(guns.size(), 2u);
  EXPECT_EQ(guns[0]->m_text, u"ENEMY_GUNS");

  ASSERT_TRUE(Tracker().buy(buyer.id, kTanks, false));
  EXPECT_TRUE(Take<dsp::cmd::GUI_THAlert>().empty()) << "a company alerts nobody";

  // The rules change while the catalogue and the buyer stay, so the missing alert below is due to
  // the rules alone.
  PlayUnder(logic::LGameBase::kDefaultRuleFlags);
  TickAt(100);  // the bombers are ready again
  ASSERT_TRUE(Tracker().buy(buyer.id, kBombers, false));
  EXPECT_TRUE(Take<dsp::cmd::GUI_THAlert>().empty()) << "no team game";
}

TEST_F(CatalogueTest, TheShopWorksOutsideMultiplayerGamesOnly) {
  PlayUnder(logic::kRuleNoShop);
  // The call is ignored without creating an entry when the rules forbid the shop.
  logic::ScenarioTracker::addToShop(kTanks);
  EXPECT_EQ(Tracker().getBuyingInfo(kTanks), nullptr) << "multiplayer";

  PlayUnder(logic::LGameBase::kDefaultRuleFlags);
  logic::ScenarioTracker::addToShop(kTanks);
  ASSERT_NE(Tracker().getBuyingInfo(kTanks), nullptr);
  EXPECT_TRUE(Tracker().getBuyingInfo(kTanks)->isAlwaysEnabled);
  // Disabling clears the flag but keeps the entry in the catalogue, so it can still be looked up.
  logic::ScenarioTracker::disableInShop(0, kTanks);
  EXPECT_FALSE(Tracker().getBuyingInfo(kTanks)->isAlwaysEnabled);
}

TEST_F(CatalogueTest, TheInterfaceCopyIsRefreshedOnlyWhenTheNumberOfEntriesChanges) {
  Entry(kTanks);
  std::map<kv::kvString, int32_t> prices;
  Tracker().copyCatalogue(prices);
  EXPECT_EQ(prices, (std::map<kv::kvString, int32_t>{{kTanks, 300}}));
  // The price changes but the catalogue still has one entry, so the copy is taken as current and
  // keeps 300.
  Entry(kTanks).price = 1;
  Tracker().copyCatalogue(prices);
  EXPECT_EQ(prices.at(kTanks), 300) << "old prices kept";
  // The second entry changes the count from 1 to 2. The whole copy is then refreshed, which also
  // brings in the tanks' price of 1.
  Entry(kBombers);
  Tracker().copyCatalogue(prices);
  EXPECT_EQ(prices, (std::map<kv::kvString, int32_t>{{kBombers, 200}, {kTanks, 1}}));
}

TEST_F(CatalogueTest, APriceScaledOutOfAllProportionStaysDefined) {
  Entry(kTanks);
  // 300 times 0.5 gives 150, and this new price is what the next call scales.
  Tracker().ScaleReinforcementPrice(kTanks, 0.5f);
  EXPECT_EQ(Tracker().getBuyingInfo(kTanks)->price, 150);
  // 150 times 1.0e30 is far beyond int32_t, and converting such a float directly is undefined in
  // C++. The price is held at the largest value instead.
  Tracker().ScaleReinforcementPrice(kTanks, 1.0e30f);
  EXPECT_EQ(Tracker().getBuyingInfo(kTanks)->price, INT32_MAX);
  // NaN fails every ordered comparison, so a plain limit check would let it through; the result is
  // defined as 0.
  Tracker().ScaleReinforcementPrice(kTanks, std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(Tracker().getBuyingInfo(kTanks)->price, 0);
}

}  // namespace
