#pragma once
// platform::steam::FakeSteam: an in-process Steam for tests. It holds users with the ids 1, 2, ...
// in the order added; one of them is the local user, whose interfaces the program gets; the test
// drives the others through their own Networking. Packets go straight into the receiver's queue
// (none is lost, the order is kept). A user's first packet to a receiver that has no session with
// the sender queues a session request for the receiver; a session exists once the receiver
// accepted it or sent to that user itself. The local user's queued callbacks (session requests and
// the failures the test queues) run inside RunCallbacks.
// Rules: thread-safe; the fake installs itself while it lives (and the default backend again when
// it goes).
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "platform/Steam/Steam.h"

namespace platform::steam {

class FakeSteam final : public Backend {
 public:
  // Installs itself, with one user (id 1) as the local user.
  FakeSteam();
  ~FakeSteam() override;
  FakeSteam(const FakeSteam&) = delete;
  FakeSteam& operator=(const FakeSteam&) = delete;

  // A new user; its id.
  SteamId AddUser();
  void SetLocalUser(SteamId user);
  SteamId LocalUser() const;
  // Init answers false (Steam present but not started) / GetNetworking answers null.
  void SetInitFails(bool fails);
  void SetNoNetworking(bool none);
  // The local user's id as the client reports it (for the nil id).
  void SetReportedLocalId(SteamId id);

  // The interface of any user of the world (the local user's is what GetNetworking gives).
  Networking& NetworkingOf(SteamId user);
  // Queues a session failure about `remote` for the local user's next RunCallbacks.
  void FailSession(SteamId remote, uint8_t error);

  // Every packet sent so far, in order.
  struct Packet {
    SteamId from;
    SteamId to;
    std::vector<uint8_t> bytes;
    int32_t sendType;
  };
  std::vector<Packet> SentPackets() const;
  void ClearSentPackets();
  // Packets waiting for the user.
  int32_t WaitingFor(SteamId user) const;
  int32_t InitCalls() const;
  int32_t AcceptCalls() const;

  bool Init() override;
  Networking* GetNetworking() override;
  User* GetUser() override;
  void RunCallbacks() override;

 private:
  class UserNetworking;
  class LocalUserView;
  bool Send(SteamId from, SteamId to, const void* data, uint32_t length, int32_t sendType);
  bool Available(SteamId user, uint32_t* size);
  bool Read(SteamId user, void* buffer, uint32_t capacity, uint32_t* size, SteamId* remote);
  bool Accept(SteamId user, SteamId remote);

  struct Waiting {
    SteamId from;
    std::vector<uint8_t> bytes;
  };
  struct Pending {
    int32_t id;
    P2PSessionRequest request;
    P2PSessionConnectFail fail;
  };
  mutable std::recursive_mutex m_mutex;
  std::map<SteamId, std::unique_ptr<UserNetworking>> m_users;
  std::map<SteamId, std::deque<Waiting>> m_queues;
  std::set<std::pair<SteamId, SteamId>> m_sessions;   // {receiver, sender}
  std::set<std::pair<SteamId, SteamId>> m_requested;  // {receiver, sender}
  std::map<SteamId, std::deque<Pending>> m_callbacks;
  std::vector<Packet> m_sent;
  std::unique_ptr<LocalUserView> m_localUserInterface;
  SteamId m_local = kNilSteamId;
  SteamId m_nextUser = 1;
  bool m_reportedSet = false;
  SteamId m_reported = kNilSteamId;
  bool m_initFails = false;
  bool m_noNetworking = false;
  int32_t m_initCalls = 0;
  int32_t m_acceptCalls = 0;
};

}  // namespace platform::steam
