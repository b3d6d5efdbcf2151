/*
 * Owns the online services, net layers and named jobs and ties their lifetime to the online mode.
 * A Get call makes its service and keeps it in a slot, Think ticks the slots that are filled, and
 * a change of mode goes through TearDown before CreateLayers builds the new set. Datagrams that
 * the GT2 socket does not recognise come back through OnForeignDatagram to HandleForeignDatagram,
 * which shares them out by their first bytes. ReportError gathers error lines, which ResetSession
 * wipes on each teardown.
 */
#include "online/Online/gsEngine.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "app/Http/HttpClient.h"
#include "app/Localization/Localization.h"
#include "app/Profile/Profile.h"
#include "app/Random/Random.h"
#include "app/Transport/hrxTransport.h"
#include "online/Online/gsAvailabilityWrapper.h"
#include "online/Online/gsChatService.h"
#include "online/Online/gsCoreWrapper.h"
#include "online/Online/gsDownloadService.h"
#include "online/Online/gsJob.h"
#include "online/Online/gsLobbyClient.h"
#include "online/Online/gsLobbyServer.h"
#include "online/Online/gsNetLayerGT2.h"
#include "online/Online/gsNetLayerSteam.h"
#include "online/Online/gsPeerWrapper.h"
#include "online/Online/gsPresenceWrapper.h"
#include "online/Online/gsVoiceChat.h"
#include "online/Online/gsWSWrapper.h"
#include "platform/GameSpy/GameSpy.h"
#include "platform/GameSpy/WebServices.h"
#include "sound/Sound/SoundSystem.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace gs {

// Compared as string_view so that the characters count, not the addresses of the two literals; a
// name changed on one side only stops the build.
static_assert(std::string_view(Engine::kTypeName) == app::OnlineWork::kTypeName,
              "the transport finds the online engine under the name of its interface");
static_assert(std::string_view(Engine::kTypeName) == app::OnlineSession::kTypeName,
              "the logic finds the online engine under the name of its interface");

namespace {

TitleConfiguration g_title;
std::mutex g_titleLock;

// The engine of each GT2 socket, which receives the socket's foreign datagrams: engines may live
// side by side (two copies in one test process), each hearing its own socket. The hook runs inside
// the engine's own tick, so the engine outlives the call.
std::mutex g_datagramLock;
std::map<platform::gamespy::KitSocket*, Engine*> g_datagramEngines;

bool OnForeignDatagram(platform::gamespy::KitSocket* socket, uint32_t ip, uint16_t port, const uint8_t* bytes,
                       int32_t length) {
  // The map's lock covers the lookup only. SetMode reaches SetDatagramEngine with the engine's
  // lock held and then takes the map's lock, while HandleForeignDatagram takes the engine's lock;
  // keeping the map's lock across that call would reverse the order and could deadlock.
  Engine* engine = nullptr;
  {
    std::lock_guard<std::mutex> hold(g_datagramLock);
    const auto found = g_datagramEngines.find(socket);
    if (found != g_datagramEngines.end()) engine = found->second;
  }
  return engine != nullptr && engine->HandleForeignDatagram(ip, port, bytes, length);
}

// A null engine removes the socket's entry, after which OnForeignDatagram answers false for that
// socket.
void SetDatagramEngine(platform::gamespy::KitSocket* socket, Engine* engine) {
  std::lock_guard<std::mutex> hold(g_datagramLock);
  if (engine != nullptr) {
    g_datagramEngines[socket] = engine;
  } else {
    g_datagramEngines.erase(socket);
  }
}

// The kit's memory goes through the program's allocator.
void* KitAllocate(size_t size) { return std::malloc(size); }
// The three routines must stay a matching set on one heap, since a block from KitAllocate or
// KitReallocate ends up here. Null is accepted and does nothing.
void KitRelease(void* block) { std::free(block); }
// A null block makes this a plain allocation; when memory runs out the result is null and the old
// block remains valid.
void* KitReallocate(void* block, size_t size) { return std::realloc(block, size); }

double WallClockSeconds() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

const TitleConfiguration& GetTitleConfiguration() { return g_title; }

const char* GetLocalSteamIdString() {
  // Each call with a Steam user overwrites the same buffer, so a caller that keeps the text must
  // copy it. A 64-bit number takes at most 20 characters with its sign, well within the 32.
  static char buffer[32];
  const uint64_t id = GetLocalSteamId();
  if (id == 0) return nullptr;
  std::snprintf(buffer, sizeof(buffer), "%lld", static_cast<long long>(id));
  return buffer;
}

Engine::Engine() {
  platform::gamespy::MemoryRoutines routines;
  routines.allocate = &KitAllocate;
  routines.release = &KitRelease;
  routines.reallocate = &KitReallocate;
  // Refused while the kit still holds blocks of other routines: it keeps those, which is the same.
  platform::gamespy::SetMemoryRoutines(routines);
}

Engine::~Engine() {
  // Calls TearDown itself because SetMode(kModeOff) returns early when the mode is already off,
  // and services requested in that mode would then miss the ordered teardown.
  TearDown();
  m_mode = kModeOff;
}

bool Engine::Initialize() {
  LocableGuard hold(*this);
  ClearError();
  constexpr const char* kMethod = "gs::Engine::Initialize";
  // The chain stops at the first prerequisite that Require turns down, and the title configuration
  // is then left as it was.
  if (!(kv::SubsystemRegistry::Require(this, app::Profile::Instance(), kMethod, "app::Profile") &&
        kv::SubsystemRegistry::Require(this, kv::kvEventManager::Instance(), kMethod, "kv::kvEventManager") &&
        kv::SubsystemRegistry::Require(this, app::HttpClient::Instance(), kMethod, "app::HttpClient"))) {
    return false;
  }
  // The secret key is the user's setting; without one no service is reached. It is never logged.
  const kv::kvString secret =
      app::Profile::Instance()->GetValue(kv::kvString(kGameSecretKeySetting), Variant::fromWString(u"")).toWString();
  std::lock_guard<std::mutex> title(g_titleLock);
  // Starting from the defaults drops whatever an earlier Initialize or SetGameSecretKey left
  // behind. A LAN base port of 0 means none is set, and the default port stays. CreateLayers reads
  // the port when it makes the GT2 layer, so a later change does not move a layer that already
  // exists.
  g_title = TitleConfiguration();
  g_title.secretKey = secret;
  // A copy told where to play on the local network (the kit's environment) moves its ports there.
  if (const int32_t port = platform::gamespy::GetKitSettings().lanBasePort; port != 0) g_title.baseUdpPort = port;
  return true;
}

bool Engine::Shutdown() {
  SetMode(kModeOff);
  return true;
}

void Engine::SetGameSecretKey(const kv::kvString& key) {
  std::lock_guard<std::mutex> title(g_titleLock);
  g_title.secretKey = key;
}

// Reads the atomic without the engine's lock. SetMode stores the new mode before it makes the
// layers, so another thread can see the mode while its layers are still missing.
int32_t Engine::GetMode() const { return m_mode; }

// ----- modes --------------------------------------------------------------------------------------

bool Engine::SetMode(int32_t mode) {
  LocableGuard hold(*this);
  if (mode == m_mode) return true;
  if (mode < kModeOff || mode > kModeInternet) return false;
  // Everything of the old mode is gone before the new mode is recorded, so a direct switch from
  // LAN to Internet makes a new GT2 layer too and does not carry the old one over.
  TearDown();
  m_mode = mode;
  if (mode != kModeOff && !CreateLayers(mode)) {
    // GetErrorText gives a pointer into text that the teardown clears, so the message is copied
    // first. CreateLayers has already removed its layers by now; this second TearDown brings the
    // rest back to the clean off state.
    const kv::kvString kept(GetErrorText());
    TearDown();
    m_mode = kModeOff;
    ReportError(kept);  // the reset cleared it
    return false;
  }
  if (mode == kModeLAN) {
    app::RandomCongruent random;
    random.Randomize();
    // The mask clears the top bit, which keeps the id between 0 and 2147483647: a draw of
    // 0x80000005 becomes the text "5". The Internet mode gets no id here and keeps the empty one
    // set by ResetSession.
    const uint32_t value = random.NextUInt() & 0x7FFFFFFFu;
    SetUniqueId(kv::kvString::Format(u"%u", value));
  }
  return true;
}

// Unlike SetMode, this accepts any number and draws no unique id; the layer getters return null
// afterwards.
void Engine::EnterMode(int32_t mode) {
  LocableGuard hold(*this);
  if (mode == m_mode) return;
  TearDown();
  m_mode = mode;
}

void Engine::TearDown() {
  LocableGuard hold(*this);
  // The order matters: jobs are aborted while the services they may look up still exist, and
  // services go while the layers are still there.
  AbortJobs();
  ResetSession();
  DestroyServices();
  DestroyLayers();
}

void Engine::AbortJobs() {
  // Each entry leaves the map before its Abort, so a lookup made during the abort no longer finds
  // it. Starting again from begin() each time avoids a stale iterator and also catches a job that
  // was added meanwhile.
  while (!m_jobs.empty()) {
    auto first = m_jobs.begin();
    std::unique_ptr<JobProcessor> processor = std::move(first->second);
    m_jobs.erase(first);
    if (processor != nullptr) processor->Abort();
  }
}

void Engine::ResetSession() {
  platform::gamespy::FreeNatNegotiations();
  SetUniqueId(kv::kvString());
  m_lobbyClient.reset();
  m_lobbyServer.reset();
  // Wipes the error text as well, so a caller that wants to keep a message across a teardown must
  // copy it first.
  ClearError();
}

// Each slot is emptied before its service goes (a service's teardown may ask the engine).
template <typename T>
static void Destroy(std::unique_ptr<T>& slot) {
  std::unique_ptr<T> gone = std::move(slot);
  gone.reset();
}

void Engine::DestroyServices() {
  Destroy(m_core);
  if (m_chat != nullptr) {
    // The registry holds a plain pointer to the service, so the entry has to go before the service
    // is deleted.
    ChatService::Unregister(kv::kvString(ChatService::kSessionType));
    Destroy(m_chat);
  }
  Destroy(m_voice);
  Destroy(m_sb);
  Destroy(m_qr);
  Destroy(m_download);
  Destroy(m_presence);
  Destroy(m_ws);
  if (m_peer != nullptr) {
    // Waits on m_natLock until a running NatCookieHook call is over; only then can the wrapper be
    // deleted without the hook still using it.
    SetNatPeer(nullptr);
    Destroy(m_peer);
  }
  Destroy(m_availability);
}

void Engine::DestroyLayers() {
  hrxTransport* transport = hrxTransport::Instance();
  auto drop = [transport](hrxNetLayerAbstract* layer) {
    if (layer == nullptr) return;
    // A layer whose Register failed has no id of 0 or above and is only deleted; a registered one
    // must leave the transport first, or the transport would keep a pointer to freed memory.
    if (transport != nullptr && layer->GetId() >= 0) transport->UnregisterLayer(layer->GetId());
    delete layer;
  };
  if (m_gt2 != nullptr) {
    // The socket is reached through the layer, so the handler and the map entry are removed before
    // the layer is dropped.
    if (platform::gamespy::KitSocket* socket = m_gt2->GetSocket()) {
      platform::gamespy::SetForeignDatagramHandler(socket, nullptr);
      SetDatagramEngine(socket, nullptr);
    }
  }
  drop(m_gt2);
  drop(m_steam);
  drop(m_steamUnreliable);
  m_gt2 = nullptr;
  m_steam = nullptr;
  m_steamUnreliable = nullptr;
}

bool Engine::CreateLayers(int32_t mode) {
  bool ok = true;
  if (m_gt2 == nullptr) {
    GT2LayerSettings settings;
    settings.basePort = g_title.baseUdpPort;
    // Stored in the member before Register is tried, so that DestroyLayers below finds and frees
    // the layer if registration fails. The Steam layers follow the same pattern.
    m_gt2 = new appNetLayerGT2(settings);
    m_gt2->SetNatNegotiationProvider(&Engine::NatCookieHook, this);
    if (m_gt2->Register() == -1) {
      ok = false;
    } else {
      // The map entry comes before the handler, so the first datagram handed over already finds
      // its engine.
      SetDatagramEngine(m_gt2->GetSocket(), this);
      platform::gamespy::SetForeignDatagramHandler(m_gt2->GetSocket(), &OnForeignDatagram);
    }
  }
  if (ok && mode == kModeInternet) {
    if (m_steam == nullptr) {
      m_steam = new appNetLayerSteam();
      ok = m_steam->Register() != -1;
    }
    if (ok && m_steamUnreliable == nullptr) {
      m_steamUnreliable = new appNetLayerSteamUnreliable();
      ok = m_steamUnreliable->Register() != -1;
    }
  }
  if (ok) return true;
  // One failure undoes all layers, including those that did register: if the second Steam layer
  // fails, GT2 and the first Steam layer go too, and no mode runs with half its layers.
  DestroyLayers();
  ReportError(kv::kvString(u"$MSG_NETLAYERS_FAILED"));
  return false;
}

// ----- the tick -----------------------------------------------------------------------------------

void Engine::Think() {
  LocableGuard hold(*this);
  for (auto it = m_jobs.begin(); it != m_jobs.end();) {
    if (it->second->IsFinished()) {
      // The processor is taken out and its entry erased before Abort, and erase supplies the next
      // iterator, so the walk continues correctly after a removal.
      std::unique_ptr<JobProcessor> processor = std::move(it->second);
      it = m_jobs.erase(it);
      processor->Abort();
    } else {
      ++it;
    }
  }
  if (m_availability) m_availability->Think();
  if (m_core) m_core->Think();
  if (m_peer) m_peer->Think();
  if (m_presence) m_presence->Think();
  if (m_ws) m_ws->Think();
  if (m_sb) m_sb->Think();
  if (m_qr) m_qr->Think();
  if (m_download) m_download->Think();
  if (m_lobbyClient) m_lobbyClient->Think();
  if (m_lobbyServer) m_lobbyServer->Think();
  // The statistics service ticks on its own requests.
  if (m_chat) m_chat->Think();
  if (m_voice) m_voice->Think();
  if (m_gt2 != nullptr) {
    m_gt2->Think();
    m_gt2->ThinkNatNegotiation();
  }
  // Runs in every mode, also when there is no GT2 layer.
  platform::gamespy::NatThink();
  // The web-services logins complete inside the kit's own HTTP processing.
  platform::gamespy::WebServicesThink();
}

// ----- services -----------------------------------------------------------------------------------

AvailabilityWrapper* Engine::GetAvailabilityWrapper() {
  LocableGuard hold(*this);
  // The engine keeps ownership; callers get a plain pointer that the next change of mode
  // invalidates. The other Get methods work the same way.
  if (m_availability == nullptr) m_availability = std::make_unique<AvailabilityWrapper>();
  return m_availability.get();
}

CoreWrapper* Engine::GetCoreWrapper() {
  LocableGuard hold(*this);
  if (m_core == nullptr) m_core = std::make_unique<CoreWrapper>();
  return m_core.get();
}

PeerWrapper* Engine::GetPeerWrapper() {
  LocableGuard hold(*this);
  if (m_peer == nullptr) {
    m_peer = MakePeerWrapper();
    // Until this is set, NatCookieHook answers 0 for every address.
    SetNatPeer(m_peer.get());
  }
  return m_peer.get();
}

QRWrapper* Engine::GetQRWrapper() {
  LocableGuard hold(*this);
  if (m_qr == nullptr) m_qr = MakeQRWrapper();
  return m_qr.get();
}

SBWrapper* Engine::GetSBWrapper() {
  LocableGuard hold(*this);
  if (m_sb == nullptr) m_sb = MakeSBWrapper();
  return m_sb.get();
}

DownloadService* Engine::GetDownloadService() {
  LocableGuard hold(*this);
  if (m_download == nullptr) m_download = std::make_unique<DownloadService>();
  return m_download.get();
}

LobbyClient* Engine::GetLobbyClient() {
  LocableGuard hold(*this);
  if (m_lobbyClient == nullptr) m_lobbyClient = MakeLobbyClient();
  return m_lobbyClient.get();
}

std::unique_ptr<LobbyClient> Engine::MakeLobbyClient() { return std::make_unique<LobbyClient>(); }

LobbyServer* Engine::GetLobbyServer() {
  LocableGuard hold(*this);
  if (m_lobbyServer == nullptr) m_lobbyServer = MakeLobbyServer();
  return m_lobbyServer.get();
}

std::unique_ptr<LobbyServer> Engine::MakeLobbyServer() { return std::make_unique<LobbyServer>(); }

// The Find methods never create: asking with Get instead would bring back a service that a change
// of mode has just deleted.
AvailabilityWrapper* Engine::FindAvailabilityWrapper() {
  LocableGuard hold(*this);
  return m_availability.get();
}

PeerWrapper* Engine::FindPeerWrapper() {
  LocableGuard hold(*this);
  return m_peer.get();
}

PresenceWrapper* Engine::GetPresenceWrapper() {
  LocableGuard hold(*this);
  if (m_presence == nullptr) m_presence = std::make_unique<PresenceWrapper>();
  return m_presence.get();
}

PresenceWrapper* Engine::FindPresenceWrapper() {
  LocableGuard hold(*this);
  return m_presence.get();
}

WSWrapper* Engine::GetWSWrapper() {
  LocableGuard hold(*this);
  if (m_ws == nullptr) m_ws = std::make_unique<WSWrapper>();
  return m_ws.get();
}

WSWrapper* Engine::FindWSWrapper() {
  LocableGuard hold(*this);
  return m_ws.get();
}

void Engine::SetLoginTicket(const kv::kvString& ticket) {
  LocableGuard hold(*this);
  m_loginTicket = ticket;
}

kv::kvString Engine::GetLoginTicket() {
  LocableGuard hold(*this);
  return m_loginTicket;
}

LobbyClient* Engine::FindLobbyClient() {
  LocableGuard hold(*this);
  return m_lobbyClient.get();
}

LobbyServer* Engine::FindLobbyServer() {
  LocableGuard hold(*this);
  return m_lobbyServer.get();
}

ChatService* Engine::GetChatService() {
  LocableGuard hold(*this);
  if (m_chat == nullptr) {
    std::unique_ptr<ChatService> chat = MakeChatService();
    // Registered before it is stored: on refusal the local pointer deletes the service, the slot
    // stays null, and the next request tries again.
    if (!ChatService::Register(kv::kvString(ChatService::kSessionType), chat.get())) return nullptr;
    m_chat = std::move(chat);
  }
  return m_chat.get();
}

VoiceChat* Engine::GetVoiceChat() {
  LocableGuard hold(*this);
  if (m_voice == nullptr) {
    SoundVoiceChat* front = nullptr;
    if (SoundSystem* sound = SoundSystem::Instance()) {
      front = &sound->voice_chat();
      // Stopped after the engine, so the front outlasts the service; only a registered system
      // is recorded (recording would register it).
      const std::vector<std::string> dependants = kv::SubsystemRegistry::DependantsOf(SoundSystem::kTypeName);
      if (kv::SubsystemRegistry::Find<SoundSystem>() == sound &&
          std::find(dependants.begin(), dependants.end(), kTypeName) == dependants.end()) {
        kv::SubsystemRegistry::AddDependency(this, sound);
      }
    } else {
      // Teardown does not clear this front, so it is reused when the voice service is made again
      // without a sound system.
      if (m_idleVoiceFront == nullptr) m_idleVoiceFront = std::make_unique<SoundVoiceChat>();
      front = m_idleVoiceFront.get();
    }
    hrxTransport* transport = hrxTransport::Instance();
    // Without a transport the handlers get queue 0.
    m_voice = MakeVoiceChat(*front, transport != nullptr ? transport->GetQueueId() : 0);
  }
  return m_voice.get();
}

std::unique_ptr<ChatService> Engine::MakeChatService() { return std::make_unique<ChatService>(); }

std::unique_ptr<PeerWrapper> Engine::MakePeerWrapper() { return std::make_unique<PeerWrapper>(); }

std::unique_ptr<VoiceChat> Engine::MakeVoiceChat(SoundVoiceChat& front, int32_t eventQueue) {
  return std::make_unique<VoiceChat>(front, eventQueue);
}

// The wrapper gets a pointer back to its owner, which is valid for its whole life because the
// engine deletes it.
std::unique_ptr<QRWrapper> Engine::MakeQRWrapper() { return std::make_unique<QRWrapper>(this); }

std::unique_ptr<SBWrapper> Engine::MakeSBWrapper() { return std::make_unique<SBWrapper>(); }

appNetLayerGT2* Engine::GetGT2Layer() {
  LocableGuard hold(*this);
  return m_gt2;
}

appNetLayerSteam* Engine::GetSteamLayer() {
  LocableGuard hold(*this);
  return m_steam;
}

appNetLayerSteamUnreliable* Engine::GetSteamUnreliableLayer() {
  LocableGuard hold(*this);
  return m_steamUnreliable;
}

platform::gamespy::KitSocket* Engine::GetGT2Socket() {
  LocableGuard hold(*this);
  return m_gt2 != nullptr ? m_gt2->GetSocket() : nullptr;
}

// ----- jobs and errors ----------------------------------------------------------------------------

void Engine::RunJob(const kv::kvString& name, Job* job) {
  LocableGuard hold(*this);
  std::unique_ptr<JobProcessor>& slot = m_jobs[name];
  // The map creates an empty slot for a new name, hence the null test. An old tree under the same
  // name is aborted before its processor is replaced.
  if (slot != nullptr) slot->Abort();  // callers never start a second one; none is left running
  slot = std::make_unique<JobProcessor>(job);
}

Job* Engine::GetJob(const kv::kvString& name) {
  LocableGuard hold(*this);
  auto found = m_jobs.find(name);
  return found == m_jobs.end() ? nullptr : found->second->GetRoot();
}

size_t Engine::JobCount() {
  LocableGuard hold(*this);
  return m_jobs.size();
}

bool Engine::HasError() const {
  // The lock is recursive because ReportError holds it while it calls GetErrorText and SetError,
  // which take it again.
  std::lock_guard<std::recursive_mutex> hold(m_errorLock);
  return BaseService::HasError();
}

const char16_t* Engine::GetErrorText() const {
  std::lock_guard<std::recursive_mutex> hold(m_errorLock);
  return BaseService::GetErrorText();
}

void Engine::SetError(const char16_t* text) {
  std::lock_guard<std::recursive_mutex> hold(m_errorLock);
  BaseService::SetError(text);
}

void Engine::ClearError() {
  std::lock_guard<std::recursive_mutex> hold(m_errorLock);
  BaseService::ClearError();
}

void Engine::ReportError(const kv::kvString& text) {
  if (text.empty()) return;
  std::lock_guard<std::recursive_mutex> hold(m_errorLock);
  kv::kvLog::Message(u"gs::Egnine: (%f) Error: %s", WallClockSeconds(), text.c_str());
  // Compared after localisation, since the stored lines are localised too; a raw key would never
  // match its own earlier entry.
  const kv::kvString line = app::LocalizeIfKey(text);
  const std::u16string_view current(GetErrorText());
  size_t start = 0;
  // Compares whole lines, not substrings. With "A\nB" stored, the pieces are [0,1) and [2,3), then
  // start becomes 4, past the size of 3, and the loop ends; reporting "B" returns early, while "C"
  // gives "A\nB\nC".
  while (start <= current.size()) {
    size_t end = current.find(u'\n', start);
    if (end == std::u16string_view::npos) end = current.size();
    if (current.substr(start, end - start) == line) return;
    start = end + 1;
  }
  kv::kvString joined = kv::kvString::Format(u"%s%s%s", std::u16string(current).c_str(),
                                             current.empty() ? u"" : u"\n", line.c_str());
  SetError(joined.c_str());
}

// ----- datagrams and NAT cookies ------------------------------------------------------------------

bool Engine::HandleForeignDatagram(uint32_t ip, uint16_t port, const uint8_t* bytes, int32_t length) {
  if (bytes == nullptr || length <= 0) return false;
  // The parsers get a private copy with a zero just past the data, so reading it as a C string
  // ends inside the buffer. The length passed on does not count that zero.
  std::vector<uint8_t> copy(bytes, bytes + length);
  copy.push_back(0);
  if (length >= 3 && copy[0] == 0xFE && copy[1] == 0xFD) {
    LocableGuard hold(*this);
    // With a peer wrapper the packet counts as handled whatever the parser made of it; otherwise
    // the QR wrapper's answer decides, and with neither the result is false. Packets starting FE
    // FD never reach the tests below.
    if (m_peer != nullptr) {
      m_peer->ParseQueryPacket(copy.data(), length, ip, port);
      return true;
    }
    return m_qr != nullptr && m_qr->ParseQueryPacket(copy.data(), length, ip, port);
  }
  if (length > 1 && copy[0] == ';') {
    LocableGuard hold(*this);
    // If the QR wrapper is absent or declines, the packet goes on to the NAT test.
    if (m_qr != nullptr && m_qr->ParseQueryPacket(copy.data(), length, ip, port)) return true;
  }
  // The length test must come first, as the comparison reads six bytes.
  if (length >= 6 && std::equal(copy.begin(), copy.begin() + 6, platform::gamespy::kNatMagic)) {
    platform::gamespy::ProcessNatDatagram(copy.data(), static_cast<size_t>(length), ip, port);
    return true;
  }
  return false;
}

void Engine::SetNatPeer(PeerWrapper* peer) {
  std::lock_guard<std::mutex> hold(m_natLock);
  m_natPeer = peer;
}

int32_t Engine::NatCookieHook(uint32_t ip, uint16_t port, void* context) {
  auto* engine = static_cast<Engine*>(context);
  if (engine == nullptr) return 0;
  // Held during the call into the wrapper, not just while reading the pointer; this is what makes
  // SetNatPeer(nullptr) wait for a cookie being sent.
  std::lock_guard<std::mutex> hold(engine->m_natLock);
  return engine->m_natPeer != nullptr ? engine->m_natPeer->SendNatNegotiateCookie(ip, port) : 0;
}

// ----- the unique id ------------------------------------------------------------------------------

kv::kvString Engine::GetUniqueId() const {
  std::lock_guard<std::mutex> hold(m_uniqueIdLock);
  return m_uniqueId;
}

void Engine::SetUniqueId(const kv::kvString& uid) {
  // Writers take the engine's lock first and the small one second. GetUniqueId takes only the
  // small one, so it can be called without waiting for a long tick.
  LocableGuard engine(*this);
  std::lock_guard<std::mutex> hold(m_uniqueIdLock);
  m_uniqueId = uid;
}

}  // namespace gs
