/*
 * Writes typed hints as lines of "key=value" behind a "#", and turns such a text back into a
 * key/value store. The makers pass texts through HexEncode and write numbers plainly, so a new
 * text field needs the same encoding.
 */
#include "ui/Multiplayer/TypedHintTexts.h"

namespace inet_hint {

kv::kvString RankHint(const kv::kvString& smallImage, const kv::kvString& name, int32_t experience) {
  return kv::kvString::Format(u"#%s=%s\nimage=%s\nname=%s\nexp=%d", kTypeKey, kRank,
                              kv::kvString::HexEncode(smallImage).c_str(), kv::kvString::HexEncode(name).c_str(),
                              experience);
}

kv::kvString ProfileHint(const kv::kvString& nick, int32_t profileId) {
  return kv::kvString::Format(u"#%s=%s\nnick=%s\nProfileID=%d", kTypeKey, kProfile,
                              kv::kvString::HexEncode(nick).c_str(), profileId);
}

kv::kvString AwardHint(const kv::kvString& bigImage, const kv::kvString& title, const kv::kvString& awarded,
                       const kv::kvString& description) {
  return kv::kvString::Format(u"#%s=%s\nimage=%s\ntitle=%s\nawarded=%s\ndesc=%s", kTypeKey, kAward,
                              kv::kvString::HexEncode(bigImage).c_str(), kv::kvString::HexEncode(title).c_str(),
                              kv::kvString::HexEncode(awarded).c_str(), kv::kvString::HexEncode(description).c_str());
}

bool ReadTypedHint(const char16_t* text, kv::kvDataStorage& data) {
  // An empty text fails here too, as its first character is the terminator. On false the caller's
  // data is left as it was.
  if (text == nullptr || text[0] != u'#') return false;
  data = kv::kvDataStorage(text + 1);
  return true;
}

bool HasKey(const kv::kvDataStorage& data, const char16_t* key) {
  // The line break and the "=" fence the key in, so a search for "name" does not match
  // "nickname=x".
  return data.Text().find(u"\n" + kv::kvString(key) + u"=") != kv::kvString::npos;
}

}  // namespace inet_hint
