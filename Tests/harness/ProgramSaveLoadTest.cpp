// The save and load pages in the real program, started at its main menu and played by an input
// script (Tests/app/Main/PlayedMission.h), over the user's save folder of a game folder.
//
// A saved game of the sample field, the player's side human, made in the middle of the battle,
// goes into the user's save folder of a game folder; the real program, started at its main menu
// and played by an input script, lists it on the load page, loads it by a double click on its row
// and shows the player's HUD again, and the loaded battle plays on as the same battle never saved:
// after every evaluation step the battle's checksum (the console variable dump_on_crc_fail at 3)
// is the one the battle never saved had at that step, step by step.
// The harness saves with its display and the particle system running, as the program does: the
// particle part of a saved game is written only where a particle system runs, and the program,
// which always runs one, read a save without that part into the next object and failed ("PS:Error
// load", then "BinaryArchive::BeginObject: stored item does not match the object expected").
//
// The in-game menu's road: in the played sample mission Escape opens the menu over the HUD (the
// battle paused), its save item shows the save page in the menu's page area, the save writes a
// file of the user's save folder and closes the menu (the pause released), and the battle plays on.
// Loading that save again from the menu's load page plays the battle on with the checksums it had.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dsp/Commands/GameTweakables.h"
#include "engine/Core/EngineBackEnd.h"
#include "engine/dx9/BackEndDX9.h"
#include "engine/dx9/ClassRegistrationsDX9.h"
#include "harness/HeadlessBattle.h"
#include "logic/Game/GameInfo.h"
#include "logic/Game/LGameBase.h"
#include "logic/Game/SavedGame.h"
#include "platform/D3D9/D3D9Direct3D.h"
#include "platform/D3D9/GL/ExecutorChoice.h"
#include "platform/System/UserFolders.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/RequireOpenGl.h"
#include "tests/Support/TempHome.h"
#include "tests/app/Main/PlayedMission.h"
#include "tests/harness/PlayedMissionLog.h"
#include "tests/harness/SampleBattleOptions.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Stream/kvCompressStream.h"
#include "zorez/Stream/kvFileStream_FS.h"
#include "zorez/CommandLine/ProductNames.h"

namespace {

using test::Logged;
using test::PlayedMission;
using test::PlayInMission;
using test::ReportOnFailure;

constexpr int32_t kSaveMs = 6000;
constexpr int32_t kRunOnMs = 4000;
// So far off that no checksum round runs in either battle: the program's loaded battle runs none.
constexpr int32_t kNoRounds = 100000000;
// Dated before any save the played program writes (its names are the present's): the list, which
// orders the files by name, newest first, shows it after those.
constexpr const char* kSaveName = "20000101_120000.simple";

// The battle of both runs: the sample field, the first side the player's.
logic::HeadlessBattleOptions Options(int32_t endTimeMs) {
  logic::HeadlessBattleOptions options = test::SampleBattleOptions(u"sample_field", endTimeMs, 4000);
  options.params.modes[0] = u"human";
  options.checksumIntervalMs = kNoRounds;
  return options;
}

// The "CRC: <hex>\t Time: <ms>" records of the steps after the saved battle's time (the save
// follows the step that reached it) and before the end.
std::vector<std::pair<int, std::string>> Steps(const std::vector<std::string>& lines, int32_t savedAt) {
  std::vector<std::pair<int, std::string>> steps;
  for (const std::string& line : lines) {
    char crc[16] = {};
    int time = -1;
    if (std::sscanf(line.c_str(), "CRC: %15s Time: %d", crc, &time) != 2) continue;
    if (time > savedAt && time <= kSaveMs + kRunOnMs - 500) steps.emplace_back(time, crc);
  }
  return steps;
}

class ProgramSaveLoadTest : public test::TempHomeTest {};
// The saves made and loaded through the in-game menu: a suite of their own, so that each suite's
// played runs end well within CTest's time for one test on a busy machine.
class ProgramInGameSaveTest : public test::TempHomeTest {};

// The sample field's battle of `ms` saved at its end to save/<kSaveName> of the working folder,
// drawn on the program's own back end offscreen with the particle system running: the saved game
// holds the engine's scene as the program keeps it. `savedAt` is the battle's time in the save.
void SaveTheBattle(int32_t ms, int32_t& savedAt) {
  platform::d3d9::SetDrawExecutorSource([](const platform::d3d9::PresentParameters& present) {
    return platform::d3d9::MakeDrawExecutor(platform::d3d9::DrawBackEnd::OpenGl, "program_saveload_tests",
                                            present.backBufferWidth, present.backBufferHeight);
  });
  crv::EngineBackEnd::install(&crv::BackEndDX9());
  ASSERT_TRUE(crv::RegisterDX9Classes());
  logic::HeadlessBattleOptions saving = Options(ms);
  saving.display = true;
  saving.particles = true;
  bool saved = false;
  saving.atEnd = [&saved, &savedAt] {
    logic::GAME_INFO info;
    saved = logic::GetCurrentGame()->FillSaveInfo(info) && logic::SaveGameArchive(u"save/" + kv::kvString::FromUtf8(kSaveName), info);
    savedAt = info.gameTime;
  };
  ASSERT_TRUE(RunHeadlessBattle(saving).ran);
  ASSERT_TRUE(saved);
}

// The real program started at its main menu (or where `from` says) in a fresh game folder, the
// saves copied to the user's save folder (each under its own name), playing the script; the
// program's exit, with the folder and its log.
int PlayFromTheMenu(const std::string& script, const std::string& startup,
                    const std::vector<std::filesystem::path>& saves, std::string& folder,
                    std::vector<std::string>& log, PlayedMission::From from = PlayedMission::From::Menu) {
  std::string failure;
  folder = PlayedMission::MakeGameFolder(script, startup, from, failure);
  if (folder.empty()) {
    ADD_FAILURE() << failure;
    return -1;
  }
  int exit = -1;
  {
    const PlayedMission::UserFolders user(folder);
    const std::filesystem::path folderOfSaves =
        std::filesystem::path(platform::DocumentsFolder()) / kv::kvString(kv::kProductText).ToUtf8() / "save";
    std::filesystem::create_directories(folderOfSaves);
    for (const std::filesystem::path& save : saves) std::filesystem::copy_file(save, folderOfSaves / save.filename());
    test::ChildProcess::Redirects redirects;
    redirects.standardError = folder + "/stderr.txt";
    test::ChildProcess program(folder + "/fieldrun", {"-cheats=1"}, redirects);
    exit = program.Wait(std::chrono::seconds(240));
  }
  log = PlayedMission::ReadLog(folder);
  if (exit != 0) {
    // The sanitizer build's report of an exit that failed (a leak, a bad access) is on stderr.
    std::ifstream errors(folder + "/stderr.txt");
    std::string line;
    for (int lines = 0; lines < 60 && std::getline(errors, line); ++lines) ADD_FAILURE() << "stderr: " << line;
  }
  return exit;
}

// How many of the script's "battle" steps the battle reached.
size_t BattleStepsReached(const std::vector<std::string>& log) {
  return static_cast<size_t>(std::count_if(log.begin(), log.end(), [](const std::string& line) {
    return line.rfind("input_script: battle at", 0) == 0;
  }));
}

// A save of the user's save folder holding only its description.
void WriteDescriptionOnly(const std::filesystem::path& path, const logic::GAME_INFO& description) {
  kv::kvFileStream_FS file;
  ASSERT_TRUE(file.OpenUtf8(path.string(), kv::kvOpenWrite | kv::kvOpenCreate));
  ASSERT_TRUE(file.Write(logic::kSaveMagicMenu, logic::kSaveMagicBytes));
  kv::kvCompressStream compressed(&file);
  ArchiveHolder holder;
  logic::GAME_INFO info = description;
  ASSERT_TRUE(kv::SaveRoot(*holder.CreateBinarySigned(logic::kSaveMagicMenu, 0, false), compressed, info));
}

// The program's load page lists the saves of the user's save folder (the "save" mount) with their
// descriptions, newest first; a row's delete button asks first (offscreen nobody answers: No, and
// the file stays); a double click on the row hands its file to the logic, whose load reads the
// description and then finds no game in it (the box of a load that failed; the menu comes back).
TEST_F(ProgramSaveLoadTest, TheLoadPageListsTheUsersSavesAsksBeforeDeletingAndLoadsByADoubleClick) {
  FIELDRUN_REQUIRE_OPENGL();
  const std::string click = "press left\nrelease left\n";
  const std::string script = "wait btn_OnFrontLoad\nwindow btn_OnFrontLoad\n" + click + "frames 20\nwait lbText\n" +
                             "text lbText\ntext lbTime\nwindow btnDelete\n" + click + "frames 10\nwindow sprIcon\n" +
                             click + "frames 1\n" + click + "frames 40\nwait btn_OnFrontLoad\n";
  std::string failure;
  const std::string folder = PlayedMission::MakeGameFolder(script, "", PlayedMission::From::Menu, failure);
  ASSERT_FALSE(folder.empty()) << failure;
  std::filesystem::path saves;
  int exit = -1;
  {
    const PlayedMission::UserFolders user(folder);
    saves = std::filesystem::path(platform::DocumentsFolder()) / kv::kvString(kv::kProductText).ToUtf8() / "save";
    std::filesystem::create_directories(saves);
    logic::GAME_INFO info;
    info.type = u"simple";
    info.scenario = u"sample_field";
    info.gameTime = 3725000;
    info.difficulty = 2;
    info.creationTime = {2027, 1, 5, 7, 9, 7, 3, 0};
    WriteDescriptionOnly(saves / "270107_090703.simple", info);
    info.gameTime = 125000;
    WriteDescriptionOnly(saves / "270106_120000.simple", info);
    test::ChildProcess program(folder + "/fieldrun", {"-cheats=1"}, test::ChildProcess::Redirects{});
    exit = program.Wait(std::chrono::seconds(240));
  }
  const std::vector<std::string> log = PlayedMission::ReadLog(folder);
  EXPECT_EQ(exit, 0) << "the program's exit";
  const auto logged = [&log](const std::string& line) { return std::find(log.begin(), log.end(), line) != log.end(); };
  EXPECT_TRUE(logged("input_script: text lbText: Single scenario / 01:02:05 \\nDifficulty: Hard")) << "the newest first";
  EXPECT_TRUE(logged("input_script: text lbTime: 07.01.2027 09:07"));
  EXPECT_TRUE(logged("MessageBox (warning) [Delete saved game] Delete this saved game?")) << "the question";
  EXPECT_TRUE(std::filesystem::exists(saves / "270107_090703.simple")) << "answered No";
  EXPECT_TRUE(logged("MessageBox (error) [Error] The saved game could not be loaded.")) << "the row's file went to the logic";
  EXPECT_EQ(std::count(log.begin(), log.end(), "input_script: wait btn_OnFrontLoad: shown"), 2) << "and the menu came back";
  if (HasFailure()) {
    // What the script met.
    for (const std::string& line : log)
      if (line.rfind("input_script", 0) == 0 || line.find("MessageBox") != std::string::npos || line.rfind("ERROR", 0) == 0)
        ADD_FAILURE() << line;
  }
  std::error_code error;
  std::filesystem::remove_all(folder, error);
}

TEST_F(ProgramSaveLoadTest, ASavedBattleIsListedLoadedByADoubleClickAndPlaysOnAsTheBattleNeverSaved) {
  FIELDRUN_REQUIRE_OPENGL();
  test::WorkingFolder inHome(Home());
  std::vector<std::string> reference;
  {
    test::LogCapture log;
    logic::HeadlessBattleOptions never = Options(kSaveMs + kRunOnMs);
    never.inTurn = [](int32_t) { dsp::GetGameTweakables().dump_on_crc_fail = 3; };
    ASSERT_TRUE(RunHeadlessBattle(never).ran);
    for (const std::u16string& line : log.Lines()) reference.push_back(kv::kvString(line).ToUtf8());
  }
  int32_t savedAt = 0;
  ASSERT_NO_FATAL_FAILURE(SaveTheBattle(kSaveMs, savedAt));

  const std::string script =
      "wait btn_OnFrontLoad\nwindow btn_OnFrontLoad\npress left\nrelease left\nframes 20\n"
      "wait sprIcon\nwindow sprIcon\nframes 2\npress left\nrelease left\nframes 1\npress left\nrelease left\n"
      "battle " + std::to_string(kSaveMs + kRunOnMs) + "\nframes 2\nshot loaded.dds\n";
  std::string folder;
  std::vector<std::string> log;
  const int exit =
      PlayFromTheMenu(script, "dump_on_crc_fail 3", {std::filesystem::path(Home()) / "save" / kSaveName}, folder, log);
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(exit, 0) << "the program's exit";
  if (exit != 0) {
    // What the script got to.
    for (size_t i = log.size() > 40 ? log.size() - 40 : 0; i < log.size(); ++i) ADD_FAILURE() << log[i];
  }
  const auto logged = [&log](const std::string& part) {
    return std::any_of(log.begin(), log.end(), [&part](const std::string& line) { return line.find(part) != std::string::npos; });
  };
  EXPECT_FALSE(logged("MessageBox (error)")) << "the row's file loaded";
  EXPECT_TRUE(logged("input_script: battle")) << "the player's HUD came back at the battle's time";

  const std::vector<std::pair<int, std::string>> played = Steps(log, savedAt);
  const std::vector<std::pair<int, std::string>> never = Steps(reference, savedAt);
  ASSERT_GT(never.size(), 100u) << "the battle's steps were logged";
  EXPECT_EQ(played.size(), never.size());
  for (size_t i = 0; i < std::min(played.size(), never.size()); ++i) {
    if (played[i] == never[i]) continue;
    ADD_FAILURE() << "step " << i << " at " << played[i].first << " ms: " << played[i].second << ", never saved "
                  << never[i].first << " ms: " << never[i].second;
    break;
  }
  std::error_code error;
  std::filesystem::remove_all(folder, error);
}

// A saved battle cut short (its first 2000 bytes) is listed on the load page, and a double click
// on its row is refused with the box of a load that failed; after it the menu works as before:
// its skirmish item shows the skirmish page and its start button starts the skirmish, whose HUD
// shows. (The menu's leave transition once stayed in its queue after the failed load, holding
// every later page change: the load page stayed and the menu's clicks did nothing.)
TEST_F(ProgramSaveLoadTest, ASaveCutShortIsRefusedAndTheMenuThenStartsASkirmish) {
  FIELDRUN_REQUIRE_OPENGL();
  test::WorkingFolder inHome(Home());
  int32_t savedAt = 0;
  ASSERT_NO_FATAL_FAILURE(SaveTheBattle(2000, savedAt));
  const std::filesystem::path whole = std::filesystem::path(Home()) / "save" / kSaveName;
  ASSERT_GT(std::filesystem::file_size(whole), 2000u);
  std::filesystem::resize_file(whole, 2000);

  const std::string click = "press left\nrelease left\n";
  const std::string script = "wait btn_OnFrontLoad\nwindow btn_OnFrontLoad\n" + click + "frames 20\nwait sprIcon\n" +
                             "window sprIcon\nframes 2\n" + click + "frames 1\n" + click + "frames 40\n" +
                             "wait btn_OnFrontDeathmatch\nwindow btn_OnFrontDeathmatch\n" + click +
                             "wait btnStartDeathmatch\nframes 5\nwindow btnStartDeathmatch\n" + click + "battle 1000\n";
  std::string folder;
  std::vector<std::string> log;
  const int exit = PlayFromTheMenu(script, "", {whole}, folder, log);
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(exit, 0) << "the program's exit";
  EXPECT_TRUE(Logged(log, "MessageBox (error) [Error] The saved game could not be loaded.")) << "the cut save refused";
  EXPECT_TRUE(Logged(log, "input_script: wait btnStartDeathmatch: shown")) << "the skirmish page came";
  EXPECT_TRUE(Logged(log, "input_script: battle")) << "the skirmish started and its HUD showed";
  ReportOnFailure(log);
  std::error_code error;
  std::filesystem::remove_all(folder, error);
}

// A saved battle cut to half its size breaks off inside the engine's scene, after some of its
// objects were read: the load is refused, the menu comes back, and the program exits 0, so what
// the broken read had made is released too (the sanitizer build reports leaks at the exit).
TEST_F(ProgramSaveLoadTest, ASaveCutInHalfIsRefusedAndLeavesNothingBehind) {
  FIELDRUN_REQUIRE_OPENGL();
  test::WorkingFolder inHome(Home());
  int32_t savedAt = 0;
  ASSERT_NO_FATAL_FAILURE(SaveTheBattle(2000, savedAt));
  const std::filesystem::path whole = std::filesystem::path(Home()) / "save" / kSaveName;
  std::filesystem::resize_file(whole, std::filesystem::file_size(whole) / 2);

  const std::string click = "press left\nrelease left\n";
  const std::string script = "wait btn_OnFrontLoad\nwindow btn_OnFrontLoad\n" + click + "frames 20\nwait sprIcon\n" +
                             "window sprIcon\nframes 2\n" + click + "frames 1\n" + click + "frames 40\nwait btn_OnFrontLoad\n";
  std::string folder;
  std::vector<std::string> log;
  const int exit = PlayFromTheMenu(script, "", {whole}, folder, log);
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(exit, 0) << "the program's exit";
  EXPECT_TRUE(Logged(log, "MessageBox (error) [Error] The saved game could not be loaded.")) << "the cut save refused";
  EXPECT_TRUE(Logged(log, "input_script: wait btn_OnFrontLoad: shown")) << "the menu came back";
  ReportOnFailure(log);
  std::error_code error;
  std::filesystem::remove_all(folder, error);
}

// The in-game menu's steps: Escape, the save item, the "new save" row (the list's first row, at
// its text) and the save button.
std::string SaveFromTheMenu() {
  const std::string click = "press left\nrelease left\n";
  return "key 41 down\nkey 41 up\nframes 5\nwait btn_OnIngameSaveGame\nshot menu.dds\n"
         "window btn_OnIngameSaveGame\n" + click + "frames 20\nwait btnSaveGame\nshot save_page.dds\n" +
         "mouse 530 148\n" + click + "frames 2\nwindow btnSaveGame\n" + click + "frames 40\n";
}

std::vector<std::filesystem::path> SavesOf(const std::string& folder) {
  std::vector<std::filesystem::path> saves;
  const PlayedMission::UserFolders user(folder);
  const std::filesystem::path dir = std::filesystem::path(platform::DocumentsFolder()) / kv::kvString(kv::kProductText).ToUtf8() / "save";
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(dir, error)) saves.push_back(entry.path());
  return saves;
}

// Escape opens the menu over the HUD with the battle paused; the save item shows the save page in
// the menu's page area; a later Escape closes the menu, releasing the pause, and the battle plays on.
TEST_F(ProgramInGameSaveTest, TheInGameMenuOpensOverTheBattleShowsTheSavePageAndEscapeClosesIt) {
  FIELDRUN_REQUIRE_OPENGL();
  const std::string script = "battle 2000\nkey 41 down\nkey 41 up\nframes 5\nwait btn_OnIngameSaveGame\nshot menu.dds\n"
                             "window btn_OnIngameSaveGame\npress left\nrelease left\nframes 20\nwait btnSaveGame\n"
                             "shot save_page.dds\nframes 10\nkey 41 down\nkey 41 up\nframes 5\nbattle +2000\n";
  std::string folder;
  std::vector<std::string> log;
  const int exit = PlayInMission(script, "", folder, log);
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(exit, 0) << "the program's exit";
  EXPECT_TRUE(Logged(log, "UIIngameMenu: open, the battle paused")) << "Escape opened the menu";
  EXPECT_TRUE(Logged(log, "input_script: wait btn_OnIngameSaveGame: shown")) << "its items show";
  EXPECT_TRUE(Logged(log, "input_script: wait btnSaveGame: shown")) << "the save page shows in the menu";
  EXPECT_TRUE(Logged(log, "UIIngameMenu: closed, its pause released")) << "Escape closed the menu";
  EXPECT_EQ(BattleStepsReached(log), 3u)
      << "the battle played on after the menu";
  ReportOnFailure(log);
  std::error_code error;
  std::filesystem::remove_all(folder, error);
}

// The save button of the save page in the menu writes a file of the user's save folder and closes
// the menu (the pause released); the battle plays on.
TEST_F(ProgramInGameSaveTest, TheInGameMenuSavesTheBattleAndClosesAndTheBattlePlaysOn) {
  FIELDRUN_REQUIRE_OPENGL();
  const std::string script = "battle +2000\n" + SaveFromTheMenu() + "battle +2000\nshot after.dds\n";
  std::string folder;
  std::vector<std::string> log;
  const int exit = PlayInMission(script, "", folder, log);
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(exit, 0) << "the program's exit";
  const std::vector<std::filesystem::path> saves = SavesOf(folder);
  EXPECT_EQ(saves.size(), 1u) << "one save written";
  if (saves.size() == 1) {
    std::ifstream file(saves.front(), std::ios::binary);
    char magic[13] = {};
    file.read(magic, sizeof magic);
    EXPECT_EQ(std::string(magic), "IVL_INGAME02") << "a save made in a battle";
  }
  EXPECT_TRUE(Logged(log, "UIIngameMenu: closed, its pause released")) << "the save closed the menu";
  EXPECT_EQ(BattleStepsReached(log), 3u)
      << "the battle played on after the menu";
  EXPECT_FALSE(Logged(log, "ERROR")) << "no error on the way";
  ReportOnFailure(log);
  std::error_code error;
  std::filesystem::remove_all(folder, error);
}

// The battle is saved from the menu and plays on 2 s; then its save is loaded from the menu's load
// page (the menu closes clearing every pause) and the loaded battle plays on from the saved time:
// every checksum round of its first 1.5 s is the one the first pass had at that time. The 2 s
// after the load count from the loaded battle's time as its HUD first reads it ("battle 1": the
// HUD reads 0 before its first update), since the battle stands until the loading screen is gone. The program
// exits 0, so the loaded scene leaves nothing behind either (the sanitizer build reports leaks).
TEST_F(ProgramInGameSaveTest, TheInGameMenuLoadsTheBattleItSavedAndItPlaysOnWithTheSameChecksums) {
  FIELDRUN_REQUIRE_OPENGL();
  const std::string click = "press left\nrelease left\n";
  const std::string script = "battle +2000\n" + SaveFromTheMenu() + "battle +2000\n" +
                             "key 41 down\nkey 41 up\nframes 5\nwait btn_OnIngameLoadGame\nwindow btn_OnIngameLoadGame\n" +
                             click + "frames 20\nwait sprIcon\nwindow sprIcon\nframes 2\n" + click + "frames 1\n" + click +
                             "frames 40\nbattle 1\nbattle +2000\n";
  std::string folder;
  std::vector<std::string> log;
  const int exit = PlayInMission(script, "dump_on_crc_fail 3", folder, log);
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(exit, 0) << "the program's exit";
  EXPECT_TRUE(Logged(log, "UIIngameMenu: closed, every pause cleared")) << "the load closed the menu";
  // The loaded battle starts where the save was made: the first "running" phase after the load.
  const auto closed = std::find(log.begin(), log.end(), "UIIngameMenu: closed, every pause cleared");
  int savedAt = -1;
  for (auto line = closed; line != log.end() && savedAt < 0; ++line)
    if (std::sscanf(line->c_str(), "GameClient: phase 5 (running) at game time %d", &savedAt) != 1) savedAt = -1;
  ASSERT_GT(savedAt, 0) << "the saved battle runs again";
  // The states of the 1.5 s after the saved time, in the order logged: the first pass, then the
  // loaded battle's. A step that runs commands logs its state again, and the loaded battle runs the
  // commands that put the objectives' markers back on the HUD (they leave the state as it was), so
  // a state logged twice in a row counts once.
  std::vector<std::pair<int, std::string>> first;
  std::vector<std::pair<int, std::string>> again;
  for (auto line = log.begin(); line != log.end(); ++line) {
    char crc[16] = {};
    int time = -1;
    if (std::sscanf(line->c_str(), "CRC: %15s Time: %d", crc, &time) != 2 || time <= savedAt || time > savedAt + 1500) continue;
    std::vector<std::pair<int, std::string>>& pass = line > closed ? again : first;
    if (pass.empty() || pass.back() != std::pair<int, std::string>(time, crc)) pass.emplace_back(time, crc);
  }
  ASSERT_GT(first.size(), 5u) << "the rounds were logged";
  EXPECT_EQ(again.size(), first.size()) << "the loaded battle went through the states the first pass did";
  for (size_t i = 0; i < std::min(again.size(), first.size()); ++i) {
    if (again[i] == first[i]) continue;
    ADD_FAILURE() << "round " << i << " at " << again[i].first << " ms: " << again[i].second << ", the first pass "
                  << first[i].first << " ms: " << first[i].second;
    break;
  }
  EXPECT_FALSE(Logged(log, "ERROR")) << "no error on the way";
  ReportOnFailure(log);
  std::error_code error;
  std::filesystem::remove_all(folder, error);
}

// The save rows' pictures, played from the main menu: the sample campaign's mission and the
// survival battle, each saved from the in-game menu, then the main menu's load page. Beside them
// lie saves holding only their descriptions, for kinds a short run does not reach: a skirmish, the
// campaign's autosave after its last mission (its closing entry), a single battle of the plain
// field, which has no picture, and one whose scenario name is a path out of the pictures' folder.
// Each row's picture place shows its mission's picture, the one its own page shows; the plain
// field's row shows the grey of a mission without one, and nothing is logged as an error on the
// way (the path's row looks for no picture).
class ProgramSaveRowsTest : public test::TempHomeTest {};

// A screenshot the script took, nullopt when it cannot be read.
std::optional<PlayedMission::Picture> ReadShot(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  auto image = platform::d3d9::ReadDds(bytes);
  if (!image || image->At(0, 0).size() != static_cast<size_t>(image->width) * image->height * 4) return std::nullopt;
  return PlayedMission::Picture{std::move(*image)};
}

TEST_F(ProgramSaveRowsTest, EachSaveRowShowsItsMissionsPictureAndARowWithoutOneStaysClean) {
  FIELDRUN_REQUIRE_OPENGL();
  using Colour = std::array<int, 3>;
  // Near enough for a picture drawn at another size than its own, far from the list's dark ground.
  const auto near = [](const Colour& c, int r, int g, int b) {
    return std::abs(c[0] - r) <= 40 && std::abs(c[1] - g) <= 40 && std::abs(c[2] - b) <= 40;
  };
  // Each row found by a text its label shows; its picture's place lies 104 to the left of the
  // label and 22 above it in the row's layout (UIFrontSaveLoad.lua), 96 x 60.
  struct Row {
    const char* what;
    const char* text;
    std::function<bool(const Colour&)> picture;  // a pixel of the mission's picture
    double share;                                // of the picture's place, at least
  };
  const Row rows[] = {
      // The mission's red house in the middle of the field.
      {"campaign", "Mission 1", [&](const Colour& c) { return near(c, 190, 40, 40); }, 0.04},
      // The dusk sky over the field.
      {"survival", "Single scenario / 00:0", [&](const Colour& c) { return near(c, 120, 60, 90); }, 0.2},
      // The blue sky over the field.
      {"skirmish", "02:05", [&](const Colour& c) { return near(c, 60, 110, 190); }, 0.2},
      // The allies' blue flag over the crossroads.
      {"autosave", "Difficulty: Hard", [&](const Colour& c) { return near(c, 40, 70, 200); }, 0.01},
      // The grey of a mission without a picture.
      {"no picture", "01:02:05", [&](const Colour& c) { return near(c, 128, 128, 128); }, 0.8},
  };
  const std::string click = "press left\nframes 1\nrelease left\n";
  const std::string escape = "key 41 down\nframes 1\nkey 41 up\n";
  // From the battle's HUD: the in-game menu's save page, its new-save row (selected) saved, the
  // battle on again once the save's screen has gone, then the in-game menu's way back to the main
  // menu (a black cover of 4.6 s of the interface's clock goes with it).
  const std::string saveAndLeave = escape + "wait btn_OnIngameSaveGame\nframes 20\nwindow btn_OnIngameSaveGame\n" +
                                   click + "wait btnSaveGame\nframes 10\nwindow btnSaveGame\n" + click +
                                   "battle +500\n" + escape + "wait btnMainMenu\nframes 20\nwindow btnMainMenu\n" + click;
  std::string script = "wait btn_OnFrontNewCampaign\nwindow btn_OnFrontNewCampaign\n" + click +
                       "wait btnStartCampaign_usa\nwindow btnStartCampaign_usa\n" + click +
                       "wait btnStartCombat\nframes 12\nwindow btnStartCombat\n" + click + "battle 2000\n" +
                       saveAndLeave + "wait btn_OnFrontSurvival enabled\nwindow btn_OnFrontSurvival\n" + click +
                       "wait btnStartSurvival\nframes 10\nwindow btnStartSurvival\n" + click + "battle 2000\n" +
                       saveAndLeave + "wait btn_OnFrontLoad enabled\nwindow btn_OnFrontLoad\n" + click +
                       "wait btnLoadGame\nframes 50\nshot load_page.dds\nwindow sprIcon\n";
  for (const Row& row : rows) script += std::string("window lbText text ") + row.text + "\n";

  const std::filesystem::path home(Home());
  std::vector<std::filesystem::path> saves;
  const auto describe = [&](const char* name, const char16_t* type, const char16_t* scenario, int32_t gameTime,
                            int32_t difficulty) {
    logic::GAME_INFO info;
    info.type = type;
    info.scenario = scenario;
    info.gameTime = gameTime;
    info.difficulty = difficulty;
    saves.push_back(home / name);
    WriteDescriptionOnly(saves.back(), info);
  };
  describe("270101_120000.skirmish", u"skirmish", u"sample_skirmish", 125000, 0);
  describe("270101_110000.nest", u"nest", u"sample_campaign_won", 0, 2);
  describe("270101_100000.simple", u"simple", u"sample_field", 3725000, 0);
  // Last, below the page's five rows: a save whose scenario name would leave the pictures' folder.
  describe("000000_000000.simple", u"simple", u"../../../../../../../../x", 0, 0);
  ASSERT_FALSE(HasFailure());

  std::string folder;
  std::vector<std::string> log;
  const int exit = PlayFromTheMenu(script, "profile set settings/tutorial/completed Done", saves, folder, log);
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(exit, 0) << "the program's exit";
  EXPECT_EQ(SavesOf(folder).size(), saves.size() + 2)
      << "the campaign and the survival battle were saved beside the others";
  [&] {
    const std::optional<PlayedMission::Picture> shot = ReadShot(folder + "/load_page.dds");
    ASSERT_TRUE(shot.has_value()) << "the load page's shot";
    // The first row's picture place gives the size; the rows' labels, in the order of the steps,
    // where each row is.
    const auto rect = [](const std::string& line, const char* name, std::array<int, 4>& r) {
      return std::sscanf(line.c_str(), (std::string("input_script: window ") + name + " at %d,%d,%d,%d").c_str(), &r[0],
                         &r[1], &r[2], &r[3]) == 4;
    };
    std::array<int, 4> icon{};
    std::vector<std::array<int, 4>> labels;
    for (const std::string& line : log) {
      std::array<int, 4> r{};
      if (rect(line, "lbText", r)) labels.push_back(r);
      if (rect(line, "sprIcon", r)) icon = r;
    }
    ASSERT_GT(icon[2], icon[0]) << "the first row's picture place";
    ASSERT_EQ(labels.size(), std::size(rows)) << "every row listed";
    const double scale = static_cast<double>(icon[2] - icon[0]) / 96.0;
    for (size_t i = 0; i < std::size(rows); ++i) {
      const Row& row = rows[i];
      // Two pixels in from each edge.
      const uint32_t left = static_cast<uint32_t>(labels[i][0] - 104 * scale) + 2;
      const uint32_t top = static_cast<uint32_t>(labels[i][1] - 22 * scale) + 2;
      const uint32_t right = left + static_cast<uint32_t>(icon[2] - icon[0]) - 4;
      const uint32_t bottom = top + static_cast<uint32_t>(icon[3] - icon[1]) - 4;
      ASSERT_TRUE(bottom <= shot->Height()) << row.what;
      const int area = static_cast<int>((right - left) * (bottom - top));
      const int shown = shot->Count(left, top, right, bottom, row.picture);
      EXPECT_GE(shown, static_cast<int>(row.share * area))
          << row.what << ": " << shown << " of " << area << " pixels at " << left << "," << top << "," << right << ","
          << bottom;
    }
  }();
  EXPECT_FALSE(Logged(log, "ERROR")) << "no error on the way";
  ReportOnFailure(log);
  std::error_code error;
  std::filesystem::remove_all(folder, error);
}

// The distinct colours of a shot of the game folder (0 for a missing or unreadable one): the
// field drawn with its textures and models shows thousands, the loading screen a few hundred.
size_t Colours(const std::string& folder, const std::string& shot) {
  const std::optional<PlayedMission::Picture> picture = PlayedMission::ReadPicture(folder + "/" + shot);
  if (!picture) return 0;
  std::vector<int> colours;
  colours.reserve(static_cast<size_t>(picture->Width()) * picture->Height());
  for (uint32_t y = 0; y < picture->Height(); ++y)
    for (uint32_t x = 0; x < picture->Width(); ++x) {
      const std::array<int, 3> rgb = picture->Pixel(x, y);
      colours.push_back(rgb[0] << 16 | rgb[1] << 8 | rgb[2]);
    }
  std::sort(colours.begin(), colours.end());
  return static_cast<size_t>(std::unique(colours.begin(), colours.end()) - colours.begin());
}

// A load refused over a running battle. The load ends the running battle first and, refused,
// returns to the main menu; nothing the damaged file held may stay behind: the interface clock
// goes on from where it stood (the saved timer is read before the damage is met), the loading
// screen goes, and the next battle is drawn whole (models, textures) with its clock running.
class ProgramFailedLoadTest : public test::TempHomeTest {
 protected:
  // A save of the sample field's battle at 2 s, cut to `bytes` (0: half of it), as the only file
  // of the user's save folder; its row shows the battle's time "00:02".
  void CutSave(uintmax_t bytes) {
    int32_t savedAt = 0;
    ASSERT_NO_FATAL_FAILURE(SaveTheBattle(2000, savedAt));
    m_save = std::filesystem::path(Home()) / "save" / kSaveName;
    const uintmax_t whole = std::filesystem::file_size(m_save);
    ASSERT_GT(whole, 2000u);
    std::filesystem::resize_file(m_save, bytes == 0 ? whole / 2 : bytes);
  }

  // What every refused load must show: the program's exit 0, one box (the refusal), no error
  // after it, and the interface clock gone on over it: the script's first "clock" step comes
  // just before the load, its second once the menu is back.
  void ExpectRefusedCleanly(int exit, const std::vector<std::string>& log) {
    EXPECT_EQ(exit, 0) << "the program's exit";
    const auto refused = std::find(log.begin(), log.end(), "MessageBox (error) [Error] The saved game could not be loaded.");
    ASSERT_NE(refused, log.end()) << "the cut save refused";
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& line) { return line.find("MessageBox") != std::string::npos; }), 1)
        << "the refusal is the only box";
    for (auto line = refused; line != log.end(); ++line) EXPECT_EQ(line->rfind("ERROR", 0), std::string::npos) << *line;
    const std::vector<int> clocks = test::Clocks(log);
    ASSERT_GE(clocks.size(), 2u);
    EXPECT_GT(clocks[1], clocks[0]) << "the interface clock went back from " << clocks[0] << " ms to " << clocks[1] << " ms";
  }

  std::filesystem::path m_save;
};

// The in-game menu's load page: the row of the text (a saved battle's time), double-clicked; then
// the main menu that the refusal brings back, with the clock read before and after. The battle's
// end resets the engine timer, as every battle's end does (no fixed frame rate): the frames are
// made 100 ms again, so that the next battle's shots come at the same moments on any machine.
std::string RefusedFromTheMenu(const std::string& row) {
  const std::string click = "press left\nrelease left\n";
  return "clock\nkey 41 down\nkey 41 up\nframes 5\nwait btn_OnIngameLoadGame\nwindow btn_OnIngameLoadGame\n" + click +
         "frames 20\nwait lbText text " + row + "\nwindow lbText text " + row + "\nframes 2\n" + click + "frames 1\n" + click +
         "frames 40\nwait btn_OnFrontLoad\nclock\nconsole game fps 10\n";
}

// In the sample mission the player saves, then picks the save cut to 2,000 bytes: refused, the
// main menu comes back drawn (not the loading screen), its load page loads the good save, whose
// battle is drawn whole and plays on, and saving it again writes a file.
TEST_F(ProgramFailedLoadTest, ASaveCutShortPickedInABattleIsRefusedAndTheGoodSaveThenLoadsWhole) {
  FIELDRUN_REQUIRE_OPENGL();
  test::WorkingFolder inHome(Home());
  ASSERT_NO_FATAL_FAILURE(CutSave(2000));
  const std::string click = "press left\nrelease left\n";
  const std::string script = "battle +2000\nshot battle.dds\n" + SaveFromTheMenu() + "battle +1000\n" +
                             RefusedFromTheMenu("/ 00:02") + "frames 20\nshot menu.dds\nwindow btn_OnFrontLoad\n" + click +
                             "frames 20\nwait sprIcon\nwindow sprIcon\nframes 2\n" + click + "frames 1\n" + click +
                             "frames 40\nbattle +2000\nframes 30\nshot loaded.dds\n" + SaveFromTheMenu() + "battle +1000\n";
  std::string folder;
  std::vector<std::string> log;
  const int exit = PlayFromTheMenu(script, "", {m_save}, folder, log, PlayedMission::From::Mission);
  ASSERT_FALSE(folder.empty());
  ExpectRefusedCleanly(exit, log);
  EXPECT_TRUE(Logged(log, "input_script: wait btn_OnFrontLoad: shown")) << "the main menu came back";
  const size_t battle = Colours(folder, "battle.dds");
  EXPECT_GT(battle, 5000u) << "the battle before the load is drawn";
  EXPECT_GT(Colours(folder, "menu.dds"), 1000u) << "the menu is drawn, not the loading screen";
  EXPECT_GT(Colours(folder, "loaded.dds"), battle / 2) << "the loaded battle is drawn whole";
  EXPECT_EQ(SavesOf(folder).size(), 3u) << "the loaded battle saved again";
  EXPECT_EQ(BattleStepsReached(log), 5u)
      << "the battles played on";
  ReportOnFailure(log);
  std::error_code error;
  std::filesystem::remove_all(folder, error);
}

// In the sample mission the player picks a save cut in half (it breaks off inside the engine's
// scene): refused, the main menu comes back, and a skirmish started from it is drawn whole with
// its HUD, its battle's time going on.
TEST_F(ProgramFailedLoadTest, ASaveCutInHalfPickedInABattleIsRefusedAndASkirmishThenPlaysDrawnWhole) {
  FIELDRUN_REQUIRE_OPENGL();
  test::WorkingFolder inHome(Home());
  ASSERT_NO_FATAL_FAILURE(CutSave(0));
  const std::string click = "press left\nrelease left\n";
  const std::string script = "battle +2000\nshot battle.dds\n" + RefusedFromTheMenu("/ 00:02") +
                             "wait btn_OnFrontDeathmatch\nwindow btn_OnFrontDeathmatch\n" + click +
                             "wait btnStartDeathmatch\nframes 5\nwindow btnStartDeathmatch\n" + click +
                             "battle 3000\nframes 2\nshot skirmish.dds\nbattle +2000\n";
  std::string folder;
  std::vector<std::string> log;
  const int exit = PlayFromTheMenu(script, "", {m_save}, folder, log, PlayedMission::From::Mission);
  ASSERT_FALSE(folder.empty());
  ExpectRefusedCleanly(exit, log);
  const size_t battle = Colours(folder, "battle.dds");
  EXPECT_GT(battle, 5000u) << "the battle before the load is drawn";
  EXPECT_GT(Colours(folder, "skirmish.dds"), battle / 2) << "the skirmish is drawn whole, not under the loading screen";
  EXPECT_EQ(BattleStepsReached(log), 4u)
      << "the skirmish played on";
  ReportOnFailure(log);
  std::error_code error;
  std::filesystem::remove_all(folder, error);
}

// A campaign battle saved from the in-game menu, the main menu brought back and the save loaded
// from its load page, at ten frames a second: the loaded battle stands at its saved time while
// the loading screen takes its last lines and fades out, and runs on only once it is seen. (The
// campaign's page fading in under the hidden main menu once held the battle's screen back for
// the fade's 4 s limit, while the battle ran on under the loading screen.)
class ProgramLoadedBattleTest : public test::TempHomeTest {};

TEST_F(ProgramLoadedBattleTest, ALoadedCampaignBattleRunsOnFromItsSavedTimeOnlyOnceItIsSeen) {
  FIELDRUN_REQUIRE_OPENGL();
  const std::string click = "press left\nframes 1\nrelease left\n";
  // Each page is given time to take clicks once it shows.
  const auto press = [&click](const std::string& window, int frames) {
    return "wait " + window + "\nframes " + std::to_string(frames) + "\nwindow " + window + "\n" + click;
  };
  std::string script = "console game fps 10\n" + press("btn_OnFrontNewCampaign", 120) + press("btnStartCampaign_usa", 120) +
                       press("btnStartCombat", 120) + "battle 5000\nkey 41 down\nkey 41 up\n" +
                       press("btn_OnIngameSaveGame", 60) + press("btnSaveGame", 60) +
                       "battle +500\nkey 41 down\nkey 41 up\n" + press("btnMainMenu", 120) +
                       "wait btn_OnFrontLoad enabled\nframes 120\nwindow btn_OnFrontLoad\n" + click +
                       "wait btnLoadGame\nframes 120\nwindow sprIcon\n" + click + "frames 30\nwindow btnLoadGame\n" + click;
  for (int i = 0; i < 4; ++i) script += "frames 1\nbattle +0\n";
  script += "battle +300\nshot loaded.dds\n";
  std::string folder;
  std::vector<std::string> log;
  const int exit = PlayFromTheMenu(script, "profile set settings/tutorial/completed Done", {}, folder, log);
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(exit, 0) << "the program's exit";
  const auto load = std::find_if(log.begin(), log.end(),
                                 [](const std::string& line) { return line.rfind("input_script: window btnLoadGame", 0) == 0; });
  ASSERT_NE(load, log.end()) << "the load was asked for";
  int savedAt = -1;
  int firstSeen = -1;
  for (auto line = load; line != log.end(); ++line) {
    int time = -1;
    if (savedAt < 0 && std::sscanf(line->c_str(), "GameClient: phase 5 (running) at game time %d", &time) == 1) savedAt = time;
    // The HUD's first frame reads the battle's time before its first update: 0.
    if (firstSeen < 0 && std::sscanf(line->c_str(), "input_script: battle at %d ms", &time) == 1 && time > 0) firstSeen = time;
  }
  ASSERT_GT(savedAt, 5000) << "the loaded battle runs from its saved time";
  EXPECT_GE(firstSeen, savedAt);
  EXPECT_LE(firstSeen, savedAt + 100) << "the battle ran " << firstSeen - savedAt << " ms while the loading screen showed";
  EXPECT_GT(Colours(folder, "loaded.dds"), 5000u) << "0.3 s on the battle is drawn, not the loading screen";
  ReportOnFailure(log);
  std::error_code error;
  std::filesystem::remove_all(folder, error);
}

}  // namespace
