// The order panel of the player's HUD built from the sample's screen, its companies gathered from
// a battle built by hand and its input injected through the window layer: the buttons following
// the selection and its blink, the move tool started by its button, its hot key and a right press,
// the command it hands to the HUD's road (applied to the battle, the group moves), the keys that
// must not start a tool, Escape and the presses that end one, the right-button scheme, the move
// check table, the rotate tool's heading, the attack's reach and cursors and the ground tool's
// checks.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <set>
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
#include "logic/Combat/Company.h"
#include "logic/Combat/EvaluationQueue.h"
#include "logic/Orders/CompanyOrderCommands.h"
#include "logic/Orders/Group.h"
#include "logic/Orders/OrderBase.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"
#include "logic/Units/WeaponPrototype.h"
#include "tests/Support/TempHome.h"
#include "tests/ZORez/XWin/GuiFixture.h"
#include "tests/ZORez/XWin/ScriptedGuiServices.h"
#include "tests/dsp/Commands/NullGraphics.h"
#include "tests/ui/Gatherers/GathererClock.h"
#include "ui/Gatherers/CompaniesGatherer.h"
#include "ui/Hud/UIActionContainer.h"
#include "ui/Hud/UIActionsAttack.h"
#include "ui/Hud/UIActionsMove.h"
#include "ui/Hud/UIActionsOther.h"
#include "ui/Hud/UIActionsTransport.h"
#include "ui/Hud/UICombatantHuman.h"
#include "ui/Hud/UICountdownButton.h"
#include "ui/Mission/UILayoutProcessor.h"
#include "ui/Mission/UIWaypointCollector.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Script/kvLuaMachine.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XWinMain.h"
#include "zorez/XWin/kvEffect.h"

namespace {

using kv::XWin;
using kv::kvString;
namespace control = logic::cmd::control;

constexpr int32_t kKeyM = 0x32;
constexpr int32_t kKeyEscape = 1;
constexpr int32_t kMoveTool = 0x3000000;
constexpr int32_t kRotateTool = 0x4000000;

// The ground pick: half a world unit per pixel; the marker a controller of its own.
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
  // The ground marker: its kind and size, where it was put, whether it lives.
  struct Marker : dsp::BaseController {
    explicit Marker(PickGraphics& owner) : owner(owner) { ++owner.markersAlive; }
    ~Marker() override { --owner.markersAlive; }
    void SetPosition(const crvVec3* position) override { owner.markerAt = *position; }
    PickGraphics& owner;
  };
  dsp::BaseController* CreateCursorController(int32_t kind, float size, float depth) override {
    if (kind == 2) return nullptr;  // the phantoms' symbols
    markerKind = kind;
    markerSize = size;
    markerDepth = depth;
    return new Marker(*this);
  }
  int32_t markersAlive = 0;
  int32_t markerKind = -1;
  float markerSize = 0.0f;
  float markerDepth = 0.0f;
  crvVec3 markerAt{0.0f, 0.0f, 0.0f};
};

// A HUD that keeps what it sends.
class OrderHud : public UICombatantHuman {
 public:
  OrderHud() : UICombatantHuman(nullptr, 0, 1) {}
  void SendControl(std::unique_ptr<control::ControlBase> command) override { sent.push_back(std::move(command)); }
  std::vector<std::unique_ptr<control::ControlBase>> sent;
};

struct HomeScope : test::TempHomeTest {
  void TestBody() override {}
  void Enter() { SetUp(); }
  void Leave() { TearDown(); }
};

class OrderTools : public test::GuiFixture {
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
    kv::XWinServices::Install(&scripts);
    kv::SubsystemRegistry::RegisterSubsystem(new app::ShortcutManager());
    m_tweakables = dsp::GetGameTweakables();
    graphics.SetInstance(&graphics);
    // Open ground inside a 1024 x 1024 battlefield.
    action::SetGridCellLookup([](float x, float y) { return (x < 0 || y < 0 || x >= 1024 || y >= 1024) ? -1 : 0; });
    rifle.prototypeID = 5;
    rifle.max_range = 80.0f;
    unitPrototype.m_states.emplace_back();
    unitPrototype.m_states.back().m_weapons.emplace_back();
    unitPrototype.m_states.back().m_weapons.back().m_pWeapon = &rifle;
    unitPrototype.m_primaryState = 0;
    auto own = std::make_unique<logic::Combatant>(0);
    auto other = std::make_unique<logic::Combatant>(1);
    own->AddEnemy(1);
    other->AddEnemy(0);
    player = state.AddCombatant(std::move(own));
    enemy = state.AddCombatant(std::move(other));
    // The HUD's first run takes the gatherers' start times from the engine timer's real total:
    // one left far ahead by an earlier test would hold the path gatherer back for the whole test.
    test::StartFreshEngineTimer();
    hud = new OrderHud();
    root->InsertChild(hud, true);
    root->Run();
    hud->SetFocus();
    panel = dynamic_cast<UIActionContainer*>(hud->FindChildByName(kvString(u"group_actions"), false));
    ASSERT_NE(panel, nullptr);
  }
  void TearDown() override {
    action::SetGridCellLookup(nullptr);
    graphics.SetInstance(nullptr);
    dsp::GetGameTweakables() = m_tweakables;
    kv::SubsystemRegistry::ShutdownSubsystem(app::ShortcutManager::Instance());
    GuiFixture::TearDown();
    // The HUD and its previews are gone with the root; the fades they queued go while the back
    // end that made their items still lives.
    dsp::CmdQueue::getInstance()->Clear();
    app::ResetLocalization();
    resources.SetInstance(nullptr);
    home.Leave();
  }

  // A company of the combatant at (x, y) facing +y, of one unit of the prototype (the fixture's
  // when none is given); its id. The gatherer takes it at once.
  int32_t AddCompany(int32_t combatant, float x, float y, logic::UnitPrototype* prototype = nullptr,
                     float heading = std::numbers::pi_v<float> / 2) {
    auto company = std::make_unique<logic::Company>();
    company->m_regularUnitCount = 1;
    const int32_t id = state.AddCompany(std::move(company), combatant, -1);
    auto unit = std::make_unique<logic::Unit>();
    unit->m_pPrototype = prototype != nullptr ? prototype : &unitPrototype;
    unit->m_HP = unit->m_pPrototype->max_HP;
    unit->m_position = {x, y, heading};
    state.AddUnit(std::move(unit), id);
    Gather();
    return id;
  }
  void RightPress(int32_t x, int32_t y) {
    buttons[1] = 0x80;
    Mouse(4, x, y);
  }
  void RightRelease(int32_t x, int32_t y) {
    buttons[1] = 0;
    Mouse(4, x, y);
  }
  void Gather() {
    hud->GetGatherers().GetCompanies().Gather(state);
    hud->GetGatherers().GetCombatProperties().Gather(state);
  }
  // The cursor on the enemy company at the screen point.
  void HoverCompany(int32_t company, int32_t combatant, int32_t x, int32_t y) {
    Hover(x, y);
    CursorTargetInfo& target = hud->GetCursorTarget();
    target.m_companyID = company;
    target.m_combatantID = combatant;
    target.m_entityID = target.m_foundEntityID = 7;
  }
  void Select(std::vector<int32_t> ids) {
    hud->SelectCompanies(ids);
    panel->Refresh();
  }
  // The cursor over open ground at the screen point (the world point half of it).
  void Hover(int32_t x, int32_t y) {
    CursorTargetInfo& target = hud->GetCursorTarget();
    target.SetCursorPoint(float(x) * 0.5f, float(y) * 0.5f, false);
    target.m_gridCell = 0;
    target.m_companyID = target.m_combatantID = target.m_entityID = target.m_foundEntityID = -1;
    MoveMouse(x, y);
    root->Run();
  }
  XWin* Button(const char16_t* name) { return hud->FindChildByName(kvString(name), false); }
  bool Shown(const char16_t* name) {
    XWin* button = Button(name);
    return button != nullptr && button->HasFlag(XWin::kVisible);
  }
  void ClickButton(const char16_t* name) {
    XWin* button = Button(name);
    ASSERT_NE(button, nullptr);
    const kv::XRect& r = button->GetRect();
    const int32_t x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    MoveMouse(x, y);
    Press(x, y);
    Release(x, y);
  }
  const control::MoveCompaniesToPoint* OnlyMove() {
    EXPECT_EQ(hud->sent.size(), 1u);
    if (hud->sent.size() != 1) return nullptr;
    return dynamic_cast<const control::MoveCompaniesToPoint*>(hud->sent.front().get());
  }
  // Applies the one sent command to the battle; the type of the company's group's current order.
  int32_t OrderTypeAfterApply(int32_t company) {
    EXPECT_EQ(hud->sent.size(), 1u);
    if (hud->sent.empty()) return -1;
    hud->sent.front()->Apply(state);
    const logic::Group* group = state.GetGroup(state.GetCompany(company)->m_groupID);
    if (group == nullptr || group->currentOrder() == nullptr) return -1;
    return group->currentOrder()->getTypeId();
  }

  HomeScope home;
  PickGraphics graphics;
  kv::kvResourceManager resources;
  kv::kvLuaMachine machine;
  test::ScriptedGuiServices scripts;
  dsp::GameTweakables m_tweakables;
  logic::CombatState state;
  logic::UnitWeaponInfo rifle;
  logic::UnitPrototype unitPrototype;
  int32_t player = -1;
  int32_t enemy = -1;
  OrderHud* hud = nullptr;
  UIActionContainer* panel = nullptr;
};

TEST_F(OrderTools, NothingSelectedShowsNoButtonAndTheFirstPanelBlinks) {
  Select({});
  EXPECT_FALSE(Shown(u"actionMove"));
  EXPECT_FALSE(Shown(u"actionRotate"));
  XWin* first = Button(u"abilities_panel0");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first->GetEffect(), nullptr);
  EXPECT_FLOAT_EQ(first->GetEffect()->GetBegin(), 1.0f);
  EXPECT_FLOAT_EQ(first->GetEffect()->GetEnd(), 0.0f);
  EXPECT_FLOAT_EQ(first->GetEffect()->GetDuration(), 0.8f);
  EXPECT_EQ(panel->GetCursorTool(), nullptr);
  // Its next frame makes the default tool, the last in the walk, the one that shapes the cursor:
  // over the ground with nothing selected, the plain arrow.
  hud->SetCursorId(5);
  Hover(400, 300);
  ASSERT_NE(panel->GetCursorTool(), nullptr);
  EXPECT_EQ(panel->GetCursorTool()->GetTypeCode(), 0x1000000);
  EXPECT_NE(dynamic_cast<action::DefaultActions*>(panel->GetCursorTool()), nullptr);
  EXPECT_EQ(hud->GetCursorId(), 0);
}

// A refresh writes the buttons and panels once: one that changes nothing shows or hides nothing
// and lets the first panel's blink go on, even one faded out, which stays hidden; a changed
// selection still shows its buttons, and one gone hides them and blinks again.
TEST_F(OrderTools, ARefreshChangesOnlyWhatChangedAndTheSameBlinkGoesOn) {
  const int32_t a = AddCompany(player, 100, 100);
  XWin* first = Button(u"abilities_panel0");
  ASSERT_NE(first, nullptr);
  Select({a});
  ASSERT_TRUE(Shown(u"actionMove"));
  EXPECT_FALSE(Button(u"actionMove")->HasFlag(XWin::kDisabled));
  EXPECT_EQ(Button(u"actionMove")->GetTag(), kMoveTool | 0x40001);
  EXPECT_EQ(first->GetEffect(), nullptr);
  EXPECT_TRUE(first->HasFlag(XWin::kVisible));
  EXPECT_FALSE(Shown(u"actiontime_panel"));
  uint64_t shapes = XWin::GetShapeEpoch();
  panel->Refresh();
  EXPECT_EQ(XWin::GetShapeEpoch(), shapes) << "the same buttons shown again";
  EXPECT_TRUE(Shown(u"actionMove"));
  EXPECT_FALSE(Button(u"actionMove")->HasFlag(XWin::kDisabled));
  EXPECT_EQ(panel->GetHotKeys().count(kKeyM), 1u);

  // The selection gone: the buttons hide and the first panel blinks from full.
  Select({});
  EXPECT_FALSE(Shown(u"actionMove"));
  EXPECT_TRUE(Button(u"actionMove")->HasFlag(XWin::kDisabled));
  EXPECT_EQ(panel->GetHotKeys().count(kKeyM), 0u);
  const kv::kvEffect* blink = first->GetEffect();
  ASSERT_NE(blink, nullptr);
  EXPECT_TRUE(first->HasFlag(XWin::kVisible));
  shapes = XWin::GetShapeEpoch();
  panel->Refresh();
  EXPECT_EQ(first->GetEffect(), blink) << "the same blink goes on";
  EXPECT_TRUE(first->HasFlag(XWin::kVisible));
  EXPECT_EQ(XWin::GetShapeEpoch(), shapes) << "nothing shown or hidden";
  // Faded out, the frame's run hides the panel; a refresh leaves it so.
  scripts.now += 1.0f;
  root->Run();
  EXPECT_FALSE(first->HasFlag(XWin::kVisible));
  shapes = XWin::GetShapeEpoch();
  panel->Refresh();
  EXPECT_FALSE(first->HasFlag(XWin::kVisible));
  EXPECT_EQ(first->GetEffect(), blink);
  EXPECT_EQ(XWin::GetShapeEpoch(), shapes);

  // Selected again: shown again, the blink gone.
  Select({a});
  EXPECT_TRUE(Shown(u"actionMove"));
  EXPECT_EQ(first->GetEffect(), nullptr);
  EXPECT_TRUE(first->HasFlag(XWin::kVisible));
}

TEST_F(OrderTools, TheMoveButtonCarriesItsCodeAndHotKeyHint) {
  const int32_t a = AddCompany(player, 100, 100);
  Select({a});
  ASSERT_TRUE(Shown(u"actionMove"));
  EXPECT_EQ(Button(u"actionMove")->GetTag(), kMoveTool | 0x40001);
  const char16_t* hint = dynamic_cast<kv::XWinLua*>(Button(u"actionMove"))->GetHint({0, 0});
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(kvString(hint), kvString(u"Move (M)"));
  // A second binding keeps one suffix.
  Select({a});
  EXPECT_EQ(kvString(dynamic_cast<kv::XWinLua*>(Button(u"actionMove"))->GetHint({0, 0})), kvString(u"Move (M)"));
  EXPECT_EQ(panel->GetHotKeys().count(kKeyM), 1u);
  // The first panel no longer blinks once a button is bound.
  EXPECT_EQ(Button(u"abilities_panel0")->GetEffect(), nullptr);
}

// The move road three ways: one command with the company, the ground point, no flags; applied,
// the company's group moves (order type 3).
enum class Start { Button, HotKey, RightPress };
class MoveRoad : public OrderTools, public testing::WithParamInterface<Start> {};

TEST_P(MoveRoad, OneMoveWithTheClickedPointAndTheGroupMoves) {
  const int32_t a = AddCompany(player, 100, 100);
  Select({a});
  Hover(400, 300);
  switch (GetParam()) {
    case Start::Button:
      ClickButton(u"actionMove");
      break;
    case Start::HotKey:
      Key(kKeyM, true);
      Key(kKeyM, false);
      break;
    case Start::RightPress:
      break;
  }
  if (GetParam() != Start::RightPress) {
    ASSERT_NE(panel->GetCurrentTool(), nullptr);
    EXPECT_EQ(panel->GetCurrentTool()->GetTypeCode(), kMoveTool);
    EXPECT_EQ(panel->GetLevel(), 1);
    Hover(400, 300);
    Press(400, 300);
    Release(400, 300);
  } else {
    RightPress(400, 300);
    ASSERT_NE(panel->GetCurrentTool(), nullptr);
    EXPECT_EQ(panel->GetLevel(), 0);
    RightRelease(400, 300);
  }
  EXPECT_EQ(panel->GetCurrentTool(), nullptr);
  const control::MoveCompaniesToPoint* move = OnlyMove();
  ASSERT_NE(move, nullptr);
  EXPECT_EQ(std::vector<int32_t>(move->m_companies.begin(), move->m_companies.end()), std::vector<int32_t>{a});
  EXPECT_NEAR(move->m_layout.getX(), 200.0f, 0.01f);
  EXPECT_NEAR(move->m_layout.getY(), 150.0f, 0.01f);
  ASSERT_NE(move->m_layout.getShape(a), nullptr);
  EXPECT_FALSE(move->m_bIgnoreEnemies);
  EXPECT_FALSE(move->m_bIgnoreCommonSpeed);
  EXPECT_FALSE(move->IsProlonged());
  EXPECT_EQ(OrderTypeAfterApply(a), 3);
}

INSTANTIATE_TEST_SUITE_P(ThreeWays, MoveRoad, testing::Values(Start::Button, Start::HotKey, Start::RightPress));

TEST_F(OrderTools, HotKeysWithAModifierOrDuringAToolDoNothing) {
  const int32_t a = AddCompany(player, 100, 100);
  Select({a});
  Hover(400, 300);
  EXPECT_EQ(panel->OnHotKey(kKeyM, 0x01, true), 1);
  EXPECT_EQ(panel->GetCurrentTool(), nullptr);
  EXPECT_EQ(panel->OnHotKey(kKeyM, 0, false), 1);
  EXPECT_EQ(panel->GetCurrentTool(), nullptr);
  EXPECT_EQ(panel->OnHotKey(kKeyM, 0, true), 0);
  ASSERT_NE(panel->GetCurrentTool(), nullptr);
  action::ProviderBase* tool = panel->GetCurrentTool();
  EXPECT_EQ(panel->OnHotKey(kKeyM, 0, true), 1);
  EXPECT_EQ(panel->GetCurrentTool(), tool);
}

TEST_F(OrderTools, EscapeEndsTheToolAndIsConsumed) {
  const int32_t a = AddCompany(player, 100, 100);
  Select({a});
  Hover(400, 300);
  ClickButton(u"actionMove");
  ASSERT_NE(panel->GetCurrentTool(), nullptr);
  EXPECT_EQ(panel->onKeyDown(kKeyEscape, 0), 0);
  EXPECT_EQ(panel->GetCurrentTool(), nullptr);
  EXPECT_EQ(panel->GetLevel(), 0);
  EXPECT_TRUE(hud->sent.empty());
}

TEST_F(OrderTools, APressOverTheInterfaceEndsTheTool) {
  const int32_t a = AddCompany(player, 100, 100);
  Select({a});
  Hover(400, 300);
  ClickButton(u"actionMove");
  ASSERT_NE(panel->GetCurrentTool(), nullptr);
  // The menu button is interface, not battlefield.
  XWin* menu = Button(u"btnMenu");
  ASSERT_NE(menu, nullptr);
  const kv::XRect& r = menu->GetRect();
  panel->PressTool({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  EXPECT_EQ(panel->GetCurrentTool(), nullptr);
  EXPECT_TRUE(hud->sent.empty());
}

TEST_F(OrderTools, InTheRightButtonSchemeALeftPressCancels) {
  dsp::GetGameTweakables().PERVERTED_MOUSE_BUTTONS = 1;
  const int32_t a = AddCompany(player, 100, 100);
  Select({a});
  Hover(400, 300);
  ClickButton(u"actionMove");
  ASSERT_NE(panel->GetCurrentTool(), nullptr);
  Press(400, 300);
  EXPECT_EQ(panel->GetCurrentTool(), nullptr);
  EXPECT_TRUE(hud->sent.empty());
}

TEST_F(OrderTools, OfTwoCompaniesOnlyTheOneThatCanMoveIsOrdered) {
  const int32_t a = AddCompany(player, 100, 100);
  const int32_t b = AddCompany(player, 120, 100);
  state.GetCompany(b)->m_companyState = action::kInFortification;
  Gather();
  Select({b, a});
  ASSERT_TRUE(Shown(u"actionMove"));
  Hover(400, 300);
  ClickButton(u"actionMove");
  Hover(400, 300);
  Press(400, 300);
  Release(400, 300);
  const control::MoveCompaniesToPoint* move = OnlyMove();
  ASSERT_NE(move, nullptr);
  EXPECT_EQ(std::vector<int32_t>(move->m_companies.begin(), move->m_companies.end()), std::vector<int32_t>{a});
}

TEST_F(OrderTools, PassengersOfOneTransportOrderTheTransport) {
  const int32_t truck = AddCompany(player, 100, 100);
  const int32_t p1 = AddCompany(player, 100, 100);
  const int32_t p2 = AddCompany(player, 100, 100);
  for (const int32_t p : {p1, p2}) {
    state.GetCompany(p)->m_companyState = action::kPassenger;
    state.GetCompany(p)->m_transportCompany = truck;
  }
  Gather();
  // Selecting the passengers brings their transport into the selection, after them.
  Select({p1, p2});
  ASSERT_EQ(hud->GetSelection(), (std::vector<int32_t>{p1, p2, truck}));
  auto* move = dynamic_cast<action::Move*>(panel->FindTool(kMoveTool));
  ASSERT_NE(move, nullptr);
  std::vector<int32_t> ordered;
  move->GetOrderedCompanies(ordered, 1);
  // Each riding passenger orders the transport in its place, then the transport itself.
  EXPECT_EQ(ordered, (std::vector<int32_t>{truck, truck, truck}));
  Hover(400, 300);
  ClickButton(u"actionMove");
  ASSERT_NE(move->preview(), nullptr);
  EXPECT_EQ(move->preview()->GetLayout().getCompanyIds(), std::vector<int32_t>{truck});
  Hover(400, 300);
  Press(400, 300);
  Release(400, 300);
  const control::MoveCompaniesToPoint* order = OnlyMove();
  ASSERT_NE(order, nullptr);
  // The command lists the selected companies that pass the move check; the layout holds the
  // transport's shape alone.
  EXPECT_EQ(std::vector<int32_t>(order->m_companies.begin(), order->m_companies.end()),
            (std::vector<int32_t>{p1, p2, truck}));
  EXPECT_NE(order->m_layout.getShape(truck), nullptr);
  EXPECT_EQ(order->m_layout.getShape(p1), nullptr);
  EXPECT_EQ(order->m_layout.getShape(p2), nullptr);
}

// A tool whose entries say per company what it offers: the move button kept alone or not, the
// rotate button with the company's countdown.
class OfferingTool : public action::ProviderBase {
 public:
  int32_t GetTypeCode() const override { return 0x3000000; }
  int32_t doAction(int32_t, int32_t, int32_t) override { return action::kNotHandled; }
  void CollectButtons(const gatherer::CompanyInfo* record, ActionButtonList& entries, int32_t level) override {
    if (record == nullptr || level != 0) return;
    if (offersMove.count(record->companyID) != 0) {
      ActionButtonEntry entry;
      entry.key = 0x40001;
      entry.keepAlone = false;
      entry.name = kvString(u"actionMove");
      entries.push_back(entry);
    }
    ActionButtonEntry rotate;
    rotate.key = 0x40002;
    rotate.name = kvString(u"actionRotate");
    rotate.remaining = float(record->companyID);
    rotate.total = 10.0f * float(record->companyID);
    rotate.hotKey = 0x14;
    entries.push_back(rotate);
  }
  std::set<int32_t> offersMove;
};

TEST_F(OrderTools, AnEntryNotKeptAloneNeedsEverySelectedCompany) {
  const int32_t a = AddCompany(player, 100, 100);
  const int32_t b = AddCompany(player, 120, 100);
  hud->SelectCompanies({a, b});
  OfferingTool tool;
  tool.SetOwner(hud);
  tool.offersMove = {a};
  panel->ResetButtons();
  panel->BindActionButtons(tool);
  EXPECT_FALSE(Shown(u"actionMove"));
  EXPECT_TRUE(Shown(u"actionRotate"));
  EXPECT_EQ(tool.available, 1);
  // The merged countdown of a key: the greatest values.
  ASSERT_EQ(panel->GetHotKeys().count(0x14), 1u);
  EXPECT_FLOAT_EQ(panel->GetHotKeys().at(0x14).remaining, float(std::max(a, b)));
  tool.offersMove = {a, b};
  panel->ResetButtons();
  panel->BindActionButtons(tool);
  EXPECT_TRUE(Shown(u"actionMove"));
  EXPECT_EQ(Button(u"actionMove")->GetTag(), 0x3040001);
}

TEST_F(OrderTools, ControlShowsTheAbsoluteMoveAndItsFlag) {
  const int32_t a = AddCompany(player, 100, 100);
  Select({a});
  Key(0x1D, true);
  EXPECT_TRUE(Shown(u"actionMoveAbsolute"));
  EXPECT_FALSE(Shown(u"actionMove"));
  Key(0x1D, false);
  EXPECT_TRUE(Shown(u"actionMove"));
  EXPECT_FALSE(Shown(u"actionMoveAbsolute"));
}

// A boarding company moves only with Shift held: holding either Shift key while idle rebuilds the
// panel at once, and so does letting it go.
TEST_F(OrderTools, EitherShiftKeyWhileIdleRebuildsThePanel) {
  const int32_t a = AddCompany(player, 100, 100);
  state.GetCompany(a)->m_companyState = action::kBoarding;
  Gather();
  Select({a});
  for (const int32_t shift : {0x2A, 0x36}) {
    SCOPED_TRACE(shift == 0x2A ? "left Shift" : "right Shift");
    EXPECT_FALSE(Shown(u"actionMove"));
    Key(shift, true);
    EXPECT_TRUE(Shown(u"actionMove"));
    EXPECT_EQ(panel->GetCurrentTool(), nullptr);
    Key(shift, false);
    EXPECT_FALSE(Shown(u"actionMove"));
  }
}

// The move check: (company state, interface flags, transport, Shift, kind) -> allowed.
TEST(MoveCanOrder, Table) {
  struct Row {
    uint32_t state;
    int32_t flags;
    int32_t transport;
    int32_t unitClass;
    int32_t kind;
    bool expected;
  };
  const Row rows[] = {
      {0, 0, -1, 2, 1, true},                               // free on the ground
      {0, 0, -1, 2, 0, true},                               // kind 0 counts as 1
      {0, 0, -1, 2, 2, false},                              // kind 2 has no bit 1
      {0, 0, -1, 2 | action::kFixedB, 1, false},            // fixed in place
      {0, 0x20, -1, 2 | action::kFixedB, 1, true},          // fixed but aboard
      {action::kInFortification, 0, -1, 2, 1, false},      // in a fortification
      {0, 0, 7, 2, 1, false},                               // has a transport: needs Shift
      {action::kBoarding, 0, -1, 2, 1, false},              // boarding: needs Shift
      {action::kBoarding | action::kCarrier, 0, -1, 2, 1, true},  // a carrier never needs Shift
      {action::kPassenger, 0x10, 7, 2, 1, true},           // riding
  };
  action::Move move;
  for (const Row& row : rows) {
    logic::UnitPrototype unit;
    unit.unit_class = row.unitClass;
    gatherer::CompanyInfo record;
    record.companyState = row.state;
    record.flags = row.flags;
    record.transportCompanyID = row.transport;
    record.unitPrototype = &unit;
    EXPECT_EQ(move.CanOrder(record, row.kind), row.expected) << std::hex << row.state << " " << row.flags;
  }
}

TEST(MovePassability, TheCellBitsOfTheThreeClasses) {
  EXPECT_TRUE(action::IsPassableForClass(1, 0x2));
  EXPECT_FALSE(action::IsPassableForClass(1, 0x1));
  EXPECT_TRUE(action::IsPassableForClass(1, 0x1 | 0x800000));
  EXPECT_FALSE(action::IsPassableForClass(3, 0x4));
  EXPECT_TRUE(action::IsPassableForClass(4, 0x7));
}

TEST_F(OrderTools, WithTheDefaultStickyTimeEveryReleaseCommits) {
  ASSERT_EQ(dsp::GetGameTweakables().phantom_time_to_sticky.load(), 1000000);
  const int32_t a = AddCompany(player, 100, 100);
  Select({a});
  Hover(400, 300);
  ClickButton(u"actionMove");
  Hover(400, 300);
  Press(400, 300);
  scripts.now += 30.0f;
  Release(400, 300);
  EXPECT_EQ(hud->sent.size(), 1u);
}

TEST_F(OrderTools, ARightPressOnAnOwnSelectedCompanyRotatesIt) {
  const int32_t a = AddCompany(player, 100, 100);
  Select({a});
  Hover(200, 200);
  CursorTargetInfo& target = hud->GetCursorTarget();
  target.m_companyID = a;
  target.m_combatantID = player;
  target.m_entityID = target.m_foundEntityID = 5;
  RightPress(200, 200);
  ASSERT_NE(panel->GetCurrentTool(), nullptr);
  EXPECT_EQ(panel->GetCurrentTool()->GetTypeCode(), kRotateTool);
  root->Run();
  // A drag towards +x turns the company to heading 0.
  MoveMouse(300, 200);
  root->Run();
  RightRelease(300, 200);
  ASSERT_EQ(hud->sent.size(), 1u);
  const auto* rotate = dynamic_cast<const control::RotateCompanies*>(hud->sent.front().get());
  ASSERT_NE(rotate, nullptr);
  EXPECT_NEAR(rotate->m_fDirection, 0.0f, 1e-4f);
  EXPECT_EQ(std::vector<int32_t>(rotate->m_companies.begin(), rotate->m_companies.end()), std::vector<int32_t>{a});
}

// The tool starts from the selection's mean heading taken round the circle: 179 and -179 degrees
// face 180 together (the plain average, 0, would turn both companies about), and headings on
// either side of 0 still average to what lies between them.
TEST_F(OrderTools, TheRotateToolStartsFromTheCircularMeanOfTheHeadings) {
  constexpr float kDegree = std::numbers::pi_v<float> / 180.0f;
  const struct {
    float first, second, mean;
  } cases[] = {{179.0f, -179.0f, 180.0f}, {10.0f, -30.0f, -10.0f}, {90.0f, 90.0f, 90.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    const int32_t a = AddCompany(player, 100, 100, nullptr, c.first * kDegree);
    const int32_t b = AddCompany(player, 120, 100, nullptr, c.second * kDegree);
    Select({a, b});
    Hover(200, 200);
    CursorTargetInfo& target = hud->GetCursorTarget();
    target.m_companyID = a;
    target.m_combatantID = player;
    target.m_entityID = target.m_foundEntityID = 5;
    RightPress(200, 200);
    auto* tool = dynamic_cast<action::MoveBase*>(panel->GetCurrentTool());
    ASSERT_NE(tool, nullptr);
    ASSERT_EQ(tool->GetTypeCode(), kRotateTool);
    ASSERT_NE(tool->preview(), nullptr);
    const float angle = tool->preview()->GetLayout().getAngle();
    // The difference taken round the circle, so that 180 and -180 are one heading.
    const float off = std::remainder(angle - c.mean * kDegree, 2.0f * std::numbers::pi_v<float>);
    EXPECT_NEAR(off, 0.0f, 1e-3f) << angle / kDegree;
    RightRelease(200, 200);
    hud->sent.clear();
  }
}

TEST_F(OrderTools, ARightPressOnAnEnemyAttacksIt) {
  const int32_t a = AddCompany(player, 100, 100);
  const int32_t e = AddCompany(enemy, 200, 150);
  Select({a});
  HoverCompany(e, enemy, 400, 300);
  RightPress(400, 300);
  ASSERT_NE(panel->GetCurrentTool(), nullptr);
  EXPECT_EQ(panel->GetCurrentTool()->GetTypeCode(), 0x5000000);
  root->Run();
  RightRelease(400, 300);
  ASSERT_EQ(hud->sent.size(), 1u);
  const auto* attack = dynamic_cast<const control::AttackEnemy*>(hud->sent.front().get());
  ASSERT_NE(attack, nullptr);
  EXPECT_EQ(std::vector<int32_t>(attack->m_companies.begin(), attack->m_companies.end()), std::vector<int32_t>{a});
  EXPECT_EQ(std::vector<int32_t>(attack->m_enemies.begin(), attack->m_enemies.end()), std::vector<int32_t>{e});
  EXPECT_FALSE(attack->m_bLeaveFortification);
  EXPECT_EQ(OrderTypeAfterApply(a), 4);
}

TEST_F(OrderTools, ADragOf26PixelsFromAnEnemyMovesInstead) {
  const int32_t a = AddCompany(player, 100, 100);
  const int32_t e = AddCompany(enemy, 200, 150);
  Select({a});
  HoverCompany(e, enemy, 400, 300);
  RightPress(400, 300);
  root->Run();
  Hover(426, 300);
  root->Run();
  RightRelease(426, 300);
  ASSERT_EQ(hud->sent.size(), 1u);
  EXPECT_NE(dynamic_cast<const control::MoveCompaniesToPoint*>(hud->sent.front().get()), nullptr);
  EXPECT_EQ(panel->GetCurrentTool(), nullptr);
}

TEST_F(OrderTools, ADragOf25PixelsStillAttacks) {
  const int32_t a = AddCompany(player, 100, 100);
  const int32_t e = AddCompany(enemy, 200, 150);
  Select({a});
  HoverCompany(e, enemy, 400, 300);
  RightPress(400, 300);
  root->Run();
  HoverCompany(e, enemy, 425, 300);
  RightRelease(425, 300);
  ASSERT_EQ(hud->sent.size(), 1u);
  EXPECT_NE(dynamic_cast<const control::AttackEnemy*>(hud->sent.front().get()), nullptr);
}

TEST_F(OrderTools, CompaniesWhoseCountdownRunsAreLeftOutOfTheAttack) {
  logic::UnitWeaponInfo launcher;
  launcher.prototypeID = 6;
  launcher.reload_time = 30000;
  logic::UnitPrototype rocket;
  rocket.unit_class = 3 | action::kCountdownWeapon | action::kGroundCountdown;
  rocket.m_states.emplace_back();
  rocket.m_states.back().m_weapons.emplace_back();
  rocket.m_states.back().m_weapons.back().m_pWeapon = &launcher;
  rocket.m_primaryState = 0;
  const int32_t a = AddCompany(player, 100, 100);
  const int32_t e = AddCompany(enemy, 200, 150);
  const int32_t r = state.AddCompany(std::make_unique<logic::Company>(), player, -1);
  auto unit = std::make_unique<logic::Unit>();
  unit->m_pPrototype = &rocket;
  logic::WeaponData record;
  record.pWeaponSet = &rocket.m_states.back().m_weapons.back();
  record.startCountdownTime = 40000;
  unit->m_WeaponsData.push_back(record);
  state.AddUnit(std::move(unit), r);
  state.m_evaluationQueue->RunUntil(50000);
  Gather();
  hud->GetGatherers().GetCountdowns().Gather(state);
  float duration = 0.0f, remaining = 0.0f;
  ASSERT_TRUE(hud->GetGatherers().GetCountdowns().GetCountdown(r, 1, duration, remaining));

  Select({r, a});
  EXPECT_TRUE(Shown(u"actionAttack"));  // the button asks kind 1, which the countdown does not stop
  HoverCompany(e, enemy, 400, 300);
  RightPress(400, 300);
  root->Run();
  RightRelease(400, 300);
  ASSERT_EQ(hud->sent.size(), 1u);
  const auto* attack = dynamic_cast<const control::AttackEnemy*>(hud->sent.front().get());
  ASSERT_NE(attack, nullptr);
  EXPECT_EQ(std::vector<int32_t>(attack->m_companies.begin(), attack->m_companies.end()), std::vector<int32_t>{a});

  // The rocket company alone: no company can attack, nothing is sent.
  hud->sent.clear();
  Select({r});
  HoverCompany(e, enemy, 400, 300);
  RightPress(400, 300);
  root->Run();
  RightRelease(400, 300);
  EXPECT_TRUE(hud->sent.empty());
  EXPECT_EQ(panel->GetCurrentTool(), nullptr);
}

TEST_F(OrderTools, TheAttackTargetSurvivesAQuarterOfATenthOfASecondOffTheEnemy) {
  const int32_t a = AddCompany(player, 100, 100);
  const int32_t e = AddCompany(enemy, 200, 150);
  Select({a});
  action::Attack attack;
  attack.SetOwner(hud);
  HoverCompany(e, enemy, 400, 300);
  ASSERT_TRUE(attack.IsDefaultAtCursor());
  Hover(500, 300);
  scripts.now += 0.02f;
  EXPECT_TRUE(attack.IsDefaultAtCursor());
  EXPECT_EQ(attack.target, e);
  scripts.now += 0.01f;
  EXPECT_FALSE(attack.IsDefaultAtCursor());
  EXPECT_EQ(attack.target, -1);
}

TEST_F(OrderTools, AnOwnCompanyUnderTheCursorIsNoTarget) {
  const int32_t a = AddCompany(player, 100, 100);
  const int32_t b = AddCompany(player, 150, 100);
  Select({a});
  action::Attack attack;
  attack.SetOwner(hud);
  scripts.now += 1.0f;
  HoverCompany(b, player, 400, 300);
  EXPECT_FALSE(attack.IsDefaultAtCursor());
}

TEST_F(OrderTools, TheGroundMarkerComesOnTheFirstValidFrameAndGoesOverAnInvalidPoint) {
  unitPrototype.unit_class = 3 | action::kAttacksGround;
  const int32_t a = AddCompany(player, 100, 100);
  Select({a});
  ASSERT_TRUE(Shown(u"actionAttackGround"));
  Hover(400, 300);
  ClickButton(u"actionAttackGround");
  ASSERT_NE(panel->GetCurrentTool(), nullptr);
  EXPECT_EQ(graphics.markersAlive, 0);
  Hover(400, 300);
  EXPECT_EQ(graphics.markersAlive, 1);
  EXPECT_EQ(graphics.markerKind, 0);
  EXPECT_FLOAT_EQ(graphics.markerSize, 35.0f);
  EXPECT_FLOAT_EQ(graphics.markerAt.x, 200.0f);
  EXPECT_FLOAT_EQ(graphics.markerAt.z, 150.0f);
  EXPECT_EQ(hud->GetCursorId(), 18);
  hud->GetCursorTarget().m_gridCell = -1;
  root->Run();
  EXPECT_EQ(graphics.markersAlive, 0);
  EXPECT_EQ(hud->GetCursorId(), 5);
  Hover(420, 300);
  EXPECT_EQ(graphics.markersAlive, 1);
  Press(420, 300);
  Release(420, 300);
  EXPECT_EQ(graphics.markersAlive, 0);
  ASSERT_EQ(hud->sent.size(), 1u);
  const auto* ground = dynamic_cast<const control::AttackGround*>(hud->sent.front().get());
  ASSERT_NE(ground, nullptr);
  EXPECT_FLOAT_EQ(ground->m_point.x, 210.0f);
  EXPECT_FLOAT_EQ(ground->m_point.y, 150.0f);
}

TEST_F(OrderTools, TheMoveCursorFollowsControl) {
  const int32_t a = AddCompany(player, 100, 100);
  Select({a});
  Hover(400, 300);
  ClickButton(u"actionMove");
  Hover(400, 300);
  EXPECT_EQ(hud->GetCursorId(), 6);
  Key(0x1D, true);
  root->Run();
  EXPECT_EQ(hud->GetCursorId(), 7);
  Key(0x1D, false);
  hud->GetCursorTarget().m_gridCell = -1;
  root->Run();
  EXPECT_EQ(hud->GetCursorId(), 5);
}

// A display item at a fixed map point (x, y), which it shows at the display point (y, x).
class PlacedItem : public dsp::BaseController {
 public:
  PlacedItem(float x, float y) : m_x(x), m_y(y) {}
  void GetPosition2D(float* a, float* b) override {
    *a = m_y;
    *b = m_x;
  }

 private:
  float m_x;
  float m_y;
};

TEST_F(OrderTools, TheMoveCursorWarnsWithinAnEnemyWeaponsReach) {
  // Registered prototypes: the display names its units by prototype index.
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
  auto ownKind = std::make_unique<logic::UnitPrototype>();
  ownKind->unit_class = 2;
  const logic::UnitPrototype* ownPrototype = logic::RegisterUnitPrototype(std::move(ownKind));
  ASSERT_TRUE(enemyPrototype != nullptr && ownPrototype != nullptr);

  const int32_t a = AddCompany(player, 100, 100);
  const int32_t e = AddCompany(enemy, 300, 150);
  // The cursor target refreshes from the display's units at a pace of the unscaled clock: held
  // still, so that no refresh between a hover and its check (on a slow machine) replaces the
  // hovered point's grid cell with the battle's, which this test has none of.
  gatherer_test::TestClock clock;
  dsp::CmdDispatcher display;
  display.SetInstance(&display);
  const auto place = [&](int32_t id, int32_t company, int32_t combatant, const logic::UnitPrototype* kind, float x, float y) {
    auto entity = std::make_unique<dsp::UnitEntity>();
    entity->m_companyID = company;
    entity->m_combatantID = combatant;
    entity->m_prototypeID = kind->prototypeID;
    delete entity->SetItemController(new PlacedItem(x, y));
    ASSERT_NE(display.AddUnitEntity(std::move(entity), id), nullptr);
  };
  place(1, a, player, ownPrototype, 100.0f, 100.0f);
  place(2, e, enemy, enemyPrototype, 300.0f, 150.0f);
  Select({a});
  Hover(400, 300);  // (200, 150): 100 from the enemy
  ClickButton(u"actionMove");
  Hover(400, 300);
  EXPECT_EQ(hud->GetCursorId(), 6);
  Hover(450, 300);  // (225, 150): 75 from the enemy, within its 80 and the 5 of margin
  EXPECT_EQ(hud->GetCursorId(), 13);
  Key(0x1D, true);
  root->Run();
  EXPECT_EQ(hud->GetCursorId(), 14);
  Key(0x1D, false);
  panel->EndTool();
  display.DestroyEntities();
  display.SetInstance(nullptr);
}

// The attack's reach assessment over the display's units (0 every counted unit can hit the
// target, 1 some, 2 none) and the attack cursor it picks, without and with Control. A unit that
// moves can close in; a fixed one, or one in a fortification, hits only within its weapon's range.
// Passengers are left out, and so are countdown weapons unless all units count (the cursor's
// assessment does not count them). Infantry weighs 32/7 of any other unit; since every
// weight is 1 or more, the weights decide between the same three answers as the counts would.
TEST_F(OrderTools, TheAttackReachAndTheCursorsItPicks) {
  EXPECT_FLOAT_EQ(action::Attack::kInfantryWeight, 32.0f / 7.0f);
  // The store keeps one prototype per name, for the whole run: each kind needs a name of its own.
  auto gun = std::make_unique<logic::UnitWeaponInfo>();
  gun->name = kvString(u"reach test gun");
  gun->max_range = 80.0f;
  gun->direct_damage[0] = 10;
  const logic::UnitWeaponInfo* hitting = logic::RegisterWeaponPrototype(std::move(gun));
  auto blank = std::make_unique<logic::UnitWeaponInfo>();
  blank->name = kvString(u"reach test blank");
  const logic::UnitWeaponInfo* harmless = logic::RegisterWeaponPrototype(std::move(blank));
  const auto kind = [](const char16_t* name, int32_t unitClass, const logic::UnitWeaponInfo* weapon) {
    auto prototype = std::make_unique<logic::UnitPrototype>();
    prototype->name = kvString(name);
    prototype->unit_class = unitClass;
    prototype->m_states.emplace_back();
    prototype->m_states.back().m_weapons.emplace_back();
    prototype->m_states.back().m_weapons.back().m_pWeapon = weapon;
    prototype->m_primaryState = 0;
    return logic::RegisterUnitPrototype(std::move(prototype));
  };
  enum Kind { kRifles, kTank, kFixedGun, kDugInGun, kMortar, kUnarmedRifles };
  const logic::UnitPrototype* kinds[] = {kind(u"reach test rifles", 1, hitting),
                                         kind(u"reach test tank", 2, hitting),
                                         kind(u"reach test fixed gun", 2 | action::kFixedA, hitting),
                                         kind(u"reach test dug-in gun", 2 | action::kFixedB, hitting),
                                         kind(u"reach test mortar", 2 | action::kCountdownWeapon, hitting),
                                         kind(u"reach test unarmed rifles", 1, harmless)};
  const logic::UnitPrototype* targetKind = kind(u"reach test target", 2, hitting);  // armour class 0
  for (const logic::UnitPrototype* k : kinds) ASSERT_EQ(logic::GetUnitPrototypeByID(uint32_t(k->prototypeID)), k);
  ASSERT_NE(kinds[0], targetKind);

  // Held still: the cursor target's paced refresh from the display's units must not replace the
  // hovered enemy between a hover and its check.
  gatherer_test::TestClock clock;
  struct DisplayScope {
    DisplayScope() { display.SetInstance(&display); }
    ~DisplayScope() {
      display.DestroyEntities();
      display.SetInstance(nullptr);
    }
    dsp::CmdDispatcher display;
  } scope;
  int32_t nextEntity = 1;
  const auto place = [&](int32_t company, int32_t combatant, const logic::UnitPrototype* prototype, float x, float y) {
    auto entity = std::make_unique<dsp::UnitEntity>();
    entity->m_companyID = company;
    entity->m_combatantID = combatant;
    entity->m_prototypeID = prototype->prototypeID;
    delete entity->SetItemController(new PlacedItem(x, y));
    ASSERT_NE(scope.display.AddUnitEntity(std::move(entity), nextEntity++), nullptr);
  };
  const int32_t e = AddCompany(enemy, 300, 150);
  place(e, enemy, targetKind, 300.0f, 150.0f);
  root->Run();

  // near: 50 from the target, within the gun's 80; far: 200 from it.
  struct Unit {
    Kind kind;
    bool near;
    uint32_t state;
  };
  struct Row {
    const char* what;
    std::vector<Unit> units;
    int32_t all;       // every company, all units
    int32_t first;     // the first unit's company alone, all units
    int32_t cursor;    // the cursor without Control
    int32_t absolute;  // with Control
  };
  const Row rows[] = {
      {"mobile rifles out of range", {{kRifles, false, 0}}, 0, 0, 2, 3},
      {"a mobile tank out of range", {{kTank, false, 0}}, 0, 0, 2, 3},
      {"a fixed gun out of range", {{kFixedGun, false, 0}}, 2, 2, 17, 17},
      {"a fixed gun within range", {{kFixedGun, true, 0}}, 0, 0, 2, 3},
      {"a dug-in gun out of range", {{kDugInGun, false, 0}}, 2, 2, 17, 17},
      {"fortified rifles out of range", {{kRifles, false, action::kInFortification}}, 2, 2, 17, 17},
      {"fortified rifles within range", {{kRifles, true, action::kInFortification}}, 0, 0, 2, 3},
      {"a weapon that cannot harm the target", {{kUnarmedRifles, true, 0}}, 2, 2, 17, 17},
      {"rifles and a fixed gun out of range", {{kRifles, false, 0}, {kFixedGun, false, 0}}, 1, 0, 16, 22},
      {"a tank and a dug-in gun out of range", {{kTank, false, 0}, {kDugInGun, false, 0}}, 1, 0, 16, 22},
      {"unarmed rifles and a tank", {{kUnarmedRifles, true, 0}, {kTank, false, 0}}, 1, 2, 16, 22},
      {"a countdown weapon alone", {{kMortar, true, 0}}, 0, 0, 17, 17},
      {"a countdown weapon and a fixed gun out of range", {{kMortar, true, 0}, {kFixedGun, false, 0}}, 1, 0, 17, 17},
      {"a countdown weapon and rifles", {{kMortar, true, 0}, {kRifles, false, 0}}, 0, 0, 2, 3},
      {"passenger rifles and a fixed gun", {{kRifles, false, action::kPassenger}, {kFixedGun, false, 0}}, 2, 2, 17, 17},
  };
  action::Attack attack;
  attack.SetOwner(hud);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::vector<int32_t> ids;
    for (const Unit& unit : row.units) {
      const float x = unit.near ? 250.0f : 100.0f;
      const int32_t id = AddCompany(player, x, 150.0f);
      state.GetCompany(id)->m_companyState = unit.state;
      place(id, player, kinds[unit.kind], x, 150.0f);
      ids.push_back(id);
    }
    Gather();
    Select(ids);
    ASSERT_EQ(hud->GetSelection(), ids);
    attack.target = e;
    EXPECT_EQ(attack.AssessReach(-1, true), row.all);
    EXPECT_EQ(attack.AssessReach(ids.front(), true), row.first);
    HoverCompany(e, enemy, 400, 300);
    root->Run();
    EXPECT_EQ(hud->GetCursorId(), row.cursor);
    Key(0x1D, true);
    root->Run();
    EXPECT_EQ(hud->GetCursorId(), row.absolute);
    Key(0x1D, false);
  }
}

// The first weapon the prototype store reads has id 0 (the sample rifle's): it is a weapon like
// any other. Only a state without mounts or a mount holding the store's dummy fires nothing.
TEST(AttackCanOrder, AWeaponOfIdZeroIsARealWeapon) {
  logic::UnitWeaponInfo first;
  first.prototypeID = 0;
  struct Case {
    const char* what;
    const logic::UnitWeaponInfo* weapon;  // the first mount's; none: no mount
    bool attacks;
  };
  const Case cases[] = {{"id 0", &first, true}, {"the dummy", logic::GetDummyWeaponPrototype(), false}, {"no mount", nullptr, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    logic::UnitPrototype unit;
    unit.unit_class = 1;
    unit.m_states.emplace_back();
    if (c.weapon != nullptr) {
      unit.m_states.back().m_weapons.emplace_back();
      unit.m_states.back().m_weapons.back().m_pWeapon = c.weapon;
    }
    unit.m_primaryState = 0;
    gatherer::CompanyInfo record;
    record.unitPrototype = &unit;
    EXPECT_EQ(action::HasWeapon(record), c.attacks);
    action::Attack attack;
    EXPECT_EQ(attack.CanOrder(record, 1), c.attacks);
  }
}

TEST(GroundAttack, APrototypeWithoutTheGroundBitOffersNothing) {
  action::AttackGround ground;
  logic::UnitPrototype unit;
  unit.unit_class = 3;
  gatherer::CompanyInfo record;
  record.unitPrototype = &unit;
  EXPECT_FALSE(ground.CanOrder(record, 1));
  ActionButtonList entries;
  ground.CollectButtons(&record, entries, 0);
  EXPECT_TRUE(entries.empty());
}

// Two moves given with Shift held queue two waypoints at the orders' anchors, which the held key
// shows after half a second with a marker each; the release drops the lines at the next frame. A
// move without Shift replaces the queue, and so does an attack, whose target is the current one.
TEST_F(OrderTools, MovesGivenWithShiftHeldQueueTheirWaypointsWhichTheHeldKeyShows) {
  gatherer_test::TestClock clock;
  double now = 10.0;
  const auto frame = [&](double seconds) {
    clock.Set(now += seconds);
    scripts.now += static_cast<float>(seconds);
    root->Run();
  };
  const int32_t a = AddCompany(player, 100, 100);
  const int32_t e = AddCompany(enemy, 300, 300);
  Select({a});
  frame(0.3);
  waypoints::UIWaypointCollector* collector = hud->GetWaypointCollector();
  ASSERT_NE(collector, nullptr);
  const auto move = [this](int32_t x, int32_t y) {
    Hover(x, y);
    RightPress(x, y);
    RightRelease(x, y);
  };
  Key(UICombatantHuman::kKeyLeftShift, true);
  move(400, 300);
  move(600, 300);
  ASSERT_EQ(hud->sent.size(), 2u);
  const waypoints::CompanyPath* path = collector->GetPaths().FindPath(a);
  ASSERT_NE(path, nullptr);
  const std::vector<waypoints::Waypoint> queued = path->GetVisibleWaypoints();
  ASSERT_EQ(queued.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    const auto* sent = dynamic_cast<const control::MoveCompaniesToPoint*>(hud->sent[i].get());
    ASSERT_NE(sent, nullptr);
    EXPECT_TRUE(sent->IsProlonged());
    EXPECT_NEAR(queued[i].x, sent->m_layout.getShape(a)->getX(), 1e-3f);
    EXPECT_NEAR(queued[i].y, sent->m_layout.getShape(a)->getY(), 1e-3f);
  }
  EXPECT_EQ(path->pendingOrders, 1);

  frame(0.3);
  EXPECT_FALSE(collector->GetDisplay().IsOn());
  frame(0.3);
  ASSERT_TRUE(collector->GetDisplay().IsOn());
  ASSERT_EQ(collector->GetDisplay().GetLines().count(a), 1u);
  EXPECT_EQ(collector->GetDisplay().GetLines().at(a)->GetMarkers().size(), 2u);
  Key(UICombatantHuman::kKeyLeftShift, false);
  frame(0.01);
  EXPECT_TRUE(collector->GetDisplay().GetLines().empty());

  move(400, 400);
  ASSERT_EQ(hud->sent.size(), 3u);
  EXPECT_EQ(path->GetVisibleWaypoints().size(), 1u) << "without Shift the order replaces the queue";
  HoverCompany(e, enemy, 500, 500);
  RightPress(500, 500);
  root->Run();
  RightRelease(500, 500);
  ASSERT_EQ(hud->sent.size(), 4u);
  EXPECT_TRUE(path->GetVisibleWaypoints().empty());
  EXPECT_EQ(path->current.attackTargets, (std::list<int32_t>{e}));
}

// ---- transports, fortifications, stop and countdown buttons ----

// Infantry that travels in transports made for it (class 1, transport kind 1), a truck that
// carries it (class 3), and a unit of the fixture's kind.
class TransportTools : public OrderTools {
 protected:
  void SetUp() override {
    OrderTools::SetUp();
    infantry.unit_class = 1 | 0x100;
    truckKind.unit_class = 3 | 0x200;
  }
  // A truck carrying a rifle company; both ids.
  std::pair<int32_t, int32_t> CarrierWithCargo() {
    const int32_t truck = AddCompany(player, 100, 100, &truckKind);
    const int32_t rifles = AddCompany(player, 100, 100, &infantry);
    state.GetCompany(rifles)->m_companyState = action::kPassenger;
    state.GetCompany(rifles)->m_transportCompany = truck;
    Gather();
    return {truck, rifles};
  }
  template <class Command>
  const Command* OnlySent() {
    EXPECT_EQ(hud->sent.size(), 1u);
    if (hud->sent.size() != 1) return nullptr;
    return dynamic_cast<const Command*>(hud->sent.front().get());
  }
  static std::vector<int32_t> Ids(const control::CompanyList& list) { return {list.begin(), list.end()}; }

  logic::UnitPrototype infantry;
  logic::UnitPrototype truckKind;
};

TEST_F(TransportTools, ACarrierAndItsCargoUnloadTheCargoOnceWhereClicked) {
  const auto [truck, rifles] = CarrierWithCargo();
  Select({rifles});
  ASSERT_EQ(hud->GetSelection(), (std::vector<int32_t>{rifles, truck})) << "the carrier comes with its cargo";
  auto* unload = dynamic_cast<action::TransportUnloading*>(panel->FindTool(0x7000000));
  ASSERT_NE(unload, nullptr);
  std::vector<int32_t> ordered;
  unload->GetOrderedCompanies(ordered, 1);
  EXPECT_EQ(ordered, std::vector<int32_t>{rifles});
  ASSERT_TRUE(Shown(u"actionTransportUnloading"));
  EXPECT_EQ(Button(u"actionTransportUnloading")->GetTag(), 0x7040001);
  Hover(400, 300);
  ClickButton(u"actionTransportUnloading");
  ASSERT_EQ(panel->GetCurrentTool(), unload);
  EXPECT_TRUE(Shown(u"actionTransportUnloading_Help"));
  ASSERT_NE(unload->preview(), nullptr);
  EXPECT_EQ(unload->preview()->GetLayout().getCompanyIds(), std::vector<int32_t>{rifles});
  Hover(400, 300);
  Press(400, 300);
  Release(400, 300);
  EXPECT_EQ(panel->GetCurrentTool(), nullptr);
  const auto* command = OnlySent<control::TransportUnloading>();
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(Ids(command->m_companies), std::vector<int32_t>{rifles});
  EXPECT_NEAR(command->m_layout.getX(), 200.0f, 0.01f);
  EXPECT_NEAR(command->m_layout.getY(), 150.0f, 0.01f);
  EXPECT_NE(command->m_layout.getShape(rifles), nullptr);
  EXPECT_EQ(command->m_layout.getShape(truck), nullptr);
  EXPECT_EQ(unload->preview(), nullptr);
  EXPECT_EQ(OrderTypeAfterApply(rifles), 7) << "the cargo's group unloads";
}

TEST_F(TransportTools, AnUnloadingReleaseOverBlockedGroundSendsNothing) {
  const auto [truck, rifles] = CarrierWithCargo();
  Select({rifles});
  Hover(400, 300);
  ClickButton(u"actionTransportUnloading");
  ASSERT_NE(panel->GetCurrentTool(), nullptr);
  Hover(400, 300);
  hud->GetCursorTarget().m_gridCell = -1;  // off the grid
  Press(400, 300);
  Release(400, 300);
  EXPECT_TRUE(hud->sent.empty());
  (void)truck;
}

TEST_F(TransportTools, ForcedUnloadingSendsAnEmptyLayoutAtOnce) {
  const auto [truck, rifles] = CarrierWithCargo();
  Select({rifles});
  ASSERT_TRUE(Shown(u"actionTransportForcedUnloading"));
  ClickButton(u"actionTransportForcedUnloading");
  EXPECT_EQ(panel->GetCurrentTool(), nullptr) << "one shot: no tool stays";
  const auto* command = OnlySent<control::TransportUnloading>();
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(Ids(command->m_companies), std::vector<int32_t>{rifles});
  EXPECT_TRUE(command->m_layout.getCompanyIds().empty());
  // An unloading passenger is on its way off already.
  state.GetCompany(rifles)->m_companyState = action::kPassenger | action::kUnloading;
  Gather();
  Select({rifles});
  EXPECT_FALSE(Shown(u"actionTransportForcedUnloading"));
  (void)truck;
}

TEST_F(TransportTools, LoadingListsTheWalkersOfTransportKindOneAndSendsEvenWithNone) {
  const int32_t walking = AddCompany(player, 100, 100, &infantry);
  const int32_t other = AddCompany(player, 120, 100);
  const auto [truck, riding] = CarrierWithCargo();
  Select({walking, other, riding});
  ASSERT_TRUE(Shown(u"actionTransportLoading"));
  ClickButton(u"actionTransportLoading");
  const auto* command = OnlySent<control::TransportLoading>();
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(Ids(command->m_companies), std::vector<int32_t>{walking}) << "not the other kind, not the riding one";
  EXPECT_EQ(panel->GetCurrentTool(), nullptr);
  EXPECT_EQ(OrderTypeAfterApply(walking), 6) << "the group boards";
  // The tool sends its command when no selected company can load, as one shot.
  hud->sent.clear();
  Select({other});
  EXPECT_FALSE(Shown(u"actionTransportLoading"));
  panel->FindTool(0x6000000)->doAction(action::kExecute, 1, 0);
  command = OnlySent<control::TransportLoading>();
  ASSERT_NE(command, nullptr);
  EXPECT_TRUE(command->m_companies.empty());
  (void)truck;
}

TEST_F(TransportTools, OverAFortificationCellTheOccupyToolIsTheRightPressDefault) {
  const int32_t a = AddCompany(player, 100, 100, &infantry);
  const int32_t b = AddCompany(player, 140, 100, &infantry);
  Select({a, b});
  Hover(400, 300);
  hud->GetCursorTarget().m_gridCell = action::FortificationLoading::kFortificationCell;
  RightPress(400, 300);
  ASSERT_NE(panel->GetCurrentTool(), nullptr);
  EXPECT_EQ(panel->GetCurrentTool()->GetTypeCode(), 0xb000000);
  RightRelease(400, 300);
  EXPECT_EQ(panel->GetCurrentTool(), nullptr);
  const auto* command = OnlySent<control::FortificationOccupy>();
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(Ids(command->m_companies), (std::vector<int32_t>{a, b}));
  EXPECT_FLOAT_EQ(command->m_point.x, 200.0f);
  EXPECT_FLOAT_EQ(command->m_point.y, 150.0f);
  EXPECT_FALSE(command->m_bIgnoreEnemies);
  // The waypoint display sends every company to the clicked point itself.
  waypoints::UIWaypointCollector* collector = hud->GetWaypointCollector();
  ASSERT_NE(collector, nullptr);
  for (const int32_t id : {a, b}) {
    const waypoints::CompanyPath* path = collector->GetPaths().FindPath(id);
    ASSERT_NE(path, nullptr);
    const std::vector<waypoints::Waypoint> points = path->GetVisibleWaypoints();
    ASSERT_EQ(points.size(), 1u);
    EXPECT_NEAR(points[0].x, 200.0f, 1e-3f);
    EXPECT_NEAR(points[0].y, 150.0f, 1e-3f);
  }

  // A wide search does not count the cell; an ordinary cell leaves the move as the default.
  hud->sent.clear();
  Hover(400, 300);
  hud->GetCursorTarget().m_gridCell = action::FortificationLoading::kFortificationCell;
  hud->GetCursorTarget().m_wideSearch = true;
  EXPECT_FALSE(panel->FindTool(0xb000000)->IsDefaultAtCursor());
  Hover(400, 300);
  RightPress(400, 300);
  ASSERT_NE(panel->GetCurrentTool(), nullptr);
  EXPECT_EQ(panel->GetCurrentTool()->GetTypeCode(), kMoveTool);
  RightRelease(400, 300);
  EXPECT_NE(OnlySent<control::MoveCompaniesToPoint>(), nullptr);
}

TEST_F(TransportTools, LeavingAFortificationIsOneShotForInfantryInIt) {
  const int32_t inside = AddCompany(player, 100, 100, &infantry);
  const int32_t outside = AddCompany(player, 140, 100, &infantry);
  state.GetCompany(inside)->m_companyState = action::kInFortification;
  Gather();
  Select({outside});
  EXPECT_FALSE(Shown(u"actionFortificationLeaving"));
  EXPECT_TRUE(Shown(u"actionFortificationLoading"));
  Select({inside, outside});
  ASSERT_TRUE(Shown(u"actionFortificationLeaving"));
  ClickButton(u"actionFortificationLeaving");
  const auto* command = OnlySent<control::FortificationLeave>();
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(Ids(command->m_companies), std::vector<int32_t>{inside});
}

TEST_F(TransportTools, StopCancelsTheOrdersOfThoseThatMayStopAndSendsNothingWithoutThem) {
  const int32_t free = AddCompany(player, 100, 100);
  const int32_t unloading = AddCompany(player, 120, 100);
  const int32_t entering = AddCompany(player, 140, 100);
  state.GetCompany(unloading)->m_companyState = action::kUnloading;
  state.GetCompany(entering)->m_companyState = 0x10081;
  Gather();
  Select({free, unloading, entering});
  ASSERT_TRUE(Shown(u"actionStop"));
  EXPECT_EQ(Button(u"actionStop")->GetTag(), 0xa020000);
  ClickButton(u"actionStop");
  const auto* command = OnlySent<control::CancelAllOrders>();
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(Ids(command->m_companies), std::vector<int32_t>{free});
  hud->sent.clear();
  Select({unloading, entering});
  EXPECT_FALSE(Shown(u"actionStop"));
  panel->FindTool(0xa000000)->doAction(action::kExecute, 0, 0);
  EXPECT_TRUE(hud->sent.empty());
}

TEST_F(TransportTools, TheStopHotKeyCancelsAtOnceAndClearsTheWaypoints) {
  const int32_t a = AddCompany(player, 100, 100);
  Select({a});
  Hover(400, 300);
  RightPress(400, 300);
  RightRelease(400, 300);
  ASSERT_EQ(hud->sent.size(), 1u);
  waypoints::UIWaypointCollector* collector = hud->GetWaypointCollector();
  ASSERT_NE(collector, nullptr);
  const waypoints::CompanyPath* path = collector->GetPaths().FindPath(a);
  ASSERT_NE(path, nullptr);
  ASSERT_EQ(path->GetVisibleWaypoints().size(), 1u);
  const int32_t key = action::HotKey(app::KEY_COMBAT_ACTION_STOP);
  ASSERT_NE(key, 0);
  EXPECT_EQ(panel->GetHotKeys().count(key), 1u);
  Key(key, true);
  Key(key, false);
  EXPECT_EQ(panel->GetCurrentTool(), nullptr);
  ASSERT_EQ(hud->sent.size(), 2u);
  const auto* stop = dynamic_cast<const control::CancelAllOrders*>(hud->sent.back().get());
  ASSERT_NE(stop, nullptr);
  EXPECT_EQ(Ids(stop->m_companies), std::vector<int32_t>{a});
  path = collector->GetPaths().FindPath(a);
  EXPECT_TRUE(path == nullptr || path->GetVisibleWaypoints().empty());
}

TEST_F(TransportTools, TheDefaultToolShapesTheCursorWhenNoOrderApplies) {
  auto* fallback = panel->FindTool(0x1000000);
  ASSERT_NE(fallback, nullptr);
  Select({});
  EXPECT_EQ(fallback->available, 1) << "always a candidate";
  Hover(400, 300);
  fallback->doAction(action::kCursorFrame, 0, 0);
  EXPECT_EQ(hud->GetCursorId(), 0) << "nothing selected";
  const int32_t a = AddCompany(player, 100, 100);
  Select({a});
  Hover(400, 300);
  fallback->doAction(action::kCursorFrame, 0, 0);
  EXPECT_EQ(hud->GetCursorId(), 5);
  hud->GetCursorTarget().m_combatantID = hud->GetCombatantId();
  fallback->doAction(action::kCursorFrame, 0, 0);
  EXPECT_EQ(hud->GetCursorId(), 4) << "over the player's own units";
  EXPECT_EQ(fallback->doAction(action::kPress, 0, 0), action::kDone);
  EXPECT_TRUE(hud->sent.empty());
}

TEST_F(TransportTools, ACountingButtonBlocksItsHotKeyUntilItsTimeIsUp) {
  const int32_t a = AddCompany(player, 100, 100);
  Select({a});
  // A tool entry with a countdown, on the screen's countdown button.
  struct GroundOffer : OfferingTool {
    void CollectButtons(const gatherer::CompanyInfo* record, ActionButtonList& entries, int32_t level) override {
      if (record == nullptr || level != 0) return;
      ActionButtonEntry entry;
      entry.key = 0x40001;
      entry.name = kvString(u"actionAttackGround");
      entry.remaining = 5.0f;
      entry.total = 3.0f;
      entry.hotKey = 0x14;
      entries.push_back(entry);
    }
  } ground;
  ground.SetOwner(hud);
  panel->ResetButtons();
  panel->BindActionButtons(ground);
  auto* button = dynamic_cast<UICountdownButton*>(Button(u"actionAttackGround"));
  ASSERT_NE(button, nullptr);
  EXPECT_FLOAT_EQ(button->GetRemaining(), 3.0f) << "clamped to the total";
  EXPECT_FLOAT_EQ(button->GetTotal(), 3.0f);
  EXPECT_EQ(panel->OnHotKey(0x14, 0, true), 1) << "passed on while counting";
  EXPECT_FALSE(panel->IsToolActive());
  button->SetCountdown(0.0f, 3.0f);
  EXPECT_EQ(panel->OnHotKey(0x14, 0, true), 0);
  EXPECT_TRUE(panel->IsToolActive());
  panel->EndTool();
  // A reset of the panel ends every countdown.
  button->SetCountdown(2.0f, 3.0f);
  panel->ResetButtons();
  EXPECT_FALSE(button->IsCountingDown());
  EXPECT_FLOAT_EQ(button->GetTotal(), 1.0f);
}

}  // namespace
