// The real program, started headless on a small game folder of its own: start-up and its
// failures (boot order, the sample battle's start, settings files, the switches, exit codes
// and what the terminal is told).
#include <algorithm>
#include <cmath>
#include <regex>

#include "tests/app/Main/ProgramRun.h"
#include "zorez/Resource/kvPkgFile.h"
#include "zorez/Text/kvString.h"
#include "app/Process/hrxApplication.h"

namespace {

using test::Lines;
using test::kBootOrder;
using test::kShutdownOrder;
namespace fs = std::filesystem;

class ProgramStartTest : public test::ProgramRun {
 protected:
  // The built sample's game folder and packages beside the program, and a replay folder, as an
  // installation has them.
  void LinkTheBuiltSample() {
    const fs::path bin(platform::ExecutableDirectory());
    fs::remove_all(m_folder + "/game");
    fs::create_directory_symlink(fs::canonical(bin / "game"), m_folder + "/game");
    fs::create_directory_symlink(fs::canonical(bin / "packages"), m_folder + "/packages");
    fs::create_directories(m_folder + "/replay");
  }
};

TEST_F(ProgramStartTest, ARunBootsInPrerequisiteOrderRunsTheScriptsAndShutsEverythingDownWithZero) {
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
// At a fixed frame rate the 60 frames are 6 s of battle on every machine (it runs from about
// 1.2 s): a frame count drawn freely is no battle time, and on a loaded machine the logic fell
// behind the frames, which the display's paratroopers answer with an error record.
TEST_F(ProgramStartTest, TheSampleBattleStartsWithoutErrorsAndNamesItsPhases) {
  LinkTheBuiltSample();
  Write("autoexec.cfg", "game fps 10\ngame start sample_field mode0=ai mode1=ai\nquit 60\n");
  ASSERT_EQ(Start({"-cheats=1"})->Wait(kBattleLimit), 0);
  EXPECT_EQ(LogLines("ERROR"), Lines{});
  for (const char* noise : {"'quit' is not recognized", "'game' is not recognized", "Can't deduce primary weapon",
                            "Could not measure Video Memory"})
    EXPECT_EQ(LogLines(noise), Lines{}) << noise;
  EXPECT_EQ(LogLines("GameClient: phase 4 (started)").size(), 1u);
  EXPECT_EQ(LogLines("GameClient: phase 5 (running)").size(), 1u);
  // The replay is the player's: in the user's data folder, none beside the program.
  EXPECT_TRUE(fs::exists(InHome("Documents/IRONVALE/replay/last_replay.rep")));
  EXPECT_FALSE(fs::exists(InHome("Documents/IRONVALE/replay/last_replay.rep.tmp")));
  EXPECT_FALSE(fs::exists(m_folder + "/replay/last_replay.rep"));
}

// A start of the sample writes nothing to the terminal but the program's own lines (with its output
// no terminal, none at all): the libraries' set-up goes to the log, and the first pass of the
// start-up scripts, which runs before the renderer can load the cursors, says no "failed".
TEST_F(ProgramStartTest, TheSampleStartsWithoutTerminalOutputOrFailedScriptLines) {
  LinkTheBuiltSample();
  // The mission's scene has the forest, whose effect once printed its set-up.
  Write("autoexec.cfg", "game fps 10\ngame start sample_mission mode0=ai mode1=ai\nquit 30\n");
  Redirects streams;
  streams.standardOutput = InHome("stdout.txt");
  streams.standardError = InHome("stderr.txt");
  ASSERT_EQ(Start({"-cheats=1"}, streams)->Wait(kBattleLimit), 0);
  EXPECT_EQ(ReadFile(InHome("stdout.txt")), "");
  EXPECT_EQ(ReadFile(InHome("stderr.txt")).find("fieldrun:"), std::string::npos) << ReadFile(InHome("stderr.txt"));
  EXPECT_EQ(LogLines("ERROR"), Lines{});
  EXPECT_EQ(LogLines("failed"), Lines{});
  EXPECT_EQ(LogLines(">scene cursor_load").size(), 46u) << "both passes ran the 23 cursor lines";
  EXPECT_EQ(LogLines("CSpeedTreeForest::InitFx: ").size(), 1u) << "the forest's set-up, in the log";
}

// A file name the program will not write (one that leaves its folder) is said on the terminal, as
// it was typed; the run goes on without the file.
TEST_F(ProgramStartTest, ARefusedScreenshotOrSoundCaptureNameIsSaidOnStandardError) {
  Write("autoexec.cfg", "quit 2\n");
  Redirects streams;
  streams.standardError = InHome("stderr.txt");
  ASSERT_EQ(Run({"-screenshot=../outside.dds", "-SoundCapture=/tmp/fieldrun_never.wav"}, streams), 0);
  const std::string said = ReadFile(InHome("stderr.txt"));
  for (const char* line : {"fieldrun: '-screenshot=../outside.dds': the file name is refused",
                           "fieldrun: '-SoundCapture=/tmp/fieldrun_never.wav': the file name is refused"})
    EXPECT_NE(said.find(line), std::string::npos) << line << " in:\n" << said;
  EXPECT_FALSE(fs::exists(m_folder + "/../outside.dds"));
  EXPECT_FALSE(fs::exists("/tmp/fieldrun_never.wav"));

  // A name of no picture format the renderer writes: a "play.bmp" would hold JPEG data.
  Write("autoexec.cfg", "quit 2\n");
  ASSERT_EQ(Run({"-screenshot=play.bmp"}, streams), 0);
  EXPECT_NE(ReadFile(InHome("stderr.txt")).find("fieldrun: '-screenshot=play.bmp': the file name is refused (it must end in .jpg, .tga or .dds)"),
            std::string::npos)
      << ReadFile(InHome("stderr.txt"));
  EXPECT_FALSE(fs::exists(m_folder + "/play.bmp"));
  EXPECT_EQ(LogLines("ERROR: app::MainProcess: -screenshot: the name ends in none of .jpg, .tga or .dds").size(), 1u);
}

// The sample's start-up script loads the cursor pictures the interface's ids name (0 the arrow,
// 1 the busy cursor, 2 to 22 the order tools'): its lines succeed, and each id then reaches the renderer with a picture
// ("scene cursor_set" fails for an id without one, and a failed start-up line fails the run).
TEST_F(ProgramStartTest, TheSamplesCursorsLoadAtStartAndEachIdHasItsPicture) {
  LinkTheBuiltSample();
  Write("autoexec.cfg", "scene cursor_set 1\nscene cursor_set 22\nscene cursor_set 0\nquit 3\n");
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(LogLines("ERROR"), Lines{}) << "no picture is missing";
  EXPECT_EQ(LogLines("FAILED Renderer::setCurrentCursor"), Lines{});
  // The scripts' pass once the engine runs (the one before it has no engine for "scene").
  const Lines log = Log();
  const auto pass = std::find(log.rbegin(), log.rend(), ">scene cursor_clear");
  ASSERT_NE(pass, log.rend());
  EXPECT_EQ(std::find(log.rbegin(), pass, "failed"), pass) << "every cursor line succeeded";
  EXPECT_NE(std::find(log.rbegin(), pass, ">scene cursor_set 1"), pass);

  // An id the script loaded no picture for fails its line, and with it the run.
  Write("autoexec.cfg", "scene cursor_set 23\nquit 3\n");
  EXPECT_NE(Run(), 0);
  EXPECT_EQ(LogLines("ERROR: startup::RunProgram: the console script's line 'scene cursor_set 23' failed").size(), 1u);
}

// The interface root loads the skin "data\\GUI\\common\\appearance.lua" as it starts. A folder without
// it says so in the log (the file, then the start function that its script did not define); the
// sample's package holds it and its start function runs without a word in the log.
TEST_F(ProgramStartTest, TheSamplesSkinLoadsAtStartWithoutAnyRecord) {
  // First a data folder without any interface files.
  fs::remove_all(InHome("game_folder") + "/data/GUI");
  Write("autoexec.cfg", "quit 3\n");
  ASSERT_EQ(Run(), 0);
  EXPECT_TRUE(LogHas("File not found: data\\GUI\\common\\appearance.lua"));
  EXPECT_EQ(LogLines("LuaVM::ExecuteStringA: [string \"InitSkin(GetCurrentUI())\"]").size(), 1u);

  LinkTheBuiltSample();
  ASSERT_EQ(Run(), 0);
  ASSERT_EQ(LogLines("[Boot] app::AppGUISubsystem - Ok").size(), 1u);
  EXPECT_EQ(LogLines("ERROR"), Lines{});
  for (const std::string& line : Log()) {
    for (const char* noise : {"File not found", "LuaVM::", "kv::XSkinManager", "kv::UICreator", "not specified for"})
      EXPECT_EQ(line.find(noise), std::string::npos) << line;
  }
}

// The program's engine makes every unit model of the sample package from its entity script: the
// loop stops at the first model it cannot make, which is the one the package lacks, at the end.
// The scene keeps the items until the battle's scene replaces them; the sample battle then runs as
// before (40 frames at a fixed rate: 4 s of battle, which runs from about 1.2 s, on every machine).
TEST_F(ProgramStartTest, TheProgramsEngineMakesEverySampleModelFromThePackage) {
  LinkTheBuiltSample();
  const std::string models =
      "[[Tank/TankEntity.lua]], [[Truck/TruckEntity.lua]], [[Gun/GunFullEntity.lua]], "
      "[[Gun/Gun_gunner/Gun_gunnerEntity.lua]], [[Soldier/SoldierEntity.lua]], [[Soldier1/Soldier1Entity.lua]], "
      "[[Soldier2/Soldier2Entity.lua]], [[Aircraft/AircraftEntity.lua]], [[Parachute/ParachuteEntity.lua]], "
      "[[Shell/ShellEntity.lua]], [[Nothing/NothingEntity.lua]]";
  Write("autoexec.cfg",
        "lua 0 for _, m in ipairs({" + models +
            "}) do local item = CreateItemFromFile([[data/Models/Sample/]] .. m) "
            "if item == nil then error([[not made: ]] .. m) end getSceneManager():insertItem(item) end\n"
            "game fps 10\ngame start sample_field mode0=ai mode1=ai\nquit 40\n");
  ASSERT_EQ(Start({"-cheats=1"})->Wait(kBattleLimit), 0);
  EXPECT_EQ(LogLines("ERROR"), Lines{});
  Lines stops;
  for (const std::string& line : Log())
    if (line.find("LuaVM::ExecuteStringA") != std::string::npos) stops.push_back(line);
  ASSERT_EQ(stops.size(), 1u);
  EXPECT_NE(stops[0].find("not made: Nothing/NothingEntity.lua"), std::string::npos) << stops[0];
  EXPECT_EQ(LogLines("GameClient: phase 5 (running)").size(), 1u);
}

// The sample's game folder and package, with a patch package beside it that holds one effect whose
// macros double at every level: 41 lines that would expand to 2^40 copies of "x".
class ExponentialEffectTest : public ProgramStartTest {
 protected:
  void UseThePackageWithTheEffectAs(const std::string& name) {
    const fs::path bin(platform::ExecutableDirectory());
    fs::remove_all(m_folder + "/game");
    fs::create_directory_symlink(fs::canonical(bin / "game"), m_folder + "/game");
    fs::create_directories(m_folder + "/packages");
    fs::create_symlink(fs::canonical(bin / "packages" / "data.pkg"), m_folder + "/packages/data.pkg");
    fs::create_directories(m_folder + "/replay");
    const std::string source = m_folder + "/patch";
    fs::create_directories(source + "/shaders");
    std::string effect;
    for (int level = 0; level < 40; ++level)
      effect += "#define M" + std::to_string(level) + " M" + std::to_string(level + 1) + " M" +
                std::to_string(level + 1) + "\n";
    effect += "#define M40 x\nfloat4 a = M0;\n";
    Write("patch/shaders/" + name, effect);
    // A patch package (data_p1.pkg) comes after its package: its file wins.
    kv::kvPkgFile patch;
    patch.SetSourceRoot(kv::kvString::FromUtf8(source));
    ASSERT_TRUE(patch.Open(kv::kvString::FromUtf8(m_folder + "/packages/data_p1.pkg"), 0x13));
    ASSERT_TRUE(patch.AddFolder(u"*", u""));
    patch.Close();
  }
  // Runs the sample battle to its end: 60 frames at a fixed rate, 6 s of battle on every machine
  // (it runs from about 1.2 s). Without the budget the file took minutes and hundreds of
  // megabytes, then aborted: the run must end within the battle runs' limit (each refusal spends
  // the budget once, and the battle asks once for every material), and with 0.
  void RunTheSampleBattle() {
    Write("autoexec.cfg", "game fps 10\ngame start sample_field mode0=ai mode1=ai\nquit 60\n");
    EXPECT_EQ(Start({"-cheats=1"})->Wait(kBattleLimit), 0);
  }
  // The log's records that the effect's expansion passed the budget.
  Lines TooLargeRecords() const {
    Lines records;
    for (const std::string& line : Log())
      if (line.find("the expanded source is too large") != std::string::npos) records.push_back(line);
    return records;
  }
};

// As the interface's effect the file is read at start-up: the budget refuses it at once with one
// record (it used to take minutes and hundreds of megabytes, then abort), and the program runs on.
TEST_F(ExponentialEffectTest, AsTheInterfacesEffectItIsRefusedAtStartUpAndTheProgramRunsOn) {
  UseThePackageWithTheEffectAs("gui.fx");
  RunTheSampleBattle();
  const Lines records = TooLargeRecords();
  ASSERT_FALSE(records.empty());
  EXPECT_NE(records.front().find("gui.fx"), std::string::npos) << records.front();
  EXPECT_EQ(LogLines("GameClient: phase 5 (running)").size(), 1u);
}

// As the battle's common effect the file is read while the battle loads its scene, once for every
// material that asks for it: each time refused the same way, and the battle plays on.
TEST_F(ExponentialEffectTest, AsTheBattlesCommonEffectItIsRefusedMidBattleAndTheBattlePlaysOn) {
  UseThePackageWithTheEffectAs("common.fx");
  RunTheSampleBattle();
  const Lines records = TooLargeRecords();
  ASSERT_FALSE(records.empty());
  EXPECT_NE(records.front().find("common.fx"), std::string::npos) << records.front();
  EXPECT_EQ(LogLines("GameClient: phase 5 (running)").size(), 1u);
}

// Headless the engine is the stand-in: measuring it would store a level for good, so the first run
// stores none and a later run on a real device still detects.
TEST_F(ProgramStartTest, OnTheHeadlessStandInTheFirstRunStoresNoDetectedLevel) {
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
TEST_F(ProgramStartTest, TheUserAgentCarriesTheContentIdsOfTheAdditionalContent) {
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

TEST_F(ProgramStartTest, TheSoundSystemStartsWithTheSampleDataAndSaysOnceWhenItHasNoDevice) {
  Write("autoexec.cfg", "quit\n");
  ASSERT_EQ(Run(), 0);
  EXPECT_TRUE(LogHas("[Boot] SoundSystem - Ok"));
  // A machine without a sound device (a headless one) plays on the no-sound output.
  EXPECT_LE(LogLines("SoundSystem::Initialize: no sound device; sound runs on the no-sound output").size(), 1u);
  for (const std::string& line : Log())
    EXPECT_EQ(line.find("Fail on FMOD::EventCategory"), std::string::npos) << "the sample's categories load: " << line;
  EXPECT_EQ(LogLines("ERROR"), Lines{});
}

// The sample battle heard: the battle's sounds (the engines its units' creation starts) come
// from the units' places, so the captured mix is not silent after its first second and its two
// channels differ. The shots, the hits and the wind come later, with the fire and hit steps and
// the scene commands' sound steps.
// The one battle of the program tests that runs at the free frame rate, as a user plays it: the
// mix is made on the wall clock whatever the frames do, and the test reads the whole capture, not
// a moment of the battle (the capture spans the start-up too, so it is longer than a second at
// any speed, and the engines sound from the units' creation to the end of the run).
TEST_F(ProgramStartTest, TheSampleBattleIsHeardFromItsSidesOfTheCamera) {
  LinkTheBuiltSample();
  Write("autoexec.cfg", "game start sample_field mode0=ai mode1=ai\nquit 600\n");
  // Six hundred frames of the battle take about 22 s in the sanitizer build on their own, and
  // longer beside the other program runs of the test command: the longer limit of the battle runs.
  ASSERT_EQ(Start({"-cheats=1", "-soundcapture=battle.wav"})->Wait(kBattleLimit), 0);
  const std::string wave = ReadFile(m_folder + "/battle.wav");
  ASSERT_GT(wave.size(), 44u + 48000u * 4u) << "more than a second of 16-bit stereo at 48000 Hz";
  double energy = 0.0, difference = 0.0;
  size_t frames = 0;
  for (size_t at = 44 + 48000 * 4; at + 4 <= wave.size(); at += 4, ++frames) {
    const auto sample = [&](size_t i) {
      return static_cast<int16_t>(static_cast<uint8_t>(wave[i]) | (static_cast<uint8_t>(wave[i + 1]) << 8));
    };
    const double left = sample(at), right = sample(at + 2);
    energy += left * left + right * right;
    difference += (left - right) * (left - right);
  }
  ASSERT_GT(frames, 0u);
  EXPECT_GT(std::sqrt(energy / static_cast<double>(frames)), 30.0) << "not silent after the first second";
  EXPECT_GT(std::sqrt(difference / static_cast<double>(frames)), 3.0) << "sources off the centre";
  EXPECT_EQ(LogLines("ERROR"), Lines{});
}

// The main menu plays its music ("main_menu", the music the menu asks for) from its first frames:
// the capture of the menu alone is not silent (it was exactly 0 while the sample's music had no
// such work).
TEST_F(ProgramStartTest, TheMainMenuIsHeardFromItsFirstFrames) {
  LinkTheBuiltSample();
  // The intro movies (about 4 s) play before the menu shows, and the capture holds less sound than
  // the frames take: 25 s of frames leave the menu's music a few seconds of the capture.
  Write("autoexec.cfg", "game fps 10\nquit 250\n");
  ASSERT_EQ(Start({"-soundcapture=menu.wav"})->Wait(kBattleLimit), 0);
  const std::string wave = ReadFile(m_folder + "/menu.wav");
  ASSERT_GT(wave.size(), 44u + 12000u * 4u) << "a quarter of a second of 16-bit stereo at 48000 Hz";
  double energy = 0.0;
  size_t frames = 0;
  for (size_t at = 44; at + 4 <= wave.size(); at += 4, ++frames) {
    const double left = static_cast<int16_t>(static_cast<uint8_t>(wave[at]) | (static_cast<uint8_t>(wave[at + 1]) << 8));
    energy += left * left;
  }
  EXPECT_GT(std::sqrt(energy / static_cast<double>(frames)), 30.0) << "the menu's music in the mix";
  EXPECT_EQ(LogLines("ERROR"), Lines{});
}

// Like -cfg, a relative -rm is found from the folder the user started in, not beside the program.
TEST_F(ProgramStartTest, TheSwitchRmNamesTheResourceConfigurationFromTheStartingFolder) {
  fs::create_directories(InHome("elsewhere"));
  fs::rename(m_folder + "/game/rm_data.xml", InHome("elsewhere/other_rm.xml"));
  Write("autoexec.cfg", "quit\n");
  Redirects fromElsewhere;
  fromElsewhere.folder = InHome("elsewhere");
  ASSERT_EQ(Run({"-rm=other_rm.xml"}, fromElsewhere), 0);
  EXPECT_EQ(LogLines("[Boot]"), kBootOrder);
}

TEST_F(ProgramStartTest, AFolderWhereTheSettingsFileBelongsIsReportedAndTheDefaultsAreUsed) {
  fs::create_directories(InHome("Documents/IRONVALE/settings"));
  Write("autoexec.cfg", "quit\n");
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(LogLines("ERROR"), Lines{"ERROR: app::Profile::BuildTrees: '" + InHome("Documents/IRONVALE/settings") +
                                     "' is a folder, not a settings file; the default settings are used and "
                                     "settings cannot be saved until it is removed"});
}

TEST_F(ProgramStartTest, AFailedActivationExitsWithMinusOneAndShutsNothingDown) {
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
TEST_F(ProgramStartTest, AMissingPackageFailsTheStartWithOneRecordNamingIt) {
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

TEST_F(ProgramStartTest, ASecondCopyShowsItsLocalisedWarningAndStopsWithOnlyTheFrameworkActive) {
  hrxApplication firstCopy;  // holds the instance lock of this home, as a running program would
  ASSERT_TRUE(firstCopy.IsFirstInstance());
  ASSERT_EQ(Run(), -1);
  EXPECT_EQ(LogLines("[Boot]"), (Lines{"[Boot] kv::kvDataManager - Ok", "[Boot] kv::kvResourceManager - Ok",
                                       "[Boot] kv::kvEventManager - Ok", "[Boot] app::MainProcess - FAILED",
                                       "[Boot] SoundSystem - FAILED"}));
  EXPECT_EQ(LogLines("MessageBox"), Lines{"MessageBox (warning) [Warning] The game runs already."});
}

TEST_F(ProgramStartTest, AFailedStartSaysInOneLineOnTheTerminalWhereTheLogIs) {
  fs::remove(m_folder + "/game/main.xml");
  Redirects streams;
  streams.standardError = InHome("stderr.txt");
  ASSERT_EQ(Run({}, streams), -1);
  EXPECT_EQ(ReadFile(InHome("stderr.txt")), "fieldrun: start-up failed; the log " + m_folder + "/fieldrun.log says why\n");
}

TEST_F(ProgramStartTest, ARelativeCfgIsFoundFromTheStartingFolderAndAMissingOneIsAnError) {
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

TEST_F(ProgramStartTest, CommandLinesThatCannotStartExitWithTwoAndSayWhyOnStandardError) {
  fs::create_directories(InHome("a_folder.cfg"));
  const struct {
    std::vector<std::string> switches;
    std::string said;
  } cases[] = {
      // A switch is named as it was typed.
      {{"-nosuch=1"}, "fieldrun: unknown switch '-nosuch=1' (--help lists the switches)\n"},
      {{"-cheats=1", "--verbose"}, "fieldrun: unknown switch '--verbose' (--help lists the switches)\n"},
      {{"foo"}, "fieldrun: unknown switch 'foo' (--help lists the switches)\n"},
      // The engine's console variables read no switch: one would change nothing.
      {{"-GrassMode=1"}, "fieldrun: unknown switch '-GrassMode=1' (--help lists the switches)\n"},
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

TEST_F(ProgramStartTest, HelpSwitchesListTheSwitchesAndExitWithZeroWithoutStarting) {
  for (const char* help : {"--help", "-h"}) {
    Redirects streams;
    streams.standardOutput = InHome("stdout.txt");
    ASSERT_EQ(Run({help}, streams), 0) << help;
    const std::string shown = ReadFile(InHome("stdout.txt"));
    for (const char* line : {"-cfg=<file>", "-rm=<file>", "-cheats=1", "-console=1", "-h, --help"})
      EXPECT_NE(shown.find(line), std::string::npos) << help << " does not list " << line << ":\n" << shown;
    EXPECT_EQ(LogLines("[Boot]"), Lines{}) << help;
  }
}

}  // namespace
