// The sample mission played as a person (test::PlayedMission) stopping a company it sent off, then
// sending it into the field's house: with the second company button's company selected (the
// rifle company the trucks let off by the house, which the mission sends into it), a right press
// and release on the field sends it walking; a few seconds later the order panel's stop button
// ("actionStop") stops it; then a second walk, which the stop hot key stops (X: the battle's hot
// keys give S to the camera); last a right press and release on the house, where the occupying
// tool is the default. What the run shows: the CancelAllOrders and the FortificationOccupy the
// game client scheduled for the company (its log), the company's projected marker point, which
// moved while it walked and stands over the second after each stop, and the mission's own word
// that the company holds the house.
// The script points at map points ("ground") and the camera stands still all the run; a click on
// a button takes a frame between the press and the release.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "tests/app/Main/PlayedMission.h"

namespace {

// The selected company.
constexpr int kCompany = 1001;

// One walk and its stop: a right press and release on the ground (map point), the markers twice
// a second apart while it walks, the stop, then the markers three times over the next second.
std::string WalkAndStop(const char* ground, const std::string& stop) {
  return std::string("ground ") + ground + "\nframes 3\npress right\nframes 2\nrelease right\n" +
         "battle +2500\nmarkers\nframes 10\nmarkers\n" + stop +
         // The stop is stamped within a second of the input and runs then; the soldiers come to a
         // halt within half a second of it.
         "battle +0\nbattle +1500\nmarkers\nframes 5\nmarkers\nframes 5\nmarkers\n";
}

class ProgramStopTest : public test::PlayedMission {
 public:
  static void SetUpTestSuite() {
    Play("window switchMarkers0\npress left\nframes 2\nrelease left\n"
         // The second company button selects its company.
         "mouse 222 733\nframes 3\npress left\nframes 2\nrelease left\nframes 5\n"
         "battle 10000\nstill\n" +
         WalkAndStop("22 44", "window actionStop\nframes 3\npress left\nframes 2\nrelease left\n") +
         WalkAndStop("44 36", "key 27 down\nframes 2\nkey 27 up\n") +
         // The house's middle: an 8 x 8 m block at (48, 54).
         "ground 48 54\nframes 3\npress right\nframes 2\nrelease right\nbattle +0\nbattle +15000\n");
  }

 protected:
  // The company's marker point in the script's n-th "markers" step; found false when it is not
  // listed there.
  struct Point {
    int x = 0, y = 0;
    bool found = false;
  };
  static Point MarkerOf(int step) {
    for (const Marked& m : MarkersOfStep(step))
      if (m.company == kCompany) return {m.x, m.y, true};
    return {};
  }
  static int Distance(const Point& a, const Point& b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); }
  // The game times the script's "battle" steps reached: the script's start (0), 10 s, each walk's
  // +2500, +0 (right after the stop's input) and +1500, then the occupying's +0 and +15000.
  static std::vector<int> BattleTimes() {
    std::vector<int> times;
    for (const std::string& record : Records("battle")) {
      int ms = 0;
      if (std::sscanf(record.c_str(), "battle at %d ms", &ms) == 1) times.push_back(ms);
    }
    return times;
  }
  static constexpr size_t kStopSteps[] = {3, 6};
  static constexpr size_t kOccupyStep = 8;
  // The game client's scheduled orders of that class within 3 s of game time from `from`.
  static std::vector<ScheduledOrder> Scheduled(const std::string& name, int from) {
    std::vector<ScheduledOrder> orders;
    for (ScheduledOrder& order : ScheduledOrders(name))
      if (order.time >= from && order.time < from + 3000) orders.push_back(std::move(order));
    return orders;
  }
};

// The stop button and the hot key each send one CancelAllOrders for the selected company, which
// the game client schedules; the company walked before it and stands after it.
TEST_F(ProgramStopTest, TheStopButtonAndItsHotKeyEachStopTheWalkingCompany) {
  const std::vector<int> times = BattleTimes();
  ASSERT_EQ(times.size(), 10u) << "every battle step of the script";
  for (int way = 0; way < 2; ++way) {
    SCOPED_TRACE(way == 0 ? "the stop button" : "the hot key X");
    const auto stops = Scheduled("CancelAllOrders", times[kStopSteps[way]] - 1000);
    ASSERT_EQ(stops.size(), 1u) << "one stop";
    EXPECT_EQ(stops.front().Ids("companies"), std::vector<int>{kCompany}) << "of the selected company alone";
    const int first = way * 5;  // the walk's two markers steps, then the three after the stop
    const Point walking[] = {MarkerOf(first), MarkerOf(first + 1)};
    ASSERT_TRUE(walking[0].found && walking[1].found);
    EXPECT_GT(Distance(walking[0], walking[1]), 6) << "the company walks before the stop";
    const Point stood[] = {MarkerOf(first + 2), MarkerOf(first + 3), MarkerOf(first + 4)};
    for (const Point& p : stood) ASSERT_TRUE(p.found);
    EXPECT_LE(Distance(stood[0], stood[1]), 2) << stood[0].x << "," << stood[0].y << " then " << stood[1].x << ","
                                               << stood[1].y;
    EXPECT_LE(Distance(stood[1], stood[2]), 2) << stood[1].x << "," << stood[1].y << " then " << stood[2].x << ","
                                               << stood[2].y;
  }
}

// The right press and release on the house sends one FortificationOccupy for the company, and no
// move; the company, stopped away from the house, gets in: the mission says it holds the house
// after that order's stamp.
TEST_F(ProgramStopTest, TheRightPressOnTheHouseSendsTheCompanyIn) {
  const std::vector<int> times = BattleTimes();
  ASSERT_EQ(times.size(), 10u) << "every battle step of the script";
  const int release = times[kOccupyStep];
  const auto occupy = Scheduled("FortificationOccupy", release - 1000);
  ASSERT_EQ(occupy.size(), 1u) << "one occupying order";
  EXPECT_EQ(occupy.front().Ids("companies"), std::vector<int>{kCompany});
  for (const auto& move : Scheduled("MoveCompaniesToPoint", release - 1000))
    EXPECT_NE(move.Ids("companies"), std::vector<int>{kCompany}) << "no move of the company";
  std::vector<float> held;
  const std::string said = "sample_mission: the rifle company " + std::to_string(kCompany) + " holds the house at ";
  for (const std::string& line : LogLines(said)) {
    float seconds = 0.0f;
    if (std::sscanf(line.c_str() + said.size(), "%f", &seconds) == 1) held.push_back(seconds);
  }
  ASSERT_EQ(held.size(), 1u) << "the company holds the house by " << times.back() << " ms";
  EXPECT_GT(held.front() * 1000.0f, static_cast<float>(occupy.front().time)) << "after the occupying order";
}

}  // namespace
