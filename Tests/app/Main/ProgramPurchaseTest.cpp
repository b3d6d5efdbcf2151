// The sample mission played as a person (test::PlayedMission) buying a tank company: the console
// puts "Tanks" in the shop ("shop add Tanks"), the script clicks the reinforcement panel's
// "Tanks" slot and then a point of the field, and waits for the company to come in and head there.
// What the run shows: the slot on the panel with its icon, the money counter before and after,
// the orders the game client scheduled, and the companies' projected points.
// A click on a button takes a frame between the press and the release: the script gives both.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/app/Main/PlayedMission.h"

namespace {

// Where the script clicks the field, in the picture's pixels: inside the playable zone, away
// from the crossroads where the mission's own tank company goes.
constexpr int kFieldX = 560;
constexpr int kFieldY = 430;

class ProgramPurchaseTest : public test::PlayedMission {
 public:
  static void SetUpTestSuite() {
    Play("battle 2000\nconsole shop add Tanks\nbattle 12000\nstill\nwindow switchMarkers0\npress left\nframes 2\nrelease left\n"
         "frames 5\nmarkers\ntext resource_counter\nshot before.dds\nwindow ReinfButton.Tanks\nframes 3\n"
         "press left\nframes 2\nrelease left\nframes 5\n"
         "mouse " + std::to_string(kFieldX) + " " + std::to_string(kFieldY) + "\nframes 10\ntext resource_counter\n"
         "press left\nframes 2\nrelease left\nbattle +3000\ntext resource_counter\nmarkers\nbattle +1500\nmarkers\n"
         "shot arrived.dds\n");
  }

};

// "shop add Tanks" puts the tank company on the reinforcement panel: its slot at the panel's
// right-hand column, drawn with its blue icon, while the money counter holds the start money.
TEST_F(ProgramPurchaseTest, TheShopPutsTheTanksSlotOnThePanel) {
  const std::vector<std::string> slot = Records("window ReinfButton.Tanks");
  ASSERT_EQ(slot.size(), 1u);
  int left = 0, top = 0, right = 0, bottom = 0;
  ASSERT_EQ(std::sscanf(slot[0].c_str(), "window ReinfButton.Tanks at %d,%d,%d,%d", &left, &top, &right, &bottom), 4);
  EXPECT_TRUE(left >= 960 && right <= 1024 && right - left > 30 && bottom - top > 30) << slot[0];
  const auto shot = Shot("before.dds");
  ASSERT_TRUE(shot);
  const auto icon = [](const std::array<int, 3>& c) { return c[2] > 120 && c[2] - c[0] > 50 && c[2] - c[1] > 30; };
  EXPECT_GT(shot->Count(static_cast<uint32_t>(left), static_cast<uint32_t>(top), static_cast<uint32_t>(right),
                        static_cast<uint32_t>(bottom), icon),
            400);
  const std::vector<std::string> money = Records("text resource_counter");
  ASSERT_FALSE(money.empty());
  EXPECT_EQ(money.front(), "text resource_counter: 1000") << "the allies' start money";
}

// The money reads on the counter: its four digit cells (12 x 16 each from x 1216, y 14 of the
// interface's 1280 x 960, drawn at 0.8: 9.6 pixels from x 972.8, y 11.2 to 24) hold the light
// digits of the sample's font on their dark cells, "1000": a thin one, then three round noughts
// alike. The digit strip's flat grey blocks left every cell without a light pixel.
TEST_F(ProgramPurchaseTest, TheCounterShowsTheStartMoneyInReadableDigits) {
  const auto shot = Shot("before.dds");
  ASSERT_TRUE(shot);
  const auto ink = [](const std::array<int, 3>& c) { return c[0] + c[1] + c[2] > 360; };
  std::array<int, 4> cells{};
  for (int i = 0; i < 4; ++i) {
    const auto left = static_cast<uint32_t>(972.8 + 9.6 * i), right = static_cast<uint32_t>(972.8 + 9.6 * (i + 1));
    cells[static_cast<size_t>(i)] = shot->Count(left, 11, right, 25, ink);
  }
  EXPECT_GT(cells[0], 4) << "the one";
  for (size_t i = 1; i < 4; ++i) {
    EXPECT_GT(cells[i], cells[0] + 5) << "a nought holds more ink than the one, cell " << i;
    EXPECT_NEAR(cells[i], cells[1], 4) << "the noughts alike, cell " << i;
  }
}

// The purchase itself: one BuyCompany scheduled, the counter 300 lower and a new own company that
// comes in and heads for the clicked point, its tanks drawn where its marker stands. (Whether it
// gets there is the battle's: the enemy meets it on the way, and in some runs it turns to fight.)
TEST_F(ProgramPurchaseTest, TheSlotAndAClickOnTheFieldBuyTheTanks) {
  EXPECT_EQ(ScheduledOrders("BuyCompany").size(), 1u);
  // The counter just before the click and three seconds of battle after it: 300 less, and what
  // the allies earned meanwhile (under ten a second) more.
  const std::vector<std::string> money = Records("text resource_counter");
  ASSERT_EQ(money.size(), 3u);
  int ahead = 0, after = 0;
  ASSERT_EQ(std::sscanf(money[1].c_str(), "text resource_counter: %d", &ahead), 1) << money[1];
  ASSERT_EQ(std::sscanf(money[2].c_str(), "text resource_counter: %d", &after), 1) << money[2];
  EXPECT_LE(ahead - after, 300) << money[1] << " then " << money[2];
  EXPECT_GE(ahead - after, 200) << money[1] << " then " << money[2];
  std::set<int> before;
  for (const Marked& m : MarkersOfStep(0)) before.insert(m.company);
  ASSERT_FALSE(before.empty());
  // The new own company three seconds after the click and a second and a half later.
  const auto bought_company = [&](int step) {
    std::optional<Marked> found;
    for (const Marked& m : MarkersOfStep(step))
      if (m.own && before.count(m.company) == 0) found = m;
    return found;
  };
  const std::optional<Marked> came = bought_company(1);
  const std::optional<Marked> later = bought_company(2);
  ASSERT_TRUE(came && later) << "a new own company's marker";
  ASSERT_EQ(came->company, later->company);
  const auto distance = [](const Marked& m) { return std::hypot(m.x - kFieldX, m.y - kFieldY); };
  EXPECT_LT(distance(*later), distance(*came) - 20) << "from " << came->x << "," << came->y << " to " << later->x << ","
                                                    << later->y;
  // Its tanks drawn about its marker's point, where the field showed no tank before the purchase.
  const auto first = Shot("before.dds");
  const auto last = Shot("arrived.dds");
  ASSERT_TRUE(first && last);
  int changed = 0;
  for (int y = std::max(0, later->y - 40); y < std::min(768, later->y + 40); ++y)
    for (int x = std::max(0, later->x - 50); x < std::min(1024, later->x + 50); ++x) {
      const auto a = first->Pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
      const auto b = last->Pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
      changed += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 60 ? 1 : 0;
    }
  EXPECT_GT(changed, 200) << "tank pixels about the bought company's marker";
}

}  // namespace
