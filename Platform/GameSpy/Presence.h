#pragma once
// The online kit's presence part: one connection of an account to the presence service (login by
// nick and e-mail or by unique nick, the login ticket, the nicks of an account, new accounts),
// the account's status, its buddies with their statuses, buddy requests, authorisations,
// revocations, the block list and buddy messages. The service itself no longer exists: without
// an installed service hub (platform/GameSpy/ServiceHub.h, tests only) every connect, nick lookup
// and account creation answers kPresenceNotAvailable at once and nothing leaves the machine; with
// one, the hub's presence face (platform/GameSpy/PresenceHub.h) is the server.
// Rules:
// - One thread at a time per object (the presence wrapper holds its lock around every call).
// - Callbacks (notices by index, and the completions of the calls that take one) run only inside
//   PresenceProcess of their object, in the order the hub raised them. A completion is given the
//   object and the context handed to its call.
// - PresenceDestroy is not called inside a callback of the object.
// - The profile cache file's path is recorded; the kit writes no file.
// - Passwords are handed over for the login's use only; the kit neither keeps nor logs them.
// - Texts are UTF-16; a null or empty text counts as missing.
#include <cstdint>
#include <string>
#include <vector>

namespace platform::gamespy {

class PresenceKit;

// Results of presence calls and completions: 0 done, 1 out of memory, 2 a bad argument, 3 a
// network failure, 4 the server refused, 5 another failure, 6 the service is not available.
inline constexpr int32_t kPresenceNoError = 0;
inline constexpr int32_t kPresenceMemoryError = 1;
inline constexpr int32_t kPresenceParameterError = 2;
inline constexpr int32_t kPresenceNetworkError = 3;
inline constexpr int32_t kPresenceServerError = 4;
inline constexpr int32_t kPresenceMiscError = 5;
inline constexpr int32_t kPresenceNotAvailable = 6;

// The notices' indexes (PresenceSetCallback): 0 error, 1 buddy request, 2 buddy status, 3 buddy
// message, 4..6 notices the wrapper does not use, 7 buddy authorised, 8 buddy revoked.
inline constexpr int32_t kPresenceNoticeError = 0;
inline constexpr int32_t kPresenceNoticeRequest = 1;
inline constexpr int32_t kPresenceNoticeStatus = 2;
inline constexpr int32_t kPresenceNoticeMessage = 3;
inline constexpr int32_t kPresenceNoticeAuthorised = 7;
inline constexpr int32_t kPresenceNoticeRevoked = 8;
inline constexpr int32_t kPresenceNoticeCount = 9;

// The longest login ticket the service hands out, and the longest texts it takes.
inline constexpr size_t kPresenceTicketLength = 24;
inline constexpr size_t kPresenceNickMaxLength = 30;
inline constexpr size_t kPresenceUniqueNickMaxLength = 20;
inline constexpr size_t kPresenceEmailMaxLength = 50;
inline constexpr size_t kPresencePasswordMaxLength = 30;

// One notice. Error: result, errorCode, text, fatal. Request: profile, time, text (the reason).
// Status: profile, time, index (the buddy's place in the account's list). Message: profile, time,
// text. Authorised and revoked: profile, time.
struct PresenceNotice {
  int32_t profile = 0;
  int32_t time = 0;
  int32_t index = 0;
  int32_t result = 0;
  int32_t errorCode = 0;
  bool fatal = false;
  const char16_t* text = nullptr;
};
using PresenceNoticeCallback = void (*)(PresenceKit* kit, const PresenceNotice& notice, void* context);

struct PresenceNickEntry {
  std::u16string nick;
  std::u16string uniqueNick;
};
using PresenceConnectCallback = void (*)(PresenceKit* kit, int32_t result, int32_t profile, void* context);
using PresenceNicksCallback = void (*)(PresenceKit* kit, int32_t result, const std::vector<PresenceNickEntry>& entries,
                                       void* context);
using PresenceNewUserCallback = void (*)(PresenceKit* kit, int32_t result, int32_t profile, void* context);
using PresenceInfoCallback = void (*)(PresenceKit* kit, int32_t result, int32_t profile, const char16_t* nick,
                                      const char16_t* uniqueNick, void* context);

// The object (product id, namespace id, partner code): kPresenceNoError with the object, else a
// failure and no object.
int32_t PresenceInitialize(PresenceKit** kit, int32_t product, int32_t nameSpace, int32_t partner);
void PresenceDestroy(PresenceKit* kit);
void PresenceSetCallback(PresenceKit* kit, int32_t index, PresenceNoticeCallback callback, void* context);
void PresenceSetProfileCacheFile(PresenceKit* kit, const char16_t* path);
std::u16string PresenceGetProfileCacheFile(const PresenceKit* kit);
// Runs the callbacks the service raised for the object.
void PresenceProcess(PresenceKit* kit);

// Logins; each answers at once (a refusal, or kPresenceNoError with the completion to come).
int32_t PresenceConnect(PresenceKit* kit, const char16_t* nick, const char16_t* email, const char16_t* password,
                        PresenceConnectCallback done, void* context);
int32_t PresenceConnectUniqueNick(PresenceKit* kit, const char16_t* uniqueNick, const char16_t* password,
                                  PresenceConnectCallback done, void* context);
// The connected account's ticket (narrow text).
int32_t PresenceGetLoginTicket(PresenceKit* kit, std::string* ticket);
int32_t PresenceGetUserNicks(PresenceKit* kit, const char16_t* email, const char16_t* password,
                             PresenceNicksCallback done, void* context);
// A null unique nick reserves none.
int32_t PresenceNewUser(PresenceKit* kit, const char16_t* nick, const char16_t* uniqueNick, const char16_t* email,
                        const char16_t* password, const char16_t* extra, PresenceNewUserCallback done, void* context);
void PresenceDisconnect(PresenceKit* kit);

// The connected account's status and buddies.
int32_t PresenceSetStatus(PresenceKit* kit, int32_t status, const char16_t* text, const char16_t* location);
int32_t PresenceSendBuddyRequest(PresenceKit* kit, int32_t profile, const char16_t* reason);
int32_t PresenceAuthorizeBuddy(PresenceKit* kit, int32_t profile);
int32_t PresenceDenyBuddy(PresenceKit* kit, int32_t profile);
int32_t PresenceDeleteBuddy(PresenceKit* kit, int32_t profile);
int32_t PresenceRevokeBuddy(PresenceKit* kit, int32_t profile);
int32_t PresenceSendBuddyMessage(PresenceKit* kit, int32_t profile, const char16_t* text);
int32_t PresenceGetBuddyStatus(PresenceKit* kit, int32_t index, int32_t* status);
int32_t PresenceGetInfo(PresenceKit* kit, int32_t profile, PresenceInfoCallback done, void* context);
bool PresenceIsBuddy(PresenceKit* kit, int32_t profile);
bool PresenceIsBlocked(PresenceKit* kit, int32_t profile);
int32_t PresenceAddToBlockedList(PresenceKit* kit, int32_t profile);
int32_t PresenceRemoveFromBlockedList(PresenceKit* kit, int32_t profile);

}  // namespace platform::gamespy
