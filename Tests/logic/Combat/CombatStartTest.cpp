// The battle entry's start: what it builds and the display commands it queues, in order; its
// failures; the ticks up to the target time; the game client's set-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/Process/CombatScreen.h"
#include "dsp/Commands/FortificationCommands.h"
#include "dsp/Commands/SceneCleanup.h"
#include "dsp/Commands/SceneSetUp.h"
#include "logic/Combat/BattleSetupServices.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Combatant.h"
#include "logic/Combat/CreateDecorations.h"
#include "logic/Combat/EvaluationQueue.h"
#include "logic/Fortification/LFortificationManager.h"
#include "logic/Game/AICombatant.h"
#include "logic/Game/CurrentCombatParams.h"
#include "logic/Lockstep/GameClient.h"
#include "tests/Support/LogCapture.h"
#include "tests/logic/Combat/BattleFixture.h"
#include "tests/logic/Lockstep/ScenarioAnswer.h"
#include "tests/ui/ScreenFactory/InGameScreensForTests.h"
#include "zorez/Resource/kvResourceManager.h"

namespace {

using combat_test::BattleTest;

// Counts what the start asks of the later subsystems; decorations load.
class CountingServices : public logic::BattleSetupServices {
 public:
  // Puts the file name first and the id second in data.names, so a test can read both back from
  // the queued CreateDecorations command. It reports success for whatever file it is given.
  bool LoadMapEntities(const kv::kvString& file, logic::CombatState& state, logic::MapEntitiesFileData& data) override {
    // One model name per file, and the id its one entity would take.
    data.names.push_back(file);
    // Draws on the state's own counter, so the number depends on the order of the calls: the
    // scenario's first decoration file gets 0 and the second gets 1.
    const int32_t id = state.NextMapEntityId();
    data.names.push_back(kv::kvString::Format(u"%d", id));
    // Each file also holds a house, as the model-file builder makes them: on entity 7 for the
    // first file, 6 for the second, so that their announcement shows the ascending order.
    const int32_t entity = 7 - id;
    // With ids 0 and 1 the houses land on entities 7 and 6 and get fort ids 407 and 406, which
    // stay clear of the cached fortification's id 12.
    auto house = std::make_unique<logic::LFortificationHouse>();
    house->m_nFortID = 400 + entity;
    house->setMapEntity(entity);
    // The decoration link takes the raw pointer, so it has to be made before the next line moves
    // the house into the manager; after the move the local pointer is null.
    state.m_poFortificationManager->setDecorationHouse(entity, house.get());
    state.m_poFortificationManager->addFortification(std::move(house));
    return true;
  }
  // An empty record is enough here, since the tests look only for the precaching command itself
  // and not for its contents.
  logic::CompanyPrecacheInfo GetCompanyPrecacheInfo(const kv::kvString&) override { return {}; }
};

// The services and the resource manager are members that get registered by address as process-wide
// objects. They therefore have to be unregistered in TearDown, while the fixture still exists.
// Tests look at the base's started flag after MakeBattle, because a battle object comes back even
// when its start fails.
class CombatStart : public BattleTest {
 protected:
  // The scenario's two cache files in a mounted folder: "forts/bad.cache" readable but no
  // cache, "forts/good.cache" one fortification with id 12.
  void SetUp() override {
    // The base set-up runs first and its tear-down last, so everything added here lives inside the
    // base's lifetime.
    BattleTest::SetUp();
    logic::SetBattleSetupServices(&services);
    std::filesystem::create_directories(InHome("forts"));
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before anything tries to read it.
    std::ofstream(InHome("forts/bad.cache"), std::ios::binary) << "a readable file";
    ASSERT_TRUE(resources.CreateProviders());
    // The mount name is the first part of the scenario's cache paths, so forts/good.cache leads to
    // the file good.cache in this folder.
    ASSERT_TRUE(resources.AddMount(u"forts", u"file", kv::kvString::FromUtf8(InHome("forts"))));
    // Done before SaveCache below, which is given a path under the mount just made.
    resources.SetInstance(&resources);
    logic::LFortificationManager writer;
    auto cached = std::make_unique<logic::LFortification>();
    cached->m_nFortID = 12;
    cached->addPosition(logic::LFortPosition(1.0f, 1.0f, -1.0f, 0.0f, 0, -1), logic::LFortification::kInner);
    // The writer owns the fortification from here on, and it is a local manager, so the battle
    // under test can only get id 12 by reading the file.
    writer.addFortification(std::move(cached));
    // The good file comes from the manager's own writer, so it has whatever form the start expects
    // to read back, without a copy of the format in the test.
    ASSERT_TRUE(writer.SaveCache(u"forts/good.cache"));
  }
  void TearDown() override {
    resources.SetInstance(nullptr);
    logic::SetBattleSetupServices(nullptr);
    // One test points this at a local of its own, which is gone by the time TearDown runs, so the
    // pointer is cleared before the base tear-down.
    logic::SetCurrentCombatParams(nullptr);
    BattleTest::TearDown();
  }
  CountingServices services;
  kv::kvResourceManager resources;
};

// The broken cache is named before the good one, so finding the good one's fortification proves
// that the start goes on after a failed file. Only combatants 0 and 1 are listed; the neutral
// third that the tests count is added by the start.
const char* kFullScenario =
    "<combat><combatants><item id=\"0\" ingame_race=\"allies\" enemies=\"1\"/>"
    "<item id=\"1\" ingame_race=\"axis\" enemies=\"0\"/></combatants></combat>"
    "<decorations><item>decor/a.ent</item><item>decor/b.ent</item></decorations>"
    "<fortifications><file>forts/bad.cache</file><file>forts/good.cache</file></fortifications>"
    "<startup><console_script>scripts/start.cfg</console_script>"
    "<console_cmd>fog 0</console_cmd><console_cmd>time 12</console_cmd></startup>";

// Compares the whole queue as one list of short words, then looks into single commands, the two
// log channels and the state.
TEST_F(CombatStart, QueuesTheSceneCommandsInOrderAndLeavesTheBattleUnrun) {
  // Set before Scenario puts the text together. The value is 3 rather than 1, so the expected true
  // flag shows that it is not compared with 1.
  m_landscapeExtra = "<night_scene>3</night_scene>";
  const int32_t node = LoadTree(Scenario(kFullScenario));
  // Both captures have to exist before MakeBattle, as the start logs while it runs; one per
  // channel shows which message went where.
  test::LogCapture status(kv::kLogChannelStatus, u"test://status");
  test::LogCapture file(kv::kLogChannelFile, u"test://file");
  logic::Combat* battle = MakeBattle(node);
  ASSERT_TRUE(started);

  std::vector<dsp::CmdBase*> commands = TakeCommands();
  std::vector<std::string> kinds;
  // A command of a kind not named here becomes the word other, so an unexpected one breaks the
  // comparison instead of being passed over.
  for (dsp::CmdBase* c : commands) {
    // ExecutionProgress and SceneInit are each expected twice, so their flags are read to tell the
    // opening command from the closing one.
    if (auto* p = dynamic_cast<dsp::cmd::ExecutionProgress*>(c)) kinds.push_back(p->m_bBegin ? "begin" : "end");
    else if (auto* s = dynamic_cast<dsp::cmd::SceneInit*>(c)) kinds.push_back(s->m_bPostinitMode ? "postinit" : "scene");
    else if (dynamic_cast<dsp::cmd::UnitPrecaching*>(c)) kinds.push_back("precache");
    else if (auto* d = dynamic_cast<dsp::cmd::CreateDecorations*>(c)) kinds.push_back("decor " + d->m_data.names.at(0).ToUtf8());
    else if (auto* r = dynamic_cast<dspCmd_RunConsoleInAppThread*>(c)) kinds.push_back("console " + r->m_sCommand.ToUtf8());
    else if (auto* h = dynamic_cast<dsp::cmd::UpdateFortState*>(c))
      kinds.push_back((h->m_bOccupied ? "occupied " : "free ") + std::to_string(h->m_nMELogicID) + " " +
                      std::to_string(h->m_CompanyID));
    else kinds.push_back("other");
  }
  // The houses were registered on entity 7 and then on 6, yet 6 is announced first. Both are free,
  // with -1 in place of a company id. The script file is announced ahead of the single console
  // commands and gets the word load in front of its path.
  EXPECT_EQ(kinds, (std::vector<std::string>{"begin", "scene", "precache", "decor decor/a.ent", "decor decor/b.ent",
                                             "free 6 -1", "free 7 -1",
                                             "console load scripts/start.cfg", "console fog 0", "console time 12",
                                             "postinit", "end"}));
  // Index 1 is the first SceneInit; the second, in post-init mode, sits at index 10 and is not
  // examined further.
  auto* scene = dynamic_cast<dsp::cmd::SceneInit*>(commands[1]);
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->m_wWidth, 2u);
  EXPECT_EQ(scene->m_wHeight, 3u);
  EXPECT_TRUE(scene->m_bNightScene);
  EXPECT_EQ(scene->m_sLandscapePath, u"scenes/field");
  // Decorations take consecutive map-entity ids in node order.
  EXPECT_EQ(dynamic_cast<dsp::cmd::CreateDecorations*>(commands[4])->m_data.names.at(1), u"1");
  // Frees the commands taken from the queue, so scene must not be used below this line.
  DeleteCommands(commands);

  // The broken file is reported by the manager and by the start; the good one is read after it.
  EXPECT_EQ(file.Lines(), (std::vector<std::u16string>{u"ERROR: LFortificationManager: Can't serialize loaded file :\n'forts/bad.cache' ",
                                                       u"ERROR: Unable to load file: 'forts/bad.cache'"}));
  // An assertion that stops the test, because calling back() on an empty vector is undefined.
  ASSERT_FALSE(status.Lines().empty());
  EXPECT_EQ(status.Lines().back(), u"Combat state ready");
  const std::vector<std::u16string> statusLines = status.Lines();
  EXPECT_EQ(std::count(statusLines.begin(), statusLines.end(), u"Map..."), 1) << "the map is announced once";

  logic::CombatState* cs = battle->GetCombatState();
  EXPECT_NE(battle->GetMap(), nullptr);
  EXPECT_EQ(cs->m_pMap, battle->GetMap());
  EXPECT_EQ(cs->m_scenarioNodeId, node);
  // Id 12 exists only in the good file, which comes second in the scenario.
  ASSERT_NE(cs->m_poFortificationManager->findFortification(12), nullptr);
  EXPECT_EQ(cs->m_poFortificationManager->m_sLastFullFileName, u"forts/good.cache");
  EXPECT_EQ(cs->m_combatants.Count(), 3);
  // Combatant 2 is the one the scenario does not list; it gets the neutral state and the neutral
  // race.
  EXPECT_EQ(cs->GetCombatant(2)->m_combatantState, logic::Combatant::kStateNeutral);
  EXPECT_EQ(cs->GetCombatant(2)->GetRace()->name, u"neutral");
  EXPECT_TRUE(cs->AreEnemies(0, 1));
  // The start may fill the evaluation queue but must not run it; time moves only with the ticks.
  EXPECT_EQ(cs->m_evaluationQueue->GetCurrentTime(), 0);
  EXPECT_TRUE(battle->GetChildren().empty());  // the client adds the entries
}

// The two trailing arguments of Scenario switch the map and the scene on or off, in that order;
// here the map stays and the scene goes.
TEST_F(CombatStart, WithoutASceneFailsOnTheStatusChannelOnlyAfterTheStateStarted) {
  const int32_t node = LoadTree(Scenario(kFullScenario, true, false));
  test::LogCapture status(kv::kLogChannelStatus, u"test://status");
  test::LogCapture file(kv::kLogChannelFile, u"test://file");
  logic::Combat* battle = MakeBattle(node);
  EXPECT_FALSE(started);
  EXPECT_EQ(status.Lines().back(), u"ERROR: 'landscape/scene' is not specified");
  EXPECT_TRUE(file.Lines().empty());
  // All three combatants exist although the start failed, so the scene is looked up only after the
  // state has been set up.
  EXPECT_EQ(battle->GetCombatState()->m_combatants.Count(), 3);
  std::vector<dsp::CmdBase*> commands = TakeCommands();
  // Nothing takes the opening command back on this failure, so the test has to remove it from the
  // queue itself.
  ASSERT_EQ(commands.size(), 1u);  // the opening ExecutionProgress stays queued
  DeleteCommands(commands);
}

// The map is needed earlier than the scene: on this failure there are no combatants and not even
// the opening progress command is queued.
TEST_F(CombatStart, WithoutAMapFailsOnTheLogFileAndStatusChannels) {
  const int32_t node = LoadTree(Scenario(kFullScenario, false, true));
  test::LogCapture status(kv::kLogChannelStatus, u"test://status");
  test::LogCapture file(kv::kLogChannelFile, u"test://file");
  logic::Combat* battle = MakeBattle(node);
  EXPECT_FALSE(started);
  const std::vector<std::u16string> expected{u"ERROR: Can't load map. Filename is not set."};
  // The same single line is expected on both channels, whereas a missing scene leaves the file
  // channel empty.
  EXPECT_EQ(file.Lines(), expected);
  EXPECT_EQ(status.Lines(), expected);
  EXPECT_EQ(battle->GetCombatState()->m_combatants.Count(), 0);
  EXPECT_EQ(dsp::CmdQueue::getInstance()->GetCount(), 0u);
}

TEST_F(CombatStart, AnUnknownNodeIdFailsWithoutARecord) {
  LoadTree(Scenario(kFullScenario));
  // One capture listens to both channels through the combined flags, so an empty result covers the
  // two of them.
  test::LogCapture file(kv::kLogChannelFile | kv::kLogChannelStatus, u"test://file");
  MakeBattle(123456);
  EXPECT_FALSE(started);
  EXPECT_TRUE(file.Lines().empty());
}

TEST_F(CombatStart, TheNoDecorationsFlagDropsDecorationsAndFortStatesButCachesStillLoad) {
  logic::COMBAT_PARAMS params;
  params.additional_flags = logic::COMBAT_PARAMS::kFlagNoDecorations;
  // Set before MakeBattle, because the flag is consulted while the battle starts.
  logic::SetCurrentCombatParams(&params);
  logic::Combat* battle = MakeBattle(LoadTree(Scenario(kFullScenario)));
  ASSERT_TRUE(started);
  std::vector<dsp::CmdBase*> commands = TakeCommands();
  for (dsp::CmdBase* c : commands) {
    EXPECT_EQ(dynamic_cast<dsp::cmd::CreateDecorations*>(c), nullptr);
    EXPECT_EQ(dynamic_cast<dsp::cmd::UpdateFortState*>(c), nullptr);
  }
  // The full scenario queues twelve commands; without two decorations and two fort states eight
  // are left.
  EXPECT_EQ(commands.size(), 8u);
  DeleteCommands(commands);
  EXPECT_NE(battle->GetCombatState()->m_poFortificationManager->findFortification(12), nullptr);
}

TEST_F(CombatStart, NightSceneIsOffWithoutTheValue) {
  MakeBattle(LoadTree(Scenario("")));
  ASSERT_TRUE(started);
  std::vector<dsp::CmdBase*> commands = TakeCommands();
  // Guards the access to index 1 below, where the first SceneInit is expected right after the
  // opening progress command.
  ASSERT_GE(commands.size(), 2u);
  EXPECT_FALSE(dynamic_cast<dsp::cmd::SceneInit*>(commands[1])->m_bNightScene);
  DeleteCommands(commands);
}

TEST_F(CombatStart, TicksRunTheQueueOnlyToTheTargetTimeAndTellTheHud) {
  logic::Combat* battle = MakeBattle(LoadTree(Scenario(kFullScenario)));
  ASSERT_TRUE(started);
  logic::EvaluationQueue& queue = *battle->GetCombatState()->m_evaluationQueue;
  {
    // The HUD is attached once, at the first tick (here without an application to attach to).
    test::LogCapture file(kv::kLogChannelFile, u"test://file");
    // Two ticks but a single error line: the attachment is tried once and not repeated, even
    // though it failed.
    battle->Tick();
    battle->Tick();
    EXPECT_EQ(file.Lines(),
              std::vector<std::u16string>{u"ERROR: PostAttachCombatUI: there is no application process"});
  }
  // The target time is still 0, so the two ticks above moved nothing.
  EXPECT_EQ(queue.GetCurrentTime(), 0);
  battle->SetTargetTime(700);
  // One tick covers the whole distance from 0 to 700; the queue is not limited to a fixed step per
  // tick.
  battle->Tick();
  EXPECT_EQ(queue.GetCurrentTime(), 700);
  // The event's second value is 0 and not 700, so the HUD learns that the target time changed but
  // does not get the time from the event.
  EXPECT_EQ(test::TakeCombatEvents(*battle->GetCombatUI()), (std::vector<app::CombatScreen::Event>{{app::CombatScreen::kEventTargetTime, 0}}));

  // This shared pointer keeps the HUD alive past Destroy, so the close event can still be read
  // from it.
  std::shared_ptr<app::CombatScreen> hud = battle->GetCombatUI();
  // Empties the queue of the start's commands, so that the next take shows only what Destroy adds.
  std::vector<dsp::CmdBase*> commands = TakeCommands();
  DeleteCommands(commands);
  battle->Destroy();
  EXPECT_EQ(test::TakeCombatEvents(*hud), (std::vector<app::CombatScreen::Event>{{app::CombatScreen::kEventClose, 0}}));
  commands = TakeCommands();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_NE(dynamic_cast<dsp::cmd::SceneCleanup*>(commands[0]), nullptr);
  DeleteCommands(commands);
  EXPECT_EQ(logic::GetCurrentCombatState(), nullptr);
}

// The server's races for the scenario's two sides (its items name none of their own).
const std::vector<test::OwnCombatant> kEverySide = {{0, u"ai", u"allies"}, {1, u"human", u"axis"}, {2, u"neutral"}};

TEST_F(CombatStart, TheGameClientAddsOneEntryPerOwnCombatantAndSetsTheFirstTargetTime) {
  const int32_t node = LoadTree(Scenario(kFullScenario));
  auto* client = new logic::GameClient(m_root, u"uid", u"local://none", false);
  // The answer carries the sides with their kinds and races, and the combatant entries checked
  // below come out in the same order.
  ASSERT_TRUE(client->LoadScenario(test::ScenarioAnswer(u"test", kEverySide)));
  ASSERT_NE(client->GetCombat(), nullptr);
  EXPECT_EQ(client->GetCombat()->GetScenarioNodeId(), node);
  std::vector<std::pair<std::u16string, int32_t>> entries;
  for (const logic::CombatantEntry& e : client->GetCombat()->GetCombatantEntries()) entries.emplace_back(e.sType, e.ID);
  EXPECT_EQ(entries, (std::vector<std::pair<std::u16string, int32_t>>{{u"ai", 0}, {u"human", 1}, {u"neutral", 2}}));
  EXPECT_EQ(client->GetCombat()->GetChildren().size(), 3u);
  // Id 1 is the side whose kind is human; it becomes both the local and the primary combatant.
  EXPECT_EQ(client->GetLocalCombatantID(), 1);
  EXPECT_EQ(client->GetPrimaryCombatantID(), 1);
  EXPECT_EQ(client->GetCombat()->GetCombatState()->m_targetTime, 0);
  // One event is waiting even though the first target time is 0, the time the queue already stands
  // at.
  EXPECT_EQ(test::TakeCombatEvents(*client->GetCombat()->GetCombatUI()).size(), 1u);
}

TEST_F(CombatStart, ABattleThatCannotStartLeavesTheGameClientWithoutOne) {
  LoadTree(Scenario(kFullScenario, true, false));  // no scene: the start fails
  auto* client = new logic::GameClient(m_root, u"uid", u"local://none", false);
  test::LogCapture status(kv::kLogChannelStatus, u"test://status");
  EXPECT_FALSE(client->LoadScenario(test::ScenarioAnswer(u"test", kEverySide)));
  EXPECT_EQ(client->GetCombat(), nullptr);
  EXPECT_TRUE(client->GetChildren().empty()) << "the failed battle went";
  EXPECT_EQ(logic::GetCurrentCombatState(), nullptr);
}

// Kinds are matched with regard to case, so Human is refused with a null result, a log line and no
// entry.
TEST_F(CombatStart, AddCombatantKnowsTheKindsExactly) {
  logic::Combat* battle = MakeBattle(LoadTree(Scenario("")));
  test::LogCapture file(kv::kLogChannelFile, u"test://file");
  EXPECT_EQ(battle->AddCombatant(u"Human", 0, true), nullptr);
  EXPECT_EQ(file.Lines(),
            std::vector<std::u16string>{u"ERROR: logic::Combat::AddCombatant - Unknown combatant type: 'Human'"});
  EXPECT_TRUE(battle->GetCombatantEntries().empty());
  // With false as the last argument a child is added but no entry is recorded, hence five children
  // and no entries. All five use id 0, so a repeated id is not refused.
  for (const char16_t* kind : {u"human", u"ai", u"observer", u"tutorial", u"neutral"})
    EXPECT_NE(battle->AddCombatant(kind, 0, false), nullptr) << kv::kvString(kind).ToUtf8();
  EXPECT_TRUE(battle->GetCombatantEntries().empty());
  EXPECT_EQ(battle->GetChildren().size(), 5u);
}

}  // namespace
