// The floating markers' tool tips, built by the sample's "data/GUI/Game/UICombatantHuman.lua" and
// measured with the recording renderer's fixed-metric fonts (a character half the font's height
// wide): the control point's tool tip filled for a point (again for the same point: only the
// resource line), its description, icons or neither, at most five icons of the viewer's race in
// list order, the unknown company's icon, the objective line, its size round the widest line; the
// objective's tool tip; the manager's hint answer that fills it.
#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/Localization/Localization.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/RacePrototype.h"
#include "tests/ZORez/XWin/GuiFixture.h"
#include "tests/ZORez/XWin/RecordingRenderer.h"
#include "tests/ZORez/XWin/ScriptedGuiServices.h"
#include "ui/Gatherers/CombatProperties.h"
#include "ui/Mission/UIFloatingManager.h"
#include "ui/Mission/UIFloatingMarkers.h"
#include "ui/Mission/UIMarkerToolTips.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Script/kvLuaMachine.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XContainer.h"
#include "zorez/XWin/XLabel.h"

namespace {

using kv::kvString;
using kv::XRect;
using kv::XWin;

// Makes the base class's test accessors callable from the tests, which use them to write the
// gathered data directly. It adds no behaviour of its own.
class Properties : public gatherer::CombatProperties {
 public:
  using CombatProperties::CombatantForTests;
  using CombatProperties::ControlPointForTests;
  using CombatProperties::ObjectiveForTests;
};

// The least a floating manager needs: gathered data to read and a viewer. The markers get column
// 0, colour 0 and no support entity.
class Hud : public FloatingHud {
 public:
  gatherer::CombatProperties* GetFloatingProperties() override { return &properties; }
  // Has to match the combatant the manager's test gives a race to, since the icons are chosen by
  // the viewer's race.
  int32_t GetViewerCombatant() const override { return 1; }
  int32_t GetControlPointColumn(int32_t) const override { return 0; }
  bool IsMarkerPassThrough(const kv::XWin*) const override { return false; }
  uint32_t GetUnitMarkerColour(int32_t) const override { return 0; }
  dsp::SupportMarkersEntity* GetSupportMarkers() const override { return nullptr; }
  Properties properties;
};

// The engine's renderer, with the screen rectangles of the scene sprites it was given.
struct PlacingRenderer : test::RecordingRenderer {
  // Notes where the sprite goes and then forwards, so the base renderer's own records stay
  // complete as well.
  void DrawTexture3DCell(int32_t textureId, const float* position, const kv::kvGUIRect& destination,
                         const kv::kvGUIRect& source, uint32_t colour, int32_t mode) override {
    placed.push_back(destination);
    // A missing position is noted as -1, which fails the test's demand for a depth above 0 and so
    // cannot pass for a sprite in front.
    depths.push_back(position != nullptr ? position[2] : -1.0f);
    RecordingRenderer::DrawTexture3DCell(textureId, position, destination, source, colour, mode);
  }
  // Filled together with depths, one entry each per drawn sprite, so the same index means the same
  // draw as long as neither is cleared alone after drawing.
  std::vector<kv::kvGUIRect> placed;
  std::vector<float> depths;  // the positions' z
};

// Puts the real script, resource and prototype systems under a GUI root and builds one control
// point tool tip there. Several of these systems are reached through global instances that point
// at members of this fixture, so SetUp and TearDown have to set and clear them in step.
class MarkerToolTips : public test::GuiFixture {
 protected:
  void SetUp() override {
    GuiFixture::SetUp();
    // The texts are read again, from the sample's data mounted here.
    app::ResetLocalization();
    // The providers have to exist before the mount, which names one of them, "file".
    ASSERT_TRUE(resources.CreateProviders());
    ASSERT_TRUE(resources.AddMount(u"data", u"file", kvString::FromUtf8(FIELDRUN_SAMPLE_DATA)));
    resources.SetInstance(&resources);
    kv::UICreator::OpenLua(machine.GetState());
    kv::UICreator::Instance();
    scripts.machine = &machine;
    scripts.renderer = &engine;
    // The services need their machine and renderer by now, because the renderers made next and the
    // window script run through them.
    kv::XWinServices::Install(&scripts);
    ASSERT_TRUE(root->CreateRenderers());
    // Six of the seven companies are usa's, one more than the tool tip shows at once, and Panzers
    // alone are ger's. The limit and the race filter can therefore be tested with the same set.
    text = R"(<root><preferences><prototypes>
      <units><unit name="Soldier"><unit_class>1</unit_class></unit></units>
      <companies>
        <company name="Tanks"><primary_unit>Soldier</primary_unit><race>usa</race></company>
        <company name="Trucks"><primary_unit>Soldier</primary_unit><race>usa</race></company>
        <company name="Panzers"><primary_unit>Soldier</primary_unit><race>ger</race></company>
        <company name="Jeeps"><primary_unit>Soldier</primary_unit><race>usa</race></company>
        <company name="RifleSquad"><primary_unit>Soldier</primary_unit><race>usa</race></company>
        <company name="FieldGun"><primary_unit>Soldier</primary_unit><race>usa</race></company>
        <company name="MachineGuns"><primary_unit>Soldier</primary_unit><race>usa</race></company>
      </companies>
    </prototypes></preferences></root>)";
    data.Initialize();
    // Answers every path with the text above, so the file name given to LoadRoot does not matter.
    data.SetResourceReader([this](const kvString&, std::string& bytes) {
      bytes = text;
      return true;
    });
    ASSERT_TRUE(data.LoadRoot(u"prefs.xml"));
    data.SetInstance(&data);
    // The store outlives a single test, so prototypes read from earlier data are dropped before
    // the first lookup.
    logic::ResetPrototypeStoreForTests();
    // races[0] is usa, used as the viewer's race in the tests, and races[1] is ger. Both are
    // registered before the first company, which refers to its race by name, is looked up.
    for (const char16_t* name : {u"usa", u"ger"}) {
      auto race = std::make_unique<logic::RacePrototype>();
      race->name = name;
      races.push_back(logic::RegisterRacePrototype(std::move(race))->prototypeID);
    }
    // The tests address companies by their index in this list, so its order must stay the same: 0
    // is Tanks, 2 is Panzers, 3 is Jeeps.
    for (const char16_t* name :
         {u"Tanks", u"Trucks", u"Panzers", u"Jeeps", u"RifleSquad", u"FieldGun", u"MachineGuns"})
      ids.push_back(logic::GetCompanyPrototype(name)->prototypeID);
    // Made last, because the constructor already builds the window from the sample's script and
    // needs the resources, the services and the prototypes for it.
    tip = new UIControlPointToolTip(root);
  }
  // The windows go first, while the instances they may still use are set. The global pointers are
  // cleared before the members they point at are destroyed.
  void TearDown() override {
    GuiFixture::TearDown();
    app::ResetLocalization();
    logic::ResetPrototypeStoreForTests();
    data.SetInstance(nullptr);
    resources.SetInstance(nullptr);
  }
  // Null for a name that is not there and also for a control of another type, so a comparison with
  // null checks both at once.
  template <typename T = XWin>
  T* Child(const char16_t* name) const {
    return dynamic_cast<T*>(tip->FindChildByName(kvString(name), false));
  }
  // For labels known to exist: the result of the lookup is used without a check.
  kvString Text(const char16_t* name) const { return Child<kv::XLabel>(name)->GetText(); }
  // A window that is not there counts as not shown.
  static bool Shown(const XWin* window) { return window != nullptr && window->HasFlag(XWin::kVisible); }
  static int32_t Width(const XWin* window) { return window->GetRect().right - window->GetRect().left; }
  // The company prototypes of the icons shown, in the reinforcement container's order.
  std::vector<int32_t> ShownIcons() {
    std::vector<int32_t> shown;
    // Goes through ids, so the result follows that list's order, whatever order the companies were
    // offered in.
    for (const int32_t id : ids)
      if (Shown(tip->GetUnitIcon(id))) shown.push_back(id);
    return shown;
  }
  void Fill(int32_t point, const char16_t* description, std::list<int32_t> offers, const char16_t* objective = u"",
            const char16_t* resources = u"Resources: 120") {
    // The viewer's race and the name stay the same in all calls, so a test names only what it is
    // about.
    tip->SetContent(races[0], point, kvString(u"Crossroads"), kvString(description), kvString(resources),
                    kvString(objective), offers);
  }

  PlacingRenderer engine;
  kv::kvResourceManager resources;
  kv::kvDataManager data;
  std::string text;
  kv::kvLuaMachine machine{nullptr, kv::kvLuaMachine::Libraries::Sandbox, kv::kvLuaMachine::Kind::Interface};
  test::ScriptedGuiServices scripts;
  std::vector<int32_t> races;
  std::vector<int32_t> ids;  // Tanks, Trucks, Panzers, Jeeps, RifleSquad, FieldGun, MachineGuns
  UIControlPointToolTip* tip = nullptr;
};

// The C++ side finds its controls by these names in the script's window. A control renamed in the
// sample, or made as another type, is caught here.
TEST_F(MarkerToolTips, TheSamplesLayoutGivesEveryControlAndAHiddenToolTip) {
  for (const char16_t* name : {u"mainHintContainer", u"objectiveHintContainer", u"alwaysVisibleContainer"})
    EXPECT_NE(Child<kv::XContainer>(name), nullptr) << kvString(name).ToUtf8();
  for (const char16_t* name : {u"objectivePanel", u"alwaysPanel", u"descriptionPanel"})
    EXPECT_NE(Child<kv::XPanel>(name), nullptr) << kvString(name).ToUtf8();
  for (const char16_t* name : {u"objectiveName", u"lbNameHint", u"lbResourceHint", u"lbDesc"})
    EXPECT_NE(Child<kv::XLabel>(name), nullptr) << kvString(name).ToUtf8();
  EXPECT_NE(Child<kv::XContainer>(u"reinfContainer"), nullptr);
  EXPECT_NE(Child<kv::XSprite>(u"sp1"), nullptr);
  EXPECT_NE(Child<kv::XSprite>(u"sp2"), nullptr);
  EXPECT_FALSE(Shown(tip));
  // -1 stands for no point yet, so the first real point differs from it and gets a full fill.
  EXPECT_EQ(tip->GetLastShown(), -1);
}

TEST_F(MarkerToolTips, DescriptionIconsOrNeither) {
  struct Case {
    const char* name;
    const char16_t* description;
    std::list<int32_t> offers;  // indices into ids
    bool panel, label, icons;
    std::vector<int32_t> shown;  // indices into ids
  };
  // A description wins over offers: the first case offers two companies and shows none. White
  // space alone is no description, so the second shows icons. With only the other race's company
  // the container is on but empty, and the panel behind it stays off.
  const std::vector<Case> cases = {
      {"Description", u"  Hold the road.\n", {0, 1}, true, true, false, {}},
      {"Icons", u" \t", {0, 2, 1}, true, false, true, {0, 1}},
      {"OtherRaceOnly", u"", {2}, false, false, true, {}},
      {"Neither", u"", {}, false, false, false, {}},
  };
  int32_t point = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::list<int32_t> offers;
    for (const int32_t k : c.offers) offers.push_back(ids[k]);
    // A new point number for each case, since the same one again would refresh only the resource
    // line and leave the previous case's controls standing.
    Fill(++point, c.description, offers);
    EXPECT_EQ(Shown(Child(u"descriptionPanel")), c.panel);
    EXPECT_EQ(Shown(Child(u"lbDesc")), c.label);
    if (c.label) {
      EXPECT_EQ(Text(u"lbDesc"), kvString(u"Hold the road.")) << "trimmed";
    }
    EXPECT_EQ(Shown(Child(u"reinfContainer")), c.icons);
    std::vector<int32_t> expected;
    for (const int32_t k : c.shown) expected.push_back(ids[k]);
    EXPECT_EQ(ShownIcons(), expected);
    EXPECT_EQ(tip->GetLastShown(), point);
  }
}

TEST_F(MarkerToolTips, SixOfferedCompaniesOfTheRaceShowTheFirstFiveInListOrder) {
  // Panzers are the other race's and are passed over.
  Fill(4, u"", {ids[6], ids[2], ids[5], ids[4], ids[3], ids[1], ids[0]});
  // The offers are 6, 2, 5, 4, 3, 1, 0. Without 2, which is the other race's, the first five are
  // 6, 5, 4, 3 and 1, and 0 is the one too many. Passing over 2 does not use up a place.
  const std::vector<int32_t> expected = {ids[6], ids[5], ids[4], ids[3], ids[1]};
  std::vector<int32_t> shown;
  // Reads the container's own children and finds the company for each, which proves that the shown
  // icons really sit in the container.
  for (const XWin* icon : Child(u"reinfContainer")->GetChildren()) {
    if (!Shown(icon)) continue;
    for (const int32_t id : ids)
      if (tip->GetUnitIcon(id) == icon) shown.push_back(id);
  }
  // Both lists are sorted because only the set is compared here. The order on the screen is
  // checked by the positions further down.
  std::sort(shown.begin(), shown.end());
  std::vector<int32_t> sorted = expected;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(shown, sorted);
  EXPECT_FALSE(Shown(tip->GetUnitIcon(ids[0]))) << "the sixth stays hidden";
  // The icons stand side by side in the order they were first shown.
  const XRect first = tip->GetUnitIcon(ids[6])->GetRect();
  const XRect second = tip->GetUnitIcon(ids[5])->GetRect();
  EXPECT_LT(first.left, second.left);
  EXPECT_EQ(Width(tip->GetUnitIcon(ids[6])), UIControlPointToolTip::kIconWidth);
}

TEST_F(MarkerToolTips, AnIconWithoutItsPictureTakesTheUnknownCompanys) {
  // No content was set in this test, so GetUnitIcon makes the icon itself when asked. The
  // picture's name is read from the sprite's first named layer.
  const auto texture = [&](int32_t id) {
    return tip->GetUnitIcon(id)->GetSprite().FirstNamedLayer()->textureName;
  };
  EXPECT_EQ(texture(ids[0]), kvString(u"Data/GUI/Game/unit_icons/Tanks.dds"));
  EXPECT_EQ(texture(ids[3]), kvString(UIControlPointToolTip::kUnknownIcon)) << "no Jeeps.dds in the sample";
  // The same pointer twice: asking again returns the icon made before instead of adding another
  // one to the container.
  EXPECT_EQ(tip->GetUnitIcon(ids[0]), tip->GetUnitIcon(ids[0])) << "cached";
  // An icon made only by asking for it stays hidden until a point offers its company.
  EXPECT_FALSE(Shown(tip->GetUnitIcon(ids[4])));
}

TEST_F(MarkerToolTips, TheSamePointAgainRefreshesTheResourceLineOnly) {
  Fill(7, u"Hold the road.", {});
  // The point is 7 again and the objective is still empty, so the new name and description are
  // ignored.
  tip->SetContent(races[0], 7, kvString(u"Other name"), kvString(u"Other text"), kvString(u"Resources: 95"), kvString(),
                  {});
  EXPECT_EQ(Text(u"lbResourceHint"), kvString(u"Resources: 95"));
  EXPECT_EQ(Text(u"lbNameHint"), kvString(u"Crossroads"));
  EXPECT_EQ(Text(u"lbDesc"), kvString(u"Hold the road."));
  // An objective that appears for the same point fills the whole tool tip again.
  Fill(7, u"New text", {}, u"Take the crossroads");
  EXPECT_EQ(Text(u"lbDesc"), kvString(u"New text"));
  EXPECT_TRUE(Shown(Child(u"objectivePanel")));
  EXPECT_EQ(Text(u"objectiveName"), kvString(u"Take the crossroads"));
  // Another point, so everything is filled anew and the objective line left by point 7 has to go.
  Fill(8, u"", {});
  EXPECT_FALSE(Shown(Child(u"objectivePanel"))) << "no objective text, no objective line";
}

// In each case one line is made wider than the rest, and the window, both separator sprites and
// the height are compared with it. This shows that every kind of line takes part in the measuring.
TEST_F(MarkerToolTips, TheToolTipIsTheWidestLinePlusSixteen) {
  struct Case {
    const char* name;
    const char16_t* description;
    const char16_t* objective;
    const char16_t* resources;
    // Prototype ids here, not indices into ids as in the description test's table.
    std::list<int32_t> offers;
    const char16_t* widest;  // the label of the widest line; null: the icons
  };
  const std::vector<Case> cases = {
      {"Name", u"", u"", u"R", {}, u"lbNameHint"},
      {"Resources", u"", u"", u"Resources of the point: 120", {}, u"lbResourceHint"},
      {"Description", u"A very long description line", u"", u"R", {}, u"lbDesc"},
      {"Objective", u"", u"Take the crossroads before dusk", u"R", {}, u"objectiveName"},
      {"Icons", u"", u"", u"R", {ids[0], ids[1], ids[4]}, nullptr},
  };
  // Counted up for each case so that all of them get the full fill.
  int32_t point = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tip->SetContent(races[0], ++point, kvString(u"Crossroads"), kvString(c.description), kvString(c.resources),
                    kvString(c.objective), c.offers);
    // The width is read from the laid-out control instead of being computed from the text, so the
    // test does not depend on the font's metrics.
    const int32_t w = c.widest != nullptr ? Width(Child(c.widest)) : Width(Child(u"reinfContainer"));
    ASSERT_GT(w, 0);
    EXPECT_EQ(Width(tip), w + 16);
    EXPECT_EQ(Width(Child(u"sp1")), w);
    EXPECT_EQ(Width(Child(u"sp2")), w);
    const XRect& hints = Child(u"mainHintContainer")->GetRect();
    // The height follows the hint container and not the widest line, with a margin of 14.
    EXPECT_EQ(tip->GetRect().bottom - tip->GetRect().top, hints.bottom - hints.top + 14);
  }
  // The last case of the loop is still on display: three icons with two gaps between them.
  EXPECT_EQ(Width(Child(u"reinfContainer")), 3 * UIControlPointToolTip::kIconWidth + 2 * 2) << "gaps of 2";
}

TEST_F(MarkerToolTips, TheObjectivesToolTipSizesRoundItsLine) {
  auto* objective = new UIObjectiveToolTip(root);
  objective->SetText(kvString(u"Take the crossroads"));
  const auto* label = dynamic_cast<kv::XLabel*>(objective->FindChildByName(kvString(u"lbText"), false));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->GetText(), kvString(u"Take the crossroads"));
  EXPECT_GT(Width(label), 0);
  // The margins are smaller than the control point tool tip's: 8 in width and 4 in height.
  EXPECT_EQ(Width(objective), Width(label) + 8);
  EXPECT_EQ(objective->GetRect().bottom - objective->GetRect().top,
            label->GetRect().bottom - label->GetRect().top + 4);
}

TEST_F(MarkerToolTips, TheManagersHintFillsTheToolTipForAShownPoint) {
  // The manager works with this local through its address, so it is destroyed at the end of the
  // test while the HUD still exists.
  Hud hud;
  auto* manager = new UIFloatingManager(root, &hud);
  // The manager makes a tool tip of its own. The checks below are on this one and not on the
  // fixture's tip.
  UIControlPointToolTip* made = manager->GetControlPointToolTip();
  ASSERT_NE(made, nullptr);
  ASSERT_NE(manager->GetObjectiveToolTip(), nullptr);
  EXPECT_EQ(made->GetParent(), manager);
  EXPECT_TRUE(made->IsBuilt());
  {
    // The gathered data is written under its lock. The block releases it before ShowHint is called
    // on the same thread.
    std::lock_guard lock(hud.properties.GetLock());
    hud.properties.CombatantForTests(1).raceID = races[0];
    gatherer::ControlPointData& point = hud.properties.ControlPointForTests(3);
    point.controlPointID = 3;
    point.name = u"Crossroads";
    point.remainingResources = 120;
    // Panzers come first but belong to the other race, so only Tanks may appear although both are
    // offered.
    point.reinforcementPrototypes = {ids[2], ids[0]};
    gatherer::ControlPointData& hidden = hud.properties.ControlPointForTests(4);
    hidden.controlPointID = 4;
    hidden.hidden = true;
    hud.properties.ObjectiveForTests(1).name = u"Take the crossroads";
  }
  // A hint answers with the window id of the tool tip it filled, with 0 for a point that is
  // hidden, and with -1 for a point it does not know or a text that is not a control point's.
  EXPECT_EQ(manager->ShowHint(u"#ControlPoint:3", {}), made->GetId());
  EXPECT_EQ(made->GetLastShown(), 3);
  EXPECT_EQ(dynamic_cast<kv::XLabel*>(made->FindChildByName(kvString(u"lbNameHint"), false))->GetText(),
            kvString(u"Crossroads"));
  // The sample's text of "UI_CP_HINT_RESOURCE_DESC".
  EXPECT_EQ(dynamic_cast<kv::XLabel*>(made->FindChildByName(kvString(u"lbResourceHint"), false))->GetText(),
            kvString(u"Resources: 120"));
  EXPECT_TRUE(Shown(made->GetUnitIcon(ids[0])));
  EXPECT_FALSE(Shown(made->GetUnitIcon(ids[2]))) << "the other race's";
  EXPECT_FALSE(Shown(made->FindChildByName(kvString(u"objectivePanel"), false))) << "no objective hovered";
  // The point is the same as before, but an objective text now appears, and that brings a full
  // fill instead of the resource line alone.
  manager->SetHoveredObjective(1);
  EXPECT_EQ(manager->ShowHint(u"#ControlPoint:3", {}), made->GetId());
  EXPECT_EQ(dynamic_cast<kv::XLabel*>(made->FindChildByName(kvString(u"objectiveName"), false))->GetText(),
            kvString(u"Take the crossroads"));
  // Objective 9 has no data, so its text is empty. The line shown for objective 1 has to disappear
  // although the point has not changed.
  manager->SetHoveredObjective(9);
  EXPECT_EQ(manager->ShowHint(u"#ControlPoint:3", {}), made->GetId());
  EXPECT_FALSE(Shown(made->FindChildByName(kvString(u"objectivePanel"), false))) << "an objective not gathered";
  EXPECT_EQ(manager->ShowHint(u"#ControlPoint:4", {}), 0) << "hidden";
  EXPECT_EQ(manager->ShowHint(u"#ControlPoint:5", {}), -1) << "no such point";
  EXPECT_EQ(manager->ShowHint(u"Crossroads", {}), -1);
  manager->Destroy();
}

// The floating markers share the tool tips' sample data and renderer: a marker's picture is a
// scene sprite over the marker's own screen rectangle (the engine places it there), not one of its
// size alone, which the engine would put in the corner; its position's z is the screen depth d as
// the engine takes it (2 d - 1, the engine's z / 2 + 0.5 giving d back), above 0 even in front.
TEST_F(MarkerToolTips, AMarkersPictureStandsOverItsRectangle) {
  Hud hud;
  auto* manager = new UIFloatingManager(root, &hud);
  // Point 3 has no gathered data in this test. The picture needs only the column the HUD answers,
  // which is 0.
  auto* marker = new UIControlPointFloating(manager, 3);
  marker->MoveTo(300, 200);
  // Only sprites drawn from here on count, so the single entry expected below comes from this
  // onDraw.
  engine.placed.clear();
  marker->onDraw();
  ASSERT_EQ(engine.placed.size(), 1u) << "the sample's control-point atlas";
  // One 36 x 36 cell of the atlas composed.
  ASSERT_FALSE(engine.builds.empty());
  EXPECT_EQ(engine.builds.back().width, 36);
  EXPECT_EQ(engine.builds.back().height, 36);
  // Compared as a whole, position included. A sprite with the right size but placed in the corner
  // would pass the width check and fail this one.
  EXPECT_EQ(engine.placed[0], marker->GetRect());
  EXPECT_EQ(engine.placed[0].left, 300);
  EXPECT_EQ(engine.placed[0].right - engine.placed[0].left, UIObjectiveFloating::kSize);
  EXPECT_GT(engine.depths[0], 0.0f) << "depth 0: in front of the scene, not flat";
  // A depth of 0 would give 2 * 0 - 1 = -1, so the marker uses a tiny positive value instead, too
  // small to push it back visibly.
  EXPECT_LT(engine.depths[0], 1.0e-6f);
  // 2 * 0.9 - 1 is 0.8, and 0.8 / 2 + 0.5 gives the 0.9 back.
  marker->m_depth = 0.9f;
  marker->onMouseIn();  // the hovered column, further left
  marker->onDraw();
  ASSERT_EQ(engine.depths.size(), 2u);
  EXPECT_FLOAT_EQ(engine.depths[1] / 2.0f + 0.5f, 0.9f);
  // The marker was made under the manager, and both have to be gone before the HUD local is.
  manager->Destroy();
}

}  // namespace
