// The combat state's table operations: ids, links, messages and texts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dsp/Commands/ChangeCombatant.h"
#include "logic/Fortification/LFortificationManager.h"
#include "tests/Support/LogCapture.h"
#include "tests/logic/Combat/CombatStateFixture.h"

namespace {

using combat_test::CombatStateTest;
using combat_test::MessageLog;

TEST_F(CombatStateTest, CompanyIdsStartAtOneThousandAndSkipExplicitOnes) {
  const int32_t side = AddCombatant();
  EXPECT_EQ(AddCompany(side), 1000);
  EXPECT_EQ(AddCompany(side, 1001), 1001);  // the next automatic id, given explicitly
  EXPECT_EQ(AddCompany(side, 1005), 1005);
  // The automatic counter stands at 1001, which is taken, so it moves on to 1002.
  EXPECT_EQ(AddCompany(side), 1002);
  EXPECT_EQ(AddCompany(side), 1003);
  // An explicit id leaves the counter alone, whether it lies above or below it; the next automatic
  // id is still 1004.
  EXPECT_EQ(AddCompany(side, 3), 3);  // below the automatic ids
  cs.RemoveCompany(1003);
  EXPECT_EQ(AddCompany(side), 1004);  // freed ids are not reused
  // 1005 was given explicitly, so the counter steps over it.
  EXPECT_EQ(AddCompany(side), 1006);
  // The owner lists its companies in the order they were added, not by id, and the removed 1003
  // has left the list.
  EXPECT_EQ(cs.GetCombatant(side)->m_companies, (std::list<int32_t>{1000, 1001, 1005, 1002, 3, 1004, 1006}));
  EXPECT_EQ(cs.GetCompany(1005)->m_companyID, 1005);
  EXPECT_EQ(cs.GetCompany(1005)->m_combatantID, side);
}

TEST_F(CombatStateTest, AUsedCompanyIdIsLoggedAndTheNextAutomaticIdGiven) {
  const int32_t side = AddCombatant();
  AddCompany(side);
  test::LogCapture log;
  // A used id is not refused: the company is still added, under the id the counter would have
  // given anyway.
  EXPECT_EQ(AddCompany(side, 1000), 1001);
  EXPECT_EQ(log.Lines(), std::vector<std::u16string>{u"ERROR: CombatState::AddCompany - invalid companyID 1000"});
}

TEST_F(CombatStateTest, ANegativeCompanyIdOtherThanMinusOneIsRefusedWithoutAMessage) {
  const int32_t side = AddCombatant();
  MessageLog messages({u"CS::Company::Add"});
  test::LogCapture log;
  // Only -1 asks for an automatic id. Any other negative request ends without a company, unlike a
  // request for a used id.
  EXPECT_EQ(AddCompany(side, -2), -1);  // the company is deleted (the leak check sees it)
  EXPECT_EQ(AddCompany(side, -1000), -1);
  // Messages reach subscribers only when dispatched, so without this call the empty set below
  // would prove nothing.
  logic::DispatchLogicMessages();
  EXPECT_TRUE(messages.received.empty());
  EXPECT_EQ(log.Lines(), (std::vector<std::u16string>{u"ERROR: CombatState::AddCompany - invalid companyID -2",
                                                       u"ERROR: CombatState::AddCompany - invalid companyID -1000"}));
  EXPECT_EQ(cs.m_companies.Count(), 0);
  EXPECT_TRUE(cs.GetCombatant(side)->m_companies.empty());
  // The refused requests used up no automatic id.
  EXPECT_EQ(AddCompany(side), 1000);
}

TEST_F(CombatStateTest, UnitIdsStartAtZeroAndSurviveARemoval) {
  // A company id of -1 adds a unit that belongs to no company.
  const int32_t a = AddUnit(-1);
  cs.RemoveUnit(a);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(AddUnit(-1), 1);
}

TEST_F(CombatStateTest, RemovingTheLastUnitOfAGroupsLastCompanyRemovesAllThreeInOneStep) {
  const int32_t side = AddCombatant();
  const int32_t company = AddCompany(side);
  const int32_t group = AddGroup();
  cs.GetGroup(group)->addCompany(company);
  const int32_t unit = AddUnit(company);
  EXPECT_EQ(cs.GetUnit(unit)->m_companyID, company);
  // Delivers what the setup raised before the log subscribes. CS::AddUnit is in the log's list
  // only to show that nothing from the setup leaks into the result.
  logic::DispatchLogicMessages();
  MessageLog messages({u"CS::Company::Remove", u"CS::Group::Remove", u"CS::Unit::Remove", u"CS::AddUnit"});
  // The removal climbs the links: the company has no unit left and goes, which empties the group,
  // so that goes too.
  cs.RemoveUnit(unit);
  logic::DispatchLogicMessages();
  EXPECT_EQ(messages.received, (std::set<std::u16string>{u"CS::Company::Remove", u"CS::Group::Remove", u"CS::Unit::Remove"}));
  EXPECT_EQ(cs.GetUnit(unit), nullptr);
  EXPECT_EQ(cs.GetCompany(company), nullptr);
  EXPECT_EQ(cs.GetGroup(group), nullptr);
  EXPECT_TRUE(cs.GetCombatant(side)->m_companies.empty());
  EXPECT_EQ(AddGroup(), group);  // group ids are reused
}

TEST_F(CombatStateTest, RemovingAnAbsentUnitDoesNothing) {
  MessageLog messages({u"CS::Unit::Remove"});
  cs.RemoveUnit(7);
  // A negative id is ignored just as quietly as an unused one.
  cs.RemoveUnit(-1);
  logic::DispatchLogicMessages();
  EXPECT_TRUE(messages.received.empty());
}

TEST_F(CombatStateTest, RemovingACompanyReleasesItsTransportPartner) {
  const int32_t side = AddCombatant();
  const int32_t passengers = AddCompany(side);
  const int32_t trucks = AddCompany(side);
  // Each company holds its own half of the link, so both are set; removing one company must then
  // clear the half held by the other.
  cs.GetCompany(passengers)->SetTransportCompany(trucks, true);
  logic::Company* t = cs.GetCompany(trucks);
  t->SetTransportCompany(passengers, true);
  // 0x8 stands for a bit outside the transport link. It must survive, while the loading, linked
  // and unloading bits are replaced by the initial state.
  t->ChangeState(logic::Company::kStateLoading | logic::Company::kStateLinked | logic::Company::kStateUnloading | 0x8, 0);
  cs.RemoveCompany(passengers);
  EXPECT_EQ(t->m_transportCompany, -1);
  // The remembered last partner is reset as well, so no id of the removed company stays behind.
  EXPECT_EQ(t->m_nLastTransportCompany, -1);
  EXPECT_EQ(t->m_companyState, logic::Company::kStateInitial | 0x8);
}

TEST_F(CombatStateTest, RemovingAnUnknownCompanyIsLoggedAndChangesNothing) {
  test::LogCapture log;
  MessageLog messages({u"CS::Company::Remove"});
  // 1000 is the first id a company would get, but none has been added here.
  cs.RemoveCompany(1000);
  logic::DispatchLogicMessages();
  EXPECT_TRUE(messages.received.empty());
  EXPECT_EQ(log.Lines(), std::vector<std::u16string>{u"ERROR: CombatState::RemoveCompany - invalid companyID 1000"});
}

TEST_F(CombatStateTest, CombatantsAndGroupsTakeTheSmallestFreeId) {
  EXPECT_EQ(AddCombatant(), 0);
  EXPECT_EQ(AddCombatant(), 1);
  EXPECT_EQ(AddGroup(5), 5);
  // The explicit 5 doesn't move the starting point: the search begins at 0 again, and so the used
  // 5 requested below becomes 1.
  EXPECT_EQ(AddGroup(), 0);
  test::LogCapture log;
  EXPECT_EQ(AddGroup(5), 1);
  // As with companies, a negative id other than -1 is refused, while a used one is replaced by a
  // free id.
  EXPECT_EQ(AddGroup(-3), -1);
  EXPECT_EQ(log.Lines(), (std::vector<std::u16string>{u"ERROR: CombatState::AddGroup - invalid group ID",
                                                       u"ERROR: CombatState::AddGroup - invalid group ID"}));
  EXPECT_EQ(cs.GetGroup(1)->m_groupID, 1);
  cs.RemoveGroup(0);
  EXPECT_EQ(AddGroup(), 0);
}

TEST_F(CombatStateTest, LookupsGiveNullForBadIdsAndStoredNulls) {
  const int32_t side = AddCombatant();
  const int32_t company = AddCompany(side);
  const int32_t unit = AddUnit(company);
  const int32_t group = AddGroup();
  // A slot can be occupied and still hold null. The lookups must treat it like a free one, and the
  // state's destruction has to pass over it too.
  cs.m_units.InsertAt(5, nullptr);
  cs.m_groups.InsertAt(3, nullptr);
  for (int32_t bad : {-1, -1000, 5, 99999}) EXPECT_EQ(cs.GetUnit(bad), nullptr) << bad;
  for (int32_t bad : {-1, 999, 1001, 0}) EXPECT_EQ(cs.GetCompany(bad), nullptr) << bad;
  // Covers a negative id, the stored null at 3, and ids beyond the one group held, up to a very
  // large one.
  for (int32_t bad : {-1, 3, 16, 1 << 30}) EXPECT_EQ(cs.GetGroup(bad), nullptr) << bad;
  for (int32_t bad : {-1, 1, 17}) EXPECT_EQ(cs.GetCombatant(bad), nullptr) << bad;
  EXPECT_NE(cs.GetUnit(unit), nullptr);
  EXPECT_NE(cs.GetCompany(company), nullptr);
  EXPECT_NE(cs.GetGroup(group), nullptr);
  EXPECT_NE(cs.GetCombatant(side), nullptr);
}

TEST_F(CombatStateTest, AddEnemyNeedsTheCombatantAndANonNegativeId) {
  const int32_t a = AddCombatant();
  // The enemy's id is not looked up: 3 names no combatant here and is entered all the same.
  cs.AddEnemy(a, 3);
  cs.AddEnemy(a, -1);
  cs.AddEnemy(7, 0);
  EXPECT_EQ(cs.GetCombatant(a)->m_Enemies, (std::set<int32_t>{3}));
}

TEST_F(CombatStateTest, ThePrimaryCompanyStaysWithItsOwnerButTheDisplayIsStillTold) {
  const int32_t from = AddCombatant();
  const int32_t to = AddCombatant();
  const int32_t company = AddCompany(from);
  const int32_t u1 = AddUnit(company);
  const int32_t u2 = AddUnit(company);
  // Being the primary company is what keeps it with its owner; the same call on an ordinary
  // company moves it.
  cs.GetCombatant(from)->m_PrimaryCompanyID = company;
  cs.ChangeCompanyCombatant(cs.GetCompany(company), cs.GetCombatant(from), cs.GetCombatant(to), nullptr);
  EXPECT_EQ(cs.GetCombatant(from)->m_companies, std::list<int32_t>{company});
  EXPECT_TRUE(cs.GetCombatant(to)->m_companies.empty());
  EXPECT_EQ(cs.GetCompany(company)->m_combatantID, from);
  // One command carries all the company's units and names the new owner, although the company
  // itself did not move.
  const auto commands = Take<dsp::cmd::ChangeCombatant>();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0]->m_unitsID, (std::list<int32_t>{u1, u2}));
  EXPECT_EQ(commands[0]->m_newCombatant, to);
}

TEST_F(CombatStateTest, ChangingTheOwnerMovesTheCompanyIntoTheGroupAndToTheNewOwner) {
  const int32_t from = AddCombatant();
  const int32_t to = AddCombatant();
  const int32_t company = AddCompany(from);
  const int32_t group = AddGroup();
  // The group passed in takes the company over, so the link has to be right from both ends: the
  // company's group id and the group's list.
  cs.ChangeCompanyCombatant(cs.GetCompany(company), cs.GetCombatant(from), cs.GetCombatant(to), cs.GetGroup(group));
  EXPECT_TRUE(cs.GetCombatant(from)->m_companies.empty());
  EXPECT_EQ(cs.GetCombatant(to)->m_companies, std::list<int32_t>{company});
  EXPECT_EQ(cs.GetCompany(company)->m_groupID, group);
  EXPECT_EQ(cs.GetGroup(group)->m_companies, std::list<int32_t>{company});
  EXPECT_EQ(Take<dsp::cmd::ChangeCombatant>().size(), 1u);
}

TEST_F(CombatStateTest, ALinkCycleMovesEachCompanyOnce) {
  const int32_t from = AddCombatant();
  const int32_t to = AddCombatant();
  // A and B carry each other; A occupies a house manned by C, C one manned by D, and D one manned by C.
  const int32_t a = AddCompany(from), b = AddCompany(from), c = AddCompany(from), d = AddCompany(from);
  // The transport link is entered on both sides, which makes the first cycle: A leads to B and B
  // back to A.
  for (auto [x, y] : {std::pair{a, b}, std::pair{b, a}}) {
    cs.GetCompany(x)->SetTransportCompany(y, true);
    cs.GetCompany(x)->ChangeState(logic::Company::kStateTransported, 0);
  }
  for (auto [occupant, named] : {std::pair{a, c}, std::pair{c, d}, std::pair{d, c}}) {
    auto house = std::make_unique<logic::LFortificationHouse>();
    house->m_nFortID = occupant;
    // This names the company manning the house, through which the walk goes from the occupant to
    // the next company. The pairs make A lead to C, C to D and D back to C.
    house->m_nFirepointCompanyID = named;
    logic::StPositionRef inside;
    // The manager takes the house over and returns its number, which the position reference needs
    // to tie a unit to that house.
    inside.nFortNumberInVector = cs.m_poFortificationManager->addFortification(std::move(house));
    inside.bLoaded = true;
    inside.nFortID = occupant;
    inside.nCompanyID = occupant;
    cs.m_poFortificationManager->setPositionRef(AddUnit(occupant), inside);
  }
  logic::Combatant* oldOwner = cs.GetCombatant(from);
  logic::Combatant* newOwner = cs.GetCombatant(to);
  // Starting from A, the walk meets B through the transport link and C, then D, through the
  // houses. Both B and D lead back to a company already met, so the walk ends only if those are
  // skipped.
  cs.ChangeCompanyCombatant(cs.GetCompany(a), oldOwner, newOwner, nullptr);
  EXPECT_TRUE(oldOwner->m_companies.empty());
  // Compared as sets because the order in which the walk reaches the companies doesn't matter
  // here.
  EXPECT_EQ(std::set<int32_t>(newOwner->m_companies.begin(), newOwner->m_companies.end()), (std::set<int32_t>{a, b, c, d}));
  // One command per company: the sets above would hide a company handed over twice, but the count
  // of four does not.
  EXPECT_EQ(Take<dsp::cmd::ChangeCombatant>().size(), 4u);
}

}  // namespace
