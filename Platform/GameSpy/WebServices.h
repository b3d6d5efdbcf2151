#pragma once
// The online kit's web-services part: the profile login to the authentication service, which
// hands back a login certificate and its private data as opaque blocks, and the certificate
// check. Without an installed service hub (tests only) every login answers
// kWebLoginNotAvailable at once; with one, the hub's presence face (platform/GameSpy/PresenceHub.h)
// answers it. Completions run inside WebServicesThink, which the online engine drives.
// Rules: any thread; a completion never runs under the kit's own lock. WebServicesCancel withdraws a
// pending login, whose completion then never runs. Passwords are handed over for the login's use
// only; neither the kit nor the hub keeps or logs them, nor the blocks.
#include <array>
#include <cstddef>
#include <cstdint>

namespace platform::gamespy {

inline constexpr size_t kWebCertificateSize = 980;
inline constexpr size_t kWebPrivateDataSize = 536;
using WebCertificate = std::array<uint8_t, kWebCertificateSize>;
using WebPrivateData = std::array<uint8_t, kWebPrivateDataSize>;

// Login results: 0 done, 1 the server could not start, 2 no such user, 3 a wrong password,
// 4 a bad profile, 5 the unique nick expired, 6 a database fault, 7 a server fault; the kit's
// own: 100 the HTTP exchange failed ... 106 the service is not available.
inline constexpr int32_t kWebLoginSuccess = 0;
inline constexpr int32_t kWebLoginUserNotFound = 2;
inline constexpr int32_t kWebLoginInvalidPassword = 3;
inline constexpr int32_t kWebLoginHttpError = 100;
inline constexpr int32_t kWebLoginInvalidParameters = 105;
inline constexpr int32_t kWebLoginNotAvailable = 106;

struct WebLoginReply {
  int32_t loginResult = 0;
  int32_t responseCode = 0;
  WebCertificate certificate{};
  WebPrivateData privateData{};
};
using WebLoginCallback = void (*)(int32_t httpResult, const WebLoginReply& reply, void* context);
// A pending login, 0 for none.
using WebLoginId = uint32_t;

// Starts a profile login: kWebLoginSuccess with `id` set, or a refusal at once (no completion).
int32_t WebServicesLogin(int32_t partner, int32_t nameSpace, const char16_t* nick, const char16_t* email,
                         const char16_t* password, const char16_t* extra, WebLoginCallback done, void* context,
                         WebLoginId* id);
void WebServicesCancel(WebLoginId id);
// Runs the completions of the logins the service answered.
void WebServicesThink();
// 1 when the service issued the certificate, else 0.
int32_t WebServicesCheckCertificate(const WebCertificate& certificate);

}  // namespace platform::gamespy
