// Called-in support: barrages land within range at their times and draw alike whatever the
// weapon's delay; air strikes and drops create their aircraft with the right orders; the bought
// forms pay first and do nothing when refused; what a remote slot may send; the saved forms.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "app/Random/Random.h"
#include "dsp/Commands/SupportCommands.h"
#include "logic/Combat/BattleRules.h"
#include "logic/Combat/Company.h"
#include "logic/Orders/CombatOrders.h"
#include "logic/Orders/ParatroopOrders.h"
#include "logic/Orders/SupportCommands.h"
#include "logic/Scenario/GameStatistics.h"
#include "tests/logic/Scenario/StatisticsTotals.h"
#include "logic/Units/AirStrikeUnit.h"
#include "logic/Units/DamageData.h"
#include "tests/logic/Orders/ArchiveRoundTrip.h"
#include "tests/logic/Orders/SupportFixture.h"

namespace {

using logic::cmd::control::Airstrike;
using logic::cmd::control::ArtillerySupport;
using logic::cmd::control::BuyAirstrike;
using logic::cmd::control::BuyArtillerySupport;
using logic::cmd::control::BuyParashute;
using logic::cmd::control::ControlSender;
using logic::cmd::control::Parashute;
using support_test::SupportTest;

// Offers state the arrival direction in whole degrees while orders and display commands carry
// radians, so the 90 and 180 offered below are expected back as kPi / 2 and kPi.
constexpr float kPi = std::numbers::pi_v<float>;

// The generator as it stands now, to replay the draws a command makes.
app::RandomCongruent GeneratorNow(logic::CombatState& cs) {
  // Returned by value, so drawing from the copy leaves the battle's own generator where it was.
  // The battle must hold an app::RandomCongruent, since the cast result is dereferenced directly.
  return *dynamic_cast<app::RandomCongruent*>(cs.m_random.get());
}

// Keeps the queue order, which lets a test match the i-th sound with the i-th shell. The pointers
// are borrowed from the commands, so the vector that TakeDisplay returned has to stay in a local
// for as long as the result is used.
template <class T>
std::vector<const T*> OfKind(const std::vector<std::unique_ptr<dsp::CmdBase>>& commands) {
  std::vector<const T*> out;
  for (const auto& command : commands)
    if (const auto* kind = dynamic_cast<const T*>(command.get())) out.push_back(kind);
  return out;
}

// Barrages ------------------------------------------------------------------------------------

TEST_F(SupportTest, ABarrageOfThreeLandsWithinRangeAtItsTimes) {
  // The offer supplies the arrival direction and makes the barrage count as a deployment; the
  // mortar test below runs without one and gets direction 0 and no count.
  SupportFrom<logic::BuyingArtilleryInfo>(support_test::kHowitzers, owner, 90);
  // Copied before Apply, so that the first replayed draw is the first one the barrage makes.
  // Anything drawing from the battle between this line and Apply would shift every expected value.
  app::RandomCongruent replay = GeneratorNow(cs);
  const int32_t now = cs.GetTime();
  ArtillerySupport barrage;
  barrage.m_point = {100.0f, 80.0f};
  barrage.m_combatantID = owner;
  barrage.m_sPrototypeName = support_test::kHowitzers;
  barrage.Apply(cs);

  ASSERT_EQ(cs.m_damages.size(), 3u);
  const auto display = TakeDisplay();
  const auto sounds = OfKind<dsp::cmd::ArtilleryShot>(display);
  ASSERT_EQ(sounds.size(), 3u);
  // Golden landing points and delays of the battle's seed: any change of the draws shows here.
  const struct {
    float x, y;
    int32_t delay;
  } golden[] = {{127.324402f, 67.6447525f, 1371}, {116.936546f, 72.401001f, 459}, {87.9348602f, 45.0320854f, 462}};
  size_t i = 0;
  for (const auto& shell : cs.m_damages) {
    SCOPED_TRACE(i);
    // Each shell takes three draws in a fixed order: delay, distance, angle. The remainder lies in
    // 0 to 1499 because the howitzer weapon's max_delay_time is 1500; its pre_fire_time of 2000 is
    // then added. The first golden delay, 1371, therefore means arrival at now + 3371.
    const int32_t delay = replay.Next(1 << 30) % 1500;
    // The two unit draws are separate statements because their order matters: as arguments of one
    // call they could be evaluated either way round.
    const float u = static_cast<float>(replay.NextUnit());
    const float v = static_cast<float>(replay.NextUnit());
    EXPECT_EQ(shell->timeArrival, now + 2000 + delay);
    EXPECT_GE(shell->timeArrival, now + 2000);
    EXPECT_LE(shell->timeArrival, now + 2000 + 1500 - 1);
    // The root is taken of the angle's draw, and the distance uses its draw unchanged: v = 0.25
    // gives sqrt 0.5 and so an angle of kPi. The first golden point is offset by (27.32, -12.36),
    // about 30 from the aim point, so its u was about 0.75 of the weapon's range of 40.
    const float angle = std::sqrt(v) * 2.0f * kPi;
    EXPECT_FLOAT_EQ(shell->shotPoint.x, 100.0f + 40.0f * u * std::cos(angle));
    EXPECT_FLOAT_EQ(shell->shotPoint.y, 80.0f + 40.0f * u * std::sin(angle));
    // The small slack takes up float rounding from adding the offset to the aim point and
    // subtracting it again.
    EXPECT_LE(std::hypot(shell->shotPoint.x - 100.0f, shell->shotPoint.y - 80.0f), 40.0f + 1e-3f);
    // The replay uses the same generator class and seed as the battle, so a change inside either
    // would move both sides of the checks above together. Only these fixed numbers notice that.
    EXPECT_FLOAT_EQ(shell->shotPoint.x, golden[i].x);
    EXPECT_FLOAT_EQ(shell->shotPoint.y, golden[i].y);
    EXPECT_EQ(shell->timeArrival - now - 2000, golden[i].delay);
    EXPECT_EQ(shell->attackerCombatantID, owner);
    // An ASSERT, because the next lines read through the pointer.
    ASSERT_NE(shell->pWeapon, nullptr);
    EXPECT_EQ(shell->pWeapon->name, u"SupportTest 105mm");
    // The sound is heard 5 s before the shell lands, coming from the support's direction.
    EXPECT_EQ(sounds[i]->m_timeDelay, shell->timeArrival - now - 5000);
    EXPECT_FLOAT_EQ(sounds[i]->m_rFromDirection, kPi / 2.0f);
    EXPECT_EQ(sounds[i]->m_ToPoint[0], 100.0f);
    // Sounds and shells are paired by position alone, so the display commands have to be queued in
    // the order in which the shells are stored.
    EXPECT_EQ(sounds[i]->m_nWeaponPrototypeID, shell->pWeapon->prototypeID);
    ++i;
  }
  const auto markers = OfKind<dsp::cmd::SupportMarker>(display);
  ASSERT_EQ(markers.size(), 1u);
  EXPECT_EQ(markers[0]->combatantId, owner);
  EXPECT_FLOAT_EQ(markers[0]->delay, 2.0f);
  EXPECT_EQ(markers[0]->supportPrototypeID, logic::GetCompanyPrototype(support_test::kHowitzers)->prototypeID);
  // One deployment for the whole barrage, not one for each of its three shells.
  EXPECT_EQ(statistics_test::Deploys(*cs.m_GameStatistics, owner), 1) << "the battery counts as deployed";
}

// The mortar weapon has max_delay_time 0, so there is no span to reduce the delay draw to and both
// shells arrive exactly pre_fire_time, 1000, after now. The draw is made all the same, which keeps
// the random sequence of the battle independent of the weapon's delay.
TEST_F(SupportTest, AWeaponWithoutDelayLandsAfterItsPreFireTimeAndStillDraws) {
  app::RandomCongruent replay = GeneratorNow(cs);
  const int32_t now = cs.GetTime();
  ArtillerySupport barrage;  // no offer: the named prototype's weapon, arriving from direction 0
  barrage.m_point = {50.0f, 50.0f};
  barrage.m_combatantID = owner;
  barrage.m_sPrototypeName = support_test::kMortars;
  barrage.Apply(cs);
  ASSERT_EQ(cs.m_damages.size(), 2u);
  for (const auto& shell : cs.m_damages) EXPECT_EQ(shell->timeArrival, now + 1000);
  // Skips two shells of three draws each. Every third draw is the integer one for the delay and
  // the other two are unit draws, the same kinds in the same order as in the barrage, so both
  // generators should end in the same state.
  for (int i = 0; i < 2 * 3; ++i) (void)(i % 3 == 0 ? replay.Next(1 << 30) : replay.NextUnit());
  // Compares the draw that follows the barrage. One draw more or fewer inside the command would
  // leave the two sequences out of step and the values would differ.
  EXPECT_EQ(cs.GetRandomFloat(), static_cast<float>(replay.NextUnit())) << "three draws per shell";
  const auto display = TakeDisplay();
  for (const auto* sound : OfKind<dsp::cmd::ArtilleryShot>(display)) EXPECT_EQ(sound->m_rFromDirection, 0.0f);
  EXPECT_EQ(statistics_test::Deploys(*cs.m_GameStatistics, owner), 0) << "counted only for an offer";
}

TEST_F(SupportTest, ABarrageWithoutAWeaponChangesNothing) {
  ArtillerySupport barrage;
  barrage.m_combatantID = owner;
  barrage.m_sPrototypeName = u"SupportTest no such battery";
  barrage.Apply(cs);
  EXPECT_TRUE(cs.m_damages.empty());
  // The fixture's constructor cleared the display queue, so even a lone support marker found here
  // would have come from this barrage.
  EXPECT_TRUE(TakeDisplay().empty());
}

// Air strikes ---------------------------------------------------------------------------------

TEST_F(SupportTest, AnAirStrikeCreatesItsAircraftGroupAndOrder) {
  SupportFrom<logic::BuyingAviationInfo>(support_test::kBombers, owner, 180);
  // Two strikes in one battle: 0 aircraft asked with the company id 1500 chosen, then 2 aircraft
  // with the id left at -1. Both companies stay, so the deployments checked after the loop add up.
  for (int32_t asked : {0, 2}) {
    SCOPED_TRACE(asked);
    Airstrike strike;
    strike.m_combatantID = owner;
    strike.m_nUnitCount = asked;
    strike.m_companyID = asked == 0 ? 1500 : -1;
    strike.m_point = {120.0f, 70.0f};
    strike.m_sPrototypeName = support_test::kBombers;
    strike.SetProlonged(true);
    strike.Apply(cs);
    // The id asked for, else the next free one.
    const logic::Company* company = asked == 0 ? cs.GetCompany(1500) : cs.GetCompany(cs.m_nextCompanyID - 1);
    ASSERT_NE(company, nullptr);
    EXPECT_EQ(company->m_combatantID, owner);
    // The bomber company is registered with 3 units, so asking for 0 gives 3 and asking for 2
    // gives 2.
    ASSERT_EQ(company->m_units.size(), asked == 0 ? 3u : 2u) << "below 1: the prototype's units_count";
    for (int32_t unitID : company->m_units) {
      const logic::Unit* unit = cs.GetUnit(unitID);
      EXPECT_NE(dynamic_cast<const logic::AirStrikeUnit*>(unit), nullptr);
      EXPECT_EQ(unit->getPrototype()->name, u"SupportTest Bomber");
      EXPECT_EQ(unit->m_HP, 40);
    }
    const logic::Group* group = cs.GetGroup(company->m_groupID);
    // The size is asserted first, so that the current order read next is known to be the only one
    // and not something left in front of the strike.
    ASSERT_EQ(group->m_Orders.size(), 1u);
    const auto* order = dynamic_cast<const logic::order::Airstrike*>(group->currentOrder());
    ASSERT_NE(order, nullptr);
    // The test leaves m_nAttackTime alone, so this is the value that a strike without a chosen
    // attack time hands to its order.
    EXPECT_EQ(order->m_attackTime, 1000000);
    EXPECT_EQ(order->m_prototypeID, company->GetPrototype()->prototypeID);
    EXPECT_FLOAT_EQ(order->m_rArriveDirection, kPi);
    EXPECT_EQ(order->m_OriginalPoint.x, 120.0f);
    EXPECT_TRUE(order->m_prolonged);
    // The order keeps its shapes by company id. The shape has to lie at the strike's target and
    // face the arrival direction, not where the aircraft happen to be.
    const logic::Shape& shape = order->getCompanyShape(company->m_companyID);
    EXPECT_FLOAT_EQ(shape.getX(), 120.0f);
    EXPECT_FLOAT_EQ(shape.getDirection(), kPi);
  }
  // Counted per aircraft: 3 from the first strike and 2 from the second.
  EXPECT_EQ(statistics_test::Deploys(*cs.m_GameStatistics, owner), 5);
}

TEST_F(SupportTest, AnAirStrikeOrDropForNobodyOrOfAnUnknownPrototypeChangesNothing) {
  // Counts the groups in use by trying every id up to the capacity, because unused ids give null.
  // A group created for an order that is then given up would not show in the company counter, so
  // both are compared.
  const auto groupCount = [&] {
    int32_t n = 0;
    for (int32_t id = 0; id < cs.m_groups.Capacity(); ++id) n += cs.GetGroup(id) != nullptr ? 1 : 0;
    return n;
  };
  const int32_t nextCompany = cs.m_nextCompanyID;
  const int32_t groups = groupCount();
  // Neither value names a combatant of this battle: one is negative, the other lies beyond those
  // created.
  for (int32_t combatant : {-1, 17}) {
    Airstrike strike;
    strike.m_combatantID = combatant;
    strike.m_sPrototypeName = support_test::kBombers;
    strike.Apply(cs);
    Parashute drop;
    drop.m_combatantID = combatant;
    drop.Apply(cs);
  }
  Airstrike unknown;
  unknown.m_combatantID = owner;
  unknown.m_sPrototypeName = u"SupportTest no such squadron";
  unknown.Apply(cs);
  // Comparing the counter instead of searching for a company also reveals an id that was used up
  // by a company created and dropped again.
  EXPECT_EQ(cs.m_nextCompanyID, nextCompany);
  EXPECT_EQ(groupCount(), groups);
}

// Drops ---------------------------------------------------------------------------------------

TEST_F(SupportTest, ADropGivesTheAircraftGroupBothStagesTheSecondBehindTheFirst) {
  // The offer names the transport aircraft and not the paratroopers: the flight direction comes
  // from this entry, while the drop command itself names the company that is to land.
  SupportFrom<logic::BuyingAviationInfo>(support_test::kTransportAircraft, owner, 90);
  Parashute drop;
  drop.m_combatantID = owner;
  // This id is meant for the paratroopers. The aircraft get an id of their own, and the second
  // stage carries both.
  drop.m_companyID = 2000;
  drop.m_position = {90.0f, 60.0f, 0.5f};
  drop.m_sPrototypeName = support_test::kParatroopers;
  drop.m_nTimeToDeliver = 7000;
  drop.m_bRandomTrajectory = true;
  drop.Apply(cs);

  // Companies lists by ascending id, so the last entry is the newest; at this point it can only be
  // the aircraft, as the paratroopers do not exist yet.
  const logic::Company* aircraft = Companies(owner).back();
  EXPECT_EQ(aircraft->GetPrototype()->name, support_test::kTransportAircraft);
  EXPECT_NE(aircraft->m_companyState & 0x800u, 0u);
  ASSERT_EQ(aircraft->m_units.size(), 1u);
  const logic::Unit* dakota = cs.GetUnit(aircraft->m_units.front());
  EXPECT_NE(dynamic_cast<const logic::AirStrikeUnit*>(dakota), nullptr);
  EXPECT_EQ(dakota->m_HP, 40);
  EXPECT_EQ(statistics_test::Deploys(*cs.m_GameStatistics, owner), 0) << "the transport is not deployed";
  const auto& orders = cs.GetGroup(aircraft->m_groupID)->m_Orders.orders();
  ASSERT_EQ(orders.size(), 2u);
  const auto* flight = dynamic_cast<const logic::order::ParashuteDeliveryFirstStage*>(orders.front().get());
  const auto* second = dynamic_cast<const logic::order::ParashuteDeliverySecondStage*>(orders.back().get());
  ASSERT_NE(flight, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(flight->m_prototypeID, aircraft->GetPrototype()->prototypeID);
  EXPECT_EQ(flight->m_originalPoint.x, 90.0f);
  EXPECT_EQ(flight->m_originalPoint.y, 60.0f);
  // Two directions must not be mixed up here: the flight arrives along the offer's 90 degrees, kPi
  // / 2, whereas the shape checked below keeps the heading 0.5 of the drop position.
  EXPECT_FLOAT_EQ(flight->m_direction, kPi / 2.0f);
  EXPECT_EQ(flight->m_attackType, 0);
  EXPECT_EQ(flight->m_timeToDeliver, 7000);
  EXPECT_TRUE(flight->m_isRandomTrajectory);
  EXPECT_FLOAT_EQ(flight->getCompanyShape(aircraft->m_companyID).getDirection(), 0.5f);
  EXPECT_TRUE(second->m_prolonged);
  EXPECT_EQ(second->m_combatantID, owner);
  EXPECT_EQ(second->m_companyID, 2000);
  // The second stage refers to the aircraft by company id, so it has to be made after the
  // aircraft's company has received its id.
  EXPECT_EQ(second->m_planeCompanyID, aircraft->m_companyID);
  EXPECT_EQ(second->m_CompanyProtoName, support_test::kParatroopers);
  EXPECT_EQ(second->m_position, (logic::Position{90.0f, 60.0f, 0.5f}));
  EXPECT_EQ(cs.GetCompany(2000), nullptr) << "the paratroopers come with the second stage";
}

// Bought forms --------------------------------------------------------------------------------

TEST_F(SupportTest, ARefusedPurchaseCreatesNothingAndTakesNothing) {
  Offer<logic::BuyingAviationInfo>(support_test::kBombers, 300);
  Offer<logic::BuyingArtilleryInfo>(support_test::kHowitzers, 300);
  Offer<logic::BuyingParatroopsInfo>(support_test::kParatroopers, 300);
  // All three entries cost 300, so 200 is too little for any of them and each command has to be
  // refused by price alone.
  Buyer(owner, 200.0f);
  BuyAirstrike strike;
  strike.m_combatantID = owner;
  // Any count below 1 stands for the prototype's own, hence the 3 aircraft once the strike is paid
  // for.
  strike.m_nUnitCount = -1;
  strike.m_sPrototypeName = support_test::kBombers;
  BuyArtillerySupport barrage;
  barrage.m_combatantID = owner;
  barrage.m_sPrototypeName = support_test::kHowitzers;
  BuyParashute drop;
  drop.m_combatantID = owner;
  drop.m_sPrototypeName = support_test::kParatroopers;
  strike.Apply(cs);
  barrage.Apply(cs);
  drop.Apply(cs);
  EXPECT_EQ(Money(owner), 200);
  EXPECT_TRUE(Companies(owner).empty());
  EXPECT_TRUE(cs.m_damages.empty());

  // Buyer sets the money and does not add to it: 700 less the price of 300 leaves the 400 expected
  // below.
  Buyer(owner, 700.0f);
  // The same command object is applied again, so a refusal must not leave anything behind in it
  // that blocks or alters a later purchase.
  strike.Apply(cs);
  EXPECT_EQ(Money(owner), 400) << "paid";
  ASSERT_EQ(Companies(owner).size(), 1u);
  EXPECT_EQ(Companies(owner).front()->m_units.size(), 3u);
  // Exactly one free howitzer call is granted. The remaining 400 would also pay the price of 300,
  // so unchanged money together with the three shells shows that the free grant was used, and its
  // count drops from 1 to 0.
  Tracker().addFreeReinforcement(owner, support_test::kHowitzers, 1);
  barrage.m_bFree = true;
  barrage.Apply(cs);
  EXPECT_EQ(Money(owner), 400) << "a free reinforcement costs no money";
  EXPECT_EQ(Tracker().getFreeReinforcementCount(owner, support_test::kHowitzers), 0);
  EXPECT_EQ(cs.m_damages.size(), 3u);
}

// Each bought support takes only an entry of its own kind: a company bought through the drop
// command would land anywhere on the map.
TEST_F(SupportTest, ABoughtSupportNamingAnEntryOfAnotherKindBuysNothing) {
  Offer<logic::BuyingAviationInfo>(support_test::kBombers, 100);
  Offer<logic::BuyingArtilleryInfo>(support_test::kHowitzers, 100);
  Offer<logic::BuyingParatroopsInfo>(support_test::kParatroopers, 100);
  Offer(creation_test::kRifles, 100);
  // Enough for every entry at 100 each, so a refusal in the loop cannot be caused by lack of
  // money.
  Buyer(owner, 1000.0f);
  const std::vector<const char16_t*> names = {support_test::kBombers, support_test::kHowitzers,
                                              support_test::kParatroopers, creation_test::kRifles};
  for (const char16_t* name : names) {
    SCOPED_TRACE(kv::kvString(name).ToUtf8());
    BuyAirstrike strike;
    strike.m_combatantID = owner;
    strike.m_nUnitCount = -1;
    strike.m_sPrototypeName = name;
    BuyArtillerySupport barrage;
    barrage.m_combatantID = owner;
    barrage.m_sPrototypeName = name;
    BuyParashute drop;
    drop.m_combatantID = owner;
    drop.m_sPrototypeName = name;
    const int32_t before = Money(owner);
    // Each name skips the one command of its own kind and goes through the other three; the
    // bombers, for example, are tried as a barrage, a drop and a company purchase. The comparison
    // is of pointers, which works because the list holds these very constants; an equal text
    // stored elsewhere need not match.
    if (name != support_test::kBombers) strike.Apply(cs);
    if (name != support_test::kHowitzers) barrage.Apply(cs);
    if (name != support_test::kParatroopers) drop.Apply(cs);
    if (name != creation_test::kRifles) Purchase(owner, name, 120.0f, 100.0f)->Apply(cs);
    EXPECT_EQ(Money(owner), before);
    EXPECT_TRUE(Companies(owner).empty());
    EXPECT_TRUE(cs.m_damages.empty());
    // A purchase still waiting to be evaluated would not show in the money or the companies yet,
    // so the waiting ones are checked as well.
    EXPECT_EQ(Waiting<logic::BuyCompanyEvalWrapper>(), 0u);
  }
  // The counter-check: the same offers and money do sell the drop when the kind is right, 1000 -
  // 100 = 900, so the refusals above come from the kind and not from the set-up.
  BuyParashute drop;
  drop.m_combatantID = owner;
  drop.m_sPrototypeName = support_test::kParatroopers;
  drop.Apply(cs);
  EXPECT_EQ(Money(owner), 900) << "its own kind is bought";
}

// Sender rules --------------------------------------------------------------------------------

TEST_F(SupportTest, ARemoteSlotBuysOnlyAsThePanelSendsAndNeverCallsUnpaidSupport) {
  ControlSender remote;
  remote.clientID = 2;
  remote.combatants = {owner};
  remote.battle = &cs;
  // Copied from the remote sender and then stripped of its combatants, so whatever the host is
  // allowed comes from the host flag and not from the list.
  ControlSender host = remote;
  host.host = true;
  host.combatants.clear();

  // Builds the form the panel sends with four fields open to change, so that each refusal below
  // differs from an admitted command in a single one.
  const auto strike = [&](int32_t combatant, int32_t company, int32_t units, float x) {
    auto c = std::make_unique<BuyAirstrike>();
    c->m_combatantID = combatant;
    c->m_companyID = company;
    c->m_nUnitCount = units;
    c->m_point = {x, 50.0f};
    return c;
  };
  EXPECT_TRUE(strike(owner, -1, -1, 50.0f)->IsAdmittedFrom(remote));
  // Both -1 and 0 leave the number of aircraft to the prototype and are admitted; 1 is refused
  // below although it is fewer than the prototype's 3, because it is a choice.
  EXPECT_TRUE(strike(owner, -1, 0, 50.0f)->IsAdmittedFrom(remote));
  EXPECT_FALSE(strike(other, -1, -1, 50.0f)->IsAdmittedFrom(remote)) << "another's money";
  EXPECT_FALSE(strike(owner, 1000, -1, 50.0f)->IsAdmittedFrom(remote)) << "a chosen company id";
  EXPECT_FALSE(strike(owner, -1, 1, 50.0f)->IsAdmittedFrom(remote)) << "a chosen number of aircraft";
  // NaN makes every ordered comparison false, so a test that only asks whether the point lies
  // outside the map would let it pass.
  EXPECT_FALSE(strike(owner, -1, -1, NAN)->IsAdmittedFrom(remote));
  EXPECT_TRUE(strike(other, 1000, 5, 50.0f)->IsAdmittedFrom(host));

  BuyArtillerySupport barrage;
  barrage.m_combatantID = owner;
  barrage.m_point = {20.0f, 30.0f};
  EXPECT_TRUE(barrage.IsAdmittedFrom(remote));
  // Finite but far away, so a check for finite numbers alone is not enough.
  barrage.m_point = {1.0e7f, 30.0f};
  EXPECT_FALSE(barrage.IsAdmittedFrom(remote));
  // The good point is put back first, so that the foreign combatant is the only reason left for a
  // refusal.
  barrage.m_point = {20.0f, 30.0f};
  barrage.m_combatantID = other;
  EXPECT_FALSE(barrage.IsAdmittedFrom(remote));

  BuyParashute drop;
  drop.m_combatantID = owner;
  drop.m_position = {40.0f, 40.0f, 1.0f};
  EXPECT_TRUE(drop.IsAdmittedFrom(remote));
  drop.m_companyID = 1200;
  EXPECT_FALSE(drop.IsAdmittedFrom(remote));
  drop.m_companyID = -1;
  // The company id is reset before this, leaving the heading as the only bad value: a drop's
  // direction is checked as well as its place.
  drop.m_position.heading = INFINITY;
  EXPECT_FALSE(drop.IsAdmittedFrom(remote));

  // The script functions' unpaid forms: the host's alone.
  ArtillerySupport unpaidBarrage;
  Airstrike unpaidStrike;
  Parashute unpaidDrop;
  // The combatant is one that the remote slot does control, so the refusals below cannot be put
  // down to ownership.
  unpaidBarrage.m_combatantID = unpaidStrike.m_combatantID = unpaidDrop.m_combatantID = owner;
  for (const logic::cmd::control::ControlBase* unpaid :
       std::initializer_list<const logic::cmd::control::ControlBase*>{&unpaidBarrage, &unpaidStrike, &unpaidDrop}) {
    EXPECT_FALSE(unpaid->IsAdmittedFrom(remote));
    EXPECT_TRUE(unpaid->IsAdmittedFrom(host));
  }
}

// Saved forms ---------------------------------------------------------------------------------

TEST(SupportArchives, TheCommandsComeBackWithEveryFieldAndTooManyAircraftFailTheRead) {
  // Both archive forms are run through the same values, since each has to carry every field.
  for (bool simple : {false, true}) {
    SCOPED_TRACE(simple);
    // The integer fields all get different values, so two fields written in one order and read in
    // another would show up.
    BuyAirstrike strike;
    strike.m_point = {3.0f, 4.0f};
    strike.m_fReserved = 0.5f;
    strike.m_combatantID = 2;
    strike.m_nUnitCount = 4;
    strike.m_nAttackTime = 9000;
    strike.m_companyID = 1100;
    strike.m_sPrototypeName = u"Stukas";
    strike.m_bRandomTrajectory = true;
    strike.m_bFree = true;
    strike.SetProlonged(true);
    BuyAirstrike strikeRead;
    ASSERT_TRUE(order_test::Load(order_test::Save(strike, simple), strikeRead, simple));
    EXPECT_EQ(strikeRead.m_point.y, 4.0f);
    EXPECT_EQ(strikeRead.m_fReserved, 0.5f);
    EXPECT_EQ(strikeRead.m_combatantID, 2);
    EXPECT_EQ(strikeRead.m_nUnitCount, 4);
    EXPECT_EQ(strikeRead.m_nAttackTime, 9000);
    EXPECT_EQ(strikeRead.m_companyID, 1100);
    EXPECT_EQ(strikeRead.m_sPrototypeName, u"Stukas");
    EXPECT_TRUE(strikeRead.m_bRandomTrajectory);
    EXPECT_TRUE(strikeRead.m_bFree);
    EXPECT_TRUE(strikeRead.IsProlonged());

    BuyParashute drop;
    drop.m_combatantID = 1;
    drop.m_companyID = 1300;
    drop.m_position = {5.0f, 6.0f, 0.25f};
    drop.m_nTimeToDeliver = 4000;
    drop.m_bFree = true;
    BuyParashute dropRead;
    ASSERT_TRUE(order_test::Load(order_test::Save(drop, simple), dropRead, simple));
    EXPECT_EQ(dropRead.m_position, drop.m_position);
    EXPECT_EQ(dropRead.m_companyID, 1300);
    EXPECT_EQ(dropRead.m_nTimeToDeliver, 4000);
    // The drop never sets its prototype name, so this is the default after a trip through the
    // archive.
    EXPECT_EQ(dropRead.m_sPrototypeName, u"I_G.Mixed");
    EXPECT_TRUE(dropRead.m_bFree);

    BuyArtillerySupport barrage;
    barrage.m_point = {7.0f, 8.0f};
    barrage.m_combatantID = 3;
    barrage.m_sPrototypeName = u"Battery";
    barrage.m_bFree = true;
    BuyArtillerySupport barrageRead;
    ASSERT_TRUE(order_test::Load(order_test::Save(barrage, simple), barrageRead, simple));
    EXPECT_EQ(barrageRead.m_point.x, 7.0f);
    EXPECT_EQ(barrageRead.m_combatantID, 3);
    EXPECT_EQ(barrageRead.m_sPrototypeName, u"Battery");
    EXPECT_TRUE(barrageRead.m_bFree);

    const int32_t cap = logic::BattleRules::m_nMaxCompanyUnits;
    // The limit is applied on reading: saving cap + 1 aircraft still yields an archive, but
    // loading it has to fail, while exactly cap is accepted. Taking the number from BattleRules
    // keeps the test valid if the rule changes.
    for (int32_t count : {cap, cap + 1}) {
      Airstrike sent;
      sent.m_nUnitCount = count;
      Airstrike read;
      EXPECT_EQ(order_test::Load(order_test::Save(sent, simple), read, simple), count == cap) << count;
    }
  }
}

}  // namespace
