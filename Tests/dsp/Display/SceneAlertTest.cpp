// The scene texts, the message box and the talking-head alerts through the dispatcher, frame by
// frame on the engine timer (app time moves a quarter second a frame), against a recording movie
// screen, message box and in-mission interface with HUDs of their own.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/Hooks/AppTime.h"
#include "app/Process/CombatAlerts.h"
#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/GUI_THAlert.h"
#include "dsp/Commands/MissionCommands.h"
#include "dsp/Commands/SceneCommands.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/MOBEntity.h"
#include "engine/Core/Timer.h"
#include "tests/dsp/Display/SceneSkipFakes.h"
#include "zorez/Subsystem/SubsystemRegistry.h"
#include "zorez/XWin/XContainer.h"

namespace {

// Both kinds of text go into one list as (picture, key) pairs, so a test can compare what was
// shown and its order at once. A plain text has an empty picture.
class TextMovieScreen : public test::RecordingMovieScreen {
 public:
  void ShowText(const kv::kvString& key) override { shown.push_back({kv::kvString(), key}); }
  void ShowHeadText(const kv::kvString& picture, const kv::kvString& key) override { shown.push_back({picture, key}); }
  std::vector<std::pair<kv::kvString, kv::kvString>> shown;
};

class AlertWindow : public app::TalkHeadAlertWindow {
 public:
  explicit AlertWindow(kv::XWin* parent) : app::TalkHeadAlertWindow(parent, kName) {}
  void SetText(const kv::kvString& key) override { text = key; }
  void SetPicture(const kv::kvString& sprite) override { picture = sprite; }
  void SetHideTime(float appTime) override { hideTime = appTime; }
  kv::kvString text;
  kv::kvString picture;
  float hideTime = -1.0f;
};

// HUDs by combatant index, each with its ordinary alert container.
class Interface : public app::CombatAlerts {
 public:
  // The interface is published for exactly its own lifetime. The destructor withdraws it before
  // the HUDs go, so that nobody can ask it for a HUD that is being destroyed.
  Interface() { Publish(this); }
  ~Interface() override {
    Withdraw(this);
    // release() empties the unique_ptr before Destroy() ends the window, otherwise the map's own
    // destruction would delete the HUD a second time.
    for (auto& [index, hud] : huds) hud.release()->Destroy();
  }
  // An index without a HUD gives null instead of failing, which the removal for combatant 7 relies
  // on.
  kv::XWin* GetCombatantHud(int32_t index) override {
    auto found = huds.find(index);
    return found != huds.end() ? found->second.get() : nullptr;
  }
  // The alert's parent is the HUD itself, beside the ordinary alert container and not inside it,
  // so emptying that container does not touch it. The count tells a reused window from a new one.
  app::TalkHeadAlertWindow* CreateTalkHeadAlert(kv::XWin* hud) override {
    made += 1;
    return new AlertWindow(hud);
  }
  kv::XWin* AddHud(int32_t index) {
    auto& hud = huds[index];
    hud = std::make_unique<kv::XWin>(nullptr, u"hud");
    auto* container = new kv::XContainer(hud.get(), kAlertContainer);
    new kv::XWin(container, u"ordinary1");
    new kv::XWin(container, u"ordinary2");
    return hud.get();
  }
  // Null means that the HUD has no talking-head window at the moment. The index must have been
  // added, since at() throws for an unknown one.
  AlertWindow* Window(int32_t index) {
    return dynamic_cast<AlertWindow*>(huds.at(index)->FindChildByName(app::TalkHeadAlertWindow::kName, false));
  }
  std::map<int32_t, std::unique_ptr<kv::XWin>> huds;
  int made = 0;
};

// RecordBox is a free function with no object to write to, so its records are global. They outlast
// a test, and tests that read them clear them first.
std::vector<std::pair<kv::kvString, int32_t>> g_boxes;
int32_t RecordBox(const kv::kvString& text, int32_t type) {
  g_boxes.push_back({text, type});
  return app::kMessageBoxOk;
}

class SceneAlertTest : public test::SceneFrames {
 protected:
  void SetUp() override {
    SceneFrames::SetUp();
    interface.AddHud(0);
    interface.AddHud(1);
  }
  // The entities are destroyed and one more pass runs while the members and the base class's
  // set-up still exist.
  void TearDown() override {
    dispatcher.DestroyEntities();
    dispatcher.Update();
    SceneFrames::TearDown();
  }
  // The timer moves first, so the pass sees the new time. A bare dispatcher.Update() in a test
  // runs the commands with no time passing.
  void Frame() {
    crv::getEngineTimer()->update();
    dispatcher.Update();
  }
  // The text is also the tail of the sound name, so one argument decides what is shown, how long
  // it stays without a voice, and which sound is asked for.
  static dsp::cmd::GUI_THAlert* Alert(const std::u16string& text, int32_t combatant = 0) {
    auto* alert = new dsp::cmd::GUI_THAlert();
    alert->m_combatantID = combatant;
    alert->m_text = text;
    alert->m_texture = u"texture: head, mode:none, src-rect: 0|0|81|73";
    alert->m_sound = u"mobs_COMMON/mobs/" + text;
    return alert;
  }
  // Frames until the dispatcher holds no command; their number, at most `limit`.
  int FramesUntilEmpty(int limit) {
    // The check follows the frame, so the result starts at 1 even for a dispatcher that was
    // already empty. The -1 at the limit makes both an exact count and a "greater than 0" check
    // fail.
    for (int frame = 1; frame <= limit; ++frame) {
      Frame();
      if (dispatcher.HasNoPendingCommands()) return frame;
    }
    return -1;
  }

  Interface interface;
  dsp::CmdDispatcher dispatcher;
};

TEST_F(SceneAlertTest, TextsReachTheMovieScreenUnchangedAndWithoutOneAreDoneWithoutEffect) {
  auto* text = new dsp::cmd::GUI_ShowText();
  text->m_text = u"mission.line1";
  // This text runs before a screen exists. Had it been kept for later, it would appear in the
  // exact list compared at the end.
  Queue(text);
  dispatcher.Update();
  EXPECT_TRUE(dispatcher.HasNoPendingCommands());
  TextMovieScreen screen;
  auto* plain = new dsp::cmd::GUI_ShowText();
  plain->m_text = u"mission.line2";
  auto* head = new dsp::cmd::GUI_ShowHeadText();
  head->m_text = u"mission.line3";
  head->m_texture = u"texture: sergeant, mode:none, src-rect: 0|0|81|73";
  Queue(plain);
  Queue(head);
  dispatcher.Update();
  EXPECT_TRUE(dispatcher.HasNoPendingCommands());
  EXPECT_EQ(screen.shown, (std::vector<std::pair<kv::kvString, kv::kvString>>{
                              {u"", u"mission.line2"},
                              {u"texture: sergeant, mode:none, src-rect: 0|0|81|73", u"mission.line3"}}));
}

TEST_F(SceneAlertTest, MessageBoxTypesReachTheBoxAsGivenAndReadAsButtonBits) {
  g_boxes.clear();
  app::SetToolMessageBox(&RecordBox);
  for (int32_t type = 0; type <= 4; ++type) Queue(new dsp::cmd::GUI_MessageBox(0.0f, type, u"box " + std::u16string(1, u'0' + type)));
  dispatcher.Update();
  // The box is taken out before the first ASSERT, because a failing ASSERT leaves the test at once
  // and would leave the recorder installed for later tests.
  app::SetToolMessageBox(nullptr);
  ASSERT_EQ(g_boxes.size(), 5u);
  for (int32_t type = 0; type <= 4; ++type) {
    EXPECT_EQ(g_boxes[static_cast<size_t>(type)].second, type);
    EXPECT_EQ(g_boxes[static_cast<size_t>(type)].first, u"box " + std::u16string(1, u'0' + type));
  }
  using B = app::MessageBoxButtons;
  // Indexed by type: 2 reads as Ok, just like 0, while 1, 3 and 4 have button sets of their own.
  const B expected[] = {B::Ok, B::OkCancel, B::Ok, B::YesNoCancel, B::YesNo};
  for (int32_t type = 0; type <= 4; ++type) EXPECT_EQ(app::MessageBoxButtonsOf(type), expected[type]) << type;
  // Without an installed box the text is logged and Cancel answers at once.
  EXPECT_EQ(app::ShowToolMessageBox(u"nobody", 0), app::kMessageBoxCancel);
}

TEST_F(SceneAlertTest, TwoAlertsOfOneCombatantShowOneAfterTheOtherInOneWindow) {
  Queue(Alert(u"firstalert"));   // 10 characters: 0.58 s
  Queue(Alert(u"secondalrt"));
  dispatcher.Update();
  // No frame has passed since the alert began, so this is its starting time. The hide time is then
  // 10 * 0.058 = 0.58 s of reading plus 2 s of lingering.
  const float start = GetTimeSeconds(true);
  AlertWindow* window = interface.Window(0);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->text, u"firstalert");
  EXPECT_EQ(window->picture, u"texture: head, mode:none, src-rect: 0|0|81|73");
  EXPECT_FLOAT_EQ(window->hideTime, start + 0.58f + 2.0f);
  // The id is kept besides the pointer because a new window could be given the address of a
  // destroyed one.
  const int32_t id = window->GetId();
  // The first lingers while the second waits, its window kept 5 s ahead.
  for (int i = 0; i < 4; ++i) Frame();
  EXPECT_EQ(window->text, u"firstalert");
  EXPECT_FLOAT_EQ(window->hideTime, GetTimeSeconds(true) + 5.0f);
  EXPECT_EQ(dispatcher.GetCommandCount(), 2u);
  int frames = 4;
  // At 0.25 s a frame the reading time takes 3 frames and the lingering 8, together 11, four of
  // which have already run. The limit of 40 stops the loop if the second alert never gets its
  // turn.
  while (window->text == u"firstalert" && frames < 40) {
    Frame();
    ++frames;
  }
  EXPECT_EQ(frames, 11) << "0.58 s rounds up to 0.75, then 2 s";
  ASSERT_EQ(interface.Window(0), window) << "the second reuses the window";
  EXPECT_EQ(window->GetId(), id);
  EXPECT_EQ(interface.made, 1);
  EXPECT_EQ(dispatcher.GetCommandCount(), 1u);
  EXPECT_GT(FramesUntilEmpty(40), 0);
  EXPECT_EQ(interface.Window(0), nullptr) << "the last alert destroys the window";
}

TEST_F(SceneAlertTest, WithoutSoundFiftyCharactersStayTwoPointNineSecondsThenTwo) {
  const std::u16string fifty(50, u'x');
  Queue(Alert(fifty, 1));
  dispatcher.Update();
  const float start = GetTimeSeconds(true);
  ASSERT_NE(interface.Window(1), nullptr);
  EXPECT_FLOAT_EQ(interface.Window(1)->hideTime, start + 2.9f + 2.0f);
  // 50 * 0.058 = 2.9 s, reached in frame 12 (3.0 s). Eight more frames for the 2 s make 20.
  EXPECT_EQ(FramesUntilEmpty(40), 20) << "the first frame at 4.9 s or later";
  EXPECT_EQ(interface.Window(1), nullptr);
}

TEST_F(SceneAlertTest, AnEmptyAlertTakesNoTicketAndOneInASceneIsDropped) {
  Queue(Alert(u""));
  dispatcher.Update();
  EXPECT_TRUE(dispatcher.HasNoPendingCommands());
  dispatcher.GetMOBEntity()->m_bSceneRunning = true;
  Queue(Alert(u"inscene"));
  dispatcher.Update();
  EXPECT_TRUE(dispatcher.HasNoPendingCommands());
  EXPECT_EQ(interface.made, 0);
  dispatcher.GetMOBEntity()->m_bSceneRunning = false;
  // Asking takes a ticket itself, so this comes last. Getting 0, the first number, shows that the
  // counter had not moved.
  EXPECT_EQ(dispatcher.GetMOBEntity()->TakeAlertTicket(0), 0) << "neither took a ticket";
}

TEST_F(SceneAlertTest, HideTHAlertEndsTheAlertAndTheNextOneOpensANewWindow) {
  Queue(Alert(u"firstalert"));
  Queue(Alert(u"secondalrt"));
  dispatcher.Update();
  const int32_t first = interface.Window(0)->GetId();
  Queue(new dsp::cmd::GUI_THRemoveAlert());
  Frame();
  EXPECT_EQ(interface.Window(0), nullptr);
  // With these the clock stands 1 s after the start. Left alone, the first alert would hold its
  // place for 11 frames, so seeing the second one now shows that the removal cut the wait short.
  Frame();
  Frame();
  Frame();
  AlertWindow* next = interface.Window(0);
  ASSERT_NE(next, nullptr) << "the queue went on";
  EXPECT_NE(next->GetId(), first);
  EXPECT_EQ(next->text, u"secondalrt");
  EXPECT_EQ(interface.made, 2);
}

TEST_F(SceneAlertTest, HideAlertsClearsTheOrdinaryAlertsAndLeavesTheTalkingHead) {
  Queue(Alert(u"firstalert"));
  dispatcher.Update();
  Queue(new dsp::cmd::RemoveAllAlerts(0));
  Queue(new dsp::cmd::RemoveAllAlerts(7));  // no such HUD: done without effect
  dispatcher.Update();
  kv::XWin* container = interface.huds.at(0)->FindChildByName(app::CombatAlerts::kAlertContainer, false);
  ASSERT_NE(container, nullptr);
  EXPECT_TRUE(container->GetChildren().empty());
  EXPECT_NE(interface.Window(0), nullptr);
  // The other combatant keeps both its ordinary alerts, so the removal went by index.
  EXPECT_EQ(interface.huds.at(1)->FindChildByName(app::CombatAlerts::kAlertContainer, false)->GetChildren().size(), 2u);
  EXPECT_EQ(dispatcher.GetCommandCount(), 1u) << "the alert goes on";
}

TEST_F(SceneAlertTest, ASpokenAlertStaysWhileItsVoicePlaysAndTwoSecondsAfter) {
  auto* sound = new test::CategorySound();
  kv::SubsystemRegistry::RegisterSubsystem(sound);
  sound->SetState(kv::Subsystem::State::Active);
  sound->state = 1.0f;  // the voice sounds
  float wall = 0.0f;
  // The fader reads the test's own variable, which is moved by 0.25 s with every frame below to
  // keep step with the engine timer.
  dispatcher.GetMOBEntity()->GetSoundFader().SetClock([&wall] { return wall; });
  auto* alert = Alert(u"spoken");
  alert->m_volume = 0.2f;
  Queue(alert);
  dispatcher.Update();
  ASSERT_EQ(sound->played.size(), 2u);
  EXPECT_EQ(sound->played[1].name, u"mobs_COMMON/mobs/spoken");
  AlertWindow* window = interface.Window(0);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->text, u"spoken");
  // While it speaks (40 frames, far beyond 58 ms a character) the window stays 2 s ahead.
  for (int i = 0; i < 40; ++i) {
    wall += 0.25f;
    Frame();
  }
  EXPECT_FLOAT_EQ(window->hideTime, GetTimeSeconds(true) + 2.0f);
  // A saved game holds no alert, and so no voice in the scene's sound channel.
  {
    // The loaded copy lives in a scope of its own, so it is gone before the original dispatcher
    // runs on.
    dsp::CmdDispatcher loaded;
    ASSERT_TRUE(test::SaveAndLoad(dispatcher, loaded));
    EXPECT_EQ(loaded.GetMOBEntity()->Get(dsp::MOBEntity::kSoundChannel), nullptr);
  }
  sound->playing = false;
  int frames = 0;
  while (!dispatcher.HasNoPendingCommands() && frames < 40) {
    wall += 0.25f;
    Frame();
    ++frames;
  }
  // 2 s are 8 frames. The two frames above that leave room for the step in which the alert notices
  // the silence.
  EXPECT_GE(frames, 8) << "2 s after the voice's last frame";
  EXPECT_LE(frames, 10);
  EXPECT_EQ(interface.Window(0), nullptr);
  dispatcher.GetMOBEntity()->GetSoundFader().Stop();
  kv::SubsystemRegistry::ShutdownSubsystem(sound);
}

TEST_F(SceneAlertTest, ASavedAlertIsLoadedEmptyAndEndsAtItsFirstStepTheOthersRunOn) {
  Queue(Alert(u"firstalert"));
  Queue(new dsp::cmd::GUI_MessageBox(1.0f, 4, u"saved box"));
  auto* text = new dsp::cmd::GUI_ShowText();
  text->m_text = u"saved.line";
  text->SetDelay(1.0f);
  Queue(text);
  dispatcher.Update();
  ASSERT_EQ(dispatcher.GetCommandCount(), 3u) << "the alert shows, the box and the text wait";
  // No pass follows before the save, so this command tests that the waiting queue is saved along
  // with the commands the dispatcher already holds.
  Queue(new dsp::cmd::RemoveAllAlerts(1));  // still in the queue when the game is saved
  dsp::CmdDispatcher loaded;
  ASSERT_TRUE(test::SaveAndLoad(dispatcher, loaded));
  kv::XWin* container = interface.huds.at(1)->FindChildByName(app::CombatAlerts::kAlertContainer, false);
  // Loading by itself has cleared nothing, so the empty container after the next pass is the work
  // of the removal.
  ASSERT_EQ(container->GetChildren().size(), 2u);
  loaded.Update();
  EXPECT_EQ(loaded.GetCommandCount(), 2u) << "the loaded alert had no text";
  EXPECT_TRUE(container->GetChildren().empty()) << "the loaded removal kept its combatant";
  // The recorder and the screen are set up after loading, so what they receive comes from the
  // loaded commands.
  g_boxes.clear();
  app::SetToolMessageBox(&RecordBox);
  TextMovieScreen screen;
  // Five frames are 1.25 s, one more than the delay of 1 s needs. The exact lists below also show
  // that the box and the text each ran once.
  for (int i = 0; i < 5; ++i) {
    crv::getEngineTimer()->update();
    loaded.Update();
  }
  app::SetToolMessageBox(nullptr);
  EXPECT_TRUE(loaded.HasNoPendingCommands());
  EXPECT_EQ(g_boxes, (std::vector<std::pair<kv::kvString, int32_t>>{{u"saved box", 4}}));
  EXPECT_EQ(screen.shown, (std::vector<std::pair<kv::kvString, kv::kvString>>{{u"", u"saved.line"}}));
}

}  // namespace
