#pragma once
// IMContactId: who a messenger contact is, the pair {kind, id} of two texts; equal when both texts
// are equal (case-sensitive). Kinds: "GS" online profiles, "SB" server-browser (LAN) copies, "G" the
// game chat's two pseudo-contacts, "UNKN" nobody. The builders make the ids the providers and
// protocols agree on, so that one person seen by two services becomes one buddy.
// Rules: main thread only (the group-room lookup takes the online engine's and the peer
// wrapper's locks itself).
#include <cstdint>

#include "zorez/Text/kvString.h"

struct IMContactId {
  kv::kvString kind;
  kv::kvString id;

  bool operator==(const IMContactId& other) const = default;
};

// The game chat to every player of the current game.
inline const IMContactId kIMAllPlayersId{u"G", u"4609"};
// The game chat to the own team.
inline const IMContactId kIMOwnTeamId{u"G", u"4610"};
// No particular contact: a message addressed to it is a private message to the local user.
inline const IMContactId kIMNobodyId{u"UNKN", u"nobody"};

// {"GS", profile as a signed decimal} (the presence service's form).
IMContactId MakeProfileContactId(int32_t profile);
// {"GS", profile as an unsigned decimal} (the peer chat's form; differs from the above at 2^31 and
// up, so such a person stays two buddies).
IMContactId MakePeerContactId(uint32_t profile);
// {"GS", the profile of the group-room player of that nick, 0 when there is none, unsigned}.
IMContactId MakePeerContactIdByNick(const char16_t* nick);
// {"SB", the server-browser key unchanged}.
IMContactId MakeServerContactId(const kv::kvString& key);
