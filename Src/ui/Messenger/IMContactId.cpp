/*
 * Builds contact ids by pairing a fixed kind with a formatted number or the given key.
 */
#include "ui/Messenger/IMContactId.h"

#include "ui/Messenger/IMGroupRoomLookup.h"

IMContactId MakeProfileContactId(int32_t profile) { return {u"GS", kv::kvString::Format(u"%d", profile)}; }

// The bits of -1 give "4294967295" here but "-1" in MakeProfileContactId.
IMContactId MakePeerContactId(uint32_t profile) { return {u"GS", kv::kvString::Format(u"%u", profile)}; }

IMContactId MakePeerContactIdByNick(const char16_t* nick) {
  return MakePeerContactId(static_cast<uint32_t>(FindGroupRoomProfileByNick(nick)));
}

IMContactId MakeServerContactId(const kv::kvString& key) { return {u"SB", key}; }
