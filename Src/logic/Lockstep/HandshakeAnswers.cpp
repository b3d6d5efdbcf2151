/*
 * Decides what each handshake request gets, reading and changing the caller's slot list directly.
 * AnswerHandshake picks a handler by the request's name; the handler fills the answer for the
 * client and may return a separate text for the server's own record. A join binds a session to a
 * slot, and the later requests find their slot through that binding. The slot's state word then
 * orders the reports: "client_ready" sets it, and NextReport derives from it what may come next.
 */
#include "logic/Lockstep/HandshakeAnswers.h"

#include "app/Version/AppVersion.h"
#include "zorez/Log/kvLog.h"

namespace logic::protocol {

namespace {

constexpr const char16_t* kInvalidClient = u"Invalid ClientID";

// The slot bound to the session, null when it has none.
GameClientInfo* SlotOfSession(ClientSlots& slots, int32_t session) {
  // Free slots hold -1, so without the first test a lookup for session -1 would return a free slot
  // as if it were bound.
  for (GameClientInfo& slot : slots)
    if (slot.m_session != -1 && slot.m_session == session) return &slot;
  return nullptr;
}

// The slot the request's "client_id" names when the requesting session holds it; else null.
GameClientInfo* RequestingSlot(const kv::kvDataStorage& request, int32_t session, ClientSlots& slots) {
  // A missing "client_id" reads as -1. The id never selects a slot; it only has to agree with the
  // one the session holds.
  const int32_t id = request.GetInt(u"client_id", -1);
  GameClientInfo* slot = SlotOfSession(slots, session);
  return slot != nullptr && slot->m_ClientID == id ? slot : nullptr;
}

kv::kvString AnswerJoin(const kv::kvDataStorage& request, int32_t session, bool localRoute, ClientSlots& slots,
                        Handshake& answer) {
  const kv::kvString uid = request.Get(u"client_uid");
  const kv::kvString version = request.Get(u"game_version");
  if (version != GetAppVersionString()) {
    answer.MakeResponse(Handshake::kCodeRefused, u"Wrong Game version");
    return {};
  }
  if (uid.empty()) {
    answer.MakeResponse(Handshake::kCodeRefused, u"Client UID required");
    return {};
  }
  // Set ahead as the default: every return below that binds nothing leaves this refusal in place,
  // and a successful bind replaces it, since MakeResponse empties the record first.
  answer.MakeResponse(Handshake::kCodeNoFreeSlot, u"No free client slots more");
  if (session == -1 || SlotOfSession(slots, session) != nullptr) return {};
  for (GameClientInfo& slot : slots) {
    // Bound slots are passed over, so when two slots share a uid, the second session to join with
    // it gets the later one.
    if (slot.m_session != -1 || slot.m_uid != uid) continue;
    // The search ends here even if a later slot has the same uid. The client still reads only the
    // default refusal; the reason goes into the returned text.
    if (&slot == &slots.front() && !localRoute)
      return kv::kvString::Format(u"session %d is not on the local route and asked for the host's slot; refused",
                                  session);
    slot.m_session = session;
    answer.MakeResponse(Handshake::kCodeSuccess);
    answer.SetInt(u"client_id", slot.m_ClientID);
    return {};
  }
  return {};
}

kv::kvString AnswerLobbyInfo(int32_t session, ClientSlots& slots, Handshake& answer) {
  const GameClientInfo* requester = SlotOfSession(slots, session);
  if (requester == nullptr) {
    answer.MakeResponse(Handshake::kCodeRefused, kInvalidClient);
    return kv::kvString::Format(u"session %d holds no client slot and asked for the lobby; refused", session);
  }
  answer.MakeResponse(Handshake::kCodeSuccess);
  // A requester with uid "abc" and combatants 4 and 7 gets combatant4 and combatant7, both set to
  // "abc"; combatants of other slots are left out.
  for (const GameCombatantInfo& combatant : requester->m_Combataints)
    answer.Set(kv::kvString::Format(u"combatant%d", combatant.m_combatantID).c_str(), requester->m_uid.c_str());
  return {};
}

void AnswerGetScenario(const GameClientInfo& requester, const ClientSlots& slots, const GameInfo& game,
                       Handshake& answer) {
  answer.MakeResponse(Handshake::kCodeSuccess);
  answer.Set(u"scenario_name", game.m_sScenarioName.c_str());
  answer.SetInt(u"game_time", game.m_Time);
  kv::kvString own;
  // The list starts with a comma: combatants 2 and 5 give ",2,5", and a slot without combatants
  // gives an empty text.
  for (const GameCombatantInfo& combatant : requester.m_Combataints)
    own += kv::kvString::Format(u",%d", combatant.m_combatantID);
  answer.Set(u"own_combatants", own.c_str());
  for (const GameClientInfo& slot : slots) {
    for (const GameCombatantInfo& combatant : slot.m_Combataints) {
      const int32_t id = combatant.m_combatantID;
      answer.Set(kv::kvString::Format(u"combatant%d_mode", id).c_str(), combatant.m_mode.c_str());
      answer.Set(kv::kvString::Format(u"combatant%d_race", id).c_str(), combatant.m_race.c_str());
      answer.SetInt(kv::kvString::Format(u"combatant%d_difficulty", id).c_str(), combatant.m_difficulty);
    }
  }
}

kv::kvString AnswerClientReady(GameClientInfo& requester, Handshake& answer) {
  // Zero means that none of the four report bits is set; other bits in the state word do not count
  // as a report.
  if (NextReport(requester.m_State) != 0) {
    answer.MakeResponse(Handshake::kCodeRefused, u"Client already ready");
    return kv::kvString::Format(u"client %d reported ready again; refused", requester.m_ClientID);
  }
  answer.MakeResponse(Handshake::kCodeSuccess);
  // An assignment, not an OR: whatever other bits the slot had gathered before are dropped.
  requester.m_State = kClientReadyState;
  kv::kvLog::Message(u"GameServer:: client #%d ready", requester.m_ClientID);
  return {};
}

}  // namespace

int32_t NextReport(uint32_t state) {
  // Tested from the latest phase back, because earlier bits stay set. For example 0x20 gives 1,
  // 0x60 gives 2 and 0xE0 gives 3; after phase 3 has cleared the loaded bit, 0x160 gives -1.
  if ((state & kClientStartReadyState) != 0) return -1;
  if ((state & kClientLoadedState) != 0) return 3;
  if ((state & kClientStartedState) != 0) return 2;
  if ((state & kClientReadyState) != 0) return 1;
  return 0;
}

kv::kvString AnswerHandshake(const kv::kvDataStorage& request, int32_t session, bool localRoute, ClientSlots& slots,
                             const GameInfo& game, Handshake& answer) {
  const kv::kvString name = request.Get(u"_cmd", u">Empty<");
  if (name == u"join") return AnswerJoin(request, session, localRoute, slots, answer);
  if (name == u"lobby_info") return AnswerLobbyInfo(session, slots, answer);
  // These two share the check of "client_id" against the session's slot; "lobby_info" above goes
  // by the session alone.
  if (name == u"get_scenario" || name == u"client_ready") {
    GameClientInfo* requester = RequestingSlot(request, session, slots);
    if (requester == nullptr) answer.MakeResponse(Handshake::kCodeRefused, kInvalidClient);
    else if (name == u"get_scenario") AnswerGetScenario(*requester, slots, game, answer);
    else return AnswerClientReady(*requester, answer);
    return {};
  }
  answer.MakeResponse(Handshake::kCodeRefused, u"I hate you");
  return {};
}

bool AllSlotsBound(const ClientSlots& slots) {
  // An empty slot list counts as fully bound.
  for (const GameClientInfo& slot : slots)
    if (slot.m_session == -1) return false;
  return true;
}

}  // namespace logic::protocol
