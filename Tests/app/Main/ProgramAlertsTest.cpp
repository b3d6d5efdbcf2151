// The sample mission played as a person from side 0 (test::PlayedMission) until its riflemen take
// the crossroads: the battle's own events become the HUD's alerts. The script waits for the
// capture's alert ("SE_CONTROL_POINT_CAPTURE") and the mission script's own ("The crossroads are
// ours."), logs the alert column as it fills and empties, takes a shot once the first alert has
// faded in, then turns the camera away and double-clicks the capture's alert.
// A click on a button takes a frame between the press and the release: the script gives both;
// the two presses of the double click come two frames (0.2 s) apart.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/app/Main/PlayedMission.h"

namespace {

constexpr const char* kCapture = "We have taken a control point.";  // "SE_CONTROL_POINT_CAPTURE"
constexpr const char* kMissions = "The crossroads are ours.";      // the mission script's alert

class ProgramAlertsTest : public test::PlayedMission {
 public:
  static void SetUpTestSuite() {
    const std::string click = "press left\nframes 1\nrelease left\nframes 1\n";
    Play(std::string("alerts\nalert ") + kCapture + "\nalerts\nframes 10\nalerts\nshot capture.dds\n" +
         "alert " + kMissions + "\nalerts\n"
         // Looking at the field south of the crossroads, from (20, 50), the view the mission's
         // camera has, moved.
         "console camera set 20 30 50   1 0 0   0 0.8292 0.559   0 -0.559 0.8292\nframes 2\nconsole camera set\n"
         "alert mouse " + kCapture + "\n" + click + click + "frames 1\nconsole camera set\nground 32 32\n"
         "battle +10000\nalerts\n");
  }

 protected:
  // A message of an "alerts" or "alert" record: its text, colour and rectangle.
  struct Message {
    std::string text;
    unsigned colour = 0;
    std::array<int, 4> rect{};
    int battleMs = -1;  // of an "alert" record
  };
  static bool Parse(const std::string& record, const std::string& prefix, Message& m) {
    const size_t colour = record.rfind(" colour ");
    if (record.rfind(prefix, 0) != 0 || colour == std::string::npos) return false;
    m.text = record.substr(prefix.size(), colour - prefix.size());
    return std::sscanf(record.c_str() + colour, " colour %X at %d,%d,%d,%d", &m.colour, &m.rect[0], &m.rect[1],
                       &m.rect[2], &m.rect[3]) == 5;
  }
  // The alert column of each "alerts" step, top first (each step ends with its chat column).
  static std::vector<std::vector<Message>> Columns() {
    std::vector<std::vector<Message>> steps(1);
    for (const std::string& record : Records("alerts ")) {
      if (record.rfind("alerts chat", 0) == 0) {
        steps.emplace_back();
        continue;
      }
      Message m;
      if (Parse(record, "alerts alert ", m)) steps.back().push_back(m);
    }
    steps.pop_back();
    return steps;
  }
  // The first "alert <text>" step's record of that text (the one that waited for it).
  static Message Alert(const std::string& text) {
    Message m;
    const std::vector<std::string> records = Records("alert " + text + ":");
    if (records.empty()) {
      ADD_FAILURE() << "no record of alert " << text;
      return m;
    }
    const std::string prefix = "alert " + text + ": battle ";
    if (std::sscanf(records[0].c_str() + prefix.size(), "%d", &m.battleMs) != 1 ||
        !Parse(records[0].substr(records[0].find(" ms") + 3), "", m))
      ADD_FAILURE() << records[0];
    m.text = text;
    return m;
  }
  static const Message* Find(const std::vector<Message>& column, const std::string& text) {
    const auto it = std::find_if(column.begin(), column.end(), [&text](const Message& m) { return m.text == text; });
    return it != column.end() ? &*it : nullptr;
  }
  // The camera's position and forward row of the n-th "camera set" answer.
  static std::array<float, 6> Camera(size_t n) {
    const std::vector<std::string> lines = LogLines("camera set ");
    std::array<float, 6> c{};
    float ignored[6];
    if (lines.size() <= n || std::sscanf(lines[n].c_str(), "camera set %f %f %f %f %f %f %f %f %f %f %f %f", &c[0], &c[1],
                                         &c[2], &ignored[0], &ignored[1], &ignored[2], &ignored[3], &ignored[4],
                                         &ignored[5], &c[3], &c[4], &c[5]) != 12)
      ADD_FAILURE() << "no camera line " << n;
    return c;
  }
};

// The capture's alert comes with the capture: no later than the mission script's step that sees
// the crossroads taken (a frame or two for the gatherer), in the Blue alert's colour, fading in
// from nothing over its first second, in the column under the counters in the upper right.
TEST_F(ProgramAlertsTest, TheCrossroadsCaptureRaisesItsAlertWhenItHappens) {
  const std::vector<std::vector<Message>> columns = Columns();
  ASSERT_EQ(columns.size(), 5u);
  EXPECT_EQ(Find(columns[0], kCapture), nullptr) << "none at the start";
  const std::vector<std::string> taken = LogLines("sample_mission: the crossroads are taken at ");
  ASSERT_EQ(taken.size(), 1u);
  const double seconds = std::atof(taken[0].c_str() + std::string("sample_mission: the crossroads are taken at ").size());
  const Message alert = Alert(kCapture);
  EXPECT_LE(alert.battleMs, static_cast<int>(seconds * 1000.0) + 200) << taken[0];
  EXPECT_GE(alert.battleMs, static_cast<int>(seconds * 1000.0) - 1500) << taken[0];
  EXPECT_EQ(alert.colour, 0x0060A0FFu) << "the Blue alert's text, not shown yet";
  const Message* shown = Find(columns[2], kCapture);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->colour, 0xFF60A0FFu) << "faded in a second later";
  EXPECT_EQ(shown->rect, alert.rect) << "it stays where it came";
  // The column is 10 units from the right edge and 80 from the top: 8 and 64 pixels.
  EXPECT_EQ(alert.rect[1], 64);
  EXPECT_GE(alert.rect[2], 1014);
  EXPECT_LE(alert.rect[2], 1016);
  EXPECT_GT(alert.rect[0], 700);
  EXPECT_GT(alert.rect[3] - alert.rect[1], 10);
}

// The mission script's alert for its own side comes once it sees the crossroads taken, under the
// capture's, in the colour of a good message.
TEST_F(ProgramAlertsTest, TheMissionsOwnAlertFollowsUnderTheCapturesAlert) {
  const Message capture = Alert(kCapture);
  const Message missions = Alert(kMissions);
  EXPECT_GE(missions.battleMs, capture.battleMs);
  EXPECT_EQ(missions.colour & 0xFFFFFFu, 0x60A0FFu);
  const std::vector<std::vector<Message>> columns = Columns();
  ASSERT_EQ(columns.size(), 5u);
  const std::vector<Message>& both = columns[3];
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(both[0].text, kCapture);
  EXPECT_EQ(both[1].text, kMissions);
  EXPECT_EQ(both[1].rect[1], both[0].rect[3]) << "right under it";
  EXPECT_EQ(both[1].rect[0], both[0].rect[0]) << "the column's left edge";
}

// Shot a second after the capture's alert came: its blue text on its dark plate, in its rectangle.
TEST_F(ProgramAlertsTest, TheShotShowsTheAlertsTextOnItsPlate) {
  const auto shot = Shot("capture.dds");
  ASSERT_TRUE(shot);
  const std::vector<std::vector<Message>> columns = Columns();
  ASSERT_EQ(columns.size(), 5u);
  const Message* alert = Find(columns[2], kCapture);
  ASSERT_NE(alert, nullptr);
  const auto [left, top, right, bottom] = alert->rect;
  const auto blue = [](const std::array<int, 3>& c) { return c[2] > 160 && c[2] - c[0] > 60 && c[1] > 80; };
  const auto dark = [](const std::array<int, 3>& c) { return c[0] < 90 && c[1] < 90 && c[2] < 100; };
  const auto l = static_cast<uint32_t>(left), t = static_cast<uint32_t>(top);
  const auto r = static_cast<uint32_t>(right), b = static_cast<uint32_t>(bottom);
  const int area = (right - left) * (bottom - top);
  EXPECT_GT(shot->Count(l, t, r, b, blue), 100) << "the text";
  EXPECT_GT(shot->Count(l, t, r, b, dark), area / 3) << "the plate";
  // Left of the column: no such text.
  EXPECT_LT(shot->Count(l - 120, t, l - 20, b, blue), 5);
}

// A double click on the capture's alert moves the camera, turned away, back over the crossroads:
// the same view and height, the crossroads straight ahead in the middle of the picture.
TEST_F(ProgramAlertsTest, ADoubleClickOnTheCapturesAlertTakesTheCameraToTheCrossroads) {
  const std::array<float, 6> before = Camera(0);
  EXPECT_EQ(before, (std::array<float, 6>{20.0f, 30.0f, 50.0f, 0.0f, -0.55898f, 0.82918f})) << "the camera set";
  const std::array<float, 6> after = Camera(1);
  EXPECT_NEAR(after[0], 32.0f, 0.01f);
  EXPECT_NEAR(after[1], 30.0f, 3.0f) << "its height above the ground kept";
  EXPECT_LT(after[2], 32.0f) << "south of the point, looking north at it";
  EXPECT_GT(after[2], 0.0f);
  for (size_t i = 3; i < 6; ++i) EXPECT_FLOAT_EQ(after[i], before[i]) << "the same view";
  const std::vector<std::string> ground = Records("ground 32.00,32.00 at ");
  ASSERT_EQ(ground.size(), 1u);
  int x = 0, y = 0;
  ASSERT_EQ(std::sscanf(ground[0].c_str(), "ground 32.00,32.00 at %d,%d", &x, &y), 2) << ground[0];
  EXPECT_NEAR(x, 512, 3) << ground[0];
  EXPECT_GT(y, 300) << ground[0];
  EXPECT_LT(y, 620) << ground[0];
}

// Ten seconds after they came both alerts are gone and the column is empty again.
TEST_F(ProgramAlertsTest, TheAlertsGoAfterTenSeconds) {
  const std::vector<std::vector<Message>> columns = Columns();
  ASSERT_EQ(columns.size(), 5u);
  EXPECT_EQ(Find(columns[4], kCapture), nullptr);
  EXPECT_EQ(Find(columns[4], kMissions), nullptr);
  const std::vector<std::string> battles = Records("battle at ");
  ASSERT_FALSE(battles.empty());
  int ms = 0;
  ASSERT_EQ(std::sscanf(battles.back().c_str(), "battle at %d ms", &ms), 1);
  EXPECT_GE(ms, Alert(kMissions).battleMs + 10000);
}

}  // namespace
