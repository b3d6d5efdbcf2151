#pragma once
// The game server's answers to the four handshake requests, as plain functions over the client
// slots and the game info, so that the server's OnHandshake only sends what they build.
// The requester is always its session, never an id it sends: a session binds at most one slot,
// and "get_scenario" and "client_ready" act only on the slot bound to the requesting session.
// Rules: logic thread only; the slots and the game info belong to the caller.
#include <cstdint>
#include <list>

#include "logic/Lockstep/GameInfo.h"
#include "logic/Lockstep/Handshake.h"

namespace logic::protocol {

using ClientSlots = std::list<GameClientInfo>;

// The state word of a slot whose client has reported ready.
inline constexpr uint32_t kClientReadyState = 0x20;

// Builds in `answer` the response to the request (a record's text) that `session` sent:
//  "join" binds the first free slot whose uid equals "client_uid" (refusals: "Wrong Game version",
//    "Client UID required", "No free client slots more", the last also for a session that holds
//    a slot already);
//  "lobby_info" names the owner's uid of every combatant ("combatant%d");
//  "get_scenario" gives the scenario, the game time, the requester's "own_combatants" and every
//    combatant's mode, race and difficulty;
//  "client_ready" sets the slot's state word to kClientReadyState and logs
//    "GameServer:: client #%d ready";
//  anything else is refused with "I hate you".
// "get_scenario" and "client_ready" answer "Invalid ClientID" unless "client_id" names the slot
// bound to the session.
void AnswerHandshake(const kv::kvDataStorage& request, int32_t session, ClientSlots& slots, const GameInfo& game,
                     Handshake& answer);

// True when every slot has a session (the server then stops waiting for connections).
bool AllSlotsBound(const ClientSlots& slots);

}  // namespace logic::protocol
