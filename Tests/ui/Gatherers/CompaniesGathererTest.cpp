// The companies and groups gatherers over a battle state built by hand: health pips, the damage
// flash, the companies the player cannot command, the current order's type, the changed flag and
// the groups' copy.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/Combatant.h"
#include "logic/Combat/Company.h"
#include "logic/Core/LogicMessages.h"
#include "logic/Orders/Group.h"
#include "logic/Orders/Movement.h"
#include "logic/Orders/OrderBase.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"
#include "ui/Gatherers/CompaniesGatherer.h"

namespace {

class CompaniesGathererTest : public testing::Test {
 protected:
  CompaniesGathererTest() {
    infantry.max_HP = 100;
    infantry.unit_class = 1;
    aircraft.max_HP = 100;
    aircraft.unit_class = 4;
    player = state.AddCombatant(std::make_unique<logic::Combatant>(0));
  }
  // A company of `count` regular units of the prototype, all at full health; its unit ids.
  int32_t AddCompany(int32_t count, const logic::UnitPrototype& prototype, int32_t combatant = -2) {
    auto company = std::make_unique<logic::Company>();
    company->m_regularUnitCount = count;
    const int32_t id = state.AddCompany(std::move(company), combatant == -2 ? player : combatant, -1);
    for (int32_t i = 0; i < count; ++i) {
      auto unit = std::make_unique<logic::Unit>();
      unit->m_pPrototype = &prototype;
      unit->m_HP = prototype.max_HP;
      state.AddUnit(std::move(unit), id);
    }
    return id;
  }
  logic::Company& Company(int32_t id) { return *state.GetCompany(id); }
  logic::Unit& Unit(int32_t companyID, size_t index) {
    auto it = Company(companyID).m_units.begin();
    std::advance(it, static_cast<long>(index));
    return *state.GetUnit(*it);
  }
  const gatherer::CompanyInfo& Record(int32_t id) {
    const gatherer::CompanyInfo* info = companies.Find(id, true);
    EXPECT_NE(info, nullptr);
    static const gatherer::CompanyInfo none;
    return info != nullptr ? *info : none;
  }
  struct Pips {
    int32_t green, yellow, red, empty;
    bool operator==(const Pips&) const = default;
  };
  Pips PipsOf(int32_t id) {
    const gatherer::CompanyInfo& info = Record(id);
    return {info.greenPips, info.yellowPips, info.redPips, info.emptyPips};
  }

  logic::CombatState state;  // binds its message bus, which the gatherers subscribe to
  logic::UnitPrototype infantry;
  logic::UnitPrototype aircraft;
  int32_t player = -1;
  gatherer::CompaniesBase companies;
  gatherer::GroupsBase groups;
};

TEST_F(CompaniesGathererTest, PipsFollowTheChunksOfTheRegularUnits) {
  const int32_t fourteen = AddCompany(14, infantry);
  const int32_t wounded = AddCompany(14, infantry);
  const int32_t three = AddCompany(3, infantry);
  const int32_t thirteen = AddCompany(13, infantry);
  for (int i = 0; i < 10; ++i) state.RemoveUnit(Company(wounded).m_units.back());
  Unit(three, 1).m_HP = 40;
  Unit(three, 2).m_HP = 20;
  companies.Gather(state);

  EXPECT_EQ(PipsOf(fourteen), (Pips{7, 0, 0, 0}));
  EXPECT_EQ(PipsOf(wounded), (Pips{2, 0, 0, 5}));
  EXPECT_EQ(PipsOf(three), (Pips{1, 1, 1, 0}));
  // Chunks of two: the last pip is one unit over two units' hit points.
  EXPECT_EQ(PipsOf(thirteen), (Pips{6, 1, 0, 0}));
  EXPECT_FLOAT_EQ(Record(wounded).healthRatio, 4.0f / 14.0f);
  EXPECT_EQ(Record(fourteen).unitCount, 14);
  EXPECT_EQ(Record(fourteen).pipCapacity, 7);
}

TEST_F(CompaniesGathererTest, ADamageOfMoreThanOnePercentFlashesTenRunsLong) {
  const int32_t id = AddCompany(3, infantry);
  companies.Gather(state);
  EXPECT_EQ(Record(id).damageFlash, 0);
  Unit(id, 0).m_HP = 95;  // 5 of 300: above 1 %
  companies.Gather(state);
  EXPECT_EQ(Record(id).damageFlash, 10);
  for (int run = 9; run >= 0; --run) {
    companies.Gather(state);
    EXPECT_EQ(Record(id).damageFlash, run);
  }
  companies.Gather(state);
  EXPECT_EQ(Record(id).damageFlash, 0);
  Unit(id, 0).m_HP = 93;  // 2 of 300: below 1 %
  companies.Gather(state);
  EXPECT_EQ(Record(id).damageFlash, 0);
}

TEST_F(CompaniesGathererTest, AircraftWithdrawnAndFlaggedCombatantsCompaniesAreDisabled) {
  const int32_t ground = AddCompany(2, infantry);
  const int32_t planes = AddCompany(2, aircraft);
  const int32_t withdrawn = AddCompany(2, infantry);
  Company(withdrawn).m_companyState |= logic::Company::kStateWithdrawn;
  const int32_t flaggedOwner = state.AddCombatant(std::make_unique<logic::Combatant>(1));
  const int32_t flagged = AddCompany(2, infantry, flaggedOwner);
  companies.Gather(state);

  EXPECT_NE(companies.Find(ground, false), nullptr);
  for (int32_t id : {planes, withdrawn, flagged}) {
    EXPECT_EQ(companies.Find(id, false), nullptr) << id;
    ASSERT_NE(companies.Find(id, true), nullptr) << id;
    EXPECT_TRUE(companies.Find(id, true)->disabled) << id;
  }
  EXPECT_EQ(companies.GetFlags(planes), gatherer::CompanyInfo::kFlagAircraftOrLoading);
  EXPECT_EQ(companies.GetFlags(12345), 0);
}

// The finder of a run of ids answers each as Find does, whatever the order: ascending runs with
// and without gaps (more than its few steps along the records), ids below the last one, missing
// ids between, below and above the records, disabled records with and without them.
TEST_F(CompaniesGathererTest, TheFinderOfARunOfIdsAnswersEachAsFindDoes) {
  std::vector<int32_t> ids;
  for (int32_t i = 0; i < 12; ++i) ids.push_back(AddCompany(1, i % 4 == 3 ? aircraft : infantry));
  // Twelve consecutive ids (offsets 0..11 below), every fourth disabled (an aircraft); 5 and 6
  // go, leaving a gap.
  state.RemoveCompany(ids[5]);
  state.RemoveCompany(ids[6]);
  companies.Gather(state);
  const std::lock_guard<std::recursive_mutex> guard(companies.GetLock());
  const std::vector<int32_t> run = {-7, 0, 1, 1, 2, 4, 5, 7, 11, 12, 3, 0, 2, 10, 100, -1, 8, 9, 6, 7};
  for (const bool includeDisabled : {false, true}) {
    gatherer::CompaniesBase::Finder finder(companies);
    for (size_t i = 0; i < run.size(); ++i) {
      const int32_t id = ids[0] + run[i];
      EXPECT_EQ(finder.Find(id, includeDisabled), companies.Find(id, includeDisabled))
          << "offset " << run[i] << " at " << i << (includeDisabled ? " with" : " without") << " disabled";
    }
  }
}

// The roster version stays while only what the records hold changes (health, orders) and grows
// with every company added or gone (even one of each in the same run), taken into or out of a
// transport, disabled or enabled.
TEST_F(CompaniesGathererTest, TheRosterVersionGrowsWithWhoIsThereAndWhereNotWithHealth) {
  const int32_t first = AddCompany(2, infantry);
  const int32_t second = AddCompany(2, infantry);
  companies.Gather(state);
  const auto version = [&] {
    const std::lock_guard<std::recursive_mutex> guard(companies.GetLock());
    return companies.GetRosterVersion();
  };
  uint64_t before = version();
  Unit(first, 0).m_HP = 10;
  companies.Gather(state);
  companies.Gather(state);
  EXPECT_EQ(version(), before) << "a health change";
  struct Change {
    const char* what;
    std::function<void()> make;
  };
  int32_t third = -1;
  const Change changes[] = {
      {"a company added", [&] { third = AddCompany(1, infantry); }},
      {"a company aboard a transport", [&] { Company(second).SetTransportCompany(first, false); }},
      {"a company out of it", [&] { Company(second).SetTransportCompany(-1, false); }},
      {"a company withdrawn", [&] { Company(first).m_companyState |= logic::Company::kStateWithdrawn; }},
      {"one gone and one added", [&] {
         state.RemoveCompany(third);
         AddCompany(1, infantry);
       }},
  };
  for (const Change& change : changes) {
    change.make();
    companies.Gather(state);
    EXPECT_GT(version(), before) << change.what;
    before = version();
    companies.Gather(state);
    EXPECT_EQ(version(), before) << change.what << ", gathered again";
  }
}

TEST_F(CompaniesGathererTest, OneMessageSetsTheChangedFlagOnceAndRemovedCompaniesLoseTheirRecord) {
  const int32_t id = AddCompany(2, infantry);
  logic::DispatchLogicMessages();
  companies.Gather(state);  // the first run always reports a change
  EXPECT_TRUE(companies.IsChanged());
  companies.SetChanged(false);
  companies.Gather(state);
  EXPECT_FALSE(companies.IsChanged());

  state.RemoveCompany(id);
  logic::DispatchLogicMessages();
  companies.Gather(state);
  EXPECT_TRUE(companies.IsChanged());
  EXPECT_EQ(companies.Find(id, true), nullptr);
  companies.SetChanged(false);
  companies.Gather(state);
  EXPECT_FALSE(companies.IsChanged());
}

// The record keeps the type of the company's group's current order: none without a group or an
// order, a movement's while one runs, and the Default that follows it once it is finished.
TEST_F(CompaniesGathererTest, TheRecordHoldsTheTypeOfTheGroupsCurrentOrder) {
  const int32_t id = AddCompany(1, infantry);
  companies.Gather(state);
  EXPECT_EQ(Record(id).orderType, -1) << "no group";
  const int32_t group = state.CreateGroupFromCompanies({id});
  ASSERT_GE(group, 0);
  state.GetGroup(group)->pushOrder(std::make_unique<logic::order::Movement>());
  companies.Gather(state);
  EXPECT_EQ(Record(id).orderType, logic::order::kOrderMovement);
  state.GetGroup(group)->finishCurrentOrder();
  companies.Gather(state);
  EXPECT_EQ(Record(id).orderType, logic::order::kOrderDefault);
}

TEST_F(CompaniesGathererTest, GroupsAreCopiedOnlyAfterAGroupOrCompanyMessage) {
  const int32_t a = AddCompany(1, infantry);
  const int32_t b = AddCompany(1, infantry);
  const int32_t group = state.CreateGroupFromCompanies({a, b});
  ASSERT_GE(group, 0);
  logic::DispatchLogicMessages();
  groups.Gather(state);
  ASSERT_NE(groups.Find(group), nullptr);
  EXPECT_EQ(groups.Find(group)->combatantID, player);
  EXPECT_EQ(groups.Find(group)->companyIDs, (std::list<int32_t>{a, b}));
  EXPECT_TRUE(groups.IsChanged());

  groups.SetChanged(false);
  groups.Gather(state);  // no message: nothing copied
  EXPECT_FALSE(groups.IsChanged());
  EXPECT_EQ(groups.Find(group + 1), nullptr);
  EXPECT_EQ(groups.Find(-1), nullptr);
}

}  // namespace
