// gs::PresenceWrapper: construction, the account operations with their completions, the error
// step, the status and the events. The buddy list, requests and messages are in
// gsPresenceWrapper_buddies.cpp.
#include "online/Online/gsPresenceWrapper.h"

#include <algorithm>

#include "app/Hooks/AppHooks.h"
#include "online/Online/gsEngine.h"
#include "online/Services/gsTexts.h"
#include "platform/GameSpy/Presence.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Text/kvDataStorage.h"

namespace gs {

namespace kit = platform::gamespy;

namespace {

// The position in this table is the event's index: the constructor registers entry i into
// m_events[i], and Post reads m_events[event]. Reordering the names without the Event values would
// post under the wrong name.
constexpr const char16_t* kEventNames[PresenceWrapper::kEventCount] = {
    u"BuddyChanged", u"BuddyRevoke", u"BuddyRequest", u"BuddyAuth", u"BuddyMessage",
};

}  // namespace

// ----- construction ------------------------------------------------------------------------------

PresenceWrapper::PresenceWrapper() {
  // Set before anything can fail: if SetName refuses, the constructor returns with each id still
  // -1, which Post and PostMessage treat as nothing to post.
  for (int32_t& id : m_events) id = -1;
  m_uids.Randomize();
  if (!SetName(this, kv::kvString(kEventerName))) return;
  for (int32_t i = 0; i < kEventCount; ++i) m_events[i] = RegisterEvent(kv::kvString(kEventNames[i]));
}

PresenceWrapper::~PresenceWrapper() {
  // Disconnect runs while the kit still exists, since it does nothing without one. It leaves the
  // state at kDisconnected, so kIdle is set after it.
  LocableGuard hold(*this);
  ClearError();
  Disconnect();
  kit::PresenceDestroy(m_kit);
  m_kit = nullptr;
  m_state = kIdle;
  m_ticket.clear();
  m_nicks.clear();
  m_uniqueNicks.clear();
}

// Returns -1 both for an unknown name and for a known event that was not registered.
int32_t PresenceWrapper::GetEventId(const kv::kvString& eventName) const {
  for (int32_t i = 0; i < kEventCount; ++i) {
    if (eventName == kEventNames[i]) return m_events[i];
  }
  return -1;
}

void PresenceWrapper::Think() {
  LocableGuard hold(*this);
  // The kit is not driven in either error state. A new Login, GetNicks or CreateAccount leaves
  // kError by setting its own busy state, and processing resumes with it.
  if (m_state != kError && m_state != kFatalError && m_kit != nullptr) kit::PresenceProcess(m_kit);
}

bool PresenceWrapper::HasError() const {
  // The guard needs a non-const object, hence the cast. Fail calls this method with the lock
  // already held, so the lock must allow the same thread to enter twice.
  LocableGuard hold(const_cast<PresenceWrapper&>(*this));
  return m_state == kError || m_state == kFatalError;
}

PresenceWrapper::State PresenceWrapper::GetState() const {
  LocableGuard hold(const_cast<PresenceWrapper&>(*this));
  return m_state;
}

// ----- errors ------------------------------------------------------------------------------------

kv::kvString PresenceWrapper::CodeText(int32_t code) {
  if (code == kit::kPresenceNotAvailable) return kv::kvString(kUnavailableText);
  return GameSpyGPResultMessageKey(code);
}

// The first error wins: once an error state is set, later calls change neither the text nor the
// state. Calls while idle or without a kit are dropped too.
void PresenceWrapper::Fail(const kv::kvString& text) {
  LocableGuard hold(*this);
  if (HasError() || m_state == kIdle || m_kit == nullptr) return;
  SetError(text.c_str());
  if (Engine* engine = Engine::Instance()) engine->ReportError(text);
  m_state = kError;
}

void PresenceWrapper::FailFatal(const kv::kvString& text) {
  LocableGuard hold(*this);
  Fail(text);
  // Set even when Fail returned early. After an earlier kError the first text stays, but the state
  // still rises to kFatalError, which CanStart refuses.
  m_state = kFatalError;
}

// ----- accounts ----------------------------------------------------------------------------------

bool PresenceWrapper::InitConnection() {
  // An existing kit is reused with its callbacks, and state and error text stay untouched. That is
  // why the callers clear the error themselves after this call.
  if (m_kit != nullptr) return true;
  ClearError();
  m_state = kIdle;
  const TitleConfiguration& title = GetTitleConfiguration();
  if (kit::PresenceInitialize(&m_kit, title.presenceProduct, title.nameSpace, title.partner) !=
          kit::kPresenceNoError ||
      m_kit == nullptr) {
    m_kit = nullptr;
    // Written directly because Fail ignores calls made without a kit.
    m_state = kFatalError;
    return false;
  }
  kv::kvString cachePath;
  if (!kv::kvResourceManager::ExpandVariables(kv::kvString(kProfileCachePath), cachePath)) {
    // If the variables can't be expanded, the path is used as written.
    cachePath = kv::kvString(kProfileCachePath);
  }
  kit::PresenceSetProfileCacheFile(m_kit, cachePath.c_str());
  kit::PresenceSetCallback(m_kit, kit::kPresenceNoticeError, &OnError, this);
  kit::PresenceSetCallback(m_kit, kit::kPresenceNoticeRequest, &OnBuddyRequest, this);
  kit::PresenceSetCallback(m_kit, kit::kPresenceNoticeStatus, &OnBuddyStatus, this);
  kit::PresenceSetCallback(m_kit, kit::kPresenceNoticeMessage, &OnBuddyMessage, this);
  // Gives the notices numbered strictly between message and authorised an empty handler. This
  // relies on the numeric order of the kit's constants.
  for (int32_t index = kit::kPresenceNoticeMessage + 1; index < kit::kPresenceNoticeAuthorised; ++index) {
    kit::PresenceSetCallback(m_kit, index, &OnIgnored, this);
  }
  kit::PresenceSetCallback(m_kit, kit::kPresenceNoticeAuthorised, &OnBuddyAuth, this);
  kit::PresenceSetCallback(m_kit, kit::kPresenceNoticeRevoked, &OnBuddyRevoked, this);
  return true;
}

// Refuses while another operation runs, while connected and after a fatal error. A connected
// wrapper has to go through Disconnect before it can log in again.
bool PresenceWrapper::CanStart() const {
  return m_state == kIdle || m_state == kAccountCreated || m_state == kNicksReceived || m_state == kDisconnected ||
         m_state == kError;
}

// Returns 1 when a login was started or is already running, 2 when it was refused. With one
// running, the account passed here is ignored. The outcome arrives in OnConnected.
int32_t PresenceWrapper::Login(const LoginInfo& account, bool useUniqueNick) {
  LocableGuard hold(*this);
  if (m_state == kConnecting) return 1;
  if (!CanStart()) return 2;
  if (!InitConnection()) return 2;
  ClearError();
  m_ticket.clear();
  // Set before the kit is called, because OnConnected drops an answer that finds any other state.
  m_state = kConnecting;
  const int32_t result =
      useUniqueNick
          ? kit::PresenceConnectUniqueNick(m_kit, account.nick.c_str(), account.password.c_str(), &OnConnected, this)
          : kit::PresenceConnect(m_kit, account.nick.c_str(), account.email.c_str(), account.password.c_str(),
                                 &OnConnected, this);
  if (result == kit::kPresenceNoError) return 1;
  // The refusal is told, so that the login page can say why.
  Fail(CodeText(result));
  return 2;
}

void PresenceWrapper::OnConnected(kit::PresenceKit*, int32_t result, int32_t profile, void* self) {
  auto* wrapper = static_cast<PresenceWrapper*>(self);
  LocableGuard hold(*wrapper);
  // A login given up (disconnected) before its answer stays given up.
  if (wrapper->HasError() || wrapper->m_state != kConnecting) return;
  if (result != kit::kPresenceNoError) {
    // A refused login is fatal, unlike a request that could not be started: CanStart then says no
    // until Disconnect resets the state.
    wrapper->FailFatal(CodeText(result));
    return;
  }
  wrapper->m_profileId = profile;
  std::string ticket;
  const int32_t read = kit::PresenceGetLoginTicket(wrapper->m_kit, &ticket);
  if (read != kit::kPresenceNoError) {
    wrapper->FailFatal(CodeText(read));
    return;
  }
  if (ticket.size() > kTicketLength) ticket.resize(kTicketLength);
  wrapper->m_ticket = kv::kvString::FromNarrow(ticket.c_str());
  // Set last, so whoever sees kConnected under the lock also finds the profile id and ticket of
  // this login.
  wrapper->m_state = kConnected;
}

int32_t PresenceWrapper::GetNicks(const LoginInfo& account) {
  LocableGuard hold(*this);
  if (m_state == kGettingNicks) return 1;
  if (!CanStart()) return 2;
  if (!InitConnection()) return 2;
  ClearError();
  m_state = kIdle;
  // OnNicks appends to both lists, so the results of an earlier query must go first.
  m_nicks.clear();
  m_uniqueNicks.clear();
  m_state = kGettingNicks;
  const int32_t result =
      kit::PresenceGetUserNicks(m_kit, account.email.c_str(), account.password.c_str(), &OnNicks, this);
  if (result == kit::kPresenceNoError) return 1;
  Fail(CodeText(result));
  return 2;
}

void PresenceWrapper::OnNicks(kit::PresenceKit*, int32_t result, const std::vector<kit::PresenceNickEntry>& entries,
                              void* self) {
  auto* wrapper = static_cast<PresenceWrapper*>(self);
  LocableGuard hold(*wrapper);
  if (wrapper->HasError() || wrapper->m_state != kGettingNicks) return;
  if (result != kit::kPresenceNoError) {
    // Fail rather than FailFatal: kError still passes CanStart, so the query can be repeated at
    // once.
    wrapper->Fail(CodeText(result));
    return;
  }
  if (entries.empty()) {
    wrapper->Fail(AppTranslateText(kNoNicksKey));
    return;
  }
  for (const kit::PresenceNickEntry& entry : entries) {
    // The lists are filled independently and their indexes need not match: entries (a, none) and
    // (b, B) give nicks a, b and unique nicks B.
    if (!entry.nick.empty()) wrapper->m_nicks.emplace_back(entry.nick);
    if (!entry.uniqueNick.empty()) wrapper->m_uniqueNicks.emplace_back(entry.uniqueNick);
  }
  wrapper->m_state = kNicksReceived;
}

int32_t PresenceWrapper::CreateAccount(const LoginInfo& account, bool reserveUniqueNick) {
  LocableGuard hold(*this);
  if (m_state == kCreatingAccount) return 1;
  if (!CanStart()) return 2;
  if (!InitConnection()) return 2;
  ClearError();
  m_state = kCreatingAccount;
  // The nick doubles as the unique nick when one is to be reserved; null is passed otherwise.
  const int32_t result = kit::PresenceNewUser(m_kit, account.nick.c_str(),
                                              reserveUniqueNick ? account.nick.c_str() : nullptr,
                                              account.email.c_str(), account.password.c_str(), account.extra.c_str(),
                                              &OnAccountCreated, this);
  if (result == kit::kPresenceNoError) return 1;
  Fail(CodeText(result));
  return 2;
}

void PresenceWrapper::OnAccountCreated(kit::PresenceKit*, int32_t result, int32_t /*profile*/, void* self) {
  auto* wrapper = static_cast<PresenceWrapper*>(self);
  LocableGuard hold(*wrapper);
  if (wrapper->m_state != kCreatingAccount) return;
  if (result != kit::kPresenceNoError) {
    wrapper->FailFatal(CodeText(result));
    return;
  }
  // Creating an account does not log in. CanStart accepts this state, so Login can follow
  // directly.
  wrapper->m_state = kAccountCreated;
}

bool PresenceWrapper::IsConnected() const { return GetState() == kConnected; }
bool PresenceWrapper::HasNicks() const { return GetState() == kNicksReceived; }
bool PresenceWrapper::IsAccountCreated() const { return GetState() == kAccountCreated; }

void PresenceWrapper::Disconnect() {
  LocableGuard hold(*this);
  if (m_kit == nullptr) return;
  // Must come before the state changes: SetStatus sends to the service only while kConnected.
  SetStatus(0, nullptr, nullptr);
  m_ticket.clear();
  m_profileId = 0;
  m_buddies.clear();
  kit::PresenceDisconnect(m_kit);
  // Overrides whatever state was there, including an error SetStatus has just raised. This makes
  // Disconnect the way out of kFatalError when a kit exists.
  m_state = kDisconnected;
}

int32_t PresenceWrapper::GetProfileId() const {
  LocableGuard hold(const_cast<PresenceWrapper&>(*this));
  return m_profileId;
}

// The pointer leads into the member, so the caller must hold the lock for as long as it reads the
// text. Null means not locked or no ticket.
const kv::kvString* PresenceWrapper::GetLoginTicket() const {
  if (!IsLockedByCaller() || m_ticket.empty()) return nullptr;
  return &m_ticket;
}

std::vector<kv::kvString> PresenceWrapper::GetNickList() const {
  LocableGuard hold(const_cast<PresenceWrapper&>(*this));
  return m_nicks;
}

std::vector<kv::kvString> PresenceWrapper::GetUniqueNickList() const {
  LocableGuard hold(const_cast<PresenceWrapper&>(*this));
  return m_uniqueNicks;
}

// ----- the error notice --------------------------------------------------------------------------

void PresenceWrapper::OnError(kit::PresenceKit*, const kit::PresenceNotice& notice, void* self) {
  auto* wrapper = static_cast<PresenceWrapper*>(self);
  LocableGuard hold(*wrapper);
  // The service's own error string is not shown: it is outside text of unknown content.
  const bool told = !wrapper->HasError() && wrapper->m_state != kIdle && wrapper->m_kit != nullptr;
  if (told) wrapper->Fail(GameSpyGPErrorText(notice.result, notice.errorCode));
  // Applied even when the error was not told, so a fatal notice after an earlier kError still
  // blocks new operations.
  if (notice.fatal) wrapper->m_state = kFatalError;
}

void PresenceWrapper::OnIgnored(kit::PresenceKit*, const kit::PresenceNotice&, void*) {}

// ----- status ------------------------------------------------------------------------------------

void PresenceWrapper::CopyStatusText(char16_t (&buffer)[kStatusTextLength], const char16_t* text) {
  std::fill(std::begin(buffer), std::end(buffer), u'\0');
  if (text == nullptr) return;
  // Stops one short of the end, leaving the last zero as terminator. With a length of 4, "abcde"
  // would be kept as "abc".
  for (size_t i = 0; i + 1 < kStatusTextLength && text[i] != u'\0'; ++i) buffer[i] = text[i];
}

// Without a connection the values are only stored and the answer is still 3. If the service
// refuses them, both texts are emptied and m_status keeps its previous value.
int32_t PresenceWrapper::SetStatus(int32_t status, const char16_t* text, const char16_t* location) {
  LocableGuard hold(*this);
  CopyStatusText(m_statusText, text);
  CopyStatusText(m_locationText, location);
  if (m_state == kConnected) {
    const int32_t result = kit::PresenceSetStatus(m_kit, status, m_statusText, m_locationText);
    if (result != kit::kPresenceNoError) {
      CopyStatusText(m_statusText, nullptr);
      CopyStatusText(m_locationText, nullptr);
      Fail(CodeText(result));
      return 2;
    }
  }
  m_status = status;
  return 3;
}

int32_t PresenceWrapper::GetStatus() const {
  LocableGuard hold(const_cast<PresenceWrapper&>(*this));
  return m_status;
}

kv::kvString PresenceWrapper::GetStatusText() const {
  LocableGuard hold(const_cast<PresenceWrapper&>(*this));
  return kv::kvString(m_statusText);
}

kv::kvString PresenceWrapper::GetLocationText() const {
  LocableGuard hold(const_cast<PresenceWrapper&>(*this));
  return kv::kvString(m_locationText);
}

// ----- events ------------------------------------------------------------------------------------

void PresenceWrapper::Post(Event event, int32_t profileId) {
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  // Profile 0 stands for no profile here, the value Disconnect also stores, so no event goes out
  // for it.
  if (events == nullptr || m_events[event] == -1 || profileId == 0) return;
  kv::kvDataStorage payload;
  payload.SetInt(u"profile", profileId);
  events->PostEvent(m_events[event], GetEventerId(), payload.Data(), payload.ByteSize());
}

void PresenceWrapper::PostMessage(int32_t profileId, const kv::kvString& text) {
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  if (events == nullptr || m_events[kBuddyMessage] == -1 || profileId == 0 || text.empty()) return;
  kv::kvDataStorage payload;
  payload.SetInt(u"profile", profileId);
  payload.Set(u"message", text.c_str());
  // Drawn anew for each message from 1 up to the largest int32_t, so it is never 0 or negative.
  payload.SetInt(u"uid", m_uids.NextInRange(1, 2147483647));
  events->PostEvent(m_events[kBuddyMessage], GetEventerId(), payload.Data(), payload.ByteSize());
}

}  // namespace gs
