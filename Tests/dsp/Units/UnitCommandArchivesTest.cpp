// The saved forms of the movement, state-change, death, destruction, segment and shell commands:
// their member names in order as the text archive prints them (base parts print as "BaseClass",
// a prototype reference as its own items), then rounds of saving, loading and running on.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "dsp/Commands/DestructionCommands.h"
#include "dsp/Commands/FireCommands.h"
#include "dsp/Commands/MapEntityCommands.h"
#include "dsp/Commands/UnitMotionCommands.h"
#include "logic/Units/PrototypeSerializer.h"
#include "tests/dsp/Trajectories/TrajectoryFiles.h"
#include "tests/dsp/Units/UnitStepFixture.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Archive/ArchiveItems.h"
#include "zorez/Archive/TextArchive.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

using Names = std::vector<std::string>;
using Clips = std::vector<std::u16string>;

// The names of the command's saved form, one a line, indented two spaces a level below the
// command's own; unnamed items (container counts and elements, values of a record) are left out,
// their named contents kept.
Names NamedForm(dsp::CmdBase& command) {
  // The saved root has two members, which the text archive prints at an indent of 2. The loop
  // below uses those two lines to tell where the command's part begins.
  struct Root {
    logic::PrototypeSerializer store;
    kv::OwnerPtr<dsp::CmdBase> held;
    void Serialize(kv::Archive& ar) { ar.Member("logic::PrototypeSerializer()", store).Member("held", held); }
  };
  Root root;
  // The owner pointer only borrows the caller's command for saving. It has to be released before
  // root goes out of scope, or the command would be deleted twice.
  root.held.reset(&command);
  TextArchive archive;
  kv::kvMemStream stream;
  EXPECT_TRUE(kv::SaveRoot(archive, stream, root));
  (void)root.held.release();
  const std::vector<uint8_t> bytes = stream.ToBytes();
  std::istringstream text(std::string(bytes.begin(), bytes.end()));
  Names names;
  bool inside = false;
  for (std::string line; std::getline(text, line);) {
    const size_t indent = line.find_first_not_of(' ');
    // A line without " = " has no value after its name: find then returns npos, the length becomes
    // huge, and substr stops at the end of the line, so the whole line is the name.
    const std::string name = line.substr(indent, line.find(" = ") - indent);
    if (indent == 2) {
      // Each line at indent 2 starts a new root member, so the names of the prototype store are
      // skipped and collecting begins after "held".
      inside = name == "held";
      continue;
    }
    // An item whose printed name holds a bracket has no name of its own and is passed over; the
    // lines below it are still read, keeping their deeper indent.
    if (!inside || name.find('[') != std::string::npos) continue;
    // The command's own members print at indent 4 and are moved to 0, so a member of its base
    // part, at 6, keeps two spaces.
    names.push_back(std::string(indent - 4, ' ') + name);
  }
  return names;
}

// A base part's names under one more level.
Names Nested(const Names& base) {
  // Each call adds one level: kCmdBase nested once is "BaseClass", "  m_pvt_CallCount", and nested
  // again is "BaseClass", "  BaseClass", "    m_pvt_CallCount".
  Names nested{"BaseClass"};
  for (const std::string& name : base) nested.push_back("  " + name);
  return nested;
}
// Takes the first list by value and extends that copy, so the shared constants stay as they are
// and the calls can be chained.
Names Then(Names first, const Names& rest) {
  first.insert(first.end(), rest.begin(), rest.end());
  return first;
}

// These lists are built from one another at start-up, in the order they are written in this file.
// A list therefore has to stand above those that use it, or they would copy it while it is still
// empty.
const Names kCmdBase{"m_pvt_CallCount"};
const Names kMoveBase = Then(Nested(kCmdBase), {"m_Phase", "m_fElapsedTime", "m_zLogicalID", "m_fStepTime", "m_Steps",
                                                "m_MoveKindFlags"});
// The weapon's prototype reference prints as its kind ("kind"; -1 has no prototype after it).
const Names kDestroyBase =
    Then(Nested(kCmdBase), {"m_zLogicalID", "m_Epicentre", "m_rWeaponRadius", "m_Destructiveness", "m_Health",
                            "m_MapEntityLogicalID", "MEProtoID(m_MapEntityProtoID)", "m_ForceVector", "kind"});
// Base names come first because a class saves its base part before its own members;
// DestroyUniqUnit and DestroyWithVibration below build on this list in turn.
const Names kDestroyByDamage = Then(Nested(kDestroyBase), {"m_Phase", "m_nextPhaseTime", "m_LAST_PHASE_TIME",
                                                           "m_EVENT_DELAY_AFTER_EFFECT_FOR_UNIT", "m_playGlobalEffect"});

TEST(UnitCommandArchives, EachClassSavesItsMembersUnderTheirNamesInTheirOrder) {
  // The command is given as a function, so each one is built when its row is checked and deleted
  // before the next, and a row can prepare a command that needs more than its default state.
  struct Row {
    const char* what;
    std::function<std::unique_ptr<dsp::CmdBase>()> make;
    Names names;
  };
  // A bare Nested(...) means that the class adds no members of its own. ChangeStateInfantry wraps
  // its whole list once more because its four fields belong to a base between it and the command
  // base.
  const Row rows[] = {
      {"MoveBase", [] { return std::make_unique<dsp::cmd::MoveBase>(); }, kMoveBase},
      {"MoveInfantry", [] { return std::make_unique<dsp::cmd::MoveInfantry>(); }, Nested(kMoveBase)},
      {"NotMove", [] { return std::make_unique<dsp::cmd::NotMove>(); }, Nested(kMoveBase)},
      {"MoveWheelVehicle", [] { return std::make_unique<dsp::cmd::MoveWheelVehicle>(); },
       Then(Nested(kMoveBase), {"m_fPreviousTime"})},
      {"UnmovableInfantry", [] { return std::make_unique<dsp::cmd::UnmovableInfantry>(); },
       Then(Nested(kMoveBase), {"m_fWeaponAngle"})},
      {"ChangeStateInfantry", [] { return std::make_unique<dsp::cmd::ChangeStateInfantry>(); },
       Nested(Then(Nested(kCmdBase), {"m_zLogicalID", "m_zStateID", "m_bStopNeeded", "m_bForced"}))},
      {"pvt_InfantryDeathHelper", [] { return std::make_unique<dsp::cmd::pvt_InfantryDeathHelper>(); },
       Then(Nested(kCmdBase),
            {"m_Phase", "m_pItemController", "m_InitialTime", "s_PhysicInstancesCount", "m_bItemInPhysic"})},
      {"DestroyInfantry", [] { return std::make_unique<dsp::cmd::DestroyInfantry>(); }, Nested(kDestroyBase)},
      {"DestroyByDamage", [] { return std::make_unique<dsp::cmd::DestroyByDamage>(); }, kDestroyByDamage},
      {"DestroyUniqUnit", [] { return std::make_unique<dsp::cmd::DestroyUniqUnit>(); }, Nested(kDestroyByDamage)},
      {"DestroyWithVibration", [] { return std::make_unique<dsp::cmd::DestroyWithVibration>(); },
       Then(Nested(kDestroyByDamage),
            {"m_prevTranslation", "m_curTranslation", "m_forwardDirection", "m_downTranslation", "m_towerTranslationY",
             "m_rotate_FI", "m_rotate_PSI", "m_prevTransformation", "m_curTransformation", "m_towerDeltaX",
             "m_towerDeltaY", "m_towerDeltaZ", "m_towerRotate", "m_towerRotateVert", "m_iter", "m_timeToUpperPoint",
             "m_timeEndPhase", "m_timeStartPhase", "m_bDropGun", "m_bMoveGun", "m_bHaveGun", "m_towerDownY",
             "m_curTowerTransformation", "m_prevTowerTransformation"})},
      {"DestroyMapEntity", [] { return std::make_unique<dsp::cmd::DestroyMapEntity>(); },
       Then(Nested(kDestroyBase), {"m_Phase", "m_InitialTime", "m_entityProperties", "m_createCmdTime"})},
      // Two segments: each carries the class's list and counter.
      {"ShowMapEntities",
       [] {
         auto command = std::make_unique<dsp::cmd::ShowMapEntities>();
         // Elements of a list have no names, so nothing prints for the two segments themselves,
         // but their members follow at four spaces. With two elements the same four names must
         // come twice, including the class-wide list and counter.
         command->m_listSegmentsInfo.resize(2);
         return command;
       },
       Then(Nested(kCmdBase), {"m_listSegmentsInfo", "    dwColor", "    logicSegment", "    s_listFrames",
                               "    s_nGlobalShowMapEntitiesCommandCounter", "    dwColor", "    logicSegment",
                               "    s_listFrames", "    s_nGlobalShowMapEntitiesCommandCounter",
                               "m_nLocalCommandCounter"})},
      // The curves have no member names of their own.
      {"Bullet",
       [] {
         // All three curves are set, so that named members inside a curve would turn up after its
         // pointer's name; the expected list has none there.
         auto command = std::make_unique<dsp::cmd::Bullet>();
         command->m_pParaX = std::make_unique<dsp::cmd::Bullet::Parabola>();
         command->m_pParaY = std::make_unique<dsp::cmd::Bullet::Parabola>();
         command->m_pParaZ = std::make_unique<dsp::cmd::Bullet::Parabola>();
         return command;
       },
       Then(Nested(kCmdBase), {"m_pParaX", "m_pParaY", "m_pParaZ", "m_pTrace", "m_pItem", "m_iUnitID",
                               "m_iTargetUnitID", "m_fStartTime", "m_fTripTime", "m_afStart", "m_afStartDir",
                               "m_fDistance", "m_fRotationSpeed", "kind"})},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::unique_ptr<dsp::CmdBase> command = row.make();
    // NamedForm gives the command back undeleted, and the unique_ptr above destroys it at the end
    // of the round.
    EXPECT_EQ(NamedForm(*command), row.names);
  }
}

// Every member of a jumping wreck set apart from its default and from the others.
void FillApart(dsp::cmd::DestroyWithVibration& c) {
  // The values run 1.1875, 2.25, 3.3125 and so on. They are all multiples of 1/16, which a float
  // holds exactly, so no two are alike and a field saved in another's place is noticed.
  float next = 0.125f;
  const auto value = [&next] { return next += 1.0625f; };
  // Calls inside braces run from left to right, so the first vector is always {1.1875, -2.25,
  // 3.3125}. The changing signs also catch a lost sign.
  for (crvVec3* v : {&c.m_prevTranslation, &c.m_curTranslation, &c.m_forwardDirection, &c.m_downTranslation})
    *v = crvVec3{value(), -value(), value()};
  for (float* f : {&c.m_towerTranslationY, &c.m_rotate_FI, &c.m_rotate_PSI, &c.m_towerDeltaX, &c.m_towerDeltaY,
                   &c.m_towerDeltaZ, &c.m_towerDownY, &c.m_towerRotate, &c.m_towerRotateVert})
    *f = value();
  // Every row of the four matrices is filled, 48 numbers in all, so leaving out a single row or
  // the translation cannot go unnoticed.
  for (crvMat34* m : {&c.m_prevTransformation, &c.m_prevTowerTransformation, &c.m_curTransformation,
                      &c.m_curTowerTransformation}) {
    for (crvVec3* row : {&m->x, &m->y, &m->z, &m->translation}) *row = crvVec3{value(), value(), -value()};
  }
  c.m_iter = 3;
  c.m_timeToUpperPoint = 640;
  // The times lie above 2147483647, the largest signed 32-bit number, so passing one through a
  // signed or a float value on the way would change it.
  c.m_timeEndPhase = 4000000000u;
  // The start lies 1280 before the end, twice the 640 to the upper point, and the next phase time
  // is 1 before the end, so three close but different times must be kept apart.
  c.m_timeStartPhase = 3999998720u;
  c.m_bDropGun = true;
  c.m_bMoveGun = true;
  c.m_bHaveGun = false;
  // From here on the fields come from the base classes, which checks that the nested base parts
  // are saved with their values and not just by name.
  c.m_Phase = dsp::cmd::DestroyByDamage::kPhaseEffect;
  c.m_nextPhaseTime = 3999999999u;
  c.m_LAST_PHASE_TIME = 16000;
  c.m_EVENT_DELAY_AFTER_EFFECT_FOR_UNIT = 450;
  c.m_playGlobalEffect = true;
  c.m_zLogicalID = 12;
  c.m_Health = 0.25f;
}

template <class T>
bool SameBits(const T& a, const T& b) {
  // Comparing bytes is stricter than ==: 0 and -0 differ, and a NaN equals itself if its bits are
  // the same. It suits only types without padding, whose bytes would have no fixed value.
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

TEST(UnitCommandArchives, AJumpingWreckComesBackWithEveryFieldBitForBit) {
  auto saved = std::make_unique<dsp::cmd::DestroyWithVibration>();
  FillApart(*saved);
  std::unique_ptr<dsp::cmd::DestroyWithVibration> loaded;
  // The object is saved through its owning pointer and comes back as a new one, so the two can be
  // compared side by side afterwards.
  ASSERT_TRUE(test::RestoreInOnePass(test::SaveInOnePass(saved), loaded));
  ASSERT_NE(loaded, nullptr);
  const dsp::cmd::DestroyWithVibration& a = *saved;
  const dsp::cmd::DestroyWithVibration& b = *loaded;
  EXPECT_TRUE(SameBits(a.m_prevTranslation, b.m_prevTranslation));
  EXPECT_TRUE(SameBits(a.m_curTranslation, b.m_curTranslation));
  EXPECT_TRUE(SameBits(a.m_forwardDirection, b.m_forwardDirection));
  EXPECT_TRUE(SameBits(a.m_downTranslation, b.m_downTranslation));
  EXPECT_TRUE(SameBits(a.m_prevTransformation, b.m_prevTransformation));
  EXPECT_TRUE(SameBits(a.m_prevTowerTransformation, b.m_prevTowerTransformation));
  EXPECT_TRUE(SameBits(a.m_curTransformation, b.m_curTransformation));
  EXPECT_TRUE(SameBits(a.m_curTowerTransformation, b.m_curTowerTransformation));
  // Pointers to members let one loop compare the nine floats. A float added to FillApart has to be
  // added here too, or its loss in saving would go unseen.
  for (float dsp::cmd::DestroyWithVibration::*f :
       {&dsp::cmd::DestroyWithVibration::m_towerTranslationY, &dsp::cmd::DestroyWithVibration::m_rotate_FI,
        &dsp::cmd::DestroyWithVibration::m_rotate_PSI, &dsp::cmd::DestroyWithVibration::m_towerDeltaX,
        &dsp::cmd::DestroyWithVibration::m_towerDeltaY, &dsp::cmd::DestroyWithVibration::m_towerDeltaZ,
        &dsp::cmd::DestroyWithVibration::m_towerDownY, &dsp::cmd::DestroyWithVibration::m_towerRotate,
        &dsp::cmd::DestroyWithVibration::m_towerRotateVert})
    EXPECT_TRUE(SameBits(a.*f, b.*f));
  EXPECT_EQ(b.m_iter, 3u);
  EXPECT_EQ(b.m_timeToUpperPoint, 640u);
  EXPECT_EQ(b.m_timeEndPhase, 4000000000u);
  EXPECT_EQ(b.m_timeStartPhase, 3999998720u);
  EXPECT_TRUE(b.m_bDropGun);
  EXPECT_TRUE(b.m_bMoveGun);
  EXPECT_FALSE(b.m_bHaveGun);
  EXPECT_EQ(b.m_Phase, dsp::cmd::DestroyByDamage::kPhaseEffect);
  EXPECT_EQ(b.m_nextPhaseTime, 3999999999u);
  EXPECT_EQ(b.m_LAST_PHASE_TIME, 16000u);
  EXPECT_EQ(b.m_EVENT_DELAY_AFTER_EFFECT_FOR_UNIT, 450u);
  EXPECT_TRUE(b.m_playGlobalEffect);
  EXPECT_EQ(b.m_zLogicalID, 12);
  EXPECT_EQ(b.m_Health, 0.25f);
}

TEST(UnitCommandArchives, ABodysControllerOfAnotherClassThanAUnitsComesBackAsNone) {
  // The two rounds differ in the class of the controller alone: a UnitController must come back,
  // while an ActorController must load as null.
  for (const bool unit : {true, false}) {
    SCOPED_TRACE(unit);
    // The two classes have no common type that the conditional operator could find by itself, so
    // each side is cast to the base.
    dsp::BaseController* controller = unit ? static_cast<dsp::BaseController*>(new dsp::UnitController())
                                           : static_cast<dsp::BaseController*>(new dsp::ActorController());
    auto body = std::make_unique<dsp::cmd::pvt_InfantryDeathHelper>(controller, 7000u);
    body->m_Phase = 3;
    std::unique_ptr<dsp::cmd::pvt_InfantryDeathHelper> loaded;
    ASSERT_TRUE(test::RestoreInOnePass(test::SaveInOnePass(body), loaded));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_pItemController != nullptr, unit);
    // These fields are checked in both rounds: when the controller comes back as null, the members
    // saved around it must still be read from their right places.
    EXPECT_EQ(loaded->m_Phase, 3);
    EXPECT_EQ(loaded->m_InitialTime, 7000u);
    EXPECT_FALSE(loaded->m_bItemInPhysic);
  }
}

// Legs saved in mid-movement on the test's units: the loaded command drives a twin of the unit in
// the same place frame by frame as the saved one drives its unit.
class MovementArchives : public test::UnitStepTest {
 protected:
  // A twin of unit 1 under id 2: the same item placement and display blocks.
  test::StepController* Twin() {
    // Unit 1 must already exist and hold a StepController. Its current place is copied, so the
    // twin has to be made at the moment of saving, before either command goes on.
    const test::StepController& item = static_cast<test::StepController&>(*Unit(1).GetItemController());
    test::StepController* twin = AddUnit(2, u"Rifleman", item.at[0], item.at[1], item.at[2]);
    // Block 0 holds three floats and block 2 a single one, hence the two sizes. A block that unit
    // 1 has not set is skipped, so that the twin has none either.
    for (int32_t block : {0, 2}) {
      if (const uint8_t* data = Unit(1).GetSimpleData(block))
        Unit(2).SetSimpleData(block, data, block == 0 ? 3 * sizeof(float) : sizeof(float));
    }
    // The movement state lives in the unit and not in the command, so saving the command does not
    // carry it over; without this copy the loaded leg would start from another state.
    Unit(2).m_Movement = Unit(1).m_Movement;
    return twin;
  }
};

TEST_F(MovementArchives, ALegSavedWhileMovingKeepsItsStepsInOrderAndGoesOnTheSame) {
  auto leg = std::make_unique<dsp::cmd::MoveWheelVehicle>();
  test::StepController* item = AddUnit(1, u"Rifleman");
  leg->m_zLogicalID = 1;
  // The last step is x 8, y 9, and since the display swaps the two, the leg must end with at[0] at
  // 9.
  leg->m_Steps = {{0, 0, 0}, {1, 2, 0.25f}, {3, 3, 0.5f}, {6, 5, 0.75f}, {8, 9, 1.0f}};
  leg->m_fStepTime = 0.75f;
  leg->m_MoveKindFlags = 0x09;
  // Five quarter-second frames cover at most 1.25 s, while the four stretches between the five
  // steps take 0.75 s each, 3 s together. The save thus falls well inside the movement, which the
  // phase check confirms.
  for (int frame = 0; frame < 5; ++frame) ASSERT_FALSE(Frame(leg));
  ASSERT_EQ(leg->m_Phase, dsp::cmd::MoveBase::kPhaseMoving);
  std::unique_ptr<dsp::cmd::MoveWheelVehicle> loaded;
  ASSERT_TRUE(test::RestoreInOnePass(test::SaveInOnePass(leg), loaded));
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(loaded->m_Steps.size(), leg->m_Steps.size());
  // The steps are compared one by one and in order, since a list loaded backwards or shifted would
  // still have the right size.
  for (size_t i = 0; i < leg->m_Steps.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(loaded->m_Steps[i].x, leg->m_Steps[i].x);
    EXPECT_EQ(loaded->m_Steps[i].y, leg->m_Steps[i].y);
    EXPECT_EQ(loaded->m_Steps[i].heading, leg->m_Steps[i].heading);
  }
  EXPECT_EQ(loaded->m_Phase, leg->m_Phase);
  EXPECT_EQ(loaded->m_fElapsedTime, leg->m_fElapsedTime);
  EXPECT_EQ(loaded->m_fStepTime, leg->m_fStepTime);
  EXPECT_EQ(loaded->m_MoveKindFlags, 0x09u);
  EXPECT_EQ(loaded->m_fPreviousTime, leg->m_fPreviousTime);
  test::StepController* twin = Twin();
  // The loaded command still names unit 1. It is pointed at the twin, or both commands would drive
  // the same unit and the comparison would show nothing.
  loaded->m_zLogicalID = 2;
  // The twin's record of wheel calls starts empty, while the original already holds those of the
  // first five frames; clearing it lets the two lists match from here on.
  item->wheels.clear();
  bool done = false;
  int frames = 0;
  while (!done && frames < 40) {
    // The time moves on once and both commands are then processed directly, so they see the same
    // frame time.
    crv::getEngineTimer()->update();
    done = leg->Process(&dispatcher);
    ASSERT_EQ(loaded->Process(&dispatcher), done) << frames;
    // The places must agree exactly after each frame. As an assertion it stops at the first
    // difference, with the frame number, before later frames can hide where it began.
    ASSERT_EQ(std::vector<float>(twin->at, twin->at + 3), std::vector<float>(item->at, item->at + 3)) << frames;
    ASSERT_EQ(twin->wheels, item->wheels) << frames;
    ++frames;
  }
  // The loop also stops after 40 frames, so this tells a finished leg from one that ran into the
  // limit.
  EXPECT_TRUE(done);
  EXPECT_EQ(item->at[0], 9.0f) << "at the last step, in display order";
}

TEST_F(MovementArchives, AGunCrewSavedBeforeItsFirstStepStillReadsTheYawAfterLoading) {
  test::StepController* item = AddUnit(1, u"Rifleman");
  auto crew = std::make_unique<dsp::cmd::UnmovableInfantry>();
  crew->m_zLogicalID = 1;
  std::unique_ptr<dsp::cmd::UnmovableInfantry> loaded;
  // Saved without a single frame run, so the field still holds its starting mark, and the loaded
  // crew has to take its first yaw reading itself.
  ASSERT_TRUE(test::RestoreInOnePass(test::SaveInOnePass(crew), loaded));
  ASSERT_NE(loaded, nullptr);
  // The mark is the largest finite float, which no real yaw reaches; it has to survive the saving
  // unchanged to go on meaning that nothing has been read.
  EXPECT_EQ(loaded->m_fWeaponAngle, 3.4028235e38f) << "not read yet";
  item->yaw = 0.4f;
  // The first frame only takes the yaw of 0.4 as the angle to compare with, and the command goes
  // on waiting.
  EXPECT_FALSE(Frame(loaded));
  EXPECT_EQ(loaded->m_fWeaponAngle, 0.4f);
  // The yaw is now 0.3 away from the one read before, so the next frame notices the turn, starts
  // the clip and finishes the command.
  item->yaw = 0.7f;
  EXPECT_TRUE(Frame(loaded));
  EXPECT_TRUE(Unit(1).m_Movement.isMoving) << "the turn shows";
  EXPECT_EQ(item->clips, (Clips{u"turn now"}));
}

}  // namespace
