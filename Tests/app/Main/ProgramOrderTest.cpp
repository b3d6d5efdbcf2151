// The sample mission played as a person (test::PlayedMission) giving a company its orders through
// the HUD: with the second company button's company selected, first a right press and release on
// an enemy unit, then a move by the order panel's "actionMove" button and a click on the field,
// one by the hot key M and a click, one by a right press and release on the field, one by a right
// press with Shift held and one with Control held. What the run shows: the orders the game client
// scheduled (its log: the stamp and the command as it was sent), the type of the company's
// group's current order a moment after each (the script's "order" records) and the companies'
// projected points after the first three walks.
// A click on a button takes a frame between the press and the release: the script gives both.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/app/Main/PlayedMission.h"

namespace {

// The ground points of the field the moves go to, in map units: inside the playable zone, away
// from the houses and the HUD's panels. The camera stands still all the run.
struct MapPoint {
  float x, y;
};
constexpr MapPoint kByButton{20.9f, 43.4f};
constexpr MapPoint kByKey{27.1f, 39.3f};
constexpr MapPoint kByRightPress{32.6f, 44.9f};
constexpr MapPoint kWithShift{24.0f, 41.4f};
constexpr MapPoint kWithControl{29.9f, 42.1f};

// The selected company: the second company button's.
constexpr int kSelected = 1001;
// SDL scancodes of the keys the script holds.
constexpr int kKeyM = 16, kLeftControl = 224, kLeftShift = 225;

std::string Ground(MapPoint p) { return "ground " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n"; }
std::string Key(int scancode, bool down) { return "key " + std::to_string(scancode) + (down ? " down\n" : " up\n"); }
// After each order: the game time of the release, and the group's order a moment later.
constexpr const char* kAfterTheOrder = "battle +0\nbattle +800\norder\n";

// The ways the script gives its orders, in its order; each begins with a "battle <ms>" wait.
enum Way { kAttack, kButton, kHotKey, kRightPress, kShift, kControl, kWays };

class ProgramOrderTest : public test::PlayedMission {
 public:
  static void SetUpTestSuite() {
    Play("window switchMarkers0\npress left\nframes 2\nrelease left\n"
         // The second company button selects its company.
         "mouse 222 733\nframes 3\npress left\nframes 2\nrelease left\nframes 5\n"
         // A right press and release on an enemy unit.
         "battle 10000\nstill\npoint other 0\nframes 3\npress right\nframes 2\nrelease right\n" +
         std::string(kAfterTheOrder) +
         // The panel's move button, then the field.
         "battle 12600\nmarkers\nshot before.dds\nwindow actionMove\nframes 3\npress left\nframes 2\nrelease left\n"
         "frames 3\n" + Ground(kByButton) + "frames 3\npress left\nframes 2\nrelease left\n" + kAfterTheOrder +
         // The hot key M, then the field.
         "battle 23600\nmarkers\n" + Ground(kByKey) + "frames 3\n" + Key(kKeyM, true) + "frames 2\n" + Key(kKeyM, false) +
         "frames 3\npress left\nframes 2\nrelease left\n" + kAfterTheOrder +
         // A right press and its release on the field.
         "battle 34600\nmarkers\n" + Ground(kByRightPress) + "frames 3\npress right\nframes 2\nrelease right\n" +
         kAfterTheOrder +
         // The same with Shift held, once the walk is over, then with Control held: the mission
         // ends at about 49.7 s (its timer runs out with the crossroads held).
         "battle 45600\nmarkers\nshot moved.dds\n" + Ground(kWithShift) + "frames 3\n" + Key(kLeftShift, true) +
         "frames 2\npress right\nframes 2\nrelease right\nbattle +0\nframes 2\n" + Key(kLeftShift, false) +
         "battle +800\norder\n"
         "battle +0\n" + Ground(kWithControl) + "frames 3\n" + Key(kLeftControl, true) +
         "frames 2\npress right\nframes 2\nrelease right\nbattle +0\nframes 2\n" + Key(kLeftControl, false) +
         "battle +800\norder\n");
  }

 protected:
  // What the script saw of one way: the game time of its release and the selected company's
  // group's order type 0.8 s later.
  struct Seen {
    int released = -1;
    int orderType = -2;
  };
  static std::vector<Seen> SeenOfTheWays() {
    std::vector<int> battle;
    for (const std::string& record : Records("battle")) {
      int ms = 0;
      if (std::sscanf(record.c_str(), "battle at %d ms", &ms) == 1) battle.push_back(ms);
    }
    std::vector<int> types;
    for (const std::string& record : Records("order")) {
      int company = 0, type = 0;
      if (std::sscanf(record.c_str(), "order company %d type %d", &company, &type) == 2 && company == kSelected)
        types.push_back(type);
    }
    // The first "battle" record is the wait for the HUD; each way then logs its start, its
    // release and the second after.
    std::vector<Seen> seen;
    for (size_t way = 0; way < kWays && 2 + 3 * way < battle.size() && way < types.size(); ++way)
      seen.push_back({battle[2 + 3 * way], types[way]});
    return seen;
  }
  // The orders of that class the game client scheduled for the selected company alone, stamped
  // within a second of game time from the release (the server's stamp comes a few of its 100 ms
  // steps after it).
  static std::vector<ScheduledOrder> OrdersAfter(const std::string& name, int released) {
    std::vector<ScheduledOrder> orders;
    for (ScheduledOrder& order : ScheduledOrders(name))
      if (order.time >= released && order.time < released + 1000 && order.Ids("companies") == std::vector<int>{kSelected})
        orders.push_back(std::move(order));
    return orders;
  }
  // Every scheduled order's line, for a failure's message.
  static std::string AllOrders() {
    std::string text;
    for (const std::string& line : LogLines("GameClient: order ")) text += "\n" + line;
    return text;
  }
  // The pixel the script's "ground" step put the mouse on for the point.
  struct Pixel {
    int x = -1, y = -1;
  };
  static Pixel PixelOf(MapPoint p) {
    for (const std::string& record : Records("ground")) {
      float x = 0.0f, y = 0.0f;
      Pixel at;
      if (std::sscanf(record.c_str(), "ground %f,%f at %d,%d", &x, &y, &at.x, &at.y) == 4 &&
          std::fabs(x - p.x) < 0.01f && std::fabs(y - p.y) < 0.01f)
        return at;
    }
    return {};
  }
  // A company's marker stands about 45 pixels above its ground point in this view.
  static bool Near(const Marked& m, Pixel p) { return std::abs(m.x - p.x) < 40 && std::abs(m.y - (p.y - 45)) < 40; }
};

// Each of the five ways sends one MoveCompaniesToPoint of the selected company alone, which the
// server stamps a little after the release: its layout stands on the clicked ground point (to
// within the pixel the mouse stood on), Control gives it the "ignore enemies" flag and Shift the
// "prolonged" one, and Alt, never held, leaves "ignore common speed" clear. A moment later the
// company's group runs a movement order (type 3).
TEST_F(ProgramOrderTest, EachWaySendsOneMoveOfTheSelectedCompanyToTheClickedGroundPoint) {
  const std::vector<Seen> seen = SeenOfTheWays();
  ASSERT_EQ(seen.size(), static_cast<size_t>(kWays));
  struct Case {
    Way way;
    MapPoint point;
    int control, shift;
  };
  const Case cases[] = {{kButton, kByButton, 0, 0},
                        {kHotKey, kByKey, 0, 0},
                        {kRightPress, kByRightPress, 0, 0},
                        {kShift, kWithShift, 0, 1},
                        {kControl, kWithControl, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    ASSERT_NE(PixelOf(c.point).x, -1) << "the ground point on the picture";
    const std::vector<ScheduledOrder> moves = OrdersAfter("MoveCompaniesToPoint", seen[c.way].released);
    ASSERT_EQ(moves.size(), 1u) << "released at " << seen[c.way].released << AllOrders();
    const ScheduledOrder& move = moves[0];
    float x = 0.0f, y = 0.0f;
    ASSERT_EQ(std::sscanf(move.Part("layout at").value_or("").c_str(), "%f,%f", &x, &y), 2) << AllOrders();
    EXPECT_NEAR(x, c.point.x, 0.3f) << "the layout's reference point is the clicked ground point";
    EXPECT_NEAR(y, c.point.y, 0.3f);
    EXPECT_EQ(move.Part("ignore enemies"), std::to_string(c.control)) << "Control";
    EXPECT_EQ(move.Part("ignore common speed"), "0") << "Alt";
    EXPECT_EQ(move.Part("prolonged"), std::to_string(c.shift)) << "Shift";
    EXPECT_EQ(seen[c.way].orderType, 3) << "the group's current order a moment later";
  }
}

// The first three ways each walk the selected company to the point: its marker stands there
// after the walk, not before.
TEST_F(ProgramOrderTest, TheMoveButtonTheKeyAndTheRightPressEachMoveTheSelectedCompany) {
  const MapPoint points[] = {kByButton, kByKey, kByRightPress};
  for (int way = 0; way < 3; ++way) {
    SCOPED_TRACE(way);
    const Pixel pixel = PixelOf(points[way]);
    ASSERT_NE(pixel.x, -1) << "the ground point on the picture";
    const std::vector<Marked> before = MarkersOfStep(way);
    const std::vector<Marked> after = MarkersOfStep(way + 1);
    ASSERT_FALSE(after.empty());
    int arrived = 0;
    for (const Marked& m : after) {
      if (!m.own || !Near(m, pixel)) continue;
      bool wasThere = false;
      for (const Marked& b : before) wasThere = wasThere || (b.company == m.company && Near(b, pixel));
      arrived += wasThere ? 0 : 1;
    }
    EXPECT_EQ(arrived, 1) << "the selected company's marker at " << pixel.x << "," << pixel.y;
  }
  // Its soldiers drawn at the last point: the place changed from the field it showed before.
  const Pixel last = PixelOf(kByRightPress);
  const auto first = Shot("before.dds");
  const auto moved = Shot("moved.dds");
  ASSERT_TRUE(first && moved);
  int changed = 0;
  for (int y = last.y - 40; y < last.y + 40; ++y)
    for (int x = last.x - 50; x < last.x + 50; ++x) {
      const auto a = first->Pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
      const auto b = moved->Pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
      changed += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 60 ? 1 : 0;
    }
  EXPECT_GT(changed, 30) << "the company's pixels at the last point";
}

// The right press and release with an enemy unit under the mouse sends one AttackEnemy of the
// selected company on that unit's company, with no key flag, and no move; a moment later the
// company's group runs an attack order (type 4). The press waits for the camera to stand still:
// the battle's opening zoom still glides at 10 s, and a mouse on a unit's feet lies over the
// ground beside it a frame later.
TEST_F(ProgramOrderTest, TheRightPressOnAnEnemyGivesOneAttack) {
  const std::vector<std::string> pointed = Records("point other 0");
  ASSERT_EQ(pointed.size(), 1u) << "an enemy unit on the picture";
  int enemy = -1;
  ASSERT_EQ(std::sscanf(pointed[0].c_str(), "point other 0: company %d", &enemy), 1) << pointed[0];
  const std::vector<Seen> seen = SeenOfTheWays();
  ASSERT_EQ(seen.size(), static_cast<size_t>(kWays));
  const std::vector<ScheduledOrder> attacks = OrdersAfter("AttackEnemy", seen[kAttack].released);
  ASSERT_EQ(attacks.size(), 1u) << "released at " << seen[kAttack].released << AllOrders();
  const ScheduledOrder& attack = attacks[0];
  EXPECT_EQ(attack.Ids("enemies"), std::vector<int>{enemy});
  EXPECT_EQ(attack.Part("ignore enemies"), "0") << "Control";
  EXPECT_EQ(attack.Part("ignore common speed"), "0") << "Alt";
  EXPECT_EQ(attack.Part("prolonged"), "0") << "Shift";
  EXPECT_EQ(OrdersAfter("MoveCompaniesToPoint", seen[kAttack].released).size(), 0u) << "no move";
  EXPECT_EQ(seen[kAttack].orderType, 4) << "the group's current order a moment later";
}

}  // namespace
