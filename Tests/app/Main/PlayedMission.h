#pragma once
// test::PlayedMission: the sample mission played as a person by the real program, drawn offscreen
// through OpenGL, with input given between frames by an input script (the console command
// "input_script", ui/Tools/UIInputScript.h, which lists the steps). One run serves a whole test
// suite: the suite's script plays once, in SetUpTestSuite, and takes the screenshots its tests
// read; each test then probes pixels of a shot and reads the steps' "input_script: ..." records.
//
// Use:
//   class MyTest : public test::PlayedMission {
//    public:
//     static void SetUpTestSuite() {
//       Play("window switchMarkers0\npress left\nrelease left\nframes 10\nmarkers\nshot markers.dds\n");
//     }
//   };
//   TEST_F(MyTest, ...) { auto shot = Shot("markers.dds"); ... shot->Pixel(x, y) ... Records("marker") ... }
// The script starts once the player's HUD shows (after the mission's opening scene; with
// From::BattleStart in the battle's first frame, inside the scene; with From::Menu at once, on the
// main menu, no battle started) and ends the program after its last step. The start-up lines
// (Play's second argument) come before the battle
// starts ("set dev_gui 1", console variables). Pixels are in the 1024 x 768 picture; the
// interface's 1280-wide space is drawn at 0.8.
// The program runs at a fixed frame rate of 10 (the console's "game fps 10"): a frame is 100 ms of
// battle and of the interface's clock, so "frames 10" is one second of the battle.
// The run takes about half a minute in the sanitizer build. Without an OpenGL context the program
// only records its draws: the tests are skipped then (failed with CI=true).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/D3D9/GL/GlContext.h"
#include "platform/D3D9/ImageCodec.h"
#include "platform/System/Files.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/ScopedEnvironment.h"

namespace test {

class PlayedMission : public testing::Test {
 public:
  // A screenshot the script took, four bytes a pixel: blue, green, red, alpha, or red first
  // (the Direct3D 10 program's back buffer), as the file says.
  struct Picture {
    platform::d3d9::Image image;
    uint32_t Width() const { return image.width; }
    uint32_t Height() const { return image.height; }
    // Red, green, blue at (x, y).
    std::array<int, 3> Pixel(uint32_t x, uint32_t y) const {
      const std::vector<uint8_t>& bytes = image.At(0, 0);
      const size_t at = (static_cast<size_t>(y) * image.width + x) * 4;
      if (image.format == platform::d3d9::Format::A8B8G8R8) return {bytes[at], bytes[at + 1], bytes[at + 2]};
      return {bytes[at + 2], bytes[at + 1], bytes[at]};
    }
    // The pixels of the rectangle [left, right) x [top, bottom) whose colour the test accepts.
    template <typename Accept>
    int Count(uint32_t left, uint32_t top, uint32_t right, uint32_t bottom, Accept accept) const {
      int count = 0;
      for (uint32_t y = top; y < bottom && y < image.height; ++y)
        for (uint32_t x = left; x < right && x < image.width; ++x) count += accept(Pixel(x, y)) ? 1 : 0;
      return count;
    }
    // The pixels (the border row aside) for which no pixel of `other` within one pixel of the
    // place has every colour channel within `by`: the Direct3D 10 pixel centre lies half a pixel
    // aside, so the two programs' edges are forgiven a pixel, and nothing else.
    int UnlikeNear(const Picture& other, int by) const {
      int count = 0;
      for (uint32_t y = 1; y + 1 < Height() && y + 1 < other.Height(); ++y)
        for (uint32_t x = 1; x + 1 < Width() && x + 1 < other.Width(); ++x) {
          const auto p = Pixel(x, y);
          bool near = false;
          for (uint32_t dy = 0; dy < 3 && !near; ++dy)
            for (uint32_t dx = 0; dx < 3 && !near; ++dx) {
              const auto q = other.Pixel(x + dx - 1, y + dy - 1);
              near = std::abs(p[0] - q[0]) <= by && std::abs(p[1] - q[1]) <= by && std::abs(p[2] - q[2]) <= by;
            }
          count += near ? 0 : 1;
        }
      return count;
    }
  };

  // A screenshot file a script's "shot" step wrote (DDS, four bytes a pixel); nullopt for a
  // missing or unreadable one.
  static std::optional<Picture> ReadPicture(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string text = bytes.str();
    auto image = platform::d3d9::ReadDds(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    if (!image || image->At(0, 0).size() != static_cast<size_t>(image->width) * image->height * 4) return std::nullopt;
    return Picture{std::move(*image)};
  }

  // Where the script begins: in the sample mission once the player's HUD shows, with the battle's
  // first frame (inside the opening scene), or at the main menu the program shows without
  // "game start" (the script then drives the menus itself).
  enum class From { Mission, BattleStart, Menu };
  // Plays the script (input steps, one a line) in a fresh game folder; `startup` are console
  // lines run before the battle starts; `switches` are the program's besides -cheats=1 (switches
  // that name "-console=1" stand in its place: the console's switch alone leaves the network
  // pages open, which the cheats close);
  // `executable` the program run (`fieldrun` or `fieldrun_DX10`); `prepare`, when given, changes
  // the game folder before the run (an empty result, or the failure). Sets the suite's outcome,
  // which SetUp checks.
  static void Play(const std::string& script, const std::string& startup = "", From from = From::Mission,
                   const std::vector<std::string>& switches = {}, const std::string& executable = "fieldrun",
                   const std::function<std::string(const std::string& folder)>& prepare = {}) {
    State& state = Shared();
    state = State{};
    std::string why;
    if (!platform::d3d9::gl::GlContext::CreateOffscreen(why)) {
      state.skip = "no offscreen OpenGL context: " + why;
      return;
    }
    state.folder = MakeGameFolder(script, startup, from, state.failure, executable);
    if (state.folder.empty()) return;
    if (prepare) state.failure = prepare(state.folder);
    if (!state.failure.empty()) return;
    {
      const UserFolders user(state.folder);
      const bool console = std::find(switches.begin(), switches.end(), "-console=1") != switches.end();
      std::vector<std::string> arguments;
      if (!console) arguments.push_back("-cheats=1");
      arguments.insert(arguments.end(), switches.begin(), switches.end());
      test::ChildProcess program(state.folder + "/" + executable, arguments, test::ChildProcess::Redirects{});
      state.exit = program.Wait(std::chrono::seconds(240));
    }
    state.log = ReadLog(state.folder, executable);
  }

  // A fresh game folder for one run of the script: the program and its files linked in, its
  // start-up lines and the script written. Empty, with `failure` set, when it cannot be made.
  static std::string MakeGameFolder(const std::string& script, const std::string& startup, From from,
                                    std::string& failure, const std::string& executable = "fieldrun") {
    namespace fs = std::filesystem;
    const fs::path bin(platform::ExecutableDirectory());
    std::string pattern = (fs::path(testing::TempDir()) / "played_mission_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      failure = "cannot make a game folder";
      return {};
    }
    const std::string folder = pattern;
    fs::create_directories(folder + "/replay");
    for (const char* entry : {"game", "packages", "PackageSources"})
      fs::create_directory_symlink(fs::canonical(bin / entry), folder + "/" + entry);
    std::error_code error;
    fs::create_hard_link(bin / executable, folder + "/" + executable, error);
    if (error) fs::copy_file(bin / executable, folder + "/" + executable);
    // Without input the cinematic camera would take over after FANCY_MODE_TIME seconds. Every
    // frame moves the clocks (the battle's, the interface's) by a tenth of a second, however long
    // it takes to draw: the script's frames then give the same battle on every machine and load.
    std::ofstream(folder + "/autoexec.cfg", std::ios::binary)
        << "FANCY_MODE_TIME 3600\ngame fps 10\n" << startup
        << (from != From::Menu ? "\ngame start sample_mission mode0=human mode1=ai\n" : "\n")
        << "input_script played.txt\n";
    std::ofstream(folder + "/played.txt", std::ios::binary)
        << (from == From::Mission ? "battle 0\n" : "") << script << "\nquit\n";
    return folder;
  }

  // While it lives, the program's user folders are the game folder's own: its home and, with its
  // runtime folder, its single-instance lock, so that played runs of other suites (CTest runs
  // them side by side) do not find the program "already running". A program started meanwhile
  // keeps them.
  class UserFolders {
   public:
    explicit UserFolders(const std::string& folder) {
      namespace fs = std::filesystem;
      const std::string home = folder + "/home";
      const std::pair<const char*, std::string> folders[] = {
          {"HOME", home},
          {"XDG_CONFIG_HOME", home + "/.config"},
          {"XDG_DATA_HOME", home + "/.local/share"},
          {"XDG_STATE_HOME", home + "/.local/state"},
          {"XDG_CACHE_HOME", home + "/.cache"},
          {"XDG_RUNTIME_DIR", home + "/run"}};
      for (const auto& [name, path] : folders) {
        fs::create_directories(path);
        m_environment.Set(name, path);
      }
      fs::permissions(home + "/run", fs::perms::owner_all, fs::perm_options::replace);
    }

   private:
    ScopedEnvironment m_environment;
  };

  // The lines of a run's log ("<program>.log" in its game folder).
  static std::vector<std::string> ReadLog(const std::string& folder, const std::string& executable = "fieldrun") {
    std::vector<std::string> lines;
    std::ifstream in(folder + "/" + executable + ".log", std::ios::binary);
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    return lines;
  }

  static void TearDownTestSuite() {
    std::error_code error;
    if (!Shared().folder.empty()) std::filesystem::remove_all(Shared().folder, error);
  }

 protected:
  void SetUp() override {
    const State& state = Shared();
    if (!state.skip.empty()) {
      const char* ci = std::getenv("CI");
      if (ci != nullptr && std::string(ci) == "true") FAIL() << "CI=true and " << state.skip;
      GTEST_SKIP() << state.skip;
    }
    ASSERT_TRUE(state.failure.empty()) << state.failure;
    ASSERT_EQ(state.exit, 0) << "the program's exit";
  }

  // The screenshot the script's step "shot <name>" took.
  static std::optional<Picture> Shot(const std::string& name) { return ReadPicture(Shared().folder + "/" + name); }

  // The run's game folder: the program's files, the script's shots, "home" (the user's folders).
  // The rectangle the script's first "window <name>" step logged, in the picture's pixels (a
  // failure when there is none).
  static std::array<int, 4> WindowRect(const std::string& name) {
    const std::vector<std::string> records = Records("window " + name + " at");
    std::array<int, 4> r{};
    if (records.empty() ||
        std::sscanf(records[0].c_str(), ("window " + name + " at %d,%d,%d,%d").c_str(), &r[0], &r[1], &r[2], &r[3]) != 4)
      ADD_FAILURE() << "no record of window " << name;
    return r;
  }
  static const std::string& Folder() { return Shared().folder; }

  // The run's log lines that begin with the prefix.
  static std::vector<std::string> LogLines(const std::string& prefix) {
    std::vector<std::string> lines;
    for (const std::string& line : Shared().log)
      if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    return lines;
  }
  // The script's records of a step ("marker", "point own 0", "text lblInfo", ...), the prefix
  // "input_script: <step>" taken off.
  static std::vector<std::string> Records(const std::string& step) {
    std::vector<std::string> records;
    for (const std::string& line : LogLines("input_script: " + step)) records.push_back(line.substr(14));
    return records;
  }

  // An order the game client scheduled, from its log line "GameClient: order class
  // logic::cmd::control::<name> at game time <ms>; companies <ids>; ...": the class's own name,
  // the stamp and the "; "-separated parts after it.
  struct ScheduledOrder {
    std::string name;
    int time = -1;
    std::vector<std::string> parts;
    // The text after "<key> " of the first part that begins so, or nullopt.
    std::optional<std::string> Part(const std::string& key) const {
      for (const std::string& part : parts)
        if (part.rfind(key + " ", 0) == 0) return part.substr(key.size() + 1);
      return std::nullopt;
    }
    // The ids of a part that lists them ("companies", "enemies"); empty without it.
    std::vector<int> Ids(const std::string& key) const {
      std::vector<int> ids;
      std::istringstream words(Part(key).value_or(""));
      for (int id = 0; words >> id;) ids.push_back(id);
      return ids;
    }
  };
  // The scheduled orders of that class (every class for ""), in the log's order.
  static std::vector<ScheduledOrder> ScheduledOrders(const std::string& name = "") {
    const std::string prefix = "GameClient: order class logic::cmd::control::";
    std::vector<ScheduledOrder> orders;
    for (const std::string& line : LogLines(prefix + name)) {
      ScheduledOrder order;
      const size_t at = line.find(" at game time ", prefix.size());
      if (at == std::string::npos) continue;
      order.name = line.substr(prefix.size(), at - prefix.size());
      if (!name.empty() && order.name != name) continue;
      std::string rest = line.substr(at + 14);
      size_t end = rest.find("; ");
      if (std::sscanf(rest.substr(0, end).c_str(), "%d", &order.time) != 1) continue;
      while (end != std::string::npos) {
        rest = rest.substr(end + 2);
        end = rest.find("; ");
        order.parts.push_back(rest.substr(0, end));
      }
      orders.push_back(std::move(order));
    }
    return orders;
  }

  // The companies of the script's n-th "markers" step (0 first), each with its projected point:
  // a company already listed starts the next step's list.
  struct Marked {
    int company, x, y;
    bool own;
  };
  static std::vector<Marked> MarkersOfStep(int n) {
    std::vector<Marked> step;
    int seen = -1;
    std::set<int> companies;
    for (const std::string& record : Records("marker")) {
      Marked m{};
      char kind[8] = {};
      if (std::sscanf(record.c_str(), "marker company %d combatant %*d %7s at %d,%d", &m.company, kind, &m.x, &m.y) != 4)
        continue;
      if (seen < 0 || companies.count(m.company) != 0) {
        ++seen;
        companies.clear();
      }
      companies.insert(m.company);
      m.own = std::string(kind) == "own";
      if (seen == n) step.push_back(m);
    }
    return step;
  }

 private:
  struct State {
    std::string folder;
    std::string skip;
    std::string failure;
    int exit = -1;
    std::vector<std::string> log;
  };
  static State& Shared() {
    static State state;
    return state;
  }
};

}  // namespace test
