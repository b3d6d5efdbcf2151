#pragma once
// gs::Engine: the online engine ("gs::Engine"), the hub of everything online. It holds the online
// mode (0 off, 1 LAN, 2 Internet), the net layers the mode needs (LAN: the GT2 layer; Internet:
// GT2 and both Steam layers), the online services (each made on its first request, in any mode,
// and deleted at the next change of mode), the local player's unique id, an error text that
// collects distinct localised messages one per line, and named job trees that its tick polls.
// The transport, a layer below, reaches it as app::OnlineWork, the logic as app::OnlineSession.
// Rules:
// - Initialize and Shutdown on the main thread; Think on the transport thread after the
//   transport's own tick, outside the transport's lock, holding the engine lock for the whole
//   tick. Every other entry point takes the engine lock (re-entrant), except GetMode and
//   GetUniqueId.
// - Lock order: engine, transport, layer, service. The GT2 layer's tick takes the transport lock
//   and its own; the datagram hand-over it calls takes the engine lock again (the same thread).
//   The NAT-cookie hook is called inside the transport's lock from any thread, so it never takes
//   the engine lock: it reads the peer wrapper through a pointer that the engine sets and clears
//   under its own lock and under the hook's small lock, cleared before the wrapper is deleted.
// - The chat service is registered as the session type "HRX_CHAT" when it is made (under the
//   engine's lock, then the chat registry's, then the transport's) and unregistered before it
//   goes. The voice service drives the sound system's voice front; without a sound system it gets
//   an idle front of the engine's, which has no codec, so the service refuses every client. The
//   sound system is recorded as a prerequisite of the engine, so that it outlasts the service.
// - The game secret key of the title configuration is a setting (kGameSecretKeySetting, read by
//   Initialize; SetGameSecretKey until the next Initialize), empty by default, never logged.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "app/Process/gsLocable.h"
#include "app/Transport/OnlineSession.h"
#include "app/Transport/OnlineWork.h"
#include "online/Online/gsBaseService.h"
#include "online/Online/gsQRWrapper.h"
#include "online/Online/gsSBWrapper.h"
#include "online/Statistics/gsStatService.h"
#include "zorez/Subsystem/Subsystem.h"
#include "zorez/Text/kvString.h"

class appNetLayerSteam;
class appNetLayerSteamUnreliable;
class SoundVoiceChat;

namespace platform::gamespy {
class KitSocket;
}

namespace gs {

class appNetLayerGT2;
class AvailabilityWrapper;
class ChatService;
class CoreWrapper;
class DownloadService;
class Job;
class JobProcessor;
class LobbyClient;
class LobbyServer;
class PeerWrapper;
class PresenceWrapper;
class VoiceChat;
class WSWrapper;

// What the online kit is set up with; filled by Initialize.
struct TitleConfiguration {
  kv::kvString gameName = kv::kvString(u"duvidozivo");
  // A setting; empty by default, so that no service is reached with a made-up key. Never logged.
  kv::kvString secretKey;
  int32_t presenceProduct = 20000;
  int32_t servicesVersion = 2;
  int32_t partner = 0;
  int32_t nameSpace = 1;
  int32_t baseUdpPort = 44497;
  kv::kvString groupRoom = kv::kvString(u"room3");
};
// The process-wide title configuration.
const TitleConfiguration& GetTitleConfiguration();

// The local Steam user's id in decimal, or null without a Steam user (one process-wide buffer).
const char* GetLocalSteamIdString();

class Engine : public BaseService,
               public kv::SubsystemImpl<Engine>,
               public app::OnlineWork,
               public app::OnlineSession,
               public Locable {
 public:
  Engine();
  // Switches to the off mode (a full teardown) and frees what remains.
  ~Engine() override;

  static constexpr const char* kTypeName = "gs::Engine";
  // The user setting that holds the title's game secret key (empty by default).
  static constexpr const char16_t* kGameSecretKeySetting = u"settings/multiplayer/game_secret_key";
  // Prerequisites: app::Profile, the event manager, app::HttpClient; fills the title configuration.
  bool Initialize() override;
  // SetMode(0).
  bool Shutdown() override;
  // One transport-thread tick: ended job trees go, the services tick, then the GT2 layer and the
  // kit's NAT negotiation.
  void Think() override;

  int32_t GetMode() const override;
  // The same mode: true, nothing changes. Otherwise jobs, session, services and layers go (in
  // that order), the new mode's layers are made; a layer that cannot be made leaves the off mode,
  // the error text kept, and false. LAN draws a fresh unique id. Unknown modes: false.
  bool SetMode(int32_t mode) override;
  // Read without the engine's lock, under a lock of its own that guards nothing else.
  kv::kvString GetUniqueId() const override;
  void SetUniqueId(const kv::kvString& uid);
  std::recursive_mutex& GetLock() override { return Section(); }

  // The services, made on first request under the engine's lock; never null, except the chat
  // service when "HRX_CHAT" cannot be registered (another service holds it, or no transport).
  AvailabilityWrapper* GetAvailabilityWrapper();
  CoreWrapper* GetCoreWrapper();
  PeerWrapper* GetPeerWrapper();
  PresenceWrapper* GetPresenceWrapper();
  WSWrapper* GetWSWrapper();
  QRWrapper* GetQRWrapper();
  SBWrapper* GetSBWrapper();
  DownloadService* GetDownloadService();
  LobbyClient* GetLobbyClient();
  LobbyServer* GetLobbyServer();
  ChatService* GetChatService();
  VoiceChat* GetVoiceChat();
  // The services that exist now, null otherwise (made by none of these): a job's test of its
  // service, which a change of mode deletes.
  AvailabilityWrapper* FindAvailabilityWrapper();
  PeerWrapper* FindPeerWrapper();
  PresenceWrapper* FindPresenceWrapper();
  WSWrapper* FindWSWrapper();
  LobbyClient* FindLobbyClient();
  LobbyServer* FindLobbyServer();
  app::CombatStatistics* GetStatistics() override { return &m_statistics; }
  StatService& GetStatService() { return m_statistics; }

  // Takes the job (a new tree) under the name; callers ask GetJob first.
  void RunJob(const kv::kvString& name, Job* job);
  // The root of the named tree; null when absent or once the tree ended.
  Job* GetJob(const kv::kvString& name);
  // Logs the text and adds its localised form as a line of the error text unless already there.
  // Any thread, with or without the engine's lock: a service's reply handler reports while it
  // holds only its own lock, so the error text has a small lock of its own (taken last).
  void ReportError(const kv::kvString& text);
  // The error text under that small lock.
  bool HasError() const override;
  const char16_t* GetErrorText() const override;
  void SetError(const char16_t* text) override;
  void ClearError() override;
  // The GT2 layer's kit socket, null without the layer.
  platform::gamespy::KitSocket* GetGT2Socket();
  // No web-services login certificate is kept here: 0.
  int32_t GetLoginProfileId() const { return 0; }
  void SetGameSecretKey(const kv::kvString& key);
  // The presence login ticket (a secret: never logged), a copy kept under the engine's lock.
  void SetLoginTicket(const kv::kvString& ticket);
  kv::kvString GetLoginTicket();

  // The layers (tests, diagnostics).
  appNetLayerGT2* GetGT2Layer();
  appNetLayerSteam* GetSteamLayer();
  appNetLayerSteamUnreliable* GetSteamUnreliableLayer();
  size_t JobCount();

  // The hand-over of a datagram the GT2 protocol does not know (sender IPv4 as the kit gives it,
  // port, bytes): true when handled.
  bool HandleForeignDatagram(uint32_t ip, uint16_t port, const uint8_t* bytes, int32_t length);
  // The NAT-negotiation cookie for a peer's address: 0 without a peer wrapper.
  static int32_t NatCookieHook(uint32_t ip, uint16_t port, void* engine);

 protected:
  virtual std::unique_ptr<QRWrapper> MakeQRWrapper();
  virtual std::unique_ptr<SBWrapper> MakeSBWrapper();
  virtual std::unique_ptr<ChatService> MakeChatService();
  virtual std::unique_ptr<PeerWrapper> MakePeerWrapper();
  virtual std::unique_ptr<LobbyClient> MakeLobbyClient();
  virtual std::unique_ptr<LobbyServer> MakeLobbyServer();
  // The handlers run on `eventQueue`.
  virtual std::unique_ptr<VoiceChat> MakeVoiceChat(SoundVoiceChat& front, int32_t eventQueue);
  // The teardown, then the mode recorded (no layers made): for engines of tests.
  void EnterMode(int32_t mode);

 private:
  Locable& Self() const { return const_cast<Engine&>(*this); }
  void AbortJobs();
  void ResetSession();
  void DestroyServices();
  void DestroyLayers();
  bool CreateLayers(int32_t mode);
  void TearDown();
  void SetNatPeer(PeerWrapper* peer);

  std::atomic<int32_t> m_mode{kModeOff};
  std::unique_ptr<AvailabilityWrapper> m_availability;
  std::unique_ptr<CoreWrapper> m_core;
  std::unique_ptr<PeerWrapper> m_peer;
  std::unique_ptr<PresenceWrapper> m_presence;
  std::unique_ptr<WSWrapper> m_ws;
  std::unique_ptr<SBWrapper> m_sb;
  std::unique_ptr<QRWrapper> m_qr;
  std::unique_ptr<DownloadService> m_download;
  std::unique_ptr<LobbyClient> m_lobbyClient;
  std::unique_ptr<LobbyServer> m_lobbyServer;
  std::unique_ptr<ChatService> m_chat;
  // The voice service's front when there is no sound system; declared first, so it goes last.
  std::unique_ptr<SoundVoiceChat> m_idleVoiceFront;
  std::unique_ptr<VoiceChat> m_voice;
  appNetLayerGT2* m_gt2 = nullptr;
  appNetLayerSteam* m_steam = nullptr;
  appNetLayerSteamUnreliable* m_steamUnreliable = nullptr;
  std::map<kv::kvString, std::unique_ptr<JobProcessor>> m_jobs;
  mutable std::recursive_mutex m_errorLock;
  mutable std::mutex m_uniqueIdLock;
  kv::kvString m_uniqueId;
  kv::kvString m_loginTicket;
  // The hook's view of the peer wrapper (see the rules above).
  std::mutex m_natLock;
  PeerWrapper* m_natPeer = nullptr;
  StatService m_statistics;
};

}  // namespace gs
