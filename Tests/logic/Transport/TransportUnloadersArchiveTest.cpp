// The unloader squads' saved forms: they come from the squad factory by name with their defaults,
// archive their members and records by name in their fixed order after their base part, come back
// from a binary archive with every place, exit point and record, and a save asking for no exit
// points fails its load.
#include <gtest/gtest.h>

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "logic/Registrations/LogicClassRegistrations.h"
#include "logic/Transport/TransportUnloaders.h"
#include "tests/Support/LogCapture.h"
#include "tests/logic/Transport/SquadArchiveBytes.h"
#include "zorez/Factory/PatternFactory.h"
#include "zorez/Text/StringId.h"

namespace {

using logic::squad::CannonUnloader;
using logic::squad::InfantryUnloader;
using logic::squad::TransportUnloaderBase;

using transport_test::Load;
using transport_test::Names;
using transport_test::Save;

using Strings = std::vector<std::string>;

// Makes squads through the class factory by their registered name and checks the unloaders' saved
// form by writing them to bytes and reading those into fresh objects. The factory hands out a raw
// pointer, which is wrapped here so that the caller owns the squad. Registration has to come
// first, as the factory test does it. The archive tests build their squads directly, and Fill
// gives one of them a value in nearly every member and record, so that a member skipped on saving
// or loading shows up against its default.
std::unique_ptr<logic::squad::SquadBase> Create(const char* name) {
  return std::unique_ptr<logic::squad::SquadBase>(
      kv::PatternFactory<logic::squad::SquadBase>::getInstance().CreateById(StringId::Of(name)));
}

TEST(TransportUnloadersFactory, TheThreeUnloadersComeByNameEmptyWithTheirDefaults) {
  ASSERT_TRUE(logic::RegisterLogicClasses());
  const auto base = Create("TransportUnloaderBase");
  const auto infantry = Create("InfantryUnloader");
  const auto cannon = Create("CannonUnloader");
  auto* b = dynamic_cast<TransportUnloaderBase*>(base.get());
  auto* i = dynamic_cast<InfantryUnloader*>(infantry.get());
  auto* c = dynamic_cast<CannonUnloader*>(cannon.get());
  // The casts give null when a name leads to another class; these checks stop the test before the
  // pointers are used below.
  ASSERT_NE(b, nullptr);
  ASSERT_NE(i, nullptr);
  ASSERT_NE(c, nullptr);
  // The casts to the base give the braced list a single element type; with three different pointer
  // types the loop would not compile.
  for (TransportUnloaderBase* squad : {b, static_cast<TransportUnloaderBase*>(i), static_cast<TransportUnloaderBase*>(c)}) {
    EXPECT_EQ(squad->m_UnloadingTime, 0);
    EXPECT_FALSE(squad->m_bLastCompanyStateWasLoadingInTransport);
    EXPECT_EQ(squad->getShape(), nullptr);
    EXPECT_TRUE(squad->m_listOfFreePassengerPositions.empty());
    // A fresh squad has neither units nor places, so it counts as finished until it is set up.
    EXPECT_TRUE(squad->IsFinished());
    EXPECT_EQ(squad->PopUnnecessaryUnit(), -1);
  }
  EXPECT_EQ(i->m_nAmountOfUnloadingPlacesPerTransport, 2);
  EXPECT_EQ(i->m_rDeltaDistanceBetweenUnloadingPlaces, 1.0f);
  EXPECT_EQ(i->m_ForcedUnloadingTime, 2000);
  EXPECT_EQ(i->m_UnloadingDelayTime, 1399);
  EXPECT_TRUE(c->m_waitingForUnloading.empty());
}

// An infantry unloader in mid-unloading: a vehicle with one exit point busy and one passenger
// waiting, a soldier on its way, a vehicle to hand back.
InfantryUnloader& Fill(InfantryUnloader& squad) {
  // The three soldiers stand for three stages: 9 waits in the vehicle's list, 8 is being handled
  // at the exit point and 7 has been sent on its way. Vehicle 3 is unloading and vehicle 4 is to
  // be handed back.
  squad.m_units = {7, 8, 9};
  squad.m_listOfFreePassengerPositions = {{1.0f, 2.0f, 0.5f}};
  // The place is added empty and filled through the reference, and its exit point likewise, so
  // both must be completed before another entry is added to either container.
  auto& place = squad.m_listOfUnloadingPlaces.emplace_back();
  place.nCorrespondingTransportID = 3;
  place.transportPosition = {10.0f, 20.0f, 0.25f};
  place.bTransportArrived = true;
  auto& exit = place.listOfUnloadingStreams.emplace_back();
  exit.appearancePosision = {8.0f, 20.5f, -2.75f};
  exit.processingPassenger = {8, {4.0f, 5.0f, 0.25f}, 1500};
  exit.nLastDirectedUnitID = 7;
  exit.bUnloadingIsGoing = true;
  exit.unloadingStartTime = 2000;
  place.listPassengersInfo.push_back({9, {6.0f, 5.0f, 0.25f}, 2000});
  // Soldier 7 is also the exit point's last directed unit, so the two records agree with each
  // other.
  squad.m_GoingUnitIDs.push_back({7, 3500});
  squad.m_listOfUnnecessaryTransportIDs = {4};
  squad.m_bLastCompanyStateWasLoadingInTransport = true;
  // 2500 differs from the default of 2000, so a load that skipped this member would be noticed.
  squad.m_ForcedUnloadingTime = 2500;
  return squad;
}

TEST(TransportUnloadersArchive, TheUnloadersAndTheirRecordsNameTheirMembersInTheirSavedOrder) {
  TransportUnloaderBase base;
  // The names are compared letter by letter and in order, so renaming, adding or moving an
  // archived member has to be matched here. A derived class lists its base part as the single name
  // BaseClass, ahead of its own members.
  EXPECT_EQ(Names(base, 1), (Strings{"BaseClass", "m_listOfFreePassengerPositions", "m_listOfUnloadingPlaces",
                                     "m_UnloadingTime", "m_GoingUnitIDs", "m_bLastCompanyStateWasLoadingInTransport",
                                     "m_listOfUnnecessaryTransportIDs"}));
  InfantryUnloader infantry;
  EXPECT_EQ(Names(infantry, 1), (Strings{"BaseClass", "m_rDeltaDistanceBetweenUnloadingPlaces",
                                         "m_nAmountOfUnloadingPlacesPerTransport", "m_ForcedUnloadingTime",
                                         "m_UnloadingDelayTime"}));
  CannonUnloader cannon;
  EXPECT_EQ(Names(cannon, 1), (Strings{"BaseClass", "m_waitingForUnloading"}));

  TransportUnloaderBase::StUnloadingPlace place;
  // The place gets one exit point and one passenger so that its lists are not empty; the names
  // expected are still just the place's own five.
  place.listOfUnloadingStreams.emplace_back();
  place.listPassengersInfo.emplace_back();
  EXPECT_EQ(Names(place, 1), (Strings{"nCorrespondingTransportID", "bTransportArrived", "transportPosition",
                                      "listOfUnloadingStreams", "listPassengersInfo"}));
  TransportUnloaderBase::StUnloadingStream exit;
  EXPECT_EQ(Names(exit, 1), (Strings{"appearancePosision", "processingPassenger", "nLastDirectedUnitID",
                                     "bUnloadingIsGoing", "unloadingStartTime"}));
  TransportUnloaderBase::StPassengerInfo passenger;
  EXPECT_EQ(Names(passenger, 1), (Strings{"nPassengerUnitID", "passengerUnitDestination", "forcedStartTime"}));
  TransportUnloaderBase::StUnlodingUnitInfo going;
  EXPECT_EQ(Names(going, 1), (Strings{"nUnitID", "ststeRepearTime"}));
}

TEST(TransportUnloadersArchive, AnInfantryUnloaderInMidUnloadingComesBackWithEveryPlaceAndRecord) {
  InfantryUnloader saved;
  const std::vector<uint8_t> bytes = Save(Fill(saved));
  InfantryUnloader loaded;
  ASSERT_TRUE(Load(bytes, loaded));
  // Equal bytes prove that all that was written came back, but a member left out of both saving
  // and loading would pass unseen. The single checks below cover that gap.
  EXPECT_EQ(Save(loaded), bytes);
  EXPECT_EQ(loaded.m_units, saved.m_units);
  EXPECT_EQ(loaded.m_ForcedUnloadingTime, 2500);
  EXPECT_TRUE(loaded.m_bLastCompanyStateWasLoadingInTransport);
  EXPECT_EQ(loaded.m_listOfUnnecessaryTransportIDs, std::list<int32_t>{4});
  ASSERT_EQ(loaded.m_listOfUnloadingPlaces.size(), 1u);
  const auto& place = loaded.m_listOfUnloadingPlaces.front();
  EXPECT_EQ(place.transportPosition, (logic::Position{10.0f, 20.0f, 0.25f}));
  ASSERT_EQ(place.listOfUnloadingStreams.size(), 1u);
  const auto& exit = place.listOfUnloadingStreams.front();
  EXPECT_EQ(exit.appearancePosision, (logic::Position{8.0f, 20.5f, -2.75f}));
  EXPECT_EQ(exit.processingPassenger.nPassengerUnitID, 8);
  EXPECT_EQ(exit.processingPassenger.forcedStartTime, 1500);
  EXPECT_TRUE(exit.bUnloadingIsGoing);
  EXPECT_EQ(place.listPassengersInfo.front().passengerUnitDestination, (logic::Position{6.0f, 5.0f, 0.25f}));
  EXPECT_EQ(loaded.m_GoingUnitIDs.front().ststeRepearTime, 3500);

  CannonUnloader cannon;
  cannon.m_units = {5, 6};
  // The waiting order is the reverse of m_units, so a load that rebuilt this list from the units
  // would give 5, 6 and fail.
  cannon.m_waitingForUnloading = {6, 5};
  // This member belongs to the base part; 1500 instead of the default 0 shows that the base part
  // travels with the derived squad.
  cannon.m_UnloadingTime = 1500;
  const std::vector<uint8_t> cannonBytes = Save(cannon);
  CannonUnloader back;
  ASSERT_TRUE(Load(cannonBytes, back));
  EXPECT_EQ(back.m_waitingForUnloading, (std::list<int32_t>{6, 5}));
  EXPECT_EQ(back.m_UnloadingTime, 1500);
  EXPECT_EQ(Save(back), cannonBytes);
}

TEST(TransportUnloadersArchive, AnInfantryUnloaderWithAnExitPointCountOutOfRangeFailsItsLoad) {
  // The counts lie just below the range, further below it and just above it. The trace names the
  // count that failed.
  for (int32_t count : {0, -1, InfantryUnloader::kMaxExitPoints + 1}) {
    SCOPED_TRACE(count);
    InfantryUnloader saved;
    saved.m_nAmountOfUnloadingPlacesPerTransport = count;
    const std::vector<uint8_t> bytes = Save(saved);
    // Capturing starts after the save, so the lines counted come from the load alone.
    test::LogCapture log;
    InfantryUnloader loaded;
    EXPECT_FALSE(Load(bytes, loaded));
    const std::vector<std::u16string> lines = log.Lines();
    // Exactly one line is expected for a refused load; the check also guards the access to the
    // first line below.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(u"InfantryUnloader::Serialize"), std::u16string::npos);
  }
  // The upper bound belongs to the range: kMaxExitPoints loads, one more does not.
  InfantryUnloader most;
  most.m_nAmountOfUnloadingPlacesPerTransport = InfantryUnloader::kMaxExitPoints;
  InfantryUnloader loaded;
  EXPECT_TRUE(Load(Save(most), loaded));
}

}  // namespace
