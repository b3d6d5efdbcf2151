#pragma once
// Typed hint texts: a window hint that begins with "#" carries key/value data (one "key=value"
// a line) whose key "type" names the hint window that shows it: "rank", "profile" or "award"
// (compared exactly). The makers below write the texts of the controls that carry such hints;
// every value is escaped as the key/value store escapes values ("=", line breaks and "%"), so a
// name or a description from the statistics server cannot end its line early or add a key.
// Rules: any thread; pure text work.
#include <cstdint>

#include "zorez/Text/kvDataStorage.h"
#include "zorez/Text/kvString.h"

namespace inet_hint {

inline constexpr const char16_t* kTypeKey = u"type";
inline constexpr const char16_t* kRank = u"rank";
inline constexpr const char16_t* kProfile = u"profile";
inline constexpr const char16_t* kAward = u"award";

// "#type=rank\nimage=%s\nname=%s\nexp=%d"
kv::kvString RankHint(const kv::kvString& smallImage, const kv::kvString& name, int32_t experience);
// "#type=profile\nnick=%s\nProfileID=%d"
kv::kvString ProfileHint(const kv::kvString& nick, int32_t profileId);
// "#type=award\nimage=%s\ntitle=%s\nawarded=%s\ndesc=%s"
kv::kvString AwardHint(const kv::kvString& bigImage, const kv::kvString& title, const kv::kvString& awarded,
                       const kv::kvString& description);

// The data of a typed hint text (the text after the "#"); false for a null text or one that does
// not begin with "#".
bool ReadTypedHint(const char16_t* text, kv::kvDataStorage& data);
// Whether the data holds the key (an empty value counts).
bool HasKey(const kv::kvDataStorage& data, const char16_t* key);

}  // namespace inet_hint
