#pragma once
// What the game plug-ins (Internet and LAN) share: the all-players and own-team pseudo-contacts
// their providers list, the receiver a received line's target names, and the contact's team mark.
// Rules: main thread only.
#include <cstdint>

#include "ui/Messenger/IMContact.h"
#include "ui/Messenger/IMContactId.h"

class IMProvider;

// The all-players (or own-team) contact of the provider: its pseudo-identity, marked, online.
IMContact MakeGameChatContact(IMProvider* provider, bool all);
// {"G","4609"} for "all", {"G","4610"} for "myteam", null for any other target.
const IMContactId* GameChatReceiver(const char16_t* target);
// Marks a contact of the local player's team with that team; the others stay unmarked.
void MarkOwnTeam(IMContact& contact, int32_t team, int32_t myTeam);
