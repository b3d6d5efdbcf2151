// The minimap control under the interface's root, its input injected through the window layer,
// the engine facade answering the camera and the (flat) ground: the conversions between world,
// map and screen points with and without rotation, on a world whose sides differ; the half-open
// map area; a press or drag on the map area moving the camera, a press on the frame doing
// nothing, a drag leaving the map keeping the capture; the script markers and placed windows;
// the segment crossings kept for the drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <thread>

#include "app/Camera/CameraHandler.h"
#include "engine/Facade/corvidEng.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Combatant.h"
#include "logic/Combat/Company.h"
#include "logic/Scenario/ControlPoint.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"
#include "tests/Support/LogCapture.h"
#include "tests/ZORez/XWin/GuiFixture.h"
#include "tests/ZORez/XWin/RecordingRenderer.h"
#include "tests/dsp/Commands/NullGraphics.h"
#include "tests/engine/Facade/FacadeReset.h"
#include "ui/Gatherers/Executer.h"
#include "ui/Hud/UICombatantHuman.h"
#include "ui/Hud/UIMinimap.h"
#include "ui/Screens/InterfaceConsoleVariables.h"
#include "zorez/Subsystem/SubsystemRegistry.h"
#include "zorez/XWin/XSprite.h"

namespace {

using kv::XPoint;
using kv::XWin;

// A 200 x 180 minimap at (100, 200) whose map area is 160 x 120 at (10, 20) inside it, over a
// world of 1000 x 800 (so 1000 units span both sides of the map area).
class Minimap : public test::GuiFixture {
 protected:
  static constexpr int32_t kLeft = 100;
  static constexpr int32_t kTop = 200;

  void SetUp() override {
    GuiFixture::SetUp();
    test::ResetEngineFacade();
    ASSERT_TRUE(test::StartEngineFacade(64, 48));
    handler = new app::CameraHandler();
    kv::SubsystemRegistry::RegisterSubsystem(handler);
    handler->SetWorldSize(1000, 800);
    minimap = new UIMinimap(root, nullptr);
    minimap->MoveTo(kLeft, kTop);
    minimap->SetSize(200, 180);
    // The size keys come after the offsets: an offset moves the area with its size kept.
    minimap->InitValue("map_width", kv::variant::FromInt(50));
    minimap->InitValue("map_left", kv::variant::FromInt(10));
    minimap->InitValue("map_top", kv::variant::FromInt(20));
    minimap->InitValue("map_width", kv::variant::FromInt(160));
    minimap->InitValue("map_height", kv::variant::FromInt(120));
    LookDownFrom(300.0f, 60.0f, 300.0f);
  }
  void TearDown() override {
    kv::XWin::ReleaseMouse();
    minimap->Destroy();
    kv::SubsystemRegistry::ShutdownSubsystem(handler);
    test::ResetEngineFacade();
    GuiFixture::TearDown();
  }
  static void LookDownFrom(float x, float y, float z) {
    crvMat34 camera;
    camera.z = {0.0f, -1.0f, 0.0f};
    camera.translation = {x, y, z};
    corvidEngSetCameraTransformation(camera);
  }
  static crvVec3 Camera() {
    crvMat34 camera;
    corvidEngGetCameraTransformation(camera);
    return camera.translation;
  }
  // The screen point of a map-area pixel.
  static XPoint Screen(XPoint map) { return {kLeft + 10 + map.x, kTop + 20 + map.y}; }

  app::CameraHandler* handler = nullptr;
  UIMinimap* minimap = nullptr;
};

TEST_F(Minimap, TheLuaKeysPlaceTheMapAreaInsideTheWindow) {
  EXPECT_EQ(minimap->GetMapArea(), (kv::XRect{10, 20, 170, 140}));
  minimap->InitValue("map_left", kv::variant::FromInt(0));
  EXPECT_EQ(minimap->GetMapArea(), (kv::XRect{0, 20, 160, 140})) << "the width kept";
}

// Rotation 0: world (x, y) is map (y * w / m, x * h / m), m the larger world side; the larger
// side fills the area, the smaller leaves a strip empty.
TEST_F(Minimap, WorldToMapFollowsTheWorldsYAcrossAndItsXDownScaledByTheLargerSide) {
  struct Case {
    float x, y;
    XPoint map;
  };
  for (const Case& c : {Case{500.0f, 250.0f, {40, 60}}, Case{0.0f, 0.0f, {0, 0}}, Case{1000.0f, 800.0f, {128, 120}},
                        Case{999.0f, 1.0f, {0, 119}}}) {
    EXPECT_EQ(minimap->WorldToMap(c.x, c.y), c.map) << c.x << ", " << c.y;
  }
  handler->SetWorldSize(500, 1000);
  EXPECT_EQ(minimap->WorldToMap(500.0f, 1000.0f), (XPoint{160, 60})) << "the larger side is y now";
}

// Rotation 90 turns points about the area's centre (80, 60); the picture is not turned.
TEST_F(Minimap, ARotationTurnsPointsAboutTheAreasCentre) {
  minimap->SetRotation(90);
  EXPECT_NEAR(minimap->GetRotation(), 1.5707963f, 1e-6f);
  EXPECT_EQ(minimap->WorldToMap(500.0f, 250.0f), (XPoint{80, 20})) << "40 left of the centre turns to 40 above";
  EXPECT_EQ(minimap->WorldToMap(500.0f, 500.0f), (XPoint{80, 60})) << "the centre stays";
  EXPECT_EQ(minimap->RotatePoint({100, 60}, 1.5707963f), (XPoint{80, 80}));
}

// ScreenToWorld undoes WorldToMap up to the whole pixel: 1000 / 160 units across, 1000 / 120 down.
// A turned point is truncated once more, and a quarter turn's float cosine is not quite 0, so a
// product just below a whole number loses one more pixel there.
TEST_F(Minimap, ScreenToWorldUndoesWorldToMapWithinAPixel) {
  for (int32_t degrees : {0, 90, 37}) {
    minimap->SetRotation(degrees);
    const float pixels = degrees == 0 ? 1.0f : 2.0f;
    for (const crvVec2 world : {crvVec2{500.0f, 250.0f}, crvVec2{123.0f, 456.0f}, crvVec2{777.0f, 640.0f}}) {
      const crvVec2 back = minimap->ScreenToWorld(Screen(minimap->WorldToMap(world.x, world.y)));
      EXPECT_NEAR(back.x, world.x, pixels * 1000.0f / 120.0f) << degrees << " degrees";
      EXPECT_NEAR(back.y, world.y, pixels * 1000.0f / 160.0f) << degrees << " degrees";
    }
  }
  minimap->SetRotation(0);
  const crvVec3 ground = minimap->ScreenToGround(Screen({40, 60}).x, Screen({40, 60}).y);
  EXPECT_FLOAT_EQ(ground.x, 500.0f);
  EXPECT_FLOAT_EQ(ground.z, 250.0f);
}

TEST_F(Minimap, TheMapAreaTakesItsLeftAndTopEdgesAndLeavesItsRightAndBottom) {
  struct Case {
    XPoint point;
    bool inside;
  };
  for (const Case& c : {Case{{110, 220}, true}, Case{{109, 220}, false}, Case{{110, 219}, false},
                        Case{{269, 339}, true}, Case{{270, 300}, false}, Case{{200, 340}, false}}) {
    EXPECT_EQ(minimap->ContainsMapPoint(c.point), c.inside) << c.point.x << ", " << c.point.y;
  }
}

// A press on the map area puts the camera, which looks straight down, over the point at once.
TEST_F(Minimap, APressOnTheMapMovesTheCameraOverThePointAndAPressOnTheFrameDoesNothing) {
  const XPoint frame{kLeft + 3, kTop + 3};
  MoveMouse(frame.x, frame.y);
  Press(frame.x, frame.y);
  Release(frame.x, frame.y);
  EXPECT_FLOAT_EQ(Camera().x, 300.0f);
  EXPECT_FLOAT_EQ(Camera().z, 300.0f);

  const XPoint at = Screen({40, 60});
  MoveMouse(at.x, at.y);
  Press(at.x, at.y);
  EXPECT_NEAR(Camera().x, 500.0f, 1e-3f);
  EXPECT_NEAR(Camera().z, 250.0f, 1e-3f);
  EXPECT_NEAR(Camera().y, 60.0f, 1e-3f) << "the height above the flat ground kept";
  Release(at.x, at.y);
  EXPECT_FALSE(minimap->IsDragging());
  EXPECT_EQ(kv::XWin::GetCaptureWindow(), nullptr);
}

// The map area's corner is the world's: the camera stays 5 units inside.
TEST_F(Minimap, ThePressAtTheWorldsCornerKeepsTheCameraInsideTheWorld) {
  const XPoint corner = Screen({0, 0});
  MoveMouse(corner.x, corner.y);
  Press(corner.x, corner.y);
  Release(corner.x, corner.y);
  EXPECT_NEAR(Camera().x, UIMinimap::kEdgeMargin, 1e-3f);
  EXPECT_NEAR(Camera().z, UIMinimap::kEdgeMargin, 1e-3f);
}

TEST_F(Minimap, ADragLeavingTheMapKeepsTheCaptureAndMovesTheCameraOnlyOverTheMap) {
  const XPoint start = Screen({40, 60});
  MoveMouse(start.x, start.y);
  Press(start.x, start.y);
  EXPECT_EQ(kv::XWin::GetCaptureWindow(), minimap);
  const XPoint next = Screen({80, 30});
  MoveMouse(next.x, next.y);
  const crvVec2 nextWorld = minimap->ScreenToWorld(next);
  EXPECT_NEAR(Camera().x, nextWorld.x, 1e-3f);
  EXPECT_NEAR(Camera().z, nextWorld.y, 1e-3f);
  MoveMouse(700, 100);  // off the minimap altogether
  EXPECT_EQ(kv::XWin::GetCaptureWindow(), minimap);
  EXPECT_TRUE(minimap->IsDragging());
  EXPECT_NEAR(Camera().x, nextWorld.x, 1e-3f) << "off the map the camera stays";
  EXPECT_NEAR(Camera().z, nextWorld.y, 1e-3f);
  const XPoint back = Screen({120, 100});
  MoveMouse(back.x, back.y);
  EXPECT_NEAR(Camera().x, minimap->ScreenToWorld(back).x, 1e-3f);
  Release(700, 100);
  EXPECT_EQ(kv::XWin::GetCaptureWindow(), nullptr);
  EXPECT_FALSE(minimap->IsDragging());
}

// Windows stand centred 9 pixels above their map point, the map area's top added and its left not.
TEST_F(Minimap, PlaceChildAtCentresTheWindowAboveItsPointWithoutTheAreasLeftOffset) {
  auto* elsewhere = new kv::XWin(root, kv::kvString(u"elsewhere"));
  auto* window = new kv::XWin(elsewhere, kv::kvString(u"marker"));
  window->SetSize(10, 6);
  minimap->PlaceChildAt(500.0f, 250.0f, window);  // map (40, 60)
  EXPECT_EQ(window->GetParent(), minimap);
  EXPECT_EQ(window->GetRect().left, kLeft + 40 - 5);
  EXPECT_EQ(window->GetRect().top, kTop + 20 + 60 - 3 - 9);
  EXPECT_EQ(window->GetRect().right - window->GetRect().left, 10);
  const size_t children = minimap->GetChildren().size();
  minimap->PlaceChildAt(0.0f, 0.0f, window);
  EXPECT_EQ(minimap->GetChildren().size(), children) << "a child already is moved, not linked twice";
  EXPECT_EQ(window->GetRect().left, kLeft - 5);
  minimap->PlaceChildAt(0.0f, 0.0f, nullptr);
  EXPECT_EQ(minimap->GetChildren().size(), children);
}

TEST_F(Minimap, AKnownMarkerIdChangesNothingAndAnUnknownRemovalDoesNothing) {
  app::MinimapWindow::ScriptMarker first;
  first.scriptId = 7;
  first.x = 500.0f;
  first.y = 250.0f;
  minimap->AddMarker(first, kv::kvString(u"flag"));
  ASSERT_EQ(minimap->GetMarkers().size(), 1u);
  const size_t children = minimap->GetChildren().size();
  const int32_t window = minimap->GetMarkers().at(7)->window;
  XWin* shown = kv::XWin::FindById(window);
  ASSERT_NE(shown, nullptr);
  EXPECT_NE(dynamic_cast<kv::XAnimatedSprite*>(shown), nullptr);
  EXPECT_EQ(shown->GetParent(), minimap);
  EXPECT_TRUE(shown->HasFlag(kv::XWin::kDisabled) && shown->HasFlag(kv::XWin::kTransparent)) << "no mouse input";

  app::MinimapWindow::ScriptMarker again = first;
  again.x = 10.0f;
  again.companyId = 3;
  minimap->AddMarker(again, kv::kvString(u"other"));
  EXPECT_EQ(minimap->GetMarkers().size(), 1u);
  EXPECT_EQ(minimap->GetChildren().size(), children) << "no second window";
  EXPECT_EQ(minimap->GetMarkers().at(7)->x, 500.0f);
  EXPECT_EQ(minimap->GetMarkers().at(7)->companyId, -1);

  minimap->RemoveMarker(8);
  EXPECT_EQ(minimap->GetMarkers().size(), 1u);
  EXPECT_TRUE(shown->HasFlag(kv::XWin::kVisible));
  minimap->RemoveMarker(7);
  EXPECT_TRUE(minimap->GetMarkers().empty());
  ASSERT_EQ(kv::XWin::FindById(window), shown) << "a hidden child until the minimap goes";
  EXPECT_FALSE(shown->HasFlag(kv::XWin::kVisible));
  EXPECT_EQ(shown->GetParent(), minimap);
}

TEST_F(Minimap, AnOverlayThatCannotBeMadeIsLoggedAndAnEmptyPathOnlyClears) {
  test::LogCapture log;
  minimap->SetOverlay(kv::kvString(u"data/zone.dds"));
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0], u"ERROR: UIMinimap: can not create texture \"data/zone.dds\"");
  minimap->SetOverlay(kv::kvString());
  EXPECT_TRUE(minimap->GetOverlay().IsEmpty());
  EXPECT_EQ(log.Lines().size(), 1u);
}

// The crossing kinds, the point given on the edge.
TEST(MinimapSegments, IntersectSegmentsTellsTheKindOfCrossing) {
  struct Case {
    crvVec2 a0, a1, b0, b1;
    int32_t kind;
  };
  const Case cases[] = {
      {{0, 0}, {10, 0}, {5, -5}, {5, 5}, UIMinimap::kProper},
      {{0, 0}, {10, 0}, {5, 0}, {5, 5}, UIMinimap::kAtEnd},
      {{0, 0}, {10, 0}, {10, -5}, {10, 5}, UIMinimap::kAtEnd},
      {{0, 0}, {10, 0}, {15, -5}, {15, 5}, UIMinimap::kOutside},
      {{0, 0}, {10, 0}, {0, 1}, {10, 1}, UIMinimap::kParallel},
      {{0, 0}, {10, 0}, {12, 0}, {20, 0}, UIMinimap::kCollinear},
  };
  for (const Case& c : cases) EXPECT_EQ(UIMinimap::IntersectSegments(c.a0, c.a1, c.b0, c.b1).kind, c.kind);
  const UIMinimap::SegmentCrossing proper = UIMinimap::IntersectSegments({0, 0}, {10, 0}, {4, -2}, {6, 2});
  EXPECT_FLOAT_EQ(proper.point.x, 5.0f);
  EXPECT_FLOAT_EQ(proper.point.y, 0.0f);
}

TEST(MinimapSegments, TheRectangleBorderIsTestedTopRightBottomLeft) {
  const kv::XRect rect{0, 0, 100, 50};
  // From the centre out through the right edge.
  UIMinimap::SegmentCrossing right = UIMinimap::IntersectRectangleBorder(rect, {50, 25}, {150, 25});
  EXPECT_EQ(right.kind, UIMinimap::kProper);
  EXPECT_FLOAT_EQ(right.point.x, 100.0f);
  EXPECT_FLOAT_EQ(right.point.y, 25.0f);
  // Through the top-right corner: the top edge, tested first, has it at its end.
  UIMinimap::SegmentCrossing corner = UIMinimap::IntersectRectangleBorder(rect, {50, 50}, {150, -50});
  EXPECT_EQ(corner.kind, UIMinimap::kAtEnd);
  EXPECT_FLOAT_EQ(corner.point.x, 100.0f);
  EXPECT_FLOAT_EQ(corner.point.y, 0.0f);
  // Wholly inside: the top edge's answer.
  EXPECT_EQ(UIMinimap::IntersectRectangleBorder(rect, {40, 20}, {60, 30}).kind, UIMinimap::kOutside);
}

// The minimap of a HUD drawn by a renderer that keeps every texture's command list: the map is
// rendered again at most every 0.2 s of the wall clock and at once when the hot-tracked company
// changes; the zone's outline, the camera's outline, the markers' time-outs, the reinforcement
// points at the border.
// A corner a case leaves unchecked.
constexpr float kAnywhere = -1.0e9f;

class MinimapDrawing : public Minimap {
 protected:
  void SetUp() override {
    Minimap::SetUp();
    services.renderer = &renderer;
    root->CreateRenderers();
    minimap->Destroy();
    hud = new UICombatantHuman(nullptr, 0, 1);
    root->InsertChild(hud, true);
    minimap = hud->GetMinimap();
    ASSERT_NE(minimap, nullptr);
    minimap->MoveTo(kLeft, kTop);
    minimap->SetSize(200, 180);
    minimap->InitValue("map_left", kv::variant::FromInt(10));
    minimap->InitValue("map_top", kv::variant::FromInt(20));
    minimap->InitValue("map_width", kv::variant::FromInt(160));
    minimap->InitValue("map_height", kv::variant::FromInt(120));
    minimap->SetPicture(kv::kvString(u"data/field.dds"));
  }
  void TearDown() override {
    hud->Destroy();
    minimap = new UIMinimap(root, nullptr);  // for the base's tear-down
    Minimap::TearDown();
    services.renderer = nullptr;
  }
  void DrawAt(float now) {
    services.now = now;
    minimap->onDraw();
  }
  // The map texture's builds: those that start with the picture.
  std::vector<const test::RecordingRenderer::Build*> MapBuilds() const {
    std::vector<const test::RecordingRenderer::Build*> builds;
    for (const auto& build : renderer.builds)
      if (!build.commands.empty() && build.commands[0].kind == kv::kvDrawCommand::kSpriteFromTexture)
        builds.push_back(&build);
    return builds;
  }
  static int32_t Segments(const test::RecordingRenderer::Build& build, uint32_t colour) {
    int32_t count = 0;
    for (const kv::kvDrawCommand& command : build.commands)
      if (command.kind == kv::kvDrawCommand::kLines)
        for (int32_t i = 0; i < command.lines.count; ++i) count += command.lines.segments[i].colour == colour ? 1 : 0;
    return count;
  }
  static int32_t Textures(const test::RecordingRenderer::Build& build) {
    int32_t count = 0;
    for (const kv::kvDrawCommand& command : build.commands) count += command.kind == kv::kvDrawCommand::kSpriteFromTexture;
    return count;
  }

  test::RecordingRenderer renderer;
  UICombatantHuman* hud = nullptr;
};

TEST_F(MinimapDrawing, TheMapIsRedrawnAtMostEveryFifthOfASecondAndAtOnceOnAHotTrackChange) {
  DrawAt(1.0f);
  ASSERT_EQ(MapBuilds().size(), 1u);
  EXPECT_GT(minimap->GetRenderTexture(), 0);
  DrawAt(1.1f);
  DrawAt(1.2f);
  EXPECT_EQ(MapBuilds().size(), 1u);
  DrawAt(1.25f);
  EXPECT_EQ(MapBuilds().size(), 2u);
  hud->GetCursorTarget().m_companyID = 5;
  DrawAt(1.3f);
  EXPECT_EQ(MapBuilds().size(), 3u) << "the hot-tracked company changed";
  DrawAt(1.35f);
  EXPECT_EQ(MapBuilds().size(), 3u);
  // The three near sides of the camera's view, the far one open.
  EXPECT_EQ(Segments(*MapBuilds().back(), UIMinimap::kCameraColour), 3);
}

// A newly hot-tracked company: selected, base, selected, then base, one redraw each.
TEST_F(MinimapDrawing, ANewlyHotTrackedCompanyBlinksSelectedBaseSelectedBase) {
  std::vector<bool> selected;
  EXPECT_TRUE(minimap->UpdateHotTrackBlink(5));
  for (int32_t redraw = 0; redraw < 5; ++redraw) {
    selected.push_back(minimap->GetBlinkCount() > 0 && minimap->GetBlinkPhase());
    EXPECT_FALSE(minimap->UpdateHotTrackBlink(5));
  }
  EXPECT_EQ(selected, (std::vector<bool>{true, false, true, false, false}));
  EXPECT_TRUE(minimap->UpdateHotTrackBlink(6));
  EXPECT_TRUE(minimap->GetBlinkPhase());
}

TEST_F(MinimapDrawing, TheZonesOutlineSwitchHidesTheOutlineButNotTheOverlay) {
  hud->SetPlayableZone({{100.0f, 0.0f, 100.0f}, {300.0f, 0.0f, 100.0f}, {300.0f, 0.0f, 300.0f}});
  ASSERT_TRUE(hud->SetMinimapZoneTexture(u"data/zone.dds"));
  DrawAt(1.0f);
  ASSERT_EQ(MapBuilds().size(), 1u);
  EXPECT_EQ(Textures(*MapBuilds().back()), 2) << "the picture and the overlay";
  EXPECT_EQ(Segments(*MapBuilds().back(), UIMinimap::kZoneColour), 3);
  ui::GetInterfaceConsoleVariables().minimap_draw_playable_zone.Set(false);
  DrawAt(2.0f);
  ui::GetInterfaceConsoleVariables().minimap_draw_playable_zone.Set(true);
  ASSERT_EQ(MapBuilds().size(), 2u);
  EXPECT_EQ(Textures(*MapBuilds().back()), 2);
  EXPECT_EQ(Segments(*MapBuilds().back(), UIMinimap::kZoneColour), 0);
}

// A timed marker counts from its addition, however long before the first redraw it came.
TEST_F(MinimapDrawing, ATimedMarkerGoesAfterItsTime) {
  services.now = 50.0f;
  app::MinimapWindow::ScriptMarker timed;
  timed.scriptId = 3;
  timed.timer = 1.0f;
  timed.x = 500.0f;
  timed.y = 250.0f;
  minimap->AddMarker(timed, kv::kvString(u"flag"));
  DrawAt(50.5f);
  ASSERT_EQ(minimap->GetMarkers().size(), 1u);
  XWin* window = kv::XWin::FindById(minimap->GetMarkers().at(3)->window);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->GetRect().left, kLeft + 40) << "placed at its point by the redraw";
  DrawAt(50.9f);
  EXPECT_EQ(minimap->GetMarkers().size(), 1u);
  DrawAt(51.2f);
  EXPECT_TRUE(minimap->GetMarkers().empty());
  EXPECT_FALSE(window->HasFlag(kv::XWin::kVisible));
}

// A marker bound to a living company stands at the company's centre as the last gather found it:
// the gather runs once a second (its registration with the HUD's executer), so the redraws between
// two gathers keep the marker where it was however the units move; the next gather moves it, and
// the one after the company's end takes it off the map.
TEST_F(MinimapDrawing, ACompanyBoundMarkerFollowsItsCompanyOnceASecondAndGoesWithIt) {
  const auto registration =
      std::find_if(hud->GetGatherers().GetRegistrations().begin(), hud->GetGatherers().GetRegistrations().end(),
                   [this](const gatherer::Executer::Registration& r) { return r.gatherer == minimap; });
  ASSERT_NE(registration, hud->GetGatherers().GetRegistrations().end());
  EXPECT_FLOAT_EQ(registration->period, 1.0f);

  logic::CombatState state;
  const int32_t own = state.AddCombatant(std::make_unique<logic::Combatant>(0));
  logic::UnitPrototype infantry;
  infantry.unit_class = 1;
  const int32_t company = state.AddCompany(std::make_unique<logic::Company>(), own, -1);
  std::vector<int32_t> units;
  for (const crvVec2 p : {crvVec2{500.0f, 250.0f}, crvVec2{300.0f, 450.0f}}) {
    auto unit = std::make_unique<logic::Unit>();
    unit->m_pPrototype = &infantry;
    unit->m_position.x = p.x;
    unit->m_position.y = p.y;
    units.push_back(state.AddUnit(std::move(unit), company));
  }
  app::MinimapWindow::ScriptMarker bound;
  bound.scriptId = 6;
  bound.companyId = company;
  minimap->AddMarker(bound, kv::kvString(u"flag"));
  XWin* window = kv::XWin::FindById(minimap->GetMarkers().at(6)->window);
  ASSERT_NE(window, nullptr);
  const int32_t halfWidth = (window->GetRect().right - window->GetRect().left) / 2;
  // Where the redraw puts the window of a marker at the world point (x, y).
  const auto left = [&](float x, float y) { return kLeft + minimap->WorldToMap(x, y).x - halfWidth; };

  minimap->Gather(state);
  DrawAt(1.0f);
  EXPECT_FLOAT_EQ(minimap->GetMarkers().at(6)->x, 400.0f) << "the centre of the two units";
  EXPECT_FLOAT_EQ(minimap->GetMarkers().at(6)->y, 350.0f);
  EXPECT_EQ(window->GetRect().left, left(400.0f, 350.0f));

  for (const int32_t id : units) state.GetUnit(id)->m_position.y += 300.0f;
  for (const float now : {1.25f, 1.5f, 1.75f}) {
    DrawAt(now);
    EXPECT_EQ(window->GetRect().left, left(400.0f, 350.0f)) << "no gather yet at " << now;
  }
  minimap->Gather(state);  // a second after the first
  DrawAt(2.0f);
  EXPECT_FLOAT_EQ(minimap->GetMarkers().at(6)->y, 650.0f);
  EXPECT_EQ(window->GetRect().left, left(400.0f, 650.0f));
  EXPECT_NE(left(400.0f, 650.0f), left(400.0f, 350.0f));

  state.RemoveCompany(company);
  minimap->Gather(state);
  DrawAt(3.0f);
  EXPECT_TRUE(minimap->GetMarkers().empty()) << "gone with its company";
  EXPECT_FALSE(window->HasFlag(kv::XWin::kVisible));
}

// The screen's corners through a back end whose rays from the top of the screen point above the
// horizon and from the bottom meet the ground 60 below the eye.
class HorizonGraphics : public test::NullGraphics {
 public:
  void GetPickRay(int32_t x, int32_t y, crvVec3* start, crvVec3* direction) override {
    *start = eye;
    *direction = y == 0 ? crvVec3{0.0f, 0.2f, 1.0f} : crvVec3{x == 0 ? -0.3f : 0.3f, -1.0f, 0.5f};
  }
  crvVec3 eye;
};

// A corner whose ray points above the horizon lies 2m (m the world's larger side, 1000 here) from
// the ray's origin along the camera's horizontal heading, turned by 0.64 towards the corner's side
// (left for corner 0, right for corner 3); beyond the world it moves back along the line from its
// near corner onto the border. The heading comes from the camera's first axis.
TEST_F(MinimapDrawing, ACornerAboveTheHorizonLiesTwiceTheWorldAwayAlongTheTurnedHeading) {
  HorizonGraphics graphics;
  graphics.SetInstance(&graphics);
  struct Case {
    const char* what;
    crvVec3 axisX;  // the camera's first row
    crvVec3 eye;
    crvVec2 corners[4];
  };
  const Case cases[] = {
      // Heading +z from inside the world: both far corners clipped (corner 3 on two borders).
      {"inside, heading +z",
       {1.0f, 0.0f, 0.0f},
       {300.0f, 60.0f, 300.0f},
       {{0.0f, 707.36f}, {282.0f, 330.0f}, {318.0f, 330.0f}, {669.23f, 800.0f}}},
      // Heading +x from beyond the world's corner: corner 0 lands inside, 2000 along 0.64.
      {"outside, heading +x",
       {0.0f, 0.0f, -1.0f},
       {-1500.0f, 60.0f, -1000.0f},
       {{-1500.0f + 2000.0f * 0.8020958f, -1000.0f + 2000.0f * 0.5971954f},
        {-1518.0f, -970.0f},
        {-1482.0f, -970.0f},
        {kAnywhere, kAnywhere}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    crvMat34 camera;
    camera.x = c.axisX;
    camera.translation = c.eye;
    corvidEngSetCameraTransformation(camera);
    graphics.eye = c.eye;
    crvVec2 corners[4];
    minimap->ViewCorners(corners);
    for (int32_t k = 0; k < 4; ++k) {
      if (c.corners[k].x == kAnywhere) continue;
      EXPECT_NEAR(corners[k].x, c.corners[k].x, 0.02f) << "corner " << k;
      EXPECT_NEAR(corners[k].y, c.corners[k].y, 0.02f) << "corner " << k;
    }
  }
  graphics.SetInstance(nullptr);
}

// Far corners beyond the world move along the line from the near corner onto its border.
TEST(MinimapOutline, AFarCornerIsClippedToTheWorldsBorderAlongItsSide) {
  crvVec2 far{1500.0f, 600.0f};
  UIMinimap::ClipViewCorner(far, {500.0f, 100.0f}, 1000.0f, 800.0f);
  EXPECT_FLOAT_EQ(far.x, 1000.0f);
  EXPECT_FLOAT_EQ(far.y, 350.0f);
  crvVec2 corner{-200.0f, 1200.0f};
  UIMinimap::ClipViewCorner(corner, {200.0f, 400.0f}, 1000.0f, 800.0f);
  EXPECT_FLOAT_EQ(corner.x, 0.0f);
  EXPECT_FLOAT_EQ(corner.y, 800.0f);
  crvVec2 inside{300.0f, 300.0f};
  UIMinimap::ClipViewCorner(inside, {200.0f, 200.0f}, 1000.0f, 800.0f);
  EXPECT_EQ(inside, (crvVec2{300.0f, 300.0f}));
  crvVec2 zero{0.0f, 500.0f};  // an exact 0 counts as beyond the border
  UIMinimap::ClipViewCorner(zero, {100.0f, 400.0f}, 1000.0f, 800.0f);
  EXPECT_FLOAT_EQ(zero.x, 0.0f);
  EXPECT_NEAR(zero.y, 400.0f + 100.0f * 100.0f / 1122.0f, 1e-3f);
}

// 100 world units are 12 pixels here: a point that far inside is not shown; one nearer the edge
// stands on the border, turned towards the centre.
TEST_F(MinimapDrawing, AReinforcementPointNearTheEdgeStandsOnTheBorderPointingInward) {
  minimap->AddReinforcementPoint(1, true, 500.0f, 100.0f, false);  // map (16, 60)
  EXPECT_TRUE(minimap->GetReinforcementPoints().empty());
  minimap->AddReinforcementPoint(2, true, 500.0f, 50.0f, false);  // map (8, 60): left of the centre
  ASSERT_EQ(minimap->GetReinforcementPoints().size(), 1u);
  const UIMinimap::MinimapReinforcementPoint& left = minimap->GetReinforcementPoints()[0];
  EXPECT_EQ(left.iconX, kLeft + 10);
  EXPECT_EQ(left.iconY, kTop + 20 + 60);
  // Pointing right, towards the centre: atan2(0, 1) + pi/2.
  EXPECT_NEAR(left.angle, 1.5707964f, 1e-5f);
}

// The highlighted own point blinks on a 0.4 s cycle, opaque for its first 0.2 s; the others show
// only in a game mode with flag 0x10000.
TEST_F(MinimapDrawing, TheHighlightedPointBlinksAndTheOthersNeedTheGameFlag) {
  DrawAt(1.0f);  // the reinforcement sprite's layout
  minimap->AddReinforcementPoint(4, true, 500.0f, 10.0f, false);
  minimap->AddReinforcementPoint(9, true, 10.0f, 500.0f, true);
  minimap->SetHighlightedReinforcementPoint(4);
  const auto alphas = [this](float now) {
    renderer.draws.clear();
    services.now = now;
    minimap->DrawReinforcementPoints();
    std::vector<uint32_t> out;
    for (const auto& draw : renderer.draws) out.push_back(draw.colour >> 24);
    return out;
  };
  EXPECT_EQ(alphas(2.0f), (std::vector<uint32_t>{0xffu}));
  EXPECT_EQ(alphas(2.15f), (std::vector<uint32_t>{0xffu}));
  EXPECT_EQ(alphas(2.25f), (std::vector<uint32_t>{0u}));
  EXPECT_EQ(alphas(2.45f), (std::vector<uint32_t>{0xffu})) << "the next cycle";
  minimap->SetGameFlags(UIMinimap::kShowAllReinforcementsFlag);
  const std::vector<uint32_t> all = alphas(2.5f);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1], 0xa0u);
  EXPECT_EQ(renderer.draws[1].colour & 0xffffffu, UIMinimap::kEnemyReinforcementColour);
}

// The gather on the logic thread records the control points only; the redraw on the main thread
// makes their icons, places them once and then follows the points' hidden flags. The HUD's side's
// reinforcement points and the others' come apart; a marker whose company is gone goes with the
// next redraw.
TEST_F(MinimapDrawing, TheGatherRecordsAndTheRedrawMakesTheIconWindows) {
  logic::CombatState state;
  const int32_t own = state.AddCombatant(std::make_unique<logic::Combatant>(0));
  const int32_t other = state.AddCombatant(std::make_unique<logic::Combatant>(0));
  ASSERT_EQ(own, hud->GetCombatantId());
  logic::ScenarioTracker& tracker = *state.m_scenarioTracker;
  auto info = std::make_unique<logic::ControlPointInfo>();
  info->id = 7;
  info->point = {500.0f, 250.0f};
  ASSERT_NE(tracker.insertControlPoint(std::move(info)), nullptr);
  logic::ReinforcementPoint entry;
  entry.id = 1;
  entry.point = {500.0f, 50.0f};
  tracker.insertReinforcementPoint(own, entry);
  entry.id = 2;
  entry.point = {10.0f, 500.0f};
  tracker.insertReinforcementPoint(other, entry);
  app::MinimapWindow::ScriptMarker bound;
  bound.scriptId = 4;
  bound.companyId = 42;  // no such company
  minimap->AddMarker(bound, kv::kvString(u"flag"));

  const size_t children = minimap->GetChildren().size();
  std::thread logicThread([&] { minimap->Gather(state); });
  logicThread.join();
  EXPECT_EQ(minimap->GetChildren().size(), children) << "no window made off the main thread";
  ASSERT_EQ(minimap->GetControlPoints().size(), 1u);
  EXPECT_EQ(minimap->GetControlPoints()[0].icon, -1);
  ASSERT_EQ(minimap->GetReinforcementPoints().size(), 2u);
  EXPECT_FALSE(minimap->GetReinforcementPoints()[0].enemy);
  EXPECT_TRUE(minimap->GetReinforcementPoints()[1].enemy);

  DrawAt(1.0f);
  XWin* icon = kv::XWin::FindById(minimap->GetControlPoints()[0].icon);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->GetParent(), minimap);
  EXPECT_EQ(icon->GetRect().left, kLeft + 40 - 5);
  EXPECT_EQ(icon->GetRect().top, kTop + 20 + 60 - 5 - 9);
  EXPECT_TRUE(minimap->GetMarkers().empty()) << "the marker of a company that is gone";

  tracker.getControlPoint(7)->isHide = true;
  minimap->Gather(state);
  DrawAt(1.5f);
  EXPECT_EQ(kv::XWin::FindById(minimap->GetControlPoints()[0].icon), icon) << "one icon, made once";
  EXPECT_FALSE(icon->HasFlag(kv::XWin::kVisible));
}

// Every unit of every company but the flagged combatant's is a dot at its map place, sized by
// its class (infantry 1, light vehicles and guns 2, the others 3); the hot-tracked company's dots
// flash from the gather on.
TEST_F(MinimapDrawing, TheGatherPutsADotOnEveryUnitButTheFlaggedCombatants) {
  logic::CombatState state;
  const int32_t own = state.AddCombatant(std::make_unique<logic::Combatant>(0));
  const int32_t flagged = state.AddCombatant(std::make_unique<logic::Combatant>(0));
  state.GetCombatant(flagged)->m_combatantState |= 1;
  logic::UnitPrototype infantry, gun, tank;
  infantry.unit_class = 1;
  gun.unit_class = 3;
  tank.unit_class = 2;
  const auto company = [&state](int32_t owner, const logic::UnitPrototype& prototype, std::vector<crvVec2> at) {
    const int32_t id = state.AddCompany(std::make_unique<logic::Company>(), owner, -1);
    for (const crvVec2 p : at) {
      auto unit = std::make_unique<logic::Unit>();
      unit->m_pPrototype = &prototype;
      unit->m_position.x = p.x;
      unit->m_position.y = p.y;
      state.AddUnit(std::move(unit), id);
    }
    return id;
  };
  const int32_t riflemen = company(own, infantry, {{500.0f, 250.0f}, {100.0f, 100.0f}});
  company(own, gun, {{250.0f, 500.0f}});
  company(own, tank, {{0.0f, 0.0f}});
  company(flagged, infantry, {{300.0f, 300.0f}});
  minimap->UpdateHotTrackBlink(riflemen);  // as a redraw does
  minimap->Gather(state);
  std::lock_guard<std::recursive_mutex> guard(minimap->GetLock());
  ASSERT_EQ(minimap->GetDots().size(), 4u);
  const UIMinimap::MinimapDot& first = minimap->GetDots()[0];
  EXPECT_EQ(first.x, 40);
  EXPECT_EQ(first.y, 60);
  EXPECT_EQ(first.size, 1.0f);
  EXPECT_TRUE(first.flash);
  EXPECT_EQ(first.owner, own);
  EXPECT_EQ(minimap->GetDots()[2].size, 2.0f);
  EXPECT_FALSE(minimap->GetDots()[2].flash);
  EXPECT_EQ(minimap->GetDots()[3].size, 3.0f);
  for (const UIMinimap::MinimapDot& dot : minimap->GetDots()) EXPECT_NE(dot.owner, flagged);
}

// The dots are drawn after the map texture, each on whole screen pixels round its unit's
// WorldToMap point, in the colour the redraw gave it: the map texture is scaled with the
// interface and filtered, which blended one-pixel dots into the picture. A dot off the map area
// (a unit outside the world) is not drawn. At the interface scale 1 a dot of size s covers s
// pixels from its point (less one for size 3, which is centred); at 0.8 a dot covers its scaled
// size (at least one pixel) on whole screen pixels, its map point's centre inside it.
TEST_F(MinimapDrawing, EveryDotIsDrawnOverTheMapTextureAtTheMapPointOfItsUnit) {
  logic::CombatState state;
  const int32_t own = state.AddCombatant(std::make_unique<logic::Combatant>(0));
  const int32_t enemy = state.AddCombatant(std::make_unique<logic::Combatant>(0));
  logic::UnitPrototype infantry, gun, tank;
  infantry.unit_class = 1;
  gun.unit_class = 3;
  tank.unit_class = 2;
  struct Placed {
    crvVec2 world;
    float size;
  };
  std::vector<Placed> placed;
  const auto company = [&](int32_t owner, const logic::UnitPrototype& prototype, float size, std::vector<crvVec2> at) {
    const int32_t id = state.AddCompany(std::make_unique<logic::Company>(), owner, -1);
    for (const crvVec2 p : at) {
      auto unit = std::make_unique<logic::Unit>();
      unit->m_pPrototype = &prototype;
      unit->m_position.x = p.x;
      unit->m_position.y = p.y;
      state.AddUnit(std::move(unit), id);
      placed.push_back({p, size});
    }
  };
  company(own, infantry, 1.0f, {{500.0f, 250.0f}, {123.0f, 987.0f}});
  company(enemy, infantry, 1.0f, {{710.0f, 333.0f}, {999.0f, 0.0f}});
  company(enemy, gun, 2.0f, {{260.0f, 640.0f}});
  company(own, tank, 3.0f, {{40.0f, 75.0f}});
  const size_t onMap = placed.size();
  company(enemy, infantry, 1.0f, {{-100.0f, 50.0f}});
  minimap->Gather(state);

  for (const float scale : {1.0f, 0.8f}) {
    SCOPED_TRACE(scale);
    if (scale != 1.0f) kv::kvGUIRenderer::PushScale(scale);
    renderer.draws.clear();
    DrawAt(scale == 1.0f ? 1.0f : 2.0f);
    if (scale != 1.0f) kv::kvGUIRenderer::PopScale();
    size_t map = renderer.draws.size();
    for (size_t i = 0; i < renderer.draws.size() && map == renderer.draws.size(); ++i)
      if (renderer.draws[i].call == "DrawTexture" && renderer.draws[i].id == minimap->GetRenderTexture()) map = i;
    ASSERT_LT(map, renderer.draws.size()) << "the map texture drawn";
    std::vector<test::RecordingRenderer::Draw> dots;
    for (size_t i = map + 1; i < renderer.draws.size(); ++i)
      if (renderer.draws[i].call == "DrawTextureF") dots.push_back(renderer.draws[i]);
    ASSERT_EQ(dots.size(), onMap) << "one square a unit on the map, none for the one outside the world";
    ASSERT_EQ(minimap->GetDrawnDots().size(), onMap);
    for (size_t i = 0; i < onMap; ++i) {
      const kv::XPoint p = minimap->WorldToMap(placed[i].world.x, placed[i].world.y);
      const kv::kvGUIRectF& r = dots[i].rectF;
      EXPECT_EQ(dots[i].colour, minimap->GetDrawnDots()[i].colour);
      for (const float edge : {r.left, r.top, r.right, r.bottom}) EXPECT_NEAR(edge, std::round(edge), 1e-3f);
      const float side = std::max(1.0f, std::round(placed[i].size * scale));
      EXPECT_NEAR(r.right - r.left, side, 1e-3f);
      EXPECT_NEAR(r.bottom - r.top, side, 1e-3f);
      const float centreX = (static_cast<float>(kLeft + 10 + p.x) + 0.5f) * scale;
      const float centreY = (static_cast<float>(kTop + 20 + p.y) + 0.5f) * scale;
      EXPECT_LE(r.left, centreX);
      EXPECT_GE(r.right, centreX);
      EXPECT_LE(r.top, centreY);
      EXPECT_GE(r.bottom, centreY);
      if (scale == 1.0f) {
        const float back = placed[i].size == 3.0f ? 1.0f : 0.0f;
        EXPECT_FLOAT_EQ(r.left, static_cast<float>(kLeft + 10 + p.x) - back) << "dot " << i;
        EXPECT_FLOAT_EQ(r.top, static_cast<float>(kTop + 20 + p.y) - back) << "dot " << i;
      }
    }
  }
  for (const kv::kvDrawCommand& command : MapBuilds().back()->commands)
    EXPECT_NE(command.kind, kv::kvDrawCommand::kPoints) << "no dot in the scaled map texture";
}

}  // namespace
