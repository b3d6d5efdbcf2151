// The sample campaign's menus played as a person (test::PlayedMission from the main menu): the
// campaign screen's upgrades page, the in-game menu's statistics during the mission, a save from
// the in-game menu, the in-game "Main menu" back to the main menu, and the saved game's row on the
// load page, loaded and played on.
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/app/Main/PlayedMission.h"

namespace {

const std::string kClick = "press left\nframes 1\nrelease left\n";
const std::string kEscape = "key 41 down\nframes 1\nkey 41 up\n";

class ProgramCampaignMenuTest : public test::PlayedMission {
 public:
  static void SetUpTestSuite() {
    Play("wait btn_OnFrontNewCampaign\nwindow btn_OnFrontNewCampaign\n" + kClick +
             "wait btnStartCampaign_usa\nwindow btnStartCampaign_usa\n" + kClick +
             "wait btnStartCombat\nframes 12\nwindow btnUpgrades\n" + kClick +
             "frames 20\nshot upgrades.dds\nwindow UpgradesPage_back\nwindow blockTitle\nwindow lbTitle\nwindow spLevel\n"
             "window btnUpgradesBack\n" + kClick +
             "frames 20\nwindow btnStartCombat\n" + kClick +
             // Fifteen seconds into the mission both sides have lost riflemen.
             "battle 15000\n" + kEscape + "frames 20\ntext lbTime\ntext lb_Mission_Name\n"
             "window btn_OnIngameSaveGame\n" + kClick + "frames 10\nwindow btnSaveGame\n" + kClick +
             "frames 50\n" + kEscape + "frames 20\nwindow btnMainMenu\n" + kClick +
             "wait btn_OnFrontLoad enabled\nframes 20\nshot menu.dds\n"
             "window btn_OnFrontLoad\n" + kClick + "wait btnLoadGame\nframes 10\ntext lbText\nwindow btnLoadGame\n" + kClick +
             "battle +100\n",
         "profile set settings/tutorial/completed Done", From::Menu);
  }

 protected:
  static bool Inside(const std::array<int, 4>& r, const std::array<int, 4>& frame) {
    return r[0] >= frame[0] && r[1] >= frame[1] && r[2] <= frame[2] && r[3] <= frame[3];
  }
};

TEST_F(ProgramCampaignMenuTest, TheUpgradesPageShowsItsGroupInsideThePageAndEachLevelBelowItsTitle) {
  // The group's block goes down from its column's top (it grew up over the page's top edge).
  const std::array<int, 4> page = WindowRect("UpgradesPage_back");
  const std::array<int, 4> block = WindowRect("blockTitle");
  EXPECT_TRUE(Inside(block, page)) << block[0] << "," << block[1] << "," << block[2] << "," << block[3];
  // The chosen upgrade's levels begin under their storage's title (they covered it).
  const std::array<int, 4> title = WindowRect("lbTitle");
  const std::array<int, 4> level = WindowRect("spLevel");
  EXPECT_GE(level[1], title[3]);
  const auto shot = Shot("upgrades.dds");
  ASSERT_TRUE(shot.has_value());
  // The group's title bar is drawn there: the button's light face.
  const int face = shot->Count(static_cast<uint32_t>(block[0]), static_cast<uint32_t>(block[1]),
                               static_cast<uint32_t>(block[2]), static_cast<uint32_t>(block[3]),
                               [](const std::array<int, 3>& c) { return c[2] > 110 && c[2] > c[0] + 20; });
  EXPECT_GT(face, (block[2] - block[0]) * (block[3] - block[1]) / 3);
}

TEST_F(ProgramCampaignMenuTest, TheInGameStatisticsShowTheMissionSoFar) {
  EXPECT_EQ(Records("text lb_Mission_Name"), std::vector<std::string>{"text lb_Mission_Name: Sample field (Normal)"});
  const std::vector<std::string> time = Records("text lbTime");
  ASSERT_EQ(time.size(), 1u);
  int seconds = -1;
  ASSERT_EQ(std::sscanf(time[0].c_str(), "text lbTime: %d s.", &seconds), 1) << time[0];
  EXPECT_GE(seconds, 15);
  EXPECT_LE(seconds, 17);
}

TEST_F(ProgramCampaignMenuTest, TheInGameMainMenuBringsTheMainMenuBack) {
  EXPECT_EQ(Records("wait btn_OnFrontLoad"), std::vector<std::string>{"wait btn_OnFrontLoad: shown, enabled"});
  const auto shot = Shot("menu.dds");
  ASSERT_TRUE(shot.has_value());
  // The menu is drawn, not a black screen.
  const int lit = shot->Count(0, 0, shot->Width(), shot->Height(),
                              [](const std::array<int, 3>& c) { return c[0] + c[1] + c[2] > 60; });
  EXPECT_GT(lit, static_cast<int>(shot->Width() * shot->Height() / 2));
}

TEST_F(ProgramCampaignMenuTest, TheSavedGamesRowNamesTheCampaignAndTheGameLoadsWhereItWasSaved) {
  const std::vector<std::string> text = Records("text lbText");
  ASSERT_EQ(text.size(), 1u);
  EXPECT_EQ(text[0].rfind("text lbText: The crossroads\\nMission 1 / 00:1", 0), 0u) << text[0];
  const std::vector<std::string> loaded = Records("battle at");
  ASSERT_EQ(loaded.size(), 2u);
  int ms = -1;
  ASSERT_EQ(std::sscanf(loaded[1].c_str(), "battle at %d ms", &ms), 1) << loaded[1];
  EXPECT_GE(ms, 15000);
  for (const std::string& error : LogLines("ERROR")) ADD_FAILURE() << error;
}

}  // namespace
