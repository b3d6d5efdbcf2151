// The sample mission played as a person in marker mode 1 (test::PlayedMission): one run whose input
// script clicks "switchMarkers0" (mode 1), looks at the field, rests the mouse on the crossroads'
// control-point marker and then turns the camera away from the crossroads. What the frames show:
// the crossroads' marker (row 0, the main objective's point) standing above the crossroads' flag
// pole, its tool tip with the point's name, resource line and objective, and the marker kept on
// the screen while the crossroads are behind the camera, clear of the panels along the bottom
// (their rectangles logged by "window" steps).
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/app/Main/PlayedMission.h"

namespace {

class ProgramMarkersTest : public test::PlayedMission {
 public:
  static void SetUpTestSuite() {
    // The camera glides to the battle view after the opening scene: the frames before the first
    // shot let it settle. The turned camera stands between the field's south edge and the
    // crossroads (32, 32), looking south, away from them.
    Play("window switchMarkers0\npress left\nframes 1\nrelease left\nmouse 512 200\nframes 60\n"
         "floating\nshot front.dds\n"
         "floating #ControlPoint:1\nframes 90\nhint\nshot hovered.dds\n"
         "mouse 512 200\nconsole camera set 32 30 10 -1 0 0 0 1 0 0 0 -1\nframes 5\nfloating\nshot away.dds\n"
         "window minimap\nwindow companies_place\nwindow group_actions\nwindow bottom_bar\n"
         "mouse 526 753\nunder\n");
  }

 protected:
  // A "floating" record: id, hint, world point, the drawn rectangle in pixels, the camera side.
  struct Marker {
    int id = -1;
    std::string hint;
    int worldX = 0, worldY = 0, worldZ = 0;
    int left = 0, top = 0, right = 0, bottom = 0;
    int side = -1;
    int CentreX() const { return (left + right) / 2; }
  };
  // The marker with the hint ("-" for none) of the script's n-th "floating" step (0 facing the
  // crossroads, 1 with the mouse on its marker, 2 turned away); id -1 when it is missing.
  static Marker Find(size_t step, const std::string& hint) {
    std::vector<std::vector<Marker>> steps;
    for (const std::string& record : Records("floating")) {
      Marker m;
      char text[64] = {};
      if (std::sscanf(record.c_str(), "floating %d hint %63s world %d,%d,%d at %d,%d,%d,%d side %d", &m.id, text,
                      &m.worldX, &m.worldY, &m.worldZ, &m.left, &m.top, &m.right, &m.bottom, &m.side) != 10)
        continue;
      m.hint = text;
      if (steps.empty() || m.id <= steps.back().back().id) steps.emplace_back();
      steps.back().push_back(m);
    }
    if (step < steps.size())
      for (const Marker& m : steps[step])
        if (m.hint == hint) return m;
    return {};
  }
  static int Count(const test::PlayedMission::Picture& shot, const Marker& m, bool (*accept)(const std::array<int, 3>&)) {
    return shot.Count(static_cast<uint32_t>(m.left), static_cast<uint32_t>(m.top), static_cast<uint32_t>(m.right),
                      static_cast<uint32_t>(m.bottom), accept);
  }
  // The main objective's ring of the marker sprite.
  static bool Yellow(const std::array<int, 3>& c) { return c[0] > 200 && c[1] > 150 && c[2] < 90; }
};

// Facing the crossroads: the control point's marker stands 25 units above the point, in front of
// the camera, straight above the objective's map-point marker on the ground (the same world x
// and z) and so above the flag pole; its picture shows the main objective's yellow ring.
TEST_F(ProgramMarkersTest, TheCrossroadsMarkerStandsAboveTheCrossroads) {
  const Marker point = Find(0, "#ControlPoint:1");
  const Marker ground = Find(0, "-");
  ASSERT_NE(point.id, -1) << "the crossroads' control-point marker";
  ASSERT_NE(ground.id, -1) << "objective 1's map point at the crossroads";
  EXPECT_GE(point.id, 10001) << "an automatic id";
  EXPECT_EQ(point.side, 2) << "in front of the camera";
  EXPECT_EQ(point.worldX, 32);
  EXPECT_EQ(point.worldY, 25);
  EXPECT_EQ(point.worldZ, 32);
  EXPECT_NEAR(point.CentreX(), ground.CentreX(), 3);
  EXPECT_LT(point.bottom, ground.top - 100) << "high above the ground's marker";
  EXPECT_TRUE(point.left >= 0 && point.top >= 0 && point.right <= 1024 && point.bottom <= 768);
  const auto shot = Shot("front.dds");
  ASSERT_TRUE(shot);
  EXPECT_GT(Count(*shot, point, &Yellow), 60) << "the ring at " << point.left << "," << point.top;
  // Under the ring, the pole's grey reaches up to the marker.
  const auto pole = shot->Pixel(static_cast<uint32_t>(point.CentreX()), static_cast<uint32_t>(point.bottom + 8));
  EXPECT_LT(std::abs(pole[0] - pole[1]), 30) << "grey pole under the marker";
}

// The mouse resting on the marker: the hint window shows the control point's tool tip, with
// "Crossroads", its resource line and the main objective's name, drawn dark with light glyphs
// where the frame before showed the field. (The marker's own picture
// is not probed here: the riflemen are taking the point, and its capture blink alternates.)
TEST_F(ProgramMarkersTest, HoveringTheCrossroadsMarkerShowsItsToolTip) {
  const std::vector<std::string> hint = Records("hint");
  ASSERT_EQ(hint.size(), 1u);
  EXPECT_NE(hint[0].find(" | Crossroads | Resources: 500 | Take the crossroads"), std::string::npos) << hint[0];
  int left = 0, top = 0, right = 0, bottom = 0;
  ASSERT_EQ(std::sscanf(hint[0].c_str(), "hint %*s at %d,%d,%d,%d", &left, &top, &right, &bottom), 4) << hint[0];
  const Marker point = Find(1, "#ControlPoint:1");
  ASSERT_NE(point.id, -1);
  EXPECT_GE(left, point.left) << "the tool tip by the mouse";
  EXPECT_GT(right - left, 60);
  EXPECT_GT(bottom - top, 40);
  const auto hovered = Shot("hovered.dds");
  const auto before = Shot("front.dds");
  ASSERT_TRUE(hovered && before);
  const auto dark = [](const std::array<int, 3>& c) { return c[0] < 60 && c[1] < 60 && c[2] < 60; };
  const auto light = [](const std::array<int, 3>& c) { return c[0] > 170 && c[1] > 170 && c[2] > 170; };
  const auto l = static_cast<uint32_t>(left), t = static_cast<uint32_t>(top);
  const auto r = static_cast<uint32_t>(right), b = static_cast<uint32_t>(bottom);
  const int area = (right - left) * (bottom - top);
  EXPECT_GT(hovered->Count(l, t, r, b, dark), area / 2) << "the tool tip's backdrop";
  EXPECT_GT(hovered->Count(l, t, r, b, light), 80) << "its glyphs";
  EXPECT_EQ(before->Count(l, t, r, b, dark), 0) << "no tool tip before the mouse came";
}

// The camera turned away: the crossroads lie behind it, and the marker of the shown objective's
// point stays on the screen, on its border where the border is free, else slid toward the middle
// just clear of the panel covering it: never under the bottom bar, the minimap, the companies or
// the orders, which are drawn over the markers (it would stand at the bottom border under the
// companies panel otherwise).
TEST_F(ProgramMarkersTest, TurnedAwayTheCrossroadsMarkerStaysOnTheScreenClearOfThePanels) {
  const Marker point = Find(2, "#ControlPoint:1");
  ASSERT_NE(point.id, -1);
  EXPECT_NE(point.side, 2) << "behind the camera";
  const std::string where = std::to_string(point.left) + "," + std::to_string(point.top) + "," +
                            std::to_string(point.right) + "," + std::to_string(point.bottom);
  EXPECT_TRUE(point.left >= 0 && point.top >= 0 && point.right <= 1024 && point.bottom <= 768) << where;
  int barTop = -1;
  size_t panels = 0;
  for (const std::string& record : Records("window")) {
    char name[64] = {};
    int left = 0, top = 0, right = 0, bottom = 0;
    if (std::sscanf(record.c_str(), "window %63s at %d,%d,%d,%d", name, &left, &top, &right, &bottom) != 5) continue;
    if (std::string(name) == "switchMarkers0") continue;
    ++panels;
    if (std::string(name) == "bottom_bar") barTop = top;
    const bool overlaps = point.left < right && left < point.right && point.top < bottom && top < point.bottom;
    EXPECT_FALSE(overlaps) << where << " under " << record;
  }
  EXPECT_EQ(panels, 4u) << "the minimap, the companies, the orders and the bottom bar";
  ASSERT_GT(barTop, 0);
  // The slide goes in steps of 6 interface units (4.8 pixels) toward the middle.
  const bool onBorder = point.left == 0 || point.top == 0 || point.right == 1024;
  const bool onBar = point.bottom <= barTop && point.bottom >= barTop - 5;
  EXPECT_TRUE(onBorder || onBar) << where << ", the bar's top at " << barTop;
}

}  // namespace
