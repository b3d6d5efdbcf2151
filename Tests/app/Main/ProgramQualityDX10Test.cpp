// The in-game options' quality preset changed mid-battle, in `fieldrun_DX10` as in `fieldrun`: in
// the played sample mission the in-game menu's options set the quick quality to Low (shadows off,
// textures halved, the water's haze and reflection off), the battle plays on, then to Medium
// (shadows on again at 1024), then to High (shadows at 2048, full textures, the water's passes on,
// and 4 samples a pixel: a new device). After each the battle is drawn as `fieldrun` draws the same
// moment of its own run of the same script, with the house's and the trees' shadows on the grass
// once they are on again.
// (`fieldrun_DX10` kept the water's targets through the new texture quality, so its pond showed an
// old reflection where `fieldrun`'s shows none; on the new device it kept the effects compiled for
// the device that went and read freed memory in its next water pass, and its static bake found no
// depth buffer there and switched every shadow off.)
#include <array>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "tests/app/Main/PlayedMission.h"

namespace {

using Picture = test::PlayedMission::Picture;

const std::string kClick = "press left\nrelease left\n";

// Escape, the options item, the quick quality combo's arrow, the row at (700, y) of its list
// (Custom 174, High 187, Medium 200, Low 212), the menu's Continue; then half a second of battle.
std::string ChooseQuality(int row) {
  return "key 41 down\nkey 41 up\nframes 5\nwait btn_OnIngameOptions\nwindow btn_OnIngameOptions\n" + kClick +
         "frames 20\nwait q_edtGROption_Quality\nmouse 769 152\nframes 2\n" + kClick + "frames 5\nmouse 700 " +
         std::to_string(row) + "\nframes 2\n" + kClick + "frames 10\nwindow btn_OnIngameContinue\n" + kClick +
         "frames 10\nbattle +500\nframes 5\n";
}

// One preset: its row, the shot taken after it, whether the shadows are on, and how far a colour
// channel of a pixel may be from fieldrun's pixels around it. With 4 samples a pixel an edge's
// blend follows the samples it covers, and the half-pixel shift between the two interfaces moves
// it by up to half the edge's contrast: High's frame takes twice the single-sample tolerance.
struct Preset {
  int row;
  const char* shot;
  bool shadows;
  int tolerance;
};
constexpr std::array<Preset, 3> kPresets{{{212, "low.dds", false, 16}, {200, "medium.dds", true, 16},
                                          {187, "high.dds", true, 32}}};

std::string Script() {
  std::string script = "battle +2000\n";
  for (const Preset& preset : kPresets) script += ChooseQuality(preset.row) + "shot " + preset.shot + "\n";
  return script;
}

// Grass in shadow: green above red and blue, and dark.
bool ShadedGrass(const std::array<int, 3>& p) { return p[1] > p[0] + 5 && p[1] > p[2] + 5 && p[1] < 90; }
// Where the house and the two trees throw their shadows on the grass.
constexpr std::array<uint32_t, 4> kShadowArea{480, 250, 820, 420};

class ProgramQualityDX10Test : public test::PlayedMission {
 public:
  static void SetUpTestSuite() {
    // `fieldrun`'s run first: its pictures are kept, its game folder goes.
    Play(Script());
    for (const Preset& preset : kPresets) Fieldruns().push_back(Shot(preset.shot));
    std::error_code error;
    if (!Folder().empty()) std::filesystem::remove_all(Folder(), error);
    Play(Script(), "", From::Mission, {}, "fieldrun_DX10");
  }

 protected:
  static std::vector<std::optional<Picture>>& Fieldruns() {
    static std::vector<std::optional<Picture>> shots;
    return shots;
  }
  static int Shaded(const Picture& shot) {
    return shot.Count(kShadowArea[0], kShadowArea[1], kShadowArea[2], kShadowArea[3], ShadedGrass);
  }
};

TEST_F(ProgramQualityDX10Test, EveryPresetIsAppliedWithoutAnError) {
  EXPECT_EQ(LogLines("ERROR"), std::vector<std::string>{});
  EXPECT_EQ(LogLines("Error with Static Shadow Map"), std::vector<std::string>{}) << "no shadow switched off";
  const std::vector<std::string> modes = LogLines("Display mode:");
  ASSERT_FALSE(modes.empty());
  EXPECT_NE(modes.back().find("Multisampling = 4"), std::string::npos) << "High's device: " << modes.back();
}

// After each preset the field is drawn as `fieldrun` draws it: the units, the house, the trees,
// the water and the HUD, and the shadows of the house and the trees once they are on again.
TEST_F(ProgramQualityDX10Test, TheBattleAfterEachPresetIsDrawnAsFieldrunDrawsIt) {
  ASSERT_EQ(Fieldruns().size(), kPresets.size());
  for (size_t i = 0; i < kPresets.size(); ++i) {
    const Preset& preset = kPresets[i];
    SCOPED_TRACE(preset.shot);
    const std::optional<Picture> tens = Shot(preset.shot);
    const std::optional<Picture>& fieldruns = Fieldruns()[i];
    ASSERT_TRUE(tens && fieldruns);
    const int unlike = tens->UnlikeNear(*fieldruns, preset.tolerance) + fieldruns->UnlikeNear(*tens, preset.tolerance);
    EXPECT_LT(unlike, 1024 * 768 / 50) << "pixels unlike fieldrun's (both ways)";
    std::printf("%s: %d pixels unlike fieldrun's\n", preset.shot, unlike);
    if (!preset.shadows) continue;
    const int fieldrunsShade = Shaded(*fieldruns);
    ASSERT_GT(fieldrunsShade, 2000) << "fieldrun draws the shadows";
    EXPECT_GT(Shaded(*tens), fieldrunsShade * 3 / 4) << "the shadows are on again";
    EXPECT_LT(Shaded(*tens), fieldrunsShade * 4 / 3);
  }
}

}  // namespace
