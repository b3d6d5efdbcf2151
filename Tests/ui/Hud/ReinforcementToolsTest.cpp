// The reinforcement panel's four order tools on the player's HUD built from the sample's screen,
// the mouse and keys injected through the window layer, the wall clock the interface's scripted
// one, the battle grid a small test map: the placement's refusals and its one purchase with the
// preview's shape, the Ctrl flag and the cursor pairs (by the unit flag 0x100 and an enemy's
// reach), the sticky press, the route shown after a rest or by a press, the drop that never shows
// it, and the support tools' area marker and purchases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/Camera/ShortcutManager.h"
#include "app/Localization/Localization.h"
#include "dsp/Commands/BaseController.h"
#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/GameTweakables.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/UnitEntity.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Combatant.h"
#include "logic/Orders/CompanyCreation.h"
#include "logic/Orders/Shape.h"
#include "logic/Orders/SupportCommands.h"
#include "logic/Scenario/BuyingInfo.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/UnitPrototype.h"
#include "logic/Units/WeaponPrototype.h"
#include "tests/Support/TempHome.h"
#include "tests/ZORez/XWin/GuiFixture.h"
#include "tests/ZORez/XWin/ScriptedGuiServices.h"
#include "tests/dsp/Commands/NullGraphics.h"
#include "tests/ui/Gatherers/GathererClock.h"
#include "ui/Hud/UIActionContainer.h"
#include "ui/Hud/UICombatantHuman.h"
#include "ui/Hud/UIReinforcement.h"
#include "ui/Hud/UIReinforcementActions.h"
#include "ui/Mission/UILayoutProcessor.h"
#include "ui/Mission/UIReinforcementPath.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Script/kvLuaMachine.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XWinMain.h"

namespace {

using kv::XWin;
using kv::kvString;
namespace control = logic::cmd::control;

constexpr int32_t kKeyCtrl = 0x1D;

// The ground pick: half a world unit per pixel; the area marker a controller of its own.
class PickGraphics : public test::NullGraphics {
 public:
  crvVec3* GetPickedLocation(crvVec3* out, int32_t x, int32_t y) override {
    *out = {float(x) * 0.5f, 0.0f, float(y) * 0.5f};
    return out;
  }
  crvVec3* GetScreenPosition(crvVec3* out, float x, float /*y*/, float z) override {
    *out = {x * 2.0f, z * 2.0f, 0.5f};
    return out;
  }
  float GetHeight(float, float) override { return 0.0f; }
  struct Marker : dsp::BaseController {
    explicit Marker(PickGraphics& owner) : owner(owner) { ++owner.markersAlive; }
    ~Marker() override { --owner.markersAlive; }
    void SetPosition(const crvVec3* position) override { owner.markerAt = *position; }
    PickGraphics& owner;
  };
  dsp::BaseController* CreateCursorController(int32_t kind, float size, float /*depth*/) override {
    if (kind == 2) return nullptr;  // the phantoms' symbols
    markerKind = kind;
    markerSize = size;
    return new Marker(*this);
  }
  int32_t markersAlive = 0;
  int32_t markerKind = -1;
  float markerSize = 0.0f;
  crvVec3 markerAt{0.0f, 0.0f, 0.0f};
};

// A HUD that keeps what it sends.
class BuyingHud : public UICombatantHuman {
 public:
  BuyingHud() : UICombatantHuman(nullptr, 0, 1) {}
  void SendControl(std::unique_ptr<control::ControlBase> command) override { sent.push_back(std::move(command)); }
  std::vector<std::unique_ptr<control::ControlBase>> sent;
};

struct HomeScope : test::TempHomeTest {
  void TestBody() override {}
  void Enter() { SetUp(); }
  void Leave() { TearDown(); }
};

// The test map: 16 x 16 cells of 32 units (512 x 512), open but for the cells set here.
struct TestMap {
  int32_t cells[16][16] = {};
  int32_t At(float x, float y) const {
    if (x < 0 || y < 0 || x >= 512 || y >= 512) return -1;
    return cells[int32_t(y) / 32][int32_t(x) / 32];
  }
};
TestMap g_map;

class ReinforcementTools : public test::GuiFixture {
 protected:
  void SetUp() override {
    home.Enter();
    GuiFixture::SetUp();
    ASSERT_TRUE(resources.CreateProviders());
    ASSERT_TRUE(resources.AddMount(u"data", u"file", kvString::FromUtf8(FIELDRUN_SAMPLE_DATA)));
    resources.SetInstance(&resources);
    app::ResetLocalization();
    kv::UICreator::OpenLua(machine.GetState());
    kv::UICreator::Instance();
    scripts.machine = &machine;
    scripts.now = 100.0f;
    kv::XWinServices::Install(&scripts);
    kv::SubsystemRegistry::RegisterSubsystem(new app::ShortcutManager());
    m_tweakables = dsp::GetGameTweakables();
    graphics.SetInstance(&graphics);
    g_map = TestMap{};
    action::SetGridCellLookup([](float x, float y) { return g_map.At(x, y); });
    action::SetReinforcementSoundListener([this](const kvString& name) { verbs.push_back(name.ToUtf8()); });
    logic::ResetPrototypeStoreForTests();
    tanks = Company(u"Tanks", Unit(u"Tank", 2), logic::RCT_COMPANY, 0.0f);
    paras = Company(u"Paras", Unit(u"Para", 1 | 0x100), logic::RCT_PARATROOPERS, 0.0f);
    planes = Company(u"Planes", Unit(u"Plane", 1), logic::RCT_AVIATION, 30.0f);
    guns = Company(u"Howitzers", Unit(u"Howitzer", 3), logic::RCT_ARTILLERY, 20.0f);
    test::StartFreshEngineTimer();
    hud = new BuyingHud();
    root->InsertChild(hud, true);
    root->Run();
    hud->SetFocus();
    actions = dynamic_cast<UIActionContainer*>(hud->FindChildByName(kvString(u"group_actions"), false));
    ASSERT_NE(actions, nullptr);
    shop = hud->GetReinforcementPanel();
    ASSERT_NE(shop, nullptr);
    // The player's side has one open reinforcement point, as the combat properties copy it.
    state.AddCombatant(std::make_unique<logic::Combatant>(0));
    state.m_scenarioTracker->CreateReinforcementPoint(0, 5, {20.0f, 20.0f});
    hud->GetGatherers().GetCombatProperties().Gather(state);
  }
  void TearDown() override {
    action::SetReinforcementSoundListener({});
    action::SetGridCellLookup(nullptr);
    graphics.SetInstance(nullptr);
    dsp::GetGameTweakables() = m_tweakables;
    kv::SubsystemRegistry::ShutdownSubsystem(app::ShortcutManager::Instance());
    GuiFixture::TearDown();
    dsp::CmdQueue::getInstance()->Clear();
    logic::ResetPrototypeStoreForTests();
    app::ResetLocalization();
    resources.SetInstance(nullptr);
    home.Leave();
  }
  static const logic::UnitPrototype* Unit(const char16_t* name, int32_t unitClass) {
    auto p = std::make_unique<logic::UnitPrototype>();
    p->name = p->m_baseName = name;
    p->unit_class = unitClass;
    p->radius = 1.0f;
    p->max_HP = 30;
    p->m_states.emplace_back();
    return logic::RegisterUnitPrototype(std::move(p));
  }
  static int32_t Company(const char16_t* name, const logic::UnitPrototype* unit, int32_t kind, float area) {
    auto p = std::make_unique<logic::CompanyPrototype>();
    p->name = p->m_baseName = name;
    p->primary_unit = unit->name;
    p->m_pPrimaryUnit = unit;
    p->reinf_type = kind;
    p->units_count = 2;
    p->price = 300;
    p->m_info.area = area;
    return logic::RegisterCompanyPrototype(std::move(p))->prototypeID;
  }
  // The panel's tool of the kind, activated through the HUD as a click on its button does.
  action::ProviderBase* Activate(int32_t kind, int32_t prototype, bool free = false) {
    action::ProviderBase* tool = shop->GetTool(kind);
    EXPECT_NE(tool, nullptr);
    if (tool == nullptr) return nullptr;
    hud->ActivateReinforcementTool(*tool, prototype, free ? action::kFreeFlag : 0);
    EXPECT_EQ(actions->GetCurrentTool(), tool);
    return tool;
  }
  // The cursor over the ground at the screen point (the world point half of it), one frame.
  void Hover(int32_t x, int32_t y) {
    CursorTargetInfo& target = hud->GetCursorTarget();
    target.SetCursorPoint(float(x) * 0.5f, float(y) * 0.5f, false);
    target.m_gridCell = g_map.At(float(x) * 0.5f, float(y) * 0.5f);
    target.m_companyID = target.m_combatantID = target.m_entityID = target.m_foundEntityID = -1;
    MoveMouse(x, y);
    root->Run();
  }
  void Click(int32_t x, int32_t y) {
    Press(x, y);
    Release(x, y);
  }
  uint32_t ButtonState(int32_t prototype, bool free = false) {
    UIReinforcementCompanyCtrl* button = shop->FindButton(prototype, free);
    return button != nullptr ? button->GetState() : 0xdeadu;
  }
  template <class T>
  const T* Only() {
    EXPECT_EQ(hud->sent.size(), 1u);
    return hud->sent.size() == 1 ? dynamic_cast<const T*>(hud->sent.front().get()) : nullptr;
  }
  waypoints::UIReinforcementPath& Path() { return *hud->GetReinforcementPath(); }
  bool Heard(const std::string& verb) const { return std::find(verbs.begin(), verbs.end(), verb) != verbs.end(); }

  HomeScope home;
  PickGraphics graphics;
  kv::kvResourceManager resources;
  kv::kvLuaMachine machine;
  test::ScriptedGuiServices scripts;
  dsp::GameTweakables m_tweakables;
  logic::CombatState state;
  BuyingHud* hud = nullptr;
  UIActionContainer* actions = nullptr;
  UIReinforcement* shop = nullptr;
  std::vector<std::string> verbs;
  int32_t tanks = -1, paras = -1, planes = -1, guns = -1;
};

TEST_F(ReinforcementTools, ThePanelOwnsOneToolOfEachKindForTheHud) {
  EXPECT_NE(dynamic_cast<action::Placement*>(shop->GetTool(UIReinforcementCompanyCtrl::kCompany)), nullptr);
  EXPECT_NE(dynamic_cast<action::Airstrike*>(shop->GetTool(UIReinforcementCompanyCtrl::kAirstrike)), nullptr);
  EXPECT_NE(dynamic_cast<action::ArtillerySupport*>(shop->GetTool(UIReinforcementCompanyCtrl::kArtillery)), nullptr);
  EXPECT_NE(dynamic_cast<action::Paratroopers*>(shop->GetTool(UIReinforcementCompanyCtrl::kParatroopers)), nullptr);
  EXPECT_EQ(shop->GetTool(0), nullptr);
  for (int32_t kind : {UIReinforcementCompanyCtrl::kCompany, UIReinforcementCompanyCtrl::kAirstrike,
                       UIReinforcementCompanyCtrl::kArtillery, UIReinforcementCompanyCtrl::kParatroopers}) {
    EXPECT_EQ(shop->GetTool(kind)->owner(), hud);
    EXPECT_EQ(shop->GetTool(kind)->GetTypeCode(), 0x1000000);
  }
}

// A press where the company cannot stand: its movement type's bit (tanks: type 2, bit 0x2), the
// cell the interface ignores (0x800000, with or without the bit), or off the grid.
TEST_F(ReinforcementTools, APressWhereTheCompanyCannotStandSendsNothingSaysCannotAndEndsTheTool) {
  for (const int32_t cell : {0x2, 0x800000, 0x800002, -1}) {
    SCOPED_TRACE(cell);
    verbs.clear();
    g_map.cells[4][6] = cell;  // world (192..224, 128..160): screen (384..448, 256..320)
    Hover(400, 300);
    auto* tool = dynamic_cast<action::Placement*>(Activate(UIReinforcementCompanyCtrl::kCompany, tanks));
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(ButtonState(tanks), 0x80000u) << "the pressed look while active";
    Hover(400, 300);
    EXPECT_EQ(hud->GetCursorId(), 5);
    Click(400, 300);
    EXPECT_TRUE(hud->sent.empty());
    EXPECT_TRUE(Heard("cannot_Tanks"));
    EXPECT_EQ(actions->GetCurrentTool(), nullptr);
    EXPECT_EQ(tool->preview(), nullptr);
    EXPECT_EQ(ButtonState(tanks), 0u);
  }
  // Blocking bits of other movement types do not matter to tanks.
  g_map.cells[4][6] = 0x1 | 0x4;
  Hover(400, 300);
  Activate(UIReinforcementCompanyCtrl::kCompany, tanks);
  Hover(400, 300);
  Click(400, 300);
  EXPECT_NE(Only<control::BuyCompany>(), nullptr);
}

TEST_F(ReinforcementTools, AClickBuysOnceWithThePreviewsShapeAndTheFreeFlagThenLocksThePanel) {
  Hover(400, 300);
  auto* tool = dynamic_cast<action::Placement*>(Activate(UIReinforcementCompanyCtrl::kCompany, tanks, true));
  ASSERT_NE(tool, nullptr);
  ASSERT_NE(tool->preview(), nullptr);
  EXPECT_EQ(ButtonState(tanks, true), 0x80000u);
  Hover(400, 300);
  EXPECT_EQ(hud->GetCursorId(), 6);
  const logic::Shape* previewed = tool->preview()->GetLayout().getShape(0);
  ASSERT_NE(previewed, nullptr);
  const float x = previewed->getX(), y = previewed->getY(), direction = previewed->getDirection();
  Click(400, 300);
  const control::BuyCompany* buy = Only<control::BuyCompany>();
  ASSERT_NE(buy, nullptr);
  EXPECT_EQ(buy->m_combatantID, 0);
  EXPECT_EQ(buy->m_sPrototypeName, kvString(u"Tanks"));
  ASSERT_NE(buy->m_pShape, nullptr);
  EXPECT_FLOAT_EQ(buy->m_pShape->getX(), x);
  EXPECT_FLOAT_EQ(buy->m_pShape->getY(), y);
  EXPECT_FLOAT_EQ(buy->m_pShape->getDirection(), direction);
  EXPECT_NEAR(buy->m_pShape->getX(), 200.0f, 16.0f) << "where the preview stood, near the click";
  EXPECT_NEAR(buy->m_pShape->getY(), 150.0f, 16.0f);
  EXPECT_TRUE(buy->m_bFree);
  EXPECT_FALSE(buy->m_bIgnoreEnemies);
  EXPECT_TRUE(Heard("move_Tanks"));
  EXPECT_EQ(actions->GetCurrentTool(), nullptr);
  EXPECT_EQ(tool->preview(), nullptr);
  EXPECT_EQ(ButtonState(tanks, true), 0u);
  EXPECT_TRUE(shop->HasFlag(XWin::kDisabled)) << "locked for a second";
  scripts.now += 1.01f;
  shop->Run();
  EXPECT_FALSE(shop->HasFlag(XWin::kDisabled));
}

TEST_F(ReinforcementTools, WithCtrlHeldTheCursorIsTheNextAndTheCommandCarriesTheFlag) {
  Hover(400, 300);
  Activate(UIReinforcementCompanyCtrl::kCompany, tanks);
  Hover(400, 300);
  EXPECT_EQ(hud->GetCursorId(), 6);
  Key(kKeyCtrl, true);
  Hover(400, 300);
  EXPECT_EQ(hud->GetCursorId(), 7);
  Click(400, 300);
  Key(kKeyCtrl, false);
  const control::BuyCompany* buy = Only<control::BuyCompany>();
  ASSERT_NE(buy, nullptr);
  EXPECT_TRUE(buy->m_bIgnoreEnemies);
  EXPECT_FALSE(buy->m_bFree);
}

// A display item at a fixed map point (x, y), which it shows at the display point (y, x).
class EnemyItem : public dsp::BaseController {
 public:
  EnemyItem(float x, float y) : m_x(x), m_y(y) {}
  void GetPosition2D(float* a, float* b) override {
    *a = m_y;
    *b = m_x;
  }

 private:
  float m_x;
  float m_y;
};

// The placement's cursor pairs: a company whose primary unit has flag 0x100 shows 10, or 15 within
// an enemy weapon's reach, whatever the keys; any other shows 6, or 13 within reach, and the next
// id (7 or 14) while Ctrl is held, and its purchase then carries the Ctrl flag.
TEST_F(ReinforcementTools, TheCursorPairsFollowTheUnitFlagTheEnemysReachAndCtrl) {
  auto gun = std::make_unique<logic::UnitWeaponInfo>();
  gun->max_range = 80.0f;
  gun->direct_damage[0] = 10;
  const logic::UnitWeaponInfo* registeredGun = logic::RegisterWeaponPrototype(std::move(gun));
  auto enemyKind = std::make_unique<logic::UnitPrototype>();
  enemyKind->m_states.emplace_back();
  enemyKind->m_states.back().m_weapons.emplace_back();
  enemyKind->m_states.back().m_weapons.back().m_pWeapon = registeredGun;
  enemyKind->m_primaryState = 0;
  enemyKind->unit_class = 2;
  const logic::UnitPrototype* enemyPrototype = logic::RegisterUnitPrototype(std::move(enemyKind));
  ASSERT_NE(enemyPrototype, nullptr);
  const int32_t flagged = Company(u"Jeeps", Unit(u"Jeep", 2 | 0x100), logic::RCT_COMPANY, 0.0f);
  const int32_t enemy = state.AddCombatant(std::make_unique<logic::Combatant>(0));
  state.GetCombatant(0)->AddEnemy(enemy);
  state.GetCombatant(enemy)->AddEnemy(0);
  hud->GetGatherers().GetCombatProperties().Gather(state);
  // Held still: no refresh of the cursor target from the display replaces the hovered cell.
  gatherer_test::TestClock clock;
  dsp::CmdDispatcher display;
  display.SetInstance(&display);
  auto entity = std::make_unique<dsp::UnitEntity>();
  entity->m_companyID = 40;
  entity->m_combatantID = enemy;
  entity->m_prototypeID = enemyPrototype->prototypeID;
  delete entity->SetItemController(new EnemyItem(300.0f, 150.0f));
  ASSERT_NE(display.AddUnitEntity(std::move(entity), 1), nullptr);

  struct Case {
    const char* what;
    int32_t prototype;
    int32_t x;  // screen x on row 300: world (x / 2, 150), 100 or 75 from the enemy's 80 + 5
    bool ctrl;
    int32_t cursor;
  };
  const Case cases[] = {
      {"tanks, out of reach", tanks, 400, false, 6},
      {"tanks, out of reach, Ctrl", tanks, 400, true, 7},
      {"tanks, in reach", tanks, 450, false, 13},
      {"tanks, in reach, Ctrl", tanks, 450, true, 14},
      {"flag 0x100, out of reach", flagged, 400, false, 10},
      {"flag 0x100, out of reach, Ctrl", flagged, 400, true, 10},
      {"flag 0x100, in reach", flagged, 450, false, 15},
      {"flag 0x100, in reach, Ctrl", flagged, 450, true, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Hover(c.x, 300);
    Activate(UIReinforcementCompanyCtrl::kCompany, c.prototype);
    if (c.ctrl) Key(kKeyCtrl, true);
    Hover(c.x, 300);
    EXPECT_EQ(hud->GetCursorId(), c.cursor);
    if (c.ctrl) Key(kKeyCtrl, false);
    actions->EndTool();
  }

  // The warning cursor with Ctrl: the click buys with the Ctrl flag.
  Hover(450, 300);
  Activate(UIReinforcementCompanyCtrl::kCompany, tanks);
  Key(kKeyCtrl, true);
  Hover(450, 300);
  ASSERT_EQ(hud->GetCursorId(), 14);
  Click(450, 300);
  Key(kKeyCtrl, false);
  const control::BuyCompany* buy = Only<control::BuyCompany>();
  ASSERT_NE(buy, nullptr);
  EXPECT_TRUE(buy->m_bIgnoreEnemies);
  display.DestroyEntities();
  display.SetInstance(nullptr);
}

TEST_F(ReinforcementTools, APressLongerThanTheStickyTimeKeepsTheToolAndTheReleaseDropsThePressedLook) {
  dsp::GetGameTweakables().phantom_time_to_sticky = 200;
  Hover(400, 300);
  auto* tool = dynamic_cast<action::Placement*>(Activate(UIReinforcementCompanyCtrl::kCompany, tanks));
  Hover(400, 300);
  Press(400, 300);
  scripts.now += 0.25f;
  Hover(420, 300);
  Release(420, 300);
  EXPECT_TRUE(hud->sent.empty());
  EXPECT_EQ(actions->GetCurrentTool(), tool);
  EXPECT_NE(tool->preview(), nullptr);
  EXPECT_EQ(ButtonState(tanks), 0u) << "no pressed look after a release that sent nothing";
  // The next quick click buys.
  Hover(420, 300);
  Click(420, 300);
  EXPECT_NE(Only<control::BuyCompany>(), nullptr);
}

TEST_F(ReinforcementTools, TheRouteShowsAfterARestAndGoesWithAMoveButAPressedOneStays) {
  Hover(400, 300);
  auto* tool = dynamic_cast<action::Placement*>(Activate(UIReinforcementCompanyCtrl::kCompany, tanks));
  Hover(400, 300);  // the rest starts here
  scripts.now += 0.2f;
  Hover(400, 300);
  EXPECT_FALSE(Path().IsActive()) << "0.2 s is too soon";
  scripts.now += 0.15f;
  Hover(400, 300);
  EXPECT_TRUE(Path().IsActive());
  EXPECT_EQ(tool->GetPathMode(), action::Placement::kHoverPath);
  // Movements under 0.4 units keep it; one of 0.4 or more hides it.
  Hover(400, 300);
  EXPECT_TRUE(Path().IsActive());
  Hover(402, 300);  // 1 unit from where it rested
  EXPECT_FALSE(Path().IsActive());
  EXPECT_EQ(tool->GetPathMode(), action::Placement::kNoPath);
  // A rest over ground where the company cannot stand shows nothing.
  g_map.cells[4][8] = 0x2;  // world x 256..288: screen x 512..576
  Hover(540, 300);
  scripts.now += 0.5f;
  Hover(540, 300);
  scripts.now += 0.5f;
  Hover(540, 300);
  EXPECT_FALSE(Path().IsActive());

  // Pressed: shown at once, kept while the mouse drags, gone with the release.
  dsp::GetGameTweakables().phantom_time_to_sticky = 200;
  Hover(400, 300);
  Press(400, 300);
  EXPECT_TRUE(Path().IsActive());
  EXPECT_EQ(tool->GetPathMode(), action::Placement::kPressPath);
  Hover(440, 320);
  EXPECT_TRUE(Path().IsActive());
  scripts.now += 0.5f;
  Release(440, 320);
  EXPECT_FALSE(Path().IsActive());
  EXPECT_EQ(tool->GetPathMode(), action::Placement::kNoPath);
}

TEST_F(ReinforcementTools, ParatroopersNeverShowTheRouteAndBuyTheDropAtTheLayoutsPointAndAngle) {
  Hover(400, 300);
  auto* tool = dynamic_cast<action::Paratroopers*>(Activate(UIReinforcementCompanyCtrl::kParatroopers, paras));
  ASSERT_NE(tool, nullptr);
  for (int32_t i = 0; i < 4; ++i) {
    scripts.now += 0.2f;
    Hover(400, 300);
  }
  EXPECT_FALSE(Path().IsActive());
  EXPECT_EQ(hud->GetCursorId(), 10) << "a company of flag 0x100 shows the other cursor pair";
  const logic::Layout& layout = tool->preview()->GetLayout();
  const float x = layout.getX(), y = layout.getY(), angle = layout.getAngle();
  Press(400, 300);
  EXPECT_FALSE(Path().IsActive());
  Release(400, 300);
  const control::BuyParashute* drop = Only<control::BuyParashute>();
  ASSERT_NE(drop, nullptr);
  EXPECT_EQ(drop->m_combatantID, 0);
  EXPECT_EQ(drop->m_sPrototypeName, kvString(u"Paras"));
  EXPECT_FLOAT_EQ(drop->m_position.x, x);
  EXPECT_FLOAT_EQ(drop->m_position.y, y);
  EXPECT_FLOAT_EQ(drop->m_position.heading, angle);
  EXPECT_FALSE(drop->m_bFree);
  EXPECT_TRUE(drop->m_bRandomTrajectory);
  EXPECT_TRUE(Heard("move_Paras"));
  EXPECT_EQ(actions->GetCurrentTool(), nullptr);
}

// The road through the panel: the shop offers the tanks, the player clicks their button, then the
// field; one BuyCompany leaves.
TEST_F(ReinforcementTools, TheTanksButtonThenAClickOnTheFieldSendOnePurchase) {
  state.m_scenarioTracker->insertCombatant(0).currentMoney = 1000.0f;
  auto entry = std::make_unique<logic::BuyingCompanyInfo>();
  entry->companyPrototype = logic::GetCompanyPrototype(u"Tanks");
  entry->price = 300;
  entry->isAlwaysEnabled = true;
  ASSERT_NE(state.m_scenarioTracker->insertBuyingInfo(u"Tanks", std::move(entry)), nullptr);
  hud->GetGatherers().GetCombatProperties().Gather(state);
  shop->RefreshContent();
  UIReinforcementCompanyCtrl* button = shop->FindButton(tanks, false);
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->IsVisibleChain());
  const kv::XRect r = button->GetRect();
  MoveMouse((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  ASSERT_NE(actions->GetCurrentTool(), nullptr);
  EXPECT_EQ(actions->GetCurrentTool(), shop->GetTool(UIReinforcementCompanyCtrl::kCompany));
  EXPECT_EQ(button->GetState(), 0x80000u);
  XWin* help = hud->FindChildByName(kvString(u"actionReinforcement_Help"), false);
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->HasFlag(XWin::kVisible)) << "the tool's help row";
  Hover(400, 300);
  Click(400, 300);
  const control::BuyCompany* buy = Only<control::BuyCompany>();
  ASSERT_NE(buy, nullptr);
  EXPECT_EQ(buy->m_sPrototypeName, kvString(u"Tanks"));
  EXPECT_FALSE(buy->m_bFree);
}

// The two supports: the marker of their kind (twice the area) over valid targets with their
// cursor, cursor 5 and no marker outside the playable zone.
struct SupportCase {
  int32_t kind;
  int32_t markerKind;
  int32_t cursor;
  float size;
};
class SupportTools : public ReinforcementTools, public testing::WithParamInterface<SupportCase> {};

TEST_P(SupportTools, TheMarkerShowsOnlyOverValidTargetsAndTheReleaseBuysOnceThere) {
  const SupportCase& c = GetParam();
  const int32_t prototype = c.kind == UIReinforcementCompanyCtrl::kAirstrike ? planes : guns;
  const std::string name = c.kind == UIReinforcementCompanyCtrl::kAirstrike ? "Planes" : "Howitzers";
  // The zone: world (0..300, 0..300).
  hud->SetPlayableZone({{0, 0, 0}, {300, 0, 0}, {300, 0, 300}, {0, 0, 300}});
  Hover(400, 300);
  action::ProviderBase* tool = Activate(c.kind, prototype, true);
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(graphics.markersAlive, 0);
  Hover(400, 300);
  EXPECT_EQ(graphics.markersAlive, 1);
  EXPECT_EQ(graphics.markerKind, c.markerKind);
  EXPECT_FLOAT_EQ(graphics.markerSize, c.size);
  EXPECT_FLOAT_EQ(graphics.markerAt.x, 200.0f);
  EXPECT_FLOAT_EQ(graphics.markerAt.z, 150.0f);
  EXPECT_EQ(hud->GetCursorId(), c.cursor);
  Hover(800, 300);  // world x 400: outside the zone
  EXPECT_EQ(graphics.markersAlive, 0);
  EXPECT_EQ(hud->GetCursorId(), 5);
  // A release outside sends nothing and ends the tool.
  Click(800, 300);
  EXPECT_TRUE(hud->sent.empty());
  EXPECT_EQ(actions->GetCurrentTool(), nullptr);
  EXPECT_FALSE(shop->HasFlag(XWin::kDisabled));

  // Again, released inside.
  Hover(420, 300);
  Activate(c.kind, prototype, true);
  Hover(420, 300);
  EXPECT_EQ(graphics.markersAlive, 1);
  Click(420, 300);
  EXPECT_EQ(graphics.markersAlive, 0);
  EXPECT_EQ(actions->GetCurrentTool(), nullptr);
  ASSERT_EQ(hud->sent.size(), 1u);
  if (c.kind == UIReinforcementCompanyCtrl::kAirstrike) {
    const auto* strike = dynamic_cast<const control::BuyAirstrike*>(hud->sent.front().get());
    ASSERT_NE(strike, nullptr);
    EXPECT_FLOAT_EQ(strike->m_point.x, 210.0f);
    EXPECT_FLOAT_EQ(strike->m_point.y, 150.0f);
    EXPECT_EQ(strike->m_combatantID, 0);
    EXPECT_EQ(strike->m_companyID, -1);
    EXPECT_EQ(strike->m_sPrototypeName, kvString(u"Planes"));
    EXPECT_TRUE(strike->m_bFree);
    EXPECT_TRUE(strike->m_bRandomTrajectory);
  } else {
    const auto* barrage = dynamic_cast<const control::BuyArtillerySupport*>(hud->sent.front().get());
    ASSERT_NE(barrage, nullptr);
    EXPECT_FLOAT_EQ(barrage->m_point.x, 210.0f);
    EXPECT_FLOAT_EQ(barrage->m_point.y, 150.0f);
    EXPECT_EQ(barrage->m_combatantID, 0);
    EXPECT_EQ(barrage->m_sPrototypeName, kvString(u"Howitzers"));
    EXPECT_TRUE(barrage->m_bFree);
  }
  EXPECT_TRUE(Heard("attack_" + name));
  EXPECT_TRUE(shop->HasFlag(XWin::kDisabled));
}

INSTANTIATE_TEST_SUITE_P(AirAndArtillery, SupportTools,
                         testing::Values(SupportCase{UIReinforcementCompanyCtrl::kAirstrike, 1, 21, 60.0f},
                                         SupportCase{UIReinforcementCompanyCtrl::kArtillery, 0, 20, 40.0f}));

}  // namespace
