#pragma once
// appNetLayerSteam and appNetLayerSteamUnreliable: the transport's net layers over Steam
// peer-to-peer packets (platform/Steam/Steam.h), for "steam://service@<decimal Steam id>" (sent
// reliably) and "steamU://..." (unreliably). A peer gets a connection id on first sight (Connect, a
// session request or its first packet), counting from 100 (reliable) or 200 (unreliable), and
// keeps it for the layer's life. Steam opens the session with the first packet; every session
// request is accepted. The one-byte packets are keep-alives: every 5 s each peer with a reference
// gets one, and received ones never reach the transport.
// Rules:
// - No lock of their own: every call comes under the transport lock (Tick from the transport's
//   tick; the session callbacks run inside it).
// - Steam has one packet queue per user: the layer ticked first (the reliable one) reads every
//   packet, whichever layer of the peer sent it.
// - Without Steam (the default backend) Open fails, so registration does.
#include <cstdint>
#include <map>

#include "app/Transport/hrxNetLayer.h"
#include "platform/Steam/Steam.h"

class appNetLayerSteam : public hrxNetLayerAbstractImpl {
 public:
  static constexpr int32_t kFirstReliableId = 100;
  static constexpr int32_t kFirstUnreliableId = 200;
  static constexpr float kKeepAliveSeconds = 5.0f;

  appNetLayerSteam();
  // Unregisters both callbacks; open sessions are left to Steam.
  ~appNetLayerSteam() override;
  appNetLayerSteam(const appNetLayerSteam&) = delete;
  appNetLayerSteam& operator=(const appNetLayerSteam&) = delete;

  // True when Steam starts and gives its networking interface.
  bool Open() override;
  void AddRef(int32_t connection) override;
  // The peer's connection id (a host that is no decimal number is Steam id 0), with a reference
  // of the layer's own; never fails.
  int32_t Connect(const char16_t* uri) override;
  void Release(int32_t connection) override;
  bool Send(int32_t connection, const uint8_t* data, uint32_t length) override;
  // Keep-alives, the Steam callbacks, then every waiting packet.
  void Tick() override;

  bool SendTo(int32_t connection, const uint8_t* data, uint32_t length, int32_t sendType);
  void KeepAlive();

  // The peer of a connection id (false: none), and an id's reference count (0 without one).
  bool GetPeer(int32_t connection, platform::steam::SteamId* peer) const;
  int32_t GetReferenceCount(int32_t connection) const;
  // The peer's Steam id in signed decimal, as the layer's addresses and the published ids write
  // it; empty for an unknown connection id.
  kv::kvString GetRemoteAddress(int32_t connection) override;

  // The wall clock that paces the keep-alives of every Steam layer (null: the application's), and
  // the start of a new pacing (tests).
  using KeepAliveClock = float (*)();
  static void SetKeepAliveClock(KeepAliveClock clock);
  static void ResetKeepAliveClock();

 protected:
  appNetLayerSteam(const char16_t* schemes, int32_t firstId, int32_t sendType);

  int32_t IdForPeer(platform::steam::SteamId peer);
  void OnSessionRequest(const platform::steam::P2PSessionRequest* request);
  void OnSessionConnectFail(const platform::steam::P2PSessionConnectFail* failure);

 private:
  platform::steam::Callback<appNetLayerSteam, platform::steam::P2PSessionRequest> m_sessionRequest;
  platform::steam::Callback<appNetLayerSteam, platform::steam::P2PSessionConnectFail> m_sessionConnectFail;
  int32_t m_nextId;
  int32_t m_sendType;
  std::map<int32_t, platform::steam::SteamId> m_peerById;
  std::map<platform::steam::SteamId, int32_t> m_idByPeer;
  std::map<int32_t, int32_t> m_references;
};

class appNetLayerSteamUnreliable : public appNetLayerSteam {
 public:
  appNetLayerSteamUnreliable();
  ~appNetLayerSteamUnreliable() override;
};

// The local user's Steam id; 0 without Steam or for the nil id.
uint64_t GetLocalSteamId();
