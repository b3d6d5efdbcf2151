// The sample mission played as a person (test::PlayedMission) who gives no order at all: the side a
// person plays takes no order from the mission's script but where its opening scene takes the
// companies, as scenes take units. What the run shows: the orders the game client scheduled for the
// player's companies (its log), the tanks that come in once the crossroads are taken standing
// where they came in, on two pictures ten seconds apart (marker mode 1: each company's tag in its
// side's colour over its projected point), and a soldier of each side in its side's colours.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "tests/app/Main/PlayedMission.h"

namespace {

// The scene holds the player's companies until 8 s of game time (the mission script's
// kSceneHoldSeconds); its orders are stamped a few of the server's 100 ms steps later.
constexpr int kSceneHoldEndsMs = 8000;
constexpr int kStampedBy = 1500;

class ProgramPersonsSideTest : public test::PlayedMission {
 public:
  static void SetUpTestSuite() {
    // The crossroads fall at about 28 s and the tanks come in at about 29 s; the mission is won
    // at about 49 s.
    // Before the marker mode: the mouse on a unit of each side and the frame drawn before it came
    // (no hover highlight yet), a second apart.
    Play("still\npoint other 0\nshot enemy.dds\nmouse 5 5\nframes 10\npoint own 0\nshot own.dds\nmouse 5 5\n"
         "window switchMarkers0\npress left\nframes 2\nrelease left\n"
         "battle 34000\nmarkers\nshot first.dds\n"
         "battle 44000\nmarkers\nshot second.dds\n");
  }

 protected:
  // The player's companies the "markers" steps named.
  static std::set<int> OwnCompanies() {
    std::set<int> own;
    for (int step = 0; step < 2; ++step)
      for (const Marked& m : MarkersOfStep(step))
        if (m.own) own.insert(m.company);
    return own;
  }
  static bool NamesAny(const ScheduledOrder& order, const std::set<int>& companies) {
    const std::vector<int> ids = order.Ids("companies");
    return std::any_of(ids.begin(), ids.end(), [&](int id) { return companies.count(id) != 0; });
  }
  // The pixels of the player's tag colour in the rectangle.
  static int OwnTagPixels(const Picture& shot, int left, int top, int right, int bottom) {
    return shot.Count(static_cast<uint32_t>(std::max(0, left)), static_cast<uint32_t>(std::max(0, top)),
                      static_cast<uint32_t>(std::max(0, right)), static_cast<uint32_t>(std::max(0, bottom)),
                      [](const std::array<int, 3>& c) {
                        return std::abs(c[0] - 0x30) < 12 && std::abs(c[1] - 0xa0) < 12 && std::abs(c[2] - 0x30) < 12;
                      });
  }
};

// The opening scene takes the riflemen and the trucks' company for the march and the ride (a
// take, the orders, the give-back at 8 s); after that nothing but the player orders them, and
// this player orders nothing.
TEST_F(ProgramPersonsSideTest, OnlyTheOpeningSceneOrdersThePlayersCompanies) {
  const std::set<int> own = OwnCompanies();
  ASSERT_GE(own.size(), 3u) << "the riflemen, the second rifle company and the tanks";
  int sceneOrders = 0, takes = 0, givenBack = 0;
  for (const ScheduledOrder& order : ScheduledOrders()) {
    SCOPED_TRACE(order.name + " at " + std::to_string(order.time));
    // The takes and the give-back (their log line names no companies): only the script sends them.
    if (order.name == "TakeControl") {
      (order.time < kSceneHoldEndsMs ? takes : givenBack) += 1;
      if (order.time >= kSceneHoldEndsMs) {
        EXPECT_LT(order.time, kSceneHoldEndsMs + kStampedBy) << "the give-back";
      }
      continue;
    }
    if (!NamesAny(order, own)) continue;
    EXPECT_LT(order.time, kSceneHoldEndsMs) << "an order of the script's after the scene gave the companies back";
    ++sceneOrders;
  }
  EXPECT_GE(takes, 2) << "the scene takes the riflemen and the trucks' company";
  EXPECT_EQ(givenBack, 1);
  EXPECT_GE(sceneOrders, 2) << "the march and the ride";
  // The sample's script asks nothing of a person's company, so the engine refuses nothing.
  for (const std::string& line : LogLines(""))
    EXPECT_EQ(line.find("which a person plays"), std::string::npos) << line;
}

// The tanks that come in after the capture (the player's newest company) take no move from the
// script: ten seconds later their tag stands where it stood, on both pictures.
TEST_F(ProgramPersonsSideTest, TheTanksStandWhereTheyCameInOnBothPictures) {
  const std::set<int> own = OwnCompanies();
  ASSERT_FALSE(own.empty());
  const int tanks = *own.rbegin();
  const std::vector<std::string> shots = {"first.dds", "second.dds"};
  std::vector<Marked> seen;
  for (int step = 0; step < 2; ++step)
    for (const Marked& m : MarkersOfStep(step))
      if (m.company == tanks) seen.push_back(m);
  ASSERT_EQ(seen.size(), 2u) << "company " << tanks << " in both steps";
  EXPECT_LE(std::abs(seen[0].x - seen[1].x) + std::abs(seen[0].y - seen[1].y), 2) << "the tanks moved";
  for (size_t i = 0; i < shots.size(); ++i) {
    SCOPED_TRACE(shots[i]);
    const auto shot = Shot(shots[i]);
    ASSERT_TRUE(shot);
    EXPECT_GT(OwnTagPixels(*shot, seen[i].x - 3, seen[i].y - 5, seen[i].x + 3, seen[i].y - 1), 18)
        << "the tag over " << seen[i].x << "," << seen[i].y;
  }
}

// The sides wear their own colours: under the mouse's point on a unit of the enemy's machine guns
// the picture holds the axis' field grey (red, green and blue alike) and none of the allies'
// olive (red above blue), and on the player's riflemen the olive and no field grey.
TEST_F(ProgramPersonsSideTest, TheTwoSidesSoldiersWearTheirOwnColours) {
  const auto point = [](const std::string& side) {
    std::array<int, 2> at{-1, -1};
    const std::vector<std::string> records = Records("point " + side + " 0");
    if (records.size() == 1) {
      const size_t found = records[0].rfind(" at ");
      if (found != std::string::npos) std::sscanf(records[0].c_str() + found, " at %d,%d", &at[0], &at[1]);
    }
    return at;
  };
  const auto grey = [](const std::array<int, 3>& c) {
    // Lit or shaded, not the white of the interface's marks.
    const int sum = c[0] + c[1] + c[2];
    return std::abs(c[0] - c[1]) <= 10 && std::abs(c[1] - c[2]) <= 10 && sum > 60 && sum < 420 && c[2] >= c[0] - 2;
  };
  const auto olive = [](const std::array<int, 3>& c) { return c[0] - c[2] >= 18 && c[0] >= c[1] - 4; };
  for (const auto& [side, file, own] : {std::tuple<std::string, std::string, bool>{"other", "enemy.dds", false},
                                        std::tuple<std::string, std::string, bool>{"own", "own.dds", true}}) {
    SCOPED_TRACE(file);
    const std::array<int, 2> at = point(side);
    ASSERT_GE(at[0], 3);
    ASSERT_GE(at[1], 3);
    const auto shot = Shot(file);
    ASSERT_TRUE(shot);
    const auto x0 = static_cast<uint32_t>(at[0] - 3), y0 = static_cast<uint32_t>(at[1] - 3);
    const int greys = shot->Count(x0, y0, x0 + 7, y0 + 7, grey);
    const int olives = shot->Count(x0, y0, x0 + 7, y0 + 7, olive);
    std::string seen;
    for (uint32_t y = y0; y < y0 + 7; y += 3)
      for (uint32_t x = x0; x < x0 + 7; x += 3) {
        const auto c = shot->Pixel(x, y);
        seen += " " + std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]);
      }
    EXPECT_GE(own ? olives : greys, 4) << "the side's colour at " << at[0] << "," << at[1] << ":" << seen;
    EXPECT_LE(own ? greys : olives, 1) << "the other side's colour at " << at[0] << "," << at[1] << ":" << seen;
  }
}

}  // namespace
