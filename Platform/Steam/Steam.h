#pragma once
// The peer-to-peer part of the Steam client that the program uses: start-up, the callback pump
// and its registrations (session requests, failed sessions), packets to and from other users, and
// the local user's id. Steam is not part of this system: the default backend answers "Steam is not
// running" (Init fails, both interfaces are null), so the Steam net layers never open and LAN play
// is untouched. Tests install a backend of their own, such as the in-process FakeSteam
// (platform/Steam/FakeSteam.h).
// Rules:
// - Callbacks run only inside RunCallbacks, on the thread that calls it.
// - A Callback registers itself when it is made and unregisters when it goes; the registration
//   list is process-wide and outlives backend changes.
// - Install and remove a backend while no other thread calls into this layer; a backend outlives
//   its installation.
#include <cstdint>

namespace platform::steam {

// A user's 64-bit id; 0 is the nil id.
using SteamId = uint64_t;
inline constexpr SteamId kNilSteamId = 0;

// Send types of SendP2PPacket.
inline constexpr int32_t kSendUnreliable = 0;
inline constexpr int32_t kSendUnreliableNoDelay = 1;
inline constexpr int32_t kSendReliable = 2;
inline constexpr int32_t kSendReliableWithBuffering = 3;

// Largest packet SendP2PPacket takes.
inline constexpr uint32_t kMaxP2PPacketBytes = 1024 * 1024;

// A user asks to open a peer-to-peer session with us (sent with the user's first packet).
struct P2PSessionRequest {
  static constexpr int32_t kCallbackId = 1202;
  SteamId remote = kNilSteamId;
};
// A session with a user could not be made or was lost.
struct P2PSessionConnectFail {
  static constexpr int32_t kCallbackId = 1203;
  SteamId remote = kNilSteamId;
  uint8_t error = 0;
};

class Networking {
 public:
  virtual ~Networking() = default;
  // Queues a packet of `length` bytes (at most kMaxP2PPacketBytes) to the user; false when refused.
  virtual bool SendP2PPacket(SteamId remote, const void* data, uint32_t length, int32_t sendType) = 0;
  // True, with its size, when a packet waits.
  virtual bool IsP2PPacketAvailable(uint32_t* size) = 0;
  // Takes the next packet: at most `capacity` bytes are copied, the rest is lost; false when none
  // waits.
  virtual bool ReadP2PPacket(void* buffer, uint32_t capacity, uint32_t* size, SteamId* remote) = 0;
  // Accepts the session a user asked for; false when the user asked nothing.
  virtual bool AcceptP2PSessionWithUser(SteamId remote) = 0;
};

class User {
 public:
  virtual ~User() = default;
  virtual SteamId GetSteamID() = 0;
};

// What a Steam client offers; the default answers "not running".
class Backend {
 public:
  virtual ~Backend() = default;
  virtual bool Init() = 0;
  virtual Networking* GetNetworking() = 0;
  virtual User* GetUser() = 0;
  // Hands every callback waiting to Dispatch (this thread, now).
  virtual void RunCallbacks() = 0;
};

// Installs the backend (null goes back to the default "not running" one).
void InstallBackend(Backend* backend);
Backend* InstalledBackend();

// The calls of the program.
bool Init();
Networking* GetNetworking();
User* GetUser();
void RunCallbacks();

// A callback registration. Derived classes: Callback below.
class CallbackBase {
 public:
  CallbackBase() = default;
  CallbackBase(const CallbackBase&) = delete;
  CallbackBase& operator=(const CallbackBase&) = delete;
  virtual ~CallbackBase() = default;
  virtual void Run(const void* data) = 0;
  int32_t Id() const { return m_id; }
  bool IsRegistered() const { return m_registered; }

 private:
  friend void RegisterCallback(CallbackBase* callback, int32_t id);
  friend void UnregisterCallback(CallbackBase* callback);
  int32_t m_id = 0;
  bool m_registered = false;
};
void RegisterCallback(CallbackBase* callback, int32_t id);
void UnregisterCallback(CallbackBase* callback);
// Runs every registered callback of the id with the data, in the order registered. For backends.
void Dispatch(int32_t id, const void* data);
// The registrations in force (tests).
int32_t RegisteredCallbackCount();

// A member function of `Owner` taking `const Data*`, registered for Data::kCallbackId while the
// object lives.
template <typename Owner, typename Data>
class Callback final : public CallbackBase {
 public:
  using Method = void (Owner::*)(const Data*);
  Callback(Owner* owner, Method method) : m_owner(owner), m_method(method) {
    RegisterCallback(this, Data::kCallbackId);
  }
  ~Callback() override { UnregisterCallback(this); }
  void Run(const void* data) override { (m_owner->*m_method)(static_cast<const Data*>(data)); }

 private:
  Owner* m_owner;
  Method m_method;
};

}  // namespace platform::steam
