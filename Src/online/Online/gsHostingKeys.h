#pragma once
// The keys a hosted game publishes through the query-and-report protocol (and the browser reads
// back), and the names of a hosted game's status. Eleven keys, all server keys (kind 0): ids below
// 50 are the protocol's reserved keys, whose names the kit knows; 50 and up are the game's own,
// which RegisterCustomQRKeys gives the kit once per process.
// Rules: any thread; the registration happens once however many threads ask.
#include <cstdint>
#include <vector>

#include "zorez/Text/kvString.h"

namespace gs {

inline constexpr int32_t kQRKeyCount = 11;
// The rows of the table, in order.
enum QRKeyRow : int32_t {
  kQRRowNick = 0,     // "DUZ_KEY_NICK"
  kQRRowHostPort,     // "hostport"
  kQRRowStatus,       // "gamemode": a host status name
  kQRRowMap,          // "mapname"
  kQRRowHostId,       // "DUZ_KEY_HOSTID"
  kQRRowUniqueId,     // "DUZ_KEY_UNIQUEID"
  kQRRowStageId,      // "DUZ_KEY_STAGEID"
  kQRRowGameName,     // "gamename"
  kQRRowPlayers,      // "numplayers"
  kQRRowMaxPlayers,   // "maxplayers"
  kQRRowVersion,      // "gamever"
};
// Kinds: 0 server keys, 1 player keys, 2 team keys; GetQRKeyIds takes 3 for every kind.
inline constexpr int32_t kQRKeyKindAll = 3;

// The row's kind; 0 outside 0..10.
int32_t GetQRKeyType(int32_t index);
// The row's key id; 50 outside 0..10.
int32_t GetQRKeyId(int32_t index);
// The first row with that key id; 11 when none has it.
int32_t FindQRKeyIndex(int32_t keyId);
// The key's name (the kit's for a reserved id); outside 0..10 the name of id 50.
kv::kvString GetQRKeyName(int32_t index);
// Gives the kit the game's own keys (ids 50..53) the first time; true for the call that did.
bool RegisterCustomQRKeys();
// Appends the key ids of the rows of a kind (every row for kind 3), in table order.
void GetQRKeyIds(int32_t kind, std::vector<uint8_t>& ids);
// The status index of a name (exact, case-sensitive); 0 ("browse") for any other text. The names
// themselves: GetHostStatusName (online/Services/gsTexts.h).
int32_t GetHostStatusIndex(const char16_t* name);

}  // namespace gs
