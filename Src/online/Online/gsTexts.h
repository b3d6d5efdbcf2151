#pragma once
// The online code's pure texts and checks: the nickname rule shared by the LAN page and the
// lobby, the names of the hosted-game statuses published in the query-and-report keys, and the
// message keys of the service availability check's answers.
// Rules: any thread; no state.
#include <cstdint>

#include "zorez/Text/kvString.h"

namespace gs {

// Longest nickname kept, and the fewest characters a nickname needs.
inline constexpr int32_t kNickMaxLength = 20;
inline constexpr int32_t kNickMinLength = 4;

// In place: drops the leading characters of "@+:#0123456789", every character outside 34..126
// and every backslash, then cuts the text to 20 characters. True when at least 4 remain.
bool NormalizeNick(kv::kvString& nick);
// True when normalising a copy succeeds and leaves it equal to the nickname.
bool IsNickValid(const kv::kvString& nick);

// 0 "browse", 1 "openwaiting", 2 "client_waiting", 3 "closedplaying", 4 "client_playing"; the
// empty text for any other index.
const char16_t* GetHostStatusName(int32_t index);

// The availability check's answers.
inline constexpr int32_t kAvailabilityWaiting = 0;
inline constexpr int32_t kAvailabilityAvailable = 1;
inline constexpr int32_t kAvailabilityUnavailable = 2;
inline constexpr int32_t kAvailabilityTemporarilyUnavailable = 3;
// The message key of an availability answer; "MSG_GAMESPY_UNKNOWN_ERROR_WITH_CODE" (a format for
// the code) for an answer outside 0..3.
const char16_t* GetAvailabilityMessageKey(int32_t result);

}  // namespace gs
