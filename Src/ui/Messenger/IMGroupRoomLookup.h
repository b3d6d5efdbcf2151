#pragma once
// The one lookup of a group-room player's profile by nick, shared by the contact id builder and
// the peer chat plug-ins.
// Rules: main thread; takes the online engine's lock, then the peer wrapper's, and releases both.
#include <cstdint>

// The profile id of the group-room player with exactly that nick; 0 without an online engine,
// a peer wrapper, a nick or such a player.
int32_t FindGroupRoomProfileByNick(const char16_t* nick);
