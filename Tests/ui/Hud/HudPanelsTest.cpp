// The player's mission HUD's panels: the companies panel and its rows, the company buttons (their
// selection, health flash, drawing and requests), the limit panel, the information corner that
// follows the companies panel, the resources counters and the unit panel.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "app/Engine/GUI_Renderer.h"
#include "logic/Scenario/CombatantInfo.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/Prototypes.h"
#include "tests/ZORez/XWin/RecordingRenderer.h"
#include "tests/engine/Facade/FacadeReset.h"
#include "tests/ui/Hud/PlayerHudFixture.h"
#include "ui/Hud/UICompaniesPanel.h"
#include "ui/Hud/UIInfoManager.h"
#include "ui/Hud/UIResourcesCounter.h"
#include "ui/Screens/UISlider.h"
#include "zorez/XWin/kvEffect.h"

namespace player_hud_test {
namespace {

class HudPanels : public PlayerHud {
 protected:
  // The HUD with the player's record in the scenario tracker (the combat properties' entry).
  NotingHud* MakePanelHud() {
    NotingHud* hud = MakeHud();
    GiveCompanies(*hud, 0, {});
    if (record == nullptr) record = &battle.m_scenarioTracker->insertCombatant(0);
    Gather(*hud);
    return hud;
  }
  // A run of the gatherers after a change of the companies (the battle's messages say so).
  void Gather(UICombatantHuman& hud) {
    hud.GetGatherers().GetCompanies().Gather(battle);
    hud.GetGatherers().GetCompanies().SetChanged(true);
    hud.GetGatherers().GetCombatProperties().Gather(battle);
    root->Run();
  }
  logic::CombatantInfo* record = nullptr;  // the player's, in the tracker
  // Outlives the windows (and the textures they made through it).
  test::RecordingRenderer recorder;
  static int32_t Height(const XWin& window) { return window.GetRect().bottom - window.GetRect().top; }
  int32_t VisibleButtons(UICombatantHuman& hud) {
    int32_t shown = 0;
    for (const auto& [company, id] : hud.GetCompanyButtons()) shown += XWin::FindById(id)->HasFlag(XWin::kVisible) ? 1 : 0;
    return shown;
  }
};

TEST_F(HudPanels, ThePanelKeepsOneRowWithoutCompaniesAFullRowStaysOneAndTheNextButtonOpensASecond) {
  NotingHud* hud = MakePanelHud();
  UICompaniesContainer* panel = hud->GetCompaniesPanel();
  ASSERT_NE(panel, nullptr);
  // The sample's panel: padding 4, cells of 52 x 60, ten columns.
  EXPECT_EQ(panel->GetRows(), 1);
  EXPECT_EQ(Height(*panel), 4 + 60 + 4);
  ASSERT_NE(panel->GetLimitPanel(), nullptr);
  EXPECT_FALSE(panel->GetLimitPanel()->HasFlag(XWin::kVisible));
  GiveCompanies(*hud, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  Gather(*hud);
  EXPECT_EQ(VisibleButtons(*hud), 10);
  EXPECT_EQ(panel->GetRows(), 1) << "exactly one full row";
  EXPECT_EQ(Height(*panel), 68);
  const kv::XRect client = panel->GetClientRect();
  const XWin* first = hud->GetCompanyButton(1);
  const XWin* tenth = hud->GetCompanyButton(10);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(tenth, nullptr);
  EXPECT_EQ(first->GetRect().left, client.left + 2) << "centred in its cell";
  EXPECT_EQ(first->GetRect().top, client.top + 6);
  EXPECT_EQ(tenth->GetRect().left, client.left + 9 * 52 + 2);
  GiveCompanies(*hud, 0, {11});
  Gather(*hud);
  EXPECT_EQ(panel->GetRows(), 2);
  EXPECT_EQ(Height(*panel), 4 + 2 * 60 + 4);
  EXPECT_EQ(hud->GetCompanyButton(11)->GetRect().top, panel->GetClientRect().top + 60 + 6);
  // A hidden button does not widen the panel's bounding rectangle.
  XWin* last = hud->GetCompanyButton(11);
  last->ModifyFlags(0, XWin::kVisible);
  last->MoveTo(panel->GetRect().right + 500, panel->GetRect().top);
  EXPECT_EQ(panel->GetBoundingRect(nullptr).right, panel->GetRect().right);
}

// An arrangement leaves a button already in its cell alone: one moved, resized or hidden behind
// the panel's back, and those after a company that went, must still come to their cells.
TEST_F(HudPanels, AnArrangementPutsEveryButtonInItsCellWhateverMovedResizedOrHidItSince) {
  NotingHud* hud = MakePanelHud();
  UICompaniesContainer* panel = hud->GetCompaniesPanel();
  ASSERT_NE(panel, nullptr);
  GiveCompanies(*hud, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  Gather(*hud);
  ASSERT_EQ(VisibleButtons(*hud), 12);
  const kv::XRect client = panel->GetClientRect();
  hud->GetCompanyButton(2)->MoveTo(client.left + 300, client.top + 200);
  XWin* narrowed = hud->GetCompanyButton(3);
  narrowed->SetSize(20, 30);
  hud->GetCompanyButton(4)->ModifyFlags(0, XWin::kVisible);
  battle.RemoveCompany(6);
  Gather(*hud);
  EXPECT_EQ(VisibleButtons(*hud), 11);
  EXPECT_EQ(panel->GetRows(), 2);
  int32_t cell = 0;
  for (const int32_t company : {1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12}) {
    const kv::XRect& r = hud->GetCompanyButton(company)->GetRect();
    const int32_t column = cell % 10;
    const int32_t row = cell / 10;
    ++cell;
    EXPECT_EQ(r.left, client.left + column * 52 + (52 - (r.right - r.left)) / 2) << "company " << company;
    EXPECT_EQ(r.top, client.top + row * 60 + (60 - (r.bottom - r.top)) / 2) << "company " << company;
  }
  EXPECT_EQ(narrowed->GetRect().right - narrowed->GetRect().left, 20) << "centred as it is now";
  EXPECT_EQ(narrowed->GetRect().left, client.left + 2 * 52 + 16);
}

TEST_F(HudPanels, TheLuaKeysOfThePanelAreClamped) {
  auto* panel = new UICompaniesContainer(root, kvString(u"clamped"));
  panel->InitValue("column_count", kv::variant::FromInt(0));
  EXPECT_EQ(panel->GetColumns(), 1);
  panel->InitValue("column_count", kv::variant::FromInt(25));
  EXPECT_EQ(panel->GetColumns(), 10);
  panel->InitValue("cell_x", kv::variant::FromInt(-3));
  EXPECT_EQ(panel->GetCellWidth(), 0);
  panel->InitValue("cell_y", kv::variant::FromInt(130));
  EXPECT_EQ(panel->GetCellHeight(), 100);
  panel->Destroy();
}

TEST_F(HudPanels, TheLimitPanelShowsOnceTheLimitComesNearAndStaysShown) {
  NotingHud* hud = MakePanelHud();
  UICompaniesContainer* panel = hud->GetCompaniesPanel();
  const auto shown = [&](int32_t limit, int32_t count) {
    record->companyLimit = limit;
    record->countBuyingCmd = count;
    Gather(*hud);
    return panel->GetLimitPanel()->HasFlag(XWin::kVisible) ? panel->GetLimitLabel()->GetText() : kvString(u"hidden");
  };
  EXPECT_EQ(shown(-1, 3), u"hidden");
  EXPECT_EQ(shown(20, 12), u"hidden") << "eight places left";
  EXPECT_EQ(shown(20, 13), u"13/20");
  EXPECT_EQ(shown(20, 12), u"12/20") << "once shown it stays";
  EXPECT_EQ(shown(-1, 12), u"hidden");
  NotingHud* small = MakePanelHud();
  record->companyLimit = 5;
  record->countBuyingCmd = 1;
  Gather(*small);
  EXPECT_EQ(small->GetCompaniesPanel()->GetLimitLabel()->GetText(), u"1/5");
}

TEST_F(HudPanels, AClickOnAButtonSelectsItsCompanyAndASelectedButtonThatGoesRaisesRemoveSelectionOnce) {
  NotingHud* hud = MakePanelHud();
  GiveCompanies(*hud, 0, {3, 4});
  Gather(*hud);
  UICompanyCtrl* button = hud->GetCompanyButton(3);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->GetIconPath(), UICompanyCtrl::kUnknownIcon) << "the dummy company has no icon";
  Click(button);
  EXPECT_EQ(hud->GetSelection(), (std::vector<int32_t>{3}));
  EXPECT_TRUE(button->IsSelected());
  EXPECT_EQ(button->GetIconFrame(), 2) << "selection wins over the mouse over it";
  MoveMouse(5, 5);
  root->Run();
  EXPECT_EQ(button->GetIconFrame(), 2);
  hud->SelectCompanies({4});
  EXPECT_FALSE(button->IsSelected());
  EXPECT_EQ(button->GetIconFrame(), 0);
  hud->GetCursorTarget().m_companyID = 3;
  EXPECT_EQ(button->GetIconFrame(), 1) << "the cursor target's company";
  hud->GetCursorTarget().m_controlTaken = true;
  EXPECT_EQ(button->GetIconFrame(), 0);
  hud->GetCursorTarget().m_companyID = -1;
  // Company 4 dies while selected: its button drops it from the selection and goes.
  UICompanyCtrl* doomed = hud->GetCompanyButton(4);
  ASSERT_TRUE(doomed->IsSelected());
  battle.RemoveCompany(4);
  Gather(*hud);
  EXPECT_TRUE(hud->GetSelection().empty());
  EXPECT_EQ(hud->GetCompanyButton(4), nullptr);
  EXPECT_EQ(hud->GetCompanyButtons().size(), 1u);
}

TEST_F(HudPanels, ADropInHealthFlashesRedFadingToWhiteAndASecondDropDuringTheFadeDoesNotRestartIt) {
  NotingHud* hud = MakePanelHud();
  GiveCompanies(*hud, 0, {6});
  logic::Company* company = battle.GetCompany(6);
  for (int32_t i = 0; i < 9; ++i) battle.AddUnit(std::make_unique<logic::Unit>(), 6);
  company->SetRegularUnitCount(10);
  const int32_t full = company->GetPrototype()->GetPrimaryUnitPrototype()->max_HP;
  std::vector<logic::Unit*> units;
  for (int32_t id : company->m_units) units.push_back(battle.GetUnit(id));
  for (logic::Unit* unit : units) unit->m_HP = full;
  units[0]->m_HP = units[1]->m_HP = 0;  // 0.8
  Gather(*hud);
  UICompanyCtrl* button = hud->GetCompanyButton(6);
  ASSERT_NE(button, nullptr);
  EXPECT_FLOAT_EQ(button->GetHealthRatio(), 0.8f);
  EXPECT_EQ(button->GetColour(), UICompanyCtrl::kWhite) << "the first record only sets the ratio from 0 upward";
  const float start = scripts.now;
  units[2]->m_HP = 0;  // 0.7
  Gather(*hud);
  EXPECT_EQ(button->GetColour(), UICompanyCtrl::kRed);
  button->UpdateFlash(start + 0.1f);
  const uint32_t fading = button->GetColour();
  EXPECT_NE(fading, UICompanyCtrl::kRed);
  EXPECT_EQ(fading & 0xFFFF0000u, 0xFFFF0000u) << "green and blue rise";
  units[3]->m_HP = 0;  // 0.6 during the fade
  Gather(*hud);
  EXPECT_EQ(button->GetColour(), fading) << "no restart";
  button->UpdateFlash(start + 0.31f);
  EXPECT_EQ(button->GetColour(), UICompanyCtrl::kWhite);
  // The button keeps the record's four pip counts.
  gatherer::CompaniesBase& records = hud->GetGatherers().GetCompanies();
  std::lock_guard<std::recursive_mutex> guard(records.GetLock());
  const gatherer::CompanyInfo* info = records.Find(6, false);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(std::vector<int32_t>(std::begin(button->GetPips()), std::end(button->GetPips())),
            (std::vector<int32_t>{info->greenPips, info->yellowPips, info->redPips, info->emptyPips}));
  EXPECT_GT(info->greenPips, 0);
}

// The hovered button's requests come from the HUD's frame (the buttons have no per-frame work):
// the prototype at priority 100 over the battlefield's 19 and the requested company, for the
// button under the mouse only, and none once the mouse left it.
TEST_F(HudPanels, TheButtonUnderTheMouseRequestsItsPrototypeAndCompanyEveryFrameUntilLeft) {
  auto prototype = std::make_unique<logic::CompanyPrototype>();
  prototype->name = u"hud_hover_prototype";
  prototype->m_info.name = u"hud_hover_prototype";
  const int32_t prototypeId = logic::RegisterCompanyPrototype(std::move(prototype))->prototypeID;
  NotingHud* hud = MakePanelHud();
  GiveCompanies(*hud, 0, {3, 4});
  battle.GetCompany(4)->SetPrototype(logic::GetCompanyPrototypeByID(static_cast<uint32_t>(prototypeId)));
  Gather(*hud);
  UIInfoManager* info = hud->GetInfoManager();
  UICompanyCtrl* button = hud->GetCompanyButton(4);
  ASSERT_NE(info, nullptr);
  ASSERT_NE(button, nullptr);
  ASSERT_EQ(button->GetPrototypeId(), prototypeId);
  const kv::XRect r = button->GetRect();
  MoveMouse((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  for (int frame = 0; frame < 3; ++frame) {
    root->Run();
    EXPECT_EQ(info->GetCurrentPriority(), UICompanyCtrl::kHoverPriority) << frame;
    EXPECT_EQ(info->GetShownPrototype(), prototypeId) << frame;
    EXPECT_EQ(hud->GetCursorTarget().m_requestedCompanyID, 4) << frame;
  }
  const kv::XRect other = hud->GetCompanyButton(3)->GetRect();
  MoveMouse((other.left + other.right) / 2, (other.top + other.bottom) / 2);
  root->Run();
  EXPECT_EQ(hud->GetCursorTarget().m_requestedCompanyID, 3) << "the other button, without a prototype";
  EXPECT_NE(info->GetCurrentPriority(), UICompanyCtrl::kHoverPriority);
  MoveMouse(r.left + 1, r.top + 1);
  root->Run();
  EXPECT_EQ(hud->GetCursorTarget().m_requestedCompanyID, 4);
  MoveMouse(1270, 5);
  root->Run();
  root->Run();
  EXPECT_NE(info->GetCurrentPriority(), UICompanyCtrl::kHoverPriority) << "the mouse left the buttons";
}

// The information panel stands over the companies panel's right end, and follows it when it moves
// or a button widens it (its place is kept only while nothing moved).
TEST_F(HudPanels, TheInformationPanelFollowsTheCompaniesPanelWhenItMovesOrGrows) {
  auto prototype = std::make_unique<logic::CompanyPrototype>();
  prototype->name = u"hud_place_prototype";
  const int32_t prototypeId = logic::RegisterCompanyPrototype(std::move(prototype))->prototypeID;
  NotingHud* hud = MakePanelHud();
  GiveCompanies(*hud, 0, {1, 2});
  Gather(*hud);
  UIInfoManager* info = hud->GetInfoManager();
  UIUnitInfo* panel = info->GetUnitInfo();
  UICompaniesContainer* companies = hud->GetCompaniesPanel();
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(companies, nullptr);
  MoveMouse(1270, 5);  // far from both
  const auto frame = [&] {
    info->EndFrame();
    info->RequestPrototype(100, prototypeId);
    info->ShowHide(*hud);
    panel->Run();
  };
  const auto expectOver = [&](const char* what) {
    const kv::XRect box = companies->GetBoundingRect(nullptr);
    EXPECT_EQ(panel->GetRect().right, box.right) << what;
    EXPECT_EQ(panel->GetRect().bottom, box.top - panel->GetProperty(11)) << what;
  };
  frame();
  frame();
  ASSERT_TRUE(panel->HasFlag(XWin::kVisible));
  expectOver("at first");
  companies->MoveTo(companies->GetRect().left - 40, companies->GetRect().top - 30);
  frame();
  expectOver("moved");
  XWin* button = hud->GetCompanyButton(2);
  button->MoveTo(companies->GetRect().right + 20, companies->GetRect().top - 10);
  frame();
  expectOver("a button out past the panel's end");
  frame();
  expectOver("resting");
}

TEST_F(HudPanels, TheStrongerRequestOfAFrameWinsAndAFrameWithoutRequestsHidesThePanel) {
  NotingHud* hud = MakePanelHud();
  UIInfoManager* info = hud->GetInfoManager();
  ASSERT_NE(info, nullptr);
  UIUnitInfo* panel = info->GetUnitInfo();
  ASSERT_NE(panel, nullptr);
  for (const bool buttonFirst : {false, true}) {
    info->EndFrame();
    if (buttonFirst) info->RequestPrototype(100, 2);
    info->RequestPrototype(19, 1);
    if (!buttonFirst) info->RequestPrototype(100, 2);
    info->ShowHide(*hud);
    EXPECT_EQ(info->GetShownPrototype(), 2);
    EXPECT_EQ(info->GetCurrentPriority(), 100);
    EXPECT_TRUE(panel->IsActive());
  }
  info->EndFrame();
  info->RequestPrototype(19, -1);
  info->ShowHide(*hud);
  EXPECT_FALSE(panel->IsActive()) << "no request: the previous element is hidden";
}

TEST_F(HudPanels, TheResourcesCounterShowsWithMoneyAndTheLeftCounterPopsUpFromTwoHundredFifty) {
  NotingHud* hud = MakePanelHud();
  UIInfoManager* info = hud->GetInfoManager();
  UIResourcesCounter* counter = info->GetResourcesCounter();
  UIResourcesCounter* left = info->GetResourcesLeftCounter();
  ASSERT_NE(counter, nullptr);
  ASSERT_NE(left, nullptr);
  EXPECT_FALSE(counter->HasFlag(XWin::kVisible));
  const auto popupers = [left] {
    int32_t n = 0;
    for (XWin* child : left->GetChildren()) n += dynamic_cast<UIPopuper*>(child) != nullptr ? 1 : 0;
    return n;
  };
  info->EndFrame();
  info->ShowResources(5, 0.0f, 100.0f);
  EXPECT_FALSE(counter->HasFlag(XWin::kVisible));
  EXPECT_FALSE(left->HasFlag(XWin::kVisible)) << "no resources: nothing left to show";
  info->ShowResources(5, 400.0f, 251.0f);
  EXPECT_TRUE(counter->HasFlag(XWin::kVisible));
  EXPECT_FALSE(left->HasFlag(XWin::kVisible));
  info->ShowResources(5, 400.0f, 250.0f);
  EXPECT_TRUE(left->HasFlag(XWin::kVisible));
  const int32_t first = popupers();
  EXPECT_EQ(first, 1);
  info->ShowResources(5, 400.0f, 200.0f);
  EXPECT_EQ(popupers(), first) << "the pop-up only when it was hidden";
}

// The panel of an upgraded company: the base company's values in the upper gauges, its own in
// the "Up" row; the same prototype again keeps its picture; the mouse near the panel hides it.
TEST_F(HudPanels, TheUnitPanelShowsTheBaseInTheUpperGaugesKeepsItsPictureAndHidesNearTheMouse) {
  const auto make = [](const char16_t* name, const char16_t* base, float armour) {
    auto prototype = std::make_unique<logic::CompanyPrototype>();
    prototype->name = name;
    prototype->m_baseName = base;
    prototype->m_info.armor = armour;
    prototype->m_info.firepower = 14.0f;
    prototype->m_info.m_class = u"Tanks";
    prototype->m_info.name = name;
    return logic::RegisterCompanyPrototype(std::move(prototype))->prototypeID;
  };
  make(u"hud_info_base", u"", 2.5f);
  const int32_t upgraded = make(u"hud_info_upgraded", u"hud_info_base", 5.0f);
  NotingHud* hud = MakePanelHud();
  UIInfoManager* info = hud->GetInfoManager();
  UIUnitInfo* panel = info->GetUnitInfo();
  MoveMouse(1270, 790);  // far from the panel
  UIUnitInfo::ResetGaugeSize();
  info->RequestPrototype(100, upgraded);
  info->ShowHide(*hud);
  panel->Run();
  ASSERT_EQ(panel->GetShownPrototype(), upgraded);
  const auto width = [panel](const char16_t* name) {
    const XWin* gauge = panel->FindChildByName(kvString(name), false);
    return gauge != nullptr ? gauge->GetRect().right - gauge->GetRect().left : -1;
  };
  // The sample's gauges are 60 wide.
  EXPECT_EQ(width(u"gaugeParam1"), 15) << "the base's armour 2.5";
  EXPECT_EQ(width(u"gaugeParam1Up"), 30) << "its own 5";
  EXPECT_EQ(width(u"gaugeParam2"), 60) << "14 is capped at the full width";
  EXPECT_EQ(width(u"gaugeParam3"), 1) << "0 gives 1";
  kv::XSprite* picture = panel->GetPicture(upgraded);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(panel->GetPictureCount(), 1u);
  panel->Run();
  EXPECT_EQ(panel->GetPicture(upgraded), picture) << "the same prototype is not rebuilt";
  EXPECT_EQ(panel->GetPictureCount(), 1u);
  EXPECT_TRUE(panel->HasFlag(XWin::kVisible));
  const kv::XRect r = panel->GetRect();
  struct Row {
    int32_t x, y;
    bool near;
  };
  for (const Row& row : {Row{r.left - 15, r.top + 5, true}, Row{r.left - 16, r.top + 5, false},
                         Row{r.left + 5, r.bottom + 4, true}, Row{r.left + 5, r.bottom + 5, false},
                         Row{r.left + 5, r.top - 15, true}}) {
    EXPECT_EQ(panel->IsNear({row.x, row.y}), row.near) << row.x - r.left << ", " << row.y - r.top;
  }
  MoveMouse(r.left - 15, r.top + 5);
  panel->Run();
  EXPECT_FALSE(panel->HasFlag(XWin::kVisible)) << "the mouse near it hides the panel";
}

// A prototype's picture is a new window without a position or size of its own: it fills the
// picture place, so that the panel shows it (a window laid out without an alignment kept an empty
// rectangle at the screen's corner).
TEST_F(HudPanels, ThePrototypesPictureFillsItsPlaceInThePanel) {
  auto prototype = std::make_unique<logic::CompanyPrototype>();
  prototype->name = u"hud_info_picture";
  const int32_t id = logic::RegisterCompanyPrototype(std::move(prototype))->prototypeID;
  NotingHud* hud = MakePanelHud();
  UIInfoManager* info = hud->GetInfoManager();
  UIUnitInfo* panel = info->GetUnitInfo();
  MoveMouse(1270, 790);
  info->RequestPrototype(100, id);
  info->ShowHide(*hud);
  panel->Run();
  const XWin* place = panel->FindChildByName(kvString(u"xwinCompanySprite"), false);
  const kv::XSprite* picture = panel->GetPicture(id);
  ASSERT_NE(place, nullptr);
  ASSERT_NE(picture, nullptr);
  EXPECT_TRUE(picture->HasFlag(XWin::kVisible));
  const kv::XRect p = picture->GetRect(), r = place->GetRect();
  EXPECT_EQ(p.left, r.left);
  EXPECT_EQ(p.top, r.top);
  EXPECT_EQ(p.right, r.right);
  EXPECT_EQ(p.bottom, r.bottom);
  EXPECT_GT(p.right - p.left, 0);
}

// The button's draws through the GUI renderer: the icon's frame from the strip of three, then
// one row of pips, each kind from its own row of the pip image.
TEST_F(HudPanels, AButtonDrawsItsIconFrameAndThePipKindsInOneRow) {
  root->CreateRenderers();
  scripts.renderer = &recorder;
  NotingHud* hud = MakePanelHud();
  GiveCompanies(*hud, 0, {8});
  logic::Company* company = battle.GetCompany(8);
  for (int32_t i = 0; i < 3; ++i) battle.AddUnit(std::make_unique<logic::Unit>(), 8);
  company->SetRegularUnitCount(4);
  const int32_t full = company->GetPrototype()->GetPrimaryUnitPrototype()->max_HP;
  std::vector<logic::Unit*> units;
  for (int32_t id : company->m_units) units.push_back(battle.GetUnit(id));
  units[0]->m_HP = units[1]->m_HP = full;
  units[2]->m_HP = full / 2;
  units[3]->m_HP = 0;
  Gather(*hud);
  UICompanyCtrl* button = hud->GetCompanyButton(8);
  ASSERT_NE(button, nullptr);
  hud->SelectCompanies({8});
  recorder.draws.clear();
  button->onDraw();
  const kv::XRect r = button->GetRect();
  std::vector<kv::kvGUIRect> sources;
  std::vector<kv::kvGUIRect> places;
  for (const auto& draw : recorder.draws) {
    if (draw.call != "DrawTexture") continue;
    sources.push_back(draw.source);
    places.push_back(draw.rect);
  }
  ASSERT_FALSE(sources.empty());
  EXPECT_EQ(sources[0], (kv::kvGUIRect{96, 0, 144, 48})) << "the selected frame";
  EXPECT_EQ(places[0], r);
  // The pips: size 6 at (3, 40) in the button; green, yellow and empty kinds one after another.
  const int32_t* pips = button->GetPips();
  std::vector<kv::kvGUIRect> expected;
  int32_t x = 0;
  for (int32_t k = 0; k < 4; ++k) {
    if (pips[k] <= 0) continue;
    expected.push_back(kv::kvGUIRect{0, k * 6, pips[k] * 6, k * 6 + 6});
    x += pips[k] * 6;
  }
  ASSERT_GE(sources.size(), expected.size() + 1);
  const std::vector<kv::kvGUIRect> drawnPips(sources.end() - static_cast<std::ptrdiff_t>(expected.size()), sources.end());
  EXPECT_EQ(drawnPips, expected);
  EXPECT_EQ(places.back().right, r.left + 3 + x);
  EXPECT_EQ(places.back().top, r.top + 40);
}

// A selected company that boards a transport brings the transport into the selection; an
// unselected one that boards selects nothing.
TEST_F(HudPanels, ASelectedCompanyThatBoardsBringsItsTransportIntoTheSelection) {
  NotingHud* hud = MakePanelHud();
  GiveCompanies(*hud, 0, {3, 4, 5, 6});
  Gather(*hud);
  hud->SelectCompanies({3});
  battle.GetCompany(5)->SetTransportCompany(6, false);
  Gather(*hud);
  EXPECT_EQ(hud->GetSelection(), (std::vector<int32_t>{3}));
  battle.GetCompany(3)->SetTransportCompany(4, false);
  Gather(*hud);
  EXPECT_EQ(hud->GetSelection(), (std::vector<int32_t>{3, 4}));
  EXPECT_TRUE(hud->GetCompanyButton(4)->IsSelected());
}

// The GUI renderer over the headless engine, noting every draw it is handed.
struct NotingGuiRenderer : crv::GUI_Renderer {
  struct Draw {
    int32_t id;
    kv::kvGUIRect rect;
    kv::kvGUIRect source;
    uint32_t colour;
    std::u16string text;
    friend bool operator==(const Draw&, const Draw&) = default;
    friend void PrintTo(const Draw& d, std::ostream* out) {
      *out << d.id << " (" << d.rect.left << ", " << d.rect.top << ", " << d.rect.right << ", " << d.rect.bottom << ") from ("
           << d.source.left << ", " << d.source.top << ", " << d.source.right << ", " << d.source.bottom << ") colour "
           << std::hex << d.colour << std::dec << (d.text.empty() ? "" : " text");
    }
  };
  void DrawTexture(int32_t texture, const kv::kvGUIRect& destination, float angle, const kv::kvGUIRect& source,
                   uint32_t colour, int32_t mode) override {
    draws.push_back(Draw{texture, destination, source, colour, {}});
    crv::GUI_Renderer::DrawTexture(texture, destination, angle, source, colour, mode);
  }
  void DrawText(int32_t font, const char16_t* text, const kv::kvGUIRect& rect, uint32_t colour, uint32_t format) override {
    draws.push_back(Draw{font, rect, {}, colour, text != nullptr ? text : u"(null)"});
    crv::GUI_Renderer::DrawText(font, text, rect, colour, format);
  }
  std::vector<Draw> draws;
};

// The companies panel drawn into the engine's GUI renderer, where it keeps its buttons' draws.
class HudPanelsDrawn : public HudPanels {
 protected:
  void SetUp() override {
    HudPanels::SetUp();
    test::ResetEngineFacade();
    ASSERT_TRUE(test::StartEngineFacade(1280, 800));
    root->CreateRenderers();
    scripts.renderer = &gui;
  }
  void TearDown() override {
    HudPanels::TearDown();
    test::ResetEngineFacade();
  }
  std::vector<NotingGuiRenderer::Draw> Frame() {
    gui.draws.clear();
    root->onDraw();
    return gui.draws;
  }
  // The same frame drawn with every window drawing itself.
  std::vector<NotingGuiRenderer::Draw> WindowsFrame(UICompaniesContainer& panel) {
    panel.InvalidateDraws();
    std::vector<NotingGuiRenderer::Draw> drawn = Frame();
    EXPECT_FALSE(panel.DrewFromList());
    return drawn;
  }
  // The company given four units, all at full health.
  logic::Company* FourUnitsAtFullHealth(int32_t id) {
    logic::Company* company = battle.GetCompany(id);
    for (int32_t i = 0; i < 3; ++i) battle.AddUnit(std::make_unique<logic::Unit>(), id);
    company->SetRegularUnitCount(4);
    const int32_t full = company->GetPrototype()->GetPrimaryUnitPrototype()->max_HP;
    for (int32_t unit : company->m_units) battle.GetUnit(unit)->m_HP = full;
    return company;
  }
  NotingGuiRenderer gui;  // outlives the windows and their textures
};

// After each change of what a button shows, the next frame draws what the windows draw, and the
// frames after it give the same draws from the kept list. A flashing button keeps nothing.
TEST_F(HudPanelsDrawn, TheKeptDrawsOfTheButtonsFollowEveryChangeOfWhatTheyShow) {
  NotingHud* hud = MakePanelHud();
  std::vector<int32_t> ids;
  for (int32_t id = 1; id <= 14; ++id) ids.push_back(id);
  GiveCompanies(*hud, 0, ids);
  logic::Company* company = FourUnitsAtFullHealth(5);
  Gather(*hud);
  UICompaniesContainer* panel = hud->GetCompaniesPanel();
  ASSERT_NE(panel, nullptr);
  MoveMouse(1270, 5);
  root->Run();
  Frame();
  std::vector<NotingGuiRenderer::Draw> shown = Frame();
  ASSERT_TRUE(panel->DrewFromList());
  EXPECT_EQ(shown, WindowsFrame(*panel));
  ASSERT_GT(shown.size(), 28u) << "an icon and a row of pips a button";

  const XWin* third = hud->GetCompanyButton(3);
  const kv::XRect r = third->GetRect();
  struct Change {
    const char* what;
    std::function<void()> make;
  };
  const Change changes[] = {
      {"a selection", [&] { hud->SelectCompanies({2}); }},
      {"the mouse over a button", [&] {
         MoveMouse((r.left + r.right) / 2, (r.top + r.bottom) / 2);
         root->Run();
       }},
      {"the mouse gone", [&] {
         MoveMouse(1270, 5);
         root->Run();
       }},
      {"the cursor target's company", [&] { hud->GetCursorTarget().m_companyID = 4; }},
      {"the cursor target's control taken", [&] { hud->GetCursorTarget().m_controlTaken = true; }},
      {"a button moved", [&] { hud->GetCompanyButton(7)->MoveTo(r.left + 300, r.top - 120); }},
      {"the panel moved", [&] { panel->MoveTo(panel->GetRect().left + 10, panel->GetRect().top - 20); }},
      {"a key of a button's screen table", [&] { hud->GetCompanyButton(8)->InitValue("offsetY", kv::variant::FromInt(10)); }},
      {"a company gone", [&] {
         battle.RemoveCompany(9);
         Gather(*hud);
       }},
      {"a button hidden", [&] { hud->GetCompanyButton(10)->ModifyFlags(0, XWin::kVisible); }},
      {"a company added", [&] {
         GiveCompanies(*hud, 0, {15});
         Gather(*hud);
       }},
  };
  for (const Change& change : changes) {
    const std::vector<NotingGuiRenderer::Draw> before = Frame();
    change.make();
    const std::vector<NotingGuiRenderer::Draw> drawn = Frame();
    EXPECT_FALSE(panel->DrewFromList()) << change.what;
    EXPECT_NE(drawn, before) << change.what << " shows";
    const std::vector<NotingGuiRenderer::Draw> kept = Frame();
    EXPECT_TRUE(panel->DrewFromList()) << change.what;
    EXPECT_EQ(kept, drawn) << change.what;
    EXPECT_EQ(WindowsFrame(*panel), drawn) << change.what;
  }

  // A drop in health: the flash fades by the wall clock, so the buttons draw as windows until it
  // is over, and the frames after it are kept again.
  battle.GetUnit(company->m_units.front())->m_HP = 0;
  Gather(*hud);
  ASSERT_EQ(hud->GetCompanyButton(5)->GetColour(), UICompanyCtrl::kRed);
  const std::vector<NotingGuiRenderer::Draw> red = Frame();
  EXPECT_FALSE(panel->DrewFromList());
  scripts.now += 0.1f;
  Frame();  // the colour moves after the draw
  const std::vector<NotingGuiRenderer::Draw> fading = Frame();
  EXPECT_FALSE(panel->DrewFromList());
  EXPECT_NE(fading, red);
  scripts.now += 0.5f;
  Frame();  // the fade ends
  const std::vector<NotingGuiRenderer::Draw> white = Frame();
  ASSERT_EQ(hud->GetCompanyButton(5)->GetColour(), UICompanyCtrl::kWhite);
  const std::vector<NotingGuiRenderer::Draw> kept = Frame();
  EXPECT_TRUE(panel->DrewFromList());
  EXPECT_EQ(kept, white);
  EXPECT_EQ(WindowsFrame(*panel), white);

  // An active effect over the panel: drawn as windows, with its colours.
  kv::kvEffect fade;
  fade.Parse(kvString(u"alpha: 0.5; duration: 0; endless: 1"));
  fade.Start();
  {
    kv::kvEffectStackMark mark;
    kv::kvEffect::PushActive(&fade);
    const std::vector<NotingGuiRenderer::Draw> faded = Frame();
    EXPECT_FALSE(panel->DrewFromList());
    EXPECT_NE(faded, white);
  }
  EXPECT_EQ(Frame(), white);
  EXPECT_TRUE(panel->DrewFromList()) << "kept through the effect's frames";
}

// Gathers that change what the companies hold but not which are there pass their buttons the
// records found before and leave the arrangement as it is: every change of health still reaches
// the drawn pips, and a button moved or hidden meanwhile still comes back to its cell.
TEST_F(HudPanelsDrawn, AHealthChangeAloneReachesTheDrawnPipsAndMovedButtonsStillComeBackToTheirCells) {
  NotingHud* hud = MakePanelHud();
  GiveCompanies(*hud, 0, {1, 2, 3, 4});
  logic::Company* company = FourUnitsAtFullHealth(2);
  const int32_t full = company->GetPrototype()->GetPrimaryUnitPrototype()->max_HP;
  Gather(*hud);
  Gather(*hud);  // nothing came or went: the buttons take the records found before from now on
  UICompaniesContainer* panel = hud->GetCompaniesPanel();
  ASSERT_NE(panel, nullptr);
  MoveMouse(1270, 5);
  root->Run();
  Frame();
  const UICompanyCtrl* button = hud->GetCompanyButton(2);
  ASSERT_NE(button, nullptr);
  // The button's row of pips as drawn (size 6 at (3, 40) in the button): the sources, one a kind.
  const auto pipsDrawn = [&](const std::vector<NotingGuiRenderer::Draw>& draws) {
    std::vector<kv::kvGUIRect> sources;
    const kv::XRect& r = button->GetRect();
    for (const NotingGuiRenderer::Draw& d : draws) {
      if (d.text.empty() && d.rect.left >= r.left + 3 && d.rect.right <= r.right && d.rect.top == r.top + 40 &&
          d.rect.bottom == r.top + 46)
        sources.push_back(d.source);
    }
    return sources;
  };
  // The same from the company's record.
  const auto recordPips = [&] {
    gatherer::CompaniesBase& records = hud->GetGatherers().GetCompanies();
    std::lock_guard<std::recursive_mutex> guard(records.GetLock());
    const gatherer::CompanyInfo* info = records.Find(2, false);
    std::vector<kv::kvGUIRect> sources;
    if (info == nullptr) return sources;
    const int32_t counts[4] = {info->greenPips, info->yellowPips, info->redPips, info->emptyPips};
    for (int32_t k = 0; k < 4; ++k) {
      if (counts[k] > 0) sources.push_back(kv::kvGUIRect{0, k * 6, counts[k] * 6, k * 6 + 6});
    }
    return sources;
  };
  const std::vector<NotingGuiRenderer::Draw> whole = Frame();
  ASSERT_TRUE(panel->DrewFromList());
  EXPECT_EQ(pipsDrawn(whole), recordPips());
  ASSERT_EQ(recordPips().size(), 1u) << "all green";

  // Two units down: the pips change and show (in the flash), then kept as the windows draw them.
  battle.GetUnit(company->m_units.front())->m_HP = 0;
  battle.GetUnit(*std::next(company->m_units.begin()))->m_HP = full / 2;
  Gather(*hud);
  EXPECT_EQ(button->GetColour(), UICompanyCtrl::kRed);
  const std::vector<NotingGuiRenderer::Draw> hurt = Frame();
  EXPECT_FALSE(panel->DrewFromList());
  EXPECT_EQ(pipsDrawn(hurt), recordPips());
  EXPECT_GT(recordPips().size(), 1u) << "more kinds than green";
  scripts.now += 0.5f;
  Frame();  // the fade ends
  const std::vector<NotingGuiRenderer::Draw> faded = Frame();
  EXPECT_EQ(Frame(), faded);
  EXPECT_TRUE(panel->DrewFromList());
  EXPECT_EQ(WindowsFrame(*panel), faded);
  EXPECT_EQ(pipsDrawn(faded), recordPips());

  // Healed again (no flash): the next frame draws the full row, as the windows do.
  for (int32_t unit : company->m_units) battle.GetUnit(unit)->m_HP = full;
  Gather(*hud);
  const std::vector<NotingGuiRenderer::Draw> healed = Frame();
  EXPECT_FALSE(panel->DrewFromList());
  EXPECT_EQ(healed, whole);
  EXPECT_EQ(WindowsFrame(*panel), whole);

  // A button moved and one hidden behind the panel's back, then a gather of health alone: both
  // back in their cells.
  const kv::XRect third = hud->GetCompanyButton(3)->GetRect();
  hud->GetCompanyButton(3)->MoveTo(third.left + 200, third.top + 100);
  hud->GetCompanyButton(4)->ModifyFlags(0, XWin::kVisible);
  battle.GetUnit(company->m_units.front())->m_HP = full - 1;
  Gather(*hud);
  EXPECT_EQ(hud->GetCompanyButton(3)->GetRect(), third);
  EXPECT_TRUE(hud->GetCompanyButton(4)->HasFlag(XWin::kVisible));
  EXPECT_EQ(VisibleButtons(*hud), 4);
}

// The panel tests its shown buttons from a flat array of their rectangles: the same window as a
// window's own test over the panel, after moves, hides and a disabled button.
TEST_F(HudPanels, ThePanelsHitTestFindsWhatAWindowsTestFinds) {
  NotingHud* hud = MakePanelHud();
  GiveCompanies(*hud, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  Gather(*hud);
  UICompaniesContainer* panel = hud->GetCompaniesPanel();
  ASSERT_NE(panel, nullptr);
  const auto same = [&](const char* what) {
    const kv::XRect box = panel->GetBoundingRect(nullptr);
    int32_t buttons = 0;
    for (int32_t y = box.top - 4; y < box.bottom + 4; y += 3) {
      for (int32_t x = box.left - 4; x < box.right + 4; x += 3) {
        XWin* hit = panel->HitTest({x, y});
        ASSERT_EQ(hit, panel->kv::XWin::HitTest({x, y})) << what << " at " << x << ", " << y;
        buttons += dynamic_cast<UICompanyCtrl*>(hit) != nullptr ? 1 : 0;
      }
    }
    EXPECT_GT(buttons, 0) << what;
  };
  same("arranged");
  const kv::XRect r = hud->GetCompanyButton(2)->GetRect();
  hud->GetCompanyButton(2)->MoveTo(r.left + 20, r.top + 10);  // over the third
  same("a button over another");
  hud->GetCompanyButton(4)->ModifyFlags(0, XWin::kVisible);
  same("a button hidden");
  hud->GetCompanyButton(5)->ModifyFlags(XWin::kDisabled, 0);
  same("a button disabled");
  hud->GetCompanyButton(6)->ModifyFlags(XWin::kTransparent, 0);
  same("a button transparent");
  panel->GetLimitPanel()->ModifyFlags(XWin::kVisible, XWin::kTransparent);
  same("the limit panel shown and taking the mouse");
  panel->MoveTo(panel->GetRect().left + 7, panel->GetRect().top + 5);
  same("the panel moved");
}

}  // namespace
}  // namespace player_hud_test
