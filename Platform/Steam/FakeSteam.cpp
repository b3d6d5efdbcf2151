/*
 * Simulates several Steam users in one process on top of shared maps guarded by one mutex. Each
 * user's networking object passes its own id to Send, Available, Read and Accept, which work on
 * the packet queues and session sets. Send may also queue a session request, and RunCallbacks
 * later hands the local user's requests and failures to Dispatch. The mutex is recursive because
 * locked methods may call each other on the same thread.
 */
#include "platform/Steam/FakeSteam.h"

#include <algorithm>
#include <cstring>

namespace platform::steam {

// Binds one user id to the shared world, so the same call acts for whichever user's object it is
// made on. The world owns these objects, which keeps the reference valid.
class FakeSteam::UserNetworking final : public Networking {
 public:
  UserNetworking(FakeSteam& world, SteamId user) : m_world(world), m_user(user) {}
  bool SendP2PPacket(SteamId remote, const void* data, uint32_t length, int32_t sendType) override {
    return m_world.Send(m_user, remote, data, length, sendType);
  }
  bool IsP2PPacketAvailable(uint32_t* size) override { return m_world.Available(m_user, size); }
  bool ReadP2PPacket(void* buffer, uint32_t capacity, uint32_t* size, SteamId* remote) override {
    return m_world.Read(m_user, buffer, capacity, size, remote);
  }
  bool AcceptP2PSessionWithUser(SteamId remote) override { return m_world.Accept(m_user, remote); }

 private:
  FakeSteam& m_world;
  SteamId m_user;
};

// Looks up the id at each call, so a pointer from GetUser stays right after SetLocalUser changes
// the local user.
class FakeSteam::LocalUserView final : public User {
 public:
  explicit LocalUserView(FakeSteam& world) : m_world(world) {}
  SteamId GetSteamID() override {
    std::lock_guard<std::recursive_mutex> hold(m_world.m_mutex);
    return m_world.m_reportedSet ? m_world.m_reported : m_world.m_local;
  }

 private:
  FakeSteam& m_world;
};

// The user is added before the backend is installed, so the program never meets a fake without a
// local user.
FakeSteam::FakeSteam() : m_localUserInterface(std::make_unique<LocalUserView>(*this)) {
  m_local = AddUser();
  InstallBackend(this);
}

FakeSteam::~FakeSteam() {
  // Uninstalls only itself; a backend installed later stays in place.
  if (InstalledBackend() == this) InstallBackend(nullptr);
}

SteamId FakeSteam::AddUser() {
  std::lock_guard<std::recursive_mutex> hold(m_mutex);
  const SteamId id = m_nextUser++;
  m_users[id] = std::make_unique<UserNetworking>(*this, id);
  return id;
}

void FakeSteam::SetLocalUser(SteamId user) {
  std::lock_guard<std::recursive_mutex> hold(m_mutex);
  // An unknown id is ignored, which keeps m_local a key of m_users, as GetNetworking relies on.
  if (m_users.count(user) != 0) m_local = user;
}

SteamId FakeSteam::LocalUser() const {
  std::lock_guard<std::recursive_mutex> hold(m_mutex);
  return m_local;
}

void FakeSteam::SetInitFails(bool fails) {
  std::lock_guard<std::recursive_mutex> hold(m_mutex);
  m_initFails = fails;
}

void FakeSteam::SetNoNetworking(bool none) {
  std::lock_guard<std::recursive_mutex> hold(m_mutex);
  m_noNetworking = none;
}

void FakeSteam::SetReportedLocalId(SteamId id) {
  std::lock_guard<std::recursive_mutex> hold(m_mutex);
  // A separate flag is needed because the nil id is itself a value to report. Packets still travel
  // under the real local id.
  m_reportedSet = true;
  m_reported = id;
}

Networking& FakeSteam::NetworkingOf(SteamId user) {
  std::lock_guard<std::recursive_mutex> hold(m_mutex);
  auto it = m_users.find(user);
  // Asking for an unknown id creates that user, who can then receive packets too.
  if (it == m_users.end()) it = m_users.emplace(user, std::make_unique<UserNetworking>(*this, user)).first;
  return *it->second;
}

void FakeSteam::FailSession(SteamId remote, uint8_t error) {
  std::lock_guard<std::recursive_mutex> hold(m_mutex);
  Pending pending{P2PSessionConnectFail::kCallbackId, {}, {}};
  pending.fail.remote = remote;
  pending.fail.error = error;
  // The failure belongs to whoever is local now; after a change of local user it waits until this
  // one is local again.
  m_callbacks[m_local].push_back(pending);
}

std::vector<FakeSteam::Packet> FakeSteam::SentPackets() const {
  std::lock_guard<std::recursive_mutex> hold(m_mutex);
  return m_sent;
}

void FakeSteam::ClearSentPackets() {
  std::lock_guard<std::recursive_mutex> hold(m_mutex);
  m_sent.clear();
}

int32_t FakeSteam::WaitingFor(SteamId user) const {
  std::lock_guard<std::recursive_mutex> hold(m_mutex);
  const auto it = m_queues.find(user);
  return it == m_queues.end() ? 0 : static_cast<int32_t>(it->second.size());
}

int32_t FakeSteam::InitCalls() const {
  std::lock_guard<std::recursive_mutex> hold(m_mutex);
  return m_initCalls;
}

int32_t FakeSteam::AcceptCalls() const {
  std::lock_guard<std::recursive_mutex> hold(m_mutex);
  return m_acceptCalls;
}

bool FakeSteam::Init() {
  std::lock_guard<std::recursive_mutex> hold(m_mutex);
  ++m_initCalls;
  return !m_initFails;
}

Networking* FakeSteam::GetNetworking() {
  std::lock_guard<std::recursive_mutex> hold(m_mutex);
  if (m_noNetworking) return nullptr;
  return m_users.at(m_local).get();
}

User* FakeSteam::GetUser() { return m_localUserInterface.get(); }

void FakeSteam::RunCallbacks() {
  std::deque<Pending> due;
  {
    std::lock_guard<std::recursive_mutex> hold(m_mutex);
    // Takes the whole queue at once, so callbacks queued while these run wait for the next
    // RunCallbacks.
    due.swap(m_callbacks[m_local]);
  }
  // Outside the lock: a callback calls back into the fake (accepting the session).
  for (const Pending& pending : due) {
    if (pending.id == P2PSessionRequest::kCallbackId) {
      Dispatch(pending.id, &pending.request);
    } else {
      Dispatch(pending.id, &pending.fail);
    }
  }
}

bool FakeSteam::Send(SteamId from, SteamId to, const void* data, uint32_t length, int32_t sendType) {
  std::lock_guard<std::recursive_mutex> hold(m_mutex);
  // Refuses unknown receivers, packets to oneself, oversized packets and null data with a length.
  // An empty packet is allowed. Refused packets are not recorded as sent.
  if (m_users.count(to) == 0 || to == from || length > kMaxP2PPacketBytes || (data == nullptr && length > 0)) {
    return false;
  }
  const auto* bytes = static_cast<const uint8_t*>(data);
  std::vector<uint8_t> copy(bytes, bytes + length);
  m_sent.push_back({from, to, copy, sendType});
  // The packet is readable at once, without waiting for the receiver to accept the session.
  m_queues[to].push_back({from, std::move(copy)});
  // The sender's side of the session is open now; the receiver is asked once.
  m_sessions.insert({from, to});
  // If user 2 sends three packets to user 1, the first inserts {1, 2} into m_requested and queues
  // one request; the other two find it there. When user 1 answers, {2, 1} is already a session, so
  // user 2 is not asked.
  if (m_sessions.count({to, from}) == 0 && m_requested.insert({to, from}).second) {
    Pending pending{P2PSessionRequest::kCallbackId, {}, {}};
    pending.request.remote = from;
    m_callbacks[to].push_back(pending);
  }
  return true;
}

bool FakeSteam::Available(SteamId user, uint32_t* size) {
  std::lock_guard<std::recursive_mutex> hold(m_mutex);
  const auto it = m_queues.find(user);
  if (it == m_queues.end() || it->second.empty()) return false;
  if (size != nullptr) *size = static_cast<uint32_t>(it->second.front().bytes.size());
  return true;
}

bool FakeSteam::Read(SteamId user, void* buffer, uint32_t capacity, uint32_t* size, SteamId* remote) {
  std::lock_guard<std::recursive_mutex> hold(m_mutex);
  const auto it = m_queues.find(user);
  if (it == m_queues.end() || it->second.empty()) return false;
  Waiting packet = std::move(it->second.front());
  it->second.pop_front();
  // With a capacity of 4, a packet of 10 bytes yields 4 and `size` reports 4; the other 6 are gone
  // because the packet has already left the queue.
  const uint32_t copied = std::min<uint32_t>(capacity, static_cast<uint32_t>(packet.bytes.size()));
  if (copied > 0 && buffer != nullptr) std::memcpy(buffer, packet.bytes.data(), copied);
  if (size != nullptr) *size = copied;
  if (remote != nullptr) *remote = packet.from;
  return true;
}

bool FakeSteam::Accept(SteamId user, SteamId remote) {
  std::lock_guard<std::recursive_mutex> hold(m_mutex);
  // Counts refused attempts as well.
  ++m_acceptCalls;
  // Accepting uses up the request, so a second accept for the same user answers false.
  if (m_requested.erase({user, remote}) == 0) return false;
  m_sessions.insert({user, remote});
  return true;
}

}  // namespace platform::steam
