#pragma once
// The fixture of the program's picture tests: the program draws through OpenGL (llvmpipe where
// there is no display) into its screenshot. Every run is at a fixed frame rate (the console's
// "game fps 10": a frame is 100 ms of the battle's and the interface's clocks however long it
// takes to draw), so that a frame count is the same battle time on every machine and under any
// load: drawn freely, a loaded machine's last frame came before the HUD showed, or still showed
// the loading screen's fade. Each run takes tens of seconds in the sanitizer build.
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/D3D9/ImageCodec.h"
#include "tests/app/Main/ProgramRun.h"

namespace test {

class ProgramPictureFixture : public ProgramRun {
 protected:
  // The built sample's game folder, linked; or, with start-up console lines for the scenario
  // ("sample_field" unless named; one a line), its entries linked one by one beside a copy of
  // "main.xml" whose scenario ends its start-up lines with those.
  void LinkTheBuiltSample(const std::string& startupLine = "", const std::string& scenarioName = "sample_field") {
    namespace fs = std::filesystem;
    const fs::path bin(platform::ExecutableDirectory());
    const fs::path game = fs::canonical(bin / "game");
    fs::remove_all(m_folder + "/game");
    if (!fs::exists(m_folder + "/packages")) fs::create_directory_symlink(fs::canonical(bin / "packages"), m_folder + "/packages");
    fs::create_directories(m_folder + "/replay");
    if (startupLine.empty()) {
      fs::create_directory_symlink(game, m_folder + "/game");
      return;
    }
    fs::create_directories(m_folder + "/game");
    for (const fs::directory_entry& entry : fs::directory_iterator(game))
      if (entry.path().filename() != "main.xml") fs::create_symlink(entry.path(), m_folder + "/game/" + entry.path().filename().string());
    std::ostringstream text;
    text << std::ifstream(game / "main.xml", std::ios::binary).rdbuf();
    std::string xml = text.str();
    const size_t scenario = xml.find("<scenario name=\"" + scenarioName + "\">");
    const size_t end = scenario == std::string::npos ? scenario : xml.find("</startup>", scenario);
    ASSERT_NE(end, std::string::npos) << "the " << scenarioName << " scenario has start-up console lines";
    std::string lines;
    std::istringstream each(startupLine);
    for (std::string line; std::getline(each, line);) lines += "<console_cmd>" + line + "</console_cmd>\n";
    xml.insert(end, lines);
    Write("game/main.xml", xml);
  }
  // The last frame of a run of the sample battle (150 frames: 15 s of it), drawn (not recorded),
  // by the program of that name in the game folder, with console lines run before the battle
  // starts; the run's exit.
  int Picture(const std::string& shot, const std::string& program = "fieldrun", int frames = 150,
              const std::string& startup = "") {
    Write("autoexec.cfg", "game fps 10\n" + startup + "game start sample_field mode0=ai mode1=ai\nquit " +
                              std::to_string(frames) + "\n");
    test::ChildProcess run(m_folder + "/" + program, {"-cheats=1", "-screenshot=" + shot}, Redirects{});
    return run.Wait(kBattleLimit);
  }
  // The last frame of the sample mission played by a person (side 0 human), a 1024 x 768 picture,
  // into *shot, after that many frames of 100 ms. The mission opens with its 9 s scene behind the
  // movie border, the HUD hidden: the frames are well past it, so the top row shows the field,
  // not the border's black.
  // `program`: the program of that name in the game folder.
  void PlayTheMission(const std::string& file, int frames, std::optional<platform::d3d9::Image>* shot,
                      const std::string& program = "fieldrun") {
    Write("autoexec.cfg", "FANCY_MODE_TIME 3600\ngame fps 10\ngame start sample_mission mode0=human mode1=ai\nquit " +
                              std::to_string(frames) + "\n");
    test::ChildProcess run(m_folder + "/" + program, {"-cheats=1", "-screenshot=" + file}, Redirects{});
    ASSERT_EQ(run.Wait(kBattleLimit), 0);
    EXPECT_EQ(LogLines("ERROR"), Lines{});
    ASSERT_NO_FATAL_FAILURE(ReadScreen(file, shot));
    int border = 0;
    for (uint32_t x = 200; x < 900; x += 50) {
      const uint8_t* p = (*shot)->At(0, 0).data() + static_cast<size_t>(x) * 4;
      border += p[0] < 16 && p[1] < 16 && p[2] < 16 ? 1 : 0;
    }
    ASSERT_LT(border, 14) << "the opening scene's border is gone after " << frames << " frames";
  }
  // The shot into *shot: a whole 1024 x 768 picture (a fatal failure otherwise).
  void ReadScreen(const std::string& file, std::optional<platform::d3d9::Image>* shot) const {
    *shot = Read(file);
    ASSERT_TRUE(*shot);
    ASSERT_EQ((*shot)->width, 1024u);
    ASSERT_EQ((*shot)->height, 768u);
    ASSERT_EQ((*shot)->At(0, 0).size(), static_cast<size_t>((*shot)->width) * (*shot)->height * 4);
  }
  // Blue, green and red of the pixel at (x, y) of a shot's first picture.
  static std::array<int, 3> Pixel(const platform::d3d9::Image& shot, uint32_t x, uint32_t y) {
    const std::vector<uint8_t>& bytes = shot.At(0, 0);
    const size_t at = (static_cast<size_t>(y) * shot.width + x) * 4;
    return {bytes[at], bytes[at + 1], bytes[at + 2]};
  }
  std::optional<platform::d3d9::Image> Read(const std::string& shot) const {
    const std::string bytes = ReadFile(m_folder + "/" + shot);
    return platform::d3d9::ReadDds(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  }
};

}  // namespace test
