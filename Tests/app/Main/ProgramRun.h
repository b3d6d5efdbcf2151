#pragma once
// The real program, started headless on a small game folder of each test's own: the fixture the
// program-run test binaries share (start-up, console, signals), with the boot and shutdown orders
// a whole run logs. The runs are split over several binaries so that their whole and shuffled
// runs go side by side.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDataManager.h"
#include "platform/System/Files.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/TempHome.h"


namespace test {


using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

inline const Lines kBootOrder = {
    "[Boot] kv::kvDataManager - Ok",    "[Boot] kv::kvResourceManager - Ok", "[Boot] kv::kvEventManager - Ok",
    "[Boot] app::Profile - Ok",         "[Boot] crv::EngineSubsystem - Ok",  "[Boot] app::CameraHandler - Ok",
    "[Boot] app::ShortcutManager - Ok", "[Boot] app::MainProcess - Ok",      "[Boot] SoundSystem - Ok",
    "[Boot] UIInGameScreens - Ok",      "[Boot] app::AppGUISubsystem - Ok",  "[Boot] app::HttpClient - Ok",
    "[Boot] app::Lightfx - Ok",         "[Boot] crv::ParticlesSubsystem - Ok", "[Boot] dsp::InterfaceGraphic - Ok",
    "[Boot] dsp::CmdDispatcher - Ok",   "[Boot] gs::Engine - Ok",            "[Boot] hrxTransport - Ok",
    "[Boot] logic::MainProcess - Ok",   "[Boot] logic::ReplayManager - Ok",
};

// Dependants before their prerequisites, the greatest name first among the rest.
inline const Lines kShutdownOrder = {
    "[Shutdown] logic::ReplayManager - Ok", "[Shutdown] logic::MainProcess - Ok",
    "[Shutdown] app::AppGUISubsystem - Ok", "[Shutdown] SoundSystem - Ok",
    "[Shutdown] dsp::CmdDispatcher - Ok",   "[Shutdown] dsp::InterfaceGraphic - Ok",
    "[Shutdown] hrxTransport - Ok",         "[Shutdown] app::MainProcess - Ok",
    "[Shutdown] app::ShortcutManager - Ok", "[Shutdown] app::CameraHandler - Ok",
    "[Shutdown] crv::ParticlesSubsystem - Ok", "[Shutdown] crv::EngineSubsystem - Ok",
    "[Shutdown] gs::Engine - Ok",           "[Shutdown] app::Profile - Ok",
    "[Shutdown] kv::kvResourceManager - Ok", "[Shutdown] app::HttpClient - Ok",
    "[Shutdown] kv::kvEventManager - Ok",   "[Shutdown] kv::kvDataManager - Ok",
    "[Shutdown] app::Lightfx - Ok",         "[Shutdown] UIInGameScreens - Ok",
};

// A game folder in the temporary home with its own link to the program, so runs of several tests
// at once keep their logs and locks apart.
class ProgramRun : public TempHomeTest {
 protected:
  // The program a derived fixture runs (default `fieldrun`), and whether its runs draw to the
  // recorder (default) or through the executor choice the program makes itself.
  explicit ProgramRun(std::string program = "fieldrun", bool recorder = true)
      : m_program(std::move(program)), m_recorder(recorder) {}

  void SetUp() override {
    TempHomeTest::SetUp();
    m_folder = InHome("game_folder");
    fs::create_directories(m_folder + "/game");
    fs::create_directories(m_folder + "/data/local");
    const fs::path program = fs::path(platform::ExecutableDirectory()) / m_program;
    std::error_code error;
    fs::create_hard_link(program, m_folder + "/" + m_program, error);
    if (error) fs::copy_file(program, m_folder + "/" + m_program);
    Write("game/rm_data.xml",
          "<root>\n"
          "  <game mount_type=\"file\" mount_path=\"%WORKDIR%/game\"/>\n"
          "  <data mount_type=\"file\" mount_path=\"%WORKDIR%/data\"/>\n"
          "</root>\n");
    Write("game/main.xml",
          "<root><default_settings><settings><application><content_id/></application>"
          "<sound><channels>64</channels></sound></settings></default_settings></root>");
    // With the Internet page's status line, which the main menu's content update fills at start,
    // and the option lists and the credits title of the pages the menu, shown at start, fills.
    Write("data/local/texts.txt",
          "APP_LANG\ten\nMSG_APP_ALREADY_STARTED\tThe game runs already.\nMSG_WARNING_CAPTION\tWarning\n"
          "MSG_GAMESPY_GSIACUnavailable\tOnline play is not available.\n"
          "MISSION_DIFFICULTY_LOW\tEasy\nMISSION_DIFFICULTY_MEDIUM\tNormal\nMISSION_DIFFICULTY_HIGH\tHard\n"
          "MISSION_RESOURCES_QUANTITY_LOW\tLow\nMISSION_RESOURCES_QUANTITY_MEDIUM\tMedium\n"
          "MISSION_RESOURCES_QUANTITY_HIGH\tHigh\nMISSION_RESOURCES_INCREASE_LOW\tSlow\n"
          "MISSION_RESOURCES_INCREASE_MEDIUM\tNormal\nMISSION_RESOURCES_INCREASE_HIGH\tFast\n"
          "MISSION_VICTORY_ANNIHILATION\tAnnihilation\nMISSION_VICTORY_CONTROLPOINTS\tControl points\n"
          "MISSION_VICTORY_CAPTURE_OR_ANNIHILATION\tCapture or annihilation\n"
          "MISSION_VICTORY_CAPTURE_AND_ANNIHILATION\tCapture and annihilation\nCREDITS_TITLE\tFieldrun\n"
          // The options screen's lists, which its video, sound and controls panes fill at start.
          "SND_OPTION_SYSTEM_DISABLED\tOff\nSND_OPTION_SYSTEM_ENABLED\tOn\nSND_OPTION_DEVICE_NOT_FOUND\tNo sound device\n"
          "OPTION_GR_DEFAULT\tDefault\nOPTION_GR_ENABLED\tOn\nOPTION_GR_DISABLED\tOff\nOPTION_GR_CUSTOM\tCustom\n"
          "OPTION_GR_HIGH\tHigh\nOPTION_GR_MEDIUM\tMedium\nOPTION_GR_LOW\tLow\nOPTION_GR_NONE\tNone\n"
          "GC_OPTION_ON\tOn\nGC_OPTION_OFF\tOff\nGC_OPTION_LEFT\tLeft\nGC_OPTION_RIGHT\tRight\n"
          "GC_OPTION_ROTATE\tRotate\nGC_OPTION_MOVE\tMove\nGC_OPTION_NICHT\tNo\nGC_OPTION_YEP\tYes\n"
          "GC_OPTION_NOT_ALLOWED\tNot allowed\n");
    // The sample's interface: the screens the main window makes at start (the console window and
    // the loading screen) and the skin they are drawn with.
    fs::copy(fs::path(platform::ExecutableDirectory()) / "PackageSources" / "data" / "GUI", fs::path(m_folder) / "data" / "GUI",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }

  void Write(const std::string& relative, const std::string& text) {
    std::ofstream(m_folder + "/" + relative, std::ios::binary) << text;
  }

  // How long a run may take before it counts as hung (test::ChildProcess::kHung) and is killed:
  // a run that boots and quits takes about 5 s in the sanitizer build, a battle of a few hundred
  // frames 10 to 50 s, and the test command runs many binaries side by side; the limits only
  // catch a program that hangs, so they are far past what a loaded machine takes.
  static constexpr std::chrono::seconds kProgramLimit{120};
  static constexpr std::chrono::seconds kBattleLimit{240};

  // Starts the program with the switches and waits for it (kProgramLimit at most); its exit
  // status as a signed byte.
  using Redirects = test::ChildProcess::Redirects;

  int Run(const std::vector<std::string>& switches = {}, const Redirects& redirects = {}) {
    return Start(switches, redirects)->Wait(kProgramLimit);
  }

  // The program started with the switches, its error output silenced unless the redirects say
  // otherwise. Wait for it with one of the limits above: the child's own default is shorter.
  // The runs check what the program does and logs, not its pixels: they draw to the recorder,
  // which spares them the software renderer's frames (drawing through OpenGL is tested on its own).
  std::unique_ptr<test::ChildProcess> Start(const std::vector<std::string>& switches,
                                            const Redirects& redirects = {}) {
    std::vector<std::string> arguments = switches;
    if (m_recorder) arguments.push_back("-recorder=1");
    return std::make_unique<test::ChildProcess>(m_folder + "/" + m_program, arguments, redirects);
  }

  // Waits until the log holds a line that begins with the prefix (kProgramLimit at most).
  bool WaitForLogLine(const std::string& prefix) const {
    const auto deadline = std::chrono::steady_clock::now() + kProgramLimit;
    while (LogLines(prefix).empty()) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // What the program wrote to standard error, without the leak checker's closing report of the
  // suppressions it used, which a sanitizer build adds after a run that started the whole engine.
  static std::string ReadProgramErrors(const std::string& path) {
    std::string text = ReadFile(path);
    const size_t report = text.find("-----------------------------------------------------\nSuppressions used:");
    if (report != std::string::npos) text.erase(report);
    return text;
  }

  Lines Log() const {
    std::ifstream in(m_folder + "/" + m_program + ".log", std::ios::binary);
    Lines lines;
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    return lines;
  }

  // The log's lines that begin with the prefix, in order.
  Lines LogLines(const std::string& prefix) const {
    Lines selected;
    for (const std::string& line : Log()) {
      if (line.rfind(prefix, 0) == 0) selected.push_back(line);
    }
    return selected;
  }

  bool LogHas(const std::string& line) const {
    const Lines lines = Log();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  // The value of settings/sound/channels in a settings file, as text ("" when unreadable).
  static std::u16string StoredChannels(const std::string& file) {
    kv::kvDataManager data;
    data.Initialize();
    kv::kvDMNode stored(u"settings");
    stored.SetAttribute(u"loader", u"BIN");
    stored.SetAttribute(u"loader_data", kv::kvString::FromUtf8(file).c_str());
    if (!data.GetLoader(u"BIN")->Load(stored)) return u"";
    kv::kvDMNode* node = stored.GetNode(u"settings/sound/channels");
    return node ? node->getValue().toWString() : u"";
  }

  // The values under settings/graphics of a settings file by key, as text (empty when unreadable).
  static std::map<std::string, std::u16string> StoredGraphics(const std::string& file) {
    kv::kvDataManager data;
    data.Initialize();
    kv::kvDMNode stored(u"settings");
    stored.SetAttribute(u"loader", u"BIN");
    stored.SetAttribute(u"loader_data", kv::kvString::FromUtf8(file).c_str());
    std::map<std::string, std::u16string> values;
    if (!data.GetLoader(u"BIN")->Load(stored)) return values;
    for (const char* key : kGraphicsKeys) {
      const std::u16string path = u"settings/graphics/" + kv::kvString::FromUtf8(key);
      if (kv::kvDMNode* node = stored.GetNode(path.c_str())) values[key] = node->getValue().toWString();
    }
    return values;
  }

  // The graphics settings of the sample's own game data, with the sample's data files.
  void UseTheSampleGameData() {
    const fs::path bin(platform::ExecutableDirectory());
    fs::copy_file(bin / "game" / "main.xml", m_folder + "/game/main.xml", fs::copy_options::overwrite_existing);
    fs::copy_file(bin / "PackageSources" / "data" / "units.lua", m_folder + "/data/units.lua",
                  fs::copy_options::overwrite_existing);
    // The cinematic camera's data, which the sample's preferences load from its own file.
    fs::create_directories(m_folder + "/data/camera");
    fs::copy_file(bin / "PackageSources" / "data" / "camera" / "fancy_camera.xml", m_folder + "/data/camera/fancy_camera.xml",
                  fs::copy_options::overwrite_existing);
  }

  static constexpr const char* kGraphicsKeys[] = {
      "Anisotropy",    "Brightness",          "Shadows",       "ModelsQuality", "TexturesQuality",
      "ShadersQuality", "GrassEnabled",       "PhysicsQuality", "TreesShadowsEnabled", "TrailsEnabled",
      "TreesQuality",  "ReflectionsEnabled", "WaterQuality",  "SunFlaresEnabled", "Multisampling",
      "FirstAppRun"};

  std::string m_folder;

 private:
  std::string m_program;
  bool m_recorder;
};

}  // namespace test
