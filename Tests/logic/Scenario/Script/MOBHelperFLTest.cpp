// The formation-layout companies of the mission helper, driven from the script: their ids, the
// trajectory that plays at a time, position and hand-over to logic units, and the actions with the
// display commands they queue.
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "dsp/Commands/FLCommands.h"
#include "dsp/Trajectories/Trajectory.h"
#include "logic/Combat/BattleRules.h"
#include "logic/Combat/CombatState.h"
#include "engine/Math/FloatMath.h"
#include "logic/Orders/CompanyCreation.h"
#include "logic/Orders/DamageTaggedBuilding.h"
#include "logic/Orders/DeferredCommands.h"
#include "logic/Orders/Shape.h"
#include "tests/Support/LogCapture.h"
#include "tests/dsp/Trajectories/TrajectoryFiles.h"
#include "tests/logic/Scenario/Script/MOBHelperFixture.h"

namespace {

namespace control = logic::cmd::control;
using Commands = std::vector<std::unique_ptr<dsp::CmdBase>>;
using logic::FLCompanyInfo;
using logic::MOBHelper;
using mob_test::TakeDisplay;

// Display commands of exactly class T, in queue order.
template <class T>
std::vector<const T*> Exactly(const Commands& commands) {
  // The pointers lead into the commands passed in, so they are valid only as long as that
  // container keeps them.
  std::vector<const T*> found;
  for (const auto& command : commands) {
    if (!command) continue;
    // typeid on a reference gives the class of the actual object. An object of a class derived
    // from T is therefore left out, which a dynamic_cast would let through.
    const dsp::CmdBase& held = *command;
    if (typeid(held) == typeid(T)) found.push_back(static_cast<const T*>(&held));
  }
  return found;
}

// The text may stand anywhere in a line, so a test need not spell out what the log puts before or
// after it.
bool Logged(const test::LogCapture& log, const std::u16string& text) {
  for (const auto& line : log.Lines())
    if (line.find(text) != std::u16string::npos) return true;
  return false;
}

class MOBHelperFLTest : public mob_test::MOBHelperTest {
 protected:
  void SetUp() override {
    MOBHelperTest::SetUp();
    Cache("fl_10s", 10.0f);
    Cache("fl_5s", 5.0f);
  }
  void TearDown() override {
    // The trajectory manager is static; without this the trajectories loaded here would still be
    // there for the next test.
    dsp::TrajectoryManager::Clear();
    MOBHelperTest::TearDown();
  }
  // The file of a ground trajectory of two key points, the last at seconds ("trj/<file>").
  void Cache(const char* file, float seconds) {
    auto path = std::make_unique<dsp::TrajectoryGround>();
    // Two points make one segment. A single point would make none, and the trajectory would have
    // no duration.
    path->m_points.resize(2);
    path->m_points[1].m_fTime = seconds;
    trajectories.Put(file, std::move(path));
  }
  logic::CombatState& State() { return *battle->GetCombatState(); }
  // Moves the battle clock, in milliseconds. The ASSERT ends only this helper when it fails, not
  // the test that called it.
  void At(int32_t time) {
    State().m_evaluationQueue->RunUntil(time);
    ASSERT_EQ(State().GetTime(), time);
  }
  // A company of count units made by the script, its display commands taken off.
  int32_t Company(int32_t count) {
    // The creation's commands are thrown away, so a test sees only those of the action it checks.
    const int32_t id = MOB().FLCreateCompany(u"fl_nobody", count, u"trj/fl_10s", 0);
    TakeDisplay();
    return id;
  }
  // Fails with an exception when there is no such company. The reference ends with the record,
  // which PerRun may drop.
  const FLCompanyInfo& Record(int32_t id) { return *MOB().m_flCompanies.at(id); }
  // Takes the queue off and keeps it until the next call: the commands of exactly class T.
  template <class T>
  std::vector<const T*> Taken() {
    m_taken = TakeDisplay();
    return Exactly<T>(m_taken);
  }

  Commands m_taken;
  test::TrajectoryFolder trajectories;
};

// ----- ids and creation ---------------------------------------------------------------------------

TEST_F(MOBHelperFLTest, CompanyIdsCountUpFromZeroAndUnitIdsDownFromMinusTenAlsoAfterALoad) {
  // The script gives its delays in seconds; 1.5 arrives in the command as 1500 milliseconds.
  Run("assert(mob:FLCreateCompany('fl_nobody', 1, 'trj/fl_10s', 0) == 0)\n"
      "assert(mob:FLCreateCompany('fl_nobody', 3, 'trj/fl_5s', 1.5) == 1)\n");
  EXPECT_EQ(Record(0).m_units, (std::vector<int32_t>{-10}));
  EXPECT_EQ(Record(1).m_units, (std::vector<int32_t>{-11, -12, -13}));
  // Each unit id leads to its slot within its own company, so the slots start at 0 again for the
  // second company.
  EXPECT_EQ(MOB().m_flUnitSlots, (std::map<int32_t, int32_t>{{-10, 0}, {-11, 0}, {-12, 1}, {-13, 2}}));
  EXPECT_EQ(MOB().m_flUnitIds, (std::set<int32_t>{-13, -12, -11, -10}));
  EXPECT_TRUE(Record(1).m_traj.empty()) << "the creation's trajectory only places the units";
  EXPECT_EQ(Record(1).m_StartMoveTime, MOBHelper::kNoTime);
  EXPECT_EQ(Record(1).m_prototype, u"fl_nobody");

  const Commands queued = TakeDisplay();
  const auto created = Exactly<dsp::cmd::FLCreate>(queued);
  ASSERT_EQ(created.size(), 4u);
  // Four units and four commands in all: a creation queues nothing besides one command per unit.
  EXPECT_EQ(queued.size(), 4u);
  const int32_t slots[] = {0, 0, 1, 2};
  for (size_t i = 0; i < created.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(created[i]->m_zLogicalID, -10 - static_cast<int32_t>(i));
    EXPECT_EQ(created[i]->m_formationID, slots[i]);
    EXPECT_EQ(created[i]->m_FLCompanyID, i == 0 ? 0 : 1);
    EXPECT_EQ(created[i]->m_TrajName, i == 0 ? u"trj/fl_10s" : u"trj/fl_5s");
    EXPECT_EQ(created[i]->m_delay, i == 0 ? 0 : 1500);
    EXPECT_EQ(created[i]->m_nStateID, 0);
  }

  const mob_test::Bytes saved = mob_test::Save(MOB());
  // Puts both counters back to their first values, as in a fresh process. The ids 2 and -14 below
  // can then only come from the saved data.
  MOBHelper::SetFlCountersForTests(MOBHelper::kFirstFlCompanyId, MOBHelper::kFirstFlUnitId);
  MOBHelper loaded(0);
  ASSERT_TRUE(mob_test::Load(saved, loaded));
  EXPECT_EQ(loaded.FLCreateCompany(u"fl_nobody", 1, u"trj/fl_10s", 0), 2);
  EXPECT_EQ(loaded.m_flCompanies.at(2)->m_units, (std::vector<int32_t>{-14}));
}

TEST_F(MOBHelperFLTest, ACompanyOfNoUnitsQueuesNothingAndOneAboveTheCapIsMadeAtTheCap) {
  test::LogCapture log;
  // A company without units still gets its id and its record; it just has nothing to show.
  const int32_t empty = MOB().FLCreateCompany(u"fl_nobody", 0, u"trj/fl_10s", 0);
  EXPECT_TRUE(TakeDisplay().empty());
  EXPECT_TRUE(Record(empty).m_units.empty());
  // The count comes from a script and may be anything. It is cut to the cap before units are made,
  // and the log names the function.
  const int32_t huge = MOB().FLCreateCompany(u"fl_nobody", 1000000000, u"trj/fl_10s", 0);
  EXPECT_EQ(Record(huge).m_units.size(), static_cast<size_t>(logic::BattleRules::m_nMaxCompanyUnits));
  EXPECT_TRUE(Logged(log, u"logic::MOBHelper::FLCreateCompany"));
  EXPECT_EQ(TakeDisplay().size(), static_cast<size_t>(logic::BattleRules::m_nMaxCompanyUnits));
}

// ----- the trajectory that plays ------------------------------------------------------------------

TEST_F(MOBHelperFLTest, TheActiveTrajectoryIsTheOneThatPlaysAtTheOffsetAndTheLastStaysPastItsEnd) {
  const std::vector<kv::kvString> list{u"trj/fl_10s", u"trj/fl_5s"};
  struct Row {
    std::vector<kv::kvString> list;
    int32_t offset;
    const char16_t* name;
    int32_t time;
  };
  // The list plays 10 s, then 5 s. Offset 12000 is 2000 into the second; 17000 is past everything
  // and stays with the last at 7000. Exactly 10000 still belongs to the first, and a negative
  // offset does too. A missing file is passed over without taking time, and an empty list gives an
  // empty name with the offset unchanged.
  const Row rows[] = {
      {list, 12000, u"trj/fl_5s", 2000},
      {list, 17000, u"trj/fl_5s", 7000},
      {list, -3000, u"trj/fl_10s", -3000},
      {list, 10000, u"trj/fl_10s", 10000},
      {{u"trj/fl_missing", u"trj/fl_5s"}, 3000, u"trj/fl_5s", 3000},
      {{}, 5000, u"", 5000},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.offset);
    const MOBHelper::FLActiveTrajectory active = MOBHelper::FLFindActiveTrajectory(row.list, row.offset);
    EXPECT_EQ(active.name, row.name);
    EXPECT_EQ(active.time, row.time);
  }
}

// ----- position -----------------------------------------------------------------------------------

TEST_F(MOBHelperFLTest, ACompanyThatNeverMovedOrHasNoSuchIdIsNowhere) {
  Company(2);
  test::LogCapture log;
  // The pair -10000, -10000 is the answer for "nowhere", so a script must compare with it before
  // using the position.
  Run("local p = mob:FLGetCompanyPosition(0)\n"
      "assert(p.x == -10000 and p.y == -10000)\n");
  EXPECT_TRUE(Logged(log, u"logic::MOBHelper::FLGetCompanyPosition : Not found companyTrajector : "));
  // The lookup of the unmoved company's (empty) trajectory name tried a file too, with the
  // loader's record.
  EXPECT_TRUE(Logged(log, u"TrajectoryManager::LoadFromFile: Invalid path - "));
  const size_t before = log.Lines().size();
  EXPECT_EQ(before, 2u);
  Run("local p = mob:FLGetCompanyPosition(77)\n"
      "assert(p.x == -10000 and p.y == -10000)\n");
  // An unknown id gives the same answer as an unmoved company but stays silent, so the log count
  // is the only difference.
  EXPECT_EQ(log.Lines().size(), before) << "no such company: no record";
}

TEST_F(MOBHelperFLTest, AMovedCompanyIsAtItsUnitsMeanAndALinkToNoCompanyReportsTheLinkTrajectory) {
  const int32_t moved = Company(2);
  const int32_t empty = Company(0);
  MOB().FLMoveCompany(moved, u"trj/fl_10s", 0);
  // A company without units has no mean to take, yet it must still give a position and not divide
  // by zero.
  MOB().FLMoveCompany(empty, u"trj/fl_10s", 0);
  // The trackers do not evaluate paths yet: every member counts as the identity pose.
  Run("local p = mob:FLGetCompanyPosition(0)\nassert(p.x == 0 and p.y == 0)\n"
      "local q = mob:FLGetCompanyPosition(1)\nassert(q.x == 0 and q.y == 0)\n");
  test::LogCapture log;
  // Company 99 does not exist, so the link has no trajectory to follow and the position falls back
  // to nowhere.
  MOB().FLMoveCompanyLinkTo(moved, u"trj/fl_10s", 99, 4000, 0);
  const common::PointT<float> nowhere = MOB().FLGetCompanyPosition(moved);
  EXPECT_EQ(nowhere, (common::PointT<float>{-10000.0f, -10000.0f}));
  EXPECT_TRUE(Logged(log, u"logic::MOBHelper::FLGetCompanyPosition : Not found linkTrajectory : "));
  EXPECT_EQ(MOB().m_flCompanies.count(99), 0u) << "looking the link up makes no record";
}

// ----- conversion into logic units ----------------------------------------------------------------

TEST_F(MOBHelperFLTest, ConvertingSendsOneHandOverDueAtTheStartPlusTheTimeAndDropsTheRecordAfterIt) {
  const int32_t id = Company(2);
  At(20000);
  // Sets the start time to 20000, the base from which the hand-over time is counted.
  MOB().FLMoveCompany(id, u"trj/fl_10s", 0);
  // Nil for the prototype takes the name from the record. The 6 seconds are added to the start:
  // 20000 + 6000 = 26000.
  Run("mob:FLCreateLogicUnitsFromFL(0, 1, -1, nil, 6)\n");
  ASSERT_EQ(Sent().size(), 1u);
  const auto& delayed = SentAt<control::DelayedCreateCompaniesFromFL>(0);
  EXPECT_EQ(delayed.m_TimeGoToLogic, 26000);
  ASSERT_NE(delayed.m_pCmd, nullptr);
  const control::CreateCompaniesFromFL& command = *delayed.m_pCmd;
  EXPECT_EQ(command.m_sPrototypeName, u"fl_nobody");
  EXPECT_EQ(command.m_combatantID, 1);
  EXPECT_EQ(command.m_companyID, -1);
  EXPECT_EQ(command.m_flUnits, (std::vector<int32_t>{-10, -11}));
  const auto* shape = dynamic_cast<const logic::AbsoluteShape*>(command.m_pShape.get());
  ASSERT_NE(shape, nullptr);
  // The shape holds one point for each of the two units handed over.
  EXPECT_EQ(shape->getUnitPointCount(), 2u);
  // The record dies at the very time the logic units are due, so the two do not exist side by side
  // for longer than needed.
  EXPECT_EQ(Record(id).m_DeathTime, 26000);

  // The comparison is strict: at 26000 the record is still there, and one millisecond later PerRun
  // drops it.
  At(26000);
  MOB().PerRun(nullptr);
  EXPECT_EQ(MOB().m_flCompanies.count(id), 1u) << "not yet past its death time";
  At(26001);
  MOB().PerRun(nullptr);
  EXPECT_EQ(MOB().m_flCompanies.count(id), 0u);
}

TEST_F(MOBHelperFLTest, AGivenPrototypeNameEvenAnEmptyOneReplacesTheRecordsOnlyInTheCommand) {
  const int32_t id = Company(1);
  MOB().FLMoveCompany(id, u"trj/fl_10s", 0);
  // Only nil means "use the record's name". An empty string counts as a given name and is passed
  // on as it is.
  Run("mob:FLCreateLogicUnitsFromFL(0, 1, 5, 'fl_other', 1)\n"
      "mob:FLCreateLogicUnitsFromFL(0, 1, 5, '', 1)\n");
  ASSERT_EQ(Sent().size(), 2u);
  EXPECT_EQ(SentAt<control::DelayedCreateCompaniesFromFL>(0).m_pCmd->m_sPrototypeName, u"fl_other");
  EXPECT_EQ(SentAt<control::DelayedCreateCompaniesFromFL>(0).m_pCmd->m_companyID, 5);
  EXPECT_EQ(SentAt<control::DelayedCreateCompaniesFromFL>(1).m_pCmd->m_sPrototypeName, u"");
  EXPECT_EQ(Record(id).m_prototype, u"fl_nobody");
}

TEST_F(MOBHelperFLTest, ACompanyThatNeverMovedIsHandedOverAtNowPlusTheTimeAndOneWithoutItsTrajectoryNever) {
  const int32_t listed = Company(1);
  MOB().FLAddMovePath(listed, u"trj/fl_10s");  // a trajectory list without a start time
  const int32_t plain = Company(1);
  At(3000);
  test::LogCapture log;
  // Called directly, the function takes milliseconds, where the script passes seconds. Without a
  // start time it counts from now: 3000 + 6000 = 9000.
  MOB().FLCreateLogicUnitsFromFL(listed, 1, -1, std::nullopt, 6000);
  MOB().FLCreateLogicUnitsFromFL(plain, 1, -1, std::nullopt, 6000);
  // Two calls but one command: the company without any trajectory is logged and not handed over.
  ASSERT_EQ(Sent().size(), 1u);
  EXPECT_EQ(SentAt<control::DelayedCreateCompaniesFromFL>(0).m_TimeGoToLogic, 9000);
  EXPECT_EQ(Record(listed).m_DeathTime, 9000);
  EXPECT_EQ(Record(plain).m_DeathTime, MOBHelper::kNoTime) << "unchanged";
  EXPECT_TRUE(Logged(log, u"logic::MOBHelper::FLCreateLogicUnitsFromFL : Not found companyTrajectory : "));
}

// ----- moves --------------------------------------------------------------------------------------

TEST_F(MOBHelperFLTest, AMoveStartsAfterItsDelayWithAListOfOneNameAndTellsEveryUnitInSlotOrder) {
  const int32_t id = Company(2);
  MOB().FLMoveCompany(id, u"trj/fl_10s", 0);
  MOB().FLAddMovePath(id, u"trj/fl_5s");
  MOB().FLAddMovePath(id, u"trj/fl_5s");
  EXPECT_EQ(Record(id).m_traj.size(), 3u);
  // Two added paths for two units give four commands. The first add fills indexes 0 and 1, so
  // index 1 is the second unit, -11 in slot 1.
  const auto added = Taken<dsp::cmd::FLMoveAdd>();
  ASSERT_EQ(added.size(), 4u);
  EXPECT_EQ(added[1]->m_FLID, -11);
  EXPECT_EQ(added[1]->m_FormationID, 1);
  EXPECT_EQ(added[1]->m_delay, dsp::cmd::kFLNoDelay) << "the add keeps the command's defaults";

  At(10000);
  Run("mob:FLMoveCompany(0, 'trj/fl_5s', 2)\n");
  // The delay is added to the clock: 10000 + 2000. The command itself carries only the delay of
  // 2000.
  EXPECT_EQ(Record(id).m_StartMoveTime, 12000);
  // A new move replaces the list of three names, where FLAddMovePath appends to it.
  EXPECT_EQ(Record(id).m_traj, (std::vector<kv::kvString>{u"trj/fl_5s"}));
  // A plain move also clears any link: no link time and company -1.
  EXPECT_EQ(Record(id).m_LinkTime, MOBHelper::kNoTime);
  EXPECT_EQ(Record(id).m_flLinkToCompanyID, -1);
  const Commands queued = TakeDisplay();
  const auto moves = Exactly<dsp::cmd::FLMoveBase>(queued);
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_EQ(queued.size(), 2u);
  for (int32_t slot = 0; slot < 2; ++slot) {
    const dsp::cmd::FLMoveBase& move = *moves[static_cast<size_t>(slot)];
    EXPECT_EQ(move.m_FLID, -10 - slot);
    EXPECT_EQ(move.m_FormationID, slot);
    EXPECT_EQ(move.m_TrajName, u"trj/fl_5s");
    EXPECT_EQ(move.m_MoveKindFlags, 0x41u);
    EXPECT_EQ(move.m_delay, 2000);
    // -10000 in the position tells that no place was given; the same value stands for nowhere in
    // the position query.
    EXPECT_EQ(move.m_Position[0], -10000.0f);
    EXPECT_EQ(move.m_Position[1], -10000.0f);
  }
}

TEST_F(MOBHelperFLTest, APlacedMoveKeepsItsPlaceInTheRecordWhileALaterPlainMoveSendsNoPlace) {
  const int32_t id = Company(1);
  // The heading comes in degrees, 90 here, and is kept in radians, about 1.5708, both in the
  // record and in the command.
  Run("mob:FLMoveCompany_transform(0, 'trj/fl_10s', 100, 200, 90, -1)\n");
  EXPECT_FLOAT_EQ(Record(id).m_position.heading, 1.5707963f);
  EXPECT_EQ(Record(id).m_position.x, 100.0f);
  EXPECT_EQ(Record(id).m_StartMoveTime, State().GetTime() - 1000) << "a negative delay starts in the past";
  const auto placed = Taken<dsp::cmd::FLMoveBase>();
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_EQ(placed[0]->m_Position[1], 200.0f);
  EXPECT_FLOAT_EQ(placed[0]->m_Position[2], 1.5707963f);
  Run("mob:FLMoveCompany(0, 'trj/fl_10s', 0)\n");
  // The record still holds the place of the earlier move, so the position in the record and the
  // one in the last command may differ.
  EXPECT_EQ(Record(id).m_position.y, 200.0f);
  const auto plain = Taken<dsp::cmd::FLMoveBase>();
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(plain[0]->m_Position[0], -10000.0f);
}

TEST_F(MOBHelperFLTest, ALinkedMoveNamesTheLinkCompanysFirstUnitOrNoneAndKeepsTheLinkId) {
  const int32_t carrier = Company(2);
  const int32_t carried = Company(1);
  // The arguments after the trajectory are the link company, the link time and the delay, so 4 and
  // 1 become 4000 and 1000.
  Run("mob:FLMoveCompanyLinkTo(1, 'trj/fl_5s', 0, 4, 1)\n");
  EXPECT_EQ(Record(carried).m_flLinkToCompanyID, carrier);
  EXPECT_EQ(Record(carried).m_LinkTime, 4000);
  auto links = Taken<dsp::cmd::FLMoveLinkTo>();
  ASSERT_EQ(links.size(), 1u);
  // A company is linked through its first unit, which is -10 for the carrier.
  EXPECT_EQ(links[0]->m_linkUnitID, -10);
  EXPECT_EQ(links[0]->m_linkTime, 4000);
  EXPECT_EQ(links[0]->m_delay, 1000);
  EXPECT_EQ(links[0]->m_MoveKindFlags, 0x41u);
  // There is no company 42, so the command names unit -1, while the record keeps 42 as the id that
  // was asked for.
  Run("mob:FLMoveCompanyLinkTo(1, 'trj/fl_5s', 42, 4, 1)\n");
  EXPECT_EQ(Record(carried).m_flLinkToCompanyID, 42);
  links = Taken<dsp::cmd::FLMoveLinkTo>();
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0]->m_linkUnitID, -1);
}

TEST_F(MOBHelperFLTest, TimesPlusDelaysSaturateBelowTheNoTimeValueInsteadOfWrapping) {
  const int32_t id = Company(1);
  // Both values overflow 32 bits once turned into milliseconds. They stop one below kNoTime,
  // because kNoTime itself would read as "no time set".
  Run("mob:FLMoveCompany(0, 'trj/fl_10s', 1e12)\nmob:FLKillCompany(0, false, 3e9)\n");
  EXPECT_EQ(Record(id).m_StartMoveTime, MOBHelper::kNoTime - 1);
  EXPECT_EQ(Record(id).m_DeathTime, MOBHelper::kNoTime - 1);
  Run("mob:FLDeleteCompany(0, -1e12)\n");
  // On the negative side no value is reserved, so the time stops at the smallest 32-bit number.
  EXPECT_EQ(Record(id).m_DeathTime, std::numeric_limits<int32_t>::min());
  // The sum of two valid times can overflow too, so the limit has to hold for the addition and not
  // only for the conversion.
  EXPECT_EQ(MOBHelper::TimeAfter(2147483000, 2147483000), MOBHelper::kNoTime - 1);
  EXPECT_EQ(MOBHelper::TimeAfter(100, 50), 150);
}

// ----- the other actions --------------------------------------------------------------------------

TEST_F(MOBHelperFLTest, AWeaponTurnIsBroughtIntoMinusPiToPiAndRunsInTheSecondBucket) {
  Company(1);
  struct Row {
    const char* degrees;
    float radians;
  };
  // 270 degrees is the same turn as -90. The range includes -pi but not pi, so 180 becomes -pi. In
  // Lua 0/0 is not a number and 1/0 is infinite; both are turned into 0.
  const Row rows[] = {{"270", -logic::kHalfPi}, {"-180", -logic::kPi}, {"180", -logic::kPi}, {"0/0", 0.0f},
                      {"1/0", 0.0f}, {"720", 0.0f}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.degrees);
    // The text goes into the script unquoted, so Lua itself works out 0/0 and 1/0.
    Run(std::string("mob:FLRotateWeapon(0, 2, ") + row.degrees + ", 0.5)\n");
    const auto turns = Taken<dsp::cmd::FLRotateWeapon>();
    ASSERT_EQ(turns.size(), 1u);
    EXPECT_NEAR(turns[0]->m_fAngleTo, row.radians, 2e-6f);
    EXPECT_EQ(turns[0]->m_delay, 500);
    EXPECT_EQ(turns[0]->m_Bucket, 1);
    ASSERT_NE(turns[0]->m_pCmd, nullptr);
    // The bucket has to be set in the held command as well as in the one that carries it.
    EXPECT_EQ(turns[0]->m_pCmd->m_Bucket, 1);
    EXPECT_EQ(turns[0]->m_pCmd->m_zLogicalID, -10);
    EXPECT_EQ(turns[0]->m_pCmd->m_zWeaponID, 2);
    EXPECT_EQ(turns[0]->m_pCmd->m_fLifeTime, 0.0f);
  }
  // At these sizes a float is too coarse to name an exact angle, so only the range is checked:
  // from -pi, with pi itself left out.
  for (float huge : {1e30f, -1e30f, 3.0e38f, 64.0f * logic::kTwoPi + 1.0f}) {
    SCOPED_TRACE(huge);
    const float angle = MOBHelper::FLWeaponAngle(huge);
    EXPECT_GE(angle, -logic::kPi);
    EXPECT_LT(angle, logic::kPi);
  }
}

TEST_F(MOBHelperFLTest, SlotActionsReachOnlyTheUnitOfThatSlot) {
  Company(2);
  // The company has slots 0 and 1, so slot 2 finds nobody and nothing is queued.
  Run("mob:FLPlayEffect(0, 2, 'smoke', 0)\n");
  EXPECT_TRUE(TakeDisplay().empty()) << "no unit in slot 2";
  Run("mob:FLPlayEffect(0, 1, 'smoke', 1)\n"
      "mob:FLChangeUnitState(0, 0, 'engine', 2)\n"
      "mob:FLDamageUnit(0, 1, 40, 3)\n");
  const Commands queued = TakeDisplay();
  // Each of the three calls reaches a single unit: slot 1 is -11 and slot 0 is -10.
  ASSERT_EQ(queued.size(), 3u);
  const auto effects = Exactly<dsp::cmd::FLPlayEffect>(queued);
  ASSERT_EQ(effects.size(), 1u);
  EXPECT_EQ(effects[0]->m_FLID, -11);
  EXPECT_EQ(effects[0]->m_effectName, u"smoke");
  EXPECT_EQ(effects[0]->m_delay, 1000);
  const auto states = Exactly<dsp::cmd::FLChangeUnitState>(queued);
  ASSERT_EQ(states.size(), 1u);
  EXPECT_EQ(states[0]->m_FLID, -10);
  EXPECT_EQ(states[0]->m_stateName, u"engine");
  const auto hits = Exactly<dsp::cmd::FLDamageUnit>(queued);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0]->m_FLID, -11);
  EXPECT_EQ(hits[0]->m_damage, 40);
  EXPECT_EQ(hits[0]->m_delay, 3000);
}

TEST_F(MOBHelperFLTest, CompanyActionsQueueOneCommandPerUnitWithTheUnitCommandTheyHold) {
  Company(2);
  Run("mob:FLFire(0, 1)\n"
      "mob:FLChangeState(0, 3, 2)\n"
      "mob:FLPlayAnimation(0, 'wave', 0.25, 3)\n"
      "mob:FLKillCompany(0, true, 4)\n");
  const Commands queued = TakeDisplay();
  // Four actions for two units each. A company action goes to all its units, unlike the slot
  // actions.
  EXPECT_EQ(queued.size(), 8u);
  const auto fires = Exactly<dsp::cmd::FLFire>(queued);
  ASSERT_EQ(fires.size(), 2u);
  // The carrying command holds a second one for the unit itself, which must name the same unit;
  // the pointer is checked before it is used.
  ASSERT_NE(fires[1]->m_pCmd, nullptr);
  EXPECT_EQ(fires[1]->m_pCmd->m_zUnitID, -11);
  EXPECT_EQ(fires[1]->m_pCmd->m_zWeaponID, 0);
  EXPECT_EQ(fires[1]->m_delay, 1000);
  const auto changes = Exactly<dsp::cmd::FLChangeState>(queued);
  ASSERT_EQ(changes.size(), 2u);
  ASSERT_NE(changes[0]->m_pCmd, nullptr);
  EXPECT_EQ(changes[0]->m_pCmd->m_zLogicalID, -10);
  EXPECT_EQ(changes[0]->m_pCmd->m_zStateID, 3);
  const auto animations = Exactly<dsp::cmd::FLPlayAnimation>(queued);
  ASSERT_EQ(animations.size(), 2u);
  // The third argument is a random delay in seconds, separate from the start delay, and 0.25
  // becomes 250 milliseconds.
  EXPECT_EQ(animations[1]->m_randomDelay, 250);
  EXPECT_EQ(animations[1]->m_animationName, u"wave");
  const auto deaths = Exactly<dsp::cmd::FLDestroyBase>(queued);
  ASSERT_EQ(deaths.size(), 2u);
  EXPECT_TRUE(deaths[0]->m_bLeaveBody);
  ASSERT_NE(deaths[0]->m_pCmd, nullptr);
  EXPECT_EQ(deaths[0]->m_pCmd->m_zLogicalID, -10);
  EXPECT_EQ(deaths[0]->m_pCmd->m_MapEntityLogicalID, -1);
  EXPECT_EQ(Record(0).m_DeathTime, State().GetTime() + 4000);

  // A later call sets the death time anew, even to an earlier moment: 500 replaces the 4000 of the
  // kill.
  Run("mob:FLDeleteCompany(0, 0.5)\n");
  const auto removals = Taken<dsp::cmd::FLDelete>();
  ASSERT_EQ(removals.size(), 2u);
  EXPECT_EQ(removals[1]->m_FLID, -11);
  EXPECT_EQ(removals[1]->m_pCmd, nullptr) << "vanishing holds no death";
  EXPECT_EQ(Record(0).m_DeathTime, State().GetTime() + 500);
}

TEST_F(MOBHelperFLTest, AnAttackOnARangeTakesExactlyItsArgumentsAndAnyOtherCallDoesNothing) {
  Company(2);
  // Three wrong calls: a table in place of the name, a table in place of a number, and one
  // argument too many. None may queue anything.
  Run("mob:FLAttackRange(0, {}, 5, 6, 1)\n"
      "mob:FLAttackRange(0, 'trj/fl_10s', {}, 6, 1)\n"
      "mob:FLAttackRange(0, 'trj/fl_10s', 5, 6, 1, 7)\n");
  EXPECT_TRUE(TakeDisplay().empty());
  Run("mob:FLAttackRange(0, 'trj/fl_10s', 5.5, 6.25, 1)\n");
  const auto attacks = Taken<dsp::cmd::FLFireBase>();
  ASSERT_EQ(attacks.size(), 2u);
  EXPECT_EQ(attacks[1]->m_FLID, -11);
  EXPECT_EQ(attacks[1]->m_TrajName, u"trj/fl_10s");
  EXPECT_EQ(attacks[1]->m_shotRadius, 5.5f);
  EXPECT_EQ(attacks[1]->m_FireTime, 6.25f);
  EXPECT_EQ(attacks[1]->m_delay, 1000);
  // Only the lower bound is checked, so the test does not depend on the exact interval.
  EXPECT_GE(attacks[1]->m_FireInterval, 0.0f);
}

TEST_F(MOBHelperFLTest, ACompanyWithoutUnitsGetsItsDeathTimeAndIsDroppedOnceItHasPassed) {
  const int32_t id = Company(0);
  const int32_t now = State().GetTime();
  // The record's death time does not depend on units, so a company without any is cleaned up in
  // the same way as the others.
  MOB().FLKillCompany(id, false, 1000);
  EXPECT_TRUE(TakeDisplay().empty());
  EXPECT_EQ(Record(id).m_DeathTime, now + 1000);
  // One millisecond past the death time, because a record is still kept at that exact time.
  At(now + 1001);
  MOB().PerRun(nullptr);
  EXPECT_EQ(MOB().m_flCompanies.count(id), 0u);
}

TEST_F(MOBHelperFLTest, FunctionsGivenAnIdOfNoCompanyDoNothing) {
  // One real company, id 0, stands by, so the checks at the end can show that calls for id 5 did
  // not touch it.
  Company(1);
  Run("mob:FLMoveCompany(5, 'trj/fl_10s', 0)\n"
      "mob:FLMoveCompany_transform(5, 'trj/fl_10s', 1, 2, 3, 0)\n"
      "mob:FLAddMovePath(5, 'trj/fl_10s')\n"
      "mob:FLMoveCompanyLinkTo(5, 'trj/fl_10s', 0, 1, 0)\n"
      "mob:FLAttackRange(5, 'trj/fl_10s', 1, 1, 0)\n"
      "mob:FLFire(5, 0)\n"
      "mob:FLChangeState(5, 1, 0)\n"
      "mob:FLRotateWeapon(5, 0, 10, 0)\n"
      "mob:FLKillCompany(5, true, 0)\n"
      "mob:FLDeleteCompany(5, 0)\n"
      "mob:FLPlayEffect(5, 0, 'x', 0)\n"
      "mob:FLPlayAnimation(5, 'x', 0, 0)\n"
      "mob:FLChangeUnitState(5, 0, 'x', 0)\n"
      "mob:FLDamageUnit(5, 0, 1, 0)\n"
      "mob:FLCreateLogicUnitsFromFL(5, 1, -1, nil, 0)\n");
  EXPECT_TRUE(TakeDisplay().empty());
  EXPECT_TRUE(Sent().empty());
  // A call with an unknown id must not create a record either, as a lookup by operator[] in a map
  // would.
  EXPECT_EQ(MOB().m_flCompanies.size(), 1u);
  EXPECT_EQ(Record(0).m_DeathTime, MOBHelper::kNoTime);
}

TEST_F(MOBHelperFLTest, ACollapsingBuildingTravelsAsTheDelayedDamageOfItsTag) {
  Run("mob:FLCollapseBuilding('church', 100, 2.5)\n");
  ASSERT_EQ(Sent().size(), 1u);
  const auto& delayed = SentAt<control::DelayedDamageTaggedBuilding>(0);
  ASSERT_NE(delayed.m_pCmd, nullptr);
  EXPECT_EQ(delayed.m_pCmd->m_tag, u"church");
  EXPECT_EQ(delayed.m_pCmd->m_damage, 100);
  // The 2.5 seconds travel as 2500 inside the held damage order.
  EXPECT_EQ(delayed.m_pCmd->m_delay, 2500);
}

}  // namespace
