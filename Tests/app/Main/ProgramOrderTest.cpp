// The sample mission played as a person (test::PlayedMission) giving a company its orders through
// the HUD: with the second company button's company selected, a move by the order panel's
// "actionMove" button and a click on the field, one by the hot key M and a click, one by a right
// press and release on the field, and last a right press and release on an enemy unit. What the
// run shows: the orders the game client scheduled (its log) and the companies' projected points
// after each walk.
// A click on a button takes a frame between the press and the release: the script gives both.
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "tests/app/Main/PlayedMission.h"

namespace {

// The three points of the field the moves go to, in the picture's pixels: inside the playable
// zone, on the ground, away from the HUD's panels. The camera stands still all the run.
struct Point {
  int x, y;
};
constexpr Point kByButton{360, 430};
constexpr Point kByKey{440, 470};
constexpr Point kByRightPress{520, 420};

std::string MouseAt(Point p) { return "mouse " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n"; }

class ProgramOrderTest : public test::PlayedMission {
 public:
  static void SetUpTestSuite() {
    Play("window switchMarkers0\npress left\nframes 2\nrelease left\n"
         // The second company button selects its company.
         "mouse 222 733\nframes 3\npress left\nframes 2\nrelease left\nframes 5\n"
         // A right press and release on an enemy unit.
         "battle 10000\nstill\npoint other 0\nframes 3\npress right\nframes 2\nrelease right\n"
         // The panel's move button, then the field.
         "battle 13000\nmarkers\nshot before.dds\nwindow actionMove\nframes 3\npress left\nframes 2\nrelease left\n"
         "frames 3\n" + MouseAt(kByButton) + "frames 3\npress left\nframes 2\nrelease left\n" +
         // The hot key M, then the field.
         "battle 24000\nmarkers\n" + MouseAt(kByKey) + "frames 3\nkey 16 down\nframes 2\nkey 16 up\nframes 3\n"
         "press left\nframes 2\nrelease left\n"
         // A right press and its release on the field.
         "battle 35000\nmarkers\n" + MouseAt(kByRightPress) + "frames 3\npress right\nframes 2\nrelease right\n"
         "battle 46000\nmarkers\nshot moved.dds\n");
  }

 protected:
  // A company's marker stands about 45 pixels above its ground point in this view.
  static bool Near(const Marked& m, Point p) { return std::abs(m.x - p.x) < 40 && std::abs(m.y - (p.y - 45)) < 40; }
  // The game times the script's "battle" steps reached, from 10 s on: the attack's, the three
  // moves' and the end's.
  static std::vector<int> StepTimes() {
    std::set<int> times;
    for (const std::string& record : Records("battle")) {
      int ms = 0;
      if (std::sscanf(record.c_str(), "battle at %d ms", &ms) == 1 && ms >= 10000) times.insert(ms);
    }
    return {times.begin(), times.end()};
  }
  // The game client's scheduled orders of that class within 3 s of game time from `from`: the
  // mission's own script and the enemy's AI order too, but not at those moments.
  // With `companies`, only the orders whose line ends with that list of company ids count.
  static int Scheduled(const std::string& name, int from, const std::string& companies = "") {
    int count = 0;
    const std::string prefix = "GameClient: order class logic::cmd::control::" + name + " at game time ";
    for (const std::string& line : LogLines(prefix)) {
      int time = -1;
      if (std::sscanf(line.c_str() + prefix.size(), "%d", &time) != 1 || time < from || time >= from + 3000) continue;
      const std::string tail = "; companies " + companies;
      if (companies.empty() || (line.size() >= tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0))
        ++count;
    }
    return count;
  }
};

// Each of the three ways sends one MoveCompaniesToPoint, which the game client schedules, and the
// selected company walks to the point: its marker stands there after the walk, not before.
TEST_F(ProgramOrderTest, TheMoveButtonTheKeyAndTheRightPressEachMoveTheSelectedCompany) {
  const std::vector<int> times = StepTimes();
  ASSERT_EQ(times.size(), 5u);
  const Point points[] = {kByButton, kByKey, kByRightPress};
  for (int way = 0; way < 3; ++way) {
    SCOPED_TRACE(way);
    EXPECT_EQ(Scheduled("MoveCompaniesToPoint", times[way + 1], "1001"), 1) << "the selected company's";
    const std::vector<Marked> before = MarkersOfStep(way);
    const std::vector<Marked> after = MarkersOfStep(way + 1);
    ASSERT_FALSE(after.empty());
    int arrived = 0;
    for (const Marked& m : after) {
      if (!m.own || !Near(m, points[way])) continue;
      bool wasThere = false;
      for (const Marked& b : before) wasThere = wasThere || (b.company == m.company && Near(b, points[way]));
      arrived += wasThere ? 0 : 1;
    }
    EXPECT_EQ(arrived, 1) << "the selected company's marker at " << points[way].x << "," << points[way].y;
  }
  // Its soldiers drawn at the last point: the place changed from the field it showed before.
  const auto first = Shot("before.dds");
  const auto last = Shot("moved.dds");
  ASSERT_TRUE(first && last);
  int changed = 0;
  for (int y = kByRightPress.y - 40; y < kByRightPress.y + 40; ++y)
    for (int x = kByRightPress.x - 50; x < kByRightPress.x + 50; ++x) {
      const auto a = first->Pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
      const auto b = last->Pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
      changed += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 60 ? 1 : 0;
    }
  EXPECT_GT(changed, 30) << "the company's pixels at the last point";
}

// The right press and release with an enemy unit under the mouse sends one AttackEnemy, and no
// move. The press waits for the camera to stand still: the battle's opening zoom still glides at
// 10 s, and a mouse on a unit's feet lies over the ground beside it a frame later.
TEST_F(ProgramOrderTest, TheRightPressOnAnEnemyGivesOneAttack) {
  ASSERT_EQ(Records("point other 0").size(), 1u) << "an enemy unit on the picture";
  const std::vector<int> times = StepTimes();
  ASSERT_EQ(times.size(), 5u);
  EXPECT_EQ(Scheduled("AttackEnemy", times[0], "1001"), 1) << "the selected company's";
  EXPECT_EQ(Scheduled("MoveCompaniesToPoint", times[0]), 0) << "no move";
}

}  // namespace
