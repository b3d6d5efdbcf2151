// The floating-marker manager and its marker kinds: automatic ids and detaching, the placement of
// ordinary and screen-kept markers (behind the camera, past a covering window, at the border), the
// drawing order, the control-point hint answers, the control points' rows and capture blink, the
// group's companies followed from the end of its list, and the double click's camera.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app/Camera/CameraHandler.h"
#include "engine/Facade/corvidEng.h"
#include "logic/Combat/CombatState.h"
#include "logic/Scenario/ControlPoint.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "tests/dsp/Commands/NullGraphics.h"
#include "tests/engine/Facade/FacadeReset.h"
#include "ui/Gatherers/CombatProperties.h"
#include "ui/Mission/UIFloatingManager.h"
#include "ui/Mission/UIFloatingMarkers.h"
#include "zorez/Subsystem/SubsystemRegistry.h"
#include "zorez/XWin/XSprite.h"

namespace {

// A pinhole camera looking along its view row: screen (400, 300) in the middle of 800 x 600, depth
// the distance along the view / 1000; a point behind the camera projects to depth 2.
class ProjectingGraphics : public test::NullGraphics {
 public:
  crvVec3* GetScreenPosition(crvVec3* out, float x, float y, float z) override {
    crvMat34 camera;
    corvidEngGetCameraTransformation(camera);
    const crvVec3 d{x - camera.translation.x, y - camera.translation.y, z - camera.translation.z};
    const float right = d.x * camera.x.x + d.y * camera.x.y + d.z * camera.x.z;
    const float up = d.x * camera.y.x + d.y * camera.y.y + d.z * camera.y.z;
    const float ahead = d.x * camera.z.x + d.y * camera.z.y + d.z * camera.z.z;
    if (ahead <= 0.0f) {
      *out = {400.0f, 300.0f, 2.0f};
      return out;
    }
    *out = {400.0f + 400.0f * right / ahead, 300.0f - 400.0f * up / ahead, ahead / 1000.0f};
    return out;
  }
  float GetHeight(float /*x*/, float /*z*/) override { return ground; }
  float ground = 0.0f;
};

class FakeHud : public FloatingHud {
 public:
  gatherer::CombatProperties* GetFloatingProperties() override { return &properties; }
  int32_t GetViewerCombatant() const override { return 0; }
  // Combatant c has column c (column 0 for none).
  int32_t GetControlPointColumn(int32_t combatant) const override { return combatant < 0 ? 0 : combatant; }
  bool IsMarkerPassThrough(const kv::XWin* window) const override { return window != nullptr && window == passThrough; }
  uint32_t GetUnitMarkerColour(int32_t /*combatant*/) const override { return 0xFF112233u; }
  dsp::SupportMarkersEntity* GetSupportMarkers() const override { return &support; }
  gatherer::CombatProperties properties;
  mutable dsp::SupportMarkersEntity support;
  const kv::XWin* passThrough = nullptr;
};

// Looking along +z from (500, 20, 100), level.
crvMat34 LevelCamera() {
  crvMat34 camera;
  camera.translation = {500.0f, 20.0f, 100.0f};
  return camera;
}

class FloatingMarkers : public testing::Test {
 protected:
  void SetUp() override {
    test::ResetEngineFacade();
    ASSERT_TRUE(test::StartEngineFacade(800, 600));
    handler = new app::CameraHandler();
    kv::SubsystemRegistry::RegisterSubsystem(handler);
    handler->SetWorldSize(1000, 1000);  // places the camera: set it afterwards
    corvidEngSetCameraTransformation(LevelCamera());
    const kv::XRect screen{0, 0, 800, 600};
    root = std::make_unique<kv::XWin>(nullptr, kv::kvString(u"hud"), &screen);
    manager = new UIFloatingManager(root.get(), &hud, &graphics);
    manager->ModifyFlags(kv::XWin::kVisible, 0);
  }
  void TearDown() override {
    // Deleting a window leaves its children: Close takes the tree.
    root.release()->Close();
    kv::SubsystemRegistry::ShutdownSubsystem(handler);
    test::ResetEngineFacade();
  }
  logic::ScenarioTracker& Tracker() { return *state.m_scenarioTracker; }
  void AddControlPoint(int32_t id, float x, float z) {
    auto info = std::make_unique<logic::ControlPointInfo>();
    info->id = id;
    info->point = {x, z};
    info->name = u"Crossroads";
    ASSERT_NE(Tracker().insertControlPoint(std::move(info)), nullptr);
  }
  void Gather() { hud.properties.Gather(state); }
  // A shown objective of the type with a map-point marker at (x, z); the marker's entry.
  UIObjectiveFloating* ShownPoint(float x, float z, int32_t markerId = -1) {
    manager->AttachMapPoint(1, x, z, 0.0f, markerId);
    auto* marker = dynamic_cast<UIObjectiveFloating*>(manager->GetDrawList().back()->window);
    marker->SetObjectiveState(UIObjectiveFloating::kShownState);
    return marker;
  }

  logic::CombatState state;
  FakeHud hud;
  ProjectingGraphics graphics;
  app::CameraHandler* handler = nullptr;
  std::unique_ptr<kv::XWin> root;
  UIFloatingManager* manager = nullptr;
};

TEST_F(FloatingMarkers, AutomaticIdsAreSharedAndAUsedIdDestroysTheNewMarker) {
  manager->AttachMapPoint(1, 10.0f, 10.0f, 0.0f, -1);
  manager->AttachGroup(2, {4}, -1);
  manager->AttachTaggedObject(3, 5.0f, {9}, 10001);  // taken
  manager->AttachMapPoint(4, 10.0f, 10.0f, 0.0f, 7);
  const auto& table = manager->GetMarkerTable();
  ASSERT_EQ(table.size(), 3u);
  EXPECT_TRUE(table.contains(10001));
  EXPECT_TRUE(table.contains(10002));
  EXPECT_TRUE(table.contains(7));
  EXPECT_EQ(manager->GetDrawList().size(), 3u);
  // The three markers beside the manager's two tool tips.
  EXPECT_EQ(manager->GetChildren().size(), 3u + 2u) << "the duplicate is destroyed, not kept";
  EXPECT_EQ(table.at(10001).floating->m_markerId, 10001);
  EXPECT_FALSE(manager->GetObjectiveTable().contains(3));

  // A window that is no marker is refused and left alone.
  auto* plain = new kv::XWin(manager);
  EXPECT_EQ(manager->AttachControl(plain, -1), nullptr);
  plain->Destroy();

  // Destroyed, a marker leaves every list; removing -1 or an unknown id does nothing.
  manager->RemoveMarker(10002);
  manager->RemoveMarker(-1);
  manager->RemoveMarker(555);
  EXPECT_FALSE(table.contains(10002));
  EXPECT_EQ(manager->GetDrawList().size(), 2u);
  EXPECT_TRUE(manager->GetObjectiveTable().at(2).markers.empty());
  table.at(7).window->Destroy();
  EXPECT_TRUE(manager->GetObjectiveTable().at(4).markers.empty());
  EXPECT_EQ(table.size(), 1u);
}

TEST_F(FloatingMarkers, ControlPointMarkersWaitForTheGathererAndAreMadeOnce) {
  manager->Run();
  EXPECT_TRUE(manager->GetMarkerTable().empty()) << "no control points yet: still looking";
  AddControlPoint(3, 500.0f, 400.0f);
  AddControlPoint(5, 520.0f, 400.0f);
  Gather();
  manager->Run();
  ASSERT_EQ(manager->GetMarkerTable().size(), 2u);
  EXPECT_EQ(dynamic_cast<UIControlPointFloating*>(manager->GetMarkerTable().at(10001).window)->GetControlPointId(), 3);
  manager->AttachMapPoint(1, 0.0f, 0.0f, 0.0f, -1);
  EXPECT_TRUE(manager->GetMarkerTable().contains(10003)) << "one counter for every kind";
  manager->Run();
  EXPECT_EQ(manager->GetMarkerTable().size(), 3u);
}

TEST_F(FloatingMarkers, ObjectiveStatesReachTheirMarkers) {
  Tracker().insertObjective(1).state = 3;
  Tracker().getObjectives();
  Gather();
  manager->AttachMapPoint(1, 500.0f, 400.0f, 0.0f, -1);
  manager->Run();
  auto* marker = dynamic_cast<UIObjectiveFloating*>(manager->GetMarkerTable().at(10001).window);
  EXPECT_EQ(manager->GetObjectiveTable().at(1).state, marker->GetObjectiveState());
}

// Where a marker of 37 x 37 ends up, for a point (x, z) at height 0.
struct PlacementCase {
  const char* name;
  bool shown;       // an active objective's marker: kept on the screen
  float x, z;
  bool minimap;     // a covering window over the bottom-right of the screen
  int32_t left, top;  // expected corner; kAny for "not checked"
  int32_t side;
};
constexpr int32_t kAny = -99999;

class FloatingPlacement : public FloatingMarkers, public testing::WithParamInterface<PlacementCase> {};

TEST_P(FloatingPlacement, MarkerCorner) {
  const PlacementCase& c = GetParam();
  if (c.minimap) {
    const kv::XRect cover{600, 400, 800, 600};
    new kv::XWin(root.get(), kv::kvString(u"minimap"), &cover);
  }
  manager->AttachMapPoint(1, c.x, c.z, 0.0f, -1);
  auto* marker = dynamic_cast<UIObjectiveFloating*>(manager->GetDrawList().back()->window);
  if (c.shown) marker->SetObjectiveState(UIObjectiveFloating::kShownState);
  manager->onDraw();
  const kv::XRect& rect = marker->GetRect();
  if (c.left != kAny) {
    EXPECT_EQ(rect.left, c.left);
  }
  if (c.top != kAny) {
    EXPECT_EQ(rect.top, c.top);
  }
  EXPECT_EQ(marker->m_side, c.side);
  // The picture's depth: the projection's in front, in front of everything from behind the camera.
  EXPECT_GE(marker->m_depth, 0.0f);
  EXPECT_LT(marker->m_depth, 1.0f);
  if (c.side != 2) {
    EXPECT_EQ(marker->m_depth, 0.0f);
  }
  if (c.shown) {
    EXPECT_GE(rect.left, 0);
    EXPECT_GE(rect.top, 0);
    EXPECT_LE(rect.right, 800);
    EXPECT_LE(rect.bottom, 600);
  }
  if (c.minimap && c.shown) {
    const bool overlaps = rect.right > 600 && rect.bottom > 400;
    EXPECT_FALSE(overlaps) << rect.left << "," << rect.top;
    EXPECT_LT(rect.left, 680) << "slid toward the centre";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FloatingPlacement,
    testing::Values(
        // 400 ahead, 20 below the eye: (400, 320); bottom centre on the point.
        PlacementCase{"InFrontOrdinary", false, 500.0f, 500.0f, false, 400 - 18, 320 - 37, 2},
        PlacementCase{"InFrontShown", true, 500.0f, 500.0f, false, 400 - 18, 320 - 37, 2},
        // Far right of the screen: an ordinary marker leaves it, a shown one stays inside.
        PlacementCase{"RightOrdinary", false, 1500.0f, 500.0f, false, 400 + 1000 - 18, 320 - 37, 2},
        PlacementCase{"RightShownClamped", true, 1500.0f, 500.0f, false, 800 - 37, kAny, 1},
        // Behind the camera, to the right: on the border, on the mirrored point's side.
        PlacementCase{"BehindShownRight", true, 900.0f, -300.0f, false, 800 - 37, kAny, 1},
        PlacementCase{"BehindShownLeft", true, 100.0f, -300.0f, false, 0, kAny, 0},
        // Projected to (680, 500), under the minimap: slid toward the centre until clear; an
        // ordinary marker stays under it.
        PlacementCase{"UnderMinimapShown", true, 528.0f, 140.0f, true, kAny, kAny, 2},
        PlacementCase{"UnderMinimapOrdinary", false, 528.0f, 140.0f, true, 680 - 18, 500 - 37, 2}),
    [](const testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.name); });

// A HUD tree as the sample's: a full-screen backplane with a picture, a bottom bar the mouse passes
// through, a side panel taking the mouse, and windows that must not cover: a hidden panel, a
// click-through container drawing nothing, a picture drawn fully transparent and a pass-through
// window.
class FloatingCover : public FloatingMarkers {
 protected:
  kv::XSprite* Picture(kv::XWin* parent, const char16_t* name, kv::XRect rect, bool clickThrough) {
    auto* sprite = new kv::XSprite(parent, kv::kvString(name));
    sprite->SetPosition(rect.left, rect.top);
    sprite->SetSize(rect.right - rect.left, rect.bottom - rect.top);
    sprite->SetSprite(kv::kvString(u"texture:data\\GUI\\white.dds"));
    if (clickThrough) sprite->ModifyFlags(kv::XWin::kTransparent, 0);
    return sprite;
  }
  void BuildHud() {
    kv::XSprite* backplane = Picture(root.get(), u"backplane", {0, 0, 800, 600}, true);
    Picture(backplane, u"bottom", {0, 450, 800, 600}, true);
    Picture(root.get(), u"side", {700, 100, 800, 400}, false);
    Picture(root.get(), u"hidden", {0, 0, 200, 200}, false)->ModifyFlags(0, kv::XWin::kVisible);
    const kv::XRect empty{200, 0, 400, 200};
    new kv::XWin(root.get(), kv::kvString(u"nothing"), &empty);
    root->FindChildByName(kv::kvString(u"nothing"), true)->ModifyFlags(kv::XWin::kTransparent, 0);
    Picture(root.get(), u"clear", {400, 0, 600, 200}, true)->SetColour(0x00FFFFFFu);
    passThrough = Picture(root.get(), u"alert", {0, 200, 100, 300}, false);
    hud.passThrough = passThrough;
  }
  kv::XWin* passThrough = nullptr;
};

TEST_F(FloatingCover, VisiblePicturesCoverAndTheHudsRootHiddenAndSeeThroughWindowsDoNot) {
  BuildHud();
  const floating::HudCover cover(root.get(), manager, &hud);
  ASSERT_EQ(cover.GetPictures().size(), 2u) << "the bottom bar and the side panel";
  struct Case {
    float x, y;
    bool free;
    kv::XRect rect;  // of the covering window
  };
  for (const Case& c : {Case{400, 300, true, {}},                 // the HUD and the backplane only
                        Case{400, 500, false, {0, 450, 800, 600}}, // the bottom bar, click-through
                        Case{750, 200, false, {700, 100, 800, 400}},
                        Case{750, 500, false, {0, 450, 800, 600}},
                        Case{100, 100, true, {}},                  // hidden
                        Case{300, 100, true, {}},                  // draws nothing
                        Case{500, 100, true, {}},                  // drawn fully transparent
                        Case{50, 250, true, {}},                   // passes markers through
                        Case{400, 449, true, {}}, Case{699, 200, true, {}}}) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(cover.IsFree(c.x, c.y), c.free);
    kv::XRect rect{};
    const bool found = cover.CoveringRect(c.x, c.y, &rect);
    EXPECT_EQ(found, !c.free);
    if (found) {
      EXPECT_EQ(rect.left, c.rect.left);
      EXPECT_EQ(rect.top, c.rect.top);
      EXPECT_EQ(rect.right, c.rect.right);
      EXPECT_EQ(rect.bottom, c.rect.bottom);
    }
  }
  // A shown marker over the bottom bar or the HUD's markers cover nothing themselves.
  ShownPoint(500.0f, 500.0f);
  const floating::HudCover again(root.get(), manager, &hud);
  EXPECT_EQ(again.GetPictures().size(), 2u);
  // A hidden HUD covers nothing.
  root->ModifyFlags(0, kv::XWin::kVisible);
  EXPECT_TRUE(floating::HudCover(root.get(), manager, &hud).GetPictures().empty());
}

// Far behind and below the camera the mirrored point lies below the screen: the kept marker
// leaves the bottom border and stands above the bottom bar the mouse passes through.
TEST_F(FloatingCover, AKeptMarkerBehindTheCameraStandsClearOfTheBottomBar) {
  graphics.ground = -500.0f;
  UIObjectiveFloating* marker = ShownPoint(500.0f, 0.0f);
  manager->onDraw();
  EXPECT_EQ(marker->GetRect().bottom, 600) << "at the bottom border without panels";
  BuildHud();
  manager->onDraw();
  const kv::XRect& rect = marker->GetRect();
  EXPECT_NE(marker->m_side, 2);
  EXPECT_LE(rect.bottom, 450) << rect.left << "," << rect.top;
  EXPECT_GE(rect.top, 450 - 37 - 6) << "just above the bar";
  EXPECT_GE(rect.left, 0);
  EXPECT_LE(rect.right, 700) << "clear of the side panel";
}

TEST_F(FloatingMarkers, MarkersAreDrawnFarthestFirstAndTheOrderStays) {
  manager->AttachMapPoint(1, 500.0f, 300.0f, 0.0f, 1);
  manager->AttachMapPoint(1, 500.0f, 900.0f, 0.0f, 2);
  manager->AttachMapPoint(1, 500.0f, 600.0f, 0.0f, 3);
  manager->onDraw();
  std::vector<int32_t> order;
  for (const auto* entry : manager->GetDrawList()) order.push_back(entry->floating->m_markerId);
  EXPECT_EQ(order, (std::vector<int32_t>{2, 3, 1}));
  EXPECT_FLOAT_EQ(manager->GetMarkerTable().at(2).floating->m_distance, std::sqrt(800.0f * 800.0f + 20.0f * 20.0f));
}

TEST_F(FloatingMarkers, HintsAnswerMinusOneForOthersAndZeroForControlPoints) {
  AddControlPoint(3, 500.0f, 400.0f);
  AddControlPoint(4, 500.0f, 400.0f);
  Tracker().getControlPoint(4)->isHide = true;
  Gather();
  EXPECT_EQ(manager->ShowHint(u"#ControlPoint:4", {}), 0);
  EXPECT_EQ(manager->ShowHint(u"#ControlPoint:3", {}), 0) << "no raw tag as a standard hint";
  EXPECT_EQ(manager->ShowHint(u"#ControlPoint:9", {}), -1);
  EXPECT_EQ(manager->ShowHint(u"#Company", {}), -1);
  EXPECT_EQ(manager->ShowHint(u"#ControlPoint:x", {}), -1);
  EXPECT_EQ(manager->ShowHint(nullptr, {}), -1);
}

TEST_F(FloatingMarkers, AControlPointsRowAndScreenKeepingFollowItsObjective) {
  struct Case {
    int32_t objectiveType;  // 0: not attached
    int32_t row;
  };
  int32_t id = 0;
  for (const Case c : {Case{1, 0}, Case{2, 2}, Case{0, 1}}) {
    SCOPED_TRACE(c.objectiveType);
    ++id;
    manager->Destroy();
    manager = new UIFloatingManager(root.get(), &hud, &graphics);
    AddControlPoint(id, 500.0f, -300.0f);  // behind the camera
    if (c.objectiveType != 0) {
      Tracker().insertObjective(8 + id).type = c.objectiveType;
      Tracker().getControlPoint(id)->isObjective = true;
      Tracker().getControlPoint(id)->objectiveID = 8 + id;
    }
    Gather();
    manager->Run();
    auto* marker = dynamic_cast<UIControlPointFloating*>(manager->GetMarkerTable().begin()->second.window);
    ASSERT_NE(marker, nullptr);
    ASSERT_EQ(marker->GetControlPointId(), 1);
    manager->onDraw();
    // The first point stays the first marker made: the newest is the last one.
    marker = dynamic_cast<UIControlPointFloating*>(manager->GetMarkerTable().rbegin()->second.window);
    ASSERT_EQ(marker->GetControlPointId(), id);
    EXPECT_EQ(marker->CellRow(), c.row);
    EXPECT_EQ(marker->m_worldY, UIControlPointFloating::kHeight);
    EXPECT_EQ(marker->IsShown(), c.objectiveType != 0) << "behind the camera, only an objective's point stays";
    EXPECT_EQ(marker->HasFlag(kv::XWin::kVisible), c.objectiveType != 0) << "a point not shown takes no mouse";
  }
}

TEST_F(FloatingMarkers, ACapturedPointBlinksEveryFourTenthsOfASecond) {
  AddControlPoint(3, 500.0f, 400.0f);
  Tracker().getControlPoint(3)->owner = 1;
  Tracker().getControlPoint(3)->capturedInfo.direction = 1;
  Tracker().getControlPoint(3)->capturedInfo.destCombat = 2;
  Gather();
  manager->Run();
  auto* marker = dynamic_cast<UIControlPointFloating*>(manager->GetMarkerTable().at(10001).window);
  manager->Run();
  ASSERT_EQ(marker->GetFlags() & UIControlPointFloating::kCaptured, UIControlPointFloating::kCaptured);
  // Owner 1 and capturer 2, not hovered: columns 4 and 5.
  EXPECT_EQ(marker->CellColumn(10.0f), 4);   // deadline 10.8
  EXPECT_EQ(marker->CellColumn(10.1f), 5);   // capturer until 10.4
  EXPECT_EQ(marker->CellColumn(10.5f), 4);   // owner until 10.8
  EXPECT_EQ(marker->CellColumn(10.9f), 4);   // new deadline 11.7
  EXPECT_EQ(marker->CellColumn(11.0f), 5);
  Tracker().getControlPoint(3)->capturedInfo.direction = 0;
  Gather();
  manager->Run();
  EXPECT_EQ(marker->CellColumn(11.0f), 4) << "no longer captured: the owner only";
}

dsp::SupportMarkersEntity::MarkerInfo Support(float seconds, float x, float z) {
  dsp::SupportMarkersEntity::MarkerInfo info;
  info.time = seconds;
  info.combatantId = 0;
  info.center = {x, z};
  return info;
}

TEST_F(FloatingMarkers, SupportMarkersFollowTheDisplayLayerAndCountDownInWholeSeconds) {
  const int32_t first = hud.support.AddMarker(Support(2.6f, 500.0f, 500.0f));
  const int32_t second = hud.support.AddMarker(Support(2.4f, 900.0f, -300.0f));  // behind the camera
  manager->Run();
  ASSERT_EQ(manager->GetSupportMarkers().size(), 2u);
  const auto marker = [&](int32_t support) {
    return dynamic_cast<UISupportMarkerFloating*>(
        manager->GetMarkerTable().at(manager->GetSupportMarkers().at(support)).window);
  };
  EXPECT_EQ(manager->GetSupportMarkers().at(first), 10001);
  EXPECT_EQ(marker(first)->GetCountdown(), kv::kvString(u"3"));
  EXPECT_EQ(marker(second)->GetCountdown(), kv::kvString(u"2"));
  EXPECT_EQ(marker(first)->GetColour(), 0xFF112233u);
  EXPECT_EQ(marker(first)->m_worldY, UISupportMarkerFloating::kLift);

  // Kept on the screen even behind the camera, on the mirrored point's side.
  manager->onDraw();
  const kv::XRect& rect = marker(second)->GetRect();
  EXPECT_EQ(rect.right, 800);
  EXPECT_EQ(marker(second)->m_side, 1);

  hud.support.CountDown(first, 1.0f);
  manager->Run();
  EXPECT_EQ(marker(first)->GetCountdown(), kv::kvString(u"2"));
  hud.support.RemoveMarker(first);
  manager->Run();
  EXPECT_FALSE(manager->GetSupportMarkers().contains(first));
  EXPECT_FALSE(manager->GetMarkerTable().contains(10001)) << "its window is destroyed";
  hud.support.AddMarker(Support(5.0f, 500.0f, 500.0f));
  manager->Run();
  EXPECT_TRUE(manager->GetMarkerTable().contains(10003));
}

TEST_F(FloatingMarkers, ADoubleClickAtTheBorderKeepsTheCameraInside) {
  UIObjectiveFloating* marker = ShownPoint(1.0f, 2.0f);
  marker->onLeftButtonDown({});
  marker->onLeftButtonDown({});
  crvMat34 camera;
  corvidEngGetCameraTransformation(camera);
  EXPECT_FLOAT_EQ(camera.translation.x, 5.25f);
  EXPECT_FLOAT_EQ(camera.translation.z, 5.25f);
  EXPECT_FLOAT_EQ(camera.translation.y, 20.0f);
}

}  // namespace
