// The loader squads' saved forms: they come from the squad factory by name with their defaults,
// archive their members by name in their fixed order after their base part, and a filled infantry
// loader comes back from a binary archive with every column and soldier.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "logic/Registrations/LogicClassRegistrations.h"
#include "logic/Transport/TransportLoaders.h"
#include "tests/logic/Transport/SquadArchiveBytes.h"
#include "zorez/Factory/PatternFactory.h"
#include "zorez/Text/StringId.h"

namespace {

using logic::squad::InfantryLoader;
using logic::squad::TransportLoaderBase;

using transport_test::Load;
using transport_test::Names;
using transport_test::Save;

// Checks the loader squads' defaults, the names they archive and the way a filled infantry loader
// survives a binary save and load. The helpers Save, Load and Names are shared with other
// transport tests. Registering the logic classes has to precede asking the factory for a loader by
// name.
TEST(TransportLoadersFactory, BothLoadersComeByNameWithTheirDefaults) {
  ASSERT_TRUE(logic::RegisterLogicClasses());
  auto& squads = kv::PatternFactory<logic::squad::SquadBase>::getInstance();
  std::unique_ptr<logic::squad::SquadBase> base(squads.CreateById(StringId::Of("TransportLoaderBase")));
  std::unique_ptr<logic::squad::SquadBase> infantry(squads.CreateById(StringId::Of("InfantryLoader")));
  auto* b = dynamic_cast<TransportLoaderBase*>(base.get());
  auto* i = dynamic_cast<InfantryLoader*>(infantry.get());
  ASSERT_NE(b, nullptr);
  ASSERT_NE(i, nullptr);
  EXPECT_EQ(b->m_LoadingTime, 2000);
  EXPECT_EQ(b->GetPeriod(), 500);
  EXPECT_TRUE(b->IsFinished());
  // With no unit waiting to be handed back, the call answers -1 and not a unit id.
  EXPECT_EQ(b->PopUnnecessaryUnit(), -1);
  // The infantry loader replaces the 2000 of its base class with 0.
  EXPECT_EQ(i->m_LoadingTime, 0);
  EXPECT_FALSE(i->m_bOrderingBeforeLoading);
  EXPECT_EQ(i->m_rDeltaDistanceBetweenColumns, 1.0f);
}

TEST(TransportLoadersArchive, TheLoadersNameTheirMembersInTheirSavedOrder) {
  TransportLoaderBase base;
  EXPECT_EQ(Names(base, 1),
            (std::vector<std::string>{"BaseClass", "m_LoadingTime", "m_bAnyUnitLoaded", "m_listOfUnnecessaryUnitIDs"}));
  // Here BaseClass stands for the whole TransportLoaderBase part, so m_LoadingTime and the other
  // two names from above do not appear again at this level.
  InfantryLoader infantry;
  EXPECT_EQ(Names(infantry, 1), (std::vector<std::string>{"BaseClass", "m_vecOfTransportPositions",
                                                          "m_rDeltaDistanceBetweenColumns", "m_bOrderingBeforeLoading"}));
}

TEST(TransportLoadersArchive, AFilledInfantryLoaderComesBackWithEveryColumnAndSoldier) {
  // The constructor argument sets m_bOrderingBeforeLoading, which is false by default, so its
  // check below proves that it was loaded.
  InfantryLoader saved(true);
  saved.m_units = {7, 8};
  saved.m_bAnyUnitLoaded = true;
  saved.m_listOfUnnecessaryUnitIDs = {3};
  saved.setUnitMovementFlags(7, 96, 0);
  saved.AddTransportPlace({10.0f, 20.0f, 0.5f}, 3);
  // AddTransportPlace must have run by now, since it creates element 0. The reference points into
  // the saved loader, and the loaded positions are compared through it later.
  auto& column = saved.m_vecOfTransportPositions[0].listPassengerColumns.emplace_back();
  column.vecPositions = {{1.0f, 2.0f, 0.5f}, {3.0f, 4.0f, 0.5f}};
  // The two soldiers have opposite flags, so a load that mixed the two up would fail the bMovement
  // check on soldier 8.
  column.listUnitStates.push_back({7, true, false, 96});
  column.listUnitStates.push_back({8, false, true, 0});
  column.unloadingStartTime = 1500;
  column.bLoadingIsGoing = true;
  saved.m_vecOfTransportPositions[0].bArrived = true;
  const std::vector<uint8_t> bytes = Save(saved);

  InfantryLoader loaded;
  ASSERT_TRUE(Load(bytes, loaded));
  // The second save must give identical bytes, which also covers the fields that are not compared
  // one by one.
  EXPECT_EQ(Save(loaded), bytes);
  EXPECT_TRUE(loaded.m_bOrderingBeforeLoading);
  EXPECT_EQ(loaded.m_units, saved.m_units);
  EXPECT_EQ(loaded.getUnitMovementFlags(7), 96u);
  ASSERT_EQ(loaded.m_vecOfTransportPositions.size(), 1u);
  const auto& back = loaded.m_vecOfTransportPositions[0].listPassengerColumns.front();
  EXPECT_EQ(back.vecPositions, column.vecPositions);
  EXPECT_EQ(back.listUnitStates.back().nUnitID, 8);
  EXPECT_TRUE(back.listUnitStates.back().bMovement);
  EXPECT_EQ(back.unloadingStartTime, 1500);
}

}  // namespace
