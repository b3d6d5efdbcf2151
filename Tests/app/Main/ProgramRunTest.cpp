// The real program, started headless on a small game folder of its own: start record, boot order,
// console scripts, shutdown lines and exit codes.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDataManager.h"
#include "app/Main/ConsoleHistory.h"
#include "app/Process/hrxApplication.h"
#include "platform/System/Files.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/TempHome.h"

namespace {

using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

const Lines kBootOrder = {
    "[Boot] kv::kvDataManager - Ok",    "[Boot] kv::kvResourceManager - Ok", "[Boot] kv::kvEventManager - Ok",
    "[Boot] app::Profile - Ok",         "[Boot] crv::EngineSubsystem - Ok",  "[Boot] app::CameraHandler - Ok",
    "[Boot] app::ShortcutManager - Ok", "[Boot] app::MainProcess - Ok",      "[Boot] SoundSystem - Ok",
    "[Boot] UIInGameScreens - Ok",      "[Boot] app::AppGUISubsystem - Ok",  "[Boot] app::HttpClient - Ok",
    "[Boot] app::Lightfx - Ok",         "[Boot] crv::ParticlesSubsystem - Ok", "[Boot] dsp::InterfaceGraphic - Ok",
    "[Boot] dsp::CmdDispatcher - Ok",   "[Boot] gs::Engine - Ok",            "[Boot] hrxTransport - Ok",
    "[Boot] logic::MainProcess - Ok",   "[Boot] logic::ReplayManager - Ok",
};

// Dependants before their prerequisites, the greatest name first among the rest.
const Lines kShutdownOrder = {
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
class ProgramRunTest : public test::TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    m_folder = InHome("game_folder");
    fs::create_directories(m_folder + "/game");
    fs::create_directories(m_folder + "/data/local");
    const fs::path program = fs::path(platform::ExecutableDirectory()) / "fieldrun";
    std::error_code error;
    fs::create_hard_link(program, m_folder + "/fieldrun", error);
    if (error) fs::copy_file(program, m_folder + "/fieldrun");
    Write("game/rm_data.xml",
          "<root>\n"
          "  <game mount_type=\"file\" mount_path=\"%WORKDIR%/game\"/>\n"
          "  <data mount_type=\"file\" mount_path=\"%WORKDIR%/data\"/>\n"
          "</root>\n");
    Write("game/main.xml",
          "<root><default_settings><settings><application><content_id/></application>"
          "<sound><channels>64</channels></sound></settings></default_settings></root>");
    Write("data/local/texts.txt",
          "APP_LANG\ten\nMSG_APP_ALREADY_STARTED\tThe game runs already.\nMSG_WARNING_CAPTION\tWarning\n");
  }

  void Write(const std::string& relative, const std::string& text) {
    std::ofstream(m_folder + "/" + relative, std::ios::binary) << text;
  }

  // Starts the program with the switches and waits for it; its exit status as a signed byte.
  using Redirects = test::ChildProcess::Redirects;

  int Run(const std::vector<std::string>& switches = {}, const Redirects& redirects = {}) {
    return Start(switches, redirects)->Wait();
  }

  // The program started with the switches, its error output silenced unless the redirects say
  // otherwise. Waiting for it kills it after 30 seconds and counts it as hung
  // (test::ChildProcess::kHung).
  // The runs check what the program does and logs, not its pixels: they draw to the recorder,
  // which spares them the software renderer's frames (drawing through OpenGL is tested on its own).
  std::unique_ptr<test::ChildProcess> Start(const std::vector<std::string>& switches,
                                            const Redirects& redirects = {}) {
    std::vector<std::string> arguments = switches;
    arguments.push_back("-recorder=1");
    return std::make_unique<test::ChildProcess>(m_folder + "/fieldrun", arguments, redirects);
  }

  // Waits until the log holds a line that begins with the prefix (30 seconds at most).
  bool WaitForLogLine(const std::string& prefix) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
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
    std::ifstream in(m_folder + "/fieldrun.log", std::ios::binary);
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
  }

  static constexpr const char* kGraphicsKeys[] = {
      "Anisotropy",    "Brightness",          "Shadows",       "ModelsQuality", "TexturesQuality",
      "ShadersQuality", "GrassEnabled",       "PhysicsQuality", "TreesShadowsEnabled", "TrailsEnabled",
      "TreesQuality",  "ReflectionsEnabled", "WaterQuality",  "SunFlaresEnabled", "Multisampling",
      "FirstAppRun"};

  std::string m_folder;
};

TEST_F(ProgramRunTest, ARunBootsInPrerequisiteOrderRunsTheScriptsAndShutsEverythingDownWithZero) {
  // system.cfg defines an alias that only autoexec.cfg uses: both ran, in that order.
  Write("game/system.cfg", "# system script\nalias finish \"quit 3\"\n");
  Write("autoexec.cfg", "finish\n");
  ASSERT_EQ(Run(), 0);

  const Lines log = Log();
  ASSERT_FALSE(log.empty());
  EXPECT_TRUE(std::regex_match(log[0], std::regex(R"(Started: \d{4}-\d\d-\d\d \d\d:\d\d, Build: \d+\.\d+\.\d+\.\d+)")))
      << log[0];
  EXPECT_EQ(LogLines("[Boot]"), kBootOrder);
  EXPECT_EQ(LogLines("[Shutdown]"), kShutdownOrder);
  EXPECT_EQ(LogLines("ERROR"), Lines{});
}

// The sample as a user starts it: its battle runs without a single error record or an unknown
// command from the first pass of the start-up scripts, and the log names the phases it passes.
TEST_F(ProgramRunTest, TheSampleBattleStartsWithoutErrorsAndNamesItsPhases) {
  const fs::path bin(platform::ExecutableDirectory());
  fs::remove_all(m_folder + "/game");
  fs::create_directory_symlink(fs::canonical(bin / "game"), m_folder + "/game");
  fs::create_directory_symlink(fs::canonical(bin / "packages"), m_folder + "/packages");
  fs::create_directories(m_folder + "/replay");
  Write("autoexec.cfg", "game start sample_field mode0=ai mode1=ai\nquit 240\n");
  ASSERT_EQ(Run({"-cheats=1"}), 0);
  EXPECT_EQ(LogLines("ERROR"), Lines{});
  for (const char* noise : {"'quit' is not recognized", "'game' is not recognized", "Can't deduce primary weapon",
                            "Could not measure Video Memory"})
    EXPECT_EQ(LogLines(noise), Lines{}) << noise;
  EXPECT_EQ(LogLines("GameClient: phase 4 (started)").size(), 1u);
  EXPECT_EQ(LogLines("GameClient: phase 5 (running)").size(), 1u);
  EXPECT_TRUE(fs::exists(m_folder + "/replay/last_replay.rep"));
  EXPECT_FALSE(fs::exists(m_folder + "/replay/last_replay.rep.tmp"));
}

// Headless the engine is the stand-in: measuring it would store a level for good, so the first run
// stores none and a later run on a real device still detects.
TEST_F(ProgramRunTest, OnTheHeadlessStandInTheFirstRunStoresNoDetectedLevel) {
  UseTheSampleGameData();
  Write("autoexec.cfg", "profile save\nquit\n");
  ASSERT_EQ(Run({"-cheats=1"}), 0);
  EXPECT_EQ(LogLines("ERROR"), Lines{});
  EXPECT_TRUE(
      LogHas("crv::EngineSubsystem::Initialize: the graphics adapter is a stand-in that names no real "
             "device; the performance level is not detected and FirstAppRun is left as it is"));
  // Whatever draws, the engine's start does not claim that nothing is drawn.
  for (const std::string& line : Log()) {
    if (line.find("EngineSubsystem") != std::string::npos) {
      EXPECT_EQ(line.find("draws nothing"), std::string::npos) << line;
    }
  }
  EXPECT_EQ(LogLines("Detecting performance"), Lines{});
  const std::map<std::string, std::u16string> stored = StoredGraphics(InHome("Documents/IRONVALE/settings"));
  for (const char* key : kGraphicsKeys) EXPECT_EQ(stored.count(key), 1u) << key << " was not stored";
  EXPECT_EQ(stored.at("FirstAppRun"), u"1") << "detection still runs on a real device";
  EXPECT_EQ(stored.at("Brightness"), u"50");
}

// The profile installs the content ids when it activates, before the HTTP client makes its user
// agent: the version text there ends with them.
TEST_F(ProgramRunTest, TheUserAgentCarriesTheContentIdsOfTheAdditionalContent) {
  Write("data/pack12.dlc", "");
  Write("game/pack34.dlc", "");
  Write("autoexec.cfg", "quit\n");
  ASSERT_EQ(Run(), 0);
  const Lines agent = LogLines("app::HttpClient::Initialize: user agent");
  ASSERT_EQ(agent.size(), 1u);
  EXPECT_TRUE(std::regex_match(
      agent[0], std::regex(R"re(app::HttpClient::Initialize: user agent "HttpClient 1\.0 \(IRONVALE 1\.02:\d+\.\d+\.\d+\.\d+:12\.34\)")re")))
      << agent[0];
}

TEST_F(ProgramRunTest, TheSoundSystemSaysInTheLogThatItHasNoProjectsAndStaysOff) {
  Write("autoexec.cfg", "quit\n");
  ASSERT_EQ(Run(), 0);
  EXPECT_TRUE(LogHas("SoundSystem::Initialize: no sound projects are loaded; sound stays off"));
}

TEST_F(ProgramRunTest, TheScriptOfTheSwitchCfgRunsAfterAutoexec) {
  Write("autoexec.cfg", "# nothing to do\n");
  Write("extra.cfg", "quit 2\n");
  ASSERT_EQ(Run({"-cfg=" + m_folder + "/extra.cfg"}), 0);
  EXPECT_EQ(LogLines("[Shutdown]").size(), kShutdownOrder.size());
}

// Like -cfg, a relative -rm is found from the folder the user started in, not beside the program.
TEST_F(ProgramRunTest, TheSwitchRmNamesTheResourceConfigurationFromTheStartingFolder) {
  fs::create_directories(InHome("elsewhere"));
  fs::rename(m_folder + "/game/rm_data.xml", InHome("elsewhere/other_rm.xml"));
  Write("autoexec.cfg", "quit\n");
  Redirects fromElsewhere;
  fromElsewhere.folder = InHome("elsewhere");
  ASSERT_EQ(Run({"-rm=other_rm.xml"}, fromElsewhere), 0);
  EXPECT_EQ(LogLines("[Boot]"), kBootOrder);
}

TEST_F(ProgramRunTest, AProfileSavedInOneRunIsWhatTheNextRunStartsFrom) {
  // First run: the defaults, one value changed and saved from the console.
  Write("autoexec.cfg", "profile set settings/sound/channels 100\nprofile save\nquit\n");
  ASSERT_EQ(Run({"-cheats=1"}), 0);
  const std::string file = InHome("Documents/IRONVALE/settings");
  EXPECT_EQ(StoredChannels(file), u"100");

  // Second run: the stored value is laid over the defaults, so saving again keeps it.
  Write("autoexec.cfg", "profile save\nquit\n");
  ASSERT_EQ(Run({"-cheats=1"}), 0);
  EXPECT_EQ(StoredChannels(file), u"100");

  // Without the switch the command does nothing (and the refused lines are the script's failure).
  Write("autoexec.cfg", "profile set settings/sound/channels 5\nprofile save\nquit\n");
  ASSERT_EQ(Run(), 1);
  EXPECT_EQ(StoredChannels(file), u"100");
}

TEST_F(ProgramRunTest, AFolderWhereTheSettingsFileBelongsIsReportedAndTheDefaultsAreUsed) {
  fs::create_directories(InHome("Documents/IRONVALE/settings"));
  Write("autoexec.cfg", "quit\n");
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(LogLines("ERROR"), Lines{"ERROR: app::Profile::BuildTrees: '" + InHome("Documents/IRONVALE/settings") +
                                     "' is a folder, not a settings file; the default settings are used and "
                                     "settings cannot be saved until it is removed"});
}

TEST_F(ProgramRunTest, AFailedActivationExitsWithMinusOneAndShutsNothingDown) {
  fs::remove(m_folder + "/game/main.xml");
  ASSERT_EQ(Run(), -1);
  EXPECT_EQ(LogLines("[Boot]"), (Lines{"[Boot] kv::kvDataManager - Ok", "[Boot] kv::kvResourceManager - Ok",
                                       "[Boot] kv::kvEventManager - Ok", "[Boot] app::Profile - FAILED",
                                       "[Boot] app::MainProcess - FAILED", "[Boot] SoundSystem - FAILED"}));
  EXPECT_TRUE(LogHas("ERROR: app::MainProcess::Initialize: subsystem activation failed (app::Profile)"));
  EXPECT_EQ(LogLines("[Shutdown]"), Lines{});
}

// Without the package of its data the program would only run on with errors: it does not start,
// and one record says which package is missing.
TEST_F(ProgramRunTest, AMissingPackageFailsTheStartWithOneRecordNamingIt) {
  Write("game/rm_data.xml",
        "<root>\n"
        "  <game mount_type=\"file\" mount_path=\"%WORKDIR%/game\"/>\n"
        "  <data mount_type=\"pkg\" mount_path=\"packages/data.pkg\"/>\n"
        "</root>\n");
  ASSERT_EQ(Run(), -1);
  EXPECT_TRUE(
      LogHas("ERROR: app::Profile::Initialize: the package 'packages/data.pkg' of the mount 'data' cannot "
             "be opened; the program does not start without it"));
  EXPECT_EQ(LogLines("[Boot] app::Profile"), Lines{"[Boot] app::Profile - FAILED"});
  EXPECT_EQ(LogLines("[Shutdown]"), Lines{});
}

// The developer's profile command says why it refuses without the switch, not just "failed".
TEST_F(ProgramRunTest, TheProfileCommandWithoutCheatsSaysWhichSwitchItNeeds) {
  Write("autoexec.cfg", "profile save\nquit\n");
  ASSERT_EQ(Run(), 1) << "the refused line is the script's failure";
  EXPECT_TRUE(LogHas("Error: Parameters format not correct: 'profile' needs the switch -cheats=1"));
}

TEST_F(ProgramRunTest, ASecondCopyShowsItsLocalisedWarningAndStopsWithOnlyTheFrameworkActive) {
  hrxApplication firstCopy;  // holds the instance lock of this home, as a running program would
  ASSERT_TRUE(firstCopy.IsFirstInstance());
  ASSERT_EQ(Run(), -1);
  EXPECT_EQ(LogLines("[Boot]"), (Lines{"[Boot] kv::kvDataManager - Ok", "[Boot] kv::kvResourceManager - Ok",
                                       "[Boot] kv::kvEventManager - Ok", "[Boot] app::MainProcess - FAILED",
                                       "[Boot] SoundSystem - FAILED"}));
  EXPECT_EQ(LogLines("MessageBox"), Lines{"MessageBox (warning) [Warning] The game runs already."});
}

TEST_F(ProgramRunTest, WithoutAutoexecTheProgramRunsUntilATerminationSignalClosesIt) {
  // No autoexec.cfg: the console reports the missing file and the run goes on until stopped.
  const std::unique_ptr<test::ChildProcess> program = Start({});
  ASSERT_TRUE(program->Started());
  ASSERT_TRUE(WaitForLogLine("[Boot] logic::ReplayManager - Ok"));
  program->Terminate();
  ASSERT_EQ(program->Wait(), 0);
  EXPECT_EQ(LogLines("[Shutdown]"), kShutdownOrder);
  EXPECT_TRUE(LogHas("Error: can't open file: '" + m_folder + "/autoexec.cfg'"));
}

// The handlers are installed before the first record: a signal during start-up is kept, and the
// loop, once it starts, closes the program as a closed window does.
TEST_F(ProgramRunTest, ATerminationSignalDuringStartUpShutsDownOnceTheLoopStarts) {
  const std::unique_ptr<test::ChildProcess> program = Start({});
  ASSERT_TRUE(program->Started());
  ASSERT_TRUE(WaitForLogLine("Started: "));
  program->Interrupt();
  ASSERT_EQ(program->Wait(), 0);
  EXPECT_EQ(LogLines("[Boot]"), kBootOrder);
  EXPECT_EQ(LogLines("[Shutdown]"), kShutdownOrder);
}

// Two copies refused while the first runs: the running copy's log is neither turned into the
// backup nor deleted, and goes on; the refused copies write theirs beside it.
TEST_F(ProgramRunTest, RefusedCopiesLeaveTheRunningCopysLogAlone) {
  Write("fieldrun.log", "the run before\r\n");
  const std::unique_ptr<test::ChildProcess> program = Start({});
  ASSERT_TRUE(program->Started());
  ASSERT_TRUE(WaitForLogLine("[Boot] logic::ReplayManager - Ok"));
  ASSERT_EQ(Run(), -1);
  ASSERT_EQ(Run(), -1);
  EXPECT_EQ(LogLines("[Boot]"), kBootOrder);
  EXPECT_EQ(LogLines("MessageBox"), Lines{});
  EXPECT_EQ(ReadFile(m_folder + "/fieldrun.log.bak"), "the run before\r\n");
  const std::string second = ReadFile(m_folder + "/fieldrun.second.log");
  EXPECT_NE(second.find(m_folder + "/fieldrun.log is written by a running copy"), std::string::npos) << second;
  EXPECT_NE(second.find("MessageBox (warning) [Warning] The game runs already."), std::string::npos) << second;
  program->Terminate();
  ASSERT_EQ(program->Wait(), 0);
  EXPECT_EQ(LogLines("[Shutdown]"), kShutdownOrder);
}

TEST_F(ProgramRunTest, AFailedStartSaysInOneLineOnTheTerminalWhereTheLogIs) {
  fs::remove(m_folder + "/game/main.xml");
  Redirects streams;
  streams.standardError = InHome("stderr.txt");
  ASSERT_EQ(Run({}, streams), -1);
  EXPECT_EQ(ReadFile(InHome("stderr.txt")), "fieldrun: start-up failed; the log " + m_folder + "/fieldrun.log says why\n");
}

// Without the console window the console channel goes to the log and, on a terminal, to the user.
TEST_F(ProgramRunTest, ConsoleOutputReachesTheLogAndATerminalButNoOtherStandardOutput) {
  Write("autoexec.cfg", "help\nnosuchcommand\nquit\n");
  Redirects toFile;
  toFile.standardOutput = InHome("stdout.txt");
  ASSERT_EQ(Run({}, toFile), 1) << "the script's unknown command is its failure";
  EXPECT_TRUE(LogHas(">help"));
  EXPECT_TRUE(LogHas("'nosuchcommand' is not recognized as a command"));
  EXPECT_EQ(ReadFile(InHome("stdout.txt")), "");

  test::PseudoTerminal terminal;
  ASSERT_TRUE(terminal.Opened());
  Redirects onTerminal;
  onTerminal.terminal = terminal.Terminal();
  const std::unique_ptr<test::ChildProcess> program = Start({}, onTerminal);
  terminal.CloseTerminal();
  ASSERT_TRUE(program->Started());
  const std::string shown = terminal.ReadAll();
  ASSERT_EQ(program->Wait(), 1);
  EXPECT_NE(shown.find(">help"), std::string::npos) << shown;
  EXPECT_NE(shown.find("'nosuchcommand' is not recognized as a command"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("[Boot]"), std::string::npos) << "only the console channel";
}

// A line typed at the terminal is shown once, as the terminal echoes it, after the prompt; the
// log file keeps the console's echo of it.
TEST_F(ProgramRunTest, ALineTypedAtTheTerminalIsShownOnceAfterThePrompt) {
  Write("autoexec.cfg", "# typed lines only\n");
  test::PseudoTerminal terminal;
  ASSERT_TRUE(terminal.Opened());
  Redirects onTerminal;
  onTerminal.terminal = terminal.Terminal();
  onTerminal.terminalInput = true;
  const std::unique_ptr<test::ChildProcess> program = Start({}, onTerminal);
  terminal.CloseTerminal();
  ASSERT_TRUE(program->Started());
  ASSERT_TRUE(WaitForLogLine("[Boot] logic::ReplayManager - Ok"));
  terminal.Type("game fps show\nquit\n");
  const std::string shown = terminal.ReadAll();
  ASSERT_EQ(program->Wait(), 0);
  EXPECT_TRUE(LogHas(">game fps show"));
  EXPECT_NE(shown.find("> "), std::string::npos) << "the prompt: " << shown;
  EXPECT_EQ(shown.find(">game fps show"), std::string::npos) << "no second echo: " << shown;
  size_t echoes = 0;
  for (size_t at = shown.find("game fps show"); at != std::string::npos; at = shown.find("game fps show", at + 1))
    ++echoes;
  EXPECT_EQ(echoes, 1u) << shown;
}

// The logic's console commands reach the logic thread once it runs; a developer's form without
// the switch is answered there with the format error and what the form needs.
// The refused line is the script's failure: the run shuts down cleanly and ends with 1, and the
// console and stderr name the line and why it failed.
TEST_F(ProgramRunTest, GameCommandsAreCarriedOutOnTheRunningLogicThread) {
  Write("autoexec.cfg", "game start sample_field\nquit 30\n");
  Redirects streams;
  streams.standardError = InHome("stderr.txt");
  ASSERT_EQ(Run({}, streams), 1);
  const Lines refused = LogLines("Error: Parameters format not correct");
  EXPECT_EQ(refused, Lines{"Error: Parameters format not correct: 'game start' needs the switch -cheats=1"})
      << "the first run of the scripts comes before the logic starts";
  const std::string why =
      "'game start sample_field' failed: Error: Parameters format not correct: 'game start' "
      "needs the switch -cheats=1";
  EXPECT_TRUE(LogHas("ERROR: " + why));
  EXPECT_EQ(LogLines("[Shutdown]"), kShutdownOrder) << "a clean shutdown first";
  EXPECT_EQ(ReadProgramErrors(InHome("stderr.txt")),
            "fieldrun: the console script's line 'game start sample_field' failed: "
            "Error: Parameters format not correct: 'game start' needs the switch "
            "-cheats=1\n");
}

// Every kind of failed script line ends the run with 1 after its clean shutdown; a clean script 0.
TEST_F(ProgramRunTest, AFailedScriptLineEndsTheRunWithOneNamingTheLine) {
  UseTheSampleGameData();
  const struct {
    const char* script;
    int exitCode;
    const char* line;
  } cases[] = {
      {"quit 5\n", 0, nullptr},
      {"nosuchcommand\nquit 5\n", 1, "'nosuchcommand' failed: 'nosuchcommand' is not recognized as a command"},
      {"game start no_such_field\nquit 30\n", 1, "'game start no_such_field' failed: "},
      {"game start no_such_replay.rep\nquit 30\n", 1, "'game start no_such_replay.rep' failed: "},
  };
  for (const auto& c : cases) {
    Write("autoexec.cfg", c.script);
    Redirects streams;
    streams.standardError = InHome("stderr.txt");
    EXPECT_EQ(Run({"-cheats=1"}, streams), c.exitCode) << c.script;
    EXPECT_EQ(LogLines("[Shutdown]"), kShutdownOrder) << c.script;
    const std::string shown = ReadProgramErrors(InHome("stderr.txt"));
    if (c.line == nullptr) {
      EXPECT_EQ(shown, "") << c.script;
    } else {
      EXPECT_NE(shown.find(std::string("fieldrun: the console script's line ") + c.line), std::string::npos)
          << c.script << shown;
    }
  }
}

TEST_F(ProgramRunTest, ARelativeCfgIsFoundFromTheStartingFolderAndAMissingOneIsAnError) {
  Write("autoexec.cfg", "# nothing to do\n");
  fs::create_directories(InHome("elsewhere"));
  std::ofstream(InHome("elsewhere/extra.cfg"), std::ios::binary) << "quit 2\n";
  Redirects fromElsewhere;
  fromElsewhere.folder = InHome("elsewhere");
  ASSERT_EQ(Run({"-cfg=extra.cfg"}, fromElsewhere), 0);
  EXPECT_EQ(LogLines("ERROR"), Lines{});
  EXPECT_TRUE(LogHas(">quit 2"));

  Write("autoexec.cfg", "quit\n");
  fromElsewhere.standardError = InHome("stderr.txt");
  ASSERT_EQ(Run({"-cfg=absent.cfg"}, fromElsewhere), 2) << "a start-up error";
  EXPECT_EQ(ReadFile(InHome("stderr.txt")),
            "fieldrun: cannot read the script of the switch cfg: '" + InHome("elsewhere/absent.cfg") + "'\n");
  EXPECT_EQ(LogLines("[Boot]"), Lines{});
}

TEST_F(ProgramRunTest, CommandLinesThatCannotStartExitWithTwoAndSayWhyOnStandardError) {
  fs::create_directories(InHome("a_folder.cfg"));
  const struct {
    std::vector<std::string> switches;
    std::string said;
  } cases[] = {
      {{"-nosuch=1"}, "fieldrun: unknown switch -nosuch (--help lists the switches)\n"},
      {{"-cheats=1", "--verbose"}, "fieldrun: unknown switch -verbose (--help lists the switches)\n"},
      // The engine's console variables read no switch: one would change nothing.
      {{"-GrassMode=1"}, "fieldrun: unknown switch -grassmode (--help lists the switches)\n"},
      {{"-cfg=" + InHome("a_folder.cfg")}, "fieldrun: cannot read the script of the switch cfg: '" +
                                                InHome("a_folder.cfg") + "'\n"},
  };
  Write("autoexec.cfg", "quit\n");
  for (const auto& c : cases) {
    Redirects streams;
    streams.standardError = InHome("stderr.txt");
    EXPECT_EQ(Run(c.switches, streams), 2) << c.said;
    EXPECT_EQ(ReadFile(InHome("stderr.txt")), c.said);
    EXPECT_EQ(LogLines("[Boot]"), Lines{}) << c.said;
  }
  // A console variable is a switch of its own name.
  EXPECT_EQ(Run({"-parachute_falling_percent=50", "-cheats=1"}), 0);
}

TEST_F(ProgramRunTest, HelpSwitchesListTheSwitchesAndExitWithZeroWithoutStarting) {
  for (const char* help : {"--help", "-h"}) {
    Redirects streams;
    streams.standardOutput = InHome("stdout.txt");
    ASSERT_EQ(Run({help}, streams), 0) << help;
    const std::string shown = ReadFile(InHome("stdout.txt"));
    for (const char* line : {"-cfg=<file>", "-rm=<file>", "-cheats=1", "-h, --help"})
      EXPECT_NE(shown.find(line), std::string::npos) << help << " does not list " << line << ":\n" << shown;
    EXPECT_EQ(LogLines("[Boot]"), Lines{}) << help;
  }
}

// Closing the terminal hangs the program up: it shuts down as on Ctrl-C or SIGTERM.
TEST_F(ProgramRunTest, EveryTerminationSignalShutsTheRunningProgramDownWithZero) {
  const struct {
    const char* name;
    void (test::ChildProcess::*send)();
  } signals[] = {{"SIGTERM", &test::ChildProcess::Terminate},
                 {"SIGINT", &test::ChildProcess::Interrupt},
                 {"SIGHUP", &test::ChildProcess::HangUp}};
  for (const auto& signal : signals) {
    fs::remove(m_folder + "/fieldrun.log");  // the wait below must see this run's boot
    const std::unique_ptr<test::ChildProcess> program = Start({});
    ASSERT_TRUE(program->Started());
    ASSERT_TRUE(WaitForLogLine("[Boot] logic::ReplayManager - Ok")) << signal.name;
    ((*program).*signal.send)();
    EXPECT_EQ(program->Wait(), 0) << signal.name;
    EXPECT_EQ(LogLines("[Shutdown]"), kShutdownOrder) << signal.name;
  }
}

// Started from a terminal, the program shows where its log is and runs the lines typed there as
// the console window would, keeping them in the console's history.
TEST_F(ProgramRunTest, LinesTypedAtTheTerminalRunAsConsoleLinesAndQuitEndsTheProgram) {
  test::PseudoTerminal terminal;
  ASSERT_TRUE(terminal.Opened());
  Redirects onTerminal;
  onTerminal.terminal = terminal.Terminal();
  onTerminal.terminalInput = true;
  const std::unique_ptr<test::ChildProcess> program = Start({}, onTerminal);
  terminal.CloseTerminal();
  ASSERT_TRUE(program->Started());
  ASSERT_TRUE(WaitForLogLine("[Boot] logic::ReplayManager - Ok"));
  terminal.Type("alias greet \"help quit\"\n\ngreet\nquit\n");
  const std::string shown = terminal.ReadAll();
  ASSERT_EQ(program->Wait(), 0);
  EXPECT_EQ(shown.rfind("log: " + m_folder + "/fieldrun.log\r\n", 0), 0u) << shown;
  EXPECT_NE(shown.find("Ends the program"), std::string::npos) << "the help of quit:\n" << shown;
  EXPECT_TRUE(LogHas(">greet"));
  EXPECT_EQ(LogLines("[Shutdown]"), kShutdownOrder);
  const std::vector<kv::kvString> history = app::ConsoleHistory::Entries();
  ASSERT_EQ(history.size(), 20u);
  EXPECT_EQ(std::vector<kv::kvString>(history.end() - 3, history.end()),
            (std::vector<kv::kvString>{u"alias greet \"help quit\"", u"greet", u"quit"}));
}

}  // namespace
