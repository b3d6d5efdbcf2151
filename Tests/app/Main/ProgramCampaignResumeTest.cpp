// The sample campaign won, the program ended and started again on the same user folders
// (test::PlayedMission from the main menu, twice): the first run starts the campaign, wins its
// mission (the console's "game win"), goes through the briefing to the campaign screen's closing
// entry and quits; the second run opens the resume-campaign page, which shows where the campaign
// stands (completed, its closing entry with that entry's text and picture), and its continue
// button opens the campaign screen there.
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/app/Main/PlayedMission.h"

namespace {

const std::string kClick = "press left\nframes 1\nrelease left\n";

class ProgramCampaignResumeTest : public test::PlayedMission {
 public:
  static void SetUpTestSuite() {
    namespace fs = std::filesystem;
    Play("wait btn_OnFrontNewCampaign\nwindow btn_OnFrontNewCampaign\n" + kClick +
             "wait btnStartCampaign_usa\nwindow btnStartCampaign_usa\n" + kClick +
             "wait btnStartCombat\nframes 12\nwindow btnStartCombat\n" + kClick +
             "battle 0\nbattle +1000\nconsole game win\nwait btnNext\nframes 20\nwindow btnNext\n" + kClick +
             "wait txtBriefingCaption text The crossroads are ours\n",
         kStartup, From::Menu);
    FirstRun() = {Folder(), Records("wait txtBriefingCaption").size() == 1u};
    // The second run's user folders are the first run's (its lock folder aside).
    Play("wait btn_OnFrontResumeCampaign enabled\nwindow btn_OnFrontResumeCampaign\n" + kClick +
             "wait btnContinueCampaign_usa enabled\nframes 20\nshot resume.dds\ntext lbMissionProgress\n"
             "text lbMissionDescription\nwindow sprMissionSprite\nwindow btnContinueCampaign_usa\n" + kClick +
             "wait txtBriefingCaption\nframes 12\ntext txtBriefingCaption\n",
         kStartup, From::Menu, {}, "fieldrun", [](const std::string& folder) -> std::string {
           std::error_code error;
           fs::copy(FirstRun().folder + "/home", folder + "/home", fs::copy_options::recursive, error);
           if (error) return "cannot copy the first run's home: " + error.message();
           fs::remove_all(folder + "/home/run", error);
           return {};
         });
    std::error_code error;
    if (!FirstRun().folder.empty()) fs::remove_all(FirstRun().folder, error);
  }

 protected:
  static constexpr const char* kStartup = "profile set settings/tutorial/completed Done";
  struct First {
    std::string folder;
    bool won = false;
  };
  static First& FirstRun() {
    static First first;
    return first;
  }
};

// After the restart the page's panel shows the campaign completed at its closing entry: the
// entry's own short text (it read "Untitled", the data's fallback), and its picture, the
// crossroads in sand on the green field (it was the loading screen's flat colour).
TEST_F(ProgramCampaignResumeTest, TheResumePageShowsTheWonCampaignsClosingEntryWithItsTextAndPicture) {
  ASSERT_TRUE(FirstRun().won) << "the first run won the mission and reached the closing entry";
  EXPECT_EQ(Records("text lbMissionProgress"), std::vector<std::string>{"text lbMissionProgress: Campaign completed"});
  EXPECT_EQ(Records("text lbMissionDescription"),
            std::vector<std::string>{"text lbMissionDescription: All missions won: the field is held."});
  const auto shot = Shot("resume.dds");
  ASSERT_TRUE(shot.has_value());
  const std::array<int, 4> r = WindowRect("sprMissionSprite");
  ASSERT_TRUE(r[2] > r[0] && r[3] > r[1]);
  const int area = (r[2] - r[0]) * (r[3] - r[1]);
  const int field = shot->Count(r[0], r[1], r[2], r[3], [](const std::array<int, 3>& c) { return c[1] > c[0] + 30 && c[1] > c[2] + 30; });
  const int sand = shot->Count(r[0], r[1], r[2], r[3], [](const std::array<int, 3>& c) { return c[0] > 170 && c[1] > 150 && c[2] < 150; });
  EXPECT_GT(field, area / 2) << "the green field";
  EXPECT_GT(sand, area / 20) << "the roads";
}

// The continue button goes on where the first run ended: the campaign screen's closing entry.
TEST_F(ProgramCampaignResumeTest, ContinueOpensTheCampaignScreenAtItsClosingEntry) {
  EXPECT_EQ(Records("text txtBriefingCaption"), std::vector<std::string>{"text txtBriefingCaption: The crossroads are ours"});
  for (const std::string& error : LogLines("ERROR")) ADD_FAILURE() << error;
}

}  // namespace
