#include "logic/Game/LGameBase.h"

#include <atomic>
#include <memory>
#include <mutex>

#include "app/Localization/Localization.h"
#include "app/Process/MainThreadCall.h"
#include "app/Process/MainThreadSharedLock.h"
#include "app/Random/Random.h"
#include "dsp/Commands/CmdDispatcherBase.h"
#include "dsp/Commands/InterfaceGraphic.h"
#include "dsp/Trajectories/Trajectory.h"
#include "logic/Combat/Combat.h"
#include "logic/Combat/CombatState.h"
#include "logic/Core/CombatStateAccessor.h"
#include "logic/Game/CurrentCombatParams.h"
#include "logic/Game/MainProcess.h"
#include "logic/Game/ReplayManager.h"
#include "logic/Game/ServerDescription.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Lockstep/GameServer.h"
#include "logic/Units/Modifiers.h"
#include "logic/Game/SavedSoundPart.h"
#include "logic/Units/PrototypeSerializer.h"
#include "logic/Units/Prototypes.h"
#include "platform/System/MessageBox.h"
#include "platform/System/NamedEvent.h"
#include "platform/System/Sleep.h"
#include "platform/System/Thread.h"
#include "zorez/Archive/Archive.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace logic {

namespace {

// The modifier registry as a member of the game's archive.
struct ModifierRegistryItem : kv::Detail::ItemWrapper {
  void Serialize(kv::Archive& ar) const { modifier::SerializeModifierRegistry(ar); }
};

// Written under the current-game lock; atomic so that a thread may ask whether a game exists
// without the lock (the main menu, each frame it is hidden).
std::atomic<LGameBase*> g_currentGame{nullptr};

app::MainThreadSharedLock& CurrentGameMutex() {
  static auto* mutex = new app::MainThreadSharedLock();  // modes may end during exit
  return *mutex;
}

void Status(const kv::kvString& line) { kv::kvLog::MessageOn(kv::kLogChannelStatus, u"%s", line.c_str()); }

void ErrorBox(const kv::kvString& text, const char16_t* caption) {
  platform::ShowMessageBox(text, caption, platform::MessageBoxIcon::Error);
}

constexpr const char16_t* kErrorCaption = u"$MSG_ERROR_CAPTION";

kv::kvString TextAt(kv::kvDMNode* node, const char16_t* path, const char16_t* fallback) {
  kv::kvDMNode* child = node->GetChildByPath(path);
  if (child == nullptr) return fallback;
  return child->getValue().toWString();
}

// The start log line: class name, scenario, numbers, then races and modes as "%d:%s ".
kv::kvString StartLogLine(const kv::kvString& className, const COMBAT_PARAMS& p) {
  kv::kvString line = kv::kvString::Format(u"%s:Init %s mode:%d difficulty:%d res_quantity:%d res_increase:%d ",
                                           className.c_str(), p.scenario.c_str(), p.mode, p.difficulty,
                                           p.resources_quantity, p.resources_increase);
  for (const auto* slots : {&p.races, &p.modes})
    for (const auto& [id, text] : *slots) line += kv::kvString::Format(u"%d:%s ", id, text.c_str());
  return line;
}

// The uid numbers of local clients: no battle state, so not the battle's generator; the logic
// may not draw from the process-wide one either.
app::Random& UidSource() {
  static app::RandomCongruent* source = [] {
    auto* random = new app::RandomCongruent();
    random->Randomize();
    return random;
  }();
  return *source;
}

}  // namespace

LGameBase* GetCurrentGame() { return g_currentGame.load(); }
void LockCurrentGame() { CurrentGameMutex().lock(); }
void UnlockCurrentGame() { CurrentGameMutex().unlock(); }
bool TryLockCurrentGame() { return CurrentGameMutex().try_lock(); }

LGameBase::LGameBase(hrxLogicEntry* parent, const kv::kvString& name) : hrxLogicEntry(parent, name) {
  CurrentGameLock hold;
  if (LGameBase* previous = g_currentGame.load()) previous->Destroy();
  g_currentGame.store(this);
  m_ruleFlags = kDefaultRuleFlags;
}

LGameBase::~LGameBase() {
  CurrentGameLock hold;
  Status(u"Close:");
  LGameBase* self = this;
  g_currentGame.compare_exchange_strong(self, nullptr);
  if (GetCurrentCombatParams() == &m_params) SetCurrentCombatParams(nullptr);
}

void LGameBase::Destroy() {
  CurrentGameLock hold;
  hrxLogicEntry::Destroy();
}

void LGameBase::TickEndingWithoutClient() {
  if (GetCurrentGameClient() == nullptr) {
    Destroy();
    return;
  }
  hrxLogicEntry::Tick();
}

bool LGameBase::StartGame(const COMBAT_PARAMS& params) {
  if (GetCurrentGameClient() != nullptr || GetCurrentGameServer() != nullptr) {
    kv::kvLog::ErrorOn(kv::kLogChannelStatus, u"Already started");
    return false;
  }
  RemoveModifiedPrototypes();
  modifier::ResetModifierRegistry();
  m_params = params;
  SetCurrentCombatParams(&m_params);  // the battle's set-up reads them

  kv::kvDMNode* scenario = FindScenarioByName(m_params.scenario);
  if (scenario == nullptr) {
    ErrorBox(m_params.scenario, u"Unknown scenario");
    kv::kvLog::ErrorOn(kv::kLogChannelStatus, u"Unknown scenario '%s'", m_params.scenario.c_str());
    return false;
  }
  kv::kvLog::MessageOn(kv::kLogChannelFile, u"%s", StartLogLine(GetClassName(), m_params).c_str());

  if (ReplayManager* replays = ReplayManager::Instance()) {
    replays->StartRecording();
    replays->RecordObject(ReplayManager::kChannelParams, 0, m_params);
  }

  kv::kvString uid;
  kv::kvString race;
  kv::kvString title;
  int32_t scenarioNodeId = -1;
  {
    kv::kvDataManager* data = kv::kvDataManager::Instance();
    kv::kvDataManager::DataLockGuard hold(*data);
    ReadParameters(scenario);
    uid = TextAt(scenario, u"_server/clients/client/uid", u"InvalidUID");
    if (kv::kvDMNode* first = scenario->GetNode(u"_server/clients/client/combatants/combatant")) {
      if (const kv::kvString* text = first->GetAttribute(u"race")) race = *text;
    }
    title = TextAt(scenario, u"UI/caption", u"Please wait...");
    scenarioNodeId = scenario->GetNodeId();
  }

  platform::EventHandle ready = platform::CreateNamedEvent(kStartCombatEvent);
  Status(kv::kvString::Format(u"Start: %s", m_params.scenario.c_str()));
  Status(kv::kvString::Format(u"Race: %s", race.c_str()));
  Status(kv::kvString::Format(u"Title: %s", app::Localize(title).c_str()));
  Status(kv::kvString(u"ReadyEvent: ") + kStartCombatEvent);
  // Only the logic thread waits for the loading screen (its wait gives up when the thread stops).
  MainProcess* process = MainProcess::Instance();
  if (ready && process != nullptr && process->GetThreadId() == platform::CurrentThreadId())
    process->WaitReadyEvent(*ready);
  ready.reset();

  switch (m_params.mode) {
    case COMBAT_PARAMS::kModeLocal:
    case COMBAT_PARAMS::kModeReplay:
    case COMBAT_PARAMS::kModeHost: {
      auto* server = new GameServer(this, scenarioNodeId);
      auto* client = new GameClient(this, uid, kLocalServerURI, false);
      if (!server->Start() || !client->Start()) {
        // A failed start may have taken either down already: destroy what is left.
        if (GameClient* left = GetCurrentGameClient()) left->Destroy();
        if (GameServer* left = GetCurrentGameServer()) left->Destroy();
        ErrorBox(m_params.mode == COMBAT_PARAMS::kModeHost ? u"$MSG_GAME_CORE_FAILED_NETWORK"
                                                           : u"$MSG_GAME_CORE_FAILED_LOCAL",
                 kErrorCaption);
        Status(u"Close:");
        return false;
      }
      break;
    }
    case COMBAT_PARAMS::kModeJoin: {
      auto* client = new GameClient(this, uid, m_params.uri, false);
      if (!client->Start()) {
        if (GameClient* left = GetCurrentGameClient()) left->Destroy();
        ErrorBox(u"$MSG_GAME_CORE_FAILED_NETWORK", kErrorCaption);
        Status(u"Close:");
        return false;
      }
      break;
    }
    default:
      break;
  }
  return true;
}

bool LGameBase::StopGame() {
  bool stopped = false;
  if (GameClient* client = GetCurrentGameClient()) {
    client->Destroy();
    stopped = true;
  }
  if (GameServer* server = GetCurrentGameServer()) {
    server->Destroy();
    stopped = true;
  }
  if (ReplayManager* replays = ReplayManager::Instance()) replays->Clear();
  return stopped;
}

bool LGameBase::RestartGame() {
  if (!StopGame()) return false;
  // Start again only once the display side has run every command of the old battle. The queue is
  // read on the main thread, whose frames run while this thread waits for the answer: at a fixed
  // frame rate the frames take turns with this thread, and a wait that let no frame run would
  // never see the queue drain.
  dsp::CmdDispatcherBase* dispatcher = kv::SubsystemRegistry::Find<dsp::CmdDispatcherBase>();
  while (dispatcher != nullptr && !app::CallOnMainThread<bool>([dispatcher] { return dispatcher->IsEmpty(); }))
    platform::SleepMilliseconds(100);
  platform::SleepMilliseconds(750);
  const COMBAT_PARAMS copy = m_params;
  return StartGame(copy);
}

void LGameBase::OnError(const kv::kvString& text) {
  GameClient* client = GetCurrentGameClient();
  if (client != nullptr) {
    const ClientPhase phase = client->GetPhase();
    if (phase == ClientPhase::Outcome || phase == ClientPhase::Error) return;
    if (phase == ClientPhase::Running) {
      client->SetState(ClientPhase::Error);
      if (!text.empty()) ErrorBox(text, kErrorCaption);
      if (CombatState* state = GetCurrentCombatState())
        state->EndGame(client->GetLocalCombatantID(), true, true, false, false, 0.0f);
      return;
    }
  }
  StopGame();
  ErrorBox(text, kErrorCaption);
  Status(u"Close:");
}

void LGameBase::ReadParameters(kv::kvDMNode* scenario) { BuildServerDescription(m_params, scenario, UidSource()); }

void LGameBase::SerializeModeData(kv::Archive& /*ar*/) {}

void LGameBase::Serialize(kv::Archive& ar) {
  bool running = ar.IsSaving() && GetCurrentGameServer() != nullptr && GetCurrentGameClient() != nullptr;
  ar.Member("running", running).Member("m_params", m_params);
  if (ar.IsLoading()) SetCurrentCombatParams(&m_params);
  if (ar.Failed()) return;
  SerializeModeData(ar);
  if (ar.Failed()) return;
  if (!running) {
    Status(u"Done:");
    return;
  }
  // A game saved where no display runs (tools, the harness without its display) holds
  // no display part, and one saved with a display holds it: each is refused where the other kind
  // of program loads it, before anything of the battle is read.
  dsp::CmdDispatcherBase* dispatcher = kv::SubsystemRegistry::Find<dsp::CmdDispatcherBase>();
  bool display = dispatcher != nullptr;
  ar.Member("display", display);
  if (ar.Failed()) return;
  if (ar.IsLoading() && display != (dispatcher != nullptr)) {
    ar.MarkFailed("logic::LGameBase::Serialize",
                  display ? "the saved game holds the display's part, but no display runs here"
                          : "the saved game was written without a display (by a tool or the headless harness) and "
                            "holds no display part: it cannot be loaded where the battle is shown");
    return;
  }
  if (ar.IsLoading()) {
    RemoveModifiedPrototypes();
    modifier::ResetModifierRegistry();
  }
  ar.Member("logic::modifier::ModifierManager()", ModifierRegistryItem{});
  if (ar.Failed()) return;
  SerializePrototypeStore(ar);
  if (ar.Failed()) return;
  SerializeSavedSoundPart(ar);
  if (ar.Failed()) return;
  // Then the display's: the graphics back end's, then the dispatcher's (its commands and
  // entities). All run on the main thread between frames (the file work), so no display pass runs
  // meanwhile.
  if (dsp::InterfaceGraphic* graphics = dsp::InterfaceGraphic::Instance()) graphics->Serialize(ar);
  if (ar.Failed()) return;
  if (dispatcher != nullptr) {
    dispatcher->Serialize(ar);
  } else {
    // A battle run without a display still holds air trackers, which refer to cached
    // trajectories: the cache comes first, as the dispatcher would save it.
    dsp::TrajectoryManager trajectories;
    ar.Member("dsp::TrajectoryManager()", trajectories);
  }
  if (ar.Failed()) return;

  if (ar.IsSaving()) {
    ar.Member("server", *GetCurrentGameServer());
    ar.Member("client", *GetCurrentGameClient());
  } else {
    auto* server = new GameServer(this, GameServer::kNoScenario);
    if (!server->Start()) {
      ar.MarkFailed("logic::LGameBase::Serialize", "the game server does not start");
      return;
    }
    ar.Member("server", *server);
    if (ar.Failed()) return;
    auto* client = new GameClient(this, kv::kvString(), kLocalServerURI, true);
    if (!client->Start()) {
      ar.MarkFailed("logic::LGameBase::Serialize", "the game client does not start");
      return;
    }
    ar.Member("client", *client);
  }
  if (ar.Failed()) return;
  SerializeRuntimeData(ar);
  // A loaded battle runs on from its saved time: no start comes to close the loading screen.
  if (ar.IsLoading() && !ar.Failed()) Status(u"Close:");
}

void LGameBase::SerializeRuntimeData(kv::Archive& ar) {
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  const CombatState* state = GetCurrentCombatState();
  kv::kvDMNode* scenario =
      data != nullptr && state != nullptr ? data->GetNodeById(state->m_scenarioNodeId) : nullptr;
  std::unique_ptr<kv::kvDMNode> node;
  if (ar.IsSaving()) {
    // The tree keeps its node: the archive only borrows it.
    node.reset(scenario != nullptr ? scenario->GetChild(u"runtime_data") : nullptr);
    ar.Member("runtime_data", node);
    node.release();
    return;
  }
  ar.Member("runtime_data", node);
  if (ar.Failed() || node == nullptr || scenario == nullptr) return;
  kv::kvDataManager::DataLockGuard hold(*data);
  std::unique_ptr<kv::kvDMNode> old(scenario->GetChild(u"runtime_data"));
  if (old) old->Detach();
  scenario->AddChild(node.release());
}

}  // namespace logic
