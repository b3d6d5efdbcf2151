#pragma once
// The game server's answers to the four handshake requests, as plain functions over the client
// slots and the game info, so that the server's OnHandshake only sends what they build.
// The requester is always its session, never an id it sends: a session binds at most one slot,
// and "get_scenario", "lobby_info" and "client_ready" act only on the slot bound to the requesting
// session. A uid is what a session joins with, so no answer names another client's uid, and the
// first slot, the host's (the game mode gives the host's client the first client's uid), binds
// only a session on the local route.
// Rules: logic thread only; the slots and the game info belong to the caller.
#include <cstdint>
#include <list>

#include "logic/Lockstep/GameInfo.h"
#include "logic/Lockstep/Handshake.h"

namespace logic::protocol {

using ClientSlots = std::list<GameClientInfo>;

// The state word of a slot whose client has reported ready.
inline constexpr uint32_t kClientReadyState = 0x20;
// The bits of the client's phases 1, 2 and 3 in its slot's state word (3 clears 2).
inline constexpr uint32_t kClientStartedState = 0x40;
inline constexpr uint32_t kClientLoadedState = 0x80;
inline constexpr uint32_t kClientStartReadyState = 0x100;

// The report a slot in the state takes next, each once and in this order: 0 for "client_ready",
// then the client's phases 1, 2 and 3; -1 once all have come. A report out of turn would start
// the battle again or stop its clock for everyone.
int32_t NextReport(uint32_t state);

// Builds in `answer` the response to the request (a record's text) that `session` sent; localRoute
// tells whether that session came over the local route:
//  "join" binds the first free slot whose uid equals "client_uid", the first slot only for a
//    session on the local route (refusals: "Wrong Game version", "Client UID required", "No free
//    client slots more", the last also for a session that holds a slot already);
//  "lobby_info" names the requester's uid for each of its own combatants ("combatant%d"), and
//    "Invalid ClientID" for a session without a slot;
//  "get_scenario" gives the scenario, the game time, the requester's "own_combatants" and every
//    combatant's mode, race and difficulty;
//  "client_ready", the slot's first report only, sets the slot's state word to kClientReadyState
//    and logs "GameServer:: client #%d ready"; later it is refused with "Client already ready";
//  anything else is refused with "I hate you".
// "get_scenario" and "client_ready" answer "Invalid ClientID" unless "client_id" names the slot
// bound to the session.
// Returns the text of the record the server writes for a refusal by the sender rule (the host's
// slot from another route, the lobby without a slot, a second "client_ready"); empty otherwise.
kv::kvString AnswerHandshake(const kv::kvDataStorage& request, int32_t session, bool localRoute, ClientSlots& slots,
                             const GameInfo& game, Handshake& answer);

// True when every slot has a session (the server then stops waiting for connections).
bool AllSlotsBound(const ClientSlots& slots);

}  // namespace logic::protocol
