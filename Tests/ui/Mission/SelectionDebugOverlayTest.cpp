// The selection debug overlay ("debug_info"): the map object readout's stages and damage
// percentages and its flag names, the unit readout, the panel's gather on a battle of its own
// (only while shown, the text copied into "lblInfo" on the main thread, the last text kept while
// nothing lies within reach, no company labels without "cbDebudAI"), and the company labels of a
// two-client battle's movement task forces, as made and as drawn (placed over the company's unit
// entities, on their background, in their green, none behind the camera or with the box unchecked).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dsp/Commands/BaseController.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/UnitEntity.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Orders/CompanyOrderCommands.h"
#include "logic/Orders/Group.h"
#include "logic/Tactics/Tactics.h"
#include "logic/Units/Unit.h"
#include "tests/logic/Combat/DamageFixture.h"
#include "tests/logic/Combat/OpenFieldMap.h"
#include "tests/logic/Game/TwoClientBattle.h"
#include "tests/logic/Movement/SquadSetup.h"
#include "tests/Support/LogCapture.h"
#include "tests/ZORez/XWin/GuiFixture.h"
#include "tests/ZORez/XWin/RecordingRenderer.h"
#include "tests/dsp/Commands/NullGraphics.h"
#include "ui/Gatherers/Executer.h"
#include "ui/Mission/DeveloperHud.h"
#include "ui/Mission/UIHotTrackControls.h"
#include "ui/Mission/UISelectionDbgInfoCtrl.h"
#include "zorez/Text/kvVariant.h"
#include "zorez/XWin/XCheckBox.h"
#include "zorez/XWin/XLabel.h"

namespace {

using logic::Grid;

Grid::MapEntityData Entity(int32_t hp, int32_t maxHP, uint32_t entityProperties, uint32_t mapProperties = 0) {
  Grid::MapEntityData data;
  data.ID = 7;
  data.HP = hp;
  data.max_HP = maxHP;
  data.entityProperties = entityProperties;
  data.mapProperties = mapProperties;
  return data;
}

bool Has(const kv::kvString& text, std::u16string_view part) { return text.find(part) != std::u16string::npos; }

TEST(SelectionDebugReadout, AMapObjectsStageAndDamagePercentFollowItsHitPointsAndBodyFlags) {
  struct Row {
    const char* what;
    Grid::MapEntityData entity;
    const char16_t* stage;
    const char16_t* damage;
    const char16_t* maxHP;
  };
  const Row rows[] = {
      {"a dead body at half its hit points", Entity(50, 100, 0x80), u"Stage: Dead body\n", u"Damage Percent: 67.5\n",
       u"MaxHP: 100\n"},
      {"a dead body in its second stage counts twice its maximum", Entity(50, 100, 0x180), u"Stage: Dead body\n",
       u"Damage Percent: 76.2\n", u"MaxHP: 200\n"},
      {"a rubbish heap", Entity(0, 100, 0), u"Stage: Rubbish heap\n", u"Damage Percent: 100.0\n", u"HP: 0\n"},
      {"a standing object at a quarter", Entity(25, 100, 0), u"Stage: Alive map entity\n", u"Damage Percent: 37.5\n",
       u"MaxHP: 100\n"},
      {"an object without maximum counts whole", Entity(0, 0, 0), u"Stage: Alive map entity\n",
       u"Damage Percent: 0.0\n", u"MaxHP: 0\n"},
  };
  for (const Row& row : rows) {
    const kv::kvString text = debug_info::DescribeMapEntity(row.entity);
    EXPECT_EQ(text.rfind(u"--- MapEntity ---\n\nID: 7\nName: Unknown name\n", 0), 0u) << row.what;
    EXPECT_TRUE(Has(text, row.stage)) << row.what << "\n" << text.ToUtf8();
    EXPECT_TRUE(Has(text, row.damage)) << row.what << "\n" << text.ToUtf8();
    EXPECT_TRUE(Has(text, row.maxHP)) << row.what << "\n" << text.ToUtf8();
  }
}

TEST(SelectionDebugReadout, EverySetFlagBitIsListedByNameInAscendingOrder) {
  const kv::kvString text = debug_info::DescribeMapEntity(Entity(10, 10, 0x80 | 0x1, 0x20 | 0x1 | 0x10), u"house");
  EXPECT_TRUE(Has(text, u"Name: house\n"));
  EXPECT_TRUE(Has(text,
                  u"MPF By Name:\n   + MPF_IMPASSABILITY_INFANTRY\n   + 0x00000010\n   + MPF_PROJECTILE_OBSTACLE\n"
                  u"EPF By Name:\n   + EPF_DESTROYED_BY_HEAVY_VEHICLE\n   + EPF_DEAD_BODY\n"))
      << text.ToUtf8();
  EXPECT_TRUE(text.ends_with(u"EPF_DEAD_BODY\n"));
}

TEST(SelectionDebugReadout, ACursorPointIsUnknownAtTheTwoNowherePoints) {
  EXPECT_FALSE(debug_info::IsKnownPoint(-1.0f, -1.0f));
  EXPECT_FALSE(debug_info::IsKnownPoint(-10000.0f, -10000.0f));
  EXPECT_FALSE(debug_info::IsKnownPoint(-1.01f, -0.99f));
  EXPECT_TRUE(debug_info::IsKnownPoint(-1.0f, -1.1f));
  EXPECT_TRUE(debug_info::IsKnownPoint(0.0f, 0.0f));
}

// A HUD of the test's own: the unit and the point under the cursor, and its gatherers.
class TestHud : public mission::DeveloperHud {
 public:
  int32_t GetCombatantId() const override { return 0; }
  kv::XWin& GetHudWindow() override { return window; }
  crvVec3 ScreenToWorld(int32_t, int32_t) const override { return {}; }
  void SendControl(std::unique_ptr<logic::cmd::control::ControlBase>) override {}
  int32_t GetHotTrackedUnit() const override { return unit; }
  void GetCursorWorldPoint(float& x, float& y) const override {
    x = cursorX;
    y = cursorY;
  }
  gatherer::Executer& GetDeveloperExecuter() override { return executer; }

  int32_t unit = -1;
  float cursorX = -10000.0f;
  float cursorY = -10000.0f;
  gatherer::Executer executer;
  kv::XWin window;
};

class SelectionDebugOverlay : public combat_test::DamageTest {
 protected:
  SelectionDebugOverlay() {
    overlay = new UISelectionDbgInfoCtrl(&root, &hud, kv::kvString(u"debug_info"));
    label = new kv::XLabel(overlay, kv::kvString(u"lblInfo"));
    ai = new kv::XCheckBox(overlay, kv::kvString(u"cbDebudAI"));
    new kv::XCheckBox(overlay, kv::kvString(u"cbDebudPrototype"));
    overlay->onGUICreate();
  }
  ~SelectionDebugOverlay() override {
    root.DestroyChildren();
    hud.window.DestroyChildren();
  }

  void Show(bool shown) { overlay->ModifyFlags(shown ? kv::XWin::kVisible : 0u, shown ? 0u : kv::XWin::kVisible); }
  // One main-thread frame, one gather on the logic side, one more frame.
  void Round() {
    overlay->Run();
    overlay->Gather(cs);
    overlay->Run();
  }

  TestHud hud;
  kv::XWin root;
  UISelectionDbgInfoCtrl* overlay = nullptr;
  kv::XLabel* label = nullptr;
  kv::XCheckBox* ai = nullptr;
};

TEST_F(SelectionDebugOverlay, ItIsHiddenAndRegisteredAndGathersOnlyWhileShown) {
  EXPECT_FALSE(overlay->HasFlag(kv::XWin::kVisible));
  ASSERT_EQ(hud.executer.GetRegistrations().size(), 1u);
  EXPECT_EQ(hud.executer.GetRegistrations().front().gatherer, overlay);
  EXPECT_EQ(hud.executer.GetRegistrations().front().period, 0.25f);
  Entity(50.0f, 50.0f, 40, 0);
  hud.cursorX = 50.5f;
  hud.cursorY = 50.0f;
  Round();
  EXPECT_FALSE(overlay->IsGathering());
  EXPECT_TRUE(label->GetText().empty()) << "hidden, nothing gathered";
  // The one unit's fire-range figure is the HUD window's child and shows with the panel.
  kv::XWin* ranges = hud.window.FindChildByName(kv::kvString(UIFireRangeCtrl::kName), false);
  ASSERT_NE(ranges, nullptr);
  EXPECT_FALSE(ranges->HasFlag(kv::XWin::kVisible));
  Show(true);
  Round();
  EXPECT_TRUE(overlay->IsGathering());
  EXPECT_TRUE(ranges->HasFlag(kv::XWin::kVisible));
  EXPECT_TRUE(Has(label->GetText(), u"Stage: Alive map entity\n")) << label->GetText().ToUtf8();
  overlay->Destroy();
  EXPECT_EQ(hud.executer.GetRegistrations().front().gatherer, nullptr) << "a panel gone is never gathered again";
}

TEST_F(SelectionDebugOverlay, TheUnitUnderTheCursorComesFirstAndTheLastTextStaysWhenNothingIsInReach) {
  Show(true);
  const int32_t company = AddCompany(AddCombatant());
  const int32_t unit = AddUnit(company, 30.0f, 30.0f);
  cs.GetUnit(unit)->m_pPrototype = &infantry;
  cs.GetUnit(unit)->m_HP = 3;
  infantry.max_HP = 10;
  const int32_t entity = Entity(31.0f, 30.0f, 100, 0);
  hud.unit = unit;
  hud.cursorX = 31.0f;
  hud.cursorY = 30.0f;
  Round();
  const kv::kvString unitText = label->GetText();
  EXPECT_EQ(unitText.rfind(kv::kvString::Format(u"--- Unit ---\n  ID: %d\n  test_infantry\n  HP: 3 of 10\n  Health: 30%%\n",
                                                 unit),
                           0),
            0u)
      << unitText.ToUtf8();
  EXPECT_TRUE(Has(unitText, kv::kvString::Format(u"--- Company ---\n  ID: %d\n  Size: 1 of 1\n", company)));
  EXPECT_TRUE(Has(unitText, u"  Armor: 2.00000 4.00000 3.00000 \n"));

  // No unit: the nearest object within reach.
  hud.unit = -1;
  Round();
  EXPECT_TRUE(Has(label->GetText(), kv::kvString::Format(u"ID: %d\n", entity))) << label->GetText().ToUtf8();
  const kv::kvString objectText = label->GetText();
  // Nothing within 5 units (the object stands 6 away), or the cursor nowhere: the text stays.
  for (float x : {37.0f, -10000.0f}) {
    hud.cursorX = x;
    hud.cursorY = x < 0.0f ? -10000.0f : 30.0f;
    Round();
    EXPECT_EQ(label->GetText(), objectText) << x;
  }
  // A unit that went is no unit.
  hud.unit = 999;
  hud.cursorX = 31.0f;
  hud.cursorY = 30.0f;
  Round();
  EXPECT_EQ(label->GetText(), objectText);
}

TEST_F(SelectionDebugOverlay, WithTheAiBoxUncheckedNoLabelsAreMadeAndHidingUnchecksThePrototypeBox) {
  Show(true);
  EXPECT_FALSE(ai->IsChecked()) << "the set-up unchecks it";
  Round();
  EXPECT_TRUE(overlay->GetLabels().empty());
  auto* prototype = dynamic_cast<kv::XCheckBox*>(overlay->FindChildByName(kv::kvString(u"cbDebudPrototype"), false));
  ASSERT_NE(prototype, nullptr);
  prototype->SetChecked(true, true);
  Show(false);
  overlay->Run();
  EXPECT_FALSE(prototype->IsChecked());
}

TEST_F(SelectionDebugOverlay, AMissingControlEndsTheSetUpWithOneRecord) {
  auto* bare = new UISelectionDbgInfoCtrl(&root, nullptr, kv::kvString(u"bare"));
  new kv::XLabel(bare, kv::kvString(u"lblInfo"));
  test::LogCapture log;
  bare->onGUICreate();
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].find(u"UIInit: control not found - cbDebudAI"), std::u16string::npos);
}

// The labels of the companies that movement task forces hold: the current order, a rule, the
// task force.
class SelectionDebugLabels : public test::TwoClientBattleTest {
 protected:
  // The host's companies standing on an open field, none moving yet.
  void StartWithCompanies() {
    std::ofstream("small.map", std::ios::binary) << combat_test::OpenFieldMapFile(200);
    ASSERT_TRUE(StartBattle());
    ASSERT_TRUE(RunUntilBothPlay(300));
    m_host->SendControl(std::make_unique<test::TestCompaniesOrder>(0, common::PointT<float>{30.0f, 40.0f}));
    for (int32_t i = 0; i < 3; ++i) Turn();
    for (const auto entry : Battle().m_companies)
      if (entry.second != nullptr) companies.push_back(entry.first);
    ASSERT_EQ(companies.size(), size_t{test::TestCompaniesOrder::kCompanies});
  }
  // Every company ordered across the field: each gets a movement task force.
  void MoveAll() {
    auto move = std::make_unique<logic::cmd::control::MoveCompaniesToPoint>();
    move->m_companies.assign(companies.begin(), companies.end());
    for (size_t i = 0; i < companies.size(); ++i) {
      std::vector<common::PointT<float>> slots;
      const float y = 40.0f + 40.0f * static_cast<float>(i);
      for (int32_t k = 0; k < test::TestCompaniesOrder::kTanks; ++k)
        slots.push_back({110.0f, y + 9.0f * static_cast<float>(k)});
      move->m_layout.setShape(companies[i], movement_test::Formation({110.0f, y, 0.0f}, slots));
    }
    m_host->SendControl(std::move(move));
    logic::CombatState& battle = Battle();
    for (int32_t i = 0; i < 60 && battle.m_tactics->findMovementTaskForce(companies[0]) == nullptr; ++i) Turn();
    ASSERT_NE(battle.m_tactics->findMovementTaskForce(companies[0]), nullptr);
  }
  logic::CombatState& Battle() { return BattleOf(*m_host); }

  std::vector<int32_t> companies;
};

TEST_F(SelectionDebugLabels, EachCompanyOfAMovementTaskForceIsLabelledWithItsOrderAndTaskForce) {
  StartWithCompanies();
  if (HasFatalFailure()) return;
  EXPECT_TRUE(debug_info::CompanyLabels(Battle()).empty()) << "no task force yet";
  MoveAll();
  if (HasFatalFailure()) return;
  const auto labels = debug_info::CompanyLabels(Battle());
  ASSERT_EQ(labels.size(), companies.size());
  for (const auto& [company, text] : labels) {
    EXPECT_EQ(text.rfind(u"class logic::order::Movement (type 3)\n----\n", 0), 0u) << text.ToUtf8();
    EXPECT_TRUE(Has(text, kv::kvString::Format(u"%d ", company))) << text.ToUtf8();
  }
}

// Straight down: the engine point (x, height, z) shows at (100 + x, 400 - height), in front
// (depth 0.5) where z >= 0 and behind the camera (depth 1) elsewhere. The ground stands 5 high.
class Projecting : public test::NullGraphics {
 public:
  crvVec3* GetScreenPosition(crvVec3* out, float x, float y, float z) override {
    *out = {100.0f + x, 400.0f - y, z >= 0.0f ? 0.5f : 1.0f};
    heights.push_back(y);
    return out;
  }
  float GetHeight(float /*x*/, float /*z*/) override { return 5.0f; }
  std::vector<float> heights;  // the heights projected
};

// A unit's item at the engine point (x, ground, z).
class StandingItem : public dsp::UnitController {
 public:
  StandingItem(float x, float z) : m_x(x), m_z(z) {}
  void GetPosition2D(float* a, float* b) override {
    *a = m_z;
    *b = m_x;
  }

 private:
  float m_x, m_z;
};

// The overlay drawn on the recording renderer, its labels placed through the display dispatcher's
// unit entities and the projecting back end.
class DrawnSelectionDebugLabels : public SelectionDebugLabels {
 protected:
  void SetUp() override {
    SelectionDebugLabels::SetUp();
    services.renderer = &recorder;
    kv::XWinServices::Install(&services);
    root = new test::TestRoot();
    ASSERT_TRUE(root->CreateRenderers());
    overlay = new UISelectionDbgInfoCtrl(root, &hud, kv::kvString(u"debug_info"));
    new kv::XLabel(overlay, kv::kvString(u"lblInfo"));
    ai = new kv::XCheckBox(overlay, kv::kvString(u"cbDebudAI"));
    new kv::XCheckBox(overlay, kv::kvString(u"cbDebudPrototype"));
    overlay->InitValue("debug_info_font", kv::variant::FromNarrow("face:F, height:20"));
    overlay->InitValue("debug_info_bg", kv::variant::FromNarrow("texture:label_bg.tga"));
    overlay->onGUICreate();
    overlay->ModifyFlags(kv::XWin::kVisible, 0);
    graphics.SetInstance(&graphics);
    dispatcher.SetInstance(&dispatcher);
  }
  void TearDown() override {
    graphics.SetInstance(nullptr);
    dispatcher.SetInstance(nullptr);
    root->Destroy();
    hud.window.DestroyChildren();
    kv::XWinServices::Install(nullptr);
    SelectionDebugLabels::TearDown();
  }
  void Place(int32_t company, std::vector<std::pair<float, float>> points) {
    for (const auto& [x, z] : points) {
      auto entity = std::make_unique<dsp::UnitEntity>();
      entity->m_companyID = company;
      delete entity->SetItemController(new StandingItem(x, z));
      ASSERT_NE(dispatcher.AddUnitEntity(std::move(entity), nextUnit++), nullptr);
    }
  }
  // A frame, a gather, a frame, then the draw.
  void Frame() {
    overlay->Run();
    overlay->Gather(Battle());
    overlay->Run();
    recorder.draws.clear();
    overlay->onDraw();
  }
  std::vector<test::RecordingRenderer::Draw> Drawn(const char* call) const {
    std::vector<test::RecordingRenderer::Draw> out;
    for (const auto& draw : recorder.draws)
      if (draw.call == call) out.push_back(draw);
    return out;
  }

  test::GuiTestServices services;
  test::RecordingRenderer recorder;
  test::TestRoot* root = nullptr;
  TestHud hud;
  Projecting graphics;
  dsp::CmdDispatcher dispatcher;
  UISelectionDbgInfoCtrl* overlay = nullptr;
  kv::XCheckBox* ai = nullptr;
  int32_t nextUnit = 0;
};

TEST_F(DrawnSelectionDebugLabels, ALabelSitsAboveItsCompanysAveragePointOnItsBackgroundOnlyInFrontAndWithTheAiBox) {
  StartWithCompanies();
  if (HasFatalFailure()) return;
  MoveAll();
  if (HasFatalFailure()) return;
  ASSERT_GE(companies.size(), 3u);
  // The first company's two units average at (20, 30); the second stands behind the camera; the
  // third has no unit entity at all.
  Place(companies[0], {{10.0f, 20.0f}, {30.0f, 40.0f}});
  Place(companies[1], {{50.0f, -10.0f}});
  if (HasFatalFailure()) return;

  Frame();
  EXPECT_TRUE(overlay->GetLabels().empty()) << "the AI box starts unchecked";
  EXPECT_TRUE(Drawn("DrawText").empty());

  ai->SetChecked(true, true);
  Frame();
  const auto labels = overlay->GetLabels();
  ASSERT_EQ(labels.size(), companies.size());
  const UISelectionDbgInfoCtrl::Label& shown = labels.at(companies[0]);
  EXPECT_EQ(shown.screenX, 120.0f);
  EXPECT_EQ(shown.screenY, 400.0f - (5.0f + debug_info::kLabelHeight)) << "20 above the ground";
  EXPECT_EQ(shown.depth, 0.5f);
  EXPECT_EQ(labels.at(companies[1]).depth, 1.0f) << "behind the camera";
  EXPECT_EQ(labels.at(companies[2]).depth, 1.0f) << "no unit entity, never in front";
  for (float height : graphics.heights) EXPECT_EQ(height, 25.0f);

  // One label drawn: its background over the measured text (20 high a line, 10 wide a unit),
  // the text in the overlay's green at the projected point.
  const auto texts = Drawn("DrawText");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, std::u16string(shown.text));
  EXPECT_EQ(texts[0].colour, 0xff99ff99u);
  size_t longest = 0, lines = 1, start = 0;
  const std::u16string_view text(texts[0].text);
  for (size_t end; (end = text.find(u'\n', start)) != std::u16string_view::npos; start = end + 1, ++lines)
    longest = std::max(longest, end - start);
  longest = std::max(longest, text.size() - start);
  EXPECT_EQ(texts[0].rect.left, 120);
  EXPECT_EQ(texts[0].rect.top, 375);
  EXPECT_EQ(texts[0].rect.right, 120 + static_cast<int32_t>(longest) * 10);
  EXPECT_EQ(texts[0].rect.bottom, 375 + static_cast<int32_t>(lines) * 20);
  const auto backgrounds = Drawn("DrawTexture");
  ASSERT_EQ(backgrounds.size(), 1u);
  EXPECT_EQ(backgrounds[0].rect.left, texts[0].rect.left);
  EXPECT_EQ(backgrounds[0].rect.top, texts[0].rect.top);
  EXPECT_EQ(backgrounds[0].rect.right, texts[0].rect.right);
  EXPECT_EQ(backgrounds[0].rect.bottom, texts[0].rect.bottom);
  EXPECT_EQ(recorder.draws.back().call, "DrawText") << "the text over its background";

  // Unchecked again: the next gather leaves no label to draw.
  ai->SetChecked(false, true);
  Frame();
  EXPECT_TRUE(overlay->GetLabels().empty());
  EXPECT_TRUE(Drawn("DrawText").empty());
  EXPECT_TRUE(Drawn("DrawTexture").empty());
}

}  // namespace
