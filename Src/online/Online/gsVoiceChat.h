#pragma once
// gs::VoiceChat: speech between players over transport sessions. Each copy registers the
// transport service "GSVoiceService"; for every other player (a client, known by name) it opens a
// session to that player's voice service (its URI carries "client_name" = our name) and accepts
// the player's session in return, sends what the sound front captures in packets of five Speex
// frames and plays what arrives through a playback of the front per client. Per-client flag bits
// record the sessions and who muted whom; "GSVoiceService.ClientFlagsChanged" {client} and
// "GSVoiceService.EnabledStatusChanged" report changes.
//
// Rules:
// - Lock order: the transport lock, then the service lock, then the front's lock. Every operation
//   that may call the transport takes the transport lock first; the accept check runs inside the
//   transport's lock and takes only the service lock. It reaches the started service through a
//   pointer that changes only under the transport lock.
// - The connector handlers run on the thread that processes the service's event queue.
// - Received messages are bounded (gs::ReadVoiceMessage) before anything is decoded.
// - Start clears the local send block that every reset sets; nothing else touches it.
// - The accept check trusts the caller's "client_name": it does not see the caller's address.
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "app/Process/gsLocable.h"
#include "app/Transport/hrxSession.h"
#include "app/Transport/hrxTransportConnector.h"
#include "online/Online/gsBaseService.h"
#include "zorez/Text/kvString.h"

class SoundVoiceChat;

namespace gs {

struct VoiceMessage;

class VoiceChat : public BaseService, public Locable, public hrxTransportService {
 public:
  static constexpr const char16_t* kServiceName = u"GSVoiceService";
  static constexpr uint32_t kIncoming = 0x80000000u;
  static constexpr uint32_t kOutgoing = 0x40000000u;
  static constexpr uint32_t kMuted = 0x20000000u;
  static constexpr uint32_t kDeclined = 0x10000000u;
  static constexpr uint32_t kTalk = 0x08000000u;
  static constexpr uint32_t kFlagMask = 0xF8000000u;
  static constexpr uint32_t kSessionBits = kIncoming | kOutgoing;

  struct Client {
    kv::kvString name;
    int32_t outgoing = -1;
    int32_t incoming = -1;
    uint32_t flags = 0;
    int32_t playback = -1;
  };

  // The front must outlive the service; its handlers run on `eventQueue`.
  VoiceChat(SoundVoiceChat& front, int32_t eventQueue);
  ~VoiceChat() override;

  int32_t GetEventQueue() const override { return m_eventQueue; }

  bool Start(const kv::kvString& ownName);
  void Stop();
  bool IsStarted() const { return !m_name.empty(); }

  bool AddClient(const kv::kvString& name);
  void RemoveClient(const kv::kvString& name);
  void RemoveAllClients();
  bool HasClient(const kv::kvString& name);
  bool IsClientConnected(const kv::kvString& name, bool* connected);
  bool GetClientFlags(const kv::kvString& name, uint32_t* flags);
  bool ConnectClient(const kv::kvString& name, const kv::kvString& address);
  void DisconnectClient(const kv::kvString& name);
  bool MuteClient(const kv::kvString& name, bool mute);
  void SetClientBlocked(const kv::kvString& name, bool blocked);
  void SetClientTalk(const kv::kvString& name, bool talk);
  void MuteAll();
  void UnmuteAll();

  void Think() override;

  void OnConnect() override;
  void OnDisconnect() override;
  void OnReceive() override;
  // The accept check of "GSVoiceService".
  static bool OnVoiceSessionRequest(HRX_SESSION* session, int32_t* refuseCode, kv::kvString* refuseText);

  int32_t GetClientFlagsChangedEvent() const { return m_flagsEvent; }
  int32_t GetEnabledStatusChangedEvent() const { return m_enabledEvent; }
  int32_t GetEndpointId() const { return m_endpointId; }
  bool IsSendBlocked() const { return m_sendBlock; }
  // Messages dropped as malformed since the start (tests).
  uint32_t DroppedMessages() const { return m_dropped; }

 private:
  // The session's client, null for an unknown session.
  Client* FindBySession(int32_t session);
  Client* FindClient(const kv::kvString& name);
  void SetClientFlags(Client& client, uint32_t set, uint32_t clear);
  void DropOutgoing(Client& client);
  void DropIncoming(Client& client);
  void DropSession(Client& client, bool incoming);
  void DestroyClient(Client& client);
  bool SendNotice(Client& client, int32_t type);
  bool SendMessage(Client& client, const std::vector<uint8_t>& message);
  void SendVoice(Client& client, float start, float duration, const uint8_t* frames, size_t size);
  void PlayVoice(Client& client, const VoiceMessage& message);
  void PostEnabled();
  // The session of the event being handled, -1 when none.
  int32_t CurrentSession(const uint8_t** payload, uint32_t* size);
  void StopWork(bool post);
  void Reset();
  bool CodecReady() const;

  SoundVoiceChat& m_front;
  int32_t m_eventQueue;
  kv::kvString m_name;
  int32_t m_endpointId = -1;
  std::unordered_map<kv::kvString, std::unique_ptr<Client>, std::hash<std::u16string>> m_clients;
  std::map<int32_t, Client*> m_sessions;
  int32_t m_framesPerPacket = 0;
  int32_t m_packetBytes = 0;
  std::vector<uint8_t> m_sendBuffer;
  std::vector<uint8_t> m_decodeBuffer;
  bool m_sendBlock = true;
  bool m_captureAnnounced = false;
  bool m_lastCapture = false;
  int32_t m_flagsEvent = -1;
  int32_t m_enabledEvent = -1;
  uint32_t m_dropped = 0;
};

}  // namespace gs
