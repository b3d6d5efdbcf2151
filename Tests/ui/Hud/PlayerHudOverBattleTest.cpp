// The player's mission HUD over a battle: the minimap's camera moves; the hover's pick of the
// display entity and the ground point under the cursor, the highlights of control points,
// fortifications and companies; the hint; the clicks, boxes, groups and kind selections of the
// player's companies; the routes shown while Shift is held.
#include <gtest/gtest.h>

#include <tuple>

#include "app/Camera/CameraHandler.h"
#include "app/Process/hrxLogicEntry.h"
#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/ControlPointCommands.h"
#include "dsp/Commands/SelectionCommands.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/ControlPointEntity.h"
#include "dsp/Entities/MapEntityData.h"
#include "dsp/Entities/UnitEntity.h"
#include "engine/Facade/corvidEng.h"
#include "logic/Core/CombatStateAccessor.h"
#include "logic/Core/RuleFlags.h"
#include "logic/Game/CurrentCombatParams.h"
#include "logic/Game/LGameBase.h"
#include "logic/Orders/Layout.h"
#include "logic/Orders/Shape.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/Prototypes.h"
#include "tests/dsp/Commands/NullGraphics.h"
#include "tests/engine/Facade/FacadeReset.h"
#include "tests/ui/Gatherers/GathererClock.h"
#include "tests/ui/Hud/PlayerHudFixture.h"
#include "ui/Hud/UIActionContainer.h"
#include "ui/Hud/UICompaniesPanel.h"
#include "ui/Hud/UIInfoManager.h"
#include "ui/Mission/UICompanyMarkers.h"
#include "ui/Mission/UIHotTrackControls.h"
#include "ui/Mission/UIReinforcementDev.h"
#include "ui/Mission/UISelectionDbgInfoCtrl.h"
#include "ui/Mission/UIWaypointCollector.h"
#include "zorez/XWin/XLabel.h"

namespace player_hud_test {
namespace {

// The minimap's camera move keeps the camera's angle and its height above the ground: looking
// straight down the camera stands over the point; tilted by 45 degrees it stands back by its
// height; the position stays 5 m inside the world.
class MinimapCamera : public testing::Test {
 protected:
  void SetUp() override {
    test::ResetEngineFacade();
    ASSERT_TRUE(test::StartEngineFacade(64, 48));
    handler = new app::CameraHandler();
    kv::SubsystemRegistry::RegisterSubsystem(handler);
    handler->SetWorldSize(1000, 800);
    minimap = new UIMinimap(nullptr, nullptr);
  }
  void TearDown() override {
    minimap->Destroy();
    kv::SubsystemRegistry::ShutdownSubsystem(handler);
    test::ResetEngineFacade();
  }
  static void Place(const crvVec3& view, const crvVec3& at) {
    crvMat34 camera;
    camera.z = view;
    camera.translation = at;
    corvidEngSetCameraTransformation(camera);
  }
  static crvVec3 Position() {
    crvMat34 camera;
    corvidEngGetCameraTransformation(camera);
    return camera.translation;
  }
  app::CameraHandler* handler = nullptr;
  UIMinimap* minimap = nullptr;
};

TEST_F(MinimapCamera, MoveCameraToKeepsTheViewsOffsetAndStaysInsideTheWorld) {
  Place({0.0f, -1.0f, 0.0f}, {100.0f, 60.0f, 100.0f});
  minimap->MoveCameraTo(500.0f, 400.0f);
  EXPECT_NEAR(Position().x, 500.0f, 1e-3f);
  EXPECT_NEAR(Position().z, 400.0f, 1e-3f);
  EXPECT_NEAR(Position().y, 60.0f, 1e-3f) << "the ground is flat: no climb";

  const float half = 0.70710678f;
  Place({0.0f, -half, half}, {100.0f, 60.0f, 100.0f});
  minimap->MoveCameraTo(500.0f, 400.0f);
  EXPECT_NEAR(Position().x, 500.0f, 1e-2f);
  EXPECT_NEAR(Position().z, 340.0f, 1e-2f) << "60 m back along the view";

  Place({0.0f, -1.0f, 0.0f}, {100.0f, 60.0f, 100.0f});
  minimap->MoveCameraTo(-50.0f, 2000.0f);
  EXPECT_NEAR(Position().x, UIMinimap::kEdgeMargin, 1e-3f);
  EXPECT_NEAR(Position().z, 800.0f - UIMinimap::kEdgeMargin, 1e-3f);
}

TEST_F(MinimapCamera, CenterOnACompanyWithoutUnitsLeavesTheCamera) {
  Place({0.0f, -1.0f, 0.0f}, {100.0f, 60.0f, 100.0f});
  minimap->CenterOnCompany(3);
  EXPECT_NEAR(Position().x, 100.0f, 1e-3f);
  EXPECT_NEAR(Position().z, 100.0f, 1e-3f);
}

// The battle under the HUD: a display dispatcher with its entities, a back end whose pick gives
// the items the test lays under the cursor and a fixed ground point, a clock for the cursor
// target's pace.
class PickingGraphics : public test::NullGraphics {
 public:
  void PickObjects(int32_t, int32_t, std::vector<dsp::BaseController*>* out) override { *out = picked; }
  crvVec3* GetPickedLocation(crvVec3* out, int32_t, int32_t) override {
    *out = ground;
    return out;
  }
  // The screen shows the ground plane from above: x and z are the pixels, the height the depth.
  crvVec3* GetScreenPosition(crvVec3* out, float x, float y, float z) override {
    *out = {x, z, y};
    return out;
  }
  std::vector<dsp::BaseController*> picked;
  crvVec3 ground{};
};

// An item at a fixed map point.
class PlacedItem : public dsp::BaseController {
 public:
  PlacedItem(float a, float b) : m_a(a), m_b(b) {}
  void GetPosition2D(float* a, float* b) override {
    *a = m_a;
    *b = m_b;
  }

 private:
  float m_a;
  float m_b;
};

// The display point (a, b) of a unit stands at the engine's (x, z) = (b, a): the camera goes there.
TEST_F(MinimapCamera, CenterOnACompanyStandsOverTheMeanOfItsUnits) {
  dsp::CmdDispatcher display;
  display.SetInstance(&display);
  for (const auto& [id, a, b] : {std::tuple{1, 300.0f, 100.0f}, std::tuple{2, 500.0f, 200.0f}}) {
    auto entity = std::make_unique<dsp::UnitEntity>();
    entity->m_companyID = 3;
    delete entity->SetItemController(new PlacedItem(a, b));
    ASSERT_NE(display.AddUnitEntity(std::move(entity), id), nullptr);
  }
  Place({0.0f, -1.0f, 0.0f}, {100.0f, 60.0f, 100.0f});
  minimap->CenterOnCompany(3);
  EXPECT_NEAR(Position().x, 150.0f, 1e-3f);
  EXPECT_NEAR(Position().z, 400.0f, 1e-3f);
  display.DestroyEntities();
  display.SetInstance(nullptr);
}

// An item at an engine point.
class StandingItem : public dsp::BaseController {
 public:
  explicit StandingItem(const crvVec3& at) : m_at(at) {}
  const crvVec3* GetPosition() override { return &m_at; }

 private:
  crvVec3 m_at;
};

class PlayerHudOverBattle : public PlayerHud {
 protected:
  void SetUp() override {
    PlayerHud::SetUp();
    dispatcher = new dsp::CmdDispatcher();
    kv::SubsystemRegistry::RegisterSubsystem(dispatcher);
    graphics = new PickingGraphics();
    kv::SubsystemRegistry::RegisterSubsystem(graphics);
    graphics->SetState(kv::Subsystem::State::Active);
    dsp::CmdQueue::getInstance()->Clear();
  }
  void TearDown() override {
    dsp::CmdQueue::getInstance()->Clear();
    kv::SubsystemRegistry::ShutdownSubsystem(graphics);
    kv::SubsystemRegistry::ShutdownSubsystem(dispatcher);
    PlayerHud::TearDown();
  }
  // A unit entity of the company, its item at the map point (a, b); the item, which the
  // dispatcher tags with the unit's id.
  dsp::BaseController* AddUnit(int32_t id, int32_t company, float a, float b) {
    auto entity = std::make_unique<dsp::UnitEntity>();
    entity->m_companyID = company;
    entity->m_combatantID = 0;
    auto* item = new PlacedItem(a, b);
    delete entity->SetItemController(item);
    dispatcher->AddUnitEntity(std::move(entity), id);
    return item;
  }
  dsp::BaseController* AddFortification(int32_t id, int32_t flags) {
    auto* record = new dsp::MapEntityData();
    record->m_pItemCtrl = new PlacedItem(0.0f, 0.0f);
    record->m_fortFlags = flags;
    dispatcher->AddMapEntity(record, id);
    return record->m_pItemCtrl;
  }
  // A frame past the cursor target's pace.
  void Step() {
    seconds += 0.1;
    clock.Set(seconds);
    scripts.now = static_cast<float>(seconds);
    root->Run();
  }
  // A unit entity of the company whose item stands at the engine point.
  void AddPlacedUnit(int32_t id, int32_t company, const crvVec3& at) {
    auto entity = std::make_unique<dsp::UnitEntity>();
    entity->m_companyID = company;
    delete entity->SetItemController(new StandingItem(at));
    dispatcher->AddUnitEntity(std::move(entity), id);
  }
  // The queued selection changes, as (select, unselect).
  struct Toggle {
    std::vector<int32_t> select;
    std::vector<int32_t> unselect;
    bool operator==(const Toggle&) const = default;
  };
  static std::vector<Toggle> TakeSelections() {
    uint32_t count = 0;
    std::vector<Toggle> toggles;
    dsp::CmdBase* command = dsp::CmdQueue::getInstance()->TakeAll(count);
    while (command != nullptr) {
      dsp::CmdBase* next = command->m_pNext;
      if (auto* toggle = dynamic_cast<dsp::cmd::ToggleSelection*>(command)) {
        toggles.push_back({{toggle->m_CompaniesToSelect.begin(), toggle->m_CompaniesToSelect.end()},
                           {toggle->m_CompaniesToUnselect.begin(), toggle->m_CompaniesToUnselect.end()}});
      }
      delete command;
      command = next;
    }
    return toggles;
  }
  // The queued control point highlights, as (mode, point).
  static std::vector<std::pair<int32_t, int32_t>> TakeHighlights() {
    uint32_t count = 0;
    std::vector<std::pair<int32_t, int32_t>> highlights;
    dsp::CmdBase* command = dsp::CmdQueue::getInstance()->TakeAll(count);
    while (command != nullptr) {
      dsp::CmdBase* next = command->m_pNext;
      if (auto* highlight = dynamic_cast<dsp::cmd::SelectionControlPoint*>(command))
        highlights.emplace_back(highlight->m_mode, highlight->m_pointID);
      delete command;
      command = next;
    }
    return highlights;
  }

  gatherer_test::TestClock clock;
  double seconds = 10.0;
  dsp::CmdDispatcher* dispatcher = nullptr;
  PickingGraphics* graphics = nullptr;
};

// With the debug overlay shown, the mouse over a unit puts the unit's readout with its id into
// "lblInfo": the HUD's hot-tracked unit reaches the panel's gather on the logic side, whose text
// the next frame copies.
TEST_F(PlayerHudOverBattle, TheDebugOverlayReadsOutTheUnitUnderTheMouse) {
  NotingHud* hud = MakeHud();
  GiveCompanies(*hud, 0, {3});
  const int32_t unitId = battle.GetCompany(3)->m_units.front();
  graphics->picked = {AddUnit(unitId, 3, 500.0f, 500.0f)};
  graphics->ground = {40.0f, 2.0f, 60.0f};
  auto* overlay = dynamic_cast<UISelectionDbgInfoCtrl*>(hud->FindChildByName(kvString(u"debug_info"), false));
  ASSERT_NE(overlay, nullptr);
  auto* label = dynamic_cast<kv::XLabel*>(overlay->FindChildByName(kvString(u"lblInfo"), false));
  ASSERT_NE(label, nullptr);
  overlay->ModifyFlags(XWin::kVisible, 0);
  MoveMouse(600, 300);
  Step();
  EXPECT_EQ(hud->GetHotTrackedUnit(), unitId);
  overlay->Gather(battle);  // the logic thread's turn
  Step();
  EXPECT_EQ(label->GetText().rfind(kvString::Format(u"--- Unit ---\n  ID: %d\n", unitId), 0), 0u)
      << label->GetText().ToUtf8();
}

// Over the battlefield the first picked item that is a display entity decides: a unit of a
// company is the picked entity, a known fortification gives its occupying company or itself as
// the marker; the cursor point is the ground under the mouse. Over a control, or hidden, the
// cursor is nowhere.
TEST_F(PlayerHudOverBattle, TheHoverPicksTheFirstDisplayEntityUnderTheCursorAndTheGroundPoint) {
  NotingHud* hud = MakeHud();
  CursorTargetInfo& target = hud->GetCursorTarget();
  dsp::BaseController* unit = AddUnit(7, 3, 500.0f, 500.0f);
  dsp::BaseController* untagged = new PlacedItem(0.0f, 0.0f);
  graphics->picked = {untagged, unit};
  graphics->ground = {40.0f, 2.0f, 60.0f};
  MoveMouse(600, 300);
  Step();
  EXPECT_EQ(target.m_pickedEntityID, 7);
  EXPECT_EQ(target.m_requestedCompanyID, -1);
  EXPECT_FLOAT_EQ(target.m_cursorX, 40.0f) << "the map's x is the engine's x, as on the minimap";
  EXPECT_FLOAT_EQ(target.m_cursorY, 60.0f) << "the map's y is the engine's z";
  EXPECT_FALSE(target.m_wideSearch);
  EXPECT_EQ(target.m_foundEntityID, 7) << "no unit near the ground point: the picked one";
  EXPECT_EQ(target.m_companyID, 3);

  struct Row {
    int32_t flags;
    int32_t requested;
    int32_t marker;
  };
  int32_t id = 20;
  for (const Row& row : {Row{0x100000 | 0x200000 | 12, 12, -1}, Row{0x100000, -1, 22}, Row{0x200000 | 12, -1, -1}}) {
    graphics->picked = {AddFortification(++id, row.flags), unit};
    Step();
    EXPECT_EQ(target.m_requestedCompanyID, row.requested) << row.flags;
    EXPECT_EQ(target.m_pickedMarkerID, row.marker) << row.flags;
    EXPECT_EQ(target.m_pickedEntityID, -1) << "the fortification ends the walk";
  }

  XWin* button = hud->FindChildByName(kvString(u"btnMenu"), false);
  ASSERT_NE(button, nullptr);
  const kv::XRect& r = button->GetRect();
  MoveMouse((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  Step();
  EXPECT_FLOAT_EQ(target.m_cursorX, UICombatantHuman::kNowhere);
  EXPECT_FLOAT_EQ(target.m_cursorY, UICombatantHuman::kNowhere);

  MoveMouse(600, 300);
  Step();
  EXPECT_FLOAT_EQ(target.m_cursorX, 40.0f);
  hud->ModifyFlags(0, XWin::kVisible);
  Step();
  EXPECT_FLOAT_EQ(target.m_cursorX, UICombatantHuman::kNowhere) << "hidden: nowhere";
  graphics->picked.clear();
  delete untagged;
}

// The control point under the cursor is highlighted: one command for the point left (mode 1), one
// for the point entered (mode 2), nothing while it stays the same.
TEST_F(PlayerHudOverBattle, TheControlPointUnderTheCursorIsHighlightedOnceAndReleasedWhenLeft) {
  MakeHud();
  auto* point = new dsp::ControlPointEntity();
  point->id = 4;
  point->radius = 10.0f;
  point->position = {100.0f, 0.0f, 100.0f};
  ASSERT_TRUE(dispatcher->AddControlPointEntity(point, 4));
  graphics->ground = {100.0f, 0.0f, 95.0f};
  MoveMouse(600, 300);
  Step();
  EXPECT_EQ(TakeHighlights(), (std::vector<std::pair<int32_t, int32_t>>{{2, 4}}));
  Step();
  EXPECT_TRUE(TakeHighlights().empty()) << "the same point";
  graphics->ground = {300.0f, 0.0f, 300.0f};
  Step();
  EXPECT_EQ(TakeHighlights(), (std::vector<std::pair<int32_t, int32_t>>{{1, 4}}));
}

// The company under the cursor: its units take the hot-track highlight (an enemy's here) after
// the hover delay, and, with the fire ranges switched on, their rings; the company markers are the
// HUD's "FloatingMarkersCtrl", shown by the marker mode.
TEST_F(PlayerHudOverBattle, TheEnemyUnderTheCursorIsHighlightedAndShowsItsRingsWithFireRangesOn) {
  NotingHud* hud = MakeHud();
  GiveCompanies(*hud, 1, {6});
  dsp::BaseController* unit = AddUnit(7, 6, 500.0f, 500.0f);
  AddUnit(8, 6, 504.0f, 500.0f);
  for (const int32_t id : {7, 8}) dispatcher->GetUnitEntity(id)->m_combatantID = 1;
  graphics->picked = {unit};
  graphics->ground = {500.0f, 0.0f, 500.0f};
  MoveMouse(600, 300);
  for (int32_t i = 0; i < 4; ++i) Step();
  ASSERT_EQ(hud->GetCursorTarget().m_companyID, 6);
  for (const int32_t id : {7, 8}) {
    EXPECT_EQ(dispatcher->GetUnitEntity(id)->m_Attachments & 0x302, 0x202) << id;
    EXPECT_EQ(dispatcher->GetUnitEntity(id)->m_Attachments & 4, 0) << "fire ranges are off";
  }
  hud->onSwitchFireRanges();
  ASSERT_TRUE(hud->IsFireRangesVisible());
  MoveMouse(600, 300);
  for (int32_t i = 0; i < 4; ++i) Step();
  EXPECT_EQ(dispatcher->GetUnitEntity(7)->m_Attachments & 4, 4);
  hud->onSwitchFireRanges();
  EXPECT_EQ(dispatcher->GetUnitEntity(7)->m_Attachments & 4, 0) << "switched off, the rings go at once";
  auto* markers = dynamic_cast<UIFloatingMarkersCtrl*>(hud->FindChildByName(kvString(UIFloatingMarkersCtrl::kName), false));
  ASSERT_NE(markers, nullptr);
  hud->SwitchMarkersModeTo(2);
  EXPECT_TRUE(markers->HasFlag(XWin::kVisible));
  EXPECT_TRUE(markers->IsAllLarge());
  hud->SwitchMarkersModeTo(0);
  EXPECT_FALSE(markers->HasFlag(XWin::kVisible));
  graphics->picked.clear();
}

// The gatherers run while the HUD is shown; a hidden HUD keeps its selection aside and shows
// none, and selects it again when it comes back.
TEST_F(PlayerHudOverBattle, AHiddenHudStopsItsGatherersAndKeepsItsSelectionForItsReturn) {
  NotingHud* hud = MakeHud();
  Step();
  EXPECT_TRUE(hud->GetGatherers().IsEnabled());
  ASSERT_NE(hud->FindChildByName(kvString(UIUnitsHotTrackCtrl::kName), false), nullptr);
  EXPECT_TRUE(hud->FindChildByName(kvString(UIUnitsHotTrackCtrl::kName), false)->HasFlag(XWin::kVisible));
  GiveCompanies(*hud, 0, {2, 4});
  hud->SelectCompanies({4, 2});
  auto* actions = dynamic_cast<UIActionContainer*>(hud->FindChildByName(kvString(u"group_actions"), false));
  ASSERT_NE(actions, nullptr);

  hud->ModifyFlags(0, XWin::kVisible);
  Step();
  EXPECT_FALSE(hud->GetGatherers().IsEnabled());
  EXPECT_TRUE(hud->GetSelection().empty());
  EXPECT_EQ(hud->GetSavedSelection(), (std::vector<int32_t>{4, 2}));
  EXPECT_FALSE(hud->FindChildByName(kvString(UIUnitsHotTrackCtrl::kName), false)->HasFlag(XWin::kVisible));
  Step();
  EXPECT_EQ(hud->GetSavedSelection(), (std::vector<int32_t>{4, 2})) << "kept while hidden";
  const int32_t refreshes = actions->GetRefreshCount();

  hud->ModifyFlags(XWin::kVisible, 0);
  Step();
  EXPECT_TRUE(hud->GetGatherers().IsEnabled());
  EXPECT_EQ(hud->GetSelection(), (std::vector<int32_t>{4, 2}));
  EXPECT_TRUE(hud->GetSavedSelection().empty());
  EXPECT_EQ(actions->GetRefreshCount(), refreshes + 1) << "the orders of the selection come back";
}

// The enemy marks come from the combat properties' table; the reinforcement panel is disabled
// from the call on; the order panel is rebuilt on request.
TEST_F(PlayerHudOverBattle, TheCombatPropertiesMarkEnemiesAndACalledReinforcementDisablesItsPanel) {
  NotingHud* hud = MakeHud(1);
  logic::CombatState state;
  for (int32_t side = 0; side < 3; ++side) state.AddCombatant(std::make_unique<logic::Combatant>(side));
  state.GetCombatant(0)->AddEnemy(1);
  state.GetCombatant(1)->AddEnemy(0);
  hud->GetGatherers().GetCombatProperties().Gather(state);
  EXPECT_TRUE(hud->IsCombatantMarked(0));
  EXPECT_FALSE(hud->IsCombatantMarked(2));
  EXPECT_FALSE(hud->IsCombatantMarked(1)) << "not its own enemy";
  EXPECT_FALSE(hud->IsCombatantMarked(9)) << "no such combatant";

  scripts.now = 42.0f;
  hud->MarkReinforcementCalled();
  auto* panel = dynamic_cast<UIReinforcement*>(hud->FindChildByName(kvString(u"reinforcement_instance"), false));
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->HasFlag(XWin::kDisabled));
  EXPECT_FLOAT_EQ(panel->GetLockTime(), 42.0f);

  auto* actions = dynamic_cast<UIActionContainer*>(hud->FindChildByName(kvString(u"group_actions"), false));
  ASSERT_NE(actions, nullptr);
  const int32_t refreshes = actions->GetRefreshCount();
  hud->RefreshOrders();
  EXPECT_EQ(actions->GetRefreshCount(), refreshes + 1);
}

// A game mode of the rule word given.
class RuleMode : public logic::LGameBase {
 public:
  RuleMode(hrxLogicEntry* parent, uint32_t rules) : LGameBase(parent, u"RuleMode") { m_ruleFlags = rules; }
  bool FillSaveInfo(logic::GAME_INFO&) override { return false; }
  // The player's nickname in the battle's published parameters.
  void PublishNickname(int32_t combatant, const kvString& nickname) {
    m_params.nicks[combatant] = nickname;
    logic::SetCurrentCombatParams(&m_params);
  }
};

// The hint of the company under the cursor: its class and name; in a multiplayer game, with the
// owner's nickname known, the company tool tip shows both and the main window is told its name.
TEST_F(PlayerHudOverBattle, TheHintNamesTheCompanyAndInMultiplayerItsOwnersNickname) {
  auto prototype = std::make_unique<logic::CompanyPrototype>();
  prototype->name = u"hud_hint_company";
  prototype->m_info.m_class = u"Tanks";
  prototype->m_info.name = u"Panzer IV";
  const int32_t prototypeID = logic::RegisterCompanyPrototype(std::move(prototype))->prototypeID;
  logic::CombatState state;
  state.AddCombatant(std::make_unique<logic::Combatant>(0));
  const int32_t enemy = state.AddCombatant(std::make_unique<logic::Combatant>(1));
  const int32_t company = state.AddCompany(std::make_unique<logic::Company>(), enemy, -1);
  state.AddUnit(std::make_unique<logic::Unit>(), company);

  struct Row {
    uint32_t rules;
    const char16_t* hint;
  };
  for (const Row& row : {Row{logic::LGameBase::kDefaultRuleFlags, u"Tanks\nPanzer IV"},
                         Row{logic::kRuleFlagsMultiplayer, UICombatantHuman::kCompanyHint}}) {
    auto* logicRoot = new hrxLogicEntryMain(0);
    auto* mode = new RuleMode(logicRoot, row.rules);
    mode->PublishNickname(enemy, u"Hans");
    NotingHud* hud = MakeHud();
    EXPECT_EQ(hud->IsMultiplayer(), row.rules == logic::kRuleFlagsMultiplayer);
    hud->GetGatherers().GetCompanies().Gather(state);
    CursorTargetInfo& target = hud->GetCursorTarget();
    EXPECT_EQ(hud->GetHint({600, 300}), nullptr) << "nothing under the cursor";
    target.m_companyID = company;
    target.m_companyPrototypeID = prototypeID;
    const char16_t* hint = hud->GetHint({600, 300});
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(std::u16string(hint), row.hint);
    auto* toolTip = dynamic_cast<UICompanyToolTip*>(hud->FindChildByName(kvString(u"companyToolTip"), false));
    ASSERT_NE(toolTip, nullptr);
    const int32_t shown = hud->ShowHint(hint, {600, 300});
    if (row.rules == logic::kRuleFlagsMultiplayer) {
      EXPECT_EQ(shown, toolTip->GetId());
      EXPECT_EQ(toolTip->GetNickname(), u"Hans");
      EXPECT_EQ(toolTip->GetHintText(), u"Tanks\nPanzer IV");
    } else {
      EXPECT_EQ(shown, -1) << "the main window shows a plain hint";
    }
    hud->Destroy();
    logic::SetCurrentCombatParams(nullptr);
    logicRoot->Destroy();
  }
}

// The player's clicks on the battlefield: a unit of the player's company selects the company
// (one display command); the same click again changes nothing; Shift toggles; a click on the
// ground clears the selection; a company riding in a transport brings the transport.
TEST_F(PlayerHudOverBattle, AClickSelectsTheCompanyUnderTheCursorShiftTogglesAndTheGroundClears) {
  NotingHud* hud = MakeHud();
  GiveCompanies(*hud, 0, {3, 4});
  battle.GetCompany(3)->SetTransportCompany(4, false);
  GiveCompanies(*hud, 0, {});
  AddUnit(7, 3, 60.0f, 40.0f);
  graphics->ground = {40.0f, 0.0f, 60.0f};
  const auto click = [this] {
    MoveMouse(600, 300);
    Step();
    Press(600, 300);
    Release(600, 300);
    seconds += 1.0;
  };
  TakeSelections();
  click();
  EXPECT_EQ(hud->GetSelection(), (std::vector<int32_t>{3, 4})) << "the transport comes along";
  EXPECT_EQ(TakeSelections(), (std::vector<Toggle>{{{3, 4}, {}}}));
  click();
  EXPECT_TRUE(TakeSelections().empty()) << "the same selection again: no display command";

  Key(42, true);
  click();
  Key(42, false);
  EXPECT_EQ(hud->GetSelection(), (std::vector<int32_t>{4})) << "Shift takes the company out";

  graphics->ground = {300.0f, 0.0f, 300.0f};
  click();
  EXPECT_TRUE(hud->GetSelection().empty()) << "a click on the ground";
}

// Ctrl+A selects every company of the player; Ctrl+digit keeps the selection under the digit,
// which brings it back; Ctrl+Shift with the keys does nothing.
TEST_F(PlayerHudOverBattle, CtrlASelectsThePlayersCompaniesAndTheDigitsKeepGroups) {
  NotingHud* hud = MakeHud();
  GiveCompanies(*hud, 0, {3, 5, 6});
  GiveCompanies(*hud, 1, {8});
  const auto chord = [this](std::vector<int32_t> held, int32_t key) {
    for (int32_t h : held) Key(h, true);
    Tap(key);
    for (int32_t h : held) Key(h, false);
  };
  constexpr int32_t kCtrl = 29;
  constexpr int32_t kShift = 42;
  chord({kCtrl, kShift}, 30);
  EXPECT_TRUE(hud->GetSelection().empty()) << "Ctrl+Shift+A is no Ctrl+A";
  chord({kCtrl}, 30);
  EXPECT_EQ(hud->GetSelection(), (std::vector<int32_t>{3, 5, 6}));

  hud->SelectCompanies({6, 3});
  chord({kCtrl}, 2);
  hud->SelectCompanies({});
  chord({kCtrl, kShift}, 2);
  Tap(2);
  EXPECT_EQ(hud->GetSelection(), (std::vector<int32_t>{6, 3})) << "the group of key 1";
  Tap(3);
  EXPECT_TRUE(hud->GetSelection().empty()) << "no group under key 2";
}

// A group's digit pressed twice within half a second centres the camera on the mean of the
// group's company centres; those are map points, whose x and y are the engine's x and z.
TEST_F(PlayerHudOverBattle, ADigitPressedTwiceQuicklyCentresTheCameraOnItsGroup) {
  test::ResetEngineFacade();
  ASSERT_TRUE(test::StartEngineFacade(64, 48));
  auto* camera = new app::CameraHandler();
  kv::SubsystemRegistry::RegisterSubsystem(camera);
  camera->SetWorldSize(1000, 800);
  crvMat34 view;
  view.z = {0.0f, -1.0f, 0.0f};
  view.translation = {100.0f, 60.0f, 100.0f};
  corvidEngSetCameraTransformation(view);

  NotingHud* hud = MakeHud();
  GiveCompanies(*hud, 0, {3, 5});
  const std::pair<int32_t, logic::Position> places[] = {{3, {200.0f, 600.0f, 0.0f}}, {5, {300.0f, 700.0f, 0.0f}}};
  for (const auto& [company, at] : places)
    for (int32_t unit : battle.GetCompany(company)->m_units) battle.GetUnit(unit)->m_position = at;
  hud->GetGatherers().GetCompanies().Gather(battle);
  constexpr int32_t kCtrl = 29;
  hud->SelectCompanies({3, 5});
  Key(kCtrl, true);
  Tap(2);
  Key(kCtrl, false);

  const auto position = [] {
    crvMat34 now;
    corvidEngGetCameraTransformation(now);
    return now.translation;
  };
  Frame(20.0f);
  Tap(2);
  EXPECT_NEAR(position().x, 100.0f, 1e-3f) << "one press only selects";
  Frame(20.6f);
  Tap(2);
  EXPECT_NEAR(position().x, 100.0f, 1e-3f) << "0.6 s after the last press is no double press";
  Frame(20.8f);
  Tap(2);
  EXPECT_NEAR(position().x, 250.0f, 1e-3f);
  EXPECT_NEAR(position().z, 650.0f, 1e-3f);
  hud->Destroy();
  kv::SubsystemRegistry::ShutdownSubsystem(camera);
  test::ResetEngineFacade();
}

// The rubber band takes the player's units whose screen point lies inside it and before the
// camera (depth 0 to 1); Shift adds them to the selection.
TEST_F(PlayerHudOverBattle, TheBoxSelectsThePlayersUnitsInsideItAndShiftAdds) {
  NotingHud* hud = MakeHud();
  GiveCompanies(*hud, 0, {3, 5, 6});
  GiveCompanies(*hud, 1, {8});
  AddPlacedUnit(10, 3, {100.0f, 0.5f, 100.0f});
  AddPlacedUnit(11, 3, {110.0f, 0.5f, 100.0f});
  AddPlacedUnit(12, 5, {120.0f, 2.0f, 100.0f});  // behind the camera
  AddPlacedUnit(13, 6, {400.0f, 0.5f, 400.0f});  // outside
  AddPlacedUnit(14, 8, {130.0f, 0.5f, 100.0f});  // the enemy's
  hud->SelectInRect(50, 50, 150, 150);
  EXPECT_EQ(hud->GetSelection(), (std::vector<int32_t>{3}));
  hud->SelectCompanies({6});
  Key(42, true);
  hud->SelectInRect(50, 50, 150, 150);
  Key(42, false);
  EXPECT_EQ(hud->GetSelection(), (std::vector<int32_t>{3, 6})) << "added, ascending";
  hud->SelectInRect(50, 50, 150, 150);
  EXPECT_EQ(hud->GetSelection(), (std::vector<int32_t>{3})) << "a plain box replaces";
}

// Alt with a double click on the player's company selects the player's companies of its affinity
// within 250 units of it, and nothing else.
TEST_F(PlayerHudOverBattle, AltAndADoubleClickSelectTheCompaniesOfTheSameKindNearby) {
  NotingHud* hud = MakeHud();
  const auto kind = [](const char16_t* name, const char16_t* affinity) {
    auto prototype = std::make_unique<logic::CompanyPrototype>();
    prototype->name = name;
    prototype->affinity = affinity;
    return logic::RegisterCompanyPrototype(std::move(prototype));
  };
  const logic::CompanyPrototype* tank = kind(u"hud_affinity_tank", u"tank");
  const logic::CompanyPrototype* rifles = kind(u"hud_affinity_rifles", u"infantry");
  battle.AddCombatant(std::make_unique<logic::Combatant>(0));
  battle.AddCombatant(std::make_unique<logic::Combatant>(0));
  struct Row {
    int32_t id;
    int32_t owner;
    const logic::CompanyPrototype* prototype;
    float x;
    float y;
  };
  for (const Row& row : {Row{3, 0, tank, 0.0f, 0.0f}, Row{4, 0, tank, 100.0f, 100.0f}, Row{5, 0, tank, 400.0f, 0.0f},
                         Row{6, 0, rifles, 10.0f, 10.0f}, Row{8, 1, tank, 5.0f, 5.0f}}) {
    auto company = std::make_unique<logic::Company>();
    company->SetPrototype(row.prototype);
    ASSERT_EQ(battle.AddCompany(std::move(company), row.owner, row.id), row.id);
    auto unit = std::make_unique<logic::Unit>();
    unit->m_position.x = row.x;
    unit->m_position.y = row.y;
    battle.AddUnit(std::move(unit), row.id);
  }
  logic::CombatState* current = logic::GetCurrentCombatState();
  logic::SetCurrentCombatState(&battle);
  hud->GetGatherers().GetCompanies().Gather(battle);
  logic::SetCurrentCombatState(current);

  AddUnit(7, 3, 60.0f, 40.0f);
  graphics->ground = {40.0f, 0.0f, 60.0f};
  MoveMouse(600, 300);
  Step();
  Press(600, 300);
  Release(600, 300);
  EXPECT_EQ(hud->GetSelection(), (std::vector<int32_t>{3}));
  Key(56, true);
  Step();
  Press(600, 300);
  Release(600, 300);
  Key(56, false);
  EXPECT_EQ(hud->GetSelection(), (std::vector<int32_t>{3, 4}));
}

// Holding Shift shows the selected companies' routes half a second after the key went down; a
// move given with Shift held is appended to the queue; the release drops the lines at the next
// frame while the waypoints stay.
TEST_F(PlayerHudOverBattle, HoldingShiftShowsTheSelectedRoutesAfterHalfASecondAndTheReleaseDropsThem) {
  NotingHud* hud = MakeHud();
  GiveCompanies(*hud, 0, {3});
  hud->SelectCompanies({3});
  for (int32_t i = 0; i < 3; ++i) Step();
  waypoints::UIWaypointCollector* collector = hud->GetWaypointCollector();
  ASSERT_NE(collector, nullptr);
  EXPECT_EQ(collector->GetWindowName(), u"UIWaypointCollector");
  ASSERT_EQ(collector->GetSelected(), (std::set<int32_t>{3}));

  const auto move = [collector](float x, float y) {
    logic::Layout layout;
    auto shape = std::make_unique<logic::RectangularShape>();
    shape->setPosition(x, y, 0.0f);
    layout.setShape(3, std::move(shape));
    collector->AddMovement({3}, layout);
  };
  move(100.0f, 100.0f);
  Key(UICombatantHuman::kKeyLeftShift, true);
  EXPECT_TRUE(collector->IsShown());
  move(150.0f, 100.0f);
  for (int32_t i = 0; i < 4; ++i) Step();
  EXPECT_FALSE(collector->GetDisplay().IsOn()) << "0.4 s after the key";
  for (int32_t i = 0; i < 2; ++i) Step();
  EXPECT_TRUE(collector->GetDisplay().IsOn());
  EXPECT_EQ(collector->GetDisplay().GetLines().count(3), 1u);
  ASSERT_NE(collector->GetPaths().FindPath(3), nullptr);
  EXPECT_EQ(collector->GetPaths().FindPath(3)->GetVisibleWaypoints().size(), 2u) << "the Shift move was appended";

  Key(UICombatantHuman::kKeyLeftShift, false);
  EXPECT_FALSE(collector->IsShown());
  EXPECT_TRUE(hud->GetGatherers().GetPaths().GetPending().empty()) << "the queued route requests are dropped";
  Step();
  EXPECT_FALSE(collector->GetDisplay().IsOn());
  EXPECT_TRUE(collector->GetDisplay().GetLines().empty());
  EXPECT_EQ(collector->GetPaths().FindPath(3)->GetVisibleWaypoints().size(), 2u);
}

// A fortification's item that notes its highlight switches (+1 on, -1 off).
class NotedHighlight : public dsp::BaseController {
 public:
  void Highlight(const dsp::ControllerColor* a, const dsp::ControllerColor*, bool restore) override {
    switches.push_back(restore || a == nullptr ? -1 : 1);
  }
  std::vector<int32_t> switches;
};

// The fortification under the cursor is switched on once, off when the cursor leaves it or the
// HUD hides; a fortification cell without a known entity highlights nothing.
TEST_F(PlayerHudOverBattle, TheFortificationUnderTheCursorIsHighlightedOnceAndSwitchedOffWhenLeft) {
  NotingHud* hud = MakeHud();
  auto* record = new dsp::MapEntityData();
  auto* item = new NotedHighlight();
  record->m_pItemCtrl = item;
  record->m_fortFlags = 0x100000;
  dispatcher->AddMapEntity(record, 31);
  UIInfoManager* info = hud->GetInfoManager();
  ASSERT_NE(info, nullptr);
  CursorTargetInfo target(nullptr);
  target.m_pickedMarkerID = 31;
  info->UpdateFortificationHighlight(true, target);
  info->UpdateFortificationHighlight(true, target);
  EXPECT_EQ(info->GetFortificationTarget(), 31);
  EXPECT_EQ(item->switches, (std::vector<int32_t>{1}));
  target.m_pickedMarkerID = -1;
  target.m_gridCell = 0x400000;
  info->UpdateFortificationHighlight(true, target);
  EXPECT_EQ(info->GetFortificationTarget(), UIInfoElement_Fortification::kNothing);
  EXPECT_EQ(item->switches, (std::vector<int32_t>{1, -1}));
  target.m_pickedMarkerID = 31;
  info->UpdateFortificationHighlight(true, target);
  info->UpdateFortificationHighlight(false, target);
  EXPECT_EQ(info->GetFortificationTarget(), -1);
  EXPECT_EQ(item->switches, (std::vector<int32_t>{1, -1, 1, -1}));
}

}  // namespace
}  // namespace player_hud_test
