// The waypoint routes on screen: a company's route through two waypoints of the sample field,
// drawn as the engine's wireframe on an offscreen OpenGL context, shows the route's colour on its
// segments with a marker model at each waypoint; once the display is switched off the next frame
// shows the ground there again. Pixels are probed within the tolerance of the sample scene's
// golden test (8 of 255 per channel).
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <vector>

#include "tests/dsp/Units/UnitsPictureFixture.h"
#include "ui/Mission/WaypointPathDisplay.h"

namespace {

constexpr int kTolerance = 8;

bool Near(uint32_t a, uint32_t b) {
  for (int shift : {0, 8, 16}) {
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > kTolerance) return false;
  }
  return true;
}

// The engine's wireframes over the fixture's graphics back end.
class FixtureDrawing : public waypoints::PathDrawing {
 public:
  explicit FixtureDrawing(dsp::InterfaceGraphic& graphics) : m_graphics(graphics) {}
  dsp::InterfaceGraphic* Graphics() override { return &m_graphics; }

 private:
  dsp::InterfaceGraphic& m_graphics;
};

class WaypointPathPictureTest : public test::UnitsPictureTest {
 protected:
  void SetUp() override {
    test::UnitsPictureTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    LookAt({32.0f, 46.0f, 8.0f}, {32.0f, 0.0f, 34.0f});
  }
  // The pixel over the map point, where the route is drawn (lifted above the ground).
  uint32_t Pixel(const std::vector<uint32_t>& frame, float x, float y, float lift) {
    crvVec3 screen;
    graphics.GetScreenPosition(&screen, x, graphics.GetHeight(x, y) + lift, y);
    return At(frame, screen);
  }
};

TEST_F(WaypointPathPictureTest, TheRouteRunsThroughBothWaypointsInItsColourAndTheGroundShowsAgainAfterTheRelease) {
  const std::vector<uint32_t> ground = Frames(3);
  waypoints::CompanyPathContainer paths;
  waypoints::CompanyPath& path = paths.CreatePath(1);
  path.x = 20.0f;
  path.y = 24.0f;
  path.size = 2.0f;
  for (const auto& [x, y] : {std::pair{21.0f, 40.0f}, std::pair{45.0f, 40.0f}}) {
    waypoints::Waypoint waypoint;
    waypoint.x = x;
    waypoint.y = y;
    waypoint.heading = test::kHalfPi;
    paths.AddWaypoint(1, waypoint);
  }
  path.RebuildPoints();
  ASSERT_EQ(path.displayPoints.size(), 2u);
  const std::set<int32_t> selected{1};
  FixtureDrawing drawing(graphics);
  waypoints::WaypointPathDisplay display(selected, paths, drawing);
  display.Update(true, &dispatcher);
  ASSERT_EQ(display.GetLines().at(1)->GetMarkers().size(), 2u);
  EXPECT_NE(display.GetLines().at(1)->GetMarkers().front().item, nullptr) << "the sample has the pointer model";

  const std::vector<uint32_t> shown = Frames(3);
  const uint32_t route = waypoints::PathLine::kRouteColour;
  // The middles of the two legs: company to the first end point (21, 39), then on to (45, 39).
  const std::pair<float, float> probes[] = {{20.5f, 31.5f}, {33.0f, 39.0f}};
  for (const auto& [x, y] : probes) {
    const uint32_t on = Pixel(shown, x, y, waypoints::PathLine::kLift);
    EXPECT_TRUE(Near(on, route)) << std::hex << on << " at " << x << ", " << y << "; the frame: " << SaveShot("route_shown");
  }
  EXPECT_TRUE(Near(Pixel(shown, 33.0f, 30.0f, 0.0f), Pixel(ground, 33.0f, 30.0f, 0.0f))) << "off the route: the ground";

  display.Update(false, &dispatcher);
  const std::vector<uint32_t> after = Frames(3);
  for (const auto& [x, y] : probes) {
    EXPECT_TRUE(Near(Pixel(after, x, y, waypoints::PathLine::kLift), Pixel(ground, x, y, waypoints::PathLine::kLift)))
        << "the ground again at " << x << ", " << y << "; the frame: " << SaveShot("route_gone");
  }
}

}  // namespace
