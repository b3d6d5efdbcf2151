// The mission helper's script functions of scripted scenes, the interface, sound and video: the
// commands they queue, their delays and clocks, and what they refuse.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dsp/Commands/GUI_THAlert.h"
#include "dsp/Commands/InterfaceCommands.h"
#include "dsp/Commands/MinimapMarkerCommands.h"
#include "dsp/Commands/MissionCommands.h"
#include "dsp/Commands/SceneCommands.h"
#include "dsp/Commands/SoundVideoCommands.h"
#include "dsp/Commands/StopMOBCmd.h"
#include "logic/Game/HumanTutorial.h"
#include "logic/Game/TutorialSteps.h"
#include "logic/Lockstep/GamePauseRequest.h"
#include "logic/Scenario/Script/DelayedControlCommand.h"
#include "logic/Scenario/Script/MissionCommands.h"
#include "logic/Scenario/Script/ZoneCommands.h"
#include "tests/Support/LogCapture.h"
#include "tests/logic/Scenario/Script/MOBScriptFixture.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

using mob_test::MOBScriptTest;
namespace cmd = dsp::cmd;
namespace control = logic::cmd::control;

using SceneTest = MOBScriptTest;

TEST_F(SceneTest, FadeQueuesAFadeInAndAFadeOutThatStartsAfterTheFadeInAndTheHold) {
  Run("mob:Fade(1, 2, 3, 4)");
  // The order in the queue is the order of the calls inside Fade, so the fade-in is at 0 and the
  // fade-out at 1.
  mob_test::Queue queue = Queued();
  ASSERT_EQ(queue.size(), 2u);
  const auto* in = dynamic_cast<const cmd::FadeInCmdScript*>(queue[0].get());
  const auto* out = dynamic_cast<const cmd::FadeOutCmdScript*>(queue[1].get());
  ASSERT_TRUE(in && out);
  EXPECT_EQ(in->GetDelay(), 1.0f);
  EXPECT_EQ(in->m_fadeTime, 2.0f);
  EXPECT_EQ(in->m_creationTime, -1.0f) << "not started";
  // The fade-out begins after 1 of delay, 2 of fade-in and 3 of hold, which makes 6; the fourth
  // argument is its own duration.
  EXPECT_EQ(out->GetDelay(), 6.0f);
  EXPECT_EQ(out->m_fadeTime, 4.0f);
}

TEST_F(SceneTest, EndMovieHandsTheEndCameraOnOnlyAfterAScenePlayedOnApplicationTime) {
  Run("mob:BeginMovie(1)");
  // The argument of BeginMovie decides two things together: 1 sets the pause flag of the command
  // and puts the helper on application time, 0 does neither. The started flag is set in both
  // cases.
  EXPECT_TRUE(QueuedOne<cmd::MOBBegin>()->m_isPause);
  EXPECT_TRUE(MOB().IsMovieStarted());
  EXPECT_TRUE(MOB().IsMovieAppTime());
  Run("mob:EndMovie()");
  const auto end = QueuedOne<cmd::MOBEnd>();
  EXPECT_EQ(end->m_endCamera, crvMat34{}) << "the end camera starts as identity";
  EXPECT_FALSE(MOB().IsMovieStarted());
  EXPECT_FALSE(MOB().IsMovieAppTime());
  for (int i = 0; i < 9; ++i) EXPECT_EQ(MOB().GetEndCameraRotation()[i], 0.0f) << "EndMovie clears the end camera";

  // A scene on game time still has to drop its started flag at the end, but it queues no MOBEnd:
  // that command depends on the application-time flag and not on a scene merely being open.
  Run("mob:BeginMovie(0)");
  EXPECT_FALSE(QueuedOne<cmd::MOBBegin>()->m_isPause);
  EXPECT_TRUE(MOB().IsMovieStarted());
  EXPECT_FALSE(MOB().IsMovieAppTime());
  Run("mob:EndMovie()");
  EXPECT_TRUE(Queued().empty());
  EXPECT_FALSE(MOB().IsMovieStarted());
  Run("mob:EndMovie()");
  EXPECT_TRUE(Queued().empty()) << "without a scene EndMovie queues nothing";
}

// Which clock each scene function's command counts its delay on, inside a scene begun with
// BeginMovie(1): the scene's application time, game time, or the command's own clock untouched.
TEST_F(SceneTest, EveryTimedFunctionGivesItsCommandItsDelayAndTheClockOfItsTimeBase) {
  // The loop compares IsAppTime with base == Movie, so Game and Default both expect false. A new
  // scene function needs its own row here with the base it is meant to follow.
  enum Base { Movie, Game, Default };
  struct Case {
    const char* code;
    Base base;
    float delay;
  };
  // The delay 2.5 has an exact float form, so it can be compared for equality after its way
  // through Lua. The last two functions take no delay argument and have to leave the command at 0.
  const Case cases[] = {
      {"mob:Stop(2.5)", Movie, 2.5f},
      {"mob:Pause(2.5, true)", Default, 2.5f},
      {"mob:FadeIn(2.5, 1)", Movie, 2.5f},
      {"mob:FadeOut(2.5, 1)", Movie, 2.5f},
      {"mob:ShowMovieBorder(2.5)", Movie, 2.5f},
      {"mob:HideMovieBorder(2.5)", Movie, 2.5f},
      {"mob:ShowFancy(2.5)", Game, 2.5f},
      {"mob:HideFancy(2.5)", Game, 2.5f},
      {"mob:AddBlast(2.5, 1, 2, 'mortar')", Default, 2.5f},
      {"mob:ShowText(2.5, 'T')", Movie, 2.5f},
      {"mob:ShowHeadText(2.5, 'p', 'T')", Movie, 2.5f},
      {"mob:GUI_MessageBox(2.5, 1, 'M')", Default, 2.5f},
      {"mob:AddMapArrow(2.5, {positions = {{0, 0}, {5, 5}}, tipWidth = 1, tipDepth = 1, tailStartWidth = 1, "
       "tailEndWidth = 1, time = 3})",
       Movie, 2.5f},
      {"mob:RemoveMapArrow(2.5, 1)", Movie, 2.5f},
      {"mob:PlayMusic(2.5, 'theme', 0.5)", Movie, 2.5f},
      {"mob:PlaySound(2.5, 1, 2, 'bang')", Default, 2.5f},
      {"mob:Mute(2.5, true)", Movie, 2.5f},
      {"mob:PlayVideo(2.5, 'intro.bik')", Default, 2.5f},
      {"mob:PostProcessOn(2.5, 'sepia')", Default, 2.5f},
      {"mob:PostProcessOff(2.5)", Default, 2.5f},
      {"mob:LoadMOBSoundProject('mission')", Default, 0.0f},
      {"mob:EnableAmbient_Terrain_Cannonade(true, false)", Default, 0.0f},
  };
  Run("mob:BeginMovie(1)");
  // Takes the MOBBegin off the queue, since each case below expects to find exactly one command
  // there.
  Queued();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Run(c.code);
    mob_test::Queue queue = Queued();
    ASSERT_EQ(queue.size(), 1u);
    // Delay and clock are read through the common base MOBCmdBase, which lets one loop check
    // commands of many classes.
    const auto* scene = dynamic_cast<const cmd::MOBCmdBase*>(queue[0].get());
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->GetDelay(), c.delay);
    EXPECT_EQ(scene->IsAppTime(), c.base == Movie);
  }
  // Ending the scene clears the application-time flag, so ShowText, a Movie row in the table, now
  // has to yield a command on game time.
  Run("mob:EndMovie()");
  Queued();
  Run("mob:ShowText(1, 'T')");
  EXPECT_FALSE(QueuedOne<cmd::GUI_ShowText>()->IsAppTime()) << "outside the scene movie commands keep game time";
}

TEST_F(SceneTest, AnInvalidMapArrowRaisesTheScriptErrorAndUsesNoId) {
  const std::string sizes = "tipWidth = 1, tipDepth = 2, tailStartWidth = 3, tailEndWidth = 4";
  // Each entry breaks one rule: a single point where a line needs two, a time of zero, three of
  // the four sizes left out, and no table at all.
  for (const std::string& arrow : std::vector<std::string>{"{positions = {{1, 2}}, " + sizes + ", time = 5}",
                                  "{positions = {{1, 2}, {3, 4}}, " + sizes + ", time = 0}",
                                  "{positions = {{1, 2}, {3, 4}}, tipWidth = 1, time = 5}", std::string("nil")}) {
    SCOPED_TRACE(arrow);
    // The function is fetched with a dot and mob is passed by hand, because pcall takes a function
    // and its arguments separately and keeps the script error from ending the run.
    Run("ok, err = pcall(mob.AddMapArrow, mob, 0, " + arrow + ")");
    EXPECT_EQ(Global("ok"), "");
    // pcall returns the error message as its second result, so the reason for the refusal is read
    // from err; the search allows for a position or other text around it.
    EXPECT_NE(Global("err").find("invalid parameter in function 'AddArrow'"), std::string::npos) << Global("err");
    EXPECT_TRUE(Queued().empty());
  }
  // Of the four entries in positions, the string is passed over, {x = 3, y = 4} is read by its
  // keys and {5, 9, 6} by its first and last values. That leaves three points, with the fourth
  // entry at index 2. The unknown key other does not make the arrow invalid.
  Run("id = mob:AddMapArrow(1, {positions = {{1, 2}, 'skipped', {x = 3, y = 4}, {5, 9, 6}}, " + sizes +
      ", time = 5, color = '0xFF00FF00', other = 1})");
  EXPECT_EQ(Global("id"), "1") << "the first arrow id: the refused arrows took none";
  const auto added = QueuedOne<cmd::AddMapArrow>();
  EXPECT_EQ(added->m_arrowId, 1);
  ASSERT_NE(added->m_arrow, nullptr);
  EXPECT_EQ(added->m_arrow->m_points.size(), 3u);
  EXPECT_EQ(added->m_arrow->m_points[0], (cmd::MapPoint{1, 2}));
  EXPECT_EQ(added->m_arrow->m_points[2], (cmd::MapPoint{5, 6})) << "x the first value, y the last";
  // The colour arrives as text and is kept as a signed 32-bit value: 0xFF00FF00 is above the
  // signed maximum, so the same bits read as -16711936.
  EXPECT_EQ(added->m_arrow->m_color, static_cast<int32_t>(0xFF00FF00u));
  EXPECT_EQ(added->m_arrow->m_tailEndWidth, 4.0f);
  EXPECT_EQ(added->m_arrow->m_time, 5.0f);
  // No BeginMovie ran in this test, so the arrow's own time counts on game time.
  EXPECT_FALSE(added->m_arrow->m_bAppTime);
}

TEST_F(SceneTest, MinimapMarkersAreQueuedStoredAndRemovedExceptForIdMinusOne) {
  Run("mob:CreateMinimapMarkerOnTime(4, 1, 2, 'ping')\n"
      "mob:CreateMinimapMarkerOnTime(4, 1, 2)\n"
      "a = mob:CreateMinimapMarker(3, 4, 'flag')\n"
      "b = mob:CreateMinimapMarkerOnCompany(7, 'flag')\n"
      "c = mob:CreateMinimapMarker(3, 4)");
  EXPECT_EQ(Global("a"), "1");
  EXPECT_EQ(Global("b"), "2");
  EXPECT_EQ(Global("c"), "-1");
  mob_test::Queue queue = Queued();
  // Five calls leave three commands, because the two calls without the final string queue nothing;
  // of these, CreateMinimapMarker reports it by returning -1. The timed marker uses no id either,
  // so the first stored marker gets 1 and the one on a company gets 2.
  ASSERT_EQ(queue.size(), 3u);
  const auto& timed = dynamic_cast<const cmd::GUI_CreateMinimapMarker&>(*queue[0]);
  EXPECT_EQ(timed.scriptID, 0);
  EXPECT_EQ(timed.timer, 4.0f);
  // A marker placed by coordinates carries -1 as its company, while the one made for company 7
  // carries that number.
  EXPECT_EQ(timed.companyID, -1);
  EXPECT_EQ(dynamic_cast<const cmd::GUI_CreateMinimapMarker&>(*queue[2]).companyID, 7);
  EXPECT_EQ(MOB().GetMinimapMarkers().size(), 2u) << "the timed marker is not stored";

  // A refused create returns -1, so a script may hand that result straight to the removal without
  // testing it first.
  Run("mob:RemoveMinimapMarker(-1)");
  EXPECT_TRUE(Queued().empty());
  Run("mob:RemoveMinimapMarker(1)");
  const auto removal = QueuedOne<cmd::GUI_RemoveMinimapMarker>();
  EXPECT_EQ(removal->scriptID, 1);
  EXPECT_EQ(removal->combatantID, MOB().GetCombatantId());
  // Removal works on both sides: the display is told by id and combatant, and the helper drops its
  // stored entry, so the marker is not kept in its map.
  EXPECT_EQ(MOB().GetMinimapMarkers().count(1), 0u);
}

TEST_F(SceneTest, AfterVictoryAlertsMusicAndMuteAreDroppedWhileSoundsAndTextsStillPlay) {
  Run("mob:ShowTHAlert('officer', 'speech', 0.5, 'TXT', 2)");
  const auto alert = QueuedOne<cmd::GUI_THAlert>();
  // The script gives just the name officer; the helper builds the whole texture description around
  // it, with a fixed mode and source rectangle.
  EXPECT_EQ(alert->m_texture, u"texture: officer, mode:none, src-rect: 0|0|81|73");
  EXPECT_EQ(alert->m_sound, u"speech");
  EXPECT_EQ(alert->m_volume, 0.5f);
  EXPECT_EQ(alert->m_text, u"TXT");
  EXPECT_EQ(alert->m_value, 2.0f);

  Run("mob:Victory(0)");
  // Whatever Victory queued is taken off here, so that the empty queue checked next speaks for the
  // alert, the music and the mute alone.
  Queued();
  Run("mob:ShowTHAlert('officer', 'speech', 1, 'TXT', 1)\n"
      "mob:PlayMusic(0, 'theme', 1)\n"
      "mob:Mute(0, true)");
  EXPECT_TRUE(Queued().empty());
  Run("mob:PlaySound(0, 1, 2, 'bang')\n"
      "mob:ShowText(0, 'T')");
  mob_test::Queue queue = Queued();
  ASSERT_EQ(queue.size(), 2u);
  EXPECT_NE(dynamic_cast<const cmd::GUI_Play3DSound*>(queue[0].get()), nullptr);
  EXPECT_NE(dynamic_cast<const cmd::GUI_ShowText*>(queue[1].get()), nullptr);
}

TEST_F(SceneTest, PauseWithOneBooleanAsksTheServerAndEveryOtherFormIsAScenePause) {
  // The list may already hold messages from the set-up and is not emptied by reading, so the test
  // counts and indexes from this size.
  const size_t before = m_client->GetOutgoing().size();
  Run("mob:Pause(true)\nmob:Pause(false)");
  ASSERT_EQ(m_client->GetOutgoing().size(), before + 2);
  // Pause(true) gives kind 6 and Pause(false) kind 8. The value field is false in both requests,
  // so the kind alone tells them apart.
  for (const auto& [offset, code] : {std::pair<size_t, uint32_t>{0, 6}, {1, 8}}) {
    const auto* request =
        dynamic_cast<const logic::cmd::protocol::GamePauseRequest*>(m_client->GetOutgoing()[before + offset].get());
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->m_kind, code);
    EXPECT_FALSE(request->m_value);
  }
  EXPECT_TRUE(Queued().empty()) << "the one-argument form does not reach the display";

  struct Case {
    const char* code;
    float delay;
    bool pause;
  };
  // The arguments are read by position. In Pause(true, 1) the boolean gives no delay, hence 0, and
  // the 1 counts as true. Pause(2) has one argument too, but a number, so it is a scene pause with
  // the flag left false.
  for (const Case& c : {Case{"mob:Pause(1, true)", 1.0f, true}, Case{"mob:Pause(true, 1)", 0.0f, true},
                        Case{"mob:Pause(2)", 2.0f, false}}) {
    SCOPED_TRACE(c.code);
    Run(c.code);
    const auto pause = QueuedOne<cmd::MOBGamePause>();
    EXPECT_EQ(pause->GetDelay(), c.delay);
    EXPECT_EQ(pause->m_isPause, c.pause);
  }
  // The count is still the one after the two requests, so no scene pause was also sent to the
  // server.
  EXPECT_EQ(m_client->GetOutgoing().size(), before + 2);
}

TEST_F(SceneTest, AddBlastQueuesOneWrapperThatSendsTheBlastOnlyWhenItIsDue) {
  Run("mob:AddBlast(3, 10, 20, 'mortar')");
  auto wrapper = QueuedOne<cmd::MOBDspClientCmdWrapper>();
  EXPECT_EQ(wrapper->GetDelay(), 3.0f);
  EXPECT_TRUE(Sent().empty()) << "nothing travels before the wrapper is due";
  // The blast sits two layers deep: the display wrapper carries the delay, and the logic's
  // DelayedControlCommand inside it holds the control command that is to be sent.
  auto* held = dynamic_cast<logic::DelayedControlCommand*>(wrapper->m_cmd.get());
  ASSERT_NE(held, nullptr);
  const auto* blast = dynamic_cast<const control::AddBlastCmd*>(held->GetCommand());
  ASSERT_NE(blast, nullptr);
  EXPECT_EQ(blast->m_position.x, 10.0f);
  EXPECT_EQ(blast->m_position.y, 20.0f);
  EXPECT_EQ(blast->m_weapon, u"mortar");
  // Send is called twice on purpose: one command in the list afterwards shows that a repeated call
  // does not fire the blast again.
  held->Send();
  held->Send();
  ASSERT_EQ(Sent().size(), 1u);
  EXPECT_NE(dynamic_cast<const control::AddBlastCmd*>(Sent()[0].get()), nullptr);
}

// A display command saved as the queue saves it: owned, restored by its class name.
struct SavedCommand {
  std::unique_ptr<dsp::CmdBase> command;
  // Saving and loading both go through this one function, so the two directions agree on the
  // member's name.
  void Serialize(kv::Archive& ar) { ar.Member("Owner(command)", command); }
};

std::unique_ptr<dsp::CmdBase> SavedAndLoaded(std::unique_ptr<dsp::CmdBase> command) {
  kv::kvMemStream stream;
  {
    // The original command belongs to this inner scope and is destroyed before loading starts, so
    // the returned command cannot depend on it.
    SavedCommand saved{std::move(command)};
    ArchiveHolder holder;
    EXPECT_TRUE(kv::SaveRoot(*holder.CreateBinary(), stream, saved));
  }
  // Loading has to read the bytes just written, so the position goes back to the start first.
  stream.Seek(0, kv::kvSeekBegin);
  SavedCommand loaded;
  ArchiveHolder holder;
  EXPECT_TRUE(kv::LoadRoot(*holder.CreateBinary(), stream, loaded));
  return std::move(loaded.command);
}

// The blast a wrapper still holds is saved with it, so a game saved before the wrapper is due
// sends the same blast after the load.
TEST_F(SceneTest, AWrapperSavedWhileItWaitsKeepsItsBlastAndSendsItAfterTheLoad) {
  Run("mob:AddBlast(0, 10, 20, 'mortar')");
  std::unique_ptr<dsp::CmdBase> loaded = SavedAndLoaded(QueuedOne<cmd::MOBDspClientCmdWrapper>());
  auto* wrapper = dynamic_cast<cmd::MOBDspClientCmdWrapper*>(loaded.get());
  ASSERT_NE(wrapper, nullptr);
  auto* held = dynamic_cast<logic::DelayedControlCommand*>(wrapper->m_cmd.get());
  ASSERT_NE(held, nullptr) << "the wrapped command came back";
  EXPECT_TRUE(Sent().empty());
  // With a delay of 0 the first Process is already due: it returns true, sends the blast and gives
  // up m_cmd. Loading alone sent nothing, as the check before it shows.
  EXPECT_TRUE(wrapper->Process(nullptr)) << "due at its first run";
  EXPECT_EQ(wrapper->m_cmd, nullptr);
  ASSERT_EQ(Sent().size(), 1u);
  const auto* blast = dynamic_cast<const control::AddBlastCmd*>(Sent()[0].get());
  ASSERT_NE(blast, nullptr);
  EXPECT_EQ(blast->m_position.x, 10.0f);
  EXPECT_EQ(blast->m_position.y, 20.0f);
  EXPECT_EQ(blast->m_weapon, u"mortar");

  // A wrapper without a command (one already sent) comes back without one and sends nothing.
  auto empty = std::make_unique<cmd::MOBDspClientCmdWrapper>();
  empty->SetDelay(1.5f);
  loaded = SavedAndLoaded(std::move(empty));
  wrapper = dynamic_cast<cmd::MOBDspClientCmdWrapper*>(loaded.get());
  ASSERT_NE(wrapper, nullptr);
  EXPECT_EQ(wrapper->GetDelay(), 1.5f);
  EXPECT_EQ(wrapper->m_cmd, nullptr);
}

// A wrapper holding a command the logic cannot restore fails the save with its reason, rather than
// write a wrapper that would come back empty.
TEST_F(SceneTest, AWrapperHoldingAnUnknownKindOfCommandIsNotSaved) {
  // Other fulfils the display's interface but is no DelayedControlCommand, the kind that the logic
  // knows how to write into an archive.
  struct Other : cmd::DelayedClientCommand {
    void Send() override {}
  };
  SavedCommand saved{std::make_unique<cmd::MOBDspClientCmdWrapper>()};
  static_cast<cmd::MOBDspClientCmdWrapper&>(*saved.command).m_cmd = std::make_unique<Other>();
  kv::kvMemStream stream;
  ArchiveHolder holder;
  // The capture has to be in place before SaveRoot, which reports the reason while it fails.
  // Comparing the complete list of lines also requires that it is reported just once.
  test::LogCapture log;
  EXPECT_FALSE(kv::SaveRoot(*holder.CreateBinary(), stream, saved));
  EXPECT_EQ(log.Lines(), std::vector<std::u16string>{u"ERROR: logic::DelayedControlCommand::ArchiveWrapped: the "
                                                     u"wrapped command is no control command"});
}

TEST_F(SceneTest, ThePlayableZoneIsKeptLocallyOrSentForACombatant) {
  Run("mob:setPlayableZone(4, 'mini.dds')");
  // The script passes a zone id and a minimap; texture, width 1.5 and length 10 are filled in by
  // the helper. The same values go to the display and into the helper's own fields.
  auto zone = QueuedOne<cmd::SetPlayableZone>();
  EXPECT_EQ(zone->m_minimap, u"mini.dds");
  EXPECT_EQ(zone->m_texture, cmd::SetPlayableZone::kDefaultTexture);
  EXPECT_EQ(zone->m_width, 1.5f);
  EXPECT_EQ(zone->m_length, 10.0f);
  EXPECT_EQ(MOB().m_playableZoneId, 4);
  EXPECT_EQ(MOB().m_playableZoneMinimap, u"mini.dds");
  EXPECT_EQ(MOB().m_borderWidth, 1.5f);

  Run("mob:unsetPlayableZone()");
  // Unsetting uses the same command class as setting, and empty points are what mark it. The
  // helper goes back to id -1, an empty texture name and a border length of 0.
  zone = QueuedOne<cmd::SetPlayableZone>();
  EXPECT_TRUE(zone->m_points.empty());
  EXPECT_TRUE(zone->m_minimap.empty());
  EXPECT_EQ(MOB().m_playableZoneId, -1);
  EXPECT_TRUE(MOB().m_playableZoneTexture.empty());
  EXPECT_EQ(MOB().m_borderLength, 0.0f);

  Run("mob:setPlayableZoneForCombatant(1, 4, 'mini.dds')\nmob:unsetPlayableZoneForCombatant(1)");
  EXPECT_TRUE(Queued().empty());
  // Both calls leave as control commands addressed to combatant 1, in the order of the calls, with
  // the same defaults as the local form.
  ASSERT_EQ(Sent().size(), 2u);
  const auto& set = dynamic_cast<const control::SetPlayableZone&>(*Sent()[0]);
  EXPECT_EQ(set.m_combatantID, 1);
  EXPECT_EQ(set.m_minimap, u"mini.dds");
  EXPECT_EQ(set.m_texture, cmd::SetPlayableZone::kDefaultTexture);
  EXPECT_EQ(set.m_width, 1.5f);
  const auto& unset = dynamic_cast<const control::SetPlayableZone&>(*Sent()[1]);
  EXPECT_EQ(unset.m_combatantID, 1);
  EXPECT_TRUE(unset.m_points.empty());
  EXPECT_TRUE(unset.m_texture.empty());
  // The -1 was left by unsetPlayableZone above; zone 4, set for the combatant, has not replaced
  // it.
  EXPECT_EQ(MOB().m_playableZoneId, -1) << "a combatant's zone is not kept in the helper";
}

TEST_F(SceneTest, SelectionSwitchesAndTheSurvivalClockQueueTheirValues) {
  Run("ok = mob:setSelection({5, 2, 'x', 5, 2.7})\n"
      "mob:setScanKeyCode(57, 'OnSpace')\n"
      "mob:ShowSurvivalClock(true)\n"
      "mob:ShowFireRanges(false, true, 9)");
  EXPECT_EQ(Global("ok"), "");  // a boolean has no text form
  mob_test::Queue queue = Queued();
  ASSERT_EQ(queue.size(), 4u);
  // The ids come back sorted and without repeats: the second 5 is dropped, 2.7 is cut to 2 and
  // merges with the 2 already there, and 'x', which is no number, becomes -1.
  EXPECT_EQ(dynamic_cast<const cmd::SetSelection&>(*queue[0]).idList, (std::vector<int32_t>{-1, 2, 5}));
  const auto& key = dynamic_cast<const cmd::SetScanKey&>(*queue[1]);
  EXPECT_EQ(key.m_keyCode, 57);
  EXPECT_EQ(key.luaEvent, "OnSpace");
  EXPECT_TRUE(dynamic_cast<const cmd::GUI_ShowSurvivalClock&>(*queue[2]).m_show);
  // The helper keeps the clock's state as well as queueing it, so both have to change in the same
  // call.
  EXPECT_TRUE(MOB().m_bSurvivalClock);
  const auto& ranges = dynamic_cast<const cmd::FlashFireRangesCtrl&>(*queue[3]);
  EXPECT_FALSE(ranges.m_first);
  EXPECT_TRUE(ranges.m_second);
  EXPECT_EQ(ranges.m_companyID, 9);
}

TEST_F(SceneTest, TutorialStepSettersCountStepsFromOneAndIgnoreStepZeroAndStepsBeyondTheLast) {
  auto* tutorial = static_cast<logic::HumanTutorial*>(Add(u"tutorial", 1));
  ASSERT_NE(tutorial, nullptr);
  // Run finds mob through the current helper, so the tutorial's helper must be made current before
  // the first script call, and TutorialInit must create the steps before a setter can reach them.
  logic::SetCurrentScriptHelper(tutorial->GetScriptHelper());
  Run("mob:TutorialInit({{description = 'a'}, {description = 'b'}})");
  ASSERT_EQ(tutorial->GetStepCount(), 2u);
  // With two steps the valid numbers are 1 and 2, so 0 and 3 lie just outside either end. The
  // calls are ignored without a script error, which Run would report.
  Run("mob:setDescriptionDelay(0, 5)\nmob:setDescriptionDelay(3, 5)\nmob:setButtonLockTime(0, 5)");
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(tutorial->GetStep(i)->descriptionDelay, 0.0f) << i;
    EXPECT_EQ(tutorial->GetStep(i)->buttonLockTime, 0.0f) << i;
  }
  Run("mob:setDescriptionDelay(2, 5)\nmob:setButtonLockTime(1, 4)");
  // Step 2 in the script is index 1 here, and step 1 is index 0.
  EXPECT_EQ(tutorial->GetStep(1)->descriptionDelay, 5.0f);
  EXPECT_EQ(tutorial->GetStep(0)->buttonLockTime, 4.0f);
  // Makes the first side's helper current again, as SetUp had left it, before the fixture is torn
  // down.
  logic::SetCurrentScriptHelper(m_side->GetScriptHelper());
}

}  // namespace

namespace {

// A stop on game time carries, and the helper keeps, the logic time of the call plus the delay.
TEST_F(SceneTest, AStopOnGameTimeEndsTheSceneItsDelayAfterTheCall) {
  Run("mob:BeginMovie(0)");
  Queued();
  Run("mob:Stop(3)");
  const auto stop = QueuedOne<cmd::StopMOBCmd>();
  // The delay is given in seconds and the stop time is kept in milliseconds of logic time: 0 + 3 *
  // 1000 = 3000.
  EXPECT_EQ(stop->m_stopTime, 3000) << "called at logic time 0";
  // The stop time is read through a static function, without naming a helper, and has to match the
  // one the command carries.
  EXPECT_EQ(logic::MOBHelper::GetSceneStopTime(), stop->m_stopTime);
  EXPECT_EQ(stop->GetDelay(), 3.0f);
  // BeginMovie(0) leaves the scene on game time, so the stop counts there; after BeginMovie(1) the
  // same call would count on application time.
  EXPECT_FALSE(stop->IsAppTime());
}

}  // namespace
