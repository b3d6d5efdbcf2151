/*
 * Carries voice between named clients over transport sessions. Think takes a packet of recorded
 * sound, encodes it frame by frame and offers it to every client; OnReceive turns an incoming
 * message into a flag change or into sound for that client's playback. A client can hold an
 * outgoing session, made by ConnectClient, and an incoming one, accepted by OnVoiceSessionRequest,
 * and m_sessions leads from a session id back to its client. Start must succeed before clients can
 * be added, because an empty own name makes AddClient and every lookup by name fail.
 */
#include "online/Online/gsVoiceChat.h"

#include <algorithm>
#include <cstring>
#include <atomic>
#include <mutex>

#include "app/Transport/TransportURI.h"
#include "app/Transport/hrxTransport.h"
#include "online/Online/gsVoiceMessage.h"
#include "sound/Sound/SoundVoiceChat.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Text/kvDataStorage.h"

namespace gs {

namespace {

// One sequence for every voice message of the program.
std::atomic<int32_t> g_sequence{0};

// The started service that the accept check answers for; changed and read under the transport
// lock only.
VoiceChat* g_started = nullptr;

constexpr char16_t kServerDown[] = u"VoiceChat server is down. Connection rejected.";
constexpr char16_t kWrongRequest[] = u"Wrong session request. Connection rejected.";
constexpr char16_t kUnknownClient[] = u"Unknown client URI. Connection rejected.";
constexpr char16_t kAlreadyConnected[] = u"Already connected. Connection rejected.";
constexpr char16_t kCannotAttach[] = u"Can't attach to session. Connection rejected.";

// The transport lock, then the service lock: the order of every operation here.
class Locks {
 public:
  // Methods nest this class, as when Start calls Stop and Stop calls StopWork, so both locks must
  // let their owning thread enter again.
  explicit Locks(Locable& service) : m_transport(hrxTransport::GetLock()), m_service(service) {}

 private:
  // Members are initialised in the order they are declared and destroyed in reverse, so swapping
  // these two lines would swap the lock order.
  platform::CriticalSectionLock m_transport;
  LocableGuard m_service;
};

}  // namespace

VoiceChat::VoiceChat(SoundVoiceChat& front, int32_t eventQueue) : m_front(front), m_eventQueue(eventQueue) {
  Reset();
}

VoiceChat::~VoiceChat() {
  // The false leaves out StopWork's own enabled-status event.
  StopWork(false);
  DisconnectAll(0, nullptr);
}

bool VoiceChat::CodecReady() const { return m_front.settings() != nullptr && m_front.settings()->frame_size > 0; }

// An id of -1 means not registered, and the teardown and event code test for it. The send block
// keeps voice from going out until Start lifts it.
void VoiceChat::Reset() {
  m_name.clear();
  m_framesPerPacket = 0;
  m_packetBytes = 0;
  m_endpointId = -1;
  m_flagsEvent = -1;
  m_enabledEvent = -1;
  m_sendBlock = true;
}

// Stopping first means a second Start begins from nothing, and also that an empty name ends a
// running service. Later failures go through Stop, which undoes the steps already taken.
bool VoiceChat::Start(const kv::kvString& ownName) {
  Locks locks(*this);
  Stop();
  if (ownName.empty()) return false;
  m_name = ownName;
  if (!SetName(static_cast<VoiceChat*>(this), kv::kvString(kServiceName))) {
    Stop();
    return false;
  }
  m_flagsEvent = RegisterEvent(kv::kvString(u"ClientFlagsChanged"));
  m_enabledEvent = RegisterEvent(kv::kvString(u"EnabledStatusChanged"));
  hrxTransport* transport = hrxTransport::Instance();
  m_endpointId = transport != nullptr ? transport->RegisterEndpoint(kServiceName, &VoiceChat::OnVoiceSessionRequest) : -1;
  if (m_endpointId == -1) {
    Stop();
    return false;
  }
  // Set only once the endpoint exists. The transport lock has been held since the top, so a
  // session request arriving in between has to wait and then finds the service.
  g_started = this;
  // A missing codec does not fail the start: m_packetBytes stays 0, and Think and PlayVoice then
  // do nothing with sound.
  if (CodecReady()) {
    LocableGuard front(m_front);
    const SoundVoiceSettings* settings = m_front.settings();
    m_framesPerPacket = kVoiceFramesPerPacket;
    // With 160 samples per frame and a block_align of 2, a frame takes 320 bytes and the packet
    // kVoiceFramesPerPacket times that.
    m_packetBytes = m_framesPerPacket * settings->frame_size * settings->block_align;
    m_sendBuffer.assign(static_cast<size_t>(m_packetBytes), 0);
    m_decodeBuffer.assign(static_cast<size_t>(m_packetBytes), 0);
  }
  // A started service sends once talking is switched on for a client.
  m_sendBlock = false;
  m_dropped = 0;
  return true;
}

void VoiceChat::Stop() {
  Locks locks(*this);
  StopWork(true);
}

// The order matters. Clients go while the events are still registered, so dropping their sessions
// can be announced; PostEnabled must run before Unregister, as it posts only for a registered
// service; Reset comes last because it wipes the ids the earlier steps read.
void VoiceChat::StopWork(bool post) {
  Locks locks(*this);
  RemoveAllClients();
  if (m_endpointId != -1) {
    if (hrxTransport* transport = hrxTransport::Instance()) transport->UnregisterEndpoint(m_endpointId);
  }
  if (g_started == this) g_started = nullptr;
  if (m_captureAnnounced || m_lastCapture) {
    m_captureAnnounced = false;
    m_lastCapture = false;
    if (post) PostEnabled();
  }
  Unregister();
  m_sendBuffer.clear();
  m_decodeBuffer.clear();
  Reset();
}

VoiceChat::Client* VoiceChat::FindClient(const kv::kvString& name) {
  if (name.empty() || m_name.empty()) return nullptr;
  const auto it = m_clients.find(name);
  return it != m_clients.end() ? it->second.get() : nullptr;
}

// The map holds plain pointers to clients owned by m_clients. They survive changes to that map,
// but a client's entries must be erased before the client is destroyed.
VoiceChat::Client* VoiceChat::FindBySession(int32_t session) {
  const auto it = m_sessions.find(session);
  return it != m_sessions.end() ? it->second : nullptr;
}

// A name already present is refused, not replaced. The playback is reserved before the client
// enters the map, so a failure leaves nothing to undo.
bool VoiceChat::AddClient(const kv::kvString& name) {
  Locks locks(*this);
  if (name.empty() || m_name.empty() || m_clients.count(name) != 0) return false;
  auto client = std::make_unique<Client>();
  client->name = name;
  client->playback = m_front.add_playback();
  if (client->playback == -1) return false;
  m_clients.emplace(name, std::move(client));
  return true;
}

// The sessions go first because dropping them stops the playback, which must still exist then.
void VoiceChat::DestroyClient(Client& client) {
  DropOutgoing(client);
  DropIncoming(client);
  m_front.remove_playback(client.playback);
}

void VoiceChat::RemoveClient(const kv::kvString& name) {
  Locks locks(*this);
  Client* client = FindClient(name);
  if (client == nullptr) return;
  DestroyClient(*client);
  m_clients.erase(name);
}

void VoiceChat::RemoveAllClients() {
  Locks locks(*this);
  // DestroyClient changes m_sessions but not m_clients, so the loop's iterator stays valid.
  for (auto& [name, client] : m_clients) DestroyClient(*client);
  m_clients.clear();
  m_sessions.clear();
}

bool VoiceChat::HasClient(const kv::kvString& name) {
  Locks locks(*this);
  return FindClient(name) != nullptr;
}

// The return value tells whether the client is known; the connection state goes through the
// pointer, which is left untouched for an unknown name.
bool VoiceChat::IsClientConnected(const kv::kvString& name, bool* connected) {
  Locks locks(*this);
  const Client* client = FindClient(name);
  if (client == nullptr) return false;
  if (connected != nullptr) *connected = (client->flags & kSessionBits) != 0;
  return true;
}

bool VoiceChat::GetClientFlags(const kv::kvString& name, uint32_t* flags) {
  Locks locks(*this);
  const Client* client = FindClient(name);
  if (client == nullptr) return false;
  if (flags != nullptr) *flags = client->flags;
  return true;
}

// Clearing comes before setting, so a bit named in both ends up set. The flags change even when no
// event can be posted. EnabledStatusChanged goes out only when a session bit changed,
// ClientFlagsChanged on each call, even one that changes nothing.
void VoiceChat::SetClientFlags(Client& client, uint32_t set, uint32_t clear) {
  const uint32_t old = client.flags;
  client.flags = (old & ~(clear & kFlagMask)) | (set & kFlagMask);
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  if (events == nullptr || !IsRegistered()) return;
  if (((old ^ client.flags) & kSessionBits) != 0) PostEnabled();
  kv::kvDataStorage storage;
  storage.Set(u"client", client.name.CStr());
  if (m_flagsEvent != -1) events->PostEvent(m_flagsEvent, GetEventerId(), storage.Data(), storage.ByteSize());
}

void VoiceChat::PostEnabled() {
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  if (events != nullptr && m_enabledEvent != -1 && IsRegistered()) events->PostEvent(m_enabledEvent, GetEventerId(), nullptr, 0);
}

bool VoiceChat::ConnectClient(const kv::kvString& name, const kv::kvString& address) {
  Locks locks(*this);
  Client* client = FindClient(name);
  if (client == nullptr) return false;
  // An outgoing id without its flag is a connection still under way, since OnConnect sets the flag
  // later; asking again must not open a second session.
  if ((client->flags & kSessionBits) != 0 || client->outgoing != -1) return true;
  hrxTransport* transport = hrxTransport::Instance();
  if (transport == nullptr) return false;
  // "host" becomes "host?client_name=Ann" and "host?x=1" becomes "host?x=1&client_name=Ann". The
  // receiving side's OnVoiceSessionRequest finds its client by this parameter.
  const bool hasParams = address.find(u'?') != kv::kvString::npos;
  const kv::kvString uri =
      address + kv::kvString::Format(u"%s%s=%s", hasParams ? u"&" : u"?", u"client_name", m_name.CStr());
  client->outgoing = transport->CreateSession(uri.CStr());
  if (client->outgoing == -1) return false;
  if (Attach(client->outgoing) && transport->Connect(client->outgoing)) {
    // OnConnect finds the client through this entry. It takes the same locks, so on another thread
    // it cannot look before the entry is there.
    m_sessions[client->outgoing] = client;
    return true;
  }
  DropOutgoing(*client);
  DropIncoming(*client);
  return false;
}

void VoiceChat::DisconnectClient(const kv::kvString& name) {
  Locks locks(*this);
  Client* client = FindClient(name);
  if (client == nullptr) return;
  DropOutgoing(*client);
  DropIncoming(*client);
}

// The reference lets one body serve both directions. The id must be erased from the map before it
// is overwritten with -1, and playback stops only when neither direction is left. With no session
// the flag is still cleared.
void VoiceChat::DropSession(Client& client, bool incoming) {
  int32_t& session = incoming ? client.incoming : client.outgoing;
  if (session != -1) {
    Detach(session);
    hrxTransportConnector::Disconnect(session, 0, nullptr);
    m_sessions.erase(session);
  }
  session = -1;
  SetClientFlags(client, 0, incoming ? kIncoming : kOutgoing);
  if ((client.flags & kSessionBits) == 0) m_front.stop_playback(client.playback);
}

void VoiceChat::DropOutgoing(Client& client) { DropSession(client, false); }
void VoiceChat::DropIncoming(Client& client) { DropSession(client, true); }

bool VoiceChat::SendMessage(Client& client, const std::vector<uint8_t>& message) {
  hrxTransport* transport = hrxTransport::Instance();
  if (transport == nullptr) return false;
  // One session is enough even when both exist, so a message is sent once; the incoming one is
  // preferred.
  const int32_t session = client.incoming != -1 ? client.incoming : client.outgoing;
  if (session == -1) return false;
  return transport->Send(session, message.data(), static_cast<uint32_t>(message.size()));
}

bool VoiceChat::SendNotice(Client& client, int32_t type) { return SendMessage(client, BuildVoiceNotice(type)); }

// Muting works at both ends: the local flag makes PlayVoice discard the client's speech, and the
// notice makes the receiver set kDeclined, so its SendVoice stops sending. The result is that of
// the notice alone; the flag has changed even when it is false.
bool VoiceChat::MuteClient(const kv::kvString& name, bool mute) {
  Locks locks(*this);
  Client* client = FindClient(name);
  if (client == nullptr) return false;
  if (mute) {
    SetClientFlags(*client, kMuted, 0);
    return SendNotice(*client, kVoiceMute);
  }
  SetClientFlags(*client, 0, kMuted);
  return SendNotice(*client, kVoiceUnmute);
}

// Uses kDeclined, the bit a received mute notice also sets: SendVoice skips the client, while its
// own speech is still played.
void VoiceChat::SetClientBlocked(const kv::kvString& name, bool blocked) {
  Locks locks(*this);
  Client* client = FindClient(name);
  if (client == nullptr) return;
  SetClientFlags(*client, blocked ? kDeclined : 0, blocked ? 0 : kDeclined);
}

// Talking covers both directions, so switching it off also mutes the client and tells it to stop
// sending.
void VoiceChat::SetClientTalk(const kv::kvString& name, bool talk) {
  Locks locks(*this);
  Client* client = FindClient(name);
  if (client == nullptr) return;
  if (talk) {
    SetClientFlags(*client, kTalk, 0);
    MuteClient(name, false);
  } else {
    MuteClient(name, true);
    SetClientFlags(*client, 0, kTalk);
  }
}

void VoiceChat::MuteAll() {
  Locks locks(*this);
  // Walks sessions, so clients without one are left alone, and a client with two is visited twice,
  // ending with the same flags.
  for (const auto& [session, client] : m_sessions) {
    SetClientFlags(*client, kMuted, kTalk);
    SendNotice(*client, kVoiceMute);
  }
}

void VoiceChat::UnmuteAll() {
  Locks locks(*this);
  for (const auto& [session, client] : m_sessions) {
    SetClientFlags(*client, 0, kMuted);
    SendNotice(*client, kVoiceUnmute);
    SetClientFlags(*client, kTalk, 0);
  }
}

void VoiceChat::Think() {
  Locks locks(*this);
  if (m_name.empty() || !CodecReady() || m_packetBytes <= 0) {
    // Withdraws the announcement once when the codec is gone; later calls find the flag already
    // down and post nothing.
    if (m_captureAnnounced) {
      m_captureAnnounced = false;
      PostEnabled();
    }
    return;
  }
  std::vector<uint8_t> encoded;
  float start = 0.0f, duration = 0.0f;
  {
    LocableGuard front(m_front);
    // The first call with a working codec posts the state even if capture is off; later calls post
    // only on a change.
    const bool first = !m_captureAnnounced;
    m_captureAnnounced = true;
    constexpr uint32_t kCaptureOn = 0x80000000u | 0x40000000u;
    const bool capture = (m_front.recorder().state() & kCaptureOn) == kCaptureOn;
    if (capture != m_lastCapture) {
      m_lastCapture = capture;
      PostEnabled();
    } else if (first) {
      PostEnabled();
    }
    // The call without a buffer only asks how much is waiting. Less than a full packet stays with
    // the recorder for a later call.
    if (m_front.read_recorded(nullptr, nullptr, nullptr, 0) < m_packetBytes) return;
    if (m_front.read_recorded(&start, &duration, m_sendBuffer.data(), m_packetBytes) != m_packetBytes) return;
    const int frameSamples = m_front.settings()->frame_size;
    const size_t frameBytes = static_cast<size_t>(m_packetBytes / m_framesPerPacket);
    encoded.assign(static_cast<size_t>(m_packetBytes), 0);
    size_t at = 0;
    std::vector<short> samples(static_cast<size_t>(frameSamples));
    for (int i = 0; i < m_framesPerPacket; ++i) {
      // The captured bytes need not be aligned for 16-bit reads.
      std::memcpy(samples.data(), m_sendBuffer.data() + static_cast<size_t>(i) * frameBytes,
                  std::min(frameBytes, samples.size() * sizeof(short)));
      // Any frame that fails to encode drops the whole packet, since nothing has been sent yet.
      if (!m_front.encode(samples.data()) || at + 1 >= encoded.size()) return;
      // The frame's length is stored in one byte, hence the limit of 255, and the extra 1 leaves
      // room for that byte. Frames of 20 and 15 bytes give a length at 0, data at 1 to 20, a
      // length at 21 and data at 22 to 36, so 37 bytes in all.
      const int room = static_cast<int>(std::min<size_t>(255, encoded.size() - at - 1));
      const int written = m_front.write_encoded(reinterpret_cast<char*>(encoded.data() + at + 1), room);
      if (written < 0 || written > room) return;
      encoded[at] = static_cast<uint8_t>(written);
      at += 1 + static_cast<size_t>(written);
    }
    encoded.resize(at);
  }
  // The front's lock is released by now; sending needs only the local copy.
  for (auto& [name, client] : m_clients) SendVoice(*client, start, duration, encoded.data(), encoded.size());
}

void VoiceChat::SendVoice(Client& client, float start, float duration, const uint8_t* frames, size_t size) {
  if ((client.flags & kSessionBits) == 0 || m_sendBlock || (client.flags & kDeclined) != 0 ||
      (client.flags & kTalk) == 0)
    return;
  // Each message takes its own number, so with two clients the first may get 0, 2, 4 and the
  // second 1, 3, 5. Gaps in what one client receives do not mean loss.
  SendMessage(client, BuildVoiceSpeech(start, duration, g_sequence.fetch_add(1), frames, size));
}

void VoiceChat::PlayVoice(Client& client, const VoiceMessage& message) {
  if ((client.flags & kMuted) != 0 || m_packetBytes <= 0 || !CodecReady()) return;
  LocableGuard front(m_front);
  const int frameSamples = m_front.settings()->frame_size;
  const size_t frameBytes = static_cast<size_t>(m_packetBytes / m_framesPerPacket);
  std::vector<short> samples(static_cast<size_t>(frameSamples));
  // Zeroes are silence, so a frame that decodes short leaves no sound from the previous packet
  // behind it.
  std::fill(m_decodeBuffer.begin(), m_decodeBuffer.end(), 0);
  for (int i = 0; i < m_framesPerPacket; ++i) {
    const VoiceMessage::Frame& frame = message.frames[static_cast<size_t>(i)];
    // One undecodable frame discards the packet and counts it as dropped.
    if (!m_front.decode(reinterpret_cast<const char*>(frame.data), static_cast<int>(frame.size))) {
      ++m_dropped;
      return;
    }
    const int got = m_front.read_decoded(samples.data(), frameSamples);
    if (got < 0) return;
    // Frames keep fixed places. With 320-byte frames, frame 2 starts at byte 640, and 100 decoded
    // samples fill 200 bytes of it, leaving 120 silent.
    std::memcpy(m_decodeBuffer.data() + static_cast<size_t>(i) * frameBytes, samples.data(),
                std::min(frameBytes, static_cast<size_t>(got) * sizeof(short)));
  }
  m_front.push_packet(client.playback, message.sequence, message.start, message.duration, m_decodeBuffer.data(),
                      m_packetBytes);
}

int32_t VoiceChat::CurrentSession(const uint8_t** payload, uint32_t* size) {
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  const kv::kvEventManager::CurrentEvent* current = events != nullptr ? events->GetCurrentEvent(m_eventQueue) : nullptr;
  // The payload opens with an 8-byte header, so anything shorter has no session id and gives -1.
  if (current == nullptr || current->payload == nullptr || current->size < 8) return -1;
  const auto* bytes = static_cast<const uint8_t*>(current->payload);
  if (payload != nullptr) *payload = bytes;
  if (size != nullptr) *size = current->size;
  // The id is read low byte first: 2C 01 00 00 gives 300. Widening to unsigned before the shift
  // keeps a high top byte from overflowing a signed int.
  return static_cast<int32_t>(uint32_t{bytes[4]} | uint32_t{bytes[5]} << 8 | uint32_t{bytes[6]} << 16 |
                              uint32_t{bytes[7]} << 24);
}

// Marks only the outgoing direction; an incoming session gets its flag when it is accepted.
void VoiceChat::OnConnect() {
  Locks locks(*this);
  Client* client = FindBySession(CurrentSession(nullptr, nullptr));
  if (client == nullptr) return;
  SetClientFlags(*client, kOutgoing, 0);
  m_front.start_playback(client->playback);
}

void VoiceChat::OnDisconnect() {
  Locks locks(*this);
  const int32_t session = CurrentSession(nullptr, nullptr);
  Client* client = FindBySession(session);
  if (client == nullptr) return;
  // Only the direction that ended is dropped, so the client stays connected if it has the other.
  if (session == client->incoming) DropIncoming(*client);
  else if (session == client->outgoing) DropOutgoing(*client);
}

void VoiceChat::OnReceive() {
  Locks locks(*this);
  const uint8_t* payload = nullptr;
  uint32_t size = 0;
  Client* client = FindBySession(CurrentSession(&payload, &size));
  if (client == nullptr) return;
  const uint8_t* message = payload + 8;
  // Cannot wrap: a session id is returned only for payloads of at least 8 bytes, and this relies
  // on -1 never being a key in m_sessions.
  const size_t length = size - 8;
  VoiceMessage read;
  if (!ReadVoiceMessage(message, length, read)) {
    ++m_dropped;
    return;
  }
  // The sender's mute means it does not want to hear this side, so it becomes kDeclined here and
  // not kMuted.
  if (read.type == kVoiceMute) SetClientFlags(*client, kDeclined, 0);
  else if (read.type == kVoiceUnmute) SetClientFlags(*client, 0, kDeclined);
  else if (read.type == kVoiceSpeech) PlayVoice(*client, read);
}

// Every check comes before the client is changed, so a refused request leaves its flags, session
// and playback as they were.
bool VoiceChat::OnVoiceSessionRequest(HRX_SESSION* session, int32_t* refuseCode, kv::kvString* refuseText) {
  (void)refuseCode;
  const auto refuse = [&](const char16_t* text) {
    if (refuseText != nullptr) *refuseText = kv::kvString(text);
    return false;
  };
  // Called inside the transport lock, which guards the pointer.
  VoiceChat* service = g_started;
  if (service == nullptr) return refuse(kServerDown);
  TransportURIParams params;
  kv::kvString query;
  if (session == nullptr ||
      !ParseTransportURI(session->GetUri().CStr(), nullptr, nullptr, nullptr, nullptr, &query, &params) ||
      params.empty())
    return refuse(kWrongRequest);
  const auto name = params.find(kv::kvString(u"client_name"));
  if (name == params.end() || name->second.empty()) return refuse(kWrongRequest);
  // Only the service's lock is taken, as the caller already holds the transport's; this keeps the
  // usual order.
  LocableGuard guard(*service);
  Client* client = service->FindClient(name->second);
  if (client == nullptr) return refuse(kUnknownClient);
  // Only a second incoming session is refused; an outgoing one to the same client may exist beside
  // it.
  if (client->incoming != -1) return refuse(kAlreadyConnected);
  if (!service->Attach(session->GetId())) return refuse(kCannotAttach);
  client->incoming = session->GetId();
  service->SetClientFlags(*client, kIncoming, 0);
  service->m_front.start_playback(client->playback);
  service->m_sessions[client->incoming] = client;
  return true;
}

}  // namespace gs
