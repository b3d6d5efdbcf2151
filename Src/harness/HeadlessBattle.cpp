#include "harness/HeadlessBattle.h"

#include <cstdio>
#include <functional>
#include <map>
#include <memory>

#include "app/Engine/EngineResourceFiles.h"
#include "app/Hooks/AppTime.h"
#include "app/Process/hrxLogicEntry.h"
#include "app/Random/SingletonRandom.h"
#include "app/Transport/hrxNetLayerLoopback.h"
#include "app/Transport/hrxTransport.h"
#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/FLCommands.h"
#include "dsp/Commands/GameTweakables.h"
#include "dsp/Controllers/ControllerRegistrations.h"
#include "dsp/Display/CrvInterfaceGraphic.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Trajectories/TerrainHeight.h"
#include "dsp/Units/DecorationsBuilder.h"
#include "dsp/Units/SceneUnitSteps.h"
#include "engine/Core/Timer.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Main/EngineStartUpNames.h"
#include "engine/Main/crvEngineInitParams.h"
#include "engine/Particles/ParticleSystem.h"
#include "engine/Particles/tPS_main.h"
#include "engine/Vegetation/crvSpeedTreeForest.h"
#include "logic/Combat/Combat.h"
#include "logic/Combat/CombatState.h"
#include "logic/Game/LGameQuickCombat.h"
#include "logic/Game/ReplayManager.h"
#include "logic/Game/SavedGame.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Lockstep/GameServer.h"
#include "logic/Lockstep/ServerClock.h"
#include "logic/Combat/Company.h"
#include "logic/Orders/CompanyOrderCommands.h"
#include "logic/Registrations/LogicClassRegistrations.h"
#include "ui/Registrations/InterfaceRegistrations.h"
#include "logic/Orders/LayoutManager.h"
#include "logic/Orders/Shape.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace logic {

namespace {

// The seed of the display's cosmetic generator at each battle's start.
constexpr uint32_t kDisplaySeed = 12345u;

// Game time the clock moves on each turn of the logic tree: the logic thread's pace at 10 turns a
// second, without waiting for them.
constexpr uint32_t kTurnMs = 100;

// Moves only when told: by a turn, or by the server sleeping for its shortest step.
class TurnClock : public ServerClock {
 public:
  double RealSeconds() override { return m_ms / 1000.0; }
  double StepSeconds() override { return m_ms / 1000.0; }
  void Sleep(uint32_t milliseconds) override { m_ms += milliseconds; }
  // Integer milliseconds, so that every build reads the same seconds.
  uint64_t m_ms = 0;
};

class PublishedEventManager : public kv::kvEventManager {
 public:
  PublishedEventManager() { SetInstance(this); }
  ~PublishedEventManager() override { SetInstance(nullptr); }
};

// A game folder's resource mounts and data tree. Loaded once per process and kept: the prototype
// store keeps pointers into the first tree it reads for the whole process, as in the program.
struct GameFolder {
  kv::kvResourceManager resources;
  kv::kvDataManager data;
  bool loaded = false;
};

GameFolder* LoadGameFolder(const std::string& folder) {
  // Never freed: the prototype store may hold pointers into a tree until the very end.
  static auto* folders = new std::map<std::string, std::unique_ptr<GameFolder>>();
  std::unique_ptr<GameFolder>& entry = (*folders)[folder];
  if (entry) return entry.get();
  entry = std::make_unique<GameFolder>();
  GameFolder& f = *entry;
  f.resources.SetInstance(&f.resources);
  f.data.SetInstance(&f.data);
  f.loaded = f.resources.CreateProviders() &&
             f.resources.AddMount(u"game", u"file", kv::kvString::FromUtf8(folder + "/game")) &&
             f.resources.AddMount(u"data", u"file", kv::kvString::FromUtf8(folder + "/PackageSources/data")) &&
             f.data.Initialize() && f.data.LoadRoot(u"game/main.xml");
  f.data.SetInstance(nullptr);
  f.resources.SetInstance(nullptr);
  return entry.get();
}

// What the program's services give the logic, for the life of one battle; the published
// instances are withdrawn again in reverse order.
class Surroundings {
 public:
  bool Build(const std::string& folder, bool replays) {
    // The program's replay manager when there is one, else one for this battle.
    if (replays && ReplayManager::Instance() == nullptr) {
      m_replays = std::make_unique<ReplayManager>();
      m_replays->SetInstance(m_replays.get());
    }
    m_folder = LoadGameFolder(folder);
    if (!m_folder->loaded) return Fail(u"game/main.xml was not loaded");
    m_folder->resources.SetInstance(&m_folder->resources);
    m_folder->data.SetInstance(&m_folder->data);
    m_queue = m_events.CreateQueue();
    m_transport.SetInstance(&m_transport);
    if ((new hrxNetLayerLoopback())->Register() != 0) return Fail(u"the loopback layer did not register");
    m_root = new hrxLogicEntryMain(m_queue);
    dsp::CmdQueue::getInstance()->Clear();
    return true;
  }

  ~Surroundings() {
    if (m_root != nullptr) m_root->Destroy();
    dsp::CmdQueue::getInstance()->Clear();
    m_transport.SetInstance(nullptr);
    if (m_folder != nullptr) {
      m_folder->data.SetInstance(nullptr);
      m_folder->resources.SetInstance(nullptr);
    }
    if (m_replays != nullptr) {
      m_replays->Clear();
      m_replays->SetInstance(nullptr);
    }
  }

  // One turn of the logic thread: the tree's tick, then its events; between them, inTurn (when
  // given). Then the display's frame when it runs; else nothing shows the display commands the
  // battle writes, so they are dropped.
  void Turn(const std::function<void()>& inTurn, const std::function<void()>& displayFrame) {
    m_root->Tick();
    if (inTurn) inTurn();
    m_events.ProcessQueue(m_queue);
    if (displayFrame) displayFrame();
    else dsp::CmdQueue::getInstance()->Clear();
  }

 private:
  static bool Fail(const char16_t* why) {
    kv::kvLog::Error(u"RunHeadlessBattle: %s", why);
    return false;
  }

  std::unique_ptr<ReplayManager> m_replays;
  GameFolder* m_folder = nullptr;
  PublishedEventManager m_events;
  int32_t m_queue = -1;
  hrxTransport m_transport;
  hrxLogicEntryMain* m_root = nullptr;
};

// The engine back end as the program's activation leaves it: with the scene's (empty) forest.
class HarnessGraphics : public dsp::CrvInterfaceGraphic {
 public:
  HarnessGraphics() { m_SpeedTreeForest = new crv::crvSpeedTreeForest(); }
};

// The display of one battle: the engine (the process's, or one started here), the graphics back
// end and the dispatcher registered as the program registers them, and the engine timer at the
// turn's pace. Everything is withdrawn again in reverse order.
class Display {
 public:
  static constexpr int32_t kFramesPerSecond = 1000 / static_cast<int32_t>(kTurnMs);

  bool Start(bool particles) {
    if (!corvidEngIsCreated()) {
      corvidEngCreateMain();
      m_ownsEngine = true;
      crvEngineInitParams params;
      params.width = 640;
      params.height = 480;
      params.getFileCallback = &ReadResourceFile;
      params.findFilesCallback = &ListResourceFiles;
      if (!corvidEngInit(params)) return Fail(u"the engine did not start");
    }
    // The classes of the engine's scene state and of the display's controllers, which a saved
    // game's display part names (the back end's own classes are the executable's to register).
    if (!crv::RegisterEngineStartUpNames()) return Fail(u"the engine classes did not register");
    if (!dsp::RegisterDisplayControllers()) return Fail(u"the display controllers did not register");
    if (particles && crv::PS_Root() == nullptr) {
      crv::PS_Startup();
      m_ownsParticles = true;
    }
    AppUseEngineTimer(true);
    // Game time from 0, as a program's engine timer starts: two runs of the same battle show it
    // at the same clock readings, and a loaded one at those of the run that saved it.
    crv::getEngineTimer()->reset();
    corvidEngSetTimeMode(kFramesPerSecond, 1.0f);
    m_graphics = new HarnessGraphics();
    kv::SubsystemRegistry::RegisterSubsystem(m_graphics);
    m_dispatcher = new dsp::CmdDispatcher();
    kv::SubsystemRegistry::RegisterSubsystem(m_dispatcher);
    // What the dispatcher's activation and the logic thread's start would do.
    // The display's cosmetic draws (death clips, speeds, spins) start from one seed in every
    // battle: left running from the process's earlier battles, a battle showed what they drew.
    app::SingletonRandom::Instance().Seed(kDisplaySeed);
    dsp::SetTerrainHeightQuery(&corvidEngGetBattlePointMapHeight_Ext);
    dsp::cmd::SetDecorationsBuilder(&dsp::DisplayDecorationsBuilder::Instance());
    // The scene units' delays count on the engine's game time; without the clock a delayed one
    // never became due.
    dsp::cmd::SetFLClockQuery(&dsp::SceneUnitClockMs);
    m_dispatcher->AttachGraphics();
    // No window to draw during long passes.
    m_dispatcher->SetFrameRenderer([] {});
    return true;
  }

  // One frame: the engine timer moves by the game time the turn moved the battle (a frame of the
  // fixed rate at the time scale of that share; the battle moves in steps of its server's, so
  // some turns move it by two frames' time and some not at all), then the dispatcher runs its
  // pass. So the display clock keeps the battle's pace: it stands still while a battle loads or
  // waits for its server, as the program's interface holds the engine timer then, and the
  // commands of a loaded game go on from the moment it was saved, not from where the turns of
  // its loading would have moved the clock.
  void Frame(int32_t battleTime) {
    // The first frame, of a new battle or a loaded one, moves nothing.
    const int32_t moved = m_lastBattleTime >= 0 && battleTime > m_lastBattleTime ? battleTime - m_lastBattleTime : 0;
    m_lastBattleTime = battleTime;
    corvidEngSetTimeMode(kFramesPerSecond, static_cast<float>(moved) / static_cast<float>(kTurnMs));
    crv::getEngineTimer()->update();
    PublishFrameClocks();
    m_dispatcher->Update();
  }

  ~Display() {
    if (m_dispatcher != nullptr) kv::SubsystemRegistry::ShutdownSubsystem(m_dispatcher);
    if (m_graphics != nullptr) kv::SubsystemRegistry::ShutdownSubsystem(m_graphics);
    if (m_ownsParticles) crv::PS_Shutdown();
    corvidEngSetTimeMode(0, 1.0f);
    AppUseEngineTimer(false);
    if (m_ownsEngine && corvidEngIsCreated()) corvidEngCleanUpScene2();
  }

 private:
  static bool Fail(const char16_t* why) {
    kv::kvLog::Error(u"RunHeadlessBattle: %s", why);
    return false;
  }

  bool m_ownsEngine = false;
  bool m_ownsParticles = false;
  int32_t m_lastBattleTime = -1;
  HarnessGraphics* m_graphics = nullptr;
  dsp::CmdDispatcher* m_dispatcher = nullptr;
};

// Sets the checksum tweakables for one battle and puts the old values back.
class ChecksumSettings {
 public:
  explicit ChecksumSettings(int32_t intervalMs) : m_saved(dsp::GetGameTweakables()) {
    dsp::GetGameTweakables().MP_CALCULATE_CRC_TIME = intervalMs;
    // The lowest level at which the server runs its rounds: a difference is marked, nothing dumped.
    dsp::GetGameTweakables().dump_on_crc_fail = 1;
  }
  ~ChecksumSettings() { dsp::GetGameTweakables() = m_saved; }

 private:
  dsp::GameTweakables m_saved;
};

// The game time of the battle now (0 before it has one): the inTurn hook's argument and the pace
// of the display.
int32_t BattleTime() {
  const GameClient* client = GetCurrentGameClient();
  const CombatState* state =
      client != nullptr && client->GetCombat() != nullptr ? client->GetCombat()->GetCombatState() : nullptr;
  return state != nullptr ? state->GetTime() : 0;
}

class ClockInForce {
 public:
  explicit ClockInForce(ServerClock* clock) { SetServerClock(clock); }
  ~ClockInForce() { SetServerClock(nullptr); }
};

// Loads "replay/<name>.rep" and takes the start parameters it recorded, to be played back.
bool ReadReplayParams(const std::u16string& name, COMBAT_PARAMS& params) {
  ReplayManager* replays = ReplayManager::Instance();
  if (replays == nullptr || !replays->LoadByName(name)) {
    kv::kvLog::Error(u"RunHeadlessBattle: the replay '%s' was not loaded", name.c_str());
    return false;
  }
  if (!replays->ReadStartParams(params)) {
    kv::kvLog::Error(u"RunHeadlessBattle: Invalid replay data in '%s'", name.c_str());
    replays->Clear();
    return false;
  }
  params.mode = COMBAT_PARAMS::kModeReplay;
  return true;
}

}  // namespace

HeadlessBattleResult RunHeadlessBattle(const HeadlessBattleOptions& options) {
  HeadlessBattleResult result;
  TurnClock clock;
  ClockInForce clockInForce(&clock);
  ChecksumSettings checksums(options.checksumIntervalMs);
  // The start-up registrations the program makes: the logic's classes (checked, since a battle
  // without them cannot archive or create anything) and the interface's entries. The interface's
  // screens are not registered: they are built on a main thread that runs frames, which a headless
  // battle has not; whoever runs one may register a screen factory of their own first.
  if (!RegisterLogicClasses()) {
    kv::kvLog::Error(u"RunHeadlessBattle: the logic classes did not register");
    return result;
  }
  ui::RegisterInterfaceEntries();
  Surroundings surroundings;
  if (!surroundings.Build(options.gameFolder, options.record || !options.replay.empty())) return result;
  // After the surroundings (the engine reads through their resource mounts), withdrawn before them.
  std::unique_ptr<Display> display;
  std::function<void()> displayFrame;
  if (options.display) {
    display = std::make_unique<Display>();
    if (!display->Start(options.particles)) return result;
    displayFrame = [&display] { display->Frame(BattleTime()); };
  }

  if (!options.load.empty()) {
    result.started = LoadGameArchive(options.load);
    if (!result.started) {
      kv::kvLog::Error(u"RunHeadlessBattle: the saved game '%s' was not loaded", options.load.c_str());
      return result;
    }
    // A saved game keeps no rule flags: the loaded battle runs its rounds as the saved one did.
    if (LGameBase* loaded = GetCurrentGame()) loaded->m_ruleFlags |= kRuleChecksums;
    if (options.loaded) options.loaded();
  } else {
    COMBAT_PARAMS params = options.params;
    params.mode = COMBAT_PARAMS::kModeLocal;
    if (!options.replay.empty() && !ReadReplayParams(options.replay, params)) return result;
    auto* game = new LGameQuickCombat(u"ConsoleGameSingle");
    // A local quick combat runs no checksum rounds; these run them exactly as an online game does.
    game->m_ruleFlags |= kRuleChecksums | options.ruleFlags;
    result.started = game->StartGame(params);
    if (!result.started) {
      kv::kvLog::Error(u"RunHeadlessBattle: the scenario '%s' did not start", params.scenario.c_str());
      if (LGameBase* current = GetCurrentGame()) current->Destroy();
      return result;
    }
  }
  std::function<void()> inTurn;
  if (options.inTurn) inTurn = [&] { options.inTurn(BattleTime()); };

  int32_t lastRoundTime = -1;
  size_t nextOrder = 0;
  for (int32_t turn = 0; options.maxTurns == 0 || turn < options.maxTurns; ++turn) {
    surroundings.Turn(inTurn, displayFrame);
    clock.m_ms += kTurnMs;
    GameClient* client = GetCurrentGameClient();
    if (client == nullptr || client->GetPhase() == ClientPhase::Error) {
      kv::kvLog::Error(u"RunHeadlessBattle: the battle ended early, at turn %d", turn);
      break;
    }
    const int32_t time = BattleTime();
    if (client->GetLastCRCTime() != lastRoundTime) {
      lastRoundTime = client->GetLastCRCTime();
      result.rounds.push_back({lastRoundTime, client->GetLastCRC()});
      kv::kvLog::Message(u"Battle: checksum round %d at game time %d: %08X", static_cast<int32_t>(result.rounds.size()),
                         lastRoundTime, client->GetLastCRC());
    }
    result.gameTimeMs = time;
    if (client->GetPhase() == ClientPhase::Running) {
      // Each order goes out with the next packet, as a player's order does.
      for (; nextOrder < options.orders.size() && options.orders[nextOrder].time <= time; ++nextOrder) {
        if (!options.orders[nextOrder].make) continue;
        if (std::unique_ptr<cmd::control::ControlBase> order = options.orders[nextOrder].make())
          client->SendControl(std::move(order));
      }
    }
    if (client->GetPhase() >= ClientPhase::Running && time >= options.endTimeMs) {
      result.ran = true;
      break;
    }
  }
  if (const CombatState* state = GetCurrentCombatState()) {
    result.unitsCreated = state->m_nextUnitID;
    for (const auto& [id, unit] : state->m_units)
      if (unit->m_HP > 0) ++result.unitsLiving;
  }
  if (result.ran && options.atEnd) options.atEnd();
  kv::kvLog::Message(u"Battle: ends at game time %d", result.gameTimeMs);
  // The game mode in force now: the caller's hook may have replaced or ended it.
  if (LGameBase* current = GetCurrentGame()) {
    current->StopGame();
    current->Destroy();
  }
  return result;
}

TimedOrder MoveCompanyOrder(int32_t time, int32_t combatant, const std::u16string& prototype, float x, float y) {
  return {time, [=]() -> std::unique_ptr<cmd::control::ControlBase> {
            const CombatState* state = GetCurrentCombatState();
            if (state == nullptr) return nullptr;
            for (const auto& [id, company] : state->m_companies) {
              if (company->m_combatantID != combatant || company->GetPrototype()->name != prototype) continue;
              const CompanyPrototype* kind = company->GetPrototype();
              std::unique_ptr<Shape> shape =
                  rule::LayoutManager::CreateShape(kind->prototypeID, u"default", static_cast<uint32_t>(company->m_units.size()),
                                                   kind->GetPrimaryUnitPrototype()->radius);
              shape->setPosition(x, y, 0.0f);
              auto move = std::make_unique<cmd::control::MoveCompaniesToPoint>();
              move->m_companies = {id};
              move->m_layout.setShape(id, std::move(shape));
              move->m_bIgnoreEnemies = true;
              return move;
            }
            return nullptr;
          }};
}

std::string FormatChecksumRounds(const std::vector<ChecksumRound>& rounds) {
  std::string text;
  char line[80];
  for (size_t i = 0; i < rounds.size(); ++i) {
    std::snprintf(line, sizeof(line), "round %zu time %d checksum %08X\n", i + 1, rounds[i].time, rounds[i].checksum);
    text += line;
  }
  return text;
}

}  // namespace logic
