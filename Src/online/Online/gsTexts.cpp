/*
 * Filters nicknames and turns small integers into fixed texts. Validation runs the normaliser on a
 * copy and compares, so both follow one rule, and the two lookups return pointers to literals,
 * which are never null and need no freeing.
 */
#include "online/Online/gsTexts.h"

#include <string_view>
#include <utility>

namespace gs {

namespace {

constexpr std::u16string_view kLeadingRefused = u"@+:#0123456789";

// Starting at 34 shuts out the space (32) and the exclamation mark (33).
bool Kept(char16_t c) { return c >= 34 && c <= 126 && c != u'\\'; }

}  // namespace

bool NormalizeNick(kv::kvString& nick) {
  std::u16string kept;
  bool leading = true;
  for (const char16_t c : nick) {
    // Refused leading characters go while nothing has been kept, also after a dropped one.
    if (!Kept(c)) continue;
    // For "#1 Bob_7" the "#", "1" and space go, "B" ends the leading part, and the later "7"
    // stays: "Bob_7", five characters, enough.
    if (leading && kLeadingRefused.find(c) != std::u16string_view::npos) continue;
    leading = false;
    kept.push_back(c);
  }
  if (kept.size() > static_cast<size_t>(kNickMaxLength)) kept.resize(kNickMaxLength);
  const bool enough = kept.size() >= static_cast<size_t>(kNickMinLength);
  // The nickname is rewritten even when the result is too short.
  nick = kv::kvString(std::move(kept));
  return enough;
}

bool IsNickValid(const kv::kvString& nick) {
  kv::kvString copy = nick;
  return NormalizeNick(copy) && copy == nick;
}

const char16_t* GetHostStatusName(int32_t index) {
  static constexpr const char16_t* kNames[] = {u"browse", u"openwaiting", u"client_waiting", u"closedplaying",
                                               u"client_playing"};
  return index >= 0 && index < 5 ? kNames[index] : u"";
}

const char16_t* GetAvailabilityMessageKey(int32_t result) {
  switch (result) {
    case kAvailabilityWaiting:
      return u"MSG_GAMESPY_GSIACWaiting";
    case kAvailabilityAvailable:
      return u"MSG_GAMESPY_GSIACAvailable";
    case kAvailabilityUnavailable:
      return u"MSG_GAMESPY_GSIACUnavailable";
    case kAvailabilityTemporarilyUnavailable:
      return u"MSG_GAMESPY_GSIACTemporarilyUnavailable";
    default:
      return u"MSG_GAMESPY_UNKNOWN_ERROR_WITH_CODE";
  }
}

}  // namespace gs
