#pragma once
// gs::PresenceWrapper: the online engine's client of the presence service (the online kit's
// presence part, platform/GameSpy/Presence.h): account logins by nick and e-mail or by unique
// nick, the login ticket, the nicks of an account, new accounts, the own status, the buddy list
// and the pending buddy requests, requests, answers, removal, the block list and buddy messages,
// told to the rest of the system by five events of the eventer "GPWrapper" (kv::kvDataStorage
// payloads). Callers never wait: an operation answers at once, or 1 (pending) and the caller polls.
// - Results: 1 pending, 2 failed or refused, 3 done.
// - Only the first failure is kept: its text (a leading "$" marks a localisation key) stays the
//   wrapper's error and goes once to gs::Engine::ReportError; while the wrapper is in Error or
//   FatalError later failures change nothing. A new login, nick lookup or account creation is
//   accepted in Error (the text cleared) and refused in FatalError.
// - Without a service hub the kit is "not available": those three fail with
//   "$MSG_GAMESPY_GSIACUnavailable" and nothing leaves the machine.
// - The account record (passwords included) is handed to the kit and never kept; neither it nor
//   the login ticket reaches the log, an error text or an event payload. The ticket read from the
//   kit is cut at its 24 characters. What other players send (nicks, texts) is passed on only as
//   values of the events' payloads.
// - The uids of delivered buddy messages come from a generator of the wrapper's own, drawn under
//   its lock (deliveries happen on the transport thread, and the process-wide generator belongs to
//   the main thread).
// Rules: made and owned by gs::Engine (GetPresenceWrapper). Every operation takes the wrapper's
// lock (after the engine's); Think runs on the transport thread and the kit's callbacks inside it.
// The tables and the ticket are handed out by pointer only while the caller holds the lock.
#include <cstdint>
#include <deque>
#include <map>
#include <vector>

#include "app/Process/gsLocable.h"
#include "app/Random/Random.h"
#include "online/Online/gsBaseService.h"
#include "online/Services/gsAccount.h"
#include "zorez/Text/kvString.h"

namespace platform::gamespy {
class PresenceKit;
struct PresenceNotice;
struct PresenceNickEntry;
}  // namespace platform::gamespy

namespace gs {

// A buddy, or the sender of a buddy request.
struct BuddyInfo {
  int32_t profileId = 0;
  kv::kvString nick;
  kv::kvString uniqueNick;
  int32_t status = 0;  // as the service reports it; 0 until reported
};

class PresenceWrapper : public BaseService, public Locable {
 public:
  enum State : int32_t {
    kIdle,
    kCreatingAccount,
    kAccountCreated,
    kConnecting,
    kConnected,
    kGettingNicks,
    kNicksReceived,
    kDisconnected,
    kError,
    kFatalError,
  };
  enum Event : int32_t { kBuddyChanged, kBuddyRevoke, kBuddyRequest, kBuddyAuth, kBuddyMessage, kEventCount };
  static constexpr const char16_t* kEventerName = u"GPWrapper";
  static constexpr const char16_t* kUnavailableText = u"$MSG_GAMESPY_GSIACUnavailable";
  static constexpr const char* kNoNicksKey = "MSG_GAMESPY_GP_WRAP_PSWD_DO_NOT_MATCH_NICK";
  // The path of the kit's profile cache, expanded before it is handed over.
  static constexpr const char16_t* kProfileCachePath = u"%USERDATA%/gp.info";
  static constexpr size_t kStatusTextLength = 256;
  static constexpr size_t kTicketLength = 24;

  // Registers the eventer "GPWrapper" and its five events.
  PresenceWrapper();
  // Disconnects and destroys the kit's connection.
  ~PresenceWrapper() override;

  // Lets the kit process the connection (its callbacks run inside), unless in Error or FatalError.
  void Think() override;
  bool HasError() const override;
  int32_t GetEventId(const kv::kvString& eventName) const override;
  int32_t GetEvent(Event event) const { return m_events[event]; }
  State GetState() const;

  // Accounts -------------------------------------------------------------------------------------
  // 1 started or already connecting; 2 refused or failed (also while connected).
  int32_t Login(const LoginInfo& account, bool useUniqueNick);
  // The e-mail and the password are used.
  int32_t GetNicks(const LoginInfo& account);
  int32_t CreateAccount(const LoginInfo& account, bool reserveUniqueNick);
  bool IsConnected() const;
  bool HasNicks() const;
  bool IsAccountCreated() const;
  // With a connection: status 0 sent, ticket and profile forgotten, buddies emptied (requests
  // kept), Disconnected; the kit's connection stays for the next login.
  void Disconnect();
  int32_t GetProfileId() const;
  // Null unless the caller holds the lock and a ticket is kept.
  const kv::kvString* GetLoginTicket() const;
  std::vector<kv::kvString> GetNickList() const;
  std::vector<kv::kvString> GetUniqueNickList() const;
  // The kit's connection, null before the first account operation (tests).
  platform::gamespy::PresenceKit* GetKit() const { return m_kit; }

  // Status -----------------------------------------------------------------------------------------
  // Texts are cut to 255 characters (null clears). Sent only while connected; 3, or 2 when sending
  // failed. A status set while not connected is remembered, not sent later.
  int32_t SetStatus(int32_t status, const char16_t* text, const char16_t* location);
  int32_t GetStatus() const;
  kv::kvString GetStatusText() const;
  kv::kvString GetLocationText() const;

  // Buddies ----------------------------------------------------------------------------------------
  bool IsBuddy(int32_t profileId);
  int32_t SendBuddyRequest(int32_t profileId);
  // 3 also when the profile is no buddy (nothing is sent then).
  int32_t SendBuddyMessage(int32_t profileId, const char16_t* text);
  int32_t BlockPlayer(int32_t profileId);
  int32_t UnblockPlayer(int32_t profileId);
  int32_t AuthorizeBuddyRequest(int32_t profileId);
  int32_t DenyBuddyRequest(int32_t profileId);
  int32_t RemoveBuddy(int32_t profileId, bool revoke, bool remove);
  // The caller holds the lock; the pointers stay valid while it does. 3, else 2.
  int32_t GetBuddies(const std::map<int32_t, BuddyInfo>** out) const;
  int32_t GetBuddyRequests(const std::map<int32_t, BuddyInfo>** out) const;
  int32_t FindBuddy(int32_t profileId, const BuddyInfo** out) const;
  int32_t FindBuddyRequest(int32_t profileId, const BuddyInfo** out) const;
  // True: the queued messages are delivered in arrival order, later ones at once; false: queued.
  void SetMessagesEnabled(bool enabled);

 private:
  struct QueuedMessage {
    int32_t profileId;
    kv::kvString text;
  };
  // The kit's callbacks (each takes the lock).
  static void OnError(platform::gamespy::PresenceKit*, const platform::gamespy::PresenceNotice&, void* self);
  static void OnBuddyRequest(platform::gamespy::PresenceKit*, const platform::gamespy::PresenceNotice&, void* self);
  static void OnBuddyStatus(platform::gamespy::PresenceKit*, const platform::gamespy::PresenceNotice&, void* self);
  static void OnBuddyMessage(platform::gamespy::PresenceKit*, const platform::gamespy::PresenceNotice&, void* self);
  static void OnBuddyAuth(platform::gamespy::PresenceKit*, const platform::gamespy::PresenceNotice&, void* self);
  static void OnBuddyRevoked(platform::gamespy::PresenceKit*, const platform::gamespy::PresenceNotice&, void* self);
  static void OnIgnored(platform::gamespy::PresenceKit*, const platform::gamespy::PresenceNotice&, void* self);
  static void OnConnected(platform::gamespy::PresenceKit*, int32_t result, int32_t profile, void* self);
  static void OnNicks(platform::gamespy::PresenceKit*, int32_t result,
                      const std::vector<platform::gamespy::PresenceNickEntry>& entries, void* self);
  static void OnAccountCreated(platform::gamespy::PresenceKit*, int32_t result, int32_t profile, void* self);
  static void OnBuddyInfo(platform::gamespy::PresenceKit*, int32_t result, int32_t profile, const char16_t* nick,
                          const char16_t* uniqueNick, void* self);
  static void OnRequestInfo(platform::gamespy::PresenceKit*, int32_t result, int32_t profile, const char16_t* nick,
                            const char16_t* uniqueNick, void* self);

  // The text of a kit result.
  static kv::kvString CodeText(int32_t code);
  bool InitConnection();
  // Whether a new account operation may start now.
  bool CanStart() const;
  // The error step: the first failure's text, reported, and Error.
  void Fail(const kv::kvString& text);
  // A failure that ends the connection's use: the text as the error step keeps it, and FatalError.
  void FailFatal(const kv::kvString& text);
  // 3 for a kit call that went through; else the error step with its text, and 2.
  int32_t Answer(int32_t result);
  void Post(Event event, int32_t profileId);
  void PostMessage(int32_t profileId, const kv::kvString& text);
  static void CopyStatusText(char16_t (&buffer)[kStatusTextLength], const char16_t* text);

  platform::gamespy::PresenceKit* m_kit = nullptr;
  State m_state = kIdle;
  int32_t m_profileId = 0;
  kv::kvString m_ticket;
  std::vector<kv::kvString> m_nicks;
  std::vector<kv::kvString> m_uniqueNicks;
  char16_t m_statusText[kStatusTextLength] = {};
  char16_t m_locationText[kStatusTextLength] = {};
  int32_t m_status = 0;
  std::map<int32_t, BuddyInfo> m_buddies;
  std::map<int32_t, BuddyInfo> m_requests;
  int32_t m_events[kEventCount];
  std::deque<QueuedMessage> m_messages;
  bool m_messagesEnabled = false;
  app::RandomCongruent m_uids;
};

}  // namespace gs
