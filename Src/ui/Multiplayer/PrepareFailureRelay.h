#pragma once
// The failure message of a match start: the peer command "PRF" whose parameter text carries
// {"reason" (0 cancelled, 1 failed), "uniqueid" (the player whose preparation ended)} as
// EncodeBase64Star of the UTF-16LE bytes of the key/value text, without its terminating zero.
// Rules: any thread. The parameter text comes from another player: it is decoded only when it
// can give at most kMaxFailureParamBytes bytes, into a buffer of that size, and read no further
// than the bytes decoded.
#include <cstdint>

#include "zorez/Text/kvString.h"

inline constexpr const char16_t* kFailureCommand = u"PRF";
// Reasons; a missing key, or a text too long to decode, reads as kFailureReasonUnknown.
inline constexpr int32_t kFailureReasonCanceled = 0;
inline constexpr int32_t kFailureReasonFailed = 1;
inline constexpr int32_t kFailureReasonUnknown = 2;
inline constexpr size_t kMaxFailureParamBytes = 512;

struct FailureParams {
  int32_t reason = kFailureReasonUnknown;
  kv::kvString uniqueId;
};

kv::kvString MakeFailureParams(int32_t reason, const kv::kvString& uniqueId);
FailureParams ParseFailureParams(const kv::kvString& params);

// Shows another player's cancelled (reason 0: "MSG_GAME_START_CANCELED_REMOTE") or failed (1:
// "MSG_GAME_START_FAILED_REMOTE") match start through the online engine's error text, the text's
// "%s" replaced by the player's display nick in the staging room (empty when not found). Nothing
// for the own unique id or another reason. Takes the engine's lock, then the peer wrapper's.
void ReportRemoteStartFailure(int32_t reason, const kv::kvString& uniqueId);
