// The sample mission played as a person (test::PlayedMission): one run whose input script turns the
// marker mode and the fire ranges on by clicking their switches, points the mouse at an enemy
// company's unit and then shows the developer's overlay. What the frames show: the companies
// panel's buttons with their icon colour and pips, every company's marker tag, the badge and the
// hot-track highlight of the enemy company under the mouse, and the overlay's "lblInfo" reading
// out that unit over its dark backdrop.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "tests/app/Main/PlayedMission.h"

namespace {

class ProgramPlayedTest : public test::PlayedMission {
 public:
  static void SetUpTestSuite() {
    // The camera glides to the battle view after the opening scene: the frames before the first
    // shot let it settle, so that the pointed unit stays under the mouse.
    Play("window switchMarkers0\npress left\nframes 1\nrelease left\n"
         "window switchFireRanges\npress left\nframes 1\nrelease left\n"
         "mouse 512 200\nframes 60\nmarkers\nshot markers.dds\n"
         "point other 0\nframes 40\nunder\nmarkers\nshot hovered.dds\n"
         "show debug_info\nframes 20\ntext lblInfo\nshot debug.dds\n"
         "mouse 222 733\nframes 10\nshot button_hovered.dds\npress left\nframes 1\nrelease left\nframes 1\n"
         // The selection goes through the battle's thread: a second of its time later it is back.
         "mouse 600 150\nbattle +1000\nframes 2\nshot button_selected.dds\n");
  }

 protected:
  // The unit the script pointed at and where: "point other 0: company C combatant K unit U at X,Y ...".
  struct Pointed {
    int company = -1, unit = -1, x = -1, y = -1;
  };
  static Pointed PointedUnit() {
    Pointed p;
    const std::vector<std::string> records = Records("point other 0");
    if (records.size() == 1)
      std::sscanf(records[0].c_str(), "point other 0: company %d combatant %*d unit %d at %d,%d", &p.company, &p.unit, &p.x,
                  &p.y);
    return p;
  }
  // A company's marker record: its side and projected point.
  struct Marker {
    int company = -1;
    bool own = false;
    int x = -1, y = -1;
  };
  // The records of the script's n-th "markers" step (0 before the mouse came, 1 with it on the
  // enemy's unit): the step logs one record a company, in company order.
  static std::vector<Marker> Markers(size_t step) {
    std::vector<Marker> all;
    for (const std::string& record : Records("marker")) {
      Marker m;
      char kind[8] = {};
      if (std::sscanf(record.c_str(), "marker company %d combatant %*d %7s at %d,%d", &m.company, kind, &m.x, &m.y) != 4)
        continue;
      m.own = std::string(kind) == "own";
      all.push_back(m);
    }
    std::vector<Marker> chosen;
    size_t seen = 0;
    for (size_t i = 0; i < all.size(); ++i) {
      if (i > 0 && all[i].company <= all[i - 1].company) ++seen;
      if (seen == step) chosen.push_back(all[i]);
    }
    return chosen;
  }
  static Marker EnemyMarker(size_t step) {
    for (const Marker& m : Markers(step))
      if (!m.own) return m;
    return {};
  }
  // The pixels of colour (r, g, b), each within the tolerance, in the rectangle.
  static int CountColour(const test::PlayedMission::Picture& shot, int left, int top, int right, int bottom,
                         std::array<int, 3> colour, int tolerance = 12) {
    return shot.Count(static_cast<uint32_t>(std::max(0, left)), static_cast<uint32_t>(std::max(0, top)),
                      static_cast<uint32_t>(std::max(0, right)), static_cast<uint32_t>(std::max(0, bottom)),
                      [&](const std::array<int, 3>& c) {
                        return std::abs(c[0] - colour[0]) < tolerance && std::abs(c[1] - colour[1]) < tolerance &&
                               std::abs(c[2] - colour[2]) < tolerance;
                      });
  }
  static constexpr std::array<int, 3> kOwnColour{0x30, 0xa0, 0x30};
  static constexpr std::array<int, 3> kEnemyColour{0xd0, 0x30, 0x30};
  // The badge's life bar of a company in full health.
  static constexpr std::array<int, 3> kLifeBarGreen{0x28, 0xc8, 0x28};
};

// The companies on the field have marker records with their projected points inside the picture,
// the player's (combatant 0) and the enemy's; a company still coming in at the map's edge may be
// projected below it (the later frames of a slow run reach the mission's tanks' arrival).
TEST_F(ProgramPlayedTest, TheMarkersPlaceThePlayersAndTheEnemysCompaniesOnThePicture) {
  const std::vector<std::string> markers = Records("marker");
  int own = 0, other = 0;
  for (const std::string& record : markers) {
    int company = 0, combatant = 0, x = -1, y = -1;
    char kind[8] = {};
    ASSERT_EQ(std::sscanf(record.c_str(), "marker company %d combatant %d %7s at %d,%d", &company, &combatant, kind, &x, &y), 5)
        << record;
    if (x < 0 || x >= 1024 || y < 0 || y >= 768) continue;
    (std::string(kind) == "own" ? own : other) += 1;
  }
  EXPECT_GE(own, 2) << "the player's two companies";
  EXPECT_GE(other, 1) << "the enemy's company";
}

// The companies panel at the bottom: the second button's cell shows its company's flat green icon
// and, along its bottom, the green pips of its living units.
TEST_F(ProgramPlayedTest, TheCompaniesPanelShowsTheButtonsIconAndPips) {
  const auto shot = Shot("markers.dds");
  ASSERT_TRUE(shot);
  ASSERT_EQ(shot->Width(), 1024u);
  ASSERT_EQ(shot->Height(), 768u);
  for (const auto& [x, y] : {std::pair{222u, 733u}, std::pair{206u, 716u}}) {
    const auto icon = shot->Pixel(x, y);
    EXPECT_NEAR(icon[0], 60, 24) << "red of the icon at " << x << "," << y;
    EXPECT_NEAR(icon[1], 120, 24) << "green of the icon at " << x << "," << y;
    EXPECT_NEAR(icon[2], 60, 24) << "blue of the icon at " << x << "," << y;
  }
  const int pips = shot->Count(163, 744, 241, 752, [](const std::array<int, 3>& c) { return c[1] > 170 && c[0] < 60 && c[2] < 60; });
  EXPECT_GT(pips, 6) << "green pips along the buttons' bottom";
}

// The second company button's icon frame along its four sides: the normal frame (white), the
// frame of the button under the mouse (yellow) and, once clicked and the mouse gone, the selected
// company's frame (green).
TEST_F(ProgramPlayedTest, TheCompanyButtonsFrameShowsNormalHoveredAndSelected) {
  const struct {
    const char* shot;
    std::array<int, 3> frame;
  } cases[] = {{"markers.dds", {255, 255, 255}}, {"button_hovered.dds", {255, 220, 0}}, {"button_selected.dds", {0, 255, 0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shot);
    const auto shot = Shot(c.shot);
    ASSERT_TRUE(shot);
    for (const auto& [x, y] : {std::pair{222, 715}, std::pair{240, 733}, std::pair{204, 733}, std::pair{222, 751}})
      EXPECT_EQ(CountColour(*shot, x, y, x + 1, y + 1, c.frame), 1) << "the frame at " << x << "," << y;
    // The icon itself is the resting frame's (it blinks while its company is under fire, which a
    // slow run reaches by the later shots).
    if (c.frame[2] == 255) {
      EXPECT_EQ(CountColour(*shot, 222, 733, 223, 734, {60, 120, 60}, 24), 1) << "the icon inside";
    }
  }
}

// Marker mode 1: every company carries a small tag in its side's colour just above its projected
// point (13 x 7 interface units, about 10 x 5 pixels), the player's green, the enemy's red. One
// click on the switch gives mode 1 (tags), not 2 (every marker a badge).
TEST_F(ProgramPlayedTest, InMarkerModeOneEveryCompanyCarriesATagInItsSidesColour) {
  const auto shot = Shot("markers.dds");
  ASSERT_TRUE(shot);
  const std::vector<Marker> markers = Markers(0);
  ASSERT_GE(markers.size(), 3u);
  for (const Marker& m : markers) {
    SCOPED_TRACE(m.company);
    const std::array<int, 3> side = m.own ? kOwnColour : kEnemyColour;
    EXPECT_GT(CountColour(*shot, m.x - 3, m.y - 5, m.x + 3, m.y - 1, side), 18) << "the tag over " << m.x << "," << m.y;
    EXPECT_LT(CountColour(*shot, m.x - 13, m.y - 25, m.x + 14, m.y + 1, side), 90) << "a tag, not a badge";
    EXPECT_EQ(CountColour(*shot, m.x - 13, m.y - 25, m.x + 14, m.y + 1, kLifeBarGreen), 0) << "no life bar";
  }
}

// The mouse on the enemy's unit: the scene picks it, and its company's marker grows into the badge
// (frame in the side's colour, icon, the life bar's green) in place of the tag.
TEST_F(ProgramPlayedTest, TheMouseOverAnEnemyUnitPicksItAndShowsItsCompanysBadge) {
  const Pointed pointed = PointedUnit();
  ASSERT_GE(pointed.unit, 0) << "the script found an enemy unit on the picture";
  const std::vector<std::string> under = Records("under");
  ASSERT_EQ(under.size(), 1u);
  EXPECT_NE((under[0] + " ").find(" " + std::to_string(pointed.unit) + " "), std::string::npos) << under[0];
  const auto after = Shot("hovered.dds");
  ASSERT_TRUE(after);
  const Marker badge = EnemyMarker(1);
  ASSERT_EQ(badge.company, pointed.company);
  EXPECT_GT(CountColour(*after, badge.x - 13, badge.y - 25, badge.x + 14, badge.y + 1, kEnemyColour), 120);
  EXPECT_GT(CountColour(*after, badge.x - 13, badge.y - 25, badge.x + 14, badge.y + 1, kLifeBarGreen), 10);
}

// With "switchFireRanges" on, the mouse resting on the enemy's unit brings its company's fire-range
// rings (the weapons' reach, tens of units about the company): thin red lines across the field,
// far from the company, that the frame before the mouse came did not show (what red goes between the
// shots is not counted: other companies' markers and the field's red shift by as much as the battle
// moved, which a slow run made 279 pixels).
TEST_F(ProgramPlayedTest, TheMouseRestingOnAnEnemyUnitShowsItsCompanysFireRangeRings) {
  const Pointed pointed = PointedUnit();
  ASSERT_GE(pointed.unit, 0);
  const auto before = Shot("markers.dds");
  const auto after = Shot("hovered.dds");
  ASSERT_TRUE(before && after);
  const auto red = [](const std::array<int, 3>& c) { return c[0] > 150 && c[0] - c[1] > 60 && c[0] - c[2] > 60; };
  int came = 0;
  // The field above the HUD's bottom panels, away from the company and its marker.
  for (uint32_t y = 0; y < 590; ++y)
    for (uint32_t x = 0; x < after->Width(); ++x) {
      if (std::abs(static_cast<int>(x) - pointed.x) < 80 && std::abs(static_cast<int>(y) - pointed.y) < 80) continue;
      const bool was = red(before->Pixel(x, y));
      const bool is = red(after->Pixel(x, y));
      came += is && !was ? 1 : 0;
    }
  EXPECT_GT(came, 150) << "the rings' pixels";
}

// The mouse over the enemy's unit: its company is hot-tracked, drawn in the highlight's red around
// the units' feet, which the same place showed nowhere before the mouse came (the company's
// marker, also red, is left out of the count).
TEST_F(ProgramPlayedTest, TheMouseOverAnEnemyUnitHighlightsItsCompany) {
  const Pointed pointed = PointedUnit();
  ASSERT_GE(pointed.unit, 0) << "the script found an enemy unit on the picture";
  const auto before = Shot("markers.dds");
  const auto after = Shot("hovered.dds");
  ASSERT_TRUE(before && after);
  const auto red = [](const std::array<int, 3>& c) { return c[0] > 170 && c[1] < 150 && c[2] < 110 && c[0] - c[1] > 60; };
  const auto box = [&](const test::PlayedMission::Picture& shot, const Marker& marker) {
    int count = 0;
    for (int y = std::max(0, pointed.y - 60); y < pointed.y + 60 && y < static_cast<int>(shot.Height()); ++y)
      for (int x = std::max(0, pointed.x - 60); x < pointed.x + 60 && x < static_cast<int>(shot.Width()); ++x) {
        const bool onMarker = x >= marker.x - 14 && x <= marker.x + 15 && y >= marker.y - 26 && y <= marker.y + 1;
        count += !onMarker && red(shot.Pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y))) ? 1 : 0;
      }
    return count;
  };
  EXPECT_EQ(box(*before, EnemyMarker(0)), 0);
  EXPECT_GT(box(*after, EnemyMarker(1)), 10);
}

// The developer's overlay shown: "lblInfo" reads out the unit under the mouse ("--- Unit ---" and
// its id) and its lines are drawn, light on the panel's dark backdrop (0xC0101810 over the field).
TEST_F(ProgramPlayedTest, TheDebugOverlayReadsOutTheUnitUnderTheMouse) {
  const Pointed pointed = PointedUnit();
  ASSERT_GE(pointed.unit, 0);
  const std::vector<std::string> text = Records("text lblInfo");
  ASSERT_EQ(text.size(), 1u);
  EXPECT_EQ(text[0].rfind("text lblInfo: --- Unit ---\\n  ID: " + std::to_string(pointed.unit) + "\\n", 0), 0u) << text[0];
  const auto shot = Shot("debug.dds");
  const auto before = Shot("markers.dds");
  ASSERT_TRUE(shot && before);
  const auto backdrop = [](const std::array<int, 3>& c) {
    return std::abs(c[0] - 16) < 12 && std::abs(c[1] - 24) < 12 && std::abs(c[2] - 16) < 12;
  };
  const auto light = [](const std::array<int, 3>& c) { return c[0] > 130 && c[1] > 130 && c[2] > 130; };
  // The label's first lines, within the panel (left 10, top 40 at 0.8).
  EXPECT_GT(shot->Count(12, 56, 200, 140, backdrop), 8000);
  EXPECT_GT(shot->Count(12, 56, 200, 140, light), 100) << "the readout's glyphs";
  // Before, only the objectives panel's buttons stand there, with a few pixels of that colour.
  EXPECT_LT(before->Count(12, 56, 200, 140, backdrop), 500) << "no overlay before it was shown";
}

}  // namespace
