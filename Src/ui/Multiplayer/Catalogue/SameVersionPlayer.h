#pragma once
// IsSameVersionPlayer: whether another player runs this very version of the program, so that a
// room, a chat partner or a listed player can be offered. The local player (the online engine's
// unique id) always does; anybody else only when the "APPV" key he publishes in the group room
// equals the own application version text exactly. An empty nick, no engine, no peer wrapper or
// no such key: false.
// Rules: any thread; takes the online engine's lock, then the peer wrapper's.
#include "zorez/Text/kvString.h"

bool IsSameVersionPlayer(const kv::kvString& nick);
