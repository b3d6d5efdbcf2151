#pragma once
// Result codes of the HTTP transfer layer. The numbers are stable: they are stored in request
// records and compared by callers (the online code shows its own text for some of them), so the
// values follow the operating-system and internet-library codes the game was written against.
// 0 is success; every other value is a failure, except kIoPending, which means "not yet".
#include <cstdint>

namespace platform::http {

inline constexpr int32_t kOk = 0;
inline constexpr int32_t kErrorInvalidHandle = 6;
inline constexpr int32_t kErrorNotEnoughMemory = 8;
inline constexpr int32_t kErrorInvalidParameter = 87;
// A request that ran past its time-out (set by the HTTP client's watchdog, not by this layer).
inline constexpr int32_t kErrorTimedOut = 121;
// A response body larger than the client allows.
inline constexpr int32_t kErrorResponseTooLarge = 223;
// The operation goes on in the background; the status callback reports its completion.
inline constexpr int32_t kIoPending = 997;
// The connection or transfer took longer than the transfer layer's own limits.
inline constexpr int32_t kErrorTimeout = 12002;
inline constexpr int32_t kErrorInternal = 12004;
inline constexpr int32_t kErrorInvalidUrl = 12005;
inline constexpr int32_t kErrorUnrecognizedScheme = 12006;
inline constexpr int32_t kErrorNameNotResolved = 12007;
inline constexpr int32_t kErrorOperationCancelled = 12017;
inline constexpr int32_t kErrorIncorrectHandleState = 12019;
inline constexpr int32_t kErrorCannotConnect = 12029;
inline constexpr int32_t kErrorConnectionAborted = 12030;
inline constexpr int32_t kErrorConnectionReset = 12031;
inline constexpr int32_t kErrorCertificateInvalid = 12055;
inline constexpr int32_t kErrorHeaderNotFound = 12150;
inline constexpr int32_t kErrorInvalidServerResponse = 12152;
inline constexpr int32_t kErrorSecurityChannel = 12157;

}  // namespace platform::http
