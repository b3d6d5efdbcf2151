#pragma once
// platform::gamespy::PresenceHub: the service hub's presence face (ServiceHub::Presence), the
// in-process server of the kit's presence and web-services parts (platform/GameSpy/Presence.h,
// WebServices.h). It holds the accounts (shared with the peer face: AddAccount enters each there
// too) with their nicks, unique nicks and login tickets, every account's status, buddy list,
// pending requests and block list, and the web-services logins with fixed certificate and
// private-data blocks that its certificate check accepts. A test acts as the other players (the
// actor calls: status, requests, authorisations, revocations, messages, errors) and reads what the
// objects sent; two objects (two engines' wrappers) in one process see each other through it.
// - Passwords are compared and never logged; the blocks are never logged.
// - Everything an object hears is raised on its queue and runs in its PresenceProcess.
// Rules: thread-safe; every object must be destroyed before the hub goes.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/GameSpy/Presence.h"
#include "platform/GameSpy/WebServices.h"

namespace platform::gamespy {

class PeerHub;

class PresenceHub {
 public:
  explicit PresenceHub(PeerHub& peer) : m_peer(peer) {}

  struct Account {
    std::u16string email;
    std::u16string password;
    std::u16string nick;
    std::u16string uniqueNick;
    int32_t profile = 0;
    std::string ticket;
    // What a nick lookup of the account answers; {nick, unique nick} by default.
    std::vector<PresenceNickEntry> entries;
  };
  struct Status {
    int32_t status = 0;
    std::u16string text;
    std::u16string location;
    int32_t sends = 0;  // status sends of the account's objects
  };
  struct Message {
    int32_t from = 0;
    int32_t to = 0;
    std::u16string text;
  };

  // Set-up -------------------------------------------------------------------------------------
  void AddAccount(const Account& account);
  void SetNickEntries(std::u16string_view email, std::vector<PresenceNickEntry> entries);
  // The next web-services login answers these codes (once), whatever its account.
  void ScriptWebLogin(int32_t httpResult, int32_t loginResult, int32_t responseCode);

  // Acting as other players ----------------------------------------------------------------------
  void SetStatus(int32_t profile, int32_t status);
  // `buddy` enters the list of `owner`; the owner's object hears its status.
  void AddBuddy(int32_t owner, int32_t buddy);
  void Request(int32_t from, int32_t to);
  // `from` answers the request of `to`: to's list gets from, to's object hears the authorisation.
  void Authorise(int32_t from, int32_t to);
  // `from` takes back `to`'s right to list it; to's object hears the revocation.
  void Revoke(int32_t from, int32_t to);
  void SendMessage(int32_t from, int32_t to, std::u16string_view text);
  // The connection of the profile's object hears an error notice.
  void RaiseError(int32_t profile, int32_t result, int32_t errorCode, bool fatal);

  // Reading ------------------------------------------------------------------------------------
  std::vector<Message> Messages() const;
  Status StatusOf(int32_t profile) const;
  std::vector<int32_t> BuddiesOf(int32_t profile) const;
  std::vector<int32_t> RequestsTo(int32_t profile) const;
  std::vector<int32_t> BlockedBy(int32_t profile) const;
  int32_t ConnectsStarted() const;
  int32_t WebLoginsStarted() const;
  static WebCertificate IssuedCertificate();
  static WebPrivateData IssuedPrivateData();

  // The kit's side -----------------------------------------------------------------------------
  void Attach(PresenceKit* kit);
  void Detach(PresenceKit* kit);
  int32_t Connect(PresenceKit* kit, const char16_t* nick, const char16_t* uniqueNick, const char16_t* email,
                  const char16_t* password, PresenceConnectCallback done, void* context);
  int32_t GetTicket(PresenceKit* kit, std::string* ticket) const;
  int32_t GetNicks(PresenceKit* kit, const char16_t* email, const char16_t* password, PresenceNicksCallback done,
                   void* context);
  // A new account; an e-mail already known with the same password gets the nick as a further
  // profile (its nick lookup then lists both), with another password the e-mail is taken.
  int32_t NewUser(PresenceKit* kit, const char16_t* nick, const char16_t* uniqueNick, const char16_t* email,
                  const char16_t* password, PresenceNewUserCallback done, void* context);
  void Disconnect(PresenceKit* kit);
  int32_t SetOwnStatus(PresenceKit* kit, int32_t status, const char16_t* text, const char16_t* location);
  int32_t SendRequest(PresenceKit* kit, int32_t profile);
  int32_t Answer(PresenceKit* kit, int32_t profile, bool authorise);
  int32_t DeleteBuddy(PresenceKit* kit, int32_t profile);
  int32_t RevokeBuddy(PresenceKit* kit, int32_t profile);
  int32_t SendOwnMessage(PresenceKit* kit, int32_t profile, const char16_t* text);
  int32_t BuddyStatus(PresenceKit* kit, int32_t index, int32_t* status) const;
  int32_t GetInfo(PresenceKit* kit, int32_t profile, PresenceInfoCallback done, void* context);
  bool IsBuddy(PresenceKit* kit, int32_t profile) const;
  bool IsBlocked(PresenceKit* kit, int32_t profile) const;
  int32_t Block(PresenceKit* kit, int32_t profile, bool block);
  // A web-services login: the reply to hand back, and the HTTP exchange's result in httpResult.
  WebLoginReply WebLogin(const char16_t* nick, const char16_t* email, const char16_t* password, int32_t* httpResult);

 private:
  struct Session {
    int32_t profile = 0;  // 0 while not connected
  };
  const Account* AccountOf(int32_t profile) const;
  int32_t ProfileOf(PresenceKit* kit) const;
  PresenceKit* KitOf(int32_t profile) const;
  void Notify(int32_t profile, int32_t index, int32_t from, const std::u16string& text);
  void NotifyStatus(int32_t owner, int32_t buddy);
  static void Remove(std::vector<int32_t>& list, int32_t profile);

  PeerHub& m_peer;
  mutable std::mutex m_mutex;
  std::vector<Account> m_accounts;
  std::map<PresenceKit*, Session> m_sessions;
  std::map<int32_t, Status> m_status;
  std::map<int32_t, std::vector<int32_t>> m_buddies;
  std::map<int32_t, std::vector<int32_t>> m_requests;  // to -> from, in arrival order
  std::map<int32_t, std::vector<int32_t>> m_blocked;
  std::vector<Message> m_messages;
  int32_t m_connects = 0;
  int32_t m_webLogins = 0;
  bool m_webScripted = false;
  int32_t m_webScript[3] = {0, 0, 0};
};

}  // namespace platform::gamespy
