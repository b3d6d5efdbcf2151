// Saved games: the file's magic in battle and from the menu, the automatic name, the modes that
// refuse, the failures of a load (an older form of the script state among them), the temporary
// file of a failed save, the logic-thread rule and a battle that comes back with the same checksum
// and the same script draws.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "dsp/Commands/CmdDispatcherBase.h"
#include "dsp/Commands/CmdQueue.h"
#include "dsp/Trajectories/Trajectory.h"
#include "logic/Combat/CombatState.h"
#include "logic/Core/CombatStateAccessor.h"
#include "logic/Game/LGameMultiplayer.h"
#include "logic/Game/LGameQuickCombat.h"
#include "logic/Game/LGameSkirmish.h"
#include "logic/Game/LGameTutorial.h"
#include "logic/Game/SavedGame.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "logic/Scenario/Script/LuaState.h"
#include "tests/dsp/Commands/NullGraphics.h"
#include "tests/dsp/Trajectories/TrajectoryFiles.h"
#include "tests/logic/Game/GameModeFixture.h"
#include "tests/logic/Game/LogicThreadStandIn.h"
#include "tests/logic/Scenario/SampleTracker.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Stream/kvCompressStream.h"
#include "zorez/Stream/kvMemStream.h"
#include "zorez/Subsystem/SubsystemRegistry.h"
#include "zorez/Resource/ResourceFiles.h"

namespace {

using logic::COMBAT_PARAMS;
using logic::GetCurrentGame;
using logic::GetCurrentGameClient;
using logic::LGameQuickCombat;

// Reads in binary mode, so zero bytes and line ends arrive unchanged. A file that cannot be opened
// gives an empty string rather than a failure, so the comparison made with the result has to catch
// it.
std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Matches whole lines only: a line that merely contains the wanted text does not count.
bool Has(const std::vector<std::u16string>& lines, const std::u16string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class SavedGames : public test::GameModeTest {
 protected:
  // A file with the menu magic and the archive of the description and the given logic state.
  template <class State>
  static void WriteSave(const std::string& path, State& state) {
    // The magic and its closing zero stay uncompressed at the front of the file; everything after
    // them is one compressed archive. Deflate builds the same layout from an archive that is
    // already made.
    std::string bytes(logic::kSaveMagicMenu);
    bytes.push_back('\0');
    kv::kvMemStream body;
    {
      // The compressing stream lives in a scope of its own: it is destroyed before body is read,
      // so bytes it holds back until its end still reach the file.
      kv::kvCompressStream compressed(&body);
      ArchiveHolder holder;
      kv::Archive& ar = *holder.CreateBinarySigned(logic::kSaveMagicMenu, 0, false);
      logic::GAME_INFO info;
      // The description goes in first and the logic state second, as two roots of the same
      // archive. A test that wants a broken state still gets a well-formed description ahead of
      // it.
      ASSERT_TRUE(kv::SaveRoot(ar, compressed, info));
      ASSERT_TRUE(kv::SaveRoot(ar, compressed, state));
    }
    const std::vector<uint8_t> tail = body.ToBytes();
    bytes.append(tail.begin(), tail.end());
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The unnamed stream closes at the end of this statement, so the whole file is on disk when
    // the caller loads it.
    std::ofstream(path, std::ios::binary) << bytes;
  }
};

TEST_F(SavedGames, ASaveOfTheSaveFolderLiesInTheSaveMountWhereTheMenuListsIt) {
  // The folder behind the mount is deliberately not called "save". A path that bypassed the mount
  // would end up in the working folder's own "save", which the test checks further down.
  const std::filesystem::path mounted = std::filesystem::current_path() / "user_saves";
  std::filesystem::create_directories(mounted);
  kv::kvResourceManager resources;
  ASSERT_TRUE(resources.CreateProviders());
  ASSERT_TRUE(resources.AddMount(u"save", u"file", kv::kvString::FromUtf8(mounted.string())));
  resources.SetInstance(&resources);
  EXPECT_EQ(kv::UserFilePath(u"save/menu.simple"), (mounted / "menu.simple").string());

  // Constructing a mode makes it the current game, which is why the tests here do not delete the
  // modes they create; a later load ends the mode it replaces.
  auto* game = new LGameQuickCombat(u"DevGameSingle");
  ASSERT_TRUE(game->StartGame(Params(u"scen", COMBAT_PARAMS::kModeNone)));
  logic::GAME_INFO info;
  ASSERT_TRUE(game->FillSaveInfo(info));
  ASSERT_TRUE(logic::SaveGameArchive(u"save/menu.simple", info));
  EXPECT_TRUE(std::filesystem::exists(mounted / "menu.simple"));
  EXPECT_FALSE(std::filesystem::exists("save/menu.simple"));
  EXPECT_TRUE(logic::LoadGameArchive(u"save/menu.simple"));
  // The manager is a local of this test, so the published pointer is taken back before the object
  // goes away.
  resources.SetInstance(nullptr);
}

TEST_F(SavedGames, TheMagicTellsABattleFromTheMenuAndTheFileComesBack) {
  auto* game = new LGameQuickCombat(u"DevGameSingle");
  COMBAT_PARAMS params = Params(u"scen", COMBAT_PARAMS::kModeNone);
  // A value to recognise the menu game by: it is checked again after the load, when the mode in
  // place is the battle started later.
  params.difficulty = 2;
  ASSERT_TRUE(game->StartGame(params));
  logic::GAME_INFO info;
  ASSERT_TRUE(game->FillSaveInfo(info));
  ASSERT_TRUE(logic::SaveGameArchive(u"save/menu.simple", info));
  // Twelve characters and the closing zero make 13 bytes. The explicit length keeps that zero in
  // the expected string, so the terminator is compared as well.
  EXPECT_EQ(FileBytes("save/menu.simple").substr(0, 13), std::string("IVL_SAVE0001", 13));
  EXPECT_FALSE(std::filesystem::exists("save/menu.simple.tmp"));

  auto* battle = new LGameQuickCombat(u"DevGameSingle");
  ASSERT_TRUE(battle->StartGame(Params(u"scen", COMBAT_PARAMS::kModeLocal)));
  // The description is still the one filled in by the menu game. Only the running battle has
  // changed, so the other magic shows that it follows the current state and not the description
  // passed in.
  ASSERT_TRUE(logic::SaveGameArchive(u"save/battle.simple", info));
  EXPECT_EQ(FileBytes("save/battle.simple").substr(0, 13), std::string("IVL_INGAME02", 13));

  ClearCaptures();
  ASSERT_TRUE(logic::LoadGameArchive(u"save/menu.simple"));
  ASSERT_NE(GetCurrentGame(), nullptr);
  EXPECT_EQ(GetCurrentGame()->GetName(), u"DevGameSingle");
  EXPECT_EQ(GetCurrentGame()->GetParams().difficulty, 2);
  EXPECT_EQ(GetCurrentGameClient(), nullptr) << "the battle ended with the mode the load replaced";
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(SavedGames, ABattleSavedAndLoadedHasTheSameChecksumWithEveryRecordOfItsTracker) {
  auto* game = new LGameQuickCombat(u"DevGameSingle");
  ASSERT_TRUE(game->StartGame(Params(u"scen", COMBAT_PARAMS::kModeLocal)));
  ASSERT_NE(logic::GetCurrentCombatState(), nullptr);
  // Fills the tracker before the checksum is taken, so the comparison after the load covers
  // records and not just an empty tracker.
  scenario_test::FillSampleTracker(*logic::GetCurrentCombatState()->m_scenarioTracker);
  // The checksum must be taken before the load, which replaces this combat state, and with the
  // same argument as the one it is compared with below.
  const uint32_t before = logic::GetCurrentCombatState()->CalcCRC(0xF);
  logic::GAME_INFO info;
  ASSERT_TRUE(game->FillSaveInfo(info));
  ASSERT_TRUE(logic::SaveGameArchive(u"save/battle.simple", info));

  ClearCaptures();
  ASSERT_TRUE(logic::LoadGameArchive(u"save/battle.simple"));
  ASSERT_NE(GetCurrentGameClient(), nullptr);
  EXPECT_TRUE(GetCurrentGameClient()->IsRestored());
  // The loaded battle runs on: the loading screen closes once its client is back (the mode it
  // replaced closed it before).
  const auto status = StatusLines();
  // Both searches run over the one stored copy of the lines. The second starts where the new
  // client appeared, so a "Close:" from ending the replaced mode cannot satisfy it.
  const auto restored = std::find(status.begin(), status.end(), u"GameClient initializing...");
  ASSERT_NE(restored, status.end());
  EXPECT_NE(std::find(restored, status.end(), u"Close:"), status.end());
  ASSERT_NE(GetCurrentGameClient()->GetCombat(), nullptr);
  ASSERT_NE(logic::GetCurrentCombatState(), nullptr);
  EXPECT_EQ(logic::GetCurrentCombatState()->CalcCRC(0xF), before);
  // One value read straight from the tracker, beside the checksum: it shows that the record itself
  // is back.
  EXPECT_EQ(logic::GetCurrentCombatState()->m_scenarioTracker->getTimer(1), 2.5f);
}

TEST_F(SavedGames, ABattleWithoutADisplaySavesTheTrajectoryCacheAndTheLoadReadsItsFilesAgain) {
  test::TrajectoryFolder trajectories;
  auto path = std::make_unique<dsp::TrajectoryAir>();
  path->m_points.resize(2);
  path->m_points[1].m_fTime = 1.0f;
  path->m_points[1].m_T.x = 50.0f;
  const kv::kvString name = trajectories.Put("strike.trj", std::move(path));
  auto* game = new LGameQuickCombat(u"DevGameSingle");
  ASSERT_TRUE(game->StartGame(Params(u"scen", COMBAT_PARAMS::kModeLocal)));
  ASSERT_EQ(kv::SubsystemRegistry::Find<dsp::CmdDispatcherBase>(), nullptr) << "a battle without a display";
  // Asking for the trajectory puts it to use before the save, so that its name is in the cache the
  // save writes.
  ASSERT_NE(dsp::TrajectoryManager::GetTrajectory(name), nullptr);
  logic::GAME_INFO info;
  ASSERT_TRUE(game->FillSaveInfo(info));
  ASSERT_TRUE(logic::SaveGameArchive(u"save/trajectories.simple", info));

  // The file is replaced between save and load, under the same name. The tag tells the two apart:
  // if the load took the trajectory from the save or kept the old object, the new tag would be
  // absent.
  auto changed = std::make_unique<dsp::TrajectoryAir>();
  changed->m_points.resize(2);
  changed->m_points[1].m_fTime = 4.0f;
  changed->m_Tag = u"changed since the save";
  trajectories.Put("strike.trj", std::move(changed));
  ASSERT_TRUE(logic::LoadGameArchive(u"save/trajectories.simple"));
  // The names are checked before GetTrajectory is called again, because that call could bring the
  // trajectory into the cache by itself and hide a load that had not.
  EXPECT_EQ(dsp::TrajectoryManager::CachedNames(), std::vector<kv::kvString>{name});
  const dsp::TrajectoryBase* reloaded = dsp::TrajectoryManager::GetTrajectory(name);
  ASSERT_NE(reloaded, nullptr);
  EXPECT_EQ(reloaded->m_Tag, kv::kvString(u"changed since the save")) << "read from its file, not the save";
}

// The next draws of math.random in the current client's mission script state, as text.
std::string NextScriptDraws() {
  LuaState& state = GetCurrentGameClient()->GetLuaState();
  // Five rounds, each drawing a fraction and a whole number from 1 to 9, so both forms of
  // math.random are compared. The draws advance the generator: a second call returns the following
  // numbers, not the same ones.
  EXPECT_TRUE(state.ExecuteString("__d = '' for i = 1, 5 do __d = __d .. math.random() .. ' ' .. math.random(9) .. ';' end",
                                  true));
  lua_getglobal(state.GetState(), "__d");
  // The text belongs to Lua and is only sure to last while its value is on the stack, so it is
  // copied before the pop. A global that is not a string or number gives null, turned into an
  // empty string here.
  const char* text = lua_tostring(state.GetState(), -1);
  std::string draws = text != nullptr ? text : "";
  lua_pop(state.GetState(), 1);
  return draws;
}

TEST_F(SavedGames, TheMissionScriptsDrawOnAfterALoadAsTheyWouldHaveWithoutTheSave) {
  auto* game = new LGameQuickCombat(u"DevGameSingle");
  ASSERT_TRUE(game->StartGame(Params(u"scen", COMBAT_PARAMS::kModeLocal)));
  ASSERT_NE(GetCurrentGameClient(), nullptr);
  // Three draws after seeding leave the generator in the middle of its sequence. A load that
  // merely seeded it again would continue from the first draw instead of the fourth and give other
  // numbers.
  ASSERT_TRUE(GetCurrentGameClient()->GetLuaState().ExecuteString(
      "math.randomseed(5) for i = 1, 3 do math.random() end", false));
  logic::GAME_INFO info;
  ASSERT_TRUE(game->FillSaveInfo(info));
  ASSERT_TRUE(logic::SaveGameArchive(u"save/draws.simple", info));
  // Taken after the save, in the state that goes on running. The load has to return to the point
  // of the save, before these draws, and then produce the same text.
  const std::string unsaved = NextScriptDraws();

  ASSERT_TRUE(logic::LoadGameArchive(u"save/draws.simple"));
  ASSERT_NE(GetCurrentGameClient(), nullptr);
  ASSERT_TRUE(GetCurrentGameClient()->IsRestored());
  EXPECT_EQ(NextScriptDraws(), unsaved);
}

// The decompressed archive of a save file, and a file of the given magic around such an archive.
std::string Inflate(const std::string& file) {
  // Drops the magic together with its closing zero. The file must be at least that long, since
  // substr throws when the start lies beyond the end.
  std::string compressed = file.substr(logic::kSaveMagicBytes);
  kv::kvMemStream inner(reinterpret_cast<uint8_t*>(compressed.data()), static_cast<uint32_t>(compressed.size()), false);
  kv::kvCompressStream stream(&inner);
  std::string bytes;
  char buffer[4096];
  uint32_t done = 0;
  // A read may report failure and still deliver the last bytes, hence the test of done as well.
  // For 5000 bytes the first pass takes 4096 and the second 904, which is short and ends the loop;
  // for exactly 4096 a further pass finds nothing and ends it.
  while (stream.Read(buffer, sizeof buffer, &done) || done > 0) {
    bytes.append(buffer, done);
    if (done < sizeof buffer) break;
  }
  return bytes;
}
// The reverse of Inflate, with the magic chosen by the caller. As in WriteSave, the compressing
// stream is gone before its output is collected.
std::string Deflate(const std::string& magic, const std::string& archive) {
  kv::kvMemStream body;
  {
    kv::kvCompressStream compressed(&body);
    EXPECT_TRUE(compressed.Write(archive.data(), static_cast<uint32_t>(archive.size())));
  }
  const std::vector<uint8_t> tail = body.ToBytes();
  std::string bytes = magic;
  bytes.push_back('\0');
  bytes.append(tail.begin(), tail.end());
  return bytes;
}

TEST_F(SavedGames, ABattleSavedWithAnOlderFormOfTheScriptStateIsRefusedNotMisread) {
  auto* game = new LGameQuickCombat(u"DevGameSingle");
  ASSERT_TRUE(game->StartGame(Params(u"scen", COMBAT_PARAMS::kModeLocal)));
  logic::GAME_INFO info;
  ASSERT_TRUE(game->FillSaveInfo(info));
  ASSERT_TRUE(logic::SaveGameArchive(u"save/current.simple", info));
  const std::string file = FileBytes("save/current.simple");
  std::string archive = Inflate(file);
  ASSERT_FALSE(archive.empty());

  // The script state's node: a value class tagged with its version, its globals block opening
  // with the tagged start code 10. Made version 1, it is the form older builds wrote.
  const std::string version(1, static_cast<char>(LuaState::kArchiveVersion));
  // A tag (kind 6, ordinal 1, width 4, zero) and then the number 10, lowest byte first. The
  // explicit length is needed because the pattern contains zero bytes.
  const std::string start("\x06\x01\x04\x00\x0a\x00\x00\x00", 8);
  std::vector<size_t> nodes;
  for (size_t at = archive.find(start); at != std::string::npos; at = archive.find(start, at + 1)) {
    // The class tag takes the four bytes before the match: kind 5, an ordinal that is not
    // compared, the version and a zero. With a match at 100, the kind is at 96 and the version at
    // 98. The check on at comes first, because subtracting from a smaller unsigned position would
    // wrap round.
    if (at >= 4 && archive[at - 4] == '\x05' && archive.compare(at - 2, 2, version + '\0') == 0) nodes.push_back(at - 4);
  }
  // The pattern could also turn up in unrelated data. With exactly one match, the byte changed
  // next is surely the script state's version, and nodes[0] exists.
  ASSERT_EQ(nodes.size(), 1u) << "one script state in the save";
  // One byte is overwritten in place, so the lengths and positions in the rest of the archive
  // still hold and the version is the sole difference.
  archive[nodes[0] + 2] = 1;
  std::ofstream("save/older.simple", std::ios::binary) << Deflate(logic::kSaveMagicBattle, archive);

  ClearCaptures();
  EXPECT_FALSE(logic::LoadGameArchive(u"save/older.simple"));
  const std::vector<std::u16string> lines = FileLines();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::u16string& line) {
    // Searches inside each line, unlike Has, so text that the log puts around the message does not
    // matter.
    return line.find(u"LuaState::Serialize: the saved script state has version 1; this build reads version 2") !=
           std::u16string::npos;
  }));
  EXPECT_EQ(Boxes(), std::vector<std::string>{"MessageBox (error) [$MSG_ERROR_CAPTION] $MSG_ERROR_GAME_LOAD_TEXT"});
  EXPECT_EQ(GetCurrentGame(), nullptr) << "the partly loaded mode is ended";

  // The unchanged bytes, written again the same way, still load.
  std::ofstream("save/again.simple", std::ios::binary) << Deflate(logic::kSaveMagicBattle, Inflate(file));
  // The counterpart to the refusal above: it shows that the changed version caused it, and not the
  // unpacking and repacking done by Inflate and Deflate.
  EXPECT_TRUE(logic::LoadGameArchive(u"save/again.simple"));
}

TEST_F(SavedGames, TheAutomaticNameHasTheFourDigitYearAndTheTypeAsExtension) {
  logic::GAME_INFO info;
  // The name uses 2009, 5, 3, 14, 5 and 9, with single digits padded to two: 20090503, then
  // 140509. The third and last fields, both zero here, do not appear in it.
  info.creationTime = {2009, 5, 0, 3, 14, 5, 9, 0};
  info.type = u"skirmish";
  EXPECT_EQ(logic::AutomaticSaveName(info), u"save/20090503_140509.skirmish");
  info.type = u"simple";
  EXPECT_EQ(logic::AutomaticSaveName(info), u"save/20090503_140509.simple");
}

// The graphics back end while it lives: counts the load passes it is told begin and are over,
// and keeps how the last one ended.
class FinishCounting : public test::NullGraphics {
 public:
  // The earlier back end is remembered before this one takes its place, and the destructor puts it
  // back, so a test only needs to keep the object as a local.
  FinishCounting() : m_before(Instance()) { SetInstance(this); }
  ~FinishCounting() override { SetInstance(m_before); }
  void BeginLoad() override { ++begun; }
  void FinishLoad(bool loaded) override {
    ++finished;
    lastLoaded = loaded;
  }
  int begun = 0;
  int finished = 0;
  // Starts as true, so that a false seen by the test can only have come from a FinishLoad call
  // that reported a failure.
  bool lastLoaded = true;

 private:
  // Not owned: it is kept only to be put back.
  dsp::InterfaceGraphic* m_before;
};

// A load that fails is still told to the back end once its pass is over: a scene cut short has read
// resources (vertex buffers) that no object of the broken game holds, and only the back end frees them;
// told that the load failed, it also puts back what it kept when the pass began (the engine's clock).
TEST_F(SavedGames, AnUnknownModeClassFailsTheLoadEndsThePartialGameAndCleansTheScene) {
  FinishCounting graphics;
  // A stand-alone type with just the Serialize that WriteSave needs. It writes the name of an
  // existing mode class that the loader does not accept, so the load fails after the description,
  // when the pass over the game has already begun.
  struct TutorialState {
    void Serialize(kv::Archive& ar) {
      std::u16string name = u"LGameTutorial";
      ar.Write(name);
      ar.Write(name);
    }
  } state;
  WriteSave("save/tutorial.simple", state);
  new LGameQuickCombat(u"DevGameSingle");
  // Emptied after the mode is created and before the load, so that whatever the queue holds
  // afterwards was put there by the load.
  dsp::CmdQueue::getInstance()->Clear();
  ClearCaptures();
  EXPECT_FALSE(logic::LoadGameArchive(u"save/tutorial.simple"));
  EXPECT_TRUE(Has(FileLines(), u"ERROR: Unknown gametype: 'LGameTutorial'"));
  EXPECT_EQ(Boxes(), std::vector<std::string>{"MessageBox (error) [$MSG_ERROR_CAPTION] $MSG_ERROR_GAME_LOAD_TEXT"});
  EXPECT_EQ(StatusLines().back(), u"Close:");
  EXPECT_EQ(GetCurrentGame(), nullptr);
  EXPECT_GT(dsp::CmdQueue::getInstance()->GetCount(), 0u) << "a scene clean-up is queued";
  EXPECT_EQ(graphics.begun, 1) << "the back end kept what the pass would replace";
  EXPECT_EQ(graphics.finished, 1) << "the back end released what the failed pass read";
  EXPECT_FALSE(graphics.lastLoaded) << "and heard that the load failed";
}

TEST_F(SavedGames, AWrongMagicOrAMissingFileIsRefusedWithItsBox) {
  // Three ways to miss the magic: the right twelve characters followed by a 1 instead of the
  // closing zero, a file of 8 bytes that ends before the magic does, and a different text whose
  // zero comes one byte too late.
  for (const std::string& bytes : {std::string("IVL_SAVE0001\x01rest", 17), std::string("IVL_SAVE"),
                                   std::string("IVL_GAME00012\0", 14)}) {
    std::ofstream("save.bad", std::ios::binary) << bytes;
    ClearCaptures();
    EXPECT_FALSE(logic::LoadGameArchive(u"save.bad"));
    EXPECT_EQ(Boxes(), std::vector<std::string>{"MessageBox (error) [$MSG_ERROR_CAPTION] $MSG_INVALID_ARCHIVE_VERSION"});
    EXPECT_EQ(StatusLines(), std::vector<std::u16string>{u"Close:"}) << "the loading screen closes";
  }
  ClearCaptures();
  EXPECT_FALSE(logic::LoadGameArchive(u""));
  EXPECT_TRUE(Boxes().empty()) << "an empty path fails quietly";
  EXPECT_EQ(StatusLines(), std::vector<std::u16string>{u"Close:"});
  ClearCaptures();
  EXPECT_FALSE(logic::LoadGameArchive(u"save/none.simple"));
  // Asserted and not just expected, because the next line reads the first box. A missing file gets
  // a box that names its path, unlike a wrong magic, whose box speaks of the version.
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].find("save/none.simple"), std::string::npos);
  EXPECT_EQ(StatusLines(), std::vector<std::u16string>{u"Close:"});
}

TEST_F(SavedGames, AFailedSaveKeepsTheOlderFileOfThatName) {
  new LGameQuickCombat(u"DevGameSingle");
  std::filesystem::create_directory("save");
  std::ofstream("save/slot.simple", std::ios::binary) << "the player's old save";
  // A folder in the way of the temporary file: the save cannot be written.
  std::filesystem::create_directory("save/slot.simple.tmp");
  logic::GAME_INFO info;
  // A save is first written under the name with ".tmp" added. That step already fails here, so the
  // file under the real name is not replaced.
  EXPECT_FALSE(logic::SaveGameArchive(u"save/slot.simple", info));
  EXPECT_EQ(FileBytes("save/slot.simple"), "the player's old save");
}

TEST_F(SavedGames, TheLogicThreadSavesWithTheAutomaticNameAndTheModesThatCannotBeSavedRefuseQuietly) {
  // Makes the test's own thread count as the logic thread, without which SaveGame would refuse, as
  // the last test shows.
  test::LogicThreadStandIn process;
  auto* game = new logic::LGameSkirmish();
  ASSERT_TRUE(game->StartGame(Params(u"scen", COMBAT_PARAMS::kModeNone)));
  kv::kvString written;
  // An empty path asks for the automatic name, and the second argument receives the name that was
  // used.
  ASSERT_TRUE(process.SaveGame(kv::kvString(), &written));
  EXPECT_EQ(written.substr(0, 5), u"save/");
  // The extension is the type of the running mode; the dot and "skirmish" make the nine characters
  // compared.
  EXPECT_EQ(written.substr(written.size() - 9), u".skirmish");
  EXPECT_TRUE(std::filesystem::exists(written.ToUtf8()));
  EXPECT_EQ(StatusLines().back(), u"Close:");

  for (bool tutorial : {true, false}) {
    if (tutorial) {
      new logic::LGameTutorial();
    } else {
      new logic::LGameMultiplayer();
    }
    ClearCaptures();
    EXPECT_FALSE(process.SaveGame(u"save/refused"));
    EXPECT_TRUE(Boxes().empty());
    // The refusal comes before any status is shown, so there is not even the "Close:" that a
    // refused load leaves behind.
    EXPECT_TRUE(StatusLines().empty());
    EXPECT_FALSE(std::filesystem::exists("save/refused"));
  }
}

TEST_F(SavedGames, TheEntryPointsDoNothingOffTheLogicThread) {
  logic::MainProcess process;  // its thread never started: every caller is off it
  new LGameQuickCombat(u"DevGameSingle");
  ClearCaptures();
  EXPECT_FALSE(process.SaveGame(u"save/off"));
  EXPECT_FALSE(process.LoadGame(u"save/off"));
  // A load on the logic thread ends the current mode even when it fails later, so a mode still in
  // place shows that the call turned back before that step.
  EXPECT_NE(GetCurrentGame(), nullptr) << "the load did not end the mode";
  EXPECT_TRUE(StatusLines().empty());
  EXPECT_FALSE(std::filesystem::exists("save/off"));
}

}  // namespace
