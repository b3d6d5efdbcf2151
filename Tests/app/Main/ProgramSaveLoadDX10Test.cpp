// The Direct3D 10 program, `fieldrun_DX10`, saves a battle and loads it again as `fieldrun` does:
// in the played sample mission the in-game menu saves the battle, the battle plays on, and the
// menu's load page loads the save back; the loaded battle is drawn whole (the field, the units,
// the HUD), as it was drawn before the save and as `fieldrun` draws the same moment of its own
// run of the same script, and the log has no error on the way. The saved game has one form: a
// save `fieldrun` made loads in `fieldrun_DX10` from the main menu's load page, and is drawn as
// `fieldrun` draws its own load of it.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <sstream>
#include <utility>
#include <optional>
#include <string>
#include <vector>

#include "platform/System/UserFolders.h"
#include "tests/app/Main/PlayedMission.h"
#include "zorez/CommandLine/ProductNames.h"
#include "zorez/Text/kvString.h"

namespace {

using Picture = test::PlayedMission::Picture;

const std::string kClick = "press left\nrelease left\n";

// Escape, the save item, the "new save" row (the list's first row, at its text) and the save button.
std::string SaveFromTheMenu() {
  return "key 41 down\nkey 41 up\nframes 5\nwait btn_OnIngameSaveGame\nwindow btn_OnIngameSaveGame\n" + kClick +
         "frames 20\nwait btnSaveGame\nmouse 530 148\n" + kClick + "frames 2\nwindow btnSaveGame\n" + kClick +
         "frames 40\n";
}
// Escape, the load item, a double click on the save's row.
std::string LoadFromTheMenu() {
  return "key 41 down\nkey 41 up\nframes 5\nwait btn_OnIngameLoadGame\nwindow btn_OnIngameLoadGame\n" + kClick +
         "frames 20\nwait sprIcon\nwindow sprIcon\nframes 2\n" + kClick + "frames 1\n" + kClick;
}

// The shot before the save, then the save; two seconds later the save loaded, and its shot once
// the loaded battle has played half a second and the loading screen has faded.
const std::string kScript = "battle +2000\nshot before.dds\n" + SaveFromTheMenu() + "battle +2000\n" + LoadFromTheMenu() +
                            "frames 40\nbattle +500\nframes 40\nshot loaded.dds\n";

// Grass: green well above red and blue.
bool Grass(const std::array<int, 3>& p) { return p[1] > p[0] + 10 && p[1] > p[2] + 40; }

class ProgramSaveLoadDX10Test : public test::PlayedMission {
 public:
  static void SetUpTestSuite() {
    // `fieldrun`'s run first: its pictures are kept, its game folder goes.
    Play(kScript);
    FieldrunsLoaded() = Shot("loaded.dds");
    std::error_code error;
    if (!Folder().empty()) std::filesystem::remove_all(Folder(), error);
    Play(kScript, "", From::Mission, {}, "fieldrun_DX10");
  }

 protected:
  static std::optional<Picture>& FieldrunsLoaded() {
    static std::optional<Picture> shot;
    return shot;
  }
};

// The save and the load went through, without an error on the way: the loaded battle runs again.
// (`fieldrun_DX10` saved its textures, effects and vertex sets as objects of no registered class,
// and its load failed: "stored class is not a kind of the pointer's class".)
TEST_F(ProgramSaveLoadDX10Test, TheMenuSavesTheBattleAndLoadsItBackWithoutAnError) {
  EXPECT_EQ(LogLines("ERROR"), std::vector<std::string>{});
  EXPECT_EQ(LogLines("MessageBox"), std::vector<std::string>{}) << "no box of a failed load";
  const std::vector<std::string> log = LogLines("");
  const auto closed = std::find(log.begin(), log.end(), "UIIngameMenu: closed, every pause cleared");
  ASSERT_NE(closed, log.end()) << "the load closed the menu";
  EXPECT_NE(std::find_if(closed, log.end(), [](const std::string& line) { return line.rfind("GameClient: phase 5 (running)", 0) == 0; }),
            log.end())
      << "the saved battle runs again";
}

// The loaded battle is drawn whole: the field (the grass where it was before the save), the
// units, the house, the trees and the HUD, as `fieldrun` draws the same moment after its own load.
TEST_F(ProgramSaveLoadDX10Test, TheLoadedBattleIsDrawnAsFieldrunDrawsIt) {
  const std::optional<Picture> before = Shot("before.dds"), loaded = Shot("loaded.dds");
  const std::optional<Picture>& fieldruns = FieldrunsLoaded();
  ASSERT_TRUE(before && loaded && fieldruns);
  // The field, not the loading screen: the grass of the picture before the save is still there.
  const int grassBefore = before->Count(0, 0, 1024, 300, Grass);
  ASSERT_GT(grassBefore, 150000);
  EXPECT_GT(loaded->Count(0, 0, 1024, 300, Grass), grassBefore * 3 / 4);
  // Every pixel against `fieldrun`'s: the units, the flag, the house, the HUD's panels and minimap.
  const int unlike = loaded->UnlikeNear(*fieldruns, 16) + fieldruns->UnlikeNear(*loaded, 16);
  EXPECT_LT(unlike, 1024 * 768 / 50) << "pixels unlike fieldrun's (both ways)";
  std::printf("%d pixels unlike fieldrun's loaded frame\n", unlike);
}

// `fieldrun` saves the sample mission from the in-game menu; then each program, started at its
// main menu with that save in the user's save folder, loads it from the load page.
class ProgramSaveLoadAcrossTest : public test::PlayedMission {
 public:
  static void SetUpTestSuite() {
    namespace fs = std::filesystem;
    Play("battle +2000\n" + SaveFromTheMenu());
    const fs::path saves = fs::path(Folder()) / "home";
    fs::path save;
    for (const auto& entry : fs::recursive_directory_iterator(saves))
      if (entry.path().extension() == ".simple") save = entry.path();
    Saved() = !save.empty();
    const std::string copy = testing::TempDir() + "/dx10_across.simple";
    std::error_code error;
    if (Saved()) fs::copy_file(save, copy, fs::copy_options::overwrite_existing, error);
    fs::remove_all(Folder(), error);
    if (!Saved()) return;
    const std::string script = "wait btn_OnFrontLoad\nwindow btn_OnFrontLoad\n" + kClick + "frames 20\nwait sprIcon\n" +
                               "window sprIcon\nframes 2\n" + kClick + "frames 1\n" + kClick +
                               "frames 40\nbattle +500\nframes 40\nshot loaded.dds\n";
    const std::string startup = "profile set settings/tutorial/completed Done\nmain_menu_intro_movie_period 3600";
    for (const char* program : {"fieldrun", "fieldrun_DX10"}) {
      std::string failure;
      const std::string folder = MakeGameFolder(script, startup, From::Menu, failure, program);
      Runs().push_back({});
      Run& run = Runs().back();
      if (folder.empty()) continue;
      {
        const UserFolders user(folder);
        const fs::path into = fs::path(platform::DocumentsFolder()) / kv::kvString(kv::kProductText).ToUtf8() / "save";
        fs::create_directories(into);
        fs::copy_file(copy, into / "270101_120000.simple", error);
        test::ChildProcess child(folder + "/" + program, {"-cheats=1"}, test::ChildProcess::Redirects{});
        run.exit = child.Wait(std::chrono::seconds(240));
      }
      run.log = ReadLog(folder, program);
      std::ifstream in(folder + "/loaded.dds", std::ios::binary);
      std::stringstream bytes;
      bytes << in.rdbuf();
      const std::string text = bytes.str();
      auto image = platform::d3d9::ReadDds(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
      if (image && image->At(0, 0).size() == static_cast<size_t>(image->width) * image->height * 4) run.loaded = Picture{std::move(*image)};
      fs::remove_all(folder, error);
    }
    fs::remove(copy, error);
  }

 protected:
  struct Run {
    int exit = -1;
    std::vector<std::string> log;
    std::optional<Picture> loaded;
  };
  static std::vector<Run>& Runs() {
    static std::vector<Run> runs;
    return runs;
  }
  static bool& Saved() {
    static bool saved = false;
    return saved;
  }
};

TEST_F(ProgramSaveLoadAcrossTest, FieldrunsSaveLoadsInFieldrunDX10AndIsDrawnAlike) {
  ASSERT_TRUE(Saved()) << "fieldrun wrote its save";
  ASSERT_EQ(Runs().size(), 2u);
  for (const Run& run : Runs()) {
    EXPECT_EQ(run.exit, 0);
    for (const std::string& line : run.log) {
      EXPECT_NE(line.rfind("ERROR", 0), 0u) << line;
      EXPECT_EQ(line.find("MessageBox"), std::string::npos) << line;
    }
    EXPECT_NE(std::find_if(run.log.begin(), run.log.end(),
                           [](const std::string& line) { return line.rfind("GameClient: phase 5 (running)", 0) == 0; }),
              run.log.end())
        << "the saved battle runs";
  }
  ASSERT_TRUE(Runs()[0].loaded && Runs()[1].loaded);
  const Picture& fieldruns = *Runs()[0].loaded;
  const Picture& tens = *Runs()[1].loaded;
  EXPECT_GT(tens.Count(0, 0, 1024, 300, Grass), 150000) << "the field, not the loading screen";
  const int unlike = tens.UnlikeNear(fieldruns, 16) + fieldruns.UnlikeNear(tens, 16);
  EXPECT_LT(unlike, 1024 * 768 / 50) << "pixels unlike fieldrun's (both ways)";
  std::printf("%d pixels unlike fieldrun's load of its own save\n", unlike);
}

}  // namespace
