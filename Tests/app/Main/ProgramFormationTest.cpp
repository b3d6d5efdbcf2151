// The sample mission played as a person (test::PlayedMission) dragging a two-company move over the
// field's house: both own companies selected (Ctrl+A), a right press on the ground 4 m west of the
// house, the mouse dragged east over several frames onto the house's middle, so that the formation
// preview faces the house with one company in front of the other, the preview's unit places
// recorded ("preview"), then the release. What
// the run shows: the preview the mapper laid out and the MoveCompaniesToPoint the release sent.
// The script points at map points ("ground"), not pixels, so the camera's exact place does not
// matter; its waits after inputs are frames or battle time (ten frames a second of both).
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/app/Main/PlayedMission.h"

namespace {

// The sample house: an 8 x 8 m block at (48, 54) ("sample_house" of the field's decorations).
constexpr float kHouseLeft = 44.0f, kHouseRight = 52.0f, kHouseBottom = 50.0f, kHouseTop = 58.0f;
// The press: on open ground 4 m west of the house's west wall, inside the playable zone (4 to 60).
constexpr float kPressX = 40.0f, kPressY = 54.0f;

class ProgramFormationTest : public test::PlayedMission {
 public:
  static void SetUpTestSuite() {
    Play("window switchMarkers0\npress left\nframes 2\nrelease left\n"
         // Both own companies, the camera settled.
         "battle 12000\nkey 224 down\nkey 4 down\nframes 2\nkey 4 up\nkey 224 up\nframes 2\nmarkers\n"
         // The right press west of the house, then the drag east onto it, a step a frame.
         "ground 40 54\nframes 2\npress right\nframes 2\nground 41 54\nframes 1\nground 42 54\nframes 1\n"
         "ground 44 54\nframes 1\nground 46 54\nframes 1\nground 48 54\nframes 2\npreview\n"
         "release right\nbattle +0\nframes 2\nbattle +3000\n");
  }

 protected:
  struct Place {
    int company;
    float x, y;
    unsigned cell;
  };
  static std::vector<Place> Places() {
    std::vector<Place> places;
    for (const std::string& record : Records("preview company")) {
      Place p{};
      if (std::sscanf(record.c_str(), "preview company %d unit %*u at %f,%f cell 0x%x", &p.company, &p.x, &p.y, &p.cell) == 4)
        places.push_back(p);
    }
    return places;
  }
  // The game time the release was given at (the "battle +0" after it).
  static int ReleaseTime() {
    std::vector<int> times;
    for (const std::string& record : Records("battle")) {
      int ms = 0;
      if (std::sscanf(record.c_str(), "battle at %d ms", &ms) == 1) times.push_back(ms);
    }
    return times.size() >= 3 ? times[times.size() - 2] : -1;
  }
  // The moves of both selected companies scheduled in [from, to) of game time (the mission's
  // script moves its companies one by one, at times that vary with the build).
  static int ScheduledMoves(int from, int to) {
    int count = 0;
    for (const ScheduledOrder& move : ScheduledOrders("MoveCompaniesToPoint")) {
      const std::vector<int> ids = move.Ids("companies");
      if (move.time >= from && move.time < to && std::set<int>(ids.begin(), ids.end()) == std::set<int>{1000, 1001})
        ++count;
    }
    return count;
  }
};

// The drag lays both selected companies out around the anchor the press gave, and the release
// sends one MoveCompaniesToPoint of both (the mission's own script moves its companies one by one).
TEST_F(ProgramFormationTest, TheDraggedPreviewHoldsBothCompaniesAndTheReleaseSendsOneMove) {
  std::set<int> selected;
  for (const std::string& record : Records("marker")) {
    int company = 0;
    if (record.find(" own ") != std::string::npos && record.find(" selected") != std::string::npos &&
        std::sscanf(record.c_str(), "marker company %d", &company) == 1)
      selected.insert(company);
  }
  EXPECT_EQ(selected, (std::set<int>{1000, 1001})) << "Ctrl+A selects both own companies";

  const std::vector<std::string> preview = Records("preview at");
  ASSERT_EQ(preview.size(), 1u) << "the move tool's preview while the button is held";
  float x = 0, y = 0, facing = 0;
  int companies = 0;
  ASSERT_EQ(std::sscanf(preview[0].c_str(), "preview at %f,%f facing %f companies %d", &x, &y, &facing, &companies), 4);
  EXPECT_EQ(companies, 2);
  EXPECT_NEAR(x, kPressX, 1.0f) << "the anchor is the pressed ground point";
  EXPECT_NEAR(y, kPressY, 1.0f);
  EXPECT_NEAR(facing, 0.0f, 0.2f) << "facing the drag: east, onto the house";
  std::map<int, int> units;
  for (const Place& p : Places()) ++units[p.company];
  EXPECT_EQ(units.size(), 2u);
  EXPECT_GT(units[1000], 0);
  EXPECT_GT(units[1001], 0);

  const int released = ReleaseTime();
  ASSERT_GT(released, 12000);
  EXPECT_EQ(ScheduledMoves(released - 1000, released + 3000), 1) << "one move order from the release";
  std::string moves;
  for (const std::string& line : LogLines("GameClient: order class logic::cmd::control::MoveCompaniesToPoint")) moves += "\n" + line;
  EXPECT_EQ(ScheduledMoves(1000, released - 1000), 0) << "none before it; the release at " << released << ", the moves:" << moves;
}

// No unit of the preview, so of the sent order, stands on the house: the field's battle grid
// closes the house's cells ("game/maps/sample_field_house.map"), the mapper blocks the grid cells
// that stand on them and puts each company on the cells it fitted it to.
TEST_F(ProgramFormationTest, NoPreviewUnitStandsOnTheHouse) {
  const std::vector<Place> places = Places();
  ASSERT_FALSE(places.empty());
  for (const Place& p : places) {
    EXPECT_FALSE(p.x > kHouseLeft && p.x < kHouseRight && p.y > kHouseBottom && p.y < kHouseTop)
        << "company " << p.company << " at " << p.x << "," << p.y;
  }
}

}  // namespace
