// The sample campaign played as a person from its page (test::PlayedMission from the main menu):
// the new-campaign page's "usa" start button, the campaign screen with the sample mission's
// picture and its start button, the mission on the player's HUD with the objectives panel (each
// objective's title flying in, then its button; a click on objective 1 running its mission-script
// function; objective 2's timer after the capture), the battle won at that timer's end, the
// briefing's reward, congratulation and statistics pages, the closing video and the campaign
// screen's closing entry. Every wait is a condition: a window shown ("wait"), a battle time.
// The run steps the program at four frames a second (250 ms of battle and interface time a
// frame) so that the whole road takes a few hundred frames.
#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "tests/app/Main/PlayedMission.h"

namespace {

class ProgramCampaignRoadTest : public test::PlayedMission {
 public:
  static void SetUpTestSuite() {
    const std::string click = "press left\nframes 1\nrelease left\n";
    Play("wait btn_OnFrontNewCampaign\nwindow btn_OnFrontNewCampaign\n" + click +
             "wait btnStartCampaign_usa\nwindow btnStartCampaign_usa\n" + click +
             // The screen fades in: three seconds, then its picture and caption are read.
             "wait btnStartCombat\nframes 12\nshot campaign.dds\ntext lbCampingName\ntext txtBriefingCaption\n"
             "window txtBriefingCaption\nwindow sprMissionPicture\nwindow btnStartCombat\n" + click +
             // A shown button is laid out and fades in (a second) in the frames after: the shots
             // come a second and a half of battle later.
             "battle 0\nobjective 1 until flying\nobjective 2\nshot start.dds\nconsole tools sshot make tga\n"
             "objective 1 until shown\n"
             "battle +1500\nobjective 1\nshot landed1.dds\nobjective 2 until flying\nobjective 1\n"
             "objective 2 until shown\nbattle +1500\nobjective 2\nshot landed2.dds\n"
             "objective 1 mouse\nframes 1\nunder\n" + click +
             // Objective 1's button goes with the capture; objective 2's timer is set with the next
             // turn and read each second, then two and a half seconds later.
             "objective 1 until hidden\nobjective 2\nbattle +1000\nobjective 2\nbattle +1000\nobjective 2\n"
             "battle +1000\nobjective 2\nbattle +2500\nobjective 2\n"
             // The timer's end wins the battle: the briefing's reward page (the medal), then its
             // congratulation page, each left with "btnNext"; the last "Next" quits.
             "wait MedalName\nframes 20\nshot reward.dds\ntext MedalName\ntext txtAwardReason\nwindow spMedalSprite\n"
             "window txtAwardReason\nwindow MedalName\nwindow MedalDescription\n"
             "window btnNext\n" + click +
             "wait CongratulationTitle\nframes 8\nshot congratulation.dds\ntext CongratulationTitle\nwindow btnNext\n" +
             click +
             // The statistics page comes last: the mission's rows, its total and its two tabs.
             "wait SubPage_Mission\nframes 8\nshot statistics.dds\ntext lb_Mission_Name\ntext lbTotalPoints\n"
             "window SubPage_Mission\nwindow btn_Campaign\nwindow lbTotalPoints\nwindow btnNext\n" + click +
             "wait UIMovieWrapper\n"
             "wait txtBriefingCaption\nframes 8\nshot closing.dds\ntext txtBriefingCaption\nwindow txtBriefingCaption\n",
         "profile set settings/tutorial/completed Done\ngame fps 4", From::Menu);
  }

 protected:
  // The rectangle a "window <name>" record logged (the n-th of that name).
  static std::array<int, 4> Rect(const std::string& name, size_t n = 0) {
    const std::vector<std::string> records = Records("window " + name + " at");
    std::array<int, 4> r{};
    if (records.size() <= n ||
        std::sscanf(records[n].c_str(), ("window " + name + " at %d,%d,%d,%d").c_str(), &r[0], &r[1], &r[2], &r[3]) != 4)
      ADD_FAILURE() << "no record " << n << " of window " << name;
    return r;
  }
  // The objective records of an id, in order.
  static std::vector<std::string> Objective(int id) { return Records("objective " + std::to_string(id) + " "); }
  // The rectangle of an objective record.
  static std::array<int, 4> RectOf(const std::string& record) {
    std::array<int, 4> r{};
    const size_t at = record.rfind(" at ");
    if (at == std::string::npos || std::sscanf(record.c_str() + at, " at %d,%d,%d,%d", &r[0], &r[1], &r[2], &r[3]) != 4)
      ADD_FAILURE() << record;
    return r;
  }
  template <typename Accept>
  static int Count(const Picture& shot, const std::array<int, 4>& r, Accept accept) {
    return shot.Count(static_cast<uint32_t>(r[0]), static_cast<uint32_t>(r[1]), static_cast<uint32_t>(r[2]),
                      static_cast<uint32_t>(r[3]), accept);
  }
  static bool Near(const std::array<int, 3>& c, int r, int g, int b) {
    return std::abs(c[0] - r) <= 16 && std::abs(c[1] - g) <= 16 && std::abs(c[2] - b) <= 16;
  }
};

// The page's start button opens the campaign screen on mission 1: its caption, the mission's
// name, and its picture drawn at its place (sky, the red house, the field).
TEST_F(ProgramCampaignRoadTest, ThePagesStartButtonOpensTheCampaignScreenOnTheSampleMission) {
  EXPECT_EQ(Records("wait btnStartCombat").size(), 1u);
  EXPECT_EQ(Records("text lbCampingName"), std::vector<std::string>{"text lbCampingName: The crossroads"});
  ASSERT_FALSE(Records("text txtBriefingCaption").empty());
  EXPECT_EQ(Records("text txtBriefingCaption").front(), "text txtBriefingCaption: Sample field");
  const auto shot = Shot("campaign.dds");
  ASSERT_TRUE(shot);
  const std::array<int, 4> picture = Rect("sprMissionPicture");
  // The 128 x 96 picture's own pixels, stretched over its rectangle.
  const auto at = [&](int dx, int dy) {
    return shot->Pixel(static_cast<uint32_t>(picture[0] + (picture[2] - picture[0]) * dx / 128),
                       static_cast<uint32_t>(picture[1] + (picture[3] - picture[1]) * dy / 96));
  };
  EXPECT_TRUE(Near(at(10, 10), 70, 120, 200)) << at(10, 10)[0] << "," << at(10, 10)[1] << "," << at(10, 10)[2];
  EXPECT_TRUE(Near(at(64, 52), 190, 40, 40)) << at(64, 52)[0] << "," << at(64, 52)[1] << "," << at(64, 52)[2];
  EXPECT_TRUE(Near(at(10, 80), 60, 130, 50)) << at(10, 80)[0] << "," << at(10, 80)[1] << "," << at(10, 80)[2];
}

// On the HUD both objectives are hidden at first; objective 1's title flies in and its button
// shows, then objective 2's, one after the other, each title in its kind's colour on its button.
TEST_F(ProgramCampaignRoadTest, TheObjectivesFlyInOneAfterTheOtherAndTheirButtonsShow) {
  const std::vector<std::string> first = Objective(1);
  const std::vector<std::string> second = Objective(2);
  ASSERT_EQ(first.size(), 6u);
  ASSERT_EQ(second.size(), 9u);
  EXPECT_EQ(first[0].rfind("objective 1 flying title Take the crossroads timer -", 0), 0u) << first[0];
  // The second's state change waits while the first's title flies.
  EXPECT_EQ(second[0].rfind("objective 2 hidden", 0), 0u) << second[0];
  EXPECT_EQ(first[1].rfind("objective 1 shown", 0), 0u) << first[1];
  EXPECT_EQ(second[1].rfind("objective 2 flying title Hold the crossroads until the timer runs out", 0), 0u) << second[1];
  EXPECT_EQ(first[2].rfind("objective 1 shown", 0), 0u) << first[2];
  EXPECT_EQ(first[3].rfind("objective 1 shown", 0), 0u) << first[3];
  EXPECT_EQ(second[2].rfind("objective 2 shown", 0), 0u) << second[2];
  EXPECT_EQ(second[3].rfind("objective 2 shown", 0), 0u) << second[3];
  const auto start = Shot("start.dds");
  const auto landed1 = Shot("landed1.dds");
  const auto landed2 = Shot("landed2.dds");
  ASSERT_TRUE(start && landed1 && landed2);
  // The main objective's title colour (0xF0E0A0), the additional one's (0xC0C0C0).
  const auto main = [](const std::array<int, 3>& c) { return c[0] > 200 && c[1] > 180 && c[2] > 110 && c[2] < 210; };
  const auto additional = [](const std::array<int, 3>& c) { return c[0] > 170 && c[1] > 170 && c[2] > 170; };
  const std::array<int, 4> one = RectOf(first[2]);
  const std::array<int, 4> two = RectOf(second[3]);
  EXPECT_EQ(Count(*start, one, main), 0) << "no button before the fly-in";
  EXPECT_GT(Count(*landed1, one, main), 20) << first[2];
  EXPECT_EQ(Count(*landed1, two, additional), 0) << "objective 2 still flying in";
  EXPECT_GT(Count(*landed2, two, additional), 20) << second[3];
  EXPECT_GT(two[1], one[1]) << "objective 2 under objective 1";
}

// A click on objective 1's button runs its mission-script function.
TEST_F(ProgramCampaignRoadTest, AClickOnObjective1RunsItsScriptFunction) {
  EXPECT_EQ(Records("under"), std::vector<std::string>{"under: window clickPanel units"});
  EXPECT_EQ(LogLines("sample_mission: objective 1 - take the crossroads and hold them").size(), 1u);
}

// The battle is played out: the crossroads are taken (objective 1's button goes), objective 2's
// timer shows, rising to the time left within 2 s and counting down from there; at its end, 20 s
// after the capture, the battle is won.
TEST_F(ProgramCampaignRoadTest, TheCrossroadsAreTakenAndObjective2sTimerRunsToTheVictory) {
  EXPECT_TRUE(Records("console").empty()) << "won by the battle, not by a console line";
  const auto seconds = [](const std::string& line, const char* format) {
    double value = -1.0;
    if (std::sscanf(line.c_str(), format, &value) != 1) ADD_FAILURE() << line;
    return value;
  };
  const std::vector<std::string> taken = LogLines("sample_mission: the crossroads are taken at ");
  ASSERT_EQ(taken.size(), 1u);
  const double capture = seconds(taken[0], "sample_mission: the crossroads are taken at %lf");
  EXPECT_LT(capture, 40.0);
  EXPECT_EQ(Objective(1).back().rfind("objective 1 hidden", 0), 0u) << Objective(1).back();

  const std::vector<std::string> second = Objective(2);
  ASSERT_EQ(second.size(), 9u);
  // The shown seconds at the capture, one, two and three seconds later, and 5.5 s later (-1 for
  // no timer).
  std::vector<int> shown;
  for (size_t i = 4; i < second.size(); ++i) {
    const size_t at = second[i].rfind(" timer ");
    ASSERT_NE(at, std::string::npos) << second[i];
    int minutes = -1, secs = -1;
    shown.push_back(std::sscanf(second[i].c_str() + at, " timer %d:%d", &minutes, &secs) == 2 ? minutes * 60 + secs : -1);
  }
  EXPECT_LE(shown[0], 1) << second[4];
  EXPECT_LT(shown[1], shown[2]) << "rising: " << second[5] << " / " << second[6];
  EXPECT_LT(shown[2], 20);
  // About 2.5 s after it was set: at the time left (20 s less what went by) and counting down.
  EXPECT_GE(shown[3], 16) << second[7];
  EXPECT_LE(shown[3], 18) << second[7];
  EXPECT_GE(shown[3] - shown[4], 2) << second[8];
  EXPECT_LE(shown[3] - shown[4], 3) << second[8];

  const std::vector<std::string> end = LogLines("sample_mission: objective 2's timer at ");
  ASSERT_EQ(end.size(), 1u);
  EXPECT_EQ(end[0].substr(end[0].size() - 21), "crossroads held: true") << end[0];
  const double ended = seconds(end[0], "sample_mission: objective 2's timer at %lf");
  EXPECT_GE(ended - capture, 20.0);
  EXPECT_LE(ended - capture, 21.5);
  EXPECT_EQ(LogLines("sample_mission: victory, rating 1").size(), 1u);
  EXPECT_TRUE(LogLines("sample_mission: defeat").empty());
}

// The briefing plays the reward page (the mission's medal, its name and picture), the
// congratulation page (the excellent rating) and the statistics page; the third "Next" quits.
TEST_F(ProgramCampaignRoadTest, TheBriefingShowsTheMedalThenTheCongratulationAndNextQuits) {
  EXPECT_EQ(Records("text MedalName"), std::vector<std::string>{"text MedalName: Crossroads Cross"});
  EXPECT_EQ(Records("text txtAwardReason"), std::vector<std::string>{"text txtAwardReason: Awarded for the main tasks"});
  EXPECT_EQ(Records("text CongratulationTitle"), std::vector<std::string>{"text CongratulationTitle: Excellent"});
  EXPECT_EQ(Records("window btnNext at").size(), 3u) << "the reward, congratulation and statistics pages";
  const auto reward = Shot("reward.dds");
  ASSERT_TRUE(reward);
  // The medal's picture, gold.
  const auto gold = [](const std::array<int, 3>& c) { return c[0] > 200 && c[1] > 150 && c[2] < 90; };
  const std::array<int, 4> medal = Rect("spMedalSprite");
  EXPECT_GT(Count(*reward, medal, gold), (medal[2] - medal[0]) * (medal[3] - medal[1]) / 2);
  // Its texts read from the top: why it was won, its name, its description.
  const std::array<int, 4> reason = Rect("txtAwardReason");
  const std::array<int, 4> name = Rect("MedalName");
  const std::array<int, 4> description = Rect("MedalDescription");
  EXPECT_LE(reason[3], name[1]) << "reason at " << reason[1] << ".." << reason[3] << ", name at " << name[1];
  EXPECT_LE(name[3], description[1]) << "name at " << name[1] << ".." << name[3] << ", description at "
                                      << description[1];
}

// The briefing's last page is the mission's statistics: the scenario's caption with the campaign's
// difficulty, the total, the two tab buttons, and the "Mission" tab's table drawn in its cells'
// colour.
TEST_F(ProgramCampaignRoadTest, TheBriefingsLastPageIsTheMissionsStatisticsWithItsTabs) {
  EXPECT_EQ(Records("wait SubPage_Mission").size(), 1u);
  EXPECT_EQ(Records("text lb_Mission_Name"), std::vector<std::string>{"text lb_Mission_Name: Sample field (Normal)"});
  const std::vector<std::string> total = Records("text lbTotalPoints");
  ASSERT_EQ(total.size(), 1u);
  int points = -1;
  EXPECT_EQ(std::sscanf(total[0].c_str(), "text lbTotalPoints:  %d", &points), 1) << total[0];
  EXPECT_EQ(Records("window btn_Campaign at").size(), 1u);
  const auto shot = Shot("statistics.dds");
  ASSERT_TRUE(shot);
  const std::array<int, 4> table = Rect("SubPage_Mission");
  const int cells = Count(*shot, table, [](const std::array<int, 3>& c) { return Near(c, 48, 56, 64); });
  EXPECT_GT(cells, (table[2] - table[0]) * (table[3] - table[1]) / 3) << cells;
}

// The won battle ends on the briefing, the closing video plays and the campaign screen shows its
// closing entry: its caption drawn where the mission's was, and no start button.
TEST_F(ProgramCampaignRoadTest, TheWonMissionEndsOnTheBriefingTheClosingVideoAndTheClosingEntry) {
  EXPECT_EQ(Records("wait UIMovieWrapper").size(), 1u);
  ASSERT_EQ(Records("text txtBriefingCaption").size(), 2u);
  EXPECT_EQ(Records("text txtBriefingCaption")[1], "text txtBriefingCaption: The crossroads are ours");
  EXPECT_EQ(LogLines("input_script: window btnStartCombat").size(), 1u) << "clicked once";
  const auto before = Shot("campaign.dds");
  const auto closing = Shot("closing.dds");
  ASSERT_TRUE(before && closing);
  const std::array<int, 4> caption = Rect("txtBriefingCaption", 1);
  // Letters are the pixels well above the caption's darkest, so that how far the screen's fade-in
  // got does not matter: a third of the way from its darkest to its brightest.
  const auto letters = [&caption](const Picture& shot) {
    int darkest = 3 * 255, brightest = 0;
    for (int y = caption[1]; y < caption[3]; ++y)
      for (int x = caption[0]; x < caption[2]; ++x) {
        const auto c = shot.Pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
        darkest = std::min(darkest, c[0] + c[1] + c[2]);
        brightest = std::max(brightest, c[0] + c[1] + c[2]);
      }
    std::vector<bool> mask;
    for (int y = caption[1]; y < caption[3]; ++y)
      for (int x = caption[0]; x < caption[2]; ++x) {
        const auto c = shot.Pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
        mask.push_back(brightest - darkest >= 40 && 3 * (c[0] + c[1] + c[2] - darkest) > brightest - darkest);
      }
    return mask;
  };
  const std::vector<bool> now = letters(*closing);
  const std::vector<bool> then = letters(*before);
  EXPECT_GT(std::count(now.begin(), now.end(), true), 40) << "the caption's letters";
  int differing = 0;
  for (size_t i = 0; i < now.size() && i < then.size(); ++i) differing += now[i] != then[i] ? 1 : 0;
  EXPECT_GT(differing, 40) << "another caption than the mission's";
}

// The player's files go to the user's data folder (the save, replay and screenshots mounts, under
// %USERDATA%: the home's Documents/IRONVALE here), none beside the program: the campaign's save
// after the won mission, the battle's replay and the screenshot the console made in the battle,
// a picture of the whole frame that shows the field (not one colour).
TEST_F(ProgramCampaignRoadTest, TheSaveTheReplayAndTheScreenshotLandInTheUsersDataFolder) {
  namespace fs = std::filesystem;
  const fs::path user = fs::path(Folder()) / "home" / "Documents" / "IRONVALE";
  std::vector<fs::path> saves;
  for (const auto& entry : fs::directory_iterator(user / "save")) saves.push_back(entry.path());
  ASSERT_EQ(saves.size(), 1u) << "the campaign's save, and no temporary file";
  EXPECT_EQ(saves[0].extension(), ".nest") << saves[0] << " (the campaign between its missions)";
  EXPECT_TRUE(fs::exists(user / "replay" / "last_replay.rep"));
  EXPECT_FALSE(fs::exists(fs::path(Folder()) / "save"));
  EXPECT_FALSE(fs::exists(fs::path(Folder()) / "replay" / "last_replay.rep"));
  EXPECT_FALSE(fs::exists(fs::path(Folder()) / "screenshots"));

  std::vector<fs::path> shots;
  for (const auto& entry : fs::recursive_directory_iterator(user / "screenshots"))
    if (entry.is_regular_file()) shots.push_back(entry.path());
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].filename(), "scr00000000.tga");
  std::ifstream in(shots[0], std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GE(bytes.size(), 18u);
  const auto u8 = [&](size_t at) { return static_cast<uint8_t>(bytes[at]); };
  const int width = u8(12) | u8(13) << 8, height = u8(14) | u8(15) << 8, depth = u8(16);
  EXPECT_EQ(width, 1024);
  EXPECT_EQ(height, 768);
  ASSERT_TRUE(depth == 24 || depth == 32) << depth;
  const size_t pixel = static_cast<size_t>(depth / 8), start = 18 + u8(0);
  ASSERT_EQ(bytes.size(), start + static_cast<size_t>(width) * height * pixel);
  std::set<uint32_t> colours;
  for (size_t at = start; at + 2 < bytes.size() && colours.size() < 64; at += pixel * 97)
    colours.insert(static_cast<uint32_t>(u8(at) | u8(at + 1) << 8 | u8(at + 2) << 16));
  EXPECT_GE(colours.size(), 64u) << "the frame, not one colour";
}

}  // namespace
