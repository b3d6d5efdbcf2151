// The sample battle's frame drawn by both programs: `fieldrun` (Direct3D 9) and `fieldrun_DX10`
// (Direct3D 10) run the picture fixture's battle (ProgramPictureFixture.h) offscreen with the same
// console lines and save the same frame. The two screenshots agree by the golden rule of the
// drawn-frame tests (Tests/engine/dx9/FieldFrameGoldenTest.cpp, Tests/Platform/D3D9/GoldenImage.h):
// every colour channel within 10 of 255, except at most 1 % of the pixels. Each file says its
// channel order (the Direct3D 10 back buffer is red first). On a failure both frames and their
// difference are kept in the test's temporary folder.
//
// The two interfaces do not rasterise alike: Direct3D 9 takes a pixel's centre at whole
// coordinates, Direct3D 10 half a pixel further, so every edge of the Direct3D 10 frame (the
// models' outlines, the roads' sides, the pond's rim) lies up to a pixel aside; compared pixel by
// pixel they were 0.9 to 1.03 % of the frame, at the rule's limit. So a pixel of one frame agrees
// when a pixel of the other within one pixel of its place agrees with it by the rule: the shift of
// the pixel centre is forgiven, a missing model, a black texture or other light is not.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/app/Main/ProgramPictureFixture.h"

namespace {

namespace d3d = platform::d3d9;
namespace fs = std::filesystem;
using test::Lines;

// The golden rule of the drawn-frame tests.
constexpr int kTolerance = 10;          // per channel, of 255
constexpr double kOutlierShare = 0.01;  // of the pixels, that may differ by more
// A frame of the battle after the units stand on the field and before the first shot's effects.
constexpr int kFrame = 100;
// A frame of the sample mission with the HUD up, the opening scene over.
constexpr int kMissionFrame = 250;

// The screenshot's channel order, as its file gives it.
bool RedFirst(const d3d::Image& shot) {
  return shot.format == d3d::Format::A8B8G8R8 || shot.format == d3d::Format::X8B8G8R8;
}
bool BlueFirst(const d3d::Image& shot) {
  return shot.format == d3d::Format::A8R8G8B8 || shot.format == d3d::Format::X8R8G8B8;
}

// Red, green and blue of a pixel, in the channel order the file gives.
std::array<int, 3> Rgb(const d3d::Image& shot, size_t pixel) {
  const uint8_t* p = shot.At(0, 0).data() + pixel * 4;
  if (RedFirst(shot)) return {p[0], p[1], p[2]};
  return {p[2], p[1], p[0]};
}

int LargestChannelDifference(const d3d::Image& a, size_t pixelA, const d3d::Image& b, size_t pixelB) {
  const std::array<int, 3> p = Rgb(a, pixelA), q = Rgb(b, pixelB);
  int most = 0;
  for (size_t c = 0; c < 3; ++c) most = std::max(most, std::abs(p[c] - q[c]));
  return most;
}

// The smallest of the largest channel differences between a's pixel and b's pixels within one
// pixel of the same place (the half-pixel shift between the two rasterisers).
int NearestDifference(const d3d::Image& a, const d3d::Image& b, int x, int y) {
  int least = 255;
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const int bx = x + dx, by = y + dy;
      if (bx < 0 || by < 0 || bx >= static_cast<int>(b.width) || by >= static_cast<int>(b.height)) continue;
      least = std::min(least, LargestChannelDifference(a, static_cast<size_t>(y) * a.width + static_cast<size_t>(x), b,
                                                       static_cast<size_t>(by) * b.width + static_cast<size_t>(bx)));
    }
  }
  return least;
}

class ProgramDX10PictureTest : public test::ProgramPictureFixture {
 protected:
  void SetUp() override {
    ProgramPictureFixture::SetUp();
    const fs::path program = fs::path(platform::ExecutableDirectory()) / "fieldrun_DX10";
    std::error_code error;
    fs::create_hard_link(program, m_folder + "/fieldrun_DX10", error);
    if (error) fs::copy_file(program, m_folder + "/fieldrun_DX10");
  }

  // The frame `program` saves into `file`, a whole 1024 x 768 picture, and no error in its log.
  void Frame(const std::string& program, const std::string& file, std::optional<d3d::Image>* shot) {
    ASSERT_EQ(Picture(file, program, kFrame), 0) << program;
    std::vector<std::string> errors;
    std::ifstream log(m_folder + "/" + program + ".log", std::ios::binary);
    for (std::string line; std::getline(log, line);) {
      if (line.rfind("ERROR", 0) == 0) errors.push_back(line);
    }
    EXPECT_EQ(errors, Lines{}) << program;
    ASSERT_NO_FATAL_FAILURE(ReadScreen(file, shot));
    ASSERT_TRUE(RedFirst(**shot) || BlueFirst(**shot))
        << program << "'s screenshot has no 32-bit colour order the test knows";
  }

  // The sample mission's frame (250 frames, the HUD up) in both programs and the errors of
  // `fieldrun_DX10`'s log: played once for the tests that read it (a run takes about a minute in
  // the sanitizer build), again only after a failed play.
  struct MissionFrames {
    std::optional<d3d::Image> dx9, dx10;
    Lines errors10;
  };
  void PlayedMission(const MissionFrames** frames) {
    static std::optional<MissionFrames> played;
    if (!played) {
      ASSERT_NO_FATAL_FAILURE(LinkTheBuiltSample());
      MissionFrames made;
      ASSERT_NO_FATAL_FAILURE(PlayTheMission("mission9.dds", kMissionFrame, &made.dx9, "fieldrun"));
      ASSERT_NO_FATAL_FAILURE(PlayTheMission("mission10.dds", kMissionFrame, &made.dx10, "fieldrun_DX10"));
      std::ifstream log(m_folder + "/fieldrun_DX10.log", std::ios::binary);
      for (std::string line; std::getline(log, line);) {
        if (line.rfind("ERROR", 0) == 0) made.errors10.push_back(line);
      }
      played = std::move(made);
    }
    *frames = &*played;
  }
};

TEST_F(ProgramDX10PictureTest, BothProgramsDrawTheSampleBattlesFrameAlike) {
  // Both programs draw everything: trees, grass and shadows on, every pixel compared.
  ASSERT_NO_FATAL_FAILURE(LinkTheBuiltSample());
  std::optional<d3d::Image> dx9, dx10;
  ASSERT_NO_FATAL_FAILURE(Frame("fieldrun", "dx9.dds", &dx9));
  ASSERT_NO_FATAL_FAILURE(Frame("fieldrun_DX10", "dx10.dds", &dx10));
  // The sample's pictures drawn by both: the grass green and the crossing roads' sand, not the
  // black of a texture that failed to load.
  for (const d3d::Image* shot : {&*dx9, &*dx10}) {
    const std::array<int, 3> grass = Rgb(*shot, 100 * shot->width + 100);
    EXPECT_TRUE(grass[1] > grass[0] + 10 && grass[1] > grass[2] + 40) << grass[0] << " " << grass[1] << " " << grass[2];
    const std::array<int, 3> sand = Rgb(*shot, 600 * shot->width + 510);
    EXPECT_TRUE(sand[0] > 150 && sand[0] > sand[2] + 50) << sand[0] << " " << sand[1] << " " << sand[2];
    // The two trees behind the house, dark leaves and trunks over the bright grass (without them
    // the frames would still agree within the rule: the trees cover less than 1 % of the frame).
    struct Box {
      int x0, y0, x1, y1;
      size_t least;
    };
    for (const Box& box : {Box{590, 130, 690, 230, 2000}, Box{800, 100, 920, 310, 1000}}) {
      size_t dark = 0;
      for (int y = box.y0; y < box.y1; ++y) {
        for (int x = box.x0; x < box.x1; ++x) {
          const std::array<int, 3> p = Rgb(*shot, static_cast<size_t>(y) * shot->width + static_cast<size_t>(x));
          if (std::max({p[0], p[1], p[2]}) < 70) ++dark;
        }
      }
      EXPECT_GE(dark, box.least) << "the tree at " << box.x0 << ", " << box.y0;
    }
  }
  const size_t pixels = static_cast<size_t>(dx9->width) * dx9->height;
  size_t outliers = 0;
  int largest = 0;
  std::vector<uint8_t> difference(pixels * 4, 255);
  for (int y = 0; y < static_cast<int>(dx9->height); ++y) {
    for (int x = 0; x < static_cast<int>(dx9->width); ++x) {
      // Both ways: an edge that only one frame has is caught from that frame's side.
      const int most = std::max(NearestDifference(*dx9, *dx10, x, y), NearestDifference(*dx10, *dx9, x, y));
      largest = std::max(largest, most);
      if (most > kTolerance) ++outliers;
      const size_t i = static_cast<size_t>(y) * dx9->width + static_cast<size_t>(x);
      for (int c = 0; c < 3; ++c) difference[i * 4 + c] = static_cast<uint8_t>(std::min(most * 4, 255));
    }
  }
  const auto allowed = static_cast<size_t>(kOutlierShare * static_cast<double>(pixels));
  RecordProperty("outliers", static_cast<int>(outliers));
  RecordProperty("largest_difference", largest);
  std::printf("%zu of %zu pixels differ by more than %d (at most %zu may); the largest difference is %d\n", outliers, pixels,
              kTolerance, allowed, largest);
  if (outliers > allowed) {
    // The frames and their difference (each pixel's largest channel difference times four), kept
    // in the test's temporary folder.
    const fs::path kept = fs::path(testing::TempDir()) / "fieldrun_dx10_picture";
    std::error_code error;
    fs::create_directories(kept, error);
    for (const char* file : {"dx9.dds", "dx10.dds"}) fs::copy_file(m_folder + "/" + file, kept / file, fs::copy_options::overwrite_existing, error);
    d3d::Image shown = *dx9;
    shown.format = d3d::Format::A8R8G8B8;
    shown.images = {difference};
    const std::vector<uint8_t> bytes = d3d::WriteDds(shown);
    std::ofstream((kept / "difference.dds").string(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ADD_FAILURE() << outliers << " of " << pixels << " pixels differ by more than " << kTolerance << " (at most "
                  << allowed << " may; the largest difference is " << largest << "); the frames and their difference are in "
                  << kept.string();
  }
}

// The overlays with shaders of their own, in the sample mission's frame: the red-and-white border
// of the playable zone (its vertex shader fades the strip with the distance) and the control
// point's ring (its pixel shader paints the holder's colour, green here). `fieldrun_DX10` drew
// both with the overlays' common shaders: the border's colour then carried its fade distances
// (nothing showed) and the ring stayed white.
TEST_F(ProgramDX10PictureTest, BothProgramsDrawTheOverlaysWithShadersOfTheirOwn) {
  struct Counts {
    size_t red = 0;    // the border's red stripes, anywhere
    size_t green = 0;  // the ring's green, in its box around the crossroads
  };
  const auto count = [](const d3d::Image& shot) {
    Counts counts;
    for (uint32_t y = 0; y < shot.height; ++y) {
      for (uint32_t x = 0; x < shot.width; ++x) {
        const std::array<int, 3> p = Rgb(shot, static_cast<size_t>(y) * shot.width + x);
        if (p[0] > 180 && p[1] < 90 && p[2] < 90) ++counts.red;
        if (x >= 400 && x < 620 && y >= 470 && y < 640 && p[1] > p[0] + 25 && p[1] > p[2] + 25 && p[1] > 150)
          ++counts.green;
      }
    }
    return counts;
  };
  const MissionFrames* frames = nullptr;
  ASSERT_NO_FATAL_FAILURE(PlayedMission(&frames));
  EXPECT_EQ(frames->errors10, Lines{}) << "fieldrun_DX10";
  const Counts drawn = count(*frames->dx9), drawn10 = count(*frames->dx10);
  // fieldrun: about 6,400 red and 13,500 green pixels; fieldrun_DX10 before: 71 and 16.
  ASSERT_GT(drawn.red, 2000u);
  ASSERT_GT(drawn.green, 3000u);
  EXPECT_GT(drawn10.red, drawn.red / 2) << "the border's stripes";
  EXPECT_GT(drawn10.green, drawn.green / 2) << "the ring's colour";
}

// The trees' shadows in the sample mission's frame: the sun's shadow map takes the trees'
// billboards (the forest's shadow pass), and the ground and the house's roof read it. The oak left
// of the house throws its shadow on the grass towards the flag, the tree right of the house on the
// grass beside it and on the roof. `fieldrun_DX10` drew none: its forest effect had no shadow
// techniques, so the shadow pass drew nothing into the map and every receiver read it as lit.
TEST_F(ProgramDX10PictureTest, BothProgramsDrawTheTreesShadowsOnTheGroundAndTheRoof) {
  const MissionFrames* frames = nullptr;
  ASSERT_NO_FATAL_FAILURE(PlayedMission(&frames));
  struct Region {
    const char* name;
    int x0, y0, x1, y1;
    bool grass;  // shaded grass (green above red and blue, green below 110); else near black
    size_t least;
  };
  const Region regions[] = {
      {"the oak's shadow on the grass", 500, 290, 660, 360, true, 1000},
      {"the right tree's shadow on the grass", 740, 340, 810, 395, true, 300},
      {"the right tree's shadow on the roof", 680, 290, 775, 335, false, 600},
  };
  const auto shaded = [](const d3d::Image& shot, const Region& region) {
    size_t count = 0;
    for (int y = region.y0; y < region.y1; ++y) {
      for (int x = region.x0; x < region.x1; ++x) {
        const std::array<int, 3> p = Rgb(shot, static_cast<size_t>(y) * shot.width + static_cast<size_t>(x));
        count += region.grass ? (p[1] > p[0] && p[1] > p[2] && p[1] < 110) : (std::max({p[0], p[1], p[2]}) < 60);
      }
    }
    return count;
  };
  for (const Region& region : regions) {
    // fieldrun: about 2,100, 700 and 1,400 pixels; fieldrun_DX10 before: 125, 2 and 57.
    const size_t drawn = shaded(*frames->dx9, region), drawn10 = shaded(*frames->dx10, region);
    ASSERT_GT(drawn, region.least) << region.name;
    EXPECT_GT(drawn10, drawn * 3 / 4) << region.name;
    EXPECT_LT(drawn10, drawn * 5 / 4) << region.name;
  }
}

}  // namespace
