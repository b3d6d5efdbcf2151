/*
 * Runs one copy's battle without a display. The constructor loads the game data and starts a
 * thread for the transport and the online engine, Start creates the game, and Until turns the
 * logic on the caller's thread until a condition holds. Turn keeps the first checksum round, which
 * ServerAgrees and RoundSent rely on. Script machine, resources, data and tweakables are installed
 * process-wide, so the destructor takes them out again. The event manager must exist before
 * construction.
 */
#include "tests/online/Road/RoadBattle.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "app/Process/hrxLogicEntry.h"
#include "app/Transport/OnlineWork.h"
#include "app/Transport/hrxTransport.h"
#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/GameTweakables.h"
#include "logic/Game/LGameMultiplayer.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Lockstep/GameServer.h"
#include "logic/Registrations/LogicClassRegistrations.h"
#include "platform/System/Files.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Script/kvLuaMachine.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace test {

namespace {

constexpr auto kTurn = std::chrono::milliseconds(10);
constexpr int32_t kChecksumIntervalMs = 1000;

// The transport thread of the program: the transport's turn, then the online engine's tick. Both
// are looked up once, on the thread that makes it (the registry is the main thread's).
class TransportThread {
 public:
  TransportThread(hrxTransport* transport, app::OnlineWork* online)
      : m_thread([this, transport, online] {
          while (!m_stop) {
            if (transport != nullptr) transport->Tick();
            if (online != nullptr) online->Think();
            std::this_thread::sleep_for(kTurn);
          }
        }) {}
  // The flag is read once per turn, so the join waits for the turn under way and its pause.
  ~TransportThread() {
    m_stop = true;
    m_thread.join();
  }

 private:
  // Declared before m_thread: members are initialised in order, and the thread reads the flag as
  // soon as it starts.
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

}  // namespace

struct RoadBattle::Surroundings {
  // The application's script machine, which runs the data files' Lua loaders.
  kv::kvLuaMachine scripts;
  kv::kvResourceManager resources;
  kv::kvDataManager data;
  // Copied while the struct is built, before the constructor changes the checksum interval; the
  // destructor writes it back.
  dsp::GameTweakables savedTweakables = dsp::GetGameTweakables();
  int32_t queue = -1;
  hrxLogicEntryMain* root = nullptr;
  std::unique_ptr<TransportThread> transport;
};

RoadBattle::RoadBattle() : m_surroundings(std::make_unique<Surroundings>()) {
  Surroundings& s = *m_surroundings;
  // The game folder the build links beside the executable.
  const kv::kvString folder = kv::kvString::FromUtf8(platform::ExecutableDirectory());
  kv::kvLuaMachine::SetCurrent(&s.scripts);
  s.resources.SetInstance(&s.resources);
  s.data.SetInstance(&s.data);
  // The logic's classes first, as the program registers them before it reads its data.
  m_ready = logic::RegisterLogicClasses() && s.resources.CreateProviders() &&
            s.resources.AddMount(u"game", u"file", folder + u"/game") &&
            s.resources.AddMount(u"data", u"file", folder + u"/PackageSources/data") && s.data.Initialize() &&
            s.data.LoadRoot(u"game/main.xml");
  // The chain above stops at its first failure. Construction still goes on, so the destructor
  // finds everything it ends, and Start answers false.
  if (!m_ready) kv::kvLog::Error(u"RoadBattle: the game folder '%s' was not read", folder.c_str());
  dsp::GetGameTweakables().MP_CALCULATE_CRC_TIME = kChecksumIntervalMs;
  s.queue = kv::kvEventManager::Instance()->CreateQueue();
  s.root = new hrxLogicEntryMain(s.queue);
  dsp::CmdQueue::getInstance()->Clear();
  // The thread keeps plain pointers, so the transport and the online engine must outlive this
  // object.
  s.transport = std::make_unique<TransportThread>(hrxTransport::Instance(), kv::SubsystemRegistry::Find<app::OnlineWork>());
}

RoadBattle::~RoadBattle() {
  Surroundings& s = *m_surroundings;
  // The game ends before the root entry that owns it, while the transport thread still runs.
  if (logic::LGameBase* game = logic::GetCurrentGame()) {
    game->StopGame();
    game->Destroy();
  }
  s.root->Destroy();
  s.transport.reset();
  dsp::CmdQueue::getInstance()->Clear();
  dsp::GetGameTweakables() = s.savedTweakables;
  s.data.SetInstance(nullptr);
  s.resources.SetInstance(nullptr);
  kv::kvLuaMachine::SetCurrent(nullptr);
}

bool RoadBattle::Start(const logic::COMBAT_PARAMS& params) {
  if (!m_ready) return false;
  // Owned by the root entry from here on; the destructor ends it.
  auto* game = new logic::LGameMultiplayer();
  // Each step runs only if the one before it succeeded, and a game without a client counts as not
  // started.
  return game->Start() && game->StartGame(params) && logic::GetCurrentGameClient() != nullptr;
}

void RoadBattle::Turn() {
  Surroundings& s = *m_surroundings;
  s.root->Tick();
  kv::kvEventManager::Instance()->ProcessQueue(s.queue);
  // Nothing shows the display commands.
  dsp::CmdQueue::getInstance()->Clear();
  // Read after the tick and the queue, so a round finished in this turn is seen in this turn.
  const logic::GameClient* client = logic::GetCurrentGameClient();
  // A negative time means no round yet. Once set, m_first stays, so later rounds cannot replace
  // the one being compared.
  if (m_first.time < 0 && client != nullptr && client->GetLastCRCTime() >= 0)
    m_first = {client->GetLastCRCTime(), client->GetLastCRC()};
  std::this_thread::sleep_for(kTurn);
}

bool RoadBattle::Until(const std::function<bool()>& done, int seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  // The condition is tested before the clock, so one that already holds takes no turn. One that
  // never holds just runs the battle for the given seconds, as the guest does before it leaves.
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    Turn();
  }
  return true;
}

bool RoadBattle::ServerAgrees() const {
  const logic::GameServer* server = logic::GetCurrentGameServer();
  // Without clients the loop below would find nothing to refuse and answer true, so that case is
  // refused here.
  if (server == nullptr || server->m_clients.empty() || m_first.time < 0) return false;
  for (const logic::GameClientInfo& slot : server->m_clients) {
    // One slot is enough to refuse: with two clients, both need the kSlotChecksum bit clear and a
    // checksum equal to this copy's.
    if ((slot.m_State & logic::GameServer::kSlotChecksum) != 0 || slot.m_checksum != m_first.checksum) return false;
  }
  return true;
}

bool RoadBattle::RoundSent() const {
  const logic::GameClient* client = logic::GetCurrentGameClient();
  // The outgoing list can also be empty before any round was computed, hence the test of the time.
  return client != nullptr && m_first.time >= 0 && client->GetOutgoing().empty();
}

}  // namespace test
