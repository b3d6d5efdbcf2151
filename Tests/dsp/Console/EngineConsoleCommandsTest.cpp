// The display's engine console: "lua" in the engine's script engine and on the logic thread (and
// its refusal in a multiplayer battle), "spt" on the forest's settings, "physx" on the physics
// manager, the rows of "scene" whose token, case and count rules are easiest to get wrong, and its
// test objects (the turning wireframe, the terrain kept and put back, the particle tests) and the
// GUI textures dropped and made again around the debug dump.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <lua.hpp>

#include "app/Process/hrxProcess.h"
#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/DisplayRandom.h"
#include "dsp/Console/EngineConsoleCommands.h"
#include "dsp/Console/WireTestCommand.h"
#include "dsp/Display/CrvInterfaceGraphic.h"
#include "engine/Core/EngineMessages.h"
#include "engine/Core/Timer.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Landscape/HeightMap.h"
#include "engine/Landscape/crvWireframe.h"
#include "engine/Main/EngineClassRegistrations.h"
#include "engine/Main/crvMain.h"
#include "engine/Particles/PS_Globals.h"
#include "engine/Particles/ParticleSettings.h"
#include "engine/Particles/ParticleSystem.h"
#include "engine/Particles/tPS_main.h"
#include "engine/Physics/PhysicsManager.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Scene/CameraRotation.h"
#include "engine/StandIn/StandInClassRegistrations.h"
#include "engine/Vegetation/crvSpeedTreeForest.h"
#include "logic/Core/RuleFlags.h"
#include "logic/Game/LGameBase.h"
#include "platform/System/Files.h"
#include "platform/System/UserFolders.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempHome.h"
#include "tests/ZORez/XWin/RecordingRenderer.h"
#include "tests/engine/Facade/FacadeReset.h"
#include "zorez/XWin/XWinServices.h"

namespace {

using dsp::console::LuaCommand;
using dsp::console::PhysxCommand;
using dsp::console::SceneCommand;
using dsp::console::SptCommand;
using Forest = crv::crvSpeedTreeForest;

// Builds console arguments directly from ready tokens, with the command's name as word 0. No text
// is split here, so one token may contain blanks, which the Lua test below relies on.
kv::kvConsoleArgs Words(std::initializer_list<const char16_t*> words) {
  std::vector<kv::kvString> list;
  for (const char16_t* word : words) list.emplace_back(word);
  return kv::kvConsoleArgs(std::move(list));
}

// An item that notes what the console asks of it.
class NotedItem : public dsp::ActorController {
 public:
  // The item keeps a reference to a list it does not own. That list belongs to CountingGraphics,
  // so it must outlive the items that write to it.
  explicit NotedItem(std::vector<std::u16string>& notes) : m_notes(notes) {}
  void PlayAnimation(int32_t index, bool, float speed, float) override {
    // std::to_string writes a float with six decimals, so animation 1 at speed 1 is noted as "play
    // 1 1.000000".
    m_notes.push_back(u"play " + kv::kvString::FromUtf8(std::to_string(index) + " " + std::to_string(speed)));
  }
  void SetWaitAnimation(bool wait) override { m_notes.push_back(wait ? u"wait" : u"go"); }
  // The cloth test makes one item per state, so this 3 is why it is expected to create three
  // items.
  int32_t GetClothStateCount() override { return 3; }
  void SetClothState(int32_t state) override { m_notes.push_back(u"cloth " + kv::kvString::FromUtf8(std::to_string(state))); }

 private:
  std::vector<std::u16string>& m_notes;
};

// The engine back end with its forest, counting the control points it is asked for.
class CountingGraphics : public dsp::CrvInterfaceGraphic {
 public:
  // The back end needs a forest of its own, because the dump test checks that loading puts another
  // one in its place.
  CountingGraphics() { m_SpeedTreeForest = new crv::crvSpeedTreeForest(); }
  dsp::BaseController* CreateControlPointController(float radius) override {
    ++controlPoints;
    return CrvInterfaceGraphic::CreateControlPointController(radius);
  }
  dsp::BaseController* CreateGameBorderController(const std::vector<crvCubicSegment>* splines, const char16_t* texture,
                                                  float width, float textureLength) override {
    // The segments are copied for the test to read later, since the pointer belongs to the caller.
    // It is dereferenced unchecked, so a border without splines must not come through here.
    border = *splines;
    return CrvInterfaceGraphic::CreateGameBorderController(splines, texture, width, textureLength);
  }
  dsp::BaseController* CreateItem(const dsp::ItemCreateInfo* info) override {
    // The model path is noted before the item exists, so in the list each path stands ahead of
    // what its item was asked to do.
    notes.push_back(info->m_szModel);
    return new NotedItem(notes);
  }
  void Serialize(kv::Archive& ar) override {
    // The note is made before the real work, so it shows where the dump falls between the GUI
    // renderer's own notes in the same list.
    notes.push_back(ar.IsLoading() ? u"read" : u"written");
    CrvInterfaceGraphic::Serialize(ar);
  }
  int32_t controlPoints = 0;
  std::vector<crvCubicSegment> border;
  std::vector<std::u16string> notes;
};

// A game mode whose rule word is the multiplayer one.
class MultiplayerMode : public logic::LGameBase {
 public:
  // Nothing but the rule word tells this mode from a plain one, so a test can turn the multiplayer
  // rule off again by assigning to m_ruleFlags.
  MultiplayerMode() : LGameBase(nullptr, u"MultiplayerMode") { m_ruleFlags = logic::kRuleFlagsMultiplayer; }
  bool FillSaveInfo(logic::GAME_INFO& /*info*/) override { return false; }
};

class EngineConsoleTest : public test::TempHomeTest {
 protected:
  // The temporary home comes first, so that the engine and the console commands work in it. The
  // facade is reset before it is started, which drops an engine that an earlier test may have
  // left.
  void SetUp() override {
    test::TempHomeTest::SetUp();
    test::ResetEngineFacade();
    ASSERT_TRUE(test::StartEngineFacade(320, 240));
    m_graphics = std::make_unique<CountingGraphics>();
    // The poster stands in for the way to the logic thread: it keeps the code in posted and
    // reports success, so no logic thread has to run.
    dsp::console::SetLuaCommandPoster([this](std::unique_ptr<dsp::console::InterprocessLuaCmdConsole> command) {
      posted.push_back(command->Code());
      return true;
    });
  }
  void TearDown() override {
    // The landscape's text lines of "separate_ex_s" and "separate_ex_d" wait in the engine's
    // process-wide posted queue: delivered now, they go with this engine's landscape handler
    // instead of showing in the next test's pictures.
    crv::flushPostedMessages();
    // The console keeps test objects between calls, such as the border and the infantry item. They
    // are dropped while the graphics and the engine still exist, because they were made by that
    // back end and note into its list.
    dsp::console::ResetConsoleTestState();
    // The poster captured this fixture, so it has to be removed before the fixture is destroyed.
    dsp::console::SetLuaCommandPoster(nullptr);
    m_graphics.reset();
    test::ResetEngineFacade();
    test::TempHomeTest::TearDown();
  }
  static crv::Renderer* TheRenderer() { return corvidEngGetMain()->getRenderer(); }

  std::unique_ptr<CountingGraphics> m_graphics;
  std::vector<kv::kvString> posted;
};

TEST_F(EngineConsoleTest, RegisteringTwiceKeepsTheFourCommands) {
  dsp::console::RegisterEngineConsoleCommands();
  dsp::console::RegisterEngineConsoleCommands();
  kv::kvConsole* console = kv::kvConsole::getInstance();
  for (const char16_t* name : {u"scene", u"lua", u"spt", u"physx"}) EXPECT_TRUE(console->HasCommand(name)) << kv::kvString(name).ToUtf8();
  // The capture starts after both registrations, so it holds the help text and not what
  // registering may have printed.
  test::LogCapture log(kv::kLogChannelConsole);
  EXPECT_TRUE(console->Execute(u"help lua"));
  EXPECT_NE(log.Text().find(u"Execute lua code\nSyntax: lua <process> <string>\n  app process: 0, logic process: 1"),
            std::u16string::npos)
      << kv::kvString(log.Text()).ToUtf8();
}

// ---- lua --------------------------------------------------------------------------------------

TEST_F(EngineConsoleTest, LuaZeroRunsInTheEnginesStateAndOneJoinsTheCodeForTheLogicThread) {
  // The tokens after the process number are joined to "fromConsole = 41 + 1" and run at once, so
  // the global can be read back from the engine's state as 42.
  EXPECT_TRUE(LuaCommand(Words({u"lua", u"0", u"fromConsole", u"=", u"41", u"+", u"1"})));
  lua_State* engine = test::EngineScriptMachine()->GetState();
  lua_getglobal(engine, "fromConsole");
  EXPECT_EQ(lua_tonumber(engine, -1), 42.0);
  // lua_getglobal pushed a value; popping it leaves the engine's stack as it was found.
  lua_pop(engine, 1);

  // The last token has two blanks of its own. They survive in the posted code, which shows that
  // the tokens are joined and not split and put together again.
  EXPECT_TRUE(LuaCommand(Words({u"lua", u"1", u"x", u"=", u"'a  b'"})));
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0], u"x = 'a  b'") << "tokens 2 on, each joined by one blank";
  EXPECT_TRUE(test::EngineScriptMachine() != nullptr);
}

TEST_F(EngineConsoleTest, LuaFailsForAnotherProcessTooFewTokensOrAnotherCommandName) {
  // In turn these are an unknown process, two calls without code, a command name in capitals, and
  // "01", which fails because the process is matched as text and not as a number.
  for (const auto& words : {Words({u"lua", u"2", u"x = 1"}), Words({u"lua", u"1"}), Words({u"lua", u"0"}),
                            Words({u"LUA", u"0", u"x = 1"}), Words({u"lua", u"01", u"x = 1"})})
    EXPECT_FALSE(LuaCommand(words)) << words.Word(0).ToUtf8() << " " << words.Word(1).ToUtf8();
  EXPECT_TRUE(posted.empty());
}

TEST_F(EngineConsoleTest, LuaOneIsRefusedWhileAMultiplayerBattleRuns) {
  test::LogCapture log(kv::kLogChannelConsole);
  // The mode is not handed to the command: making it is enough for the command to find it as the
  // running game.
  auto* mode = new MultiplayerMode();
  EXPECT_FALSE(LuaCommand(Words({u"lua", u"1", u"x = 1"})));
  EXPECT_TRUE(posted.empty()) << "nothing reaches the logic thread";
  EXPECT_NE(log.Text().find(u"refused while a multiplayer battle runs"), std::u16string::npos);
  // The engine's own state is no part of the battle.
  EXPECT_TRUE(LuaCommand(Words({u"lua", u"0", u"y = 1"})));
  // The same mode without the multiplayer rule is accepted, so the command reads the rule word at
  // each call and does not object to a game as such.
  mode->m_ruleFlags = logic::LGameBase::kDefaultRuleFlags;
  EXPECT_TRUE(LuaCommand(Words({u"lua", u"1", u"x = 1"})));
  EXPECT_EQ(posted.size(), 1u);
  // The mode was made with new, so the test has to end it itself.
  mode->Destroy();
}

TEST_F(EngineConsoleTest, TheLogicThreadsPartSaysSoWithoutAGameClient) {
  test::LogCapture log(kv::kLogChannelConsole);
  // Run is called here directly on a process without a game client, which covers the part that
  // normally follows the posting.
  hrxProcess target;
  dsp::console::InterprocessLuaCmdConsole(u"x = 1").Run(target);
  EXPECT_NE(log.Text().find(u"Error: GameClient is not initialized."), std::u16string::npos);
  // The log is emptied so that the first command's error cannot be taken for output of the second.
  // The empty code has to return before the client is looked for, or the same error would appear
  // again.
  log.Clear();
  dsp::console::InterprocessLuaCmdConsole(u"").Run(target);
  EXPECT_EQ(log.Text(), u"") << "an empty code does nothing";
}

// ---- spt --------------------------------------------------------------------------------------

class SptTest : public EngineConsoleTest {
 protected:
  // The forest's settings are static and outlive the graphics and the engine of one test. They are
  // read here before a test changes them, and TearDown writes them back.
  void SetUp() override {
    EngineConsoleTest::SetUp();
    m_near = Forest::nearLodDistance();
    m_far = Forest::farLodDistance();
    m_vs = Forest::getVSShadows();
    m_instancing = Forest::getInstancing();
    m_debug = Forest::debugOverlay();
  }
  void TearDown() override {
    // The settings go back before the base class takes the engine down.
    Forest::setLodDistances(nullptr, m_near, m_far);
    Forest::setVSShadows(nullptr, m_vs);
    Forest::setInstancing(m_instancing);
    Forest::setDebugOverlay(m_debug);
    EngineConsoleTest::TearDown();
  }
  float m_near = 0.0f;
  float m_far = 0.0f;
  bool m_vs = false;
  bool m_instancing = false;
  bool m_debug = false;
};

TEST_F(SptTest, LodDistancesNeedANearAboveZeroBelowTheFarAndPrintThePairWithoutValues) {
  EXPECT_TRUE(SptCommand(Words({u"spt", u"lod_distances", u"100", u"400"})));
  EXPECT_EQ(Forest::nearLodDistance(), 100.0f);
  EXPECT_EQ(Forest::farLodDistance(), 400.0f);
  // The three refused forms are a near distance beyond the far one, a near distance of zero, and a
  // single value without its partner.
  for (const auto& words : {Words({u"spt", u"lod_distances", u"10", u"5"}), Words({u"spt", u"lod_distances", u"0", u"5"}),
                            Words({u"spt", u"lod_distances", u"10"})})
    EXPECT_FALSE(SptCommand(words));
  EXPECT_EQ(Forest::nearLodDistance(), 100.0f) << "a refused pair changes nothing";
  test::LogCapture log(kv::kLogChannelConsole);
  // The word is written in mixed case and comes without values, so this line covers both the case
  // rule and the printing. The printed numbers are the pair accepted at the top.
  EXPECT_TRUE(SptCommand(Words({u"spt", u"LOD_Distances"})));
  EXPECT_NE(log.Text().find(u"spt lod distances: 100.000000 - 400.000000"), std::u16string::npos)
      << kv::kvString(log.Text()).ToUtf8();
}

TEST_F(SptTest, TheSwitchesTakeAValueOrPrintTheirState) {
  // Each row pairs a console word with the static getter that shows its effect, so one loop can
  // put the three switches through the same steps.
  struct Row {
    const char16_t* word;
    bool (*get)();
    const char16_t* printed;
  };
  const Row rows[] = {{u"VSShadows", &Forest::getVSShadows, u"spt VSShadows: 1"},
                      {u"instancing", &Forest::getInstancing, u"spt instancing: 1"},
                      {u"debug_render", &Forest::debugOverlay, u"spt debug_render: 1"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(kv::kvString(row.word).ToUtf8());
    // The switch goes off first and then on, so each step has to change the state whatever it was
    // before.
    EXPECT_TRUE(SptCommand(Words({u"spt", row.word, u"0"})));
    EXPECT_FALSE(row.get());
    // A value of 7 counts as on, and the state is later printed as 1 and not as 7.
    EXPECT_TRUE(SptCommand(Words({u"spt", row.word, u"7"})));
    EXPECT_TRUE(row.get());
    test::LogCapture log(kv::kLogChannelConsole);
    EXPECT_TRUE(SptCommand(Words({u"spt", row.word})));
    EXPECT_NE(log.Text().find(row.printed), std::u16string::npos) << kv::kvString(log.Text()).ToUtf8();
    // Two values are refused; the switches take one value or none.
    EXPECT_FALSE(SptCommand(Words({u"spt", row.word, u"1", u"2"})));
  }
  EXPECT_TRUE(SptCommand(Words({u"spt", u"vsshadows", u"0"}))) << "the words compare ignoring case";
  EXPECT_FALSE(Forest::getVSShadows());
  EXPECT_FALSE(SptCommand(Words({u"spt", u"grow"})));
  // The word "test" is accepted, while "grow" and "max_lod" around it are refused.
  EXPECT_TRUE(SptCommand(Words({u"spt", u"test"})));
  EXPECT_FALSE(SptCommand(Words({u"spt", u"max_lod"})));
}

// ---- physx ------------------------------------------------------------------------------------

TEST_F(EngineConsoleTest, PhysxEnabledTakesExactlyOneValueAndReloadFluidsFails) {
  crv::PhysicsManager* physics = corvidEngGetPhysicsManager();
  ASSERT_NE(physics, nullptr);
  // No value and two values are both refused before the valid call switches physics off.
  EXPECT_FALSE(PhysxCommand(Words({u"physx", u"enabled"})));
  EXPECT_FALSE(PhysxCommand(Words({u"physx", u"enabled", u"1", u"1"})));
  EXPECT_TRUE(PhysxCommand(Words({u"physx", u"Enabled", u"0"})));
  EXPECT_FALSE(physics->isEnabled());
  EXPECT_FALSE(PhysxCommand(Words({u"physx", u"reload_fluids"}))) << "listed by the help, done by nothing";
  EXPECT_TRUE(PhysxCommand(Words({u"physx", u"iteration_count", u"12"})));
  EXPECT_EQ(physics->iterationCount(), 12);
  // The command looks the physics manager up at each call, so after the reset it finds none and
  // fails. The local pointer must not be used from here on.
  test::ResetEngineFacade();
  EXPECT_FALSE(PhysxCommand(Words({u"physx", u"iteration_count", u"12"}))) << "no physics manager";
}

// ---- scene ------------------------------------------------------------------------------------

TEST_F(EngineConsoleTest, SceneFailsWithoutAnEngine) {
  // The fixture has started an engine, so it is taken away again to get the case without one.
  test::ResetEngineFacade();
  EXPECT_FALSE(SceneCommand(Words({u"scene", u"fog_enable", u"true"})));
  EXPECT_FALSE(SceneCommand(Words({u"scene", u"air"})));
}

TEST_F(EngineConsoleTest, FogIsSwitchedOffByFalseAloneAndWaterFlagsTheSame) {
  // The flag works in reverse: it is set while the fog is off, so "false" sets it and other values
  // clear it.
  constexpr uint32_t kNoFog = 4;
  EXPECT_TRUE(SceneCommand(Words({u"scene", u"fog_enable", u"false"})));
  EXPECT_TRUE(corvidEngTestFlag(kNoFog));
  EXPECT_TRUE(SceneCommand(Words({u"scene", u"fog_enable", u"0"})));
  EXPECT_FALSE(corvidEngTestFlag(kNoFog)) << "0 is not \"false\"";
  // The flag is set once more, because "0" has just cleared it and "true" could otherwise not be
  // seen to do anything.
  EXPECT_TRUE(SceneCommand(Words({u"scene", u"fog_enable", u"false"})));
  EXPECT_TRUE(SceneCommand(Words({u"scene", u"fog_enable", u"true"})));
  EXPECT_FALSE(corvidEngTestFlag(kNoFog));
  EXPECT_FALSE(SceneCommand(Words({u"scene", u"fog_enable"})));
  EXPECT_TRUE(SceneCommand(Words({u"scene", u"water_reflect", u"false"})));
  // Water reflection follows the same reversed rule with its own flag, 128.
  EXPECT_TRUE(corvidEngTestFlag(128));
}

TEST_F(EngineConsoleTest, TheMarkerWordIgnoresCaseAndInitDoesNot) {
  EXPECT_TRUE(SceneCommand(Words({u"scene", u"Marker"})));
  EXPECT_TRUE(SceneCommand(Words({u"scene", u"MARKER"})));
  // Both spellings reached the back end, so the count is 2; a spelling that was accepted but
  // ignored would leave it lower.
  EXPECT_EQ(m_graphics->controlPoints, 2);
  EXPECT_FALSE(SceneCommand(Words({u"scene", u"Init"})));
  EXPECT_FALSE(SceneCommand(Words({u"scene", u"PS_WF", u"ON"}))) << "in the help text, done by nothing";
  EXPECT_FALSE(SceneCommand(Words({u"scene", u"nonsense"})));
}

// The border's path is closed and passes through every point with the tangent of its neighbours;
// a second call takes it away.
TEST_F(EngineConsoleTest, TheTestBorderIsAClosedSplineThroughThePointsAndToggles) {
  // The six numbers are read in pairs as the points (0, 0), (10, 0) and (10, 10).
  EXPECT_TRUE(SceneCommand(Words({u"scene", u"border", u"0", u"0", u"10", u"0", u"10", u"10"})));
  const std::vector<crvVec2> points = {{0, 0}, {10, 0}, {10, 10}};
  // Three points give three segments and not two, because the last one runs from (10, 10) back to
  // (0, 0).
  ASSERT_EQ(m_graphics->border.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    const crvCubicSegment& segment = m_graphics->border[i];
    const crvVec2 start = segment.Evaluate(0.0f);
    const crvVec2 end = segment.Evaluate(1.0f);
    EXPECT_NEAR(start.x, points[i].x, 1e-4f) << i;
    EXPECT_NEAR(start.y, points[i].y, 1e-4f) << i;
    // The modulo joins the ends: for i = 2 the next point is (2 + 1) % 3 = 0, the first one.
    EXPECT_NEAR(end.x, points[(i + 1) % 3].x, 1e-4f) << i;
    EXPECT_NEAR(end.y, points[(i + 1) % 3].y, 1e-4f) << i;
  }
  // At (10, 0) the neighbours are (0, 0) and (10, 10): the tangent is (5, 5).
  EXPECT_NEAR(m_graphics->border[1].c.x, 5.0f, 1e-4f);
  // The tangent is half the way from the previous neighbour to the next, (10 - 0) / 2 = 5 on both
  // axes.
  EXPECT_NEAR(m_graphics->border[1].c.y, 5.0f, 1e-4f);
  // The recorded segments are cleared so that the count after the third call comes from that call
  // and not from the first border.
  m_graphics->border.clear();
  EXPECT_TRUE(SceneCommand(Words({u"scene", u"BORDER"}))) << "the second call removes it";
  EXPECT_TRUE(SceneCommand(Words({u"scene", u"border", u"0", u"0", u"5", u"5"})));
  // Two points already make a closed border: one segment there and one back.
  EXPECT_EQ(m_graphics->border.size(), 2u) << "made again";
}

TEST_F(EngineConsoleTest, TheInfantryTestPlaysOnceThenTogglesWaitingAndTheClothTestMakesOneItemPerState) {
  const std::u16string infantry = u"data\\models\\UnitsGerman\\Infantry\\GInfantry_MP40\\GInfantry_MP40Entity.lua";
  // The same word does something else each time: the first call makes the item and plays animation
  // 1, the second sets it waiting, and the third lets it go on.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(SceneCommand(Words({u"scene", u"test2"})));
  // The path appears once, so the later calls used the item that was kept and did not make
  // another.
  EXPECT_EQ(m_graphics->notes, (std::vector<std::u16string>{infantry, u"play 1 1.000000", u"wait", u"go"}));
  m_graphics->notes.clear();
  EXPECT_TRUE(SceneCommand(Words({u"scene", u"testcloth"})));
  const std::u16string cloth = u"data\\models\\Test\\m5_VVV_Entity.lua";
  // Each state gets an item of its own, and the notes alternate because an item receives its state
  // before the next one is made.
  EXPECT_EQ(m_graphics->notes, (std::vector<std::u16string>{cloth, u"cloth 0", cloth, u"cloth 1", cloth, u"cloth 2"}));
}

TEST_F(EngineConsoleTest, AnUpShotWithFiveTokensHandsTheDefaultRequestOverAndFails) {
  EXPECT_TRUE(SceneCommand(Words({u"scene", u"up_shot_ex", u"mine.bmp"})));
  EXPECT_EQ(TheRenderer()->upSnapshot().fileName, u"mine.bmp");
  EXPECT_FALSE(SceneCommand(Words({u"scene", u"up_shot", u"a.bmp", u"512", u"extra"})));
  // With the extra token the given name and size are dropped: the request that goes over has the
  // default name, and the reply is still false. A caller cannot read false as "nothing was
  // requested".
  EXPECT_EQ(TheRenderer()->upSnapshot().fileName, u"upShot_defaultInner.bmp");
  EXPECT_EQ(TheRenderer()->upSnapshot().inner, 1);
  // Without the back end the request still goes over once, and the reply is false.
  m_graphics.reset();
  EXPECT_FALSE(SceneCommand(Words({u"scene", u"up_shot_ex", u"other.bmp"})));
  // The given name "other.bmp" is not used either; the default of the outer shot is what reaches
  // the renderer.
  EXPECT_EQ(TheRenderer()->upSnapshot().fileName, u"upShot_defaultOuter.bmp");
}

TEST_F(EngineConsoleTest, ShadowsWithASizeFailWithoutTheBackEnd) {
  EXPECT_TRUE(SceneCommand(Words({u"scene", u"shadows", u"true", u"1024"})));
  // Just the form with a size depends on the back end. With it gone that form fails, while the
  // plain switch below still works on the engine.
  m_graphics.reset();
  EXPECT_FALSE(SceneCommand(Words({u"scene", u"shadows", u"true", u"1024"})));
  EXPECT_TRUE(SceneCommand(Words({u"scene", u"shadows", u"true"})));
  EXPECT_TRUE(SceneCommand(Words({u"scene", u"shadows"}))) << "other counts: nothing, and true";
}

TEST_F(EngineConsoleTest, PhysicsIterationsPrintWithoutAValueAndParticleAlphaRefusesANegative) {
  EXPECT_TRUE(SceneCommand(Words({u"scene", u"physicsiterationscount", u"9"})));
  // The capture begins after the value was set, so the single line "9" must come from the call
  // without a value.
  test::LogCapture log(kv::kLogChannelConsole);
  EXPECT_TRUE(SceneCommand(Words({u"scene", u"physicsiterationscount"})));
  EXPECT_EQ(log.Lines(), std::vector<std::u16string>{u"9"});

  // The multiplier is a global setting, so its value is kept here and written back at the end of
  // the test.
  const float alpha = crv::getParticlesAlphaMultiplicator();
  EXPECT_FALSE(SceneCommand(Words({u"scene", u"ps_alpha", u"-1"})));
  // A refused value must leave the setting as it was, which the reply alone would not show.
  EXPECT_EQ(crv::getParticlesAlphaMultiplicator(), alpha);
  EXPECT_TRUE(SceneCommand(Words({u"scene", u"ps_alpha", u"0.5"})));
  EXPECT_EQ(crv::getParticlesAlphaMultiplicator(), 0.5f);
  EXPECT_FALSE(SceneCommand(Words({u"scene", u"ps_alpha"}))) << "another count: an unknown word";
  crv::setParticlesAlphaMultiplicator(alpha);
}

TEST_F(EngineConsoleTest, LoadingACursorAddsItAndStillFails) {
  // The replies are false in all three cases, so the renderer's cursor count is the one sign of
  // whether a cursor was added.
  const size_t before = TheRenderer()->cursorCount();
  EXPECT_FALSE(SceneCommand(Words({u"scene", u"cursor_load", u"data/gui/cursor.dds"})));
  EXPECT_EQ(TheRenderer()->cursorCount(), before + 1);
  // Three tokens add a cursor with default values and nine tokens add one with all values given.
  // The counts between them are no shorter forms: four tokens add nothing.
  EXPECT_FALSE(SceneCommand(Words({u"scene", u"cursor_load", u"data/gui/cursor.dds", u"4", u"32", u"32", u"10", u"3", u"5"})));
  EXPECT_EQ(TheRenderer()->cursorCount(), before + 2);
  EXPECT_FALSE(SceneCommand(Words({u"scene", u"cursor_load", u"data/gui/cursor.dds", u"4"})));
  EXPECT_EQ(TheRenderer()->cursorCount(), before + 2) << "four tokens: nothing";
}

TEST_F(EngineConsoleTest, TheWordsWithoutEffectReplyAsListed) {
  for (const char16_t* word : {u"air", u"eg", u"_okop", u"aniopt_on", u"aniopt_off", u"roamic_new", u"rot_mod"})
    EXPECT_TRUE(SceneCommand(Words({u"scene", word}))) << kv::kvString(word).ToUtf8();
  // These words ask for a value: with a third token they answer true, and without it they fail.
  for (const char16_t* word : {u"rot_vert", u"rot_hor", u"rot_upd"}) {
    EXPECT_TRUE(SceneCommand(Words({u"scene", word, u"1"}))) << kv::kvString(word).ToUtf8();
    EXPECT_FALSE(SceneCommand(Words({u"scene", word}))) << kv::kvString(word).ToUtf8();
  }
  EXPECT_FALSE(SceneCommand(Words({u"scene", u"AIR"}))) << "compared case-sensitively";
  // The landscape's test words work on a scene without a landscape too.
  for (const auto& words : {Words({u"scene", u"reset_separate"}), Words({u"scene", u"separate_ex_s"}),
                            Words({u"scene", u"separate_ex_d", u"2"}), Words({u"scene", u"s_test"})})
    EXPECT_TRUE(SceneCommand(words)) << words.Word(1).ToUtf8();
}

// The debug dump of the back end lives in the user's state folder, never at a fixed path.
TEST_F(EngineConsoleTest, SceneSaveAndLoadDumpTheBackEndInTheUsersStateFolder) {
  // The dump is read back into new objects, so the engine's classes are registered before anything
  // is saved or loaded.
  ASSERT_TRUE(crv::RegisterEngineClasses());
  ASSERT_TRUE(crv::RegisterStandInClasses());
  {
    // The block ends this capture with the failed load, before saving starts.
    test::LogCapture log(kv::kLogChannelConsole);
    EXPECT_FALSE(SceneCommand(Words({u"scene", u"load"}))) << "nothing saved yet";
    EXPECT_NE(log.Text().find(u"scene load: cannot open"), std::u16string::npos);
  }
  EXPECT_TRUE(SceneCommand(Words({u"scene", u"save"})));
  const std::string dump = platform::JoinPath(platform::JoinPath(platform::StateFolder(), "fieldrun"), "scene_debug_dump.dat");
  // rfind with position 0 matches at the start alone, so this checks that the path begins with the
  // temporary home and that the dump does not touch the real user's folders.
  EXPECT_EQ(dump.rfind(Home(), 0), 0u) << dump;
  EXPECT_TRUE(platform::FileExists(dump)) << dump;
  // The old forest's address is kept for comparison and must not be followed after the load.
  crv::crvSpeedTreeForest* before = m_graphics->GetForest();
  EXPECT_TRUE(SceneCommand(Words({u"scene", u"load"})));
  EXPECT_NE(m_graphics->GetForest(), before) << "the forest read back replaces the one there was";
}

TEST_F(EngineConsoleTest, SseChangesNothingAndContentLoadsNothing) {
  test::LogCapture log(kv::kLogChannelConsole);
  EXPECT_TRUE(SceneCommand(Words({u"scene", u"SSE", u"0"})));
  // The command was told 0 and still reports the setting as enabled.
  EXPECT_EQ(log.Lines(), std::vector<std::u16string>{u"sse2: enabled"});
  EXPECT_FALSE(SceneCommand(Words({u"scene", u"content"})));
  EXPECT_FALSE(SceneCommand(Words({u"scene", u"content_exit"})));
}

// ---- scene: the test objects and the GUI textures ---------------------------------------------

// Ten points at 10 to 20 from the centre, turned as one body frame after frame; the command goes on.
TEST_F(EngineConsoleTest, TheWireTestTurnsTenPointsAroundItsCentreAndNeverEnds) {
  // The points and their turning come from the display's random numbers, so a fixed seed gives the
  // same course in each run.
  dsp::SeedDisplayRandom(7);
  // The queue is shared by the process, so older commands are dropped; otherwise the count below
  // could exceed 1.
  dsp::CmdQueue::getInstance()->Clear();
  EXPECT_TRUE(SceneCommand(Words({u"scene", u"Wire"})));
  uint32_t count = 0;
  // TakeAll hands over the queued command and its count, and the unique_ptr takes ownership of it.
  std::unique_ptr<dsp::CmdBase> command(dsp::CmdQueue::getInstance()->TakeAll(count));
  ASSERT_EQ(count, 1u);
  auto* wire = dynamic_cast<dsp::console::WireTestCommand*>(command.get());
  ASSERT_NE(wire, nullptr);
  // In this time mode an update moves time on by a fixed tenth of a second, so the 80 frames below
  // make eight seconds however fast the machine is.
  corvidEngSetTimeMode(10, 1.0f);
  // The first run builds the wireframe, which is why it can be asked for just below.
  EXPECT_FALSE(wire->Process(nullptr));
  ASSERT_NE(wire->Wireframe(), nullptr);
  const crvVec3 centre = dsp::console::WireTestCommand::kCentre;
  // Positions are taken relative to the centre, because a turn about the centre keeps the lengths
  // of these offsets and the angles between them.
  auto offsets = [&] {
    std::vector<crvVec3> out;
    for (const crv::crvWireframe::Point& p : wire->Wireframe()->points) out.push_back(p.position - centre);
    return out;
  };
  const std::vector<crvVec3> first = offsets();
  ASSERT_EQ(first.size(), 10u);
  for (const crvVec3& o : first) {
    const float d = std::sqrt(o.dot(o));
    EXPECT_GE(d, 10.0f);
    EXPECT_LE(d, 20.0f);
  }
  float largestTurn = 0.0f;
  crvQuat previous = wire->Orientation();
  for (int frame = 0; frame < 80; ++frame) {
    crv::getEngineTimer()->update();
    ASSERT_FALSE(wire->Process(nullptr)) << "frame " << frame;
    const crvQuat q = wire->Orientation();
    // A quaternion stands for a pure turn when its length is 1; drifting from that would stretch
    // or shrink the body over the frames.
    EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-4f);
    // A quaternion and its negative are the same turn, so the sign of the dot product is dropped
    // before the angle is measured.
    const float c = std::fabs(q.x * previous.x + q.y * previous.y + q.z * previous.z + q.w * previous.w);
    // The angle between two orientations is twice the arc cosine of that product: 0.995 gives
    // about 0.2 radians. Rounding can push the product just above 1, where acos has no answer, so
    // it is capped.
    largestTurn = std::max(largestTurn, 2.0f * std::acos(std::min(c, 1.0f)));
    previous = q;
  }
  // The fixed time step is engine-wide, so it is switched off once the frames are done.
  corvidEngSetTimeMode(0, 1.0f);
  const std::vector<crvVec3> last = offsets();
  float moved = 0.0f;
  for (size_t i = 0; i < first.size(); ++i) {
    // The compared values are squared lengths, between 100 and 400 here, so the tolerance of 0.05
    // is small beside them.
    EXPECT_NEAR(last[i].dot(last[i]), first[i].dot(first[i]), 0.05f) << "point " << i << " keeps its distance";
    // The body is turned as one: the angles between points stay.
    EXPECT_NEAR(last[i].dot(last[(i + 1) % first.size()]), first[i].dot(first[(i + 1) % first.size()]), 0.05f) << i;
    const crvVec3 d = last[i] - first[i];
    moved = std::max(moved, std::sqrt(d.dot(d)));
  }
  EXPECT_GT(moved, 1.0f) << "eight seconds of turning moved the points";
  EXPECT_GT(largestTurn, 0.0f);
  EXPECT_LT(largestTurn, 1.0f) << "no jump from one frame to the next";
}

// The squad curve passes through its keys, and one leg ends turning as the next begins.
TEST(WireSquad, PassesThroughItsKeysWithAContinuousTurnFromLegToLeg) {
  // Five keys make two legs that meet at keys[2]: the first uses keys 0 to 3 and runs from 1 to 2,
  // the second uses keys 1 to 4 and runs from 2 to 3.
  const crvQuat keys[5] = {crv::RotationAbout({1, 0, 0}, 0.3f), crv::RotationAbout({0, 1, 0}, 1.2f),
                           crv::RotationAbout({0.6f, 0.0f, 0.8f}, 2.0f), crv::RotationAbout({0, 0, 1}, -0.7f),
                           crv::RotationAbout({0.0f, 0.8f, 0.6f}, 2.9f)};
  // Two quaternions count as the same turn when their product is 1 or -1, so the check does not
  // depend on which sign the curve returns.
  auto same = [](const crvQuat& a, const crvQuat& b) {
    return std::fabs(std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w) - 1.0f) < 1e-5f;
  };
  using dsp::console::Squad;
  EXPECT_TRUE(same(Squad(keys[0], keys[1], keys[2], keys[3], 0.0f), keys[1]));
  EXPECT_TRUE(same(Squad(keys[0], keys[1], keys[2], keys[3], 1.0f), keys[2]));
  EXPECT_TRUE(same(Squad(keys[1], keys[2], keys[3], keys[4], 0.0f), keys[2]));
  // The rate of turning just before the shared key and just after it, in the key's own sign.
  constexpr float h = 1e-3f;
  // The rates below subtract neighbouring quaternions. If one of them came back with the opposite
  // sign, the difference would be huge although the turn is the same, so each is first flipped to
  // the key's side.
  auto signedLike = [](crvQuat q, const crvQuat& like) {
    if (q.x * like.x + q.y * like.y + q.z * like.z + q.w * like.w < 0.0f) q = {-q.x, -q.y, -q.z, -q.w};
    return q;
  };
  const crvQuat end = signedLike(Squad(keys[0], keys[1], keys[2], keys[3], 1.0f), keys[2]);
  const crvQuat beforeEnd = signedLike(Squad(keys[0], keys[1], keys[2], keys[3], 1.0f - h), keys[2]);
  const crvQuat start = signedLike(Squad(keys[1], keys[2], keys[3], keys[4], 0.0f), keys[2]);
  const crvQuat afterStart = signedLike(Squad(keys[1], keys[2], keys[3], keys[4], h), keys[2]);
  // The rate into the key is measured backwards from the end of the first leg, and the rate out of
  // it forwards from the start of the second. The step h is small but finite, so the two agree
  // within a tolerance and not exactly.
  const float in[4] = {(end.x - beforeEnd.x) / h, (end.y - beforeEnd.y) / h, (end.z - beforeEnd.z) / h, (end.w - beforeEnd.w) / h};
  const float out[4] = {(afterStart.x - start.x) / h, (afterStart.y - start.y) / h, (afterStart.z - start.z) / h,
                        (afterStart.w - start.w) / h};
  float largest = 0.0f;
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(in[i], out[i], 0.05f) << "component " << i;
    largest = std::max(largest, std::fabs(in[i]));
  }
  // Two legs that both stood still at the key would also have equal rates, so a real turning rate
  // is required as well.
  EXPECT_GT(largest, 0.1f) << "it turns there at all";
}

// The first call keeps the terrain's heights over (200, 200)-(800, 800); every later one puts them
// back there, and only there.
TEST_F(EngineConsoleTest, TheTerrainTestKeepsTheHeightsOfItsFirstCallAndPutsThemBack) {
  crv::PhysicsManager* physics = corvidEngGetPhysicsManager();
  ASSERT_NE(physics, nullptr);
  EXPECT_TRUE(SceneCommand(Words({u"scene", u"test3"}))) << "without a map: nothing kept";
  auto map = std::make_unique<crv::HeightMap>();
  // The map is flat at 10, so a height of 10 later means restored and 50 means still raised. Its
  // 65 samples per side leave 64 cells over 1024 units, or 16 units each.
  ASSERT_TRUE(map->setHeights(65, 65, std::vector<float>(65 * 65, 10.0f)));
  map->setArea(0.0f, 0.0f, 1024.0f, 1024.0f);
  physics->setTerrain(std::move(map));
  // This is the first call with a terrain, so it is the one that keeps the heights. The call
  // before it found no map and must not count as the first.
  EXPECT_TRUE(SceneCommand(Words({u"scene", u"test3"})));
  // Raises the whole map and not just the test's rectangle, so that the points outside can show
  // that the command leaves them alone. The patch is copied out, changed and written back through
  // the physics manager.
  auto raise = [&] {
    crv::HeightMap::HeightPatch all = physics->copyTerrainHeights(0.0f, 0.0f, 1024.0f, 1024.0f);
    for (float& h : all.heights) h = 50.0f;
    ASSERT_TRUE(physics->writeTerrainHeights(all));
  };
  // The second round shows that the kept heights are still there after being used once, and that
  // the raised ones did not replace them.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    raise();
    EXPECT_FLOAT_EQ(physics->getPointMapHeight(500.0f, 500.0f), 50.0f);
    EXPECT_TRUE(SceneCommand(Words({u"scene", u"test3"})));
    EXPECT_FLOAT_EQ(physics->getPointMapHeight(500.0f, 500.0f), 10.0f);
    // This point lies near a corner of the rectangle, so restoring just the middle would not pass.
    EXPECT_FLOAT_EQ(physics->getPointMapHeight(230.0f, 770.0f), 10.0f);
    EXPECT_FLOAT_EQ(physics->getPointMapHeight(100.0f, 500.0f), 50.0f) << "outside the rectangle";
    EXPECT_FLOAT_EQ(physics->getPointMapHeight(500.0f, 900.0f), 50.0f) << "outside the rectangle";
  }
}

// "part_x" makes the PhysX particle test effect and "re_ps" ends every effect; neither needs more
// than the words, and without a particle system both do nothing.
TEST_F(EngineConsoleTest, TheParticleTestEffectComesWithPartXAndGoesWithRePs) {
  // Both words are tried before the particle system starts, when they have nothing to work on but
  // still answer true.
  EXPECT_TRUE(SceneCommand(Words({u"scene", u"part_x"})));
  EXPECT_TRUE(SceneCommand(Words({u"scene", u"re_ps"})));
  crv::PS_Startup();
  ASSERT_NE(crv::PS_Root(), nullptr);
  // The count is taken after startup, so the check below holds whatever the system puts in the
  // list by itself.
  const size_t before = crv::PS_Root()->SecondPassList().Size();
  EXPECT_TRUE(SceneCommand(Words({u"scene", u"part_x"})));
  EXPECT_EQ(crv::PS_Root()->SecondPassList().Size(), before + 1) << "the PhysX emitter";
  EXPECT_TRUE(SceneCommand(Words({u"scene", u"re_ps"})));
  EXPECT_EQ(crv::PS_Root()->SecondPassList().Size(), 0u);
  EXPECT_EQ(crv::PS_Root()->EffectList().Size(), 0u);
  EXPECT_FALSE(SceneCommand(Words({u"scene", u"RE_PS"}))) << "compared case-sensitively";
  // The particle system is global and was started by this test, so it is shut down and its globals
  // are reset before another test runs.
  crv::PS_Shutdown();
  crv::PS_ResetGlobals();
  // Without its picture the landscape test builds nothing.
  EXPECT_TRUE(SceneCommand(Words({u"scene", u"roam"})));
}

// The GUI renderer's textures go and are made again: at once for "clean_gui", around the dump for
// "save" and "load".
TEST_F(EngineConsoleTest, TheGuiTexturesAreDroppedAndMadeAgainAroundTheDebugDump) {
  ASSERT_TRUE(crv::RegisterEngineClasses());
  ASSERT_TRUE(crv::RegisterStandInClasses());
  // The GUI renderer and the graphics write to this one list, which is what lets the test check
  // the order between them.
  std::vector<std::u16string>& notes = m_graphics->notes;
  class NotingGui : public test::RecordingRenderer {
   public:
    explicit NotingGui(std::vector<std::u16string>& notes) : m_notes(notes) {}
    void OnDeviceLost() override {
      // The note comes before the base class's work, as in CountingGraphics, so the list follows
      // the order in which the calls began.
      m_notes.push_back(u"lost");
      RecordingRenderer::OnDeviceLost();
    }
    void OnDeviceReset() override {
      m_notes.push_back(u"reset");
      RecordingRenderer::OnDeviceReset();
    }

   private:
    std::vector<std::u16string>& m_notes;
  } gui(notes);
  // Hands the console the GUI renderer through the same services interface the windows use. The
  // pointer starts null and is set before the services are installed.
  struct Services : kv::XWinServices {
    kv::kvGUIRenderer* renderer = nullptr;
    kv::kvGUIRenderer* GetGUIRenderer() override { return renderer; }
  } services;
  services.renderer = &gui;
  // The renderer exists by now, but the services are not installed, so the command cannot find it
  // and leaves the list empty.
  EXPECT_TRUE(SceneCommand(Words({u"scene", u"clean_gui"}))) << "no GUI renderer: nothing to do";
  EXPECT_TRUE(notes.empty());
  kv::XWinServices::Install(&services);
  EXPECT_TRUE(SceneCommand(Words({u"scene", u"clean_gui"})));
  EXPECT_EQ(notes, (std::vector<std::u16string>{u"lost", u"reset"}));
  notes.clear();
  EXPECT_TRUE(SceneCommand(Words({u"scene", u"save"})));
  EXPECT_TRUE(SceneCommand(Words({u"scene", u"load"})));
  // In both directions the textures are dropped before the dump is touched and made again after
  // it, so the list shows two complete rounds with "written" and "read" in the middle.
  EXPECT_EQ(notes, (std::vector<std::u16string>{u"lost", u"written", u"reset", u"lost", u"read", u"reset"}));
  // The services and the renderer are locals of this test, so the global pointer to them is taken
  // back before they go out of scope.
  kv::XWinServices::Install(nullptr);
}

}  // namespace
