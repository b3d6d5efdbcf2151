// lan_road_driver: one copy of the program on the road of a LAN game, without a display, for the
// two-process road test. It runs what the program's transport thread runs (the transport's turn
// with its in-process layer, then the online engine's tick, 10 ms apart) with the online engine in
// LAN mode on 127.0.0.1, and walks the road with the service jobs as the LAN screens do:
//   host:  announces an open stage with its map, creates the lobby (JobLANStageCreate), sets the
//          lobby key "map" and its own "Nick" and "Ready", waits for the guest's two keys, sends
//          "GStart" to every client and waits until the guest says it got it ("GotStart").
//   guest: browses until an open stage is listed, joins it (JobLANStageJoin), sets its "Nick" and
//          "Ready", waits for the host's keys and the lobby's "map", then for "GStart" sent by the
//          host (its "sender" the host's unique id), and answers "GotStart".
// Then both start the battle of the stage's map (test::RoadBattle), the host its game server and
// own client, the guest a client over the host's "udp://game_v1@<address>" as the browser listed
// it; each writes its first checksum round ("checksum round 1 time <ms> checksum <hex>"). The guest
// leaves once its round is sent; the host once its server has compared the round and found every
// client's checksum equal to its own.
// Each step writes one line on standard output; the exit code is 0 when the road was walked, 1
// when a step failed or timed out (the line says which), 2 for a wrong command line.
// Usage: lan_road_driver host|guest <nick>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "app/Transport/OnlineSession.h"
#include "app/Transport/hrxNetLayerLoopback.h"
#include "app/Transport/hrxTransport.h"
#include "logic/Game/CombatParams.h"
#include "logic/Lockstep/GameServer.h"
#include "online/Online/gsEngine.h"
#include "online/Online/gsHostingKeys.h"
#include "online/Online/gsJob.h"
#include "online/Online/gsLanJobs.h"
#include "online/Online/gsLobbyClient.h"
#include "online/Online/gsOnlineRegistrations.h"
#include "online/Online/gsSBWrapper.h"
#include "platform/GameSpy/GameSpy.h"
#include "zorez/Text/kvDataStorage.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Events/kvEventer.h"
#include "zorez/Subsystem/SubsystemRegistry.h"
#include "tests/online/Road/RoadBattle.h"

namespace {

using kv::kvString;

// The stage's map: the scenario of the game folder both copies start, two human sides on a field.
constexpr const char16_t* kMap = u"sample_field";

// Hears "LobbyClient.StorageArrived" on the transport's queue and keeps the last storage's text.
class StorageListener : public kv::kvEventer {
 public:
  explicit StorageListener(int32_t queue) : m_queue(queue) {
    SetName(this, u"LanRoadStorage");
    kv::kvEventManager::Instance()->AddListener(kvString(u"LobbyClient.StorageArrived"), GetEventerId(), this,
                                                &StorageListener::Heard, queue);
  }
  void Heard() {
    const auto* event = kv::kvEventManager::Instance()->GetCurrentEvent(m_queue);
    if (event == nullptr || event->size == 0) return;
    const kv::kvDataStorage storage(event->payload, event->size);
    if (storage.Get(u"GStart") == u"1") startSender = storage.Get(u"sender");
  }
  kvString startSender;

 private:
  int32_t m_queue;
};

class Road {
 public:
  Road() {
    m_events = std::make_unique<kv::kvEventManager>();
    m_events->SetInstance(m_events.get());
    m_transport = std::make_unique<hrxTransport>();
    m_transport->SetInstance(m_transport.get());
    (new hrxNetLayerLoopback())->Register();
    // Registered, as the program registers it: the multiplayer game mode reads its unique id.
    m_engine = static_cast<gs::Engine*>(kv::SubsystemRegistry::RegisterSubsystem(new gs::Engine()));
  }
  ~Road() {
    kv::SubsystemRegistry::ShutdownSubsystem(m_engine);
    m_transport->SetInstance(nullptr);
    m_transport.reset();
    m_events->SetInstance(nullptr);
    m_events.reset();
  }

  // One turn of the transport thread.
  void Turn() {
    m_transport->Tick();
    m_engine->Think();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Turns until `done` answers true or the time is up; writes the step's line.
  bool Until(const char* step, const std::function<bool()>& done, int seconds = 60) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() >= end) {
        std::printf("FAILED %s: timed out\n", step);
        return false;
      }
      Turn();
    }
    std::printf("ok %s\n", step);
    std::fflush(stdout);
    return true;
  }
  // Runs a job tree to its end, as a screen polls its processor from its own tick.
  bool RunJob(const char* step, gs::Job* job) {
    gs::JobProcessor processor(job);
    if (!Until(step, [&] { return processor.IsFinished(); })) return false;
    if (processor.IsFailed()) {
      std::printf("FAILED %s: the job failed\n", step);
      return false;
    }
    return true;
  }
  bool Check(const char* step, bool holds) {
    std::printf(holds ? "ok %s\n" : "FAILED %s\n", step);
    return holds;
  }

  // Checked while the road is still in LAN mode: the battle's game mode switches the engine off
  // as it goes.
  bool NoPeerWrapper() {
    return Check("no peer wrapper in LAN mode",
                 m_engine->GetMode() == app::OnlineSession::kModeLAN && m_engine->FindPeerWrapper() == nullptr);
  }
  gs::Engine& Engine() { return *m_engine; }
  gs::LobbyClient& Lobby() { return *m_engine->GetLobbyClient(); }
  int32_t Queue() { return m_transport->GetQueueId(); }

  // A client key of the lobby's table, "" when absent.
  kvString ClientKey(const kvString& uid, const char16_t* key) {
    gs::LocableGuard engine(*m_engine);
    gs::LobbyClient& lobby = Lobby();
    gs::LocableGuard hold(lobby);
    const kvString* value = lobby.GetClientKey(uid, key);
    return value != nullptr ? *value : kvString();
  }
  kvString LobbyKey(const char16_t* key) {
    gs::LocableGuard engine(*m_engine);
    gs::LobbyClient& lobby = Lobby();
    gs::LocableGuard hold(lobby);
    const kvString* value = lobby.GetKey(key);
    return value != nullptr ? *value : kvString();
  }
  // The uid of the first client of the table other than this copy, "" when alone.
  kvString Other() {
    gs::LocableGuard engine(*m_engine);
    gs::LobbyClient& lobby = Lobby();
    gs::LocableGuard hold(lobby);
    const gs::LobbyClientTable* clients = lobby.GetClients();
    if (clients == nullptr) return {};
    for (const auto& [uid, info] : *clients) {
      if (uid != m_engine->GetUniqueId()) return uid;
    }
    return {};
  }
  // Publishes this copy's own nick and readiness in the lobby.
  bool Introduce(const kvString& nick) {
    const kvString self = m_engine->GetUniqueId();
    return RunJob("own Nick", new gs::JobLobbySetClientKey(self, u"Nick", nick)) &&
           RunJob("own Ready", new gs::JobLobbySetClientKey(self, u"Ready", u"1"));
  }
  // Announces this copy on the LAN (the report's keys).
  void Announce(const kvString& nick, const char16_t* status, const char16_t* map) {
    gs::LocableGuard hold(*m_engine);
    gs::QRWrapper* report = m_engine->GetQRWrapper();
    report->SetKey(gs::kQRRowUniqueId, m_engine->GetUniqueId());
    report->SetKey(gs::kQRRowNick, nick);
    report->SetKey(gs::kQRRowStatus, status);
    if (map != nullptr) {
      report->SetKey(gs::kQRRowHostId, m_engine->GetUniqueId());
      report->SetKey(gs::kQRRowMap, map);
      report->SetKey(gs::kQRRowPlayers, u"1");
      report->SetKey(gs::kQRRowMaxPlayers, u"2");
    }
  }

 private:
  std::unique_ptr<kv::kvEventManager> m_events;
  std::unique_ptr<hrxTransport> m_transport;
  gs::Engine* m_engine;
};

// The start parameters of the road's battle, the same on both copies: the host plays side 0, the
// guest side 1.
logic::COMBAT_PARAMS BattleParams(const kvString& scenario, int32_t mode, const kvString& host, const kvString& guest) {
  logic::COMBAT_PARAMS params;
  params.scenario = scenario;
  params.mode = mode;
  params.combatants = {{0, host}, {1, guest}};
  params.modes = {{0, u"human"}, {1, u"human"}};
  // The sides' races as the players chose them on the LAN screen: the field's own.
  params.races = {{0, u"usa"}, {1, u"ger"}};
  return params;
}

void PrintRound(const test::RoadBattle& battle) {
  std::printf("checksum round 1 time %d checksum %08X\n", battle.FirstRound().time, battle.FirstRound().checksum);
  std::fflush(stdout);
}

bool Host(Road& road, const kvString& nick) {
  road.Announce(nick, u"openwaiting", kMap);
  if (!road.RunJob("lobby created", new gs::JobLANStageCreate())) return false;
  {
    gs::LocableGuard hold(road.Engine());
    road.Lobby().SetKey(u"map", kMap);
  }
  if (!road.Introduce(nick)) return false;
  kvString guest;
  if (!road.Until("guest joined with Nick and Ready", [&] {
        guest = road.Other();
        return !guest.empty() && !road.ClientKey(guest, u"Nick").empty() && road.ClientKey(guest, u"Ready") == u"1";
      })) {
    return false;
  }
  std::printf("guest nick %s\n", road.ClientKey(guest, u"Nick").ToUtf8().c_str());
  StorageListener storages(road.Queue());
  {
    gs::LocableGuard hold(road.Engine());
    kv::kvDataStorage start;
    start.Set(u"GStart", u"1");
    road.Lobby().SendStorageToAll(start);
  }
  if (!road.Until("own GStart arrived", [&] { return storages.startSender == road.Engine().GetUniqueId(); }) ||
      !road.Until("guest got GStart", [&] { return road.ClientKey(guest, u"GotStart") == u"1"; })) {
    return false;
  }
  if (!road.NoPeerWrapper()) return false;
  // The game server and the host's own client; its start waits until the guest has joined.
  test::RoadBattle battle;
  if (!road.Check("game folder read", battle.Ready()) ||
      !road.Check("battle started",
                  battle.Start(BattleParams(kMap, logic::COMBAT_PARAMS::kModeHost, road.Engine().GetUniqueId(), guest)))) {
    return false;
  }
  if (!road.Check("first checksum round", battle.Until([&] { return battle.FirstRound().time >= 0; }, 120))) return false;
  PrintRound(battle);
  return road.Check("the server's first round agrees", battle.Until([&] { return battle.ServerAgrees(); }, 30));
}

bool Guest(Road& road, const kvString& nick) {
  road.Announce(nick, u"browse", nullptr);
  kvString stage;
  {
    gs::LocableGuard hold(road.Engine());
    if (!road.Check("browser started", road.Engine().GetSBWrapper()->Start())) return false;
  }
  if (!road.Until("open stage found", [&] {
        gs::LocableGuard hold(road.Engine());
        gs::SBWrapper* browser = road.Engine().GetSBWrapper();
        gs::LocableGuard listing(*browser);
        const gs::SBWrapper::ServerTable* servers = nullptr;
        if (browser->GetServerList(&servers) != 3 || servers == nullptr) return false;
        for (const auto& [uid, entry] : *servers) {
          if (entry.status == 1 && entry.mapName == kMap) stage = uid;
        }
        return !stage.empty();
      })) {
    return false;
  }
  if (!road.RunJob("stage joined", new gs::JobLANStageJoin(stage))) return false;
  if (!road.Introduce(nick)) return false;
  StorageListener storages(road.Queue());
  if (!road.Until("host's Nick and Ready and the lobby's map", [&] {
        return !road.ClientKey(stage, u"Nick").empty() && road.ClientKey(stage, u"Ready") == u"1" &&
               road.LobbyKey(u"map") == kMap;
      })) {
    return false;
  }
  std::printf("host nick %s\n", road.ClientKey(stage, u"Nick").ToUtf8().c_str());
  if (!road.Until("GStart from the host", [&] { return !storages.startSender.empty(); })) return false;
  if (!road.Check("GStart's sender is the host", storages.startSender == stage)) return false;
  if (!road.RunJob("GotStart", new gs::JobLobbySetClientKey(road.Engine().GetUniqueId(), u"GotStart", u"1")))
    return false;
  // The client over the host's game server, at the address the browser found the stage at.
  kvString server;
  {
    gs::LocableGuard hold(road.Engine());
    gs::SBWrapper* browser = road.Engine().GetSBWrapper();
    gs::LocableGuard listing(*browser);
    const gs::SBServerInfo* entry = nullptr;
    if (browser->FindServer(stage, &entry) == 3 && entry != nullptr)
      server = browser->GetServerURI(*entry, kvString(logic::GameServer::kEndpoint), nullptr);
  }
  std::printf("game server %s\n", server.ToUtf8().c_str());
  const kvString scenario = road.LobbyKey(u"map");
  if (!road.NoPeerWrapper()) return false;
  test::RoadBattle battle;
  logic::COMBAT_PARAMS params = BattleParams(scenario, logic::COMBAT_PARAMS::kModeJoin, stage, road.Engine().GetUniqueId());
  params.uri = server;
  if (!road.Check("game folder read", battle.Ready()) || !road.Check("battle joined", battle.Start(params))) return false;
  if (!road.Check("first checksum round", battle.Until([&] { return battle.FirstRound().time >= 0; }, 120))) return false;
  PrintRound(battle);
  // This copy leaves once its report is on its way (the transport thread sends it meanwhile); the
  // host's server compares the round and the host leaves after it.
  if (!road.Check("first round sent", battle.Until([&] { return battle.RoundSent(); }, 30))) return false;
  battle.Until([] { return false; }, 1);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || (std::string(argv[1]) != "host" && std::string(argv[1]) != "guest")) {
    std::fprintf(stderr, "usage: lan_road_driver host|guest <nick>\n");
    return 2;
  }
  if (!gs::RegisterOnlineClasses()) return 1;
  platform::gamespy::KitSettings settings;
  settings.bindAddress = "127.0.0.1";
  settings.browseTargets = {"127.0.0.1"};
  platform::gamespy::SetKitSettings(settings);
  const bool hosting = std::string(argv[1]) == "host";
  const kvString nick = kvString::FromUtf8(argv[2]);
  bool walked = false;
  {
    Road road;
    if (road.Check("LAN mode", road.Engine().SetMode(app::OnlineSession::kModeLAN))) {
      walked = hosting ? Host(road, nick) : Guest(road, nick);
    }
  }
  std::printf(walked ? "road walked\n" : "road not walked\n");
  return walked ? 0 : 1;
}
