// The mission helper of a scripted side: what its mission-state functions send, its objective and
// minimap stores, the restore after a load, the scene stop and its saved form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/InterfaceCommands.h"
#include "dsp/Commands/MinimapMarkerCommands.h"
#include "dsp/Commands/MissionCommands.h"
#include "dsp/Commands/SceneSkipCommands.h"
#include "dsp/Commands/StopMOBCmd.h"
#include "logic/AI/CommonAIData.h"
#include "logic/Game/AICombatant.h"
#include "logic/Game/ScriptHelper.h"
#include "logic/Orders/WinLoseCmd.h"
#include "logic/Combat/CombatState.h"
#include "logic/Scenario/GameStatistics.h"
#include "logic/Units/Prototypes.h"
#include "logic/Scenario/Script/MOBHelper.h"
#include "logic/Scenario/Script/MissionCommands.h"
#include "logic/Scenario/Script/ObjectiveMarkerCommands.h"
#include "logic/Scenario/Script/ReinforcementCommands.h"
#include "logic/Scenario/Script/ZoneCommands.h"
#include "tests/Support/LogCapture.h"
#include "tests/logic/Scenario/Script/MOBHelperFixture.h"
#include "tests/logic/Game/SidesFixture.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Stream/kvMemStream.h"

namespace logic {

// Runs script text and direct calls against a mission helper, then compares the control commands
// it sends, the display commands it queues and its static scene and counter state. The access
// struct opens private stores, so tests can plant entries and ids that the public functions would
// not leave there. Save and Load carry a helper through bytes into a second one, whose first
// PerRun must send the stored commands again. Sent() keeps growing within a test, so later checks
// count from a remembered size, while TakeDisplay() empties the display queue and is also called
// just to discard earlier commands. The last fixture repeats the round trip with a whole battle
// and compares checksums.
struct MOBHelperTestAccess {
  static std::map<int32_t, std::unique_ptr<dsp::CmdBase>>& Markers(MOBHelper& helper) { return helper.m_minimapMarkers; }
  static MOBHelper::ObjectiveStore& Objectives(MOBHelper& helper) { return helper.m_objectiveMarkers; }
  static int32_t& LastMapArrowId(MOBHelper& helper) { return helper.m_lastMapArrowId; }
};

}  // namespace logic

namespace {

namespace control = logic::cmd::control;
using mob_test::Bytes;

using mob_test::CountOf;
using mob_test::Load;
using mob_test::MOBHelperTest;
using mob_test::Save;
using mob_test::TakeDisplay;

TEST_F(MOBHelperTest, MoneyAndReloadTimesTravelAsTheirCommandsWithWholeMilliseconds) {
  Run("mob:GiveMoney(2, 500)\n"
      "mob:setReinforcementReloadTime(1, 'INF', 2.5)\n"
      "mob:setReinforcementReloadTime(1, 'INF', 0.0005)\n"
      "mob:setCombatantArtilleryDirectionAndReloadTime(3, 90, 1.25)\n");
  ASSERT_EQ(Sent().size(), 4u);
  EXPECT_EQ(SentAt<control::GiveMoney>(0).m_amount, 500);
  EXPECT_EQ(SentAt<control::GiveMoney>(0).m_combatantID, 2);
  // Seconds become milliseconds: 2.5 * 1000 = 2500.
  EXPECT_EQ(SentAt<control::SetReinforcementReloadTime>(1).m_reloadTime, 2500);
  EXPECT_EQ(SentAt<control::SetReinforcementReloadTime>(1).m_prototype, u"INF");
  EXPECT_EQ(SentAt<control::SetReinforcementReloadTime>(1).m_combatantID, 1);
  // 0.0005 s is half a millisecond and ends as 0, so a positive time below one millisecond turns
  // into no reload time at all.
  EXPECT_EQ(SentAt<control::SetReinforcementReloadTime>(2).m_reloadTime, 0);
  const auto& artillery = SentAt<control::SetCombatantDirectionAndReloadTime>(3);
  // One command class serves both kinds of support; this flag decides whether the direction and
  // time are meant for aviation or for artillery.
  EXPECT_FALSE(artillery.m_aviation);
  EXPECT_EQ(artillery.m_combatantID, 3);
  EXPECT_EQ(artillery.m_direction, 90);
  EXPECT_EQ(artillery.m_reloadTime, 1250);
}

TEST_F(MOBHelperTest, NumbersThatAreNotNumbersOrOutOfRangeBecomeCheckedIdsAndMissingArgumentsZero) {
  // In Lua 0/0 is NaN and 1e12 is beyond int32, so these calls cover the conversions that a plain
  // cast to an integer would leave undefined in C++.
  Run("mob:GiveMoney(0/0, 1e12)\n"
      "mob:GiveMoney(-1e12, 'x')\n"
      "mob:StopTimer()\n");
  ASSERT_EQ(Sent().size(), 3u);
  EXPECT_EQ(SentAt<control::GiveMoney>(0).m_combatantID, 0) << "a NaN id sends 0";
  // 1e12 saturates at the upper int32 limit instead of wrapping; -1e12 below does the same at the
  // lower limit.
  EXPECT_EQ(SentAt<control::GiveMoney>(0).m_amount, std::numeric_limits<int32_t>::max());
  EXPECT_EQ(SentAt<control::GiveMoney>(1).m_combatantID, std::numeric_limits<int32_t>::min());
  // The text 'x' cannot be read as a number and counts as 0; the call is still sent.
  EXPECT_EQ(SentAt<control::GiveMoney>(1).m_amount, 0);
  // StopTimer was called without an argument, which gives objective 0 and not a script error.
  EXPECT_EQ(SentAt<control::StopTimer>(2).m_objectiveID, 0);
}

TEST_F(MOBHelperTest, EveryOutcomeEndsTheMissionAndGoesForTheStatisticsNeverAsASurrender) {
  Run("mob:Victory(5)\nmob:Win(3)\nmob:Defeat(1.5)\nmob:Lose(2)\nmob:StopSurvivalGame()\n");
  // The flag belongs to the helper and is read once after all five calls; the separate outcomes
  // are told apart by the commands below.
  EXPECT_TRUE(MOB().IsMissionEnded());
  struct Expected {
    bool victory;
    bool survival;
    int32_t combatant;
    float delay;
  };
  // Victory and Defeat take a delay and leave the combatant at 0, whereas Win and Lose take a
  // combatant and leave the delay at 0. So Victory(5) gives combatant 0 and 5 s, but Win(3) gives
  // combatant 3 and 0 s.
  const Expected rows[] = {{true, false, 0, 5.0f}, {true, false, 3, 0.0f}, {false, false, 0, 1.5f},
                           {false, false, 2, 0.0f}, {false, true, 0, 0.0f}};
  ASSERT_EQ(Sent().size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(i);
    const auto& outcome = SentAt<control::WinLoseCmd>(i);
    EXPECT_EQ(outcome.m_isVictory, rows[i].victory);
    EXPECT_TRUE(outcome.m_isStatistic);
    EXPECT_FALSE(outcome.m_isSurrender);
    EXPECT_EQ(outcome.m_isSurvival, rows[i].survival);
    EXPECT_EQ(outcome.m_combatantID, rows[i].combatant);
    EXPECT_EQ(outcome.m_delaySeconds, rows[i].delay);
  }
}

TEST_F(MOBHelperTest, StatisticsFunctionsReadOneCombatantsCountsByClassAndByPrototypeName) {
  constexpr const char16_t* kName = u"mob_statistics_tank";
  // Registered prototypes outlive the test, so the name is looked up first; a repeated run in the
  // same process then reuses the entry instead of registering it twice.
  if (logic::GetUnitPrototype(kName, false) == nullptr) {
    auto prototype = std::make_unique<logic::UnitPrototype>();
    prototype->name = prototype->m_baseName = kName;
    prototype->statistic_class = 2;
    logic::RegisterUnitPrototype(std::move(prototype));
  }
  logic::GameStatistics& statistics = *logic::GetCurrentCombatState()->m_GameStatistics;
  // Combatant 0 gets its record before its deployments are counted. Combatant 7 never gets one,
  // and the script reads 0 for it further down.
  statistics.insertCombatant(0);
  statistics.onUnitDeployed(kName, 0);
  statistics.onUnitDeployed(kName, 0);
  // Both deployments show under class 2, the prototype's own, and again under index 8, which no
  // deployed prototype carries; class 1 stays at 0. A combatant without a record gives 0 instead
  // of an error.
  Run("assert(mob:getUnitDeploy(0, 2) == 2)\n"
      "assert(mob:getUnitDeploy(0, 8) == 2)\n"
      "assert(mob:getUnitDeploy(0, 1) == 0)\n"
      "assert(mob:getUnitDeployByName(0, 'mob_statistics_tank') == 2)\n"
      "assert(mob:getUnitKill(0, 2) == 0 and mob:getUnitKillPoints(0, 2) == 0)\n"
      "assert(mob:getUnitDeploy(7, 2) == 0 and mob:getUnitLostByName(7, 'mob_statistics_tank') == 0)\n");
}

TEST_F(MOBHelperTest, AZoneOfTwoPointsSendsOneSegmentAndALargerZoneIsClosed) {
  logic::CommonAIData* zones = m_side->GetScriptHelper()->GetCommonAIData();
  ASSERT_NE(zones, nullptr);
  const int32_t two = zones->CreateZone();
  zones->AddPointToZone(two, 10.0f, 20.0f);
  zones->AddPointToZone(two, 30.0f, 20.0f);
  const int32_t three = zones->CreateZone();
  zones->AddPointToZone(three, 0.0f, 0.0f);
  zones->AddPointToZone(three, 10.0f, 0.0f);
  zones->AddPointToZone(three, 10.0f, 10.0f);
  // Zone 99 was never created, yet its command is sent too, which makes three commands for three
  // calls.
  Run("mob:DestroyAllInZone(" + std::to_string(two) + ")\nmob:DestroyAllInZone(" + std::to_string(three) +
      ")\nmob:DestroyAllInZone(99)\n");
  ASSERT_EQ(Sent().size(), 3u);
  std::vector<logic::FigureSegment> edges;
  const auto& first = SentAt<control::DestroyAllInZoneCmd>(0);
  ASSERT_NE(first.m_zone, nullptr);
  // A figure holds two points per segment plus the repeat of the first: 1 * 2 + 1 = 3. Closing a
  // zone of two points would add a segment back over the same line and give 5.
  ASSERT_EQ(first.m_zone->initp.size(), 3u) << "one segment: its two ends and the repeat of the first";
  EXPECT_EQ(first.m_zone->initp[0].x, 10.0f);
  EXPECT_EQ(first.m_zone->initp[1].x, 30.0f);
  const auto& closed = SentAt<control::DestroyAllInZoneCmd>(1);
  ASSERT_NE(closed.m_zone, nullptr);
  // Three points give the edges 1-2, 2-3 and 3-1, so 3 * 2 + 1 = 7 points.
  EXPECT_EQ(closed.m_zone->initp.size(), 7u) << "three segments, the closing one included";
  const auto& unknown = SentAt<control::DestroyAllInZoneCmd>(2);
  ASSERT_NE(unknown.m_zone, nullptr);
  // An unknown zone travels as an empty figure and not as null, so whoever receives the command
  // can read m_zone without testing the pointer.
  EXPECT_EQ(unknown.m_zone->n, 0);
}

TEST_F(MOBHelperTest, TwoObjectiveMarkersUnderOneIdLogTheOverrideKeepTheFirstAndAreBothSent) {
  test::LogCapture log;
  // The first two calls share marker id 7 and so compete for one place in the marker store. The
  // control point goes into a store of its own, keyed by the control point's id 4.
  Run("mob:ObjectiveAttachMapPoint(1, 2.0, 10, 20, 7)\n"
      "r = mob:ObjectiveAttachGroup(2, {5, 3, 'x', 5}, 7)\n"
      "mob:ObjectiveAttachControlPoint(1, 4)\n");
  ASSERT_EQ(Sent().size(), 3u);
  // The colliding call still returns 0 to the script; the log line is the sign of the collision.
  EXPECT_EQ(Global("r"), "0");
  // The list {5, 3, 'x', 5} comes out sorted and without duplicates, and the entry that is no
  // number becomes -1 instead of being left out.
  EXPECT_EQ(SentAt<control::ObjectiveAttachGroup>(1).m_companyIDs, (std::vector<int32_t>{-1, 3, 5}));
  EXPECT_EQ(log.Lines(), std::vector<std::u16string>{u"ERROR: AddObjectiveControlCommand: 7 - override index."});
  ASSERT_EQ(MOB().GetObjectiveMarkers().count(7), 1u);
  // The stored command is still the map point although the group was sent later under the same id.
  // After a load the map point is therefore the one that is sent again.
  EXPECT_NE(dynamic_cast<const control::ObjectiveAttachMapPoint*>(MOB().GetObjectiveMarkers().at(7).get()), nullptr);
  EXPECT_EQ(MOB().GetObjectiveControlPoints().count(4), 1u);

  // Ids 7 and 4 are stored and must vanish from their stores; id 8 was never stored. Three sends
  // before and three here make the 6 below.
  Run("mob:ObjectiveRemoveMarker(7)\nmob:ObjectiveDetachControlPoint(1, 4)\nmob:ObjectiveRemoveMarker(8)\n");
  EXPECT_TRUE(MOB().GetObjectiveMarkers().empty());
  EXPECT_TRUE(MOB().GetObjectiveControlPoints().empty());
  EXPECT_EQ(Sent().size(), 6u) << "removals are sent also for ids that were not stored";
}

TEST_F(MOBHelperTest, MinimapMarkerIdsStartAtOneAndAreNeverReused) {
  EXPECT_EQ(MOB().CreateMinimapMarker(1.0f, 2.0f, -1, u"flag"), 1);
  EXPECT_EQ(MOB().CreateMinimapMarker(0.0f, 0.0f, 12, u"tank"), 2);
  // Forgetting the highest id does not turn the counter back: the next marker gets 3, not 2 again.
  // A reused id could make a command meant for the old marker hit the new one.
  MOB().ForgetMinimapMarker(2);
  EXPECT_EQ(MOB().CreateMinimapMarker(3.0f, 4.0f, -1, u"flag"), 3);
  // Arrow ids have a counter of their own and start at 1 although three marker ids are already
  // given out.
  EXPECT_EQ(MOB().NextMapArrowId(), 1);
  EXPECT_EQ(MOB().NextMapArrowId(), 2);
  const auto queued = TakeDisplay();
  // Three creations, three commands: neither forgetting a marker nor taking arrow ids puts
  // anything on the display queue.
  ASSERT_EQ(queued.size(), 3u);
  const auto* second = dynamic_cast<const dsp::cmd::GUI_CreateMinimapMarker*>(queued[1].get());
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->scriptID, 2);
  EXPECT_EQ(second->companyID, 12);
  EXPECT_EQ(second->markerName, u"tank");
  EXPECT_EQ(MOB().GetMinimapMarkers().size(), 2u);
  EXPECT_EQ(MOB().GetMinimapMarkers().count(2), 0u);
}

TEST_F(MOBHelperTest, AfterALoadTheFirstPostRunResendsEveryObjectiveAndRequeuesEveryMarkerOnceTheSecondNothing) {
  Run("mob:ObjectiveAttachMapPoint(1, 2.0, 10, 20, 7)\nmob:ObjectiveAttachControlPoint(1, 4)\n");
  MOB().CreateMinimapMarker(1.0f, 2.0f, -1, u"flag");
  MOB().CreateMinimapMarker(5.0f, 6.0f, -1, u"flag");
  const Bytes saved = Save(MOB());
  // Throws away the commands of the two creations above, so that what is taken after PerRun comes
  // from the restore alone.
  TakeDisplay();
  // The sent list still holds the two original attach commands, so the restored ones are looked
  // for from this index on.
  const size_t before = Sent().size();

  logic::MOBHelper loaded(0);
  ASSERT_TRUE(Load(saved, loaded));
  // A successful load only marks the restore as due; the commands go out with the first PerRun,
  // which also clears the mark.
  EXPECT_TRUE(loaded.IsRestorePending());
  loaded.PerRun(nullptr);
  EXPECT_FALSE(loaded.IsRestorePending());
  ASSERT_EQ(Sent().size(), before + 2);
  EXPECT_NE(dynamic_cast<const control::ObjectiveAttachMapPoint*>(Sent()[before].get()), nullptr) << "markers first";
  EXPECT_NE(dynamic_cast<const control::ObjectiveAttachControlPoint*>(Sent()[before + 1].get()), nullptr);
  const auto queued = TakeDisplay();
  ASSERT_EQ(queued.size(), 2u);
  // The markers come back in the order of their ids, and with their old ids, so a script that kept
  // an id can still use it.
  EXPECT_EQ(dynamic_cast<const dsp::cmd::GUI_CreateMinimapMarker&>(*queued[0]).scriptID, 1);
  EXPECT_EQ(dynamic_cast<const dsp::cmd::GUI_CreateMinimapMarker&>(*queued[1]).scriptID, 2);

  loaded.PerRun(nullptr);
  EXPECT_EQ(Sent().size(), before + 2);
  EXPECT_TRUE(TakeDisplay().empty());
  // The counter is part of the saved form. Had it started again at 1, the new marker would clash
  // with a restored one.
  EXPECT_EQ(loaded.CreateMinimapMarker(0.0f, 0.0f, -1, u"flag"), 3) << "ids go on after the saved ones";
}

TEST_F(MOBHelperTest, AfterALoadThePostRunShowsTheSurvivalClockAgainAfterTheRestoreAndAZoneNameThatLeavesItsMount) {
  MOB().m_bSurvivalClock = true;
  MOB().m_playableZoneId = 3;
  // The name climbs out of its directory. Loading accepts it as it stands, and the check comes
  // when PerRun builds the display command.
  MOB().m_playableZoneMinimap = u"../../outside.dds";
  MOB().m_playableZoneTexture = dsp::cmd::SetPlayableZone::kDefaultTexture;
  const Bytes saved = Save(MOB());
  TakeDisplay();
  logic::MOBHelper loaded(0);
  ASSERT_TRUE(Load(saved, loaded));
  // The capture begins after the load, so the line found below was logged by PerRun.
  test::LogCapture log;
  loaded.PerRun(nullptr);
  const auto queued = TakeDisplay();
  ASSERT_EQ(queued.size(), 2u);
  // The zone is still shown, with an empty minimap name in place of the refused one, so one bad
  // name does not stop the rest of the restore.
  EXPECT_EQ(dynamic_cast<const dsp::cmd::SetPlayableZone&>(*queued[0]).m_minimap, u"") << "refused, logged";
  EXPECT_NE(log.Text().find(u"leaves its resource mount"), std::u16string::npos);
  EXPECT_TRUE(dynamic_cast<const dsp::cmd::GUI_ShowSurvivalClock&>(*queued[1]).m_show) << "the last step";
  loaded.PerRun(nullptr);
  EXPECT_TRUE(TakeDisplay().empty());
}

TEST_F(MOBHelperTest, ScriptListsReadAtMostTheListsCapWithARecord) {
  test::LogCapture log;
  // 100000 entries exceed the cap of 65536. The surplus is cut off and logged, and the command is
  // still sent with the shortened list.
  Run("local t = {} for i = 1, 100000 do t[i] = i end\n"
      "mob:ObjectiveAttachGroup(1, t, 1)\n"
      "local tags = {} for i = 1, 70000 do tags[i] = 'tag' end\n"
      "mob:ObjectiveAttachTaggedObject(1, 0, tags, 2)\n");
  ASSERT_EQ(Sent().size(), 2u);
  EXPECT_EQ(SentAt<control::ObjectiveAttachGroup>(0).m_companyIDs.size(), 65536u);
  // The entries equal their indexes, so a last value of 65536 shows that the front of the list was
  // kept.
  EXPECT_EQ(SentAt<control::ObjectiveAttachGroup>(0).m_companyIDs.back(), 65536);
  EXPECT_EQ(SentAt<control::ObjectiveAttachTaggedObject>(1).m_tags.second.size(), 65536u);
  EXPECT_NE(log.Text().find(u"MOBHelper::ObjectiveAttachGroup: the list has 100000 entries, more than 65536"),
            std::u16string::npos);
  EXPECT_NE(log.Text().find(u"MOBHelper::ObjectiveAttachTaggedObject: the list has 70000 entries"),
            std::u16string::npos);
}

TEST_F(MOBHelperTest, StopHoldsTheSceneForItsDelayOrTwoMillisecondsOnApplicationTimeThenEndsItOnce) {
  logic::CombatState& cs = *battle->GetCombatState();
  const int32_t start = cs.GetTime();
  struct Case {
    int32_t mode;  // BeginMovie's, -1 for none
    int32_t held;  // ms
  };
  // Without a movie the scene is held for its own delay, 3 s = 3000 ms. A movie begun with mode 1
  // runs on application time, and the same Stop holds the battle clock for 2 ms.
  for (const Case& row : {Case{-1, 3000}, Case{1, 2}}) {
    SCOPED_TRACE(row.mode);
    // Read anew for each row, because the first row has already moved the clock past its own stop.
    const int32_t from = cs.GetTime();
    if (row.mode >= 0) MOB().BeginMovie(row.mode);
    MOB().Stop(3.0f);
    auto queued = TakeDisplay();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(dynamic_cast<const dsp::cmd::StopMOBCmd&>(*queued[0]).m_stopTime, from + row.held);
    EXPECT_TRUE(logic::MOBHelper::isMOBPlay());
    // One millisecond before the stop the scene must still play, even though Tick has run.
    cs.m_evaluationQueue->RunUntil(from + row.held - 1);
    MOB().Tick();
    EXPECT_TRUE(logic::MOBHelper::isMOBPlay());
    // Two limits differ by a millisecond: at the stop time itself isMOBPlay is already false, but
    // Tick queues the end only once the clock is past it. With 3000 ms from 0 that means false at
    // 3000 and the end at 3001.
    cs.m_evaluationQueue->RunUntil(from + row.held);
    EXPECT_FALSE(logic::MOBHelper::isMOBPlay());
    MOB().Tick();
    EXPECT_TRUE(TakeDisplay().empty()) << "the scene ends after its stop time, not at it";
    cs.m_evaluationQueue->RunUntil(from + row.held + 1);
    MOB().Tick();
    // The second Tick at the same time must add nothing; ending the scene sets the stop time back
    // to 0.
    MOB().Tick();
    queued = TakeDisplay();
    EXPECT_EQ(queued.size(), 1u);
    EXPECT_EQ(CountOf<dsp::cmd::MOBSkipMovieEnd>(queued), 1u);
    EXPECT_EQ(logic::MOBHelper::GetSceneStopTime(), 0);
    // Leaves movie mode again, so that the next row's mode depends on its own BeginMovie.
    MOB().EndMovie();
  }
  EXPECT_GT(cs.GetTime(), start);
}

// Saved in a scene, the helper comes back in it: the stop still pending (and ending the scene
// after its time), the movie flags, the next arrow id and the end camera; an arrow id that no
// helper hands out fails the load.
TEST_F(MOBHelperTest, ASavedSceneComesBackWithItsPendingStopFlagsArrowIdAndEndCamera) {
  logic::CombatState& cs = *battle->GetCombatState();
  const int32_t from = cs.GetTime();
  // Mode 0 starts a movie that does not run on application time, so the stop below keeps its full
  // 3000 ms.
  MOB().BeginMovie(0);
  MOB().Stop(3.0f);
  MOB().NextMapArrowId();
  MOB().NextMapArrowId();
  TakeDisplay();
  const Bytes saved = Save(MOB());
  // The stop time is static and shared by all helpers. Moving it to 1000 ms after the save means
  // that the 3000 checked later can come only from the saved bytes.
  MOB().Stop(1.0f);
  TakeDisplay();
  ASSERT_EQ(logic::MOBHelper::GetSceneStopTime(), from + 1000);

  logic::MOBHelper loaded(0);
  ASSERT_TRUE(Load(saved, loaded));
  EXPECT_EQ(logic::MOBHelper::GetSceneStopTime(), from + 3000);
  EXPECT_TRUE(loaded.IsMovieStarted());
  EXPECT_FALSE(loaded.IsMovieAppTime());
  // The end camera's rotation is nine floats behind a pointer; copying both into vectors compares
  // the values and not the addresses.
  EXPECT_EQ(std::vector<float>(loaded.GetEndCameraRotation(), loaded.GetEndCameraRotation() + 9),
            std::vector<float>(MOB().GetEndCameraRotation(), MOB().GetEndCameraRotation() + 9));
  // Ids 1 and 2 were handed out before the save, so the loaded counter stands at 2 and gives 3.
  EXPECT_EQ(loaded.NextMapArrowId(), 3) << "no arrow id of the saved scene is handed out again";
  // 2000 lies after the replaced stop of 1000 and before the saved one of 3000, so a helper that
  // still followed the replaced stop would fail here.
  cs.m_evaluationQueue->RunUntil(from + 2000);
  loaded.Tick();
  EXPECT_TRUE(logic::MOBHelper::isMOBPlay());
  cs.m_evaluationQueue->RunUntil(from + 3001);
  loaded.Tick();
  EXPECT_EQ(CountOf<dsp::cmd::MOBSkipMovieEnd>(TakeDisplay()), 1u) << "the loaded scene ends at its stop";

  // Ids start at 1, so a last id of -1 cannot come from counting, and the id after the largest
  // int32 would overflow.
  for (int32_t id : {-1, std::numeric_limits<int32_t>::max()}) {
    SCOPED_TRACE(id);
    logic::MOBHelper hostile(0);
    logic::MOBHelperTestAccess::LastMapArrowId(hostile) = id;
    // Saving writes the planted id without complaint; the range is checked on loading.
    const Bytes spoilt = Save(hostile);
    test::LogCapture log;
    logic::MOBHelper refused(0);
    EXPECT_FALSE(Load(spoilt, refused));
    // A refused load must not leave a restore due, or the next PerRun would act on half-read
    // stores.
    EXPECT_FALSE(refused.IsRestorePending());
  }
}

TEST_F(MOBHelperTest, AStopBeyondTheClockSaturatesBelowTheNoTimeValue) {
  // 3.0e9 s is 3e12 ms, far above the int32 limit of about 2.1e9. The result stops one below
  // kNoTime, so that an overlong stop still counts as a time and the scene as playing.
  MOB().Stop(3.0e9f);
  EXPECT_EQ(logic::MOBHelper::GetSceneStopTime(), logic::MOBHelper::kNoTime - 1);
  EXPECT_TRUE(logic::MOBHelper::isMOBPlay());
}

TEST_F(MOBHelperTest, PostRunDropsTheFormationLayoutCompaniesWhoseDeathTimeHasPassed) {
  logic::CombatState& cs = *battle->GetCombatState();
  // Moves the clock off its start, so that the death time one millisecond back is an ordinary
  // positive time.
  cs.m_evaluationQueue->RunUntil(500);
  for (int32_t id : {0, 1, 2}) {
    auto company = std::make_unique<logic::FLCompanyInfo>();
    company->m_flCompanyID = id;
    MOB().m_flCompanies[id] = std::move(company);
  }
  // The comparison is strict: a death time one millisecond old drops the record, one equal to the
  // clock keeps it until a later run. Company 2 keeps its default, which means no death time.
  MOB().m_flCompanies[0]->m_DeathTime = cs.GetTime() - 1;
  MOB().m_flCompanies[1]->m_DeathTime = cs.GetTime();
  MOB().PerRun(nullptr);
  EXPECT_EQ(MOB().m_flCompanies.count(0), 0u);
  EXPECT_EQ(MOB().m_flCompanies.count(1), 1u) << "dropped only once its time has passed";
  EXPECT_EQ(MOB().m_flCompanies.count(2), 1u) << "no death time";
}

// ----- the saved form -----------------------------------------------------------------------------

TEST_F(MOBHelperTest, ASavedHelperComesBackWithEveryMemberAndSavesToTheSameBytes) {
  logic::MOBHelper& mob = MOB();
  Run("mob:Victory(1)\nmob:ObjectiveAttachTaggedObject(3, 4.5, {'a', 7, 'b'}, 9)\nmob:ObjectiveAttachControlPoint(3, 6)\n");
  mob.CreateMinimapMarker(1.5f, 2.5f, 4, u"flag");
  // Formation-layout units have negative ids from -10 on, apart from the ids of the logic's own
  // units.
  mob.m_flUnitSlots = {{-10, 0}, {-11, 1}};
  mob.m_flUnitIds = {-10, -11};
  auto company = std::make_unique<logic::FLCompanyInfo>();
  company->m_flCompanyID = 0;
  company->m_flLinkToCompanyID = 5;
  company->m_units = {-10, -11};
  company->m_traj = {u"path_a", u"path_b"};
  company->m_StartMoveTime = 100;
  company->m_LinkTime = 200;
  company->m_DeathTime = 300;
  company->m_position = {1.0f, 2.0f, 0.5f};
  company->m_prototype = u"GER_INF";
  mob.m_flCompanies[0] = std::move(company);
  mob.m_playableZoneId = 2;
  mob.m_playableZoneMinimap = u"mini.dds";
  mob.m_playableZoneTexture = dsp::cmd::SetPlayableZone::kDefaultTexture;
  mob.m_borderWidth = 1.5f;
  mob.m_borderLength = 10.0f;
  mob.m_bSurvivalClock = true;
  const Bytes saved = Save(mob);

  // The instance count is static. It is noted before the second helper exists, so that the load
  // can be shown not to overwrite it with the saved number.
  const int32_t instances = logic::MOBHelper::GetInstanceCount();
  logic::MOBHelper loaded(1);
  ASSERT_TRUE(Load(saved, loaded));
  EXPECT_EQ(logic::MOBHelper::GetInstanceCount(), instances + 1) << "the live count, not the saved one";
  EXPECT_TRUE(loaded.IsMissionEnded());
  // The combatant id comes from the constructor: the helper was built for 1 and must stay with 1
  // whatever the bytes hold.
  EXPECT_EQ(loaded.GetCombatantId(), 1) << "not saved";
  EXPECT_EQ(loaded.m_flUnitSlots, mob.m_flUnitSlots);
  EXPECT_EQ(loaded.m_flUnitIds, mob.m_flUnitIds);
  ASSERT_EQ(loaded.m_flCompanies.count(0), 1u);
  const logic::FLCompanyInfo& back = *loaded.m_flCompanies.at(0);
  EXPECT_EQ(back.m_flLinkToCompanyID, 5);
  EXPECT_EQ(back.m_units, (std::vector<int32_t>{-10, -11}));
  EXPECT_EQ(back.m_traj, (std::vector<kv::kvString>{u"path_a", u"path_b"}));
  EXPECT_EQ(back.m_StartMoveTime, 100);
  EXPECT_EQ(back.m_LinkTime, 200);
  EXPECT_EQ(back.m_DeathTime, 300);
  EXPECT_EQ(back.m_position, (logic::Position{1.0f, 2.0f, 0.5f}));
  EXPECT_EQ(back.m_prototype, u"GER_INF");
  EXPECT_EQ(loaded.m_playableZoneId, 2);
  EXPECT_EQ(loaded.m_playableZoneMinimap, u"mini.dds");
  EXPECT_EQ(loaded.m_playableZoneTexture, dsp::cmd::SetPlayableZone::kDefaultTexture);
  EXPECT_EQ(loaded.m_borderWidth, 1.5f);
  EXPECT_EQ(loaded.m_borderLength, 10.0f);
  EXPECT_TRUE(loaded.m_bSurvivalClock);
  EXPECT_EQ(loaded.GetLastMinimapMarkerId(), 1);
  ASSERT_EQ(loaded.GetMinimapMarkers().count(1), 1u);
  const auto& marker = dynamic_cast<const dsp::cmd::GUI_CreateMinimapMarker&>(*loaded.GetMinimapMarkers().at(1));
  EXPECT_EQ(marker.companyID, 4);
  EXPECT_EQ(marker.point, (dsp::cmd::MapPoint{1.5f, 2.5f}));
  EXPECT_EQ(marker.markerName, u"flag");
  ASSERT_EQ(loaded.GetObjectiveMarkers().count(9), 1u);
  const auto& tagged = dynamic_cast<const control::ObjectiveAttachTaggedObject&>(*loaded.GetObjectiveMarkers().at(9));
  // The 7 in the script's list {'a', 7, 'b'} is dropped because it is no string. The list of
  // companies behaves otherwise and keeps a wrong entry as -1.
  EXPECT_EQ(tagged.m_tags.second, (std::vector<kv::kvString>{u"a", u"b"}));
  EXPECT_EQ(loaded.GetObjectiveControlPoints().count(6), 1u);
  // Both sides are saved here, with two helpers alive. The bytes in saved were written with one
  // helper fewer and can differ in the stored instance count.
  EXPECT_EQ(Save(loaded), Save(mob)) << "saved while as many helpers live";
}

TEST_F(MOBHelperTest, SavedCountersThatWouldHandOutTheOtherKindsIdsFailTheLoadAndChangeNothing) {
  // The id counters are static, so their values are remembered here and put back after each
  // change; otherwise later rows and tests would start from planted numbers.
  const int32_t nextUnit = logic::MOBHelper::GetNextFlUnitId();
  const int32_t nextCompany = logic::MOBHelper::GetNextFlCompanyId();
  struct Row {
    const char* what;
    int32_t unit;
    int32_t company;
    bool loads;
  };
  // Allowed are unit ids from -10 downwards and company ids from 0 upwards. The rows step just
  // outside each limit, -9 and -1, and the last one sits exactly on both.
  const Row rows[] = {
      {"a unit id of the logic's kind", -9, 0, false},
      {"a unit id of 0", 0, 0, false},
      {"a negative company id", -10, -1, false},
      {"both at their first values", -10, 0, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // The setter takes the company counter first and the unit counter second, the reverse of the
    // order in Row.
    logic::MOBHelper::SetFlCountersForTests(row.company, row.unit);
    logic::MOBHelper source(0);
    const Bytes saved = Save(source);
    // Put back before the load, so that a refused load can be seen to leave the live counters
    // alone and an accepted one to replace them.
    logic::MOBHelper::SetFlCountersForTests(nextCompany, nextUnit);

    test::LogCapture log;
    logic::MOBHelper loaded(0);
    EXPECT_EQ(Load(saved, loaded), row.loads);
    EXPECT_EQ(loaded.IsRestorePending(), row.loads);
    if (row.loads) {
      EXPECT_EQ(logic::MOBHelper::GetNextFlUnitId(), row.unit);
      EXPECT_EQ(logic::MOBHelper::GetNextFlCompanyId(), row.company);
      logic::MOBHelper::SetFlCountersForTests(nextCompany, nextUnit);
    } else {
      EXPECT_EQ(logic::MOBHelper::GetNextFlUnitId(), nextUnit);
      EXPECT_EQ(logic::MOBHelper::GetNextFlCompanyId(), nextCompany);
      ASSERT_FALSE(log.Lines().empty());
      EXPECT_NE(log.Lines()[0].find(u"logic::MOBHelper::Serialize"), std::u16string::npos);
    }
  }
}

TEST_F(MOBHelperTest, StoresThatHoldNothingOrAnotherClassFailTheLoad) {
  struct Row {
    const char* what;
    // The rows' lambdas capture nothing and therefore convert to a plain function pointer.
    void (*spoil)(logic::MOBHelper&);
  };
  const Row rows[] = {
      {"a display command that is no minimap marker",
       [](logic::MOBHelper& h) { logic::MOBHelperTestAccess::Markers(h)[1].reset(new dsp::CmdBase()); }},
      {"a missing minimap marker", [](logic::MOBHelper& h) { logic::MOBHelperTestAccess::Markers(h)[1].reset(); }},
      {"a missing objective command", [](logic::MOBHelper& h) { logic::MOBHelperTestAccess::Objectives(h)[2].reset(); }},
      {"a missing formation-layout record", [](logic::MOBHelper& h) { h.m_flCompanies[0].reset(); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    logic::MOBHelper source(0);
    row.spoil(source);
    // Null entries and the foreign class are written without an error; it is the load that looks
    // at what each store received.
    const Bytes saved = Save(source);
    test::LogCapture log;
    logic::MOBHelper loaded(0);
    EXPECT_FALSE(Load(saved, loaded));
    EXPECT_FALSE(loaded.IsRestorePending());
    loaded.PerRun(nullptr);  // nothing to restore, nothing that crashes
    EXPECT_FALSE(log.Lines().empty());
  }
  TakeDisplay();
}

TEST_F(MOBHelperTest, TheFormationLayoutCountersStartAgainOnlyWhenNoHelperLives) {
  EXPECT_GE(logic::MOBHelper::GetInstanceCount(), 1);
  const int32_t before = logic::MOBHelper::GetInstanceCount();
  {
    logic::MOBHelper another(3);
    EXPECT_EQ(logic::MOBHelper::GetInstanceCount(), before + 1);
  }
  EXPECT_EQ(logic::MOBHelper::GetInstanceCount(), before);
  // Both counters are static, so ids used by helpers of earlier tests must not have carried over
  // into this one, and creating or destroying a second helper must not move them.
  EXPECT_EQ(logic::MOBHelper::GetNextFlUnitId(), logic::MOBHelper::kFirstFlUnitId);
  EXPECT_EQ(logic::MOBHelper::GetNextFlCompanyId(), logic::MOBHelper::kFirstFlCompanyId);
}

}  // namespace

namespace {

// A scripted side that attaches an objective marker in its first run and ends every run with
// PostProcess, so that its helper's post-run step runs once a script period.
constexpr const char* kMarkingScript =
    "function LogicMain(id, first)\n"
    "  local h = getScriptHelper()\n"
    "  if first == 1 then h.MOB:ObjectiveAttachMapPoint(1, 2.0, 10, 20, 7) end\n"
    "  h:PostProcess()\n"
    "end\n";

// Saves and loads a whole battle around a scripted side. A load replaces the battle object, so a
// side or helper fetched before it is gone and has to be fetched again through Side().
class MOBHelperSavedBattle : public sides_test::SidesTest {
 protected:
  logic::AICombatant* Side() {
    // The cast is unchecked: the first combatant entry must be the AI side, which the test ensures
    // by adding no other.
    return static_cast<logic::AICombatant*>(battle->GetCombatantEntries().front().entry);
  }
  // The checksums of the battle after each run of the script from 751 ms on.
  std::vector<uint32_t> RunOn() {
    std::vector<uint32_t> checksums;
    // The steps are 750 ms apart and follow the first run at 1 ms, so each tick falls one script
    // period after the last.
    for (int32_t time : {751, 1501, 2251, 3001}) {
      TickAt(Side(), time);
      checksums.push_back(battle->GetCombatState()->CalcCRC(0xF));
    }
    return checksums;
  }
  std::vector<uint8_t> SaveBattle() {
    kv::kvMemStream stream;
    ArchiveHolder holder;
    EXPECT_TRUE(kv::SaveRoot(*holder.CreateBinary(), stream, *battle));
    return stream.ToBytes();
  }
  bool LoadBattle(std::vector<uint8_t> bytes) {
    // Reading needs an existing battle to fill, so a new one takes the old one's place before the
    // bytes are read, even if the load then fails.
    battle = MakeBattle(-1, false);
    kv::kvMemStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
    ArchiveHolder holder;
    return kv::LoadRoot(*holder.CreateBinary(), stream, *battle);
  }
};

TEST_F(MOBHelperSavedBattle, ALoadedBattleResendsItsMarkersOnceAndKeepsTheUninterruptedRunsChecksums) {
  Battle("<item id=\"0\" script=\"scripts/side.lua\"/>", kMarkingScript);
  battle->AddCombatant(u"ai", 0, true);
  // This is the script's first run: it attaches the objective marker and ends with PostProcess, so
  // the helper's post-run step has already passed once before the save.
  TickAt(Side(), 1);
  logic::MOBHelper& mob = *Side()->GetScriptHelper()->GetMOB();
  mob.CreateMinimapMarker(3.0f, 4.0f, -1, u"flag");
  auto company = std::make_unique<logic::FLCompanyInfo>();
  company->m_flCompanyID = 0;
  company->m_units = {-10};
  company->m_prototype = u"GER_INF";
  mob.m_flCompanies[0] = std::move(company);
  mob.m_flUnitIds = {-10};
  mob.m_flUnitSlots = {{-10, 0}};
  ASSERT_EQ(m_client->GetOutgoingControls().size(), 1u);
  const std::vector<uint8_t> saved = SaveBattle();
  TakeDisplay();

  // The same battle plays on after the save and gives the reference checksums; the loaded one must
  // repeat them from the same moment.
  const std::vector<uint32_t> uninterrupted = RunOn();
  battle->Destroy();
  battle = nullptr;
  TakeDisplay();
  // The client outlives the battle and keeps the commands sent so far, so the resent one is
  // counted from here.
  const size_t sentBefore = m_client->GetOutgoingControls().size();

  ASSERT_TRUE(LoadBattle(saved));
  logic::MOBHelper& loaded = *Side()->GetScriptHelper()->GetMOB();
  EXPECT_TRUE(loaded.IsRestorePending());
  ASSERT_EQ(loaded.m_flCompanies.count(0), 1u);
  EXPECT_EQ(loaded.m_flCompanies.at(0)->m_prototype, u"GER_INF");
  // Equal checksums in all four runs show that sending the stored markers again does not disturb
  // the simulation, not even in the first run after the load.
  EXPECT_EQ(RunOn(), uninterrupted);

  const auto& sent = m_client->GetOutgoingControls();
  // The script attaches its marker only when first is 1. Were that flag set again after the load,
  // its own attach would come on top of the restored one and make two.
  ASSERT_EQ(sent.size(), sentBefore + 1) << "the stored objective marker, once";
  EXPECT_NE(dynamic_cast<const control::ObjectiveAttachMapPoint*>(sent.back().get()), nullptr);
  const auto queued = TakeDisplay();
  EXPECT_EQ(CountOf<dsp::cmd::GUI_CreateMinimapMarker>(queued), 1u) << "the stored minimap marker, once";
  EXPECT_FALSE(loaded.IsRestorePending());
}

}  // namespace
