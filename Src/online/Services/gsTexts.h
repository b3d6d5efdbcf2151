#pragma once
// The online code's texts and checks that hold no state: the nickname rule shared by the LAN page,
// the lobby and the account pages, the names of the hosted-game statuses published in the
// query-and-report keys, the texts shown for the result and error codes of the online services,
// and the comparison of another copy's version text with ours.
// - Code texts: each code table maps a code to a localisation key and answers the key's localised
//   text; a code outside the table (negative codes included) answers the localised
//   "MSG_GAMESPY_UNKNOWN_ERROR_WITH_CODE" with the code filled in (a text that is not a format
//   for one integer is logged and shown with the code after it).
// - The texts are built anew on every call, in the language the tables hold at the time.
// Rules: any thread (the localisation tables hold their own lock); no state.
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

// The web-services login's result code of a failed HTTP exchange: its text has no response part.
inline constexpr int32_t kWSLoginHttpError = 100;

}  // namespace gs

// The code tables (see above).
// The availability check of the title: 0 waiting, 1 available, 2 unavailable, 3 temporarily so.
kv::kvString GameSpyAvailabilityMessageKey(int32_t code);
// The web-services login's result and response codes: 0..7 and 100..108.
kv::kvString GameSpyWSLoginMessageKey(int32_t code);
// The result of a call into the presence service: 0..5.
kv::kvString GameSpyGPResultMessageKey(int32_t code);
// The presence service's error codes, in blocks of 256 (the block's first code names the
// operation, the following ones its failures).
kv::kvString GameSpyGPErrorMessageKey(int32_t code);
// Failures of the connection to the peer chat service: 0..2.
kv::kvString GameSpyPeerMessageKey(int32_t code);
// Results of joining a peer room: 0..7 and 9.
kv::kvString GameSpyPeerJoinMessageKey(int32_t code);

// The outcome of a web-services login: the localised "MSG_GAMESPY_SUCCESSFUL" when all three
// codes are 0; otherwise "<MSG_GAMESPY_LOGIN_ERROR>: <text of the result code>", followed, unless
// the result code is the HTTP error, by "\n<MSG_GAMESPY_RESPONSE>: <text of the response code>".
kv::kvString GameSpyWSLoginResultText(int32_t httpResult, int32_t loginResult, int32_t responseCode);
// A presence error: "<text of the result code>: <text of the error code>".
kv::kvString GameSpyGPErrorText(int32_t result, int32_t error);

// True when the text is GetAppVersionString exactly (same characters, case included).
bool IsSameAppVersion(const kv::kvString& text);
