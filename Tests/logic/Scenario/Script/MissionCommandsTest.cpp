// The mission script's control commands applied to a battle, one behaviour per test: what each row
// changes in the tracker, the statistics, the shots and the display queue, and what it logs.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dsp/Commands/MissionCommands.h"
#include "dsp/Commands/SceneSkipCommands.h"
#include "logic/Scenario/GameStatistics.h"
#include "logic/Scenario/Script/MissionCommands.h"
#include "logic/Scenario/Script/ReinforcementCommands.h"
#include "logic/Units/DamageData.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/WeaponPrototype.h"
#include "tests/logic/Scenario/ScenarioTrackerFixture.h"

namespace {

namespace control = logic::cmd::control;

// Fills the mission script's control commands by hand, runs them on a combat state and reads the
// effect at once from the tracker, the statistics, the shot list, the display queue or the log,
// with no script involved. The fixture's cs, Tracker() and Lines() refer to one shared state per
// test, so objectives, combatants and catalogue entries are inserted before the command that needs
// them. Make and Count support the tests that handle several command classes or count log lines.
class MissionCommands : public scenario_test::TrackerTest {
 protected:
  template <class T>
  std::unique_ptr<T> Make(std::function<void(T&)> fill) {
    // Built as its own class, so that fill can set its members, and returned as an owner that
    // converts to the base when commands of different classes share one vector.
    auto command = std::make_unique<T>();
    fill(*command);
    return command;
  }
  int32_t Count(const std::u16string& line) const {
    int32_t n = 0;
    // Counts lines and not occurrences: a line that contains the text twice adds 1.
    for (const auto& l : Lines()) n += l.find(line) != std::u16string::npos ? 1 : 0;
    return n;
  }
};

TEST_F(MissionCommands, SetTimerStartsThreeAndAHalfSecondsAndStopTimerLeavesNoTimerAndNoFunction) {
  Tracker().insertObjective(2);
  control::SetTimer start;
  start.m_objectiveID = 2;
  start.m_seconds = 3.5f;
  start.m_function = u"OnTimeout";
  start.Run(cs);
  // The pointer is fetched once and read again after the pause and the stop, which works because
  // the tracker changes the record in place.
  const logic::MissionObjectiveInfo* objective = Tracker().getObjective(2);
  ASSERT_NE(objective, nullptr);
  // 3.5 s is stored as 3.5 * 1000 = 3500 ms.
  EXPECT_EQ(objective->timer, 3500);
  EXPECT_FALSE(objective->isTimerPause);
  EXPECT_EQ(objective->timerLuaFunction, u"OnTimeout");

  control::PauseTimer pause;
  pause.m_objectiveID = 2;
  pause.m_paused = true;
  pause.Run(cs);
  EXPECT_TRUE(objective->isTimerPause);

  control::StopTimer stop;
  stop.m_objectiveID = 2;
  stop.Run(cs);
  // A stopped timer reads -1 and not 0, so it differs from one that has just run down to zero.
  EXPECT_EQ(objective->timer, -1);
  EXPECT_EQ(objective->timerLuaFunction, u"");
}

TEST_F(MissionCommands, EachTimerCommandOnAnUnknownObjectiveLogsTheSetTimerText) {
  // Objective 1 exists and 9 does not, so a command that fell back to some other objective would
  // show in the last check.
  Tracker().insertObjective(1);
  std::vector<std::unique_ptr<control::ControlBase>> commands;
  commands.push_back(Make<control::SetTimer>([](auto& c) {
    c.m_objectiveID = 9;
    c.m_seconds = 1.0f;
  }));
  commands.push_back(Make<control::StopTimer>([](auto& c) { c.m_objectiveID = 9; }));
  commands.push_back(Make<control::PauseTimer>([](auto& c) {
    c.m_objectiveID = 9;
    c.m_paused = true;
  }));
  for (size_t i = 0; i < commands.size(); ++i) {
    SCOPED_TRACE(i);
    commands[i]->Run(cs);
    // The log is not emptied between commands, so the expected count grows 1, 2, 3. Stopping and
    // pausing report under the same setTimer text.
    EXPECT_EQ(Count(u"ScenarioTracker::setTimer: Invalid objective ID."), static_cast<int32_t>(i + 1));
  }
  EXPECT_EQ(Tracker().getObjective(1)->timer, logic::MissionObjectiveInfo::kNoTimer);  // untouched
}

TEST_F(MissionCommands, EndGameEndsTheMissionWhateverItsMembersHold) {
  const struct {
    float value;
    int32_t number;
    bool flag;
  } rows[] = {{0.0f, 0, false}, {-3.0f, 7, true}, {1e30f, -1, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.number);
    // Each row needs a new state, because a game that has ended would make the next row pass
    // without its command doing anything.
    logic::CombatState battle;
    control::EndGame end;
    end.m_value = row.value;
    end.m_number = row.number;
    end.m_flag = row.flag;
    ASSERT_FALSE(battle.m_scenarioTracker->isEndGame());
    end.Run(battle);
    EXPECT_TRUE(battle.m_scenarioTracker->isEndGame());
  }
}

TEST_F(MissionCommands, ABlastOfAKnownWeaponIsOneShotOfNobodyLandingNowAndAnUnknownNameMakesNone) {
  auto weapon = std::make_unique<logic::UnitWeaponInfo>();
  weapon->name = u"ScriptTest Blast";
  // The registry takes ownership, and the returned pointer stays valid for the identity check at
  // the end.
  const logic::UnitWeaponInfo* registered = logic::RegisterWeaponPrototype(std::move(weapon));
  // Moves the clock off its start; otherwise shot times left at 0 could pass for the current time.
  cs.m_evaluationQueue->RunUntil(1200);
  const int32_t now = cs.GetTime();

  control::AddBlastCmd unknown;
  unknown.m_position = {5.0f, 6.0f};
  unknown.m_weapon = u"ScriptTest No Such Weapon";
  // Runs before the known weapon, while the list is still empty, so any shot made for the unknown
  // name would be seen.
  unknown.Run(cs);
  EXPECT_TRUE(cs.m_damages.empty());

  control::AddBlastCmd blast;
  blast.m_position = {5.0f, 6.0f};
  blast.m_weapon = u"ScriptTest Blast";
  blast.Run(cs);
  ASSERT_EQ(cs.m_damages.size(), 1u);
  const logic::DamageData& shot = *cs.m_damages.front();
  // Departure and arrival are both the current time: the shot has no flight and is due at once.
  EXPECT_EQ(shot.timeDeparture, now);
  EXPECT_EQ(shot.timeArrival, now);
  // -1 stands for nobody in all three ids, so the damage is credited to no unit and no side and is
  // aimed at a point, not at a target.
  EXPECT_EQ(shot.attackerID, -1);
  EXPECT_EQ(shot.attackerCombatantID, -1);
  EXPECT_EQ(shot.targetID, -1);
  EXPECT_EQ(shot.shotPoint, (common::PointT<float>{5.0f, 6.0f}));
  // With no shooter there is no firing position either, and the origin stays at zero.
  EXPECT_EQ(shot.fromPoint, (common::PointT<float>{0.0f, 0.0f}));
  EXPECT_EQ(shot.pWeapon, registered);
}

TEST_F(MissionCommands, ShowAlertPostsOneAlertEventWithItsTextAddresseeKindAndTime) {
  control::ShowAlertCmd alert;
  alert.m_text = u"MSG_BRIDGE_LOST";
  alert.m_kind = 2;
  alert.m_combatantID = -2;
  alert.m_showTime = control::ShowAlertCmd::kDefaultShowTime;
  // The ring position must be read before Run: it names the slot that the next event will fill,
  // and posting moves it on.
  const int32_t slot = Tracker().GetEventRingPos();
  alert.Run(cs);
  const auto* event = dynamic_cast<const logic::ScEvent<11>*>(Tracker().GetRingEvent(slot));
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(event->text, u"MSG_BRIDGE_LOST");
  EXPECT_EQ(event->combatantId, -2);
  EXPECT_EQ(event->alertType, 2);
  EXPECT_EQ(event->showTime, 10.0f);
  EXPECT_EQ(event->number, 0);
}

TEST_F(MissionCommands, GiveMoneyForEveryoneReachesAllAndForAnUnknownCombatantNobodySilently) {
  Tracker().insertCombatant(0).currentMoney = 10.0f;
  Tracker().insertCombatant(1).currentMoney = 20.0f;
  control::GiveMoney all;
  all.m_amount = 5;
  // -2 addresses every combatant, so both records gain 5: 10 becomes 15 and 20 becomes 25.
  all.m_combatantID = -2;
  all.Run(cs);
  control::GiveMoney nobody;
  nobody.m_amount = 100;
  // No record exists for 7. The 100 must not end up with anyone else, and the empty log shows that
  // this counts as no error.
  nobody.m_combatantID = 7;
  nobody.Run(cs);
  EXPECT_EQ(Tracker().getCurrentMoneyFloat(0), 15.0f);
  EXPECT_EQ(Tracker().getCurrentMoneyFloat(1), 25.0f);
  EXPECT_TRUE(Lines().empty());
}

TEST_F(MissionCommands, TheDisplayRowsPushOneCommandEach) {
  control::HideAlertsCmd hide;
  hide.m_combatantID = 3;
  hide.Run(cs);
  control::EndMobTime end;
  end.Run(cs);
  auto alerts = Take<dsp::cmd::RemoveAllAlerts>();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]->combatantID, 3);
  // The end command of the first run left the queue with the Take above, although that asked for
  // another class. This second run supplies the one counted below.
  end.Run(cs);
  EXPECT_EQ(Take<dsp::cmd::MOBSkipMovieEnd>().size(), 1u);
}

TEST_F(MissionCommands, ObjectivesRatingsAndMedalsReachTheTrackerAndTheStatistics) {
  // Set explicitly to a state other than the target, so that the change can only come from the
  // command.
  Tracker().insertObjective(4).state = logic::MOB_STATE_NOT_OPENED;
  control::ChangeObjectiveCmd open;
  open.m_objectiveID = 4;
  open.m_state = logic::MOB_STATE_OPENED;
  open.Run(cs);
  EXPECT_EQ(Tracker().getObjectiveState(4), logic::MOB_STATE_OPENED);

  control::SetMissionRating rating;
  rating.m_rating = 77;  // unchecked
  rating.Run(cs);
  EXPECT_EQ(cs.m_GameStatistics->getMissionRating(), 77);

  control::GiveMedal medal;
  medal.m_medal = u"medal_of_valour";
  medal.Run(cs);
  ASSERT_EQ(Tracker().getLastGivenMedals().size(), 1u);
  EXPECT_EQ(Tracker().getLastGivenMedals()[0], u"medal_of_valour");
}

TEST_F(MissionCommands, HidingAPointTakesItsResourcesFromItsOwnerOnceAndShowingGivesThemBack) {
  logic::CombatantInfo& owner = Tracker().insertCombatant(3);
  logic::ControlPoint& point = AddPoint(5, 3, 400.0f);
  // Of the point's 400 resources 100 are used up, so 300 are left to move between the point and
  // its owner's total.
  point.usedResources = 100.0f;
  const float before = owner.allMoney;
  control::ShowControlPointCmd hide;
  hide.m_pointID = 5;
  hide.m_show = false;
  hide.Run(cs);
  hide.Run(cs);  // already hidden: nothing
  EXPECT_TRUE(point.isHide);
  // 400 - 100 = 300 is taken once although the command ran twice; a second deduction would make it
  // 600. The single display command below shows the same.
  EXPECT_EQ(owner.allMoney, before - 300.0f);
  auto shown = Take<dsp::cmd::ShowControlPoint>();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->m_combatantID, 3);
  EXPECT_EQ(shown[0]->m_pointID, 5);
  EXPECT_TRUE(shown[0]->m_isHide);

  // A half-finished capture is planted while the point is hidden. Showing the point must clear
  // that progress and name the owner, 3, as the capturing side.
  point.capturedInfo.percent = 0.5f;
  control::ShowControlPointCmd show;
  show.m_pointID = 5;
  show.m_show = true;
  show.Run(cs);
  EXPECT_FALSE(point.isHide);
  // Showing gives back the same 300, so hiding and showing leave the total where it began,
  // provided the used amount did not change in between.
  EXPECT_EQ(owner.allMoney, before);
  EXPECT_EQ(point.capturedInfo.percent, 0.0f);
  EXPECT_EQ(point.capturedInfo.destCombat, 3);
  shown = Take<dsp::cmd::ShowControlPoint>();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_FALSE(shown[0]->m_isHide);
}

TEST_F(MissionCommands, AReinforcementPointAndACombatantsSupportSettingsReachTheTracker) {
  Tracker().insertCombatant(1);
  control::CreateReinforcementPointCmd create;
  create.m_combatantID = 1;
  create.m_pointID = 4;
  create.m_position = {60.0f, 70.0f};
  create.Run(cs);
  // The disable command below is checked through this same pointer, so the record is switched off
  // in place and not removed.
  const logic::ReinforcementPoint* point = Tracker().getReinforcementPoint(1, 4);
  ASSERT_NE(point, nullptr);
  EXPECT_TRUE(point->isEnable);
  EXPECT_EQ(point->point, (common::PointT<float>{60.0f, 70.0f}));

  control::EnableReinforcementPointCmd disable;
  disable.m_combatantID = 1;
  disable.m_pointID = 4;
  disable.m_enable = false;
  disable.Run(cs);
  EXPECT_FALSE(point->isEnable);

  control::SetCombatantDirectionAndReloadTime air;
  air.m_aviation = true;
  air.m_combatantID = 1;
  air.m_direction = 90;
  air.m_reloadTime = 2500;
  air.Run(cs);
  // m_aviation is left at its default, false, so these values go to the artillery pair and must
  // not touch the aviation pair set just before.
  control::SetCombatantDirectionAndReloadTime guns;
  guns.m_combatantID = 1;
  guns.m_direction = 180;
  guns.m_reloadTime = 1999;
  guns.Run(cs);
  const logic::ScenarioTracker::OffMapReinfInfo& settings = Tracker().offMapReinfByCombatant(1);
  EXPECT_EQ(settings.aviationDirection, 90);
  EXPECT_EQ(settings.aviationReloadTime, 2500);
  EXPECT_EQ(settings.artilleryDirection, 180);
  // 1999 ms arrives as it was, with no rounding to whole seconds.
  EXPECT_EQ(settings.artilleryReloadTime, 1999);
}

TEST_F(MissionCommands, TheCatalogueRowsSetTheTeamCountersAndTheSupportRecordsOfExistingEntries) {
  // Team 6 differs from combatant 1 on purpose: the counters are kept by team, so a lookup by
  // combatant id would miss them.
  Tracker().insertCombatant(1).teamId = 6;
  Tracker().insertBuyingInfo(u"Tanks", std::make_unique<logic::BuyingCompanyInfo>());
  Tracker().insertBuyingInfo(u"Stuka", std::make_unique<logic::BuyingAviationInfo>());
  // Reads the catalogue afresh on each call. at(6) throws if the team has no counters yet, so it
  // is first called after a command has run for that team.
  const auto counters = [&] { return Tracker().getBuyingInfo(u"Tanks")->teamCounters.at(6); };

  control::AddFreeReinforcementCmd free;
  free.m_prototype = u"Tanks";
  free.m_count = 3;
  free.m_combatantID = 1;
  free.Run(cs);
  EXPECT_EQ(counters().saleCounter, 3);
  control::ManualControlReinforcementCmd manual;
  manual.m_prototype = u"Tanks";
  manual.m_state = -1;
  manual.m_combatantID = 1;
  manual.Run(cs);
  EXPECT_EQ(counters().manualState, -1);
  control::RemoveFreeReinforcementCmd none;
  none.m_prototype = u"Tanks";
  none.m_combatantID = 1;
  none.Run(cs);
  // Removal sets the remaining 3 straight to 0; the command carries no count.
  EXPECT_EQ(counters().saleCounter, 0);

  control::SetReinforcementDirection direction;
  direction.m_prototype = u"Stuka";
  direction.m_direction = 45;
  direction.m_combatantID = 1;
  direction.Run(cs);
  control::SetReinforcementReloadTime reload;
  reload.m_prototype = u"Stuka";
  reload.m_reloadTime = 30000;
  reload.m_combatantID = 1;
  reload.Run(cs);
  const auto* stuka = dynamic_cast<const logic::BuyingAviationInfo*>(Tracker().getBuyingInfo(u"Stuka"));
  ASSERT_NE(stuka, nullptr);
  // Direction and reload time are kept by combatant, 1 here, unlike the team counters above. They
  // need an aviation entry, which is why Stuka was inserted with that class.
  EXPECT_EQ(stuka->getDirection(1), 45);
  EXPECT_EQ(stuka->getReloadTime(1), 30000);

  // A name the catalogue does not hold, or a combatant without record, changes nothing.
  free.m_prototype = u"Nothing";
  // Combatant 1 is still set, so only the name is wrong here; the next run turns it round, with a
  // known name and an unknown combatant.
  free.Run(cs);
  free.m_prototype = u"Tanks";
  free.m_combatantID = 9;
  free.Run(cs);
  // The failed command must not have created an entry for the name it did not find.
  EXPECT_EQ(Tracker().getBuyingInfo(u"Nothing"), nullptr);
  EXPECT_EQ(counters().saleCounter, 0);
}

}  // namespace
