// The service hub's presence face: accounts, logins, nick lookups, new accounts, statuses, buddy
// lists, requests, the block list, messages, and the web-services logins.
#include "platform/GameSpy/PresenceHub.h"

#include <algorithm>

#include "platform/GameSpy/PeerHub.h"
#include "platform/GameSpy/PresenceKitObject.h"

namespace platform::gamespy {

namespace {

// Plays the presence server in memory: it keeps accounts, sessions, statuses, buddy lists,
// requests, blocks and messages, and answers both the kit's calls and the calls that act for other
// players. A login ties a kit to a profile in m_sessions, and later calls find their account
// through that tie, with 0 meaning not logged in. Changes are made under m_mutex, while
// completions and notices are queued on the kit with Raise and run later in PresenceProcess. The
// inner helpers take no lock and rely on the caller holding it; the mutex is not recursive, so a
// method holding it must not call another that locks.
bool Missing(const char16_t* text) { return text == nullptr || *text == u'\0'; }
std::u16string TextOf(const char16_t* text) { return text != nullptr ? std::u16string(text) : std::u16string(); }

}  // namespace

// ----- set-up and actors -------------------------------------------------------------------------

void PresenceHub::AddAccount(const Account& account) {
  // The peer face learns the same e-mail, password and profile, so one account serves both. This
  // is done before m_mutex is taken, so the two faces' work does not nest under this lock.
  m_peer.AddAccount(account.email, account.password, account.profile);
  std::lock_guard<std::mutex> hold(m_mutex);
  Account made = account;
  // An account given without a nick list gets one entry made from its own nick and unique nick, so
  // GetNicks has something to return for it.
  if (made.entries.empty()) made.entries.push_back({made.nick, made.uniqueNick});
  m_accounts.push_back(std::move(made));
}

void PresenceHub::SetNickEntries(std::u16string_view email, std::vector<PresenceNickEntry> entries) {
  std::lock_guard<std::mutex> hold(m_mutex);
  for (Account& account : m_accounts) {
    // Replaces the list on each account with this e-mail, since one address may own several
    // accounts. The accounts' own nick fields, which Connect compares, stay as they are.
    if (account.email == email) account.entries = entries;
  }
}

// Prepares the answer for the next WebLogin only; that call uses it up. A second script set before
// then replaces the first.
void PresenceHub::ScriptWebLogin(int32_t httpResult, int32_t loginResult, int32_t responseCode) {
  std::lock_guard<std::mutex> hold(m_mutex);
  m_webScripted = true;
  m_webScript[0] = httpResult;
  m_webScript[1] = loginResult;
  m_webScript[2] = responseCode;
}

void PresenceHub::SetStatus(int32_t profile, int32_t status) {
  std::lock_guard<std::mutex> hold(m_mutex);
  // Changes the number alone: status text, location and the count of sends keep their values. A
  // profile without a status gets a fresh record.
  m_status[profile].status = status;
  for (const auto& [owner, list] : m_buddies) {
    // Tells the owners whose list holds this profile. NotifyStatus looks up m_buddies[owner]
    // during this loop; the owner is already a key there, so the map does not grow while it is
    // being walked.
    if (std::find(list.begin(), list.end(), profile) != list.end()) NotifyStatus(owner, profile);
  }
}

void PresenceHub::AddBuddy(int32_t owner, int32_t buddy) {
  std::lock_guard<std::mutex> hold(m_mutex);
  std::vector<int32_t>& list = m_buddies[owner];
  if (std::find(list.begin(), list.end(), buddy) == list.end()) list.push_back(buddy);
  // Runs after the insertion because NotifyStatus reports the buddy's place in the list. It is
  // sent even when the buddy was already listed.
  NotifyStatus(owner, buddy);
}

void PresenceHub::Request(int32_t from, int32_t to) {
  std::lock_guard<std::mutex> hold(m_mutex);
  std::vector<int32_t>& list = m_requests[to];
  // Drops an earlier request from the same sender first, so a repeat moves to the end of the list
  // instead of appearing twice. The notice is raised again each time.
  Remove(list, from);
  list.push_back(from);
  Notify(to, kPresenceNoticeRequest, from, {});
}

// Lets one profile accept another's request without a kit: from is the one who accepts, to the one
// who asked. Only the asker's list grows. If 1001 authorises 1002, then 1001 appears in 1002's
// list, and 1002 does not enter 1001's. Unlike Answer, it works without a pending request.
void PresenceHub::Authorise(int32_t from, int32_t to) {
  std::lock_guard<std::mutex> hold(m_mutex);
  Remove(m_requests[from], to);
  std::vector<int32_t>& list = m_buddies[to];
  if (std::find(list.begin(), list.end(), from) == list.end()) list.push_back(from);
  Notify(to, kPresenceNoticeAuthorised, from, {});
  // Must follow the insertion above, as NotifyStatus is silent for a buddy not on the list. The
  // asker thus hears of the authorisation first and the status second.
  NotifyStatus(to, from);
}

void PresenceHub::Revoke(int32_t from, int32_t to) {
  std::lock_guard<std::mutex> hold(m_mutex);
  Remove(m_buddies[to], from);
  Notify(to, kPresenceNoticeRevoked, from, {});
}

void PresenceHub::SendMessage(int32_t from, int32_t to, std::u16string_view text) {
  std::lock_guard<std::mutex> hold(m_mutex);
  // Recorded whether or not the receiver is logged in; the notice reaches only a logged-in one and
  // is not kept for a later login.
  m_messages.push_back({from, to, std::u16string(text)});
  Notify(to, kPresenceNoticeMessage, from, std::u16string(text));
}

void PresenceHub::RaiseError(int32_t profile, int32_t result, int32_t errorCode, bool fatal) {
  std::lock_guard<std::mutex> hold(m_mutex);
  PresenceKit* kit = KitOf(profile);
  if (kit == nullptr) return;
  // The callback is looked up when the queue runs, not now, so one set or changed in between is
  // the one used. The lambda carries plain values and needs no hub lock.
  kit->Raise([kit, result, errorCode, fatal]() {
    const PresenceKit::Notice& notice = kit->notices[kPresenceNoticeError];
    if (notice.callback == nullptr) return;
    PresenceNotice raised;
    raised.result = result;
    raised.errorCode = errorCode;
    raised.fatal = fatal;
    // Points at an empty literal, so the error callback can read the text without a null check.
    raised.text = u"";
    notice.callback(kit, raised, notice.context);
  });
}

// ----- reading -----------------------------------------------------------------------------------

std::vector<PresenceHub::Message> PresenceHub::Messages() const {
  std::lock_guard<std::mutex> hold(m_mutex);
  return m_messages;
}

PresenceHub::Status PresenceHub::StatusOf(int32_t profile) const {
  std::lock_guard<std::mutex> hold(m_mutex);
  auto found = m_status.find(profile);
  // A profile that never set a status reads as a default one; find is used so that asking does not
  // create a record.
  return found != m_status.end() ? found->second : Status();
}

std::vector<int32_t> PresenceHub::BuddiesOf(int32_t profile) const {
  std::lock_guard<std::mutex> hold(m_mutex);
  auto found = m_buddies.find(profile);
  return found != m_buddies.end() ? found->second : std::vector<int32_t>();
}

std::vector<int32_t> PresenceHub::RequestsTo(int32_t profile) const {
  std::lock_guard<std::mutex> hold(m_mutex);
  auto found = m_requests.find(profile);
  return found != m_requests.end() ? found->second : std::vector<int32_t>();
}

std::vector<int32_t> PresenceHub::BlockedBy(int32_t profile) const {
  std::lock_guard<std::mutex> hold(m_mutex);
  auto found = m_blocked.find(profile);
  return found != m_blocked.end() ? found->second : std::vector<int32_t>();
}

int32_t PresenceHub::ConnectsStarted() const {
  std::lock_guard<std::mutex> hold(m_mutex);
  return m_connects;
}

int32_t PresenceHub::WebLoginsStarted() const {
  std::lock_guard<std::mutex> hold(m_mutex);
  return m_webLogins;
}

// Fills the block with a fixed pattern, so the same bytes come out on each call and can be
// compared. Byte 0 is 3, byte 1 is 10, byte 36 is 255, and byte 37 wraps from 262 to 6.
WebCertificate PresenceHub::IssuedCertificate() {
  WebCertificate block{};
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>((i * 7 + 3) & 0xFF);
  return block;
}

// Works like the certificate with other factors, so the two blocks differ from the first byte: 5,
// 18, 31 and so on, wrapping at byte 20 from 265 to 9.
WebPrivateData PresenceHub::IssuedPrivateData() {
  WebPrivateData block{};
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>((i * 13 + 5) & 0xFF);
  return block;
}

// ----- the kit's side ----------------------------------------------------------------------------

void PresenceHub::Attach(PresenceKit* kit) {
  std::lock_guard<std::mutex> hold(m_mutex);
  // The new session starts with no login. Attaching the same kit again would reset it to that
  // state.
  m_sessions[kit] = Session();
}

void PresenceHub::Detach(PresenceKit* kit) {
  std::lock_guard<std::mutex> hold(m_mutex);
  // Also ends the login: with the session gone, KitOf no longer finds this kit and new notices for
  // its profile are dropped.
  m_sessions.erase(kit);
}

int32_t PresenceHub::Connect(PresenceKit* kit, const char16_t* nick, const char16_t* uniqueNick, const char16_t* email,
                             const char16_t* password, PresenceConnectCallback done, void* context) {
  // A non-null unique nick selects that way of login, even when it is empty; the empty text is
  // then refused as a missing argument. Otherwise both nick and e-mail are needed.
  const bool byUniqueNick = uniqueNick != nullptr;
  if (Missing(password) || (byUniqueNick ? Missing(uniqueNick) : (Missing(nick) || Missing(email)))) {
    return kPresenceParameterError;
  }
  std::lock_guard<std::mutex> hold(m_mutex);
  // Counts attempts that passed the argument check, including those the accounts then refuse.
  ++m_connects;
  int32_t profile = 0;
  for (const Account& account : m_accounts) {
    const bool same = byUniqueNick ? account.uniqueNick == uniqueNick
                                   : account.nick == nick && account.email == email;
    // The loop does not stop at a match, so if several accounts fit, the last one added wins. A
    // wrong password leaves the profile at 0, just as an unknown name does.
    if (same && account.password == password) profile = account.profile;
  }
  auto session = m_sessions.find(kit);
  // The session changes at once, before the completion runs. A failed login stores 0 and so ends
  // an earlier login on the same kit.
  if (session != m_sessions.end()) session->second.profile = profile;
  const int32_t result = profile != 0 ? kPresenceNoError : kPresenceServerError;
  kit->Raise([kit, done, context, result, profile]() {
    if (done != nullptr) done(kit, result, profile, context);
  });
  // Says only that the login was started. Whether it succeeded comes with the completion: the
  // profile on a match, or kPresenceServerError with profile 0.
  return kPresenceNoError;
}

int32_t PresenceHub::GetTicket(PresenceKit* kit, std::string* ticket) const {
  std::lock_guard<std::mutex> hold(m_mutex);
  // Without a login the profile is 0, for which AccountOf gives null, so the ticket is refused as
  // a bad argument.
  const Account* account = AccountOf(ProfileOf(kit));
  if (account == nullptr || ticket == nullptr) return kPresenceParameterError;
  *ticket = account->ticket;
  return kPresenceNoError;
}

int32_t PresenceHub::GetNicks(PresenceKit* kit, const char16_t* email, const char16_t* password,
                              PresenceNicksCallback done, void* context) {
  if (Missing(email) || Missing(password)) return kPresenceParameterError;
  std::lock_guard<std::mutex> hold(m_mutex);
  std::vector<PresenceNickEntry> entries;
  for (const Account& account : m_accounts) {
    if (account.email == email && account.password == password) {
      // Joins the entries of the accounts that share this e-mail and password. No match is still a
      // success, with an empty list, so a wrong password looks like an address without nicks.
      entries.insert(entries.end(), account.entries.begin(), account.entries.end());
    }
  }
  kit->Raise([kit, done, context, entries]() {
    if (done != nullptr) done(kit, kPresenceNoError, entries, context);
  });
  return kPresenceNoError;
}

int32_t PresenceHub::NewUser(PresenceKit* kit, const char16_t* nick, const char16_t* uniqueNick, const char16_t* email,
                             const char16_t* password, PresenceNewUserCallback done, void* context) {
  if (Missing(nick) || Missing(email) || Missing(password)) return kPresenceParameterError;
  const std::u16string nickText(nick), emailText(email), passwordText(password), uniqueText = TextOf(uniqueNick);
  // Lengths are counted in UTF-16 units and the limits themselves are allowed: a nick of 30
  // passes, one of 31 is refused. Such refusals come back directly and the completion does not
  // run.
  if (nickText.size() > kPresenceNickMaxLength || uniqueText.size() > kPresenceUniqueNickMaxLength ||
      emailText.size() > kPresenceEmailMaxLength || passwordText.size() > kPresencePasswordMaxLength) {
    return kPresenceParameterError;
  }
  int32_t profile = 0;
  {
    // The lock ends with this block because AddAccount below takes the same mutex; holding it
    // across that call would deadlock.
    std::lock_guard<std::mutex> hold(m_mutex);
    bool taken = false;
    // Sets the floor for new profiles. With no account above 1000 the new one is 1001; if the
    // highest is 1500 it is 1501.
    int32_t highest = 1000;
    for (const Account& account : m_accounts) {
      // A known e-mail with its own password gets a further nick; with another password, or for a
      // nick it has already, it is taken.
      const bool sameEmail = account.email == emailText;
      // An empty unique nick is not compared, so any number of accounts may go without one. A
      // taken unique nick refuses the account whatever its e-mail.
      taken = taken || (sameEmail && (account.password != passwordText || account.nick == nickText)) ||
              (!uniqueText.empty() && account.uniqueNick == uniqueText);
      highest = std::max(highest, account.profile);
    }
    if (!taken) profile = highest + 1;
  }
  if (profile != 0) AddAccount({emailText, passwordText, nickText, uniqueText, profile, {}, {}});
  // A taken name is not a direct refusal: the call answers kPresenceNoError and the completion
  // brings kPresenceServerError with profile 0.
  const int32_t result = profile != 0 ? kPresenceNoError : kPresenceServerError;
  kit->Raise([kit, done, context, result, profile]() {
    if (done != nullptr) done(kit, result, profile, context);
  });
  return kPresenceNoError;
}

// Clears the login but keeps the session, so the kit can connect again without a new Attach.
// Buddies and status stay with the profile, and no buddy is notified.
void PresenceHub::Disconnect(PresenceKit* kit) {
  std::lock_guard<std::mutex> hold(m_mutex);
  auto session = m_sessions.find(kit);
  if (session != m_sessions.end()) session->second.profile = 0;
}

int32_t PresenceHub::SetOwnStatus(PresenceKit* kit, int32_t status, const char16_t* text, const char16_t* location) {
  std::lock_guard<std::mutex> hold(m_mutex);
  const int32_t profile = ProfileOf(kit);
  if (profile == 0) return kPresenceNetworkError;
  Status& own = m_status[profile];
  own.status = status;
  own.text = TextOf(text);
  own.location = TextOf(location);
  // Counts the kit's own sends, even when the status is unchanged; SetStatus does not touch this
  // count.
  ++own.sends;
  for (const auto& [owner, list] : m_buddies) {
    if (std::find(list.begin(), list.end(), profile) != list.end()) NotifyStatus(owner, profile);
  }
  return kPresenceNoError;
}

int32_t PresenceHub::SendRequest(PresenceKit* kit, int32_t profile) {
  std::lock_guard<std::mutex> hold(m_mutex);
  const int32_t own = ProfileOf(kit);
  // The sender must be logged in and the target must be a known account; either lapse gives
  // kPresenceParameterError, not the network error used by the neighbouring calls.
  if (own == 0 || AccountOf(profile) == nullptr) return kPresenceParameterError;
  std::vector<int32_t>& list = m_requests[profile];
  Remove(list, own);
  list.push_back(own);
  Notify(profile, kPresenceNoticeRequest, own, {});
  return kPresenceNoError;
}

// Settles a request that must be waiting in the caller's list, so one request cannot be answered
// twice. Denying just removes it and tells the asker nothing. Accepting adds the caller to the
// asker's list and leaves the caller's own list alone.
int32_t PresenceHub::Answer(PresenceKit* kit, int32_t profile, bool authorise) {
  std::lock_guard<std::mutex> hold(m_mutex);
  const int32_t own = ProfileOf(kit);
  if (own == 0) return kPresenceNetworkError;
  std::vector<int32_t>& requests = m_requests[own];
  if (std::find(requests.begin(), requests.end(), profile) == requests.end()) return kPresenceParameterError;
  Remove(requests, profile);
  if (!authorise) return kPresenceNoError;
  std::vector<int32_t>& list = m_buddies[profile];
  if (std::find(list.begin(), list.end(), own) == list.end()) list.push_back(own);
  Notify(profile, kPresenceNoticeAuthorised, own, {});
  NotifyStatus(profile, own);
  return kPresenceNoError;
}

int32_t PresenceHub::DeleteBuddy(PresenceKit* kit, int32_t profile) {
  std::lock_guard<std::mutex> hold(m_mutex);
  const int32_t own = ProfileOf(kit);
  if (own == 0) return kPresenceNetworkError;
  // Removes the buddy from the caller's own list only, with no notice; RevokeBuddy works on the
  // other side, taking the caller out of the other profile's list. A profile that is not listed
  // still answers success.
  Remove(m_buddies[own], profile);
  return kPresenceNoError;
}

int32_t PresenceHub::RevokeBuddy(PresenceKit* kit, int32_t profile) {
  std::lock_guard<std::mutex> hold(m_mutex);
  const int32_t own = ProfileOf(kit);
  if (own == 0) return kPresenceNetworkError;
  Remove(m_buddies[profile], own);
  // Raised even if the caller was not on the other's list.
  Notify(profile, kPresenceNoticeRevoked, own, {});
  return kPresenceNoError;
}

int32_t PresenceHub::SendOwnMessage(PresenceKit* kit, int32_t profile, const char16_t* text) {
  std::lock_guard<std::mutex> hold(m_mutex);
  const int32_t own = ProfileOf(kit);
  if (own == 0) return kPresenceNetworkError;
  m_messages.push_back({own, profile, TextOf(text)});
  Notify(profile, kPresenceNoticeMessage, own, TextOf(text));
  return kPresenceNoError;
}

// Reads by place in the caller's buddy list, the index that status notices carry. Valid values run
// from 0 to size minus 1: with three buddies, 3 is refused. Removing a buddy moves the later ones
// down by one.
int32_t PresenceHub::BuddyStatus(PresenceKit* kit, int32_t index, int32_t* status) const {
  std::lock_guard<std::mutex> hold(m_mutex);
  auto list = m_buddies.find(ProfileOf(kit));
  if (list == m_buddies.end() || index < 0 || static_cast<size_t>(index) >= list->second.size() || status == nullptr) {
    return kPresenceParameterError;
  }
  auto found = m_status.find(list->second[static_cast<size_t>(index)]);
  *status = found != m_status.end() ? found->second.status : 0;
  return kPresenceNoError;
}

int32_t PresenceHub::GetInfo(PresenceKit* kit, int32_t profile, PresenceInfoCallback done, void* context) {
  std::lock_guard<std::mutex> hold(m_mutex);
  if (ProfileOf(kit) == 0) return kPresenceNetworkError;
  const Account* account = AccountOf(profile);
  const int32_t result = account != nullptr ? kPresenceNoError : kPresenceServerError;
  // The texts are copied out because account points into m_accounts and is only good under the
  // lock, while the completion runs later. An unknown profile gives empty texts, not null ones.
  const std::u16string nick = account != nullptr ? account->nick : std::u16string();
  const std::u16string unique = account != nullptr ? account->uniqueNick : std::u16string();
  kit->Raise([kit, done, context, result, profile, nick, unique]() {
    if (done != nullptr) done(kit, result, profile, nick.c_str(), unique.c_str(), context);
  });
  return kPresenceNoError;
}

bool PresenceHub::IsBuddy(PresenceKit* kit, int32_t profile) const {
  std::lock_guard<std::mutex> hold(m_mutex);
  auto list = m_buddies.find(ProfileOf(kit));
  return list != m_buddies.end() && std::find(list->second.begin(), list->second.end(), profile) != list->second.end();
}

bool PresenceHub::IsBlocked(PresenceKit* kit, int32_t profile) const {
  std::lock_guard<std::mutex> hold(m_mutex);
  auto list = m_blocked.find(ProfileOf(kit));
  return list != m_blocked.end() && std::find(list->second.begin(), list->second.end(), profile) != list->second.end();
}

int32_t PresenceHub::Block(PresenceKit* kit, int32_t profile, bool block) {
  std::lock_guard<std::mutex> hold(m_mutex);
  const int32_t own = ProfileOf(kit);
  if (own == 0) return kPresenceNetworkError;
  std::vector<int32_t>& list = m_blocked[own];
  // Removing first keeps a profile in the list at most once, so blocking twice leaves one entry,
  // now at the end. For an unblock the removal is the whole work.
  Remove(list, profile);
  if (block) list.push_back(profile);
  return kPresenceNoError;
}

// Answers directly, without a session or a queued completion. httpResult must not be null, since
// it is written on every path.
WebLoginReply PresenceHub::WebLogin(const char16_t* nick, const char16_t* email, const char16_t* password,
                                    int32_t* httpResult) {
  std::lock_guard<std::mutex> hold(m_mutex);
  ++m_webLogins;
  WebLoginReply reply;
  *httpResult = 0;
  if (m_webScripted) {
    // Cleared on use, so the following login is checked against the accounts again.
    m_webScripted = false;
    *httpResult = m_webScript[0];
    reply.loginResult = m_webScript[1];
    reply.responseCode = m_webScript[2];
  } else {
    // Stands unless nick and e-mail both match an account. A match then turns it into success or a
    // wrong password, so unlike Connect this login tells the two failures apart.
    reply.loginResult = kWebLoginUserNotFound;
    for (const Account& account : m_accounts) {
      if (account.nick != TextOf(nick) || account.email != TextOf(email)) continue;
      reply.loginResult = account.password == TextOf(password) ? kWebLoginSuccess : kWebLoginInvalidPassword;
    }
  }
  // Certificate and private data are issued only when transport, login and response code all
  // report success, so a scripted failure in any one of them leaves the blocks unfilled.
  if (*httpResult == 0 && reply.loginResult == kWebLoginSuccess && reply.responseCode == 0) {
    reply.certificate = IssuedCertificate();
    reply.privateData = IssuedPrivateData();
  }
  return reply;
}

// ----- inner -------------------------------------------------------------------------------------

const PresenceHub::Account* PresenceHub::AccountOf(int32_t profile) const {
  if (profile == 0) return nullptr;
  for (const Account& account : m_accounts) {
    if (account.profile == profile) return &account;
  }
  return nullptr;
}

// Gives 0 both for an unattached kit and for one that is not logged in, so callers need one test
// for the two cases.
int32_t PresenceHub::ProfileOf(PresenceKit* kit) const {
  auto session = m_sessions.find(kit);
  return session != m_sessions.end() ? session->second.profile : 0;
}

// Finds the kit logged in as a profile. If several are, the first in the map's order is returned
// and only that one gets notices.
PresenceKit* PresenceHub::KitOf(int32_t profile) const {
  if (profile == 0) return nullptr;
  for (const auto& [kit, session] : m_sessions) {
    if (session.profile == profile) return kit;
  }
  return nullptr;
}

// Queues a notice for a profile and drops it when nobody is logged in as that profile. The text is
// captured by value, as the caller's string may be gone when the queue runs; the callback may use
// the pointer only during its call.
void PresenceHub::Notify(int32_t profile, int32_t index, int32_t from, const std::u16string& text) {
  PresenceKit* kit = KitOf(profile);
  if (kit == nullptr) return;
  kit->Raise([kit, index, from, text]() {
    const PresenceKit::Notice& notice = kit->notices[index];
    if (notice.callback == nullptr) return;
    PresenceNotice raised;
    raised.profile = from;
    raised.text = text.c_str();
    notice.callback(kit, raised, notice.context);
  });
}

// Tells an owner that a buddy's status changed. The notice carries the buddy's place and no
// status, so the receiver reads the number through BuddyStatus, and text stays null here.
void PresenceHub::NotifyStatus(int32_t owner, int32_t buddy) {
  PresenceKit* kit = KitOf(owner);
  if (kit == nullptr) return;
  const std::vector<int32_t>& list = m_buddies[owner];
  const auto at = std::find(list.begin(), list.end(), buddy);
  if (at == list.end()) return;
  // Taken when the notice is raised. For the list 1002, 1005, 1007, a change of 1005 gives index
  // 1.
  const int32_t index = static_cast<int32_t>(at - list.begin());
  kit->Raise([kit, buddy, index]() {
    const PresenceKit::Notice& notice = kit->notices[kPresenceNoticeStatus];
    if (notice.callback == nullptr) return;
    PresenceNotice raised;
    raised.profile = buddy;
    raised.index = index;
    notice.callback(kit, raised, notice.context);
  });
}

void PresenceHub::Remove(std::vector<int32_t>& list, int32_t profile) {
  // Takes out every occurrence and keeps the order of the rest; a profile that is not there
  // changes nothing.
  list.erase(std::remove(list.begin(), list.end(), profile), list.end());
}

}  // namespace platform::gamespy
