// The battle-setup services the program runs with (not a test's fake): company data as the
// prototype store has it.
#include <gtest/gtest.h>

#include "logic/Combat/BattleSetupServices.h"
#include "tests/logic/Units/PrototypeTestData.h"

namespace {

using BattleSetupServicesTest = prototype_test::PrototypeTest;

TEST_F(BattleSetupServicesTest, CompanyDataCarriesTheRaceTransportAndLoadModifierOfThePrototype) {
  const logic::CompanyPrecacheInfo info = logic::GetBattleSetupServices().GetCompanyPrecacheInfo(u"Riflemen");
  EXPECT_EQ(info.race, u"allies");
  EXPECT_EQ(info.primaryUnit, u"Squad");
  EXPECT_EQ(info.transportCompany, u"Bare");
  EXPECT_EQ(info.loadModifier, u"load");

  const logic::CompanyPrecacheInfo bare = logic::GetBattleSetupServices().GetCompanyPrecacheInfo(u"Bare");
  EXPECT_TRUE(bare.race.empty());
  EXPECT_TRUE(bare.transportCompany.empty());
  EXPECT_TRUE(bare.loadModifier.empty());
}

}  // namespace
