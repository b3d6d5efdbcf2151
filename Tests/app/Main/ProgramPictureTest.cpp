// The sample battle drawn by the program through OpenGL (llvmpipe where there is no display):
// 600 frames with the display's commands, and again with every display command dropped
// (`ignore_all_dsp_commands 1`); the two last frames differ on more than 1 % of their pixels, and
// the run with the display writes no error record and ends with 0. The dropped commands include
// the scene's set-up, so the second frame shows no field either: the difference is the battle's
// whole display, not its units alone. Each run takes tens of seconds in the sanitizer build.
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/D3D9/ImageCodec.h"
#include "tests/app/Main/ProgramRun.h"

namespace {

using test::Lines;
namespace fs = std::filesystem;

class ProgramPictureTest : public test::ProgramRun {
 protected:
  void LinkTheBuiltSample() {
    const fs::path bin(platform::ExecutableDirectory());
    fs::remove_all(m_folder + "/game");
    fs::create_directory_symlink(fs::canonical(bin / "game"), m_folder + "/game");
    fs::create_directory_symlink(fs::canonical(bin / "packages"), m_folder + "/packages");
    fs::create_directories(m_folder + "/replay");
  }
  // The last frame of a 600-frame run of the sample battle, drawn (not recorded); the run's exit.
  int Picture(const std::string& before, const std::string& shot) {
    Write("autoexec.cfg", before + "game start sample_field mode0=ai mode1=ai\nquit 600\n");
    test::ChildProcess program(m_folder + "/fieldrun", {"-cheats=1", "-screenshot=" + shot}, Redirects{});
    return program.Wait(std::chrono::seconds(240));
  }
  std::optional<platform::d3d9::Image> Read(const std::string& shot) const {
    const std::string bytes = ReadFile(m_folder + "/" + shot);
    return platform::d3d9::ReadDds(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  }
};

TEST_F(ProgramPictureTest, TheSampleBattleDrawnDiffersFromTheSameRunWithoutItsDisplayCommands) {
  LinkTheBuiltSample();
  ASSERT_EQ(Picture("", "shown.dds"), 0);
  EXPECT_EQ(LogLines("ERROR"), Lines{});
  EXPECT_EQ(LogLines("GameClient: phase 5 (running)").size(), 1u);
  ASSERT_EQ(Picture("ignore_all_dsp_commands 1\n", "ignored.dds"), 0);

  const std::optional<platform::d3d9::Image> shown = Read("shown.dds");
  const std::optional<platform::d3d9::Image> ignored = Read("ignored.dds");
  ASSERT_TRUE(shown && ignored);
  ASSERT_EQ(shown->width, ignored->width);
  ASSERT_EQ(shown->height, ignored->height);
  const std::vector<uint8_t>& a = shown->At(0, 0);
  const std::vector<uint8_t>& b = ignored->At(0, 0);
  ASSERT_EQ(a.size(), b.size());
  const size_t pixels = static_cast<size_t>(shown->width) * shown->height;
  ASSERT_EQ(a.size(), pixels * 4) << "32-bit pixels";
  size_t differing = 0;
  for (size_t i = 0; i < a.size(); i += 4) differing += (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) ? 1 : 0;
  EXPECT_GE(differing * 100, pixels) << differing << " of " << pixels << " pixels differ";
}

}  // namespace
