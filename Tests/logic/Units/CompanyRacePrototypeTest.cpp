// Company and race prototypes: what the creators read, their defaults, copies and failures.
#include <gtest/gtest.h>

#include "logic/Units/Prototypes.h"
#include "tests/Support/LogCapture.h"
#include "tests/logic/Units/PrototypeTestData.h"

namespace {

using prototype_test::PrototypeTest;

// Counts lines that contain the text, not occurrences, so a line holding it twice counts once.
size_t Count(const test::LogCapture& log, std::u16string_view text) {
  size_t n = 0;
  for (const auto& line : log.Lines())
    if (line.find(text) != std::u16string::npos) ++n;
  return n;
}

TEST_F(PrototypeTest, ACompanyReadsEveryValueAndItsInterfaceBlock) {
  const logic::CompanyPrototype* company = logic::GetCompanyPrototype(u"Riflemen", false);
  ASSERT_NE(company, nullptr);
  // The id is signed because -1 marks a prototype outside the registry. It is checked before the
  // cast below, which would turn -1 into a huge index.
  EXPECT_GE(company->prototypeID, 0);
  EXPECT_EQ(logic::GetCompanyPrototypeByID(static_cast<uint32_t>(company->prototypeID)), company);
  EXPECT_EQ(company->name, u"Riflemen");
  EXPECT_EQ(company->m_baseName, u"Riflemen");
  EXPECT_EQ(company->type, u"infantry");
  EXPECT_EQ(company->primary_unit, u"Squad");
  // primary_unit keeps the name as read, and m_pPrimaryUnit is the registered object found under
  // that name.
  EXPECT_EQ(company->m_pPrimaryUnit, logic::GetUnitPrototype(u"Squad", false));
  EXPECT_EQ(company->units_count, 5);
  EXPECT_EQ(company->price, 120);
  EXPECT_EQ(company->load_modifier, u"load");
  EXPECT_EQ(company->reinf_type, 3) << "RCT_COMPANY";
  EXPECT_EQ(company->race, u"allies");
  EXPECT_EQ(company->transport_company, u"Bare");
  EXPECT_EQ(company->phantom, u"ghost");
  EXPECT_EQ(company->affinity, u"near");
  EXPECT_EQ(company->transport_mindist, 12.5f);
  const logic::CompanyInterfaceInformation& info = company->m_info;
  // Exact comparison works for these floats, since halves have an exact binary form.
  EXPECT_EQ(info.armor, 1.5f);
  EXPECT_EQ(info.firepower, 2.5f);
  EXPECT_EQ(info.mobility, 3.5f);
  EXPECT_EQ(info.range, 4.5f);
  EXPECT_EQ(info.name, u"Rifles");
  EXPECT_EQ(info.area, 6.5f);
  EXPECT_EQ(info.m_class, u"Infantry");
  EXPECT_EQ(info.description, u"Foot soldiers");
  EXPECT_EQ(info.avoid_fancy, 1);
}

TEST_F(PrototypeTest, ACompanyWithoutValuesHasOneDummyUnitAndNoPrice) {
  test::LogCapture log;
  const logic::CompanyPrototype* company = logic::GetCompanyPrototype(u"Bare", true);
  ASSERT_NE(company, nullptr);
  EXPECT_EQ(company->units_count, 1);
  EXPECT_EQ(company->price, 0);
  EXPECT_EQ(company->reinf_type, 0);
  EXPECT_TRUE(company->primary_unit.empty());
  // With no unit named, the pointer leads to the dummy and is not null, so users can follow it
  // without a check.
  EXPECT_EQ(company->m_pPrimaryUnit, logic::GetDummyUnitPrototype());
  EXPECT_EQ(company->GetPrimaryUnitPrototype(), logic::GetDummyUnitPrototype());
  EXPECT_EQ(company->m_info.armor, 0.0f);
  EXPECT_TRUE(company->m_info.name.empty());
  EXPECT_EQ(Count(log, u"Unknown unit prototype"), 0u) << "an empty unit name is no search";
}

// The second argument decides two things at once: whether a failed search is logged, and whether
// it yields the dummy or null.
TEST_F(PrototypeTest, UnknownCompaniesAreReportedOnlyWhenTheDummyIsAskedFor) {
  test::LogCapture log;
  EXPECT_EQ(logic::GetCompanyPrototype(u"Nobody", false), nullptr);
  EXPECT_EQ(Count(log, u"Unknown company prototype"), 0u);
  EXPECT_EQ(logic::GetCompanyPrototype(u"Nobody", true), logic::GetDummyCompanyPrototype());
  EXPECT_EQ(Count(log, u"CreateCompanyPrototypeFromDataManager: Unknown company prototype - Nobody"), 1u);
  EXPECT_EQ(logic::GetCompanyPrototype(u"", true), logic::GetDummyCompanyPrototype());
  // The log is not cleared in between, so a count still at 1 means that the empty name added
  // nothing.
  EXPECT_EQ(Count(log, u"Unknown company prototype"), 1u) << "an empty name, silently";

  const logic::CompanyPrototype* dummy = logic::GetDummyCompanyPrototype();
  EXPECT_EQ(dummy->prototypeID, -1);
  EXPECT_EQ(dummy->units_count, 1);
  EXPECT_EQ(dummy->m_pPrimaryUnit, logic::GetDummyUnitPrototype());
}

// The copy is shallow where the primary unit is concerned: source and copy point to the same
// object. The base name also stays that of the data, which ties a copy to its origin however it is
// named.
TEST_F(PrototypeTest, ACompanyCopyKeepsItsSourcesBaseNameAndPrimaryUnitObject) {
  const logic::CompanyPrototype* source = logic::GetCompanyPrototype(u"Riflemen", false);
  ASSERT_NE(source, nullptr);
  logic::CloneStatus status{};
  // The clone comes back as a plain pointer that the caller owns, hence the unique_ptr.
  std::unique_ptr<logic::CompanyPrototype> copy(logic::CloneCompanyPrototype(source, u"Riflemen+veterans", status));
  ASSERT_EQ(status, logic::CloneStatus::kCopied);
  // Cloning does not register the copy, so it has no id yet.
  EXPECT_EQ(copy->prototypeID, -1);
  EXPECT_EQ(copy->name, u"Riflemen+veterans");
  EXPECT_EQ(copy->m_baseName, u"Riflemen");
  EXPECT_EQ(copy->m_pPrimaryUnit, source->m_pPrimaryUnit);
  EXPECT_EQ(copy->units_count, 5);
  EXPECT_EQ(copy->m_info.description, u"Foot soldiers");
  EXPECT_EQ(copy->m_info.avoid_fancy, 1);
}

TEST_F(PrototypeTest, ARaceReadsItsTextsAndResolvesItsTransportCompany) {
  const logic::RacePrototype* race = logic::GetRacePrototype(u"allies");
  // The race lookup takes no flag and answers a failure with the dummy. A test against null would
  // therefore not notice a race that was not found.
  ASSERT_NE(race, logic::GetDummyRacePrototype());
  EXPECT_GE(race->prototypeID, 0);
  EXPECT_EQ(logic::GetRacePrototypeByID(static_cast<uint32_t>(race->prototypeID)), race);
  EXPECT_EQ(race->name, u"allies");
  EXPECT_EQ(race->transport_company, u"Riflemen");
  EXPECT_EQ(race->artillery_company, u"Bare");
  EXPECT_EQ(race->flag_texture, u"flags/allies.dds");
  EXPECT_EQ(race->m_pTransportCompany, logic::GetCompanyPrototype(u"Riflemen", false));
  // A second request returns the same object, so pointers to a race can be compared.
  EXPECT_EQ(logic::GetRacePrototype(u"allies"), race);
}

TEST_F(PrototypeTest, ARaceWithoutValuesUsesTheDefaultTransportCompany) {
  const logic::RacePrototype* race = logic::GetRacePrototype(u"plain");
  ASSERT_NE(race, logic::GetDummyRacePrototype());
  // The default is itself the name of a company, which is looked up like a name read from the
  // data.
  EXPECT_EQ(race->transport_company, u"Race default transport company prototype");
  const logic::CompanyPrototype* transport = race->m_pTransportCompany;
  ASSERT_NE(transport, logic::GetDummyCompanyPrototype());
  EXPECT_EQ(transport->name, u"Race default transport company prototype");
  EXPECT_EQ(transport->m_pPrimaryUnit, logic::GetUnitPrototype(u"WideCar", false));
  EXPECT_TRUE(race->artillery_company.empty());
  EXPECT_TRUE(race->flag_texture.empty());

  const logic::RacePrototype* dummy = logic::GetDummyRacePrototype();
  EXPECT_EQ(dummy->transport_company, u"Race default transport company prototype");
  // The dummy race carries the default name as well, but its pointer leads to the dummy company
  // and not to the one found under that name.
  EXPECT_EQ(dummy->m_pTransportCompany, logic::GetDummyCompanyPrototype());
}

TEST_F(PrototypeTest, AnAbsentRaceNameIsInvalidWhileAnEmptyOneIsSearched) {
  test::LogCapture log;
  // The cast picks the overload that takes a pointer, where null stands for an absent name.
  EXPECT_EQ(logic::GetRacePrototype(static_cast<const kv::kvString*>(nullptr)), logic::GetDummyRacePrototype());
  EXPECT_EQ(Count(log, u"CreateRacePrototypeFromDataManager: Invalid name (empty)."), 1u);
  EXPECT_EQ(logic::GetRacePrototype(u""), logic::GetDummyRacePrototype());
  // Still the one line from the null call: an empty name goes on to the search and fails there
  // with the other message.
  EXPECT_EQ(Count(log, u"Invalid name (empty)"), 1u);
  // The text ends where the name would follow, so it matches a report for any unknown race. It has
  // to be counted before the next lookup, after which the count would be 2.
  EXPECT_EQ(Count(log, u"CreateRacePrototypeFromDataManager: Unknown race prototype - "), 1u);
  EXPECT_EQ(logic::GetRacePrototype(u"martians"), logic::GetDummyRacePrototype());
  EXPECT_EQ(Count(log, u"CreateRacePrototypeFromDataManager: Unknown race prototype - martians"), 1u);
}

}  // namespace
