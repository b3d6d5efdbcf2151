// The sample mission played as a person (test::PlayedMission) who gives no order at all: the side a
// person plays takes no order from the mission's script but where its opening scene takes the
// companies, as scenes take units. What the run shows: the orders the game client scheduled for the
// player's companies (its log), and the tanks that come in once the crossroads are taken standing
// where they came in, on two pictures ten seconds apart (marker mode 1: each company's tag in its
// side's colour over its projected point).
#include <algorithm>
#include <array>
#include <cstdlib>
#include <set>
#include <string>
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
    Play("window switchMarkers0\npress left\nframes 2\nrelease left\n"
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

}  // namespace
