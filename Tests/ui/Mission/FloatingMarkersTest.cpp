// The floating-marker manager and its marker kinds: automatic ids and detaching, the placement of
// ordinary and screen-kept markers (behind the camera, past a covering window, at the border), the
// corner adjustment and the clamp, the drawing order, the control-point hint answers, the control
// points' rows, capture blink and selection commands, the group's companies followed from the end
// of its list, the tagged objects' point placed once, and the double click's camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "app/Camera/CameraHandler.h"
#include "dsp/Commands/BaseController.h"
#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/ControlPointCommands.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/MapEntityData.h"
#include "dsp/Entities/UnitEntity.h"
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

// The covering window a placement case puts over the screen.
enum class Cover {
  kNone,
  kMinimap,  // the bottom-right corner, (600, 400) to (800, 600)
  kPanel,    // a panel on the right, (600, 330) to (800, 450)
};

// Where a marker of 37 x 37 ends up, for a point (x, z) at height 0.
struct PlacementCase {
  const char* name;
  bool shown;       // an active objective's marker: kept on the screen
  float x, z;
  Cover cover;
  int32_t left, top;  // expected corner; kAny for "not checked"
  int32_t side;
};
constexpr int32_t kAny = -99999;

class FloatingPlacement : public FloatingMarkers, public testing::WithParamInterface<PlacementCase> {};

TEST_P(FloatingPlacement, MarkerCorner) {
  const PlacementCase& c = GetParam();
  const kv::XRect cover = c.cover == Cover::kMinimap ? kv::XRect{600, 400, 800, 600} : kv::XRect{600, 330, 800, 450};
  if (c.cover != Cover::kNone) new kv::XWin(root.get(), kv::kvString(u"cover"), &cover);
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
  if (c.cover != Cover::kNone && c.shown) {
    const bool overlaps = rect.right > cover.left && rect.bottom > cover.top && rect.top < cover.bottom;
    EXPECT_FALSE(overlaps) << rect.left << "," << rect.top;
  }
  if (c.cover == Cover::kMinimap && c.shown) {
    EXPECT_LT(rect.left, 680) << "slid toward the centre";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FloatingPlacement,
    testing::Values(
        // 400 ahead, 20 below the eye: (400, 320); bottom centre on the point.
        PlacementCase{"InFrontOrdinary", false, 500.0f, 500.0f, Cover::kNone, 400 - 18, 320 - 37, 2},
        PlacementCase{"InFrontShown", true, 500.0f, 500.0f, Cover::kNone, 400 - 18, 320 - 37, 2},
        // Far right of the screen: an ordinary marker leaves it, a shown one stays inside.
        PlacementCase{"RightOrdinary", false, 1500.0f, 500.0f, Cover::kNone, 400 + 1000 - 18, 320 - 37, 2},
        PlacementCase{"RightShownClamped", true, 1500.0f, 500.0f, Cover::kNone, 800 - 37, 308, 1},
        // The same with a panel under the marker's lower corners: the corner search finds the
        // panel's top edge and the marker only rises until it stands on it (x kept).
        PlacementCase{"RightShownRisesOverAPanel", true, 1500.0f, 500.0f, Cover::kPanel, 800 - 37, 330 - 37, 1},
        // Behind the camera, to the right: on the border, on the mirrored point's side.
        PlacementCase{"BehindShownRight", true, 900.0f, -300.0f, Cover::kNone, 800 - 37, kAny, 1},
        PlacementCase{"BehindShownLeft", true, 100.0f, -300.0f, Cover::kNone, 0, kAny, 0},
        // Projected to (680, 500), under the minimap: slid toward the centre until clear; an
        // ordinary marker stays under it.
        PlacementCase{"UnderMinimapShown", true, 528.0f, 140.0f, Cover::kMinimap, kAny, kAny, 2},
        PlacementCase{"UnderMinimapOrdinary", false, 528.0f, 140.0f, Cover::kMinimap, 680 - 18, 500 - 37, 2}),
    [](const testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.name); });

// The screen-keeping geometry on its own, over fixed covering rectangles: the corner adjustment
// keeps the marker's x and moves it only up or down, and the clamp lets the right and bottom
// limits win over the left and top ones.
class Rectangles : public floating::ScreenProbe {
 public:
  explicit Rectangles(std::vector<kv::XRect> rects) : m_rects(std::move(rects)) {}
  bool IsFree(float x, float y) const override { return At(x, y) == nullptr; }
  bool CoveringRect(float x, float y, kv::XRect* rect) const override {
    const kv::XRect* found = At(x, y);
    if (found != nullptr) *rect = *found;
    return found != nullptr;
  }

 private:
  const kv::XRect* At(float x, float y) const {
    const auto ix = static_cast<int32_t>(x), iy = static_cast<int32_t>(y);
    for (const kv::XRect& r : m_rects)
      if (r.left <= ix && ix < r.right && r.top <= iy && iy < r.bottom) return &r;
    return nullptr;
  }
  std::vector<kv::XRect> m_rects;
};

TEST(FloatingGeometry, TheCornerAdjustmentMovesTheMarkerOnlyVertically) {
  const kv::XRect screen{0, 0, 800, 600};
  const crvVec2 centre{400.0f, 300.0f};
  struct Case {
    const char* what;
    floating::EdgePoint shifted;  // the border result, already shifted by its side
    std::vector<kv::XRect> covers;
    crvVec2 corner;
  };
  const Case cases[] = {
      {"all corners free: no correction", {3, 763.0f, 308.0f, 1}, {}, {763.0f, 308.0f}},
      // The lower corners under a panel whose top edge lies inside the marker's height: the
      // nearest crossing is that edge (side 0), so the marker rises to stand on it.
      {"lower corners covered: up onto the panel", {3, 763.0f, 308.0f, 1}, {{600, 330, 800, 450}}, {763.0f, 293.0f}},
      // Only whole units of the border point count; x stays whatever the chosen crossing's x.
      {"a fractional point is truncated", {3, 763.9f, 308.7f, 1}, {{600, 330, 800, 450}}, {763.0f, 293.0f}},
      // Above the centre and mostly vertical from it the lower of the two positions wins: the
      // crossing over the covered lower corners would lift the marker off the screen.
      {"above the centre: never lifted", {3, 420.0f, 0.0f, 0}, {{400, 20, 500, 60}}, {420.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Rectangles probe(c.covers);
    const crvVec2 corner = floating::AdjustMarkerCorners(centre, c.shifted, 37, 37, screen, probe);
    EXPECT_FLOAT_EQ(corner.x, c.corner.x);
    EXPECT_NEAR(corner.y, c.corner.y, 1e-3f);
  }
}

TEST(FloatingGeometry, TheClampLetsTheRightAndBottomLimitsWin) {
  struct Case {
    const char* what;
    kv::XRect area;
    crvVec2 point;
    crvVec2 clamped;
  };
  const Case cases[] = {
      {"inside", {0, 0, 800, 600}, {100.0f, 200.0f}, {100.0f, 200.0f}},
      {"past the right and bottom", {0, 0, 800, 600}, {790.0f, 590.0f}, {763.0f, 563.0f}},
      {"before the left and top", {0, 0, 800, 600}, {-50.0f, -10.0f}, {0.0f, 0.0f}},
      {"an offset area", {100, 50, 500, 300}, {20.0f, 400.0f}, {100.0f, 263.0f}},
      // A marker larger than the area: both limits cannot hold, the right and bottom ones do.
      {"larger than the area", {10, 10, 40, 30}, {12.0f, 15.0f}, {40.0f - 37.0f, 30.0f - 37.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const crvVec2 clamped = floating::ClampInto(c.point, 37, 37, c.area);
    EXPECT_FLOAT_EQ(clamped.x, c.clamped.x);
    EXPECT_FLOAT_EQ(clamped.y, c.clamped.y);
  }
}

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

// The filed rectangles answer every point as the walk over the manager's children does (the last
// child first): overlapping markers, hidden, disabled and see-through ones, a window that is no
// marker with a child outside its own rectangle, points off the screen, and after moves filed
// again, also to and from beyond the screen's edges.
TEST_F(FloatingMarkers, TheFramesFiledHitsAnswerAsTheWalkOverTheChildren) {
  for (int32_t i = 0; i < 40; ++i) ShownPoint(300.0f + static_cast<float>(i % 8) * 60.0f, 300.0f + static_cast<float>(i / 8) * 90.0f);
  std::vector<kv::XWin*> markers;
  for (const UIFloatingManager::Entry* entry : manager->GetDrawList()) markers.push_back(entry->window);
  markers[3]->ModifyFlags(0, kv::XWin::kVisible);
  markers[4]->ModifyFlags(kv::XWin::kDisabled, 0);
  markers[5]->ModifyFlags(kv::XWin::kTransparent, 0);
  const kv::XRect small{100, 100, 120, 120};
  auto* other = new kv::XWin(manager, kv::kvString(u"other"), &small);
  const kv::XRect outside{300, 300, 360, 340};
  new kv::XWin(other, kv::kvString(u"outside"), &outside);
  // Spread over and past the screen, overlapping.
  for (size_t i = 0; i < markers.size(); ++i)
    markers[i]->MoveTo(static_cast<int32_t>((i * 97) % 820) - 30, static_cast<int32_t>((i * 61) % 640) - 30);

  std::vector<const kv::XWin*> sorted(markers.begin(), markers.end());
  std::sort(sorted.begin(), sorted.end());
  floating::MarkerHits hits;
  hits.Build(manager->GetChildren(), {0, 0, 800, 600}, sorted);
  const auto walk = [&](kv::XPoint point) -> kv::XWin* {
    const auto& children = manager->GetChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
      if (kv::XWin* hit = (*it)->HitTest(point)) return hit;
    return nullptr;
  };
  const auto compare = [&](const char* when) {
    int32_t hitsFound = 0;
    for (int32_t y = -60; y < 680; y += 7) {
      for (int32_t x = -60; x < 880; x += 7) {
        const kv::XWin* expected = walk({x, y});
        ASSERT_EQ(hits.Hit({x, y}), expected) << when << " at " << x << "," << y;
        if (expected != nullptr) ++hitsFound;
      }
    }
    EXPECT_GT(hitsFound, 100) << when;
  };
  compare("built");
  ASSERT_EQ(hits.Hit({310, 310}), walk({310, 310}));
  std::vector<uint32_t> slots;
  for (kv::XWin* marker : markers) {
    uint32_t slot = 0;
    for (const kv::XWin* child : manager->GetChildren()) {
      if (child == marker) break;
      ++slot;
    }
    slots.push_back(slot);
  }
  for (size_t i = 0; i < markers.size(); i += 3) {
    markers[i]->MoveTo(static_cast<int32_t>((i * 53) % 900) - 60, static_cast<int32_t>((i * 29) % 700) - 60);
    hits.Moved(slots[i]);
  }
  compare("moved");
  // The next frame takes the filing again only while nothing a hit test sees has changed.
  hits.Seal();
  EXPECT_FALSE(hits.IsActive());
  EXPECT_FALSE(hits.Reuse({0, 0, 640, 480})) << "another area";
  ASSERT_TRUE(hits.Reuse({0, 0, 800, 600})) << "nothing changed";
  compare("taken again");
  hits.Seal();
  markers[7]->MoveTo(5, 5);
  EXPECT_FALSE(hits.Reuse({0, 0, 800, 600})) << "a marker moved outside the frame";
  hits.Build(manager->GetChildren(), {0, 0, 800, 600}, sorted);
  hits.Seal();
  markers[8]->ModifyFlags(0, kv::XWin::kVisible);
  EXPECT_FALSE(hits.Reuse({0, 0, 800, 600})) << "a marker hidden";
  hits.Clear();
  EXPECT_FALSE(hits.IsActive());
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

// Entering and leaving a control point's marker fades the point's highlight in and out on the
// display side (one SelectionControlPoint each, mode 2 in and 1 out, as a first run) and publishes
// the hover to the manager; leaving one marker keeps the hovered point of another entered since.
TEST_F(FloatingMarkers, EnteringAndLeavingAControlPointPushesItsSelectionCommand) {
  dsp::CmdQueue& queue = *dsp::CmdQueue::getInstance();
  queue.Clear();
  AddControlPoint(3, 500.0f, 400.0f);
  AddControlPoint(4, 520.0f, 400.0f);
  Tracker().insertObjective(9).type = UIObjectiveFloating::kMainObjective;
  Tracker().getControlPoint(4)->isObjective = true;
  Tracker().getControlPoint(4)->objectiveID = 9;
  Gather();
  manager->Run();
  manager->Run();  // the markers' first run reads their points
  auto* plain = dynamic_cast<UIControlPointFloating*>(manager->GetMarkerTable().at(10001).window);
  auto* attached = dynamic_cast<UIControlPointFloating*>(manager->GetMarkerTable().at(10002).window);
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(attached, nullptr);
  ASSERT_EQ(attached->GetObjectiveId(), 9);

  struct Pushed {
    int32_t mode, point;
    bool firstRun;
    bool operator==(const Pushed&) const = default;
  };
  const auto taken = [&queue] {
    std::vector<Pushed> out;
    uint32_t count = 0;
    for (dsp::CmdBase* command = queue.TakeAll(count); command != nullptr;) {
      dsp::CmdBase* next = command->m_pNext;
      if (const auto* selection = dynamic_cast<const dsp::cmd::SelectionControlPoint*>(command))
        out.push_back({selection->m_mode, selection->m_pointID, selection->m_isFirstRun});
      delete command;
      command = next;
    }
    return out;
  };
  using Selection = dsp::cmd::SelectionControlPoint;
  struct Step {
    const char* what;
    UIControlPointFloating* marker;
    bool in;
    Pushed pushed;
    int32_t hoveredPoint, hoveredObjective;
  };
  const Step steps[] = {
      {"into the plain point", plain, true, {Selection::kModeIn, 3, true}, 3, -1},
      {"into the objective's point", attached, true, {Selection::kModeIn, 4, true}, 4, 9},
      {"out of the plain point", plain, false, {Selection::kModeOut, 3, true}, 4, -1},
      {"out of the objective's point", attached, false, {Selection::kModeOut, 4, true}, -1, -1},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.in) {
      step.marker->onMouseIn();
    } else {
      step.marker->onMouseOut();
    }
    EXPECT_EQ(taken(), std::vector<Pushed>{step.pushed});
    EXPECT_EQ(step.marker->IsHovered(), step.in);
    EXPECT_EQ(manager->GetHoveredControlPoint(), step.hoveredPoint);
    EXPECT_EQ(manager->GetHoveredObjective(), step.hoveredObjective);
  }
  queue.Clear();
}

// An engine item standing at a world point.
class StandingItem : public dsp::BaseController {
 public:
  explicit StandingItem(crvVec3 at) : at(at) {}
  const crvVec3* GetPosition() override { return &at; }
  crvVec3 at;
};

// The markers over the display layer's unit entities and map objects.
class FloatingOverDisplay : public FloatingMarkers {
 protected:
  void SetUp() override {
    FloatingMarkers::SetUp();
    dispatcher.SetInstance(&dispatcher);
  }
  void TearDown() override {
    FloatingMarkers::TearDown();
    dispatcher.SetInstance(nullptr);
  }
  StandingItem* AddUnit(int32_t id, int32_t company, float x, float z) {
    auto entity = std::make_unique<dsp::UnitEntity>();
    entity->m_companyID = company;
    auto* item = new StandingItem({x, 0.0f, z});
    delete entity->SetItemController(item);
    EXPECT_NE(dispatcher.AddUnitEntity(std::move(entity), id), nullptr);
    return item;
  }
  StandingItem* AddObject(int32_t id, float x, float z) {
    auto* record = new dsp::MapEntityData();
    auto* item = new StandingItem({x, 0.0f, z});
    record->m_pItemCtrl = item;
    EXPECT_TRUE(dispatcher.AddMapEntity(record, id));
    return item;
  }
  // The objective's markers shown from the next run on, as the gathered state says.
  void ShowObjective(int32_t objective) {
    Tracker().insertObjective(objective).state = UIObjectiveFloating::kShownState;
    Tracker().getObjectives();
    Gather();
  }
  static crvVec3 Point(const UIFloating& marker) { return {marker.m_worldX, marker.m_worldY, marker.m_worldZ}; }

  dsp::CmdDispatcher dispatcher;
};

// Two companies listed: the marker follows the second (the end of the list) while any of its units
// exists, the average of those that do; then the first; with both gone it hides. Between two
// companies the point stays where the last units were.
TEST_F(FloatingOverDisplay, AGroupOfTwoFollowsTheSecondThenTheFirstThenHides) {
  AddUnit(10, 1, 100.0f, 100.0f);
  AddUnit(11, 1, 140.0f, 100.0f);
  AddUnit(20, 2, 600.0f, 400.0f);
  StandingItem* moving = AddUnit(21, 2, 700.0f, 500.0f);
  AddUnit(30, 3, 0.0f, 0.0f);  // another company's
  manager->AttachGroup(5, {1, 2}, -1);
  auto* group = dynamic_cast<UIGroupFloating*>(manager->GetDrawList().back()->window);
  ASSERT_NE(group, nullptr);
  manager->Run();
  EXPECT_FALSE(group->HasFlag(kv::XWin::kVisible)) << "its objective is not shown yet";
  EXPECT_TRUE(group->GetFollowed().empty());

  ShowObjective(5);
  struct Step {
    const char* what;
    bool move;                  // unit 21 walks to (800, 500) before the run
    std::vector<int32_t> gone;  // unit entities destroyed before the run
    bool visible;
    crvVec3 point;
    std::vector<int32_t> followed, left;
  };
  const Step steps[] = {
      {"the second company", false, {}, true, {650.0f, 10.0f, 450.0f}, {20, 21}, {1}},
      {"its units move", true, {}, true, {700.0f, 10.0f, 450.0f}, {20, 21}, {1}},
      {"one of its units gone", false, {20}, true, {800.0f, 10.0f, 500.0f}, {20, 21}, {1}},
      {"all of them gone: the point stays", false, {21}, true, {800.0f, 10.0f, 500.0f}, {}, {1}},
      {"the first company", false, {}, true, {120.0f, 10.0f, 100.0f}, {10, 11}, {}},
      {"all of them gone", false, {10, 11}, true, {120.0f, 10.0f, 100.0f}, {}, {}},
      {"nothing left to follow: hidden", false, {}, false, {120.0f, 10.0f, 100.0f}, {}, {}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.move) moving->at = {800.0f, 0.0f, 500.0f};
    for (const int32_t id : step.gone) dispatcher.DestroyUnitEntity(id);
    manager->Run();
    EXPECT_EQ(group->HasFlag(kv::XWin::kVisible), step.visible);
    EXPECT_EQ(Point(*group), step.point);
    EXPECT_EQ(group->GetFollowed(), step.followed);
    EXPECT_EQ(group->GetCompanies(), step.left);
  }
}

// A tagged marker stands over the middle of its map objects that exist, computed once the first
// time its objective is shown (map objects do not move); objects gone afterwards, or gone from the
// start, leave it where it was: over them, or at its attach point.
TEST_F(FloatingOverDisplay, ATaggedMarkerWhoseObjectsAreGoneKeepsItsPoint) {
  StandingItem* first = AddObject(40, 200.0f, 300.0f);
  AddObject(41, 400.0f, 500.0f);
  manager->AttachTaggedObject(6, 5.0f, {40, 41, 99}, -1);
  auto* placed = dynamic_cast<UITaggedObjectFloating*>(manager->GetDrawList().back()->window);
  manager->AttachTaggedObject(7, 8.0f, {98}, -1);
  auto* orphan = dynamic_cast<UITaggedObjectFloating*>(manager->GetDrawList().back()->window);
  ASSERT_NE(placed, nullptr);
  ASSERT_NE(orphan, nullptr);
  manager->Run();
  EXPECT_EQ(Point(*placed), (crvVec3{0.0f, 5.0f, 0.0f})) << "not shown: not placed yet";

  ShowObjective(6);
  ShowObjective(7);
  manager->Run();
  EXPECT_EQ(Point(*placed), (crvVec3{300.0f, 5.0f, 400.0f})) << "the middle of the two that exist";
  EXPECT_EQ(Point(*orphan), (crvVec3{0.0f, 8.0f, 0.0f})) << "none of its objects: its attach point";
  EXPECT_TRUE(orphan->HasFlag(kv::XWin::kVisible));

  first->at = {900.0f, 0.0f, 900.0f};
  manager->Run();
  EXPECT_EQ(Point(*placed), (crvVec3{300.0f, 5.0f, 400.0f})) << "placed once";
  dispatcher.RemoveMapEntity(40, true);
  dispatcher.RemoveMapEntity(41, true);
  manager->Run();
  EXPECT_EQ(Point(*placed), (crvVec3{300.0f, 5.0f, 400.0f})) << "its objects gone";
  EXPECT_TRUE(placed->HasFlag(kv::XWin::kVisible));
  manager->onDraw();
  EXPECT_EQ(placed->m_side, 2) << "still placed over its point: (300, 400) lies ahead";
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
