// The transport squads' saved forms: both come from the squad factory by name with their
// defaults, archive their members by name in their fixed order, and a filled mover comes back
// from a binary archive with every member.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "logic/Movement/Path.h"
#include "logic/Registrations/LogicClassRegistrations.h"
#include "logic/Transport/PassengerInTransport.h"
#include "logic/Transport/TransportMover.h"
#include "tests/Support/LogCapture.h"
#include "tests/logic/Movement/SquadSetup.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Archive/TextArchive.h"
#include "zorez/Factory/PatternFactory.h"
#include "zorez/Stream/kvMemStream.h"
#include "zorez/Text/StringId.h"

namespace {

using logic::squad::PassengerInTransport;
using logic::squad::TransportMover;

// Takes both transport squad classes through the archive code and checks their defaults, their
// member names and the values that come back. Save and Load use the binary archive an
// ArchiveHolder creates, while Names prints a squad as text and picks the names out by
// indentation. The tests that create squads by name or bring back a filled mover register the
// logic classes first. The last test feeds Load a saved period that must be refused.
template <class T>
std::vector<uint8_t> Save(T& squad) {
  ArchiveHolder holder;
  kv::kvMemStream stream;
  // The ASSERT macros leave a function without a value, so they cannot stand in one that returns
  // bytes. A failed save is recorded as a test failure here, and the caller goes on with whatever
  // was written.
  EXPECT_TRUE(kv::SaveRoot(*holder.CreateBinary(), stream, squad));
  return stream.ToBytes();
}

// The bytes come by value, so the stream gets a writable buffer that lives until the load is done
// and the caller's vector stays untouched for later comparison. The result is returned and not
// checked here, because one test expects a load to fail.
template <class T>
bool Load(std::vector<uint8_t> bytes, T& squad) {
  ArchiveHolder holder;
  kv::kvMemStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
  return kv::LoadRoot(*holder.CreateBinary(), stream, squad);
}

// The member names the text archive prints at the given depth (two spaces a level), in order;
// below the top level only those of the class's own members, after its base part.
template <class T>
std::vector<std::string> Names(T& squad, size_t depth) {
  TextArchive archive;
  kv::kvMemStream stream;
  EXPECT_TRUE(kv::SaveRoot(archive, stream, squad));
  const std::vector<uint8_t> bytes = stream.ToBytes();
  std::istringstream text(std::string(bytes.begin(), bytes.end()));
  std::vector<std::string> names;
  const std::string indent(2 * depth, ' ');
  // At depth 1 each top-level name counts, BaseClass included, so collecting starts at once.
  // Deeper down it waits, or the names nested in the base part would be mixed with the class's
  // own.
  bool own = depth == 1;
  for (std::string line; std::getline(text, line);) {
    // Exactly two spaces before m_ mark a top-level member; an m_ name nested in the base part has
    // more spaces and does not match. The flag is never cleared, which works because BaseClass is
    // printed before the class's own members.
    if (line.rfind("  m_", 0) == 0) own = true;
    // A line is at the wanted depth when it starts with the indent and the next character is no
    // space. At depth 3 the indent is 6, so in "      rProgress = 40" the " = " is found at 15 and
    // 15 - 6 = 9 characters are kept, rProgress. Without a " = " the count is still huge, and
    // substr takes the rest of the line.
    if (own && line.rfind(indent, 0) == 0 && line.size() > indent.size() && line[indent.size()] != ' ')
      names.push_back(line.substr(indent.size(), line.find(" = ") - indent.size()));
  }
  return names;
}

TEST(TransportSquadsFactory, BothComeByNameWithTheirDefaults) {
  ASSERT_TRUE(logic::RegisterLogicClasses());
  auto& squads = kv::PatternFactory<logic::squad::SquadBase>::getInstance();
  // The factory hands back a raw pointer, which the unique_ptr takes over. Had the name been
  // unknown and the result null, dynamic_cast would pass the null on and the ASSERT_NE below would
  // stop the test before any member is read.
  std::unique_ptr<logic::squad::SquadBase> mover(squads.CreateById(StringId::Of("TransportMover")));
  std::unique_ptr<logic::squad::SquadBase> riders(squads.CreateById(StringId::Of("PassengerInTransport")));
  auto* m = dynamic_cast<TransportMover*>(mover.get());
  auto* r = dynamic_cast<PassengerInTransport*>(riders.get());
  ASSERT_NE(m, nullptr);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(m->m_SquadMovingFlags, 0u);
  EXPECT_EQ(m->GetPeriod(), 250);
  EXPECT_EQ(m->GetKind(), 1);
  EXPECT_EQ(m->m_rCorrectPositionRadiusQuad, 900.0f);
  EXPECT_EQ(m->m_GlobalDisappearDelay, 40000);
  EXPECT_EQ(m->m_BeforeArriveDelay, 5000);
  EXPECT_EQ(m->m_AfterArriveDelay, 1000);
  EXPECT_EQ(m->m_CommonReverseArriveDelay, 15000);
  EXPECT_EQ(m->GetPath(), nullptr);
  EXPECT_TRUE(m->IsFinished());
  EXPECT_FALSE(r->m_bPassengerInside);
  EXPECT_FALSE(r->m_bCreation);
  EXPECT_EQ(r->GetPeriod(), 50);
  EXPECT_EQ(r->GetKind(), 1);
  // The id is set by hand so that the number GetDebugName puts in brackets is known.
  r->m_ID = 4;
  EXPECT_EQ(r->GetDebugName(), u"PassengerInTransport(4)");
}

TEST(TransportSquadsArchive, TheMoverNamesItsMembersInTheirSavedOrder) {
  TransportMover mover(0x242);
  // One default entry in each of the two maps makes the archive print a record for it; with empty
  // maps there would be no record names to find at depth 3.
  mover.m_listOfUnitsAdditionalInfo[3] = {};
  mover.m_inPathUnits[3] = {};
  const std::vector<std::string> expected{"BaseClass",
                                          "m_SquadMovingFlags",
                                          "m_listArrivedUnitIDs",
                                          "m_listOfUnitsAdditionalInfo",
                                          "m_listUnnecessaryUnitIDs",
                                          "m_AfterArriveDelay",
                                          "m_BeforeArriveDelay",
                                          "m_GlobalDelayStartTime",
                                          "m_GlobalDisappearDelay",
                                          "m_bAnyUnitArrivedTrigger",
                                          "m_bCopyingArrivedTriggerBegan",
                                          "m_listArrivedUnitIDsCopy",
                                          "m_listForUnsetIgnorDamageWhenUnitUnnecessary",
                                          "m_listOfUnitsAdditionalInfoOfUnnecessaryUnits",
                                          "m_pPassengerShape",
                                          "m_rArriveRegionRadiusQuad",
                                          "m_rCorrectPositionRadiusQuad",
                                          "m_rStartRegionRadiusQuad",
                                          "m_setOfIndisputableDestUnitIDs",
                                          "m_CommonReverseArriveDelay",
                                          "m_nAmountOfArrivedUnits",
                                          "m_CommonReverseArriveTime",
                                          "m_path",
                                          "m_pathPoints",
                                          "m_inPathUnits"};
  // Whole lists are compared, so a member that is renamed, moved, added or dropped fails the test.
  EXPECT_EQ(Names(mover, 1), expected);
  // The container is at depth 1, its entry at depth 2 and the entry's fields at depth 3. The first
  // ten names come from m_listOfUnitsAdditionalInfo and the last two from m_inPathUnits, which is
  // saved last.
  const std::vector<std::string> deeper = Names(mover, 3);
  const std::vector<std::string> record{"unitDestination",
                                        "bUnitInArriveRegionTrigger",
                                        "beforeArriveDelayStartTime",
                                        "afterArriveDelayStopTime",
                                        "UMS_Flags",
                                        "bArrivePointCorrectedTrigger",
                                        "bStartMovingTrigger",
                                        "rLastUnitPoint",
                                        "bStartIndisputableArrive",
                                        "bDisappearingBegan",
                                        "rProgress",
                                        "resultFinalDest"};
  EXPECT_EQ(deeper, record) << "a vehicle's record, then its path record";
}

TEST(TransportSquadsArchive, ThePassengerSquadNamesItsMembersAndLeavesItsRecordsUnnamed) {
  PassengerInTransport riders(true, false);
  // A single default record is enough to show how the fields of a record are labelled: by their
  // number, counted from 1, as they are archived without names.
  riders.m_listLastFrameInfo.resize(1);
  EXPECT_EQ(Names(riders, 1), (std::vector<std::string>{"BaseClass", "m_bPassengerInside", "m_RecalculationTime",
                                                        "m_listLastFrameInfo", "m_bCreation"}));
  EXPECT_EQ(Names(riders, 3), (std::vector<std::string>{"[1]", "[2]"})) << "the position, then the point";
}

TEST(TransportSquadsArchive, AFilledMoverComesBackWithEveryMember) {
  ASSERT_TRUE(logic::RegisterLogicClasses());
  TransportMover mover(0xFFF);
  mover.m_units = {5, 6};
  mover.m_listArrivedUnitIDs = {7};
  // The same record goes into two maps under the keys 5 and 8. Its bDisappearingBegan keeps its
  // default, so the check for false below would notice flags that came back in the wrong places.
  TransportMover::StAdditionalUnitInfo info;
  info.UMS_Flags = 0x260;
  info.unitDestination = {1.0f, 2.0f, 0.5f};
  info.bUnitInArriveRegionTrigger = info.bStartMovingTrigger = info.bStartIndisputableArrive = true;
  info.rLastUnitPoint = {3.0f, 4.0f};
  info.beforeArriveDelayStartTime = -4000;
  info.afterArriveDelayStopTime = 9000;
  mover.m_listOfUnitsAdditionalInfo[5] = info;
  mover.m_listOfUnitsAdditionalInfoOfUnnecessaryUnits[8] = info;
  mover.m_listUnnecessaryUnitIDs = {8};
  mover.m_bCopyingArrivedTriggerBegan = true;
  mover.m_listArrivedUnitIDsCopy = {7};
  mover.m_listForUnsetIgnorDamageWhenUnitUnnecessary = {5, 8};
  mover.m_rArriveRegionRadiusQuad = 400.0f;
  mover.m_rStartRegionRadiusQuad = 900.0f;
  mover.m_bAnyUnitArrivedTrigger = true;
  mover.m_setOfIndisputableDestUnitIDs = {6};
  mover.m_GlobalDelayStartTime = 1250;
  mover.m_nAmountOfArrivedUnits = 2;
  mover.m_CommonReverseArriveTime = 16250;
  mover.m_pPassengerShape = movement_test::Formation({10.0f, 20.0f, 1.0f}, {{10.0f, 20.0f}, {12.0f, 20.0f}});
  mover.m_path = std::make_unique<logic::Path>();
  mover.m_pathPoints = {{1.0f, 1.0f}, {2.0f, 2.0f}};
  mover.m_inPathUnits[6] = {40.0f, {100.0f, 200.0f, -1.0f}};
  // Unit 5 is one of m_units. Its flag goes in through the setter and is read back through the
  // getter at the end.
  mover.setUnitMovementFlags(5, 0x1, 0);

  const std::vector<uint8_t> bytes = Save(mover);
  // The target starts with a mover's defaults, so the filled values checked below can only have
  // come from the bytes.
  TransportMover back;
  ASSERT_TRUE(Load(bytes, back));
  // Saving the loaded mover again covers members without a check of their own, such as
  // m_pathPoints. Equal bytes would not reveal a member missing from both saves, which is why
  // single values are compared as well.
  EXPECT_EQ(Save(back), bytes);
  EXPECT_EQ(back.m_SquadMovingFlags, 0xFFFu);
  EXPECT_EQ(back.m_units, (std::list<int32_t>{5, 6}));
  // at() throws when the key is missing, where operator[] would quietly insert a default record
  // and hide the loss.
  const TransportMover::StAdditionalUnitInfo& b = back.m_listOfUnitsAdditionalInfo.at(5);
  EXPECT_EQ(b.UMS_Flags, 0x260u);
  EXPECT_EQ(b.unitDestination, (logic::Position{1.0f, 2.0f, 0.5f}));
  EXPECT_EQ(b.beforeArriveDelayStartTime, -4000);
  EXPECT_EQ(b.afterArriveDelayStopTime, 9000);
  EXPECT_TRUE(b.bStartIndisputableArrive);
  EXPECT_FALSE(b.bDisappearingBegan);
  EXPECT_EQ(back.m_listOfUnitsAdditionalInfoOfUnnecessaryUnits.count(8), 1u);
  ASSERT_NE(back.m_pPassengerShape, nullptr);
  EXPECT_EQ(back.m_pPassengerShape->getX(), 10.0f);
  EXPECT_NE(back.m_path, nullptr);
  EXPECT_EQ(back.m_inPathUnits.at(6).rProgress, 40.0f);
  EXPECT_EQ(back.m_inPathUnits.at(6).resultFinalDest, (logic::Position{100.0f, 200.0f, -1.0f}));
  EXPECT_EQ(back.m_setOfIndisputableDestUnitIDs, (std::set<int32_t>{6}));
  EXPECT_EQ(back.m_CommonReverseArriveTime, 16250);
  EXPECT_EQ(back.getUnitMovementFlags(5), 0x1u);
}

TEST(TransportSquadsArchive, APassengerSquadWithoutAPositivePeriodFailsItsLoad) {
  // Zero is the first period refused, and -50 stands for the negative ones.
  for (int32_t period : {0, -50}) {
    SCOPED_TRACE(period);
    PassengerInTransport saved(true, false);
    // The member is overwritten after construction. Save still expects success, so the period is
    // refused on loading and not on saving.
    saved.m_RecalculationTime = period;
    const std::vector<uint8_t> bytes = Save(saved);
    // The capture starts after the save, so the single line expected below comes from building or
    // loading the second squad.
    test::LogCapture log;
    PassengerInTransport loaded;
    EXPECT_FALSE(Load(bytes, loaded));
    const std::vector<std::u16string> lines = log.Lines();
    // This has to be an ASSERT: lines[0] is read next and does not exist if nothing was logged.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(u"PassengerInTransport::Serialize"), std::u16string::npos);
  }
}

}  // namespace
