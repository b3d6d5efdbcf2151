// The flash frames, the minimap's script markers, the objectives' floating markers, the three
// flashing controllers and the map arrows through the dispatcher, frame by frame on the engine
// timer (game and real time move a quarter second a frame), against a recording human HUD,
// minimap, marker manager and tutorial HUD, control points and units with recording controllers,
// and a graphics back end whose arrows keep their colours.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/Hooks/AppTime.h"
#include "app/Process/CombatAlerts.h"
#include "app/Process/CombatantHuds.h"
#include "dsp/Commands/InterfaceCommands.h"
#include "dsp/Commands/MinimapMarkerCommands.h"
#include "dsp/Commands/MissionCommands.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/MOBEntity.h"
#include "engine/Core/Timer.h"
#include "tests/Support/LogCapture.h"
#include "tests/dsp/Commands/NullGraphics.h"
#include "tests/dsp/Display/SceneSkipFakes.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace {

using dsp::cmd::FlashControlPoint;
using dsp::cmd::FlashFireRangesCtrl;
using dsp::cmd::FlashMinimarkerCtrl;

// Keeps each marker call as one line of text, so a test can compare order and arguments in a
// single vector comparison. Script id 1 with no company set and the name flag comes out as "add 1
// -1 flag". The position is not in the text; it is read from the last marker added.
class RecordingMinimap : public app::MinimapWindow {
 public:
  explicit RecordingMinimap(kv::XWin* hud) : app::MinimapWindow(hud, kName) {}
  void PlaceChildAt(float, float, kv::XWin*) override {}
  void AddMarker(const ScriptMarker& marker, const kv::kvString& name) override {
    calls.push_back("add " + std::to_string(marker.scriptId) + " " + std::to_string(marker.companyId) + " " +
                    kv::kvString(name).ToNarrow());
    last = marker;
  }
  void RemoveMarker(int32_t scriptId) override { calls.push_back("remove " + std::to_string(scriptId)); }
  std::vector<std::string> calls;
  ScriptMarker last;
};

// Writes each attachment as its kind, objective, marker id and then details, with the coordinates
// cut to whole numbers. A map point is written x, height, z: point (10, 20) at height 3 gives
// "10,3,20". For companies and tagged objects only the number of entries is recorded, not the ids.
class RecordingManager : public app::FloatingMarkerManager {
 public:
  explicit RecordingManager(kv::XWin* hud) : app::FloatingMarkerManager(hud, kName) {}
  void AttachMapPoint(int32_t objective, float x, float z, float height, int32_t markerId) override {
    calls.push_back("point " + std::to_string(objective) + " " + std::to_string(markerId) + " " +
                    std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(height)) + "," +
                    std::to_string(static_cast<int>(z)));
  }
  void AttachGroup(int32_t objective, const std::vector<int32_t>& companies, int32_t markerId) override {
    calls.push_back("group " + std::to_string(objective) + " " + std::to_string(markerId) + " " +
                    std::to_string(companies.size()));
  }
  void AttachTaggedObject(int32_t objective, float height, const std::vector<int32_t>& objects,
                          int32_t markerId) override {
    calls.push_back("tagged " + std::to_string(objective) + " " + std::to_string(markerId) + " " +
                    std::to_string(static_cast<int>(height)) + " " + std::to_string(objects.size()));
  }
  void RemoveMarker(int32_t markerId) override { calls.push_back("remove " + std::to_string(markerId)); }
  std::vector<std::string> calls;
};

// A human HUD whose flash frames are recorded; a control is framed once it is the HUD's child.
class RecordingHud : public kv::XWin, public virtual app::HumanHud {
 public:
  kv::XWin& GetHudWindow() override { return *this; }
  int32_t GetCombatantId() const override { return 0; }
  void SetViewerRecord(std::shared_ptr<logic::CombatProfile>) override {}
  const logic::CombatProfile* GetViewerRecord() const override { return nullptr; }
  int32_t GetPressFlashBottonEventId() const override { return -1; }
  int32_t GetShowObjectiveInfoEventId() const override { return -1; }
  bool AddFlashControl(const kv::kvString& effect, const kv::kvString& luaEvent, const kv::kvString& control) override {
    // The false result is what keeps a flash command waiting: it tries again on later frames until
    // the control exists or its time runs out. Nothing is recorded for a failed try, so the list
    // holds successes and removals only.
    if (FindChildByName(control, false) == nullptr) return false;
    frames.push_back(kv::kvString(effect + u" " + luaEvent + u" " + control).ToNarrow());
    return true;
  }
  void RemoveFlashControl() override { frames.push_back("removed"); }
  std::vector<std::string> frames;
};

// The tutorial HUD's floating markers and fire-range window as the controllers leave them.
class RecordingTutorialHud : public RecordingHud, public app::TutorialHud {
 public:
  int32_t GetNextTutorialStepEventId() const override { return -1; }
  int32_t GetRollbackTutorialStepEventId() const override { return -1; }
  int32_t GetTutorialKeyDownEventId() const override { return -1; }
  int32_t GetTutorialControlCmdEventId() const override { return -1; }
  bool HasTaskPanel() const override { return true; }
  void ShowTaskPanel(bool) override {}
  void SetTaskText(const kv::kvString&) override {}
  void SetTaskIcon(const kv::kvString&) override {}
  void EnableTaskButtons(bool) override {}
  void EnableRollbackButton(bool) override {}
  void EnableFancyCameraButton(bool) override {}
  void EnableMinimap(bool) override {}
  void SetScanKey(int32_t, const std::string&) override {}
  void SelectCompany(int32_t) override {}
  bool IsTaskPanelVisible() const override { return true; }
  const kv::kvString& GetTaskText() const override { return none; }
  const kv::kvString& GetTaskIcon() const override { return none; }
  bool IsNextButtonEnabled() const override { return true; }
  bool IsRollbackButtonEnabled() const override { return true; }
  std::vector<int32_t> GetSelectionList() const override { return {}; }
  void SetSelectionList(std::vector<int32_t>) override {}
  bool GetFloatingMarkersVisible() const override { return markersVisible; }
  void ShowFloatingMarkers(bool show) override { markersVisible = show; }
  void SetFloatingMarkersOn(bool on) override { markersOn = on; }
  void EnableMarkersSwitch(bool enable) override { markersSwitch = enable; }
  bool GetFireRangesVisible() const override { return fireRangesVisible; }
  void ShowFireRangesWindow(bool show) override { fireRangesVisible = show; }
  void EnableFireRangesSwitch(bool enable) override { fireRangesSwitch = enable; }

  bool markersVisible = false;
  bool markersOn = false;
  // Both switches start enabled, so a test can see a controller disable them while it flashes and
  // enable them again when it stops.
  bool markersSwitch = true;
  bool fireRangesVisible = false;
  bool fireRangesSwitch = true;
  // The text and icon getters return references, so the string they return must live as long as
  // the HUD and cannot be a local.
  kv::kvString none;
};

// Publishes itself as the current alerts object for its whole lifetime, which is how commands get
// from a combatant index to a HUD window. An index that is not in the map gives null, and the
// tests use that for the case of a combatant without a HUD.
class Interface : public app::CombatAlerts {
 public:
  Interface() { Publish(this); }
  ~Interface() override {
    // Withdrawn before the windows are destroyed, so that no lookup through the published object
    // can return a HUD that is already gone.
    Withdraw(this);
    for (auto& [index, hud] : huds) hud->Destroy();
  }
  kv::XWin* GetCombatantHud(int32_t index) override {
    auto found = huds.find(index);
    return found != huds.end() ? found->second : nullptr;
  }
  app::TalkHeadAlertWindow* CreateTalkHeadAlert(kv::XWin*) override { return nullptr; }
  std::map<int32_t, kv::XWin*> huds;
};

// A control point's controller that keeps its circle parameter.
class PointController : public dsp::ControlPointController {
 public:
  void SetCircleParam(float value) override { *param = value; }
  // Borrowed from the test and never owned. AddPoint sets it before the entity reaches the
  // dispatcher, because SetCircleParam writes through it without a check.
  float* param;
};

// An arrow that keeps its colours and tells when it is released.
class ArrowController : public dsp::BaseController {
 public:
  explicit ArrowController(int* alive) : m_alive(alive) { ++*m_alive; }
  ~ArrowController() override { --*m_alive; }
  // Only the first colour is kept and the second is dropped; GetColors then reports the kept one
  // for both. The first pointer must not be null.
  void SetColors(const dsp::ControllerColor* a, const dsp::ControllerColor*) override { color = *a; }
  bool GetColors(dsp::ControllerColor* a, dsp::ControllerColor* b) override {
    *a = color;
    *b = color;
    return true;
  }
  dsp::ControllerColor color{1.0f, 1.0f, 1.0f, 1.0f};

 private:
  // Points at the counter inside ArrowGraphics, so every arrow has to be destroyed while that
  // object still exists.
  int* m_alive;
};

// Holds two separate counts: every arrow ever requested, and the arrows that exist now. An arrow
// refused for a taken id still appears among those made but is no longer alive, which is how the
// tests tell a released arrow from one that was never created.
class ArrowGraphics : public test::NullGraphics {
 public:
  dsp::BaseController* CreateStrategicArrowController(const dsp::StrategicArrowParams* params) override {
    if (params == nullptr) return nullptr;
    made.push_back(*params);
    return new ArrowController(&alive);
  }
  std::vector<dsp::StrategicArrowParams> made;
  int alive = 0;
};

// Runs the commands through a real dispatcher with one combatant, index 0, whose HUD has a
// recording minimap and marker manager as children. The tutorial HUD is a separate window, present
// only when a test asks for it. The dispatcher is held by pointer so that Reload can replace it in
// the middle of a test.
class SceneHighlightTest : public test::SceneFrames {
 protected:
  void SetUp() override {
    SceneFrames::SetUp();
    graphics = new ArrowGraphics();
    kv::SubsystemRegistry::RegisterSubsystem(graphics);
    // The subsystem is registered and active before the dispatcher attaches to the graphics.
    graphics->SetState(kv::Subsystem::State::Active);
    D().AttachGraphics();
    hud = new RecordingHud();
    interface.huds[0] = hud;
    minimap = new RecordingMinimap(hud);
    manager = new RecordingManager(hud);
    // One frame passes before the test body starts, so a test's first Frame is already the second
    // update of the dispatcher.
    Frame();
  }
  void TearDown() override {
    // The order matters from here on. Entities, commands and the dispatcher go first, because
    // arrow controllers they still hold count down through a pointer into the graphics object,
    // which is shut down only afterwards.
    D().DestroyEntities();
    D().Update();
    m_dispatcher.reset();
    // The published id is cleared before the window is destroyed, so it never names a dead window.
    // It is cleared in tests without a tutorial HUD too, so that the next test starts with none.
    app::TutorialHud::PublishWindowId(-1);
    if (tutorial != nullptr) tutorial->Destroy();
    kv::SubsystemRegistry::ShutdownSubsystem(graphics);
    SceneFrames::TearDown();
  }
  // Call this afresh after a Reload. A reference kept from before would point at the dispatcher
  // that Reload destroyed.
  dsp::CmdDispatcher& D() { return *m_dispatcher; }
  void Frame() {
    crv::getEngineTimer()->update();
    D().Update();
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
  }
  bool Pending() const { return !m_dispatcher->HasNoPendingCommands(); }
  // Meant to be called once in a test: a second call would replace the stored pointer, and
  // TearDown destroys only the window that is stored.
  RecordingTutorialHud* Tutorial() {
    tutorial = new RecordingTutorialHud();
    app::TutorialHud::PublishWindowId(tutorial->GetId());
    return tutorial;
  }
  // Loads the dispatcher's saved state into a new one, which takes the running one's place, as
  // loading a saved game does.
  void Reload() {
    auto loaded = std::make_unique<dsp::CmdDispatcher>();
    ASSERT_TRUE(test::SaveAndLoad(D(), *loaded));
    // The old dispatcher is destroyed here, after the new one has loaded, so for a moment both
    // exist. If the assertion above fails, it leaves only this helper, and the test goes on with
    // the old dispatcher.
    m_dispatcher = std::move(loaded);
    D().AttachGraphics();
  }
  // A control point whose controller's circle parameter lands in `param`.
  void AddPoint(int32_t id, float* param) {
    auto* entity = new dsp::ControlPointEntity();
    auto* controller = new PointController();
    controller->param = param;
    entity->itemCtrl = controller;
    ASSERT_TRUE(D().AddControlPointEntity(entity, id));
  }
  // Units of companies 5 and 6, their ids 1 and 2, and a scene unit of company 5.
  void AddUnits() {
    for (auto [id, company] : {std::pair{1, 5}, std::pair{2, 6}, std::pair{-2, 5}}) {
      auto unit = std::make_unique<dsp::UnitEntity>();
      unit->m_companyID = company;
      ASSERT_NE(D().AddUnitEntity(std::move(unit), id), nullptr);
    }
  }
  // The unit must exist, since the result of the lookup is used without a check.
  bool Rings(int32_t unit) {
    return (D().GetUnitEntity(unit)->m_Attachments & dsp::UnitEntity::kFireRanges) != 0;
  }
  // The two flags make three requests: enable with flash pulses the point, enable without flash
  // lights it steadily, and no enable turns it off. When a controller is already active, the new
  // command passes its request to that one.
  static FlashControlPoint* PointFlash(bool enable, bool flash, int32_t point) {
    auto* command = new FlashControlPoint();
    command->m_first = enable;
    command->m_second = flash;
    command->m_pointID = point;
    return command;
  }
  // The flags work as for control points. Company -1 does nothing when enabling, but when
  // disabling it is enough to stop whichever company is shown.
  static FlashFireRangesCtrl* FireRanges(bool enable, bool flash, int32_t company) {
    auto* command = new FlashFireRangesCtrl();
    command->m_first = enable;
    command->m_second = flash;
    command->m_companyID = company;
    return command;
  }
  static FlashMinimarkerCtrl* Minimarkers(bool flash) {
    auto* command = new FlashMinimarkerCtrl();
    command->m_on = flash;
    return command;
  }

  Interface interface;
  std::unique_ptr<dsp::CmdDispatcher> m_dispatcher = std::make_unique<dsp::CmdDispatcher>();
  ArrowGraphics* graphics = nullptr;
  RecordingHud* hud = nullptr;
  RecordingMinimap* minimap = nullptr;
  RecordingManager* manager = nullptr;
  RecordingTutorialHud* tutorial = nullptr;
};

// ---- Flash frames ----

dsp::cmd::GUI_FlashControl* Flash(const char16_t* control) {
  auto* command = new dsp::cmd::GUI_FlashControl();
  command->flashEffectName = u"blink";
  command->luaEventName = u"OnFlash";
  command->attachControlName = control;
  return command;
}

// The limit is measured from the first try, not from when the command was queued, and it is
// exclusive: at exactly 30 seconds the command still waits.
TEST_F(SceneHighlightTest, AFlashFrameWaitsForItsControlAndGivesUpAfterThirtySecondsOfGameTime) {
  test::LogCapture log;
  Queue(Flash(u"btnLater"));
  Queue(Flash(u"btnNever"));
  Frames(20);  // 5 s
  EXPECT_TRUE(hud->frames.empty());
  new kv::XWin(hud, u"btnLater");
  Frame();
  EXPECT_EQ(hud->frames, (std::vector<std::string>{"blink OnFlash btnLater"}));
  EXPECT_TRUE(Pending());
  // The first try was in frame 1 of the test. Twenty frames, one more and these hundred make frame
  // 121, which is 120 quarter seconds or exactly 30 s after it, so the next frame is the first one
  // past the limit.
  Frames(100);  // 30 s since the first try
  EXPECT_TRUE(Pending());
  // The message is written only on giving up; the failed tries before that leave no trace of the
  // control's name in the log.
  EXPECT_EQ(log.Text().find(u"btnNever"), std::u16string::npos);
  Frame();
  EXPECT_FALSE(Pending());
  EXPECT_NE(log.Text().find(u"Invalid attach flash marker, control ( btnNever ) not exist."), std::u16string::npos);
  // Without a HUD for the combatant it ends at once; the removal reaches the HUD.
  auto* other = Flash(u"btnLater");
  // Only index 0 has a HUD, so this command has nothing to wait for. It ends in its first frame
  // although the HUD of combatant 0 does have a control of that name.
  other->combatantID = 3;
  Queue(other);
  Queue(new dsp::cmd::GUI_RemoveFlashControl());
  Frame();
  EXPECT_FALSE(Pending());
  EXPECT_EQ(hud->frames.back(), "removed");
}

// ---- Minimap and objective markers ----

TEST_F(SceneHighlightTest, MinimapMarkersReachTheMinimapByScriptIdAndGoByIt) {
  for (int32_t id : {1, 2}) {
    auto* marker = new dsp::cmd::GUI_CreateMinimapMarker();
    marker->scriptID = id;
    marker->point = {30.0f, 40.0f};
    marker->markerName = u"flag";
    Queue(marker);
  }
  auto* remove = new dsp::cmd::GUI_RemoveMinimapMarker();
  remove->scriptID = 1;
  Queue(remove);
  auto* elsewhere = new dsp::cmd::GUI_CreateMinimapMarker();
  elsewhere->combatantID = 4;  // no HUD here
  Queue(elsewhere);
  Frame();
  EXPECT_FALSE(Pending());
  // The command for combatant 4 leaves no entry, and the two additions and the removal all take
  // effect in the one frame, in the order they were queued.
  EXPECT_EQ(minimap->calls, (std::vector<std::string>{"add 1 -1 flag", "add 2 -1 flag", "remove 1"}));
  EXPECT_EQ(minimap->last.x, 30.0f);
  EXPECT_EQ(minimap->last.y, 40.0f);
}

TEST_F(SceneHighlightTest, ObjectiveMarkersWaitForTheManagerAndEndWithoutAHud) {
  // The HUD stays while its marker manager goes, which is the case in which commands wait. The
  // pointer must not be used again until the test stores a new manager in it.
  manager->Destroy();
  auto* point = new dsp::cmd::ObjectiveAttachMapPoint();
  // The three values are the objective, the marker id and the combatant, as the recorded calls
  // show: {7, 4, 0} on the group below is recorded as "group 7 4".
  point->m_marker = {7, -1, 0};
  point->m_point = {10.0f, 20.0f};
  point->m_height = 3.0f;
  Queue(point);
  auto* group = new dsp::cmd::ObjectiveAttachGroup();
  group->m_marker = {7, 4, 0};
  group->m_companyIDs = {1, 2};
  Queue(group);
  auto* tagged = new dsp::cmd::ObjectiveAttachTaggedObject();
  tagged->m_marker = {8, 5, 0};
  tagged->m_height = 6.0f;
  tagged->m_mapEntityIDs = {9};
  Queue(tagged);
  // A removal waits for the manager as well. If it ended early, marker 4 would be attached later
  // with nothing left to remove it.
  Queue(new dsp::cmd::RemoveObjectiveMarker(4, 0));
  auto* computer = new dsp::cmd::ObjectiveAttachGroup();
  computer->m_marker = {7, 1, 2};  // a combatant without a HUD here
  Queue(computer);
  Frames(3);
  EXPECT_TRUE(Pending());
  // The waiting ones keep their saved form.
  Reload();
  manager = new RecordingManager(hud);
  Frame();
  EXPECT_FALSE(Pending());
  // A loaded list runs in the order the commands were queued: the removal after the attachments.
  EXPECT_EQ(manager->calls,
            (std::vector<std::string>{"point 7 -1 10,3,20", "group 7 4 2", "tagged 8 5 6 1", "remove 4"}));
}

// ---- Floating markers ----

TEST_F(SceneHighlightTest, FloatingMarkersFlashUntilStoppedAndGetTheirVisibilityBack) {
  RecordingTutorialHud* tutor = Tutorial();
  Queue(Minimarkers(true));
  Frame();
  ASSERT_NE(FlashMinimarkerCtrl::Active(), nullptr);
  EXPECT_FALSE(tutor->markersVisible) << "shown, then inverted in the same step";
  EXPECT_TRUE(tutor->markersOn);
  EXPECT_FALSE(tutor->markersSwitch);
  Queue(Minimarkers(true));  // a second flasher ends at once
  std::vector<bool> seen;
  for (int frame = 0; frame < 6; ++frame) {
    Frame();
    seen.push_back(tutor->markersVisible);
  }
  // Once game time is past the toggle time, half a second after the last toggle: with quarter
  // second frames, every third frame.
  EXPECT_EQ(seen, (std::vector<bool>{false, false, true, true, true, false}));
  Queue(Minimarkers(false));
  // The test allows two frames, one for the stop to reach the active flasher and one for that
  // flasher to finish and put the switch back.
  Frames(2);
  EXPECT_FALSE(Pending());
  EXPECT_FALSE(tutor->markersVisible);
  EXPECT_FALSE(tutor->markersOn);
  EXPECT_TRUE(tutor->markersSwitch);
  EXPECT_EQ(FlashMinimarkerCtrl::Active(), nullptr);
  auto* show = new dsp::cmd::ShowMinimarkerCtrl();
  show->m_show = true;
  Queue(show);
  Frame();
  EXPECT_TRUE(tutor->markersVisible);
}

// No tutorial window is created or published here, so each command has to end in its first frame
// without becoming the active controller.
TEST_F(SceneHighlightTest, ControllersWithoutATutorialHudEndAtOnce) {
  Queue(Minimarkers(true));
  Queue(FireRanges(true, true, 5));
  Queue(new dsp::cmd::ShowMinimarkerCtrl());
  Frame();
  EXPECT_FALSE(Pending());
  EXPECT_EQ(FlashMinimarkerCtrl::Active(), nullptr);
  EXPECT_EQ(FlashFireRangesCtrl::Active(), nullptr);
}

// ---- Control point ----

TEST_F(SceneHighlightTest, AControlPointPulsesOnceASecondLightsSteadilyAndGoesOff) {
  float param = -1.0f;
  AddPoint(3, &param);
  Queue(PointFlash(true, true, 3));
  Queue(PointFlash(true, true, 99));  // no such point
  Frame();
  EXPECT_EQ(param, 0.0f);
  std::vector<float> pulse;
  for (int frame = 0; frame < 6; ++frame) {
    Frame();
    pulse.push_back(param);
  }
  // The value moves by half its range each quarter second: 0 in the first step, 0.5 after 0.25 s,
  // 1 after 0.5 s, then back to 0 after a full second. Stopping after six frames leaves it at its
  // peak.
  EXPECT_EQ(pulse, (std::vector<float>{0.5f, 1.0f, 0.5f, 0.0f, 0.5f, 1.0f}));
  EXPECT_EQ(D().GetControlPointEntity(3)->shProgress, 1.0f);
  Queue(PointFlash(true, false, 3));  // steady, through the active one
  Frames(3);
  EXPECT_EQ(param, 1.0f);
  // The command names point 1 while point 3 is the one lit, and it still turns point 3 off. Point
  // 1 is added only after the command is queued, which is early enough because the lookup happens
  // when the command runs.
  Queue(PointFlash(false, false, 1));  // any id with an entity
  float other = -1.0f;
  AddPoint(1, &other);
  Frames(2);
  EXPECT_EQ(param, 0.0f);
  EXPECT_FALSE(Pending());
  EXPECT_EQ(FlashControlPoint::Active(), nullptr);
}

// ---- Fire ranges ----

TEST_F(SceneHighlightTest, FireRangesAlternateEveryHalfSecondAndTheStopGivesTheSwitchBack) {
  RecordingTutorialHud* tutor = Tutorial();
  tutor->fireRangesVisible = true;
  AddUnits();
  Queue(FireRanges(true, true, -1));  // does nothing
  Frame();
  EXPECT_FALSE(Pending());
  EXPECT_TRUE(tutor->fireRangesSwitch);
  Queue(FireRanges(true, true, 5));
  Frame();
  EXPECT_FALSE(tutor->fireRangesSwitch);
  EXPECT_TRUE(Rings(1));
  EXPECT_FALSE(Rings(-2)) << "scene units keep their bits";
  std::vector<bool> seen;
  for (int frame = 0; frame < 6; ++frame) {
    Frame();
    seen.push_back(Rings(1));
  }
  // The rings come on in the first step. At 0.25 s and 0.5 s they stay, since the time must be
  // past the half second and not just reach it; at 0.75 s they go off, and three frames later, at
  // 1.5 s, they return.
  EXPECT_EQ(seen, (std::vector<bool>{true, true, false, false, false, true}));
  // Changed while the controller runs, so the value checked at the end can only come from what the
  // controller remembered when it started.
  tutor->fireRangesVisible = false;
  Queue(FireRanges(false, true, -1));
  Frames(2);
  EXPECT_FALSE(Pending());
  EXPECT_FALSE(Rings(1));
  EXPECT_TRUE(tutor->fireRangesSwitch);
  EXPECT_TRUE(tutor->fireRangesVisible) << "the window as it was before";
  EXPECT_EQ(FlashFireRangesCtrl::Active(), nullptr);
}

// There is one active controller at a time. A second command for another company does not run
// beside it: the active one clears the rings of the old company and shows the new one.
TEST_F(SceneHighlightTest, AnActiveFireRangeControllerTakesOverTheCompanyItIsToldToShow) {
  Tutorial();
  AddUnits();
  Queue(FireRanges(true, false, 5));  // steady
  Frames(2);
  EXPECT_TRUE(Rings(1));
  Queue(FireRanges(true, false, 6));
  Frames(2);
  EXPECT_FALSE(Rings(1));
  EXPECT_TRUE(Rings(2));
  ASSERT_NE(FlashFireRangesCtrl::Active(), nullptr);
  EXPECT_EQ(FlashFireRangesCtrl::Active()->m_companyID, 6);
  Queue(FireRanges(false, false, -1));
  Frames(2);
  EXPECT_FALSE(Rings(2)) << "the switch-off reaches the company shown";
  EXPECT_FALSE(Pending());
}

// ---- Saved mid-run ----

TEST_F(SceneHighlightTest, EachControllerSavedMidRunGoesOnAfterLoadingAndCanBeStopped) {
  RecordingTutorialHud* tutor = Tutorial();
  float param = -1.0f;
  AddPoint(3, &param);
  AddUnits();
  Queue(Minimarkers(true));
  Queue(PointFlash(true, true, 3));
  Queue(FireRanges(true, true, 5));
  Frames(3);
  // The point's controller is the engine's, not part of the saved game: the loaded game gets a
  // new one.
  D().RemoveControlPointEntity(3);
  Reload();
  // Destroying the old dispatcher cleared the active controllers. The loaded ones take that place
  // only when they first run, which is why the checks for an active controller come after the
  // frames below.
  EXPECT_EQ(FlashControlPoint::Active(), nullptr);
  EXPECT_EQ(FlashFireRangesCtrl::Active(), nullptr);
  float loadedParam = -1.0f;
  AddPoint(3, &loadedParam);
  std::vector<bool> markers;
  std::vector<bool> rings;
  std::vector<float> pulse;
  for (int frame = 0; frame < 4; ++frame) {
    Frame();
    markers.push_back(tutor->markersVisible);
    rings.push_back(Rings(1));
    pulse.push_back(loadedParam);
  }
  EXPECT_NE(FlashMinimarkerCtrl::Active(), nullptr);
  EXPECT_NE(FlashControlPoint::Active(), nullptr);
  EXPECT_NE(FlashFireRangesCtrl::Active(), nullptr);
  EXPECT_FALSE(tutor->markersSwitch);
  // A flash changes every third frame, so frames 0 and 3 have exactly one change between them
  // wherever in its rhythm the flash was saved. The pulse moves every frame, so two neighbouring
  // readings are enough for it.
  EXPECT_NE(markers[0], markers[3]);
  EXPECT_NE(rings[0], rings[3]);
  EXPECT_NE(pulse[0], pulse[1]);
  Queue(Minimarkers(false));
  Queue(PointFlash(false, false, 3));
  Queue(FireRanges(false, false, -1));
  Frames(2);
  EXPECT_FALSE(Pending());
  EXPECT_TRUE(tutor->markersSwitch);
  EXPECT_TRUE(tutor->fireRangesSwitch);
  EXPECT_FALSE(Rings(1));
  EXPECT_EQ(loadedParam, 0.0f);
}

TEST_F(SceneHighlightTest, AControllerLoadedWithoutItsTutorialHudEnds) {
  Tutorial();
  Queue(Minimarkers(true));
  Frame();
  Reload();
  // The window disappears between the load and the first run, so the loaded controller finds no
  // HUD when it starts and must end without becoming active.
  app::TutorialHud::PublishWindowId(-1);
  Frame();
  EXPECT_FALSE(Pending());
  EXPECT_EQ(FlashMinimarkerCtrl::Active(), nullptr);
}

// ---- Map arrows ----

dsp::cmd::AddMapArrow* Arrow(int32_t id) {
  auto* add = new dsp::cmd::AddMapArrow();
  add->m_arrowId = id;
  // The command owns this description and creates the arrow from it only when it runs, which is
  // why a command saved while still waiting can be loaded and create its arrow later.
  add->m_arrow = std::make_unique<dsp::cmd::MapArrowDescription>();
  add->m_arrow->m_points = {{10.0f, 10.0f}, {30.0f, 20.0f}};
  add->m_arrow->m_tipWidth = 4.0f;
  add->m_arrow->m_tipDepth = 3.0f;
  add->m_arrow->m_tailStartWidth = 2.0f;
  add->m_arrow->m_tailEndWidth = 1.0f;
  // The field is signed while the value has its top bit set, hence the cast; the tests compare it
  // again as unsigned.
  add->m_arrow->m_color = static_cast<int32_t>(0xFF00FF00u);
  add->m_arrow->m_time = 2.0f;
  add->m_arrow->m_bAppTime = true;
  return add;
}

dsp::cmd::RemoveMapArrow* RemoveArrow(int32_t id) {
  auto* remove = new dsp::cmd::RemoveMapArrow();
  remove->m_arrowId = id;
  return remove;
}

TEST_F(SceneHighlightTest, AnArrowFadesOutOverOneAndAHalfSecondsAndASecondRemoveFindsNothing) {
  test::LogCapture log;
  Queue(Arrow(1));
  Queue(Arrow(1));  // the id is taken: logged, released
  Frame();
  // Both commands had an arrow created, but the second found its id taken, so that arrow was
  // released and only one is alive.
  ASSERT_EQ(graphics->made.size(), 2u);
  EXPECT_EQ(graphics->made[0].positions.size(), 2u);
  EXPECT_EQ(graphics->made[0].positions[1].x, 30.0f);
  EXPECT_EQ(graphics->made[0].color, 0xFF00FF00u);
  EXPECT_TRUE(graphics->made[0].useRealTime);
  EXPECT_EQ(graphics->alive, 1);
  EXPECT_EQ(D().GetMOBEntity()->GetMapArrowCount(), 1u);
  EXPECT_NE(log.Text().find(u"MOBEntity::AddMapArrow: Invalid ID."), std::u16string::npos);
  auto* remove = RemoveArrow(1);
  Queue(remove);
  Frame();
  ASSERT_NE(remove->GetArrow(), nullptr);
  // Both raw pointers hold only while the fade runs: the removal command has taken the arrow from
  // the scene and releases it at the end. After the last frames below only the counter may be
  // read.
  auto* arrow = static_cast<ArrowController*>(remove->GetArrow());
  EXPECT_EQ(arrow->color.a, 1.0f);
  Frames(3);  // 0.75 s
  // The alpha falls evenly over 1.5 s, so after 0.75 s it is 1 - 0.75 / 1.5 = 0.5.
  EXPECT_NEAR(arrow->color.a, 0.5f, 1e-5f);
  Queue(RemoveArrow(1));  // nothing left to take
  // These bring the fade to 1.25 s, where about a sixth of the alpha is left. The second removal
  // must neither release the arrow nor hurry its fade.
  Frames(2);
  EXPECT_EQ(graphics->alive, 1);
  EXPECT_GT(arrow->color.a, 0.0f);
  Frames(3);  // 1.5 s and a frame
  EXPECT_EQ(graphics->alive, 0);
  EXPECT_FALSE(Pending());
}

TEST_F(SceneHighlightTest, ASkipMidFadeReleasesTheArrowAtOnce) {
  Queue(Arrow(2));
  Frame();
  auto* remove = RemoveArrow(2);
  Queue(remove);
  Frames(2);
  ASSERT_EQ(graphics->alive, 1);
  // Closing releases the arrow inside the call, without waiting for a frame; the command itself
  // leaves the list at the next update.
  remove->Close(&D());
  EXPECT_EQ(graphics->alive, 0);
  Frame();
  EXPECT_FALSE(Pending());
  // An arrow saved with its command comes back as its description.
  dsp::cmd::AddMapArrow* later = Arrow(3);
  later->SetDelay(0.5f);
  Queue(later);
  Frame();
  Reload();
  // Three frames are 0.75 s, enough for the 0.5 s delay however much of it was counted before the
  // save.
  Frames(3);
  // The graphics object outlives the reload, so its list covers both dispatchers: arrow 2 from
  // before and arrow 3 once. A third entry would mean the saved command had created its arrow
  // twice.
  ASSERT_EQ(graphics->made.size(), 2u);
  EXPECT_EQ(graphics->made[1].positions.size(), 2u);
  EXPECT_EQ(graphics->made[1].positions[1].y, 20.0f);
  EXPECT_EQ(graphics->made[1].tipWidth, 4.0f);
  EXPECT_EQ(graphics->made[1].color, 0xFF00FF00u);
  EXPECT_EQ(D().GetMOBEntity()->GetMapArrowCount(), 1u);
  EXPECT_FALSE(Pending());
}

}  // namespace
