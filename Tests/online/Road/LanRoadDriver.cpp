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

namespace {

using kv::kvString;

constexpr const char16_t* kMap = u"Sample LAN scenario";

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
    m_engine = std::make_unique<gs::Engine>();
    m_engine->SetInstance(m_engine.get());
  }
  ~Road() {
    m_engine->SetMode(app::OnlineSession::kModeOff);
    m_engine->SetInstance(nullptr);
    m_engine.reset();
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
  std::unique_ptr<gs::Engine> m_engine;
};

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
  return road.Until("own GStart arrived", [&] { return storages.startSender == road.Engine().GetUniqueId(); }) &&
         road.Until("guest got GStart", [&] { return road.ClientKey(guest, u"GotStart") == u"1"; });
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
  return road.RunJob("GotStart", new gs::JobLobbySetClientKey(road.Engine().GetUniqueId(), u"GotStart", u"1"));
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
      walked = road.Check("no peer wrapper in LAN mode", road.Engine().FindPeerWrapper() == nullptr) && walked;
    }
  }
  std::printf(walked ? "road walked\n" : "road not walked\n");
  return walked ? 0 : 1;
}
