#pragma once
// ResolveHostURI: the transport address of the host a name stands for, in the online engine's
// mode. On the LAN the name is a listed copy's unique id: "udp" to the address the server browser
// saw its answer come from. On the Internet it is a player's nick: the player's "STID" key in the
// group room first ("steam" to that id), otherwise the staging room listed under that name, whose
// public address the peer wrapper gives ("udp", "natneg" when the host is behind NAT).
// Rules: any thread; takes the online engine's lock, then the wrapper's, and releases both before
// it returns.
#include <cstdint>

#include "zorez/Text/kvString.h"

class TransportURI;

// 3 when the address was filled in, 1 while the listed host's game port is not known yet, 2 when
// it cannot be: no name, no address object, no engine, another mode or nothing found.
int32_t ResolveHostURI(const char16_t* name, TransportURI* address);
