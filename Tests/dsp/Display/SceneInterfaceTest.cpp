// The scene's interface commands, the tutorial's commands and the reinforcement marker through the
// dispatcher, frame by frame on the engine timer (game time moves a quarter second a frame),
// against a movie screen with a mode stack, an in-mission interface with HUDs, a tutorial HUD that
// records what its panel is told, a recording minimap and a sound system that records its music.
// The tutorial HUD's counted locks are tested on its stand-in (tests/ui).
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/Hooks/AppTime.h"
#include "app/Process/CombatAlerts.h"
#include "app/Process/CombatantHuds.h"
#include "app/Process/ScreenFactory.h"
#include "dsp/Commands/GUI_ShowGameStatusDialog.h"
#include "dsp/Commands/InterfaceCommands.h"
#include "dsp/Commands/ReinforcementCommands.h"
#include "dsp/Commands/SceneCommands.h"
#include "dsp/Commands/TutorialCommands.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/MOBEntity.h"
#include "engine/Core/Timer.h"
#include "engine/Facade/corvidEng.h"
#include "tests/Support/LogCapture.h"
#include "tests/dsp/Display/SceneSkipFakes.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace {

// Stands in for the sound system and keeps the name of each piece it is asked to play, in call
// order, so a test can compare the whole list. Reporting success tells the caller the music
// started.
class MusicSound : public test::CategorySound {
 public:
  bool PlayMusic(const kv::kvString& name) override {
    music.push_back(name);
    return true;
  }
  std::vector<kv::kvString> music;
};

// A movie screen with a mode stack, which closes with its last mode.
class StackScreen : public test::RecordingMovieScreen {
 public:
  // The screen lives on the heap because PopUI deletes it. The first mode goes through PushUI like
  // later ones, so it must not be kModeNone: an empty stack already reports that mode, and nothing
  // would be pushed.
  static StackScreen* Open(int32_t mode, std::unique_ptr<app::GameStatusRecord> record) {
    auto* screen = new StackScreen();
    screen->PushUI(mode, std::move(record));
    return screen;
  }
  int32_t GetState() const override { return modes.empty() ? kModeNone : modes.back(); }
  // Pushing the mode already on top adds no second entry but still takes a new record. With {1, 3}
  // open, a second status dialog leaves {1, 3} and replaces the first dialog's result. A null
  // record keeps the one held.
  void PushUI(int32_t mode, std::unique_ptr<app::GameStatusRecord> record) override {
    if (mode != GetState()) modes.push_back(mode);
    if (record != nullptr) status = std::move(record);
  }
  // Needs at least one mode on the stack. Popping the last one destroys the screen, so a caller
  // must not touch its pointer afterwards without asking MovieScreen::Current() again.
  void PopUI() override {
    modes.pop_back();
    if (modes.empty()) delete this;
  }
  // The last entry is the mode in force. In these tests 1 is the movie border, 3 the status dialog
  // and 4 the fancy view, so {1, 4} is a fancy view opened over a border.
  std::vector<int32_t> modes;
  std::unique_ptr<app::GameStatusRecord> status;
};

// Opens the stack screen for MovieScreen::Push; nothing else.
class StackScreens : public kv::SubsystemImpl<StackScreens>, public app::ScreenFactory {
 public:
  // Takes the factory's own type name, so this subsystem is registered as the ScreenFactory and
  // not under a name of its own.
  static constexpr const char* kTypeName = app::ScreenFactory::kTypeName;
  std::shared_ptr<app::CombatScreen> CreateCombatScreen() override { return nullptr; }
  app::HumanHud* CreateHumanHud(app::CombatScreen&, int32_t, int32_t) override { return nullptr; }
  app::ObserverHud* CreateObserverHud(app::CombatScreen&, int32_t, int32_t) override { return nullptr; }
  app::TutorialHud* CreateTutorialHud(app::CombatScreen&, int32_t, int32_t) override { return nullptr; }
  std::shared_ptr<app::FrontEndScreen> CreateMainMenu() override { return nullptr; }
  std::shared_ptr<app::FrontEndScreen> CreateCampaignScreen() override { return nullptr; }
  std::shared_ptr<app::FrontEndScreen> CreateLANGameScreen(int32_t) override { return nullptr; }
  std::shared_ptr<app::FrontEndScreen> CreateInetGameScreen(int32_t) override { return nullptr; }
  std::unique_ptr<app::SceneMovieWindow> CreateMovieWindow(const kv::kvString&, uint32_t) override { return nullptr; }
  app::MovieScreen* OpenMovieScreen(int32_t mode, std::unique_ptr<app::GameStatusRecord> record) override {
    return StackScreen::Open(mode, std::move(record));
  }
};

// Takes the marker as its child, as a real placement would, and notes its id and the coordinates
// it was given. The script marker calls are ignored, so a nonzero markerId can only come from
// PlaceChildAt.
class RecordingMinimap : public app::MinimapWindow {
 public:
  explicit RecordingMinimap(kv::XWin* hud) : app::MinimapWindow(hud, kName) {}
  void PlaceChildAt(float x, float z, kv::XWin* marker) override {
    InsertChild(marker, true);
    // The id is kept instead of the pointer because the marker may be destroyed while the test
    // runs; looking the id up then gives null where a pointer would dangle.
    markerId = marker->GetId();
    at = {x, z};
  }
  void AddMarker(const ScriptMarker&, const kv::kvString&) override {}
  void RemoveMarker(int32_t) override {}
  int32_t markerId = 0;
  std::pair<float, float> at{-1.0f, -1.0f};
};

// What the tutorial commands tell the panel, in order.
class RecordingTutorialHud : public kv::XWin, public app::TutorialHud {
 public:
  // The HUD is its own window, so publishing this object's window id is enough for the commands to
  // find it.
  kv::XWin& GetHudWindow() override { return *this; }
  int32_t GetCombatantId() const override { return 1; }
  void SetViewerRecord(std::shared_ptr<logic::CombatProfile>) override {}
  const logic::CombatProfile* GetViewerRecord() const override { return nullptr; }
  int32_t GetPressFlashBottonEventId() const override { return -1; }
  int32_t GetShowObjectiveInfoEventId() const override { return -1; }
  bool AddFlashControl(const kv::kvString&, const kv::kvString&, const kv::kvString&) override { return false; }
  void RemoveFlashControl() override {}
  int32_t GetNextTutorialStepEventId() const override { return -1; }
  int32_t GetRollbackTutorialStepEventId() const override { return -1; }
  int32_t GetTutorialKeyDownEventId() const override { return -1; }
  int32_t GetTutorialControlCmdEventId() const override { return -1; }
  bool HasTaskPanel() const override { return hasPanel; }
  void ShowTaskPanel(bool visible) override { Note("show", visible); }
  // The parameter hides the member of the same name, hence the explicit this. Text and icon keep
  // their last value, while calls only notes that they were set and in what order.
  void SetTaskText(const kv::kvString& text) override {
    this->text = text;
    calls.push_back("text");
  }
  void SetTaskIcon(const kv::kvString& sprite) override {
    icon = sprite;
    calls.push_back("icon");
  }
  void EnableTaskButtons(bool enable) override { Note("buttons", enable); }
  void EnableRollbackButton(bool enable) override { Note("rollback", enable); }
  void EnableFancyCameraButton(bool enable) override { Note("fancy", enable); }
  void EnableMinimap(bool enable) override { Note("minimap", enable); }
  void SetScanKey(int32_t keyCode, const std::string& text) override {
    calls.push_back("key " + std::to_string(keyCode) + " " + text);
  }
  // One entry for each company, so a selection of 4 and 7 leaves "select 4" and "select 7" and
  // shows the order within the list.
  void SelectCompany(int32_t companyId) override { calls.push_back("select " + std::to_string(companyId)); }
  bool GetFloatingMarkersVisible() const override { return false; }
  void ShowFloatingMarkers(bool) override {}
  void SetFloatingMarkersOn(bool) override {}
  void EnableMarkersSwitch(bool) override {}
  bool GetFireRangesVisible() const override { return false; }
  void ShowFireRangesWindow(bool) override {}
  void EnableFireRangesSwitch(bool) override {}
  bool IsTaskPanelVisible() const override { return true; }
  const kv::kvString& GetTaskText() const override { return text; }
  const kv::kvString& GetTaskIcon() const override { return icon; }
  bool IsNextButtonEnabled() const override { return true; }
  bool IsRollbackButtonEnabled() const override { return true; }
  std::vector<int32_t> GetSelectionList() const override { return {}; }
  void SetSelectionList(std::vector<int32_t>) override {}

  // Turns a switch into one readable entry: Note("rollback", false) adds "rollback off".
  void Note(const std::string& what, bool on) { calls.push_back(what + (on ? " on" : " off")); }
  // Cleared by a test to act as a HUD whose task panel is not there yet, which keeps the tutorial
  // commands waiting.
  bool hasPanel = true;
  kv::kvString text;
  kv::kvString icon;
  std::vector<std::string> calls;
};

// HUDs by combatant index.
class Interface : public app::CombatAlerts {
 public:
  // Published from construction, so the HUD lookup works before SetUp fills the map. The
  // destructor withdraws it first, so nobody can reach the HUDs while they are being destroyed.
  Interface() { Publish(this); }
  ~Interface() override {
    Withdraw(this);
    // Ownership leaves the unique_ptr before Destroy, so the window ends by its own call and is
    // not deleted a second time when the map goes.
    for (auto& [index, hud] : huds) hud.release()->Destroy();
  }
  // An index without an entry gives null, which is how a test asks for a combatant with no HUD.
  kv::XWin* GetCombatantHud(int32_t index) override {
    auto found = huds.find(index);
    return found != huds.end() ? found->second.get() : nullptr;
  }
  app::TalkHeadAlertWindow* CreateTalkHeadAlert(kv::XWin*) override { return nullptr; }
  std::map<int32_t, std::unique_ptr<kv::XWin>> huds;
};

// Puts the fakes in place around one dispatcher and steps both by frames. Tests that save the game
// build a second dispatcher and drive it themselves, while the fakes stay shared between the two.
class SceneInterfaceTest : public test::SceneFrames {
 protected:
  void SetUp() override {
    SceneFrames::SetUp();
    screens = new StackScreens();
    kv::SubsystemRegistry::RegisterSubsystem(screens);
    screens->SetState(kv::Subsystem::State::Active);
    sound = new MusicSound();
    kv::SubsystemRegistry::RegisterSubsystem(sound);
    sound->SetState(kv::Subsystem::State::Active);
    // The map owns the HUD; human is only a shortcut to it for the tests. Index 0 is also the
    // combatant that Dialog picks by default.
    human = (interface.huds[0] = std::make_unique<kv::XWin>(nullptr, u"hud")).get();
    new kv::XWin(human, app::CombatAlerts::kSurvivalClock);
    minimap = new RecordingMinimap(human);
    // One empty frame runs before the test body, so the clock has already moved when the first
    // command is queued.
    Frame();
  }
  void TearDown() override {
    // Commands go first, while the screen, the HUDs and the sound are still there: a command
    // dropped unprocessed can still act on them, as HideFancy does.
    dispatcher.DestroyEntities();
    dispatcher.Update();
    // Current() is null when the test has already closed its screen, and deleting null does
    // nothing.
    delete app::MovieScreen::Current();
    // The id is withdrawn before the window behind it is deleted, so it never names a dead window
    // here.
    app::TutorialHud::PublishWindowId(-1);
    delete tutorial;
    // The subsystems go down in the reverse of the order they were registered, and the base
    // fixture comes last.
    kv::SubsystemRegistry::ShutdownSubsystem(sound);
    kv::SubsystemRegistry::ShutdownSubsystem(screens);
    SceneFrames::TearDown();
  }
  using GUI_ShowSurvivalClock = dsp::cmd::GUI_ShowSurvivalClock;

  // The timer moves first, so the commands see the new time in the same frame. Only the fixture's
  // own dispatcher is updated, not one that a test has loaded.
  void Frame() {
    crv::getEngineTimer()->update();
    dispatcher.Update();
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
  }
  // The tutorial HUD, published as its side publishes it.
  RecordingTutorialHud* Tutorial() {
    // TearDown deletes the HUD through this member, so call this once per test; a second call
    // would lose the first HUD.
    tutorial = new RecordingTutorialHud();
    app::TutorialHud::PublishWindowId(tutorial->GetId());
    return tutorial;
  }
  static StackScreen* Screen() { return dynamic_cast<StackScreen*>(app::MovieScreen::Current()); }
  // An open screen holds at least one mode, so an empty list means that no screen is open.
  static std::vector<int32_t> Modes() { return Screen() != nullptr ? Screen()->modes : std::vector<int32_t>{}; }
  template <typename T>
  static T* Scene(float delay) {
    // Builds a command that waits for the given delay. The caller gets a raw pointer and must
    // queue or delete it.
    auto* command = new T();
    command->SetDelay(delay);
    return command;
  }
  // A filled-in dialog whose values differ from each other, so that a field copied to the wrong
  // place in the status record shows up in the comparison.
  static dsp::cmd::GUI_ShowGameStatusDialog* Dialog(bool victory, int32_t combatant = 0) {
    auto* dialog = new dsp::cmd::GUI_ShowGameStatusDialog();
    dialog->combatantID = combatant;
    dialog->raceName = u"germany";
    dialog->isVictory = victory;
    dialog->lastMedalList = {u"medal1"};
    dialog->missionRaiting = 3;
    dialog->gameTime = 61000;
    dialog->m_referenceCombatant = 1;
    return dialog;
  }
  bool Pending() const { return !dispatcher.HasNoPendingCommands(); }

  StackScreens* screens = nullptr;
  MusicSound* sound = nullptr;
  Interface interface;
  RecordingTutorialHud* tutorial = nullptr;
  kv::XWin* human = nullptr;
  RecordingMinimap* minimap = nullptr;
  // Declared last and therefore destroyed first, while the interface with its HUDs still exists.
  dsp::CmdDispatcher dispatcher;
};

TEST_F(SceneInterfaceTest, MovieBordersOpenAndCloseTheScreenAfterTheirDelays) {
  Queue(Scene<dsp::cmd::GUI_ShowMovieBorder>(0.5f));
  Queue(Scene<dsp::cmd::GUI_HideMovieBorder>(1.5f));
  Frame();
  EXPECT_EQ(Screen(), nullptr);
  // Three frames in all are past the first delay but short of the second. Four more pass the
  // second, and popping the only mode closes the screen itself.
  Frames(2);
  EXPECT_EQ(Modes(), std::vector<int32_t>{1});
  Frames(4);
  EXPECT_EQ(Screen(), nullptr);
  EXPECT_FALSE(Pending());
}

TEST_F(SceneInterfaceTest, HidingTheBordersDuringASkipWaitsForTheSkipAndPopsThenOnce) {
  Queue(Scene<dsp::cmd::GUI_ShowFancy>(0.0f));
  Queue(Scene<dsp::cmd::GUI_ShowMovieBorder>(0.0f));
  Queue(Scene<dsp::cmd::GUI_HideMovieBorder>(0.0f));
  dsp::MOBEntity& scene = *dispatcher.GetMOBEntity();
  // With the skip flag set, the hide command is due but holds back its pop and stays in the list.
  scene.m_isSkipedMovie = true;
  Frames(3);
  EXPECT_EQ(Modes(), (std::vector<int32_t>{4, 1}));
  // Both show commands have ended, so the one left is the hide command. The loop below walks a
  // copy of the list, so closing a command cannot upset the iteration.
  ASSERT_EQ(scene.GetCommands().size(), 1u);
  // The skip closes the scene's commands, and ends.
  for (dsp::cmd::MOBCmdBase* command : std::vector<dsp::cmd::MOBCmdBase*>(scene.GetCommands())) command->Close(&dispatcher);
  EXPECT_EQ(Modes(), std::vector<int32_t>{4});
  scene.m_isSkipedMovie = false;
  // Its last run pops nothing more.
  Frame();
  // A second pop would have removed mode 4 as well and closed the screen.
  EXPECT_EQ(Modes(), std::vector<int32_t>{4});
  EXPECT_FALSE(Pending());
}

TEST_F(SceneInterfaceTest, HideFancyPopsOnlyTheFancyViewAndOtherwiseWritesTheRecord) {
  Queue(Scene<dsp::cmd::GUI_ShowMovieBorder>(0.0f));
  Queue(Scene<dsp::cmd::GUI_ShowFancy>(0.0f));
  Frame();
  EXPECT_EQ(Modes(), (std::vector<int32_t>{1, 4}));
  {
    // This capture ends with its block, so the next one starts empty and its exact comparison
    // covers the second hide alone.
    test::LogCapture log;
    Queue(Scene<dsp::cmd::GUI_HideFancy>(0.0f));
    Frame();
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(Modes(), std::vector<int32_t>{1});
  }
  test::LogCapture log;
  Queue(Scene<dsp::cmd::GUI_HideFancy>(0.0f));
  Frame();
  // Mode 1 is on top now, so the command reports the misuse and leaves the border open.
  EXPECT_EQ(log.Lines(), std::vector<std::u16string>{u"ERROR: GUI_HideFancy: Invalid call..."});
  EXPECT_EQ(Modes(), std::vector<int32_t>{1});
  // Dropped unprocessed it still acts; with the screen closed it does nothing.
  delete app::MovieScreen::Current();
  delete Scene<dsp::cmd::GUI_HideFancy>(0.0f);
  // Still the one line from before: with no screen open, the dropped command does not report an
  // invalid call either.
  EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(SceneInterfaceTest, TheStatusDialogStaysThroughHideMovieBorderAndPlaysItsMusic) {
  Queue(Scene<dsp::cmd::GUI_ShowMovieBorder>(0.0f));
  Queue(Dialog(true));
  Frame();
  EXPECT_EQ(Modes(), (std::vector<int32_t>{1, 3}));
  // Valid only until the next dialog, which replaces the record this points to.
  const app::GameStatusRecord* status = Screen()->status.get();
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->mode, 3);
  EXPECT_TRUE(status->victory);
  EXPECT_EQ(status->combatantId, 0);
  EXPECT_EQ(status->resultSide, 1);
  EXPECT_EQ(status->medals, std::vector<kv::kvString>{u"medal1"});
  EXPECT_EQ(status->missionRating, 3);
  EXPECT_EQ(status->gameTime, 61000);
  Queue(Scene<dsp::cmd::GUI_HideMovieBorder>(0.0f));
  Frame();
  // The dialog's mode 3 is on top, not the border's 1, so the hide command pops nothing.
  EXPECT_EQ(Modes(), (std::vector<int32_t>{1, 3}));
  Queue(Dialog(false));
  Frame();
  EXPECT_EQ(sound->music, (std::vector<kv::kvString>{u"victory_germany", u"defeat_germany"}));
  // Read through the screen again, since the second dialog has put a new record in place of the
  // one checked above.
  EXPECT_FALSE(Screen()->status->victory);
}

TEST_F(SceneInterfaceTest, AStatusDialogForAHiddenOrMissingHudShowsNothingAndPlaysNothing) {
  // The first argument sets flags and the second clears them, so this only hides the HUD.
  // Combatant 5 below has no entry in the map at all.
  human->ModifyFlags(0, kv::XWin::kVisible);
  Queue(Dialog(true));
  Queue(Dialog(true, 5));
  Frame();
  EXPECT_EQ(Screen(), nullptr);
  EXPECT_TRUE(sound->music.empty());
  EXPECT_FALSE(Pending());
}

TEST_F(SceneInterfaceTest, TheStatusDialogWaitsOutItsGameTimeDelayAndKeepsItsSavedForm) {
  auto* dialog = Dialog(true);
  dialog->SetDelay(1.0f);
  // Counts the delay on game time, which makes the frames add up exactly: one before the save and
  // three after it are 1.0 s.
  dialog->SetAppTime(false);
  dialog->lastMedalList = {u"a", u"b"};
  Queue(dialog);
  Frame();
  dsp::CmdDispatcher loaded;
  ASSERT_TRUE(test::SaveAndLoad(dispatcher, loaded));
  // 0.25 s of the delay ran before the save.
  for (int frame = 0; frame < 2; ++frame) {
    // The loaded dispatcher is stepped by hand because Frame() would run the original too, and its
    // own copy of the dialog would then show and play as well.
    crv::getEngineTimer()->update();
    loaded.Update();
  }
  EXPECT_EQ(Screen(), nullptr);
  crv::getEngineTimer()->update();
  loaded.Update();
  ASSERT_NE(Screen(), nullptr);
  EXPECT_EQ(Screen()->status->medals, (std::vector<kv::kvString>{u"a", u"b"}));
  EXPECT_EQ(sound->music, std::vector<kv::kvString>{u"victory_germany"});
  EXPECT_TRUE(loaded.HasNoPendingCommands());
}

TEST_F(SceneInterfaceTest, TheSurvivalClockOfCombatantZeroShowsAndHides) {
  kv::XWin* clock = human->FindChildByName(app::CombatAlerts::kSurvivalClock, false);
  // Starts hidden, so the first pass has to show the clock and the second has to hide it again.
  // The command names no combatant; the clock it finds is the one in HUD 0.
  clock->ModifyFlags(0, kv::XWin::kVisible);
  for (bool show : {true, false}) {
    auto* command = new GUI_ShowSurvivalClock();
    command->m_show = show;
    Queue(command);
    Frame();
    EXPECT_EQ(clock->HasFlag(kv::XWin::kVisible), show);
    EXPECT_FALSE(Pending());
  }
}

TEST_F(SceneInterfaceTest, TutorialCommandsEndAtOnceWithoutATutorial) {
  auto* task = new dsp::cmd::TutorialTask();
  // A long delay makes the point: without a tutorial the task ends within the first frame and does
  // not sit out its five seconds.
  task->descriptionDelay = 5.0f;
  Queue(task);
  Queue(new dsp::cmd::TutorialShowTask());
  Queue(new dsp::cmd::EnableFancyCameraButton());
  Queue(new dsp::cmd::EnableMinimap());
  Queue(new dsp::cmd::EnableRollbackButton());
  Queue(new dsp::cmd::SetScanKey());
  Queue(new dsp::cmd::SetSelection());
  Frame();
  EXPECT_FALSE(Pending());
}

TEST_F(SceneInterfaceTest, TutorialCommandsWaitForTheTaskPanelAndThenActOnce) {
  RecordingTutorialHud* hud = Tutorial();
  // The HUD is published but has no panel, so the commands have a reason to wait and not to end.
  hud->hasPanel = false;
  auto* fancy = new dsp::cmd::EnableFancyCameraButton();
  Queue(fancy);
  auto* map = new dsp::cmd::EnableMinimap();
  map->isEnable = true;
  Queue(map);
  Queue(new dsp::cmd::EnableRollbackButton());
  auto* key = new dsp::cmd::SetScanKey();
  key->m_keyCode = 57;
  key->luaEvent = "OnSpace";
  Queue(key);
  auto* selection = new dsp::cmd::SetSelection();
  selection->idList = {4, 7};
  Queue(selection);
  auto* show = new dsp::cmd::TutorialShowTask();
  show->isVisible = true;
  Queue(show);
  // Not a tutorial command: it waits for its delay alone and shows that the loaded list also
  // carries on with ordinary scene commands.
  Queue(Scene<dsp::cmd::GUI_ShowMovieBorder>(2.0f));
  Frames(3);
  // Six tutorial commands and the movie border.
  EXPECT_EQ(dispatcher.GetCommandCount(), 7u);
  EXPECT_TRUE(hud->calls.empty());
  // Saved while they wait, loaded, and run on in the loaded game.
  dsp::CmdDispatcher loaded;
  ASSERT_TRUE(test::SaveAndLoad(dispatcher, loaded));
  ASSERT_EQ(loaded.GetCommandCount(), 7u);
  // The panel appears only after the load, so every recorded call comes from the loaded commands.
  // The originals are not updated again in the test body.
  hud->hasPanel = true;
  for (int frame = 0; frame < 6; ++frame) {
    crv::getEngineTimer()->update();
    loaded.Update();
  }
  EXPECT_TRUE(loaded.HasNoPendingCommands());
  // A loaded pending list runs in the order the commands were queued; each selection keeps its own.
  EXPECT_EQ(hud->calls, (std::vector<std::string>{"fancy off", "minimap on", "rollback off", "key 57 OnSpace",
                                                  "select 4", "select 7", "show on"}));
  EXPECT_EQ(Modes(), std::vector<int32_t>{1});
}

TEST_F(SceneInterfaceTest, SetSelectionEndsWhenThePublishedHudIsGoneWhileTheLocksWait) {
  Tutorial();
  // The published id now names a window that no longer exists. Clearing the member keeps TearDown
  // from deleting the HUD twice.
  delete tutorial;
  tutorial = nullptr;
  Queue(new dsp::cmd::SetSelection());
  Queue(new dsp::cmd::EnableRollbackButton());
  Frame();
  // SetSelection has ended on finding no window, while the rollback command waits as long as an id
  // is published. Withdrawing the id below ends it too.
  EXPECT_EQ(dispatcher.GetCommandCount(), 1u);
  app::TutorialHud::PublishWindowId(-1);
  Frame();
  EXPECT_FALSE(Pending());
}

TEST_F(SceneInterfaceTest, ATaskLocksTheButtonsUntilItsTextShowsOnGameTime) {
  RecordingTutorialHud* hud = Tutorial();
  auto* task = new dsp::cmd::TutorialTask();
  task->description = u"text";
  task->icon = u"icon";
  task->descriptionDelay = 2.0f;
  // Shorter than the description delay, so the lock time alone does not free the buttons: they are
  // still locked at 1.75 s and open only after the text is set.
  task->buttonLockTime = 1.0f;
  Queue(task);
  Frame();
  EXPECT_EQ(hud->calls, std::vector<std::string>{"buttons off"});
  // The task counts from its first frame, so seven more frames leave it one short of the 2.0 s.
  Frames(7);  // 1.75 s
  EXPECT_EQ(hud->calls.size(), 1u);
  // A pause holds the task.
  corvidEngSetTimerPaused(true);
  Frames(8);
  corvidEngSetTimerPaused(false);
  EXPECT_EQ(hud->calls.size(), 1u);
  // The eight paused frames added nothing; this one brings the game time to 2.0 s.
  Frame();
  EXPECT_EQ(hud->calls, (std::vector<std::string>{"buttons off", "icon", "text", "buttons on"}));
  EXPECT_EQ(hud->text, u"text");
  EXPECT_FALSE(Pending());
}

TEST_F(SceneInterfaceTest, ATaskSavedMidWayShowsItsTextAtItsSavedTime) {
  RecordingTutorialHud* hud = Tutorial();
  auto* task = new dsp::cmd::TutorialTask();
  task->description = u"later";
  // Due 1.0 s after the first frame: the three frames after the load reach 0.75 s and the fourth
  // reaches 1.0 s.
  task->descriptionDelay = 1.0f;
  Queue(task);
  Frame();
  dsp::CmdDispatcher loaded;
  ASSERT_TRUE(test::SaveAndLoad(dispatcher, loaded));
  for (int frame = 0; frame < 3; ++frame) {
    crv::getEngineTimer()->update();
    loaded.Update();
  }
  EXPECT_EQ(hud->text, u"");
  crv::getEngineTimer()->update();
  loaded.Update();
  EXPECT_EQ(hud->text, u"later");
  // Locked once before the save, unlocked once after the load.
  EXPECT_EQ(hud->calls, (std::vector<std::string>{"buttons off", "icon", "text", "buttons on"}));
  EXPECT_TRUE(loaded.HasNoPendingCommands());
}

// Two different coordinates, so a swap of x and z on the way to the minimap would be noticed.
dsp::cmd::CallReinforcement* Reinforcement(int32_t combatant) {
  auto* call = new dsp::cmd::CallReinforcement();
  call->m_combatantID = combatant;
  call->m_point[0] = 120.0f;
  call->m_point[1] = 340.0f;
  return call;
}

TEST_F(SceneInterfaceTest, AReinforcementWithoutAMinimapShowsNothingAndEnds) {
  interface.huds[2] = std::make_unique<kv::XWin>(nullptr, u"hud");  // no minimap
  Queue(Reinforcement(2));
  Queue(Reinforcement(7));  // no HUD
  Frame();
  EXPECT_FALSE(Pending());
  // Combatant 0 does have a minimap, and it stays untouched: a marker is not diverted to another
  // player's HUD.
  EXPECT_EQ(minimap->markerId, 0);
}

TEST_F(SceneInterfaceTest, TheReinforcementMarkerStaysFourSecondsOfGameTimeThroughAPause) {
  Queue(Reinforcement(0));
  Frame();
  ASSERT_NE(minimap->markerId, 0);
  kv::XWin* marker = kv::XWin::FindById(minimap->markerId);
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->GetParent(), minimap);
  EXPECT_EQ(minimap->at, std::make_pair(120.0f, 340.0f));
  corvidEngSetTimerPaused(true);
  // Thirty frames would be 7.5 s of running time, well over the marker's four, so the pause must
  // really stop the count.
  Frames(30);
  corvidEngSetTimerPaused(false);
  Frames(15);  // 3.75 s of game time
  EXPECT_NE(kv::XWin::FindById(minimap->markerId), nullptr);
  // Two frames, because the marker goes only once the time is past four seconds: the first reaches
  // exactly 4.0 s, the second 4.25 s.
  Frames(2);
  EXPECT_EQ(kv::XWin::FindById(minimap->markerId), nullptr);
  EXPECT_FALSE(Pending());
}

TEST_F(SceneInterfaceTest, ASavedReinforcementEndsAtItsSavedRemoveTimeWithoutAMarker) {
  Queue(Reinforcement(0));
  Frames(4);  // shown since the first of these frames: 0.75 s
  dsp::CmdDispatcher loaded;
  ASSERT_TRUE(test::SaveAndLoad(dispatcher, loaded));
  const int32_t shown = minimap->markerId;
  // Cleared so that a marker placed by the loaded command would be seen; the id of the first
  // marker is kept in shown.
  minimap->markerId = 0;
  int frames = 0;
  // The limit of 40 frames makes a command that never ends fail the count below instead of hanging
  // the test.
  while (!loaded.HasNoPendingCommands() && frames < 40) {
    crv::getEngineTimer()->update();
    loaded.Update();
    ++frames;
  }
  // With 0.75 s gone before the save, 13 frames reach exactly 4.0 s and the 14th passes it.
  EXPECT_EQ(frames, 14);  // later than 4 s: 3.25 s and one frame more
  EXPECT_EQ(minimap->markerId, 0);
  // The running game's marker is still its own command's.
  EXPECT_NE(kv::XWin::FindById(shown), nullptr);
}

}  // namespace
