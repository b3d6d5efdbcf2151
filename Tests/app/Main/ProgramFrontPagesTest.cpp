// The tutorial and survival pages of the real program's main menu, played from the menu by input
// scripts (test::PlayedMission, From::Menu): a click on each page's item shows the page with the
// sample's mission (its texts, its picture), and its start button starts that battle. The
// tutorial's tasks are played through to its end, the page then stamping it complete. The
// survival battle runs to its end (the allies' riflemen fall at about 29 s), the end screens go by
// and the page, shown again by the menu, holds the time held out as the best time of the
// difficulty played, in the long form.
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/app/Main/PlayedMission.h"

namespace {

const std::string kClick = "press left\nframes 1\nrelease left\n";

class ProgramTutorialPageTest : public test::PlayedMission {
 public:
  static void SetUpTestSuite() {
    Play("wait btn_OnFrontTutorial\nwindow btn_OnFrontTutorial\n" + kClick +
             "wait btnStartMission\nframes 10\nshot tutorial_page.dds\ntext lbMissionTitle\ntext lbMissionDescription\n"
             "window sprMissionSprite\nwindow frontpages_environment\nwindow lbMissionDescription\nwindow btnStartMission\n" +
             kClick +
             "wait tutorTaskPanel\nbattle 2500\ntext lbTextTutorial\n"
             // The tasks played through: Next, a move order for the riflemen, Next on the last task;
             // the briefing, then the page again.
             "frames 3\nwindow btNext\n" + kClick + "frames 5\nstill\npoint own 0\n" + kClick +
             "mouse 400 430\nframes 3\npress right\nframes 2\nrelease right\nbattle +3000\nwindow btNext\n" + kClick +
             "wait btnNext\nframes 20\ntext txtTitle\nwindow btnNext\n" + kClick +
             "wait lbMissionTitle\nframes 20\nshot tutorial_done.dds\nwindow sprStampComplete\n",
         "", From::Menu);
  }
};

TEST_F(ProgramTutorialPageTest, TheItemShowsABlockOfTheSampleTutorialWithItsTextsAndPicture) {
  EXPECT_EQ(Records("wait btnStartMission"), std::vector<std::string>{"wait btnStartMission: shown"});
  EXPECT_EQ(Records("text lbMissionTitle"), std::vector<std::string>{"text lbMissionTitle: Sample field"});
  EXPECT_EQ(Records("text lbMissionDescription"),
            std::vector<std::string>{"text lbMissionDescription: Learn to select your riflemen and move them across the field."});
  // The picture's left part: the field in green, a sand road down it.
  const std::array<int, 4> r = WindowRect("sprMissionSprite");
  ASSERT_TRUE(r[0] >= 0 && r[1] >= 0 && r[2] > r[0] && r[3] > r[1]);
  const auto shot = Shot("tutorial_page.dds");
  ASSERT_TRUE(shot.has_value());
  const int area = (r[2] - r[0]) * (r[3] - r[1]);
  const int green = shot->Count(r[0], r[1], r[2], r[3], [](const std::array<int, 3>& c) {
    return c[1] > c[0] + 40 && c[1] > c[2] + 40;
  });
  const int sand = shot->Count(r[0], r[1], r[2], r[3], [](const std::array<int, 3>& c) {
    return c[0] > 170 && c[1] > 150 && c[2] > 90 && c[2] < 150;
  });
  EXPECT_GT(green, area / 2);
  EXPECT_GT(sand, area / 20);
  for (const std::string& error : LogLines("ERROR")) ADD_FAILURE() << error;
}

// The last task's Next ends the tutorial won: the briefing says it is complete, and the page,
// shown again, stamps the tutorial's block (the sample tutorial ran on with nothing to do, the
// block never stamped).
TEST_F(ProgramTutorialPageTest, TheLastTaskEndsTheTutorialAndThePageStampsItComplete) {
  EXPECT_EQ(LogLines("sample_tutorial: the last task is done").size(), 1u);
  EXPECT_EQ(Records("text txtTitle"), std::vector<std::string>{"text txtTitle: Tutorial complete"});
  const std::array<int, 4> r = WindowRect("sprStampComplete");
  ASSERT_TRUE(r[2] > r[0] && r[3] > r[1]);
  const auto shot = Shot("tutorial_done.dds");
  ASSERT_TRUE(shot.has_value());
  // The stamp's red frame and bar over the block's picture.
  const int red = shot->Count(r[0], r[1], r[2], r[3], [](const std::array<int, 3>& c) {
    return c[0] > 150 && c[1] < 80 && c[2] < 80;
  });
  EXPECT_GT(red, (r[2] - r[0]) * (r[3] - r[1]) / 8);
}

TEST_F(ProgramTutorialPageTest, TheBlocksLieInsideThePageArea) {
  // The column of blocks grows down from the page's top, inside the frame of the page area.
  const std::array<int, 4> frame = WindowRect("frontpages_environment");
  for (const char* name : {"sprMissionSprite", "btnStartMission"}) {
    const std::array<int, 4> r = WindowRect(name);
    EXPECT_TRUE(r[0] >= frame[0] && r[1] >= frame[1] && r[2] <= frame[2] && r[3] <= frame[3])
        << name << " at " << r[0] << "," << r[1] << "," << r[2] << "," << r[3] << " in " << frame[0] << "," << frame[1]
        << "," << frame[2] << "," << frame[3];
  }
}

TEST_F(ProgramTutorialPageTest, TheDescriptionWrapsInsideThePageArea) {
  // A description longer than its block's line wraps there: its label stays in the frame and no
  // light stroke of its text is drawn beside the frame.
  const std::array<int, 4> frame = WindowRect("frontpages_environment");
  const std::array<int, 4> r = WindowRect("lbMissionDescription");
  EXPECT_LE(r[2], frame[2]) << "the label's right edge";
  const auto shot = Shot("tutorial_page.dds");
  ASSERT_TRUE(shot.has_value());
  const int beside = shot->Count(static_cast<uint32_t>(frame[2]), static_cast<uint32_t>(r[1]), shot->Width(),
                                 static_cast<uint32_t>(r[1] + 40), [](const std::array<int, 3>& c) {
                                   return c[0] > 150 && c[1] > 150 && c[2] > 150;
                                 });
  EXPECT_EQ(beside, 0);
}

TEST_F(ProgramTutorialPageTest, TheBlocksStartButtonStartsTheSampleTutorialAtTheLowDifficulty) {
  EXPECT_EQ(LogLines("LGameTutorial:Init sample_tutorial mode:1 difficulty:0 ").size(), 1u);
  EXPECT_EQ(LogLines("sample_tutorial: step 1 starts").size(), 1u);
  EXPECT_EQ(Records("text lbTextTutorial"),
            std::vector<std::string>{"text lbTextTutorial: These are your riflemen. Press Next when you are ready."});
}

class ProgramSurvivalPageTest : public test::PlayedMission {
 public:
  static void SetUpTestSuite() {
    Play("wait btn_OnFrontSurvival\nwindow btn_OnFrontSurvival\n" + kClick +
             "wait btnStartSurvival\nframes 10\nshot survival_page.dds\ntext lbMissionDescription\ntext EasyValue\n"
             "window sprMissionSprite\nwindow btnStartSurvival\n" + kClick +
             // The briefing: the time held out, then the battle's statistics (its two tables).
             "battle 0\nwait btnNext\nframes 5\nwindow btnNext\n" + kClick +
             "frames 30\nshot survival_statistics.dds\ntext lbKilledTitle\ntext lbDeployedTitle\nwindow lbKilledTitle\n"
             "window lbDeployedTitle\nwindow btnNext\n" + kClick +
             "wait btnStartSurvival\nframes 10\ntext EasyValue\ntext NormalValue\n",
         "", From::Menu);
  }
};

TEST_F(ProgramSurvivalPageTest, TheItemShowsTheSampleSurvivalWithItsPictureAndNoBestTimeYet) {
  EXPECT_EQ(Records("text lbMissionDescription"),
            std::vector<std::string>{
                "text lbMissionDescription: The axis comes at your riflemen across the field. Hold out as long as you can."});
  const std::vector<std::string> easy = Records("text EasyValue");
  ASSERT_EQ(easy.size(), 2u);
  EXPECT_EQ(easy[0], "text EasyValue:  00 s.");
  // The mission's picture: the dusk sky over the field.
  const std::array<int, 4> r = WindowRect("sprMissionSprite");
  ASSERT_TRUE(r[0] >= 0 && r[1] >= 0 && r[2] > r[0] && r[3] > r[1]);
  const auto shot = Shot("survival_page.dds");
  ASSERT_TRUE(shot.has_value());
  const int sky = shot->Count(r[0], r[1], r[2], r[1] + (r[3] - r[1]) / 4, [](const std::array<int, 3>& c) {
    return c[0] > c[1] + 40 && c[2] > c[1] + 10;
  });
  EXPECT_GT(sky, (r[2] - r[0]) * (r[3] - r[1]) / 8);
}

TEST_F(ProgramSurvivalPageTest, TheStartButtonStartsTheSampleSurvivalWithTheComputerAsTheAxis) {
  EXPECT_EQ(LogLines("LGameSkirmish:Init sample_survival mode:1 difficulty:0 ").size(), 1u);
  const std::vector<std::string> init = LogLines("LGameSkirmish:Init sample_survival");
  ASSERT_EQ(init.size(), 1u);
  EXPECT_NE(init[0].find(" 1:ai"), std::string::npos) << init[0];
  EXPECT_EQ(LogLines("sample_survival: the allies have no company left").size(), 1u);
}

// The statistics' two tables hold a row per player with the same columns: each is captioned, the
// caption drawn above its rows (they stood there without one, alike but for their numbers).
TEST_F(ProgramSurvivalPageTest, TheStatisticsCaptionTheirTablesOfDestroyedAndDeployedUnits) {
  EXPECT_EQ(Records("text lbKilledTitle"), std::vector<std::string>{"text lbKilledTitle: Units destroyed"});
  EXPECT_EQ(Records("text lbDeployedTitle"), std::vector<std::string>{"text lbDeployedTitle: Units deployed"});
  const auto shot = Shot("survival_statistics.dds");
  ASSERT_TRUE(shot.has_value());
  for (const char* caption : {"lbKilledTitle", "lbDeployedTitle"}) {
    const std::array<int, 4> r = WindowRect(caption);
    ASSERT_TRUE(r[2] > r[0] && r[3] > r[1]) << caption;
    // The letters: light grey on the page's dark background.
    const int letters = shot->Count(r[0], r[1], r[2], r[3], [](const std::array<int, 3>& c) {
      return c[0] > 120 && c[1] > 120 && c[2] > 120;
    });
    EXPECT_GT(letters, 40) << caption;
  }
  EXPECT_LT(WindowRect("lbKilledTitle")[3], WindowRect("lbDeployedTitle")[1]) << "one caption a table";
}

TEST_F(ProgramSurvivalPageTest, AfterTheBattleThePageShowsTheTimeHeldOutAsTheBestTimeOfItsDifficulty) {
  const std::vector<std::string> easy = Records("text EasyValue");
  ASSERT_EQ(easy.size(), 2u);
  int seconds = -1;
  char word[8] = {};
  ASSERT_EQ(std::sscanf(easy[1].c_str(), "text EasyValue:  %d %7s", &seconds, word), 2) << easy[1];
  EXPECT_STREQ(word, "s.") << "the long form";
  EXPECT_GE(seconds, 20) << easy[1];
  EXPECT_LE(seconds, 40) << easy[1];
  EXPECT_EQ(Records("text NormalValue"), std::vector<std::string>{"text NormalValue:  00 s."}) << "another difficulty";
  for (const std::string& error : LogLines("ERROR")) ADD_FAILURE() << error;
}

}  // namespace
