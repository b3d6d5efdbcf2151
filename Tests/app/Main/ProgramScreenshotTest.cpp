// Print Screen in the played sample battle (test::PlayedMission): the key pressed at the window
// runs the sample's binding "tools sshot make", which writes one TGA shot into a folder named
// after the local minute in the "screenshots" mount (the user's documents); its pixels are the
// battle's frame, as the script's own shots of the frames around the key show it.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <span>
#include <string>
#include <vector>

#include "platform/D3D9/ImageCodec.h"
#include "tests/app/Main/PlayedMission.h"

namespace {

namespace fs = std::filesystem;

class ProgramScreenshotTest : public test::PlayedMission {
 public:
  static void SetUpTestSuite() {
    // SDL's scancode of Print Screen is 70. The script's shots are the frames before and after
    // the one the key is read in.
    Play("frames 20\nstill\nshot before.dds\nkey 70 down\nframes 1\nkey 70 up\nshot after.dds\n");
  }

 protected:
  // Every file below the run's home, as paths relative to it.
  static std::vector<std::string> HomeFiles() {
    std::vector<std::string> files;
    const fs::path home = fs::path(Folder()) / "home";
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(home, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
      if (it->is_regular_file()) files.push_back(fs::relative(it->path(), home).string());
    }
    return files;
  }
  // The pixels of the shot (blue, green, red per pixel, rows top first) whose colours differ from
  // the picture's (the same size) by more than the tolerance.
  static int Differing(const platform::d3d9::Image& shot, const Picture& b, int tolerance) {
    const std::vector<uint8_t>& bytes = shot.At(0, 0);
    const size_t step = bytes.size() / (static_cast<size_t>(shot.width) * shot.height);
    int count = 0;
    for (uint32_t y = 0; y < shot.height; ++y)
      for (uint32_t x = 0; x < shot.width; ++x) {
        const size_t at = (static_cast<size_t>(y) * shot.width + x) * step;
        const std::array<int, 3> p{bytes[at + 2], bytes[at + 1], bytes[at]};
        const auto q = b.Pixel(x, y);
        for (int c = 0; c < 3; ++c) {
          if (std::abs(p[c] - q[c]) > tolerance) {
            ++count;
            break;
          }
        }
      }
    return count;
  }
};

TEST_F(ProgramScreenshotTest, PrintScreenWritesTheFrameIntoTheMinutesFolderOfTheScreenshotsMount) {
  std::vector<std::string> shots;
  for (const std::string& file : HomeFiles())
    if (file.find("/screenshots/") != std::string::npos) shots.push_back(file);
  ASSERT_EQ(shots.size(), 1u) << "one shot for one press";
  // "<documents>/<application>/screenshots/yy.mm.dd hh.mm/scr00000000.tga"
  EXPECT_TRUE(std::regex_search(shots[0], std::regex("/screenshots/[0-9]{2}\\.[0-9]{2}\\.[0-9]{2} [0-9]{2}\\.[0-9]{2}/"
                                                     "scr00000000\\.tga$")))
      << shots[0];

  std::ifstream in(fs::path(Folder()) / "home" / shots[0], std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::optional<platform::d3d9::Image> tga = platform::d3d9::ReadTga(std::span<const uint8_t>(bytes));
  ASSERT_TRUE(tga);
  ASSERT_EQ(tga->width, 1024u);
  ASSERT_EQ(tga->height, 768u);
  ASSERT_EQ(tga->At(0, 0).size(), 1024u * 768u * 3u) << "true colour, 24 bits a pixel";
  const auto before = Shot("before.dds");
  const auto after = Shot("after.dds");
  ASSERT_TRUE(before);
  ASSERT_TRUE(after);
  const int fromBefore = Differing(*tga, *before, 8), fromAfter = Differing(*tga, *after, 8);
  EXPECT_LT(std::min(fromBefore, fromAfter), 1024 * 768 / 50)
      << "the battle's frame, not another picture: pixels off the frame before " << fromBefore << ", after "
      << fromAfter;
}

// The display's commands dropped for three frames (`ignore_all_dsp_commands 1`, then 0) while
// the battle runs, and a shot taken after: the commands dropped held their units' channels, and
// the next command to take one interrupted the deleted holder (the program ended with SIGSEGV
// within two seconds). The battle plays on for five seconds, with a shot, and ends normally.
class ProgramIgnoredCommandsTest : public test::PlayedMission {
 public:
  static void SetUpTestSuite() {
    Play("frames 20\nconsole ignore_all_dsp_commands 1\nframes 3\nconsole ignore_all_dsp_commands 0\n"
         "frames 20\nshot dropped.dds\nframes 30\n");
  }
};

TEST_F(ProgramIgnoredCommandsTest, CommandsDroppedForThreeFramesLeaveABattleThatPlaysOn) {
  // SetUp checked the exit (0).
  EXPECT_EQ(Records("shot dropped.dds").size(), 1u);
  EXPECT_EQ(LogLines("ERROR"), std::vector<std::string>{});
  EXPECT_TRUE(Shot("dropped.dds"));
}

}  // namespace
