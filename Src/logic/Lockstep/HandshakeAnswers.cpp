#include "logic/Lockstep/HandshakeAnswers.h"

#include "app/Version/AppVersion.h"
#include "zorez/Log/kvLog.h"

namespace logic::protocol {

namespace {

constexpr const char16_t* kInvalidClient = u"Invalid ClientID";

// The slot bound to the session, null when it has none.
GameClientInfo* SlotOfSession(ClientSlots& slots, int32_t session) {
  for (GameClientInfo& slot : slots)
    if (slot.m_session != -1 && slot.m_session == session) return &slot;
  return nullptr;
}

// The slot the request's "client_id" names when the requesting session holds it; else null.
GameClientInfo* RequestingSlot(const kv::kvDataStorage& request, int32_t session, ClientSlots& slots) {
  const int32_t id = request.GetInt(u"client_id", -1);
  GameClientInfo* slot = SlotOfSession(slots, session);
  return slot != nullptr && slot->m_ClientID == id ? slot : nullptr;
}

void AnswerJoin(const kv::kvDataStorage& request, int32_t session, ClientSlots& slots, Handshake& answer) {
  const kv::kvString uid = request.Get(u"client_uid");
  const kv::kvString version = request.Get(u"game_version");
  if (version != GetAppVersionString()) {
    answer.MakeResponse(Handshake::kCodeRefused, u"Wrong Game version");
    return;
  }
  if (uid.empty()) {
    answer.MakeResponse(Handshake::kCodeRefused, u"Client UID required");
    return;
  }
  if (session != -1 && SlotOfSession(slots, session) == nullptr) {
    for (GameClientInfo& slot : slots) {
      if (slot.m_session != -1 || slot.m_uid != uid) continue;
      slot.m_session = session;
      answer.MakeResponse(Handshake::kCodeSuccess);
      answer.SetInt(u"client_id", slot.m_ClientID);
      return;
    }
  }
  answer.MakeResponse(Handshake::kCodeNoFreeSlot, u"No free client slots more");
}

void AnswerLobbyInfo(const ClientSlots& slots, Handshake& answer) {
  answer.MakeResponse(Handshake::kCodeSuccess);
  for (const GameClientInfo& slot : slots)
    for (const GameCombatantInfo& combatant : slot.m_Combataints)
      answer.Set(kv::kvString::Format(u"combatant%d", combatant.m_combatantID).c_str(), slot.m_uid.c_str());
}

void AnswerGetScenario(const GameClientInfo& requester, const ClientSlots& slots, const GameInfo& game,
                       Handshake& answer) {
  answer.MakeResponse(Handshake::kCodeSuccess);
  answer.Set(u"scenario_name", game.m_sScenarioName.c_str());
  answer.SetInt(u"game_time", game.m_Time);
  kv::kvString own;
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

void AnswerClientReady(GameClientInfo& requester, Handshake& answer) {
  answer.MakeResponse(Handshake::kCodeSuccess);
  requester.m_State = kClientReadyState;
  kv::kvLog::Message(u"GameServer:: client #%d ready", requester.m_ClientID);
}

}  // namespace

void AnswerHandshake(const kv::kvDataStorage& request, int32_t session, ClientSlots& slots, const GameInfo& game,
                     Handshake& answer) {
  const kv::kvString name = request.Get(u"_cmd", u">Empty<");
  if (name == u"join") {
    AnswerJoin(request, session, slots, answer);
  } else if (name == u"lobby_info") {
    AnswerLobbyInfo(slots, answer);
  } else if (name == u"get_scenario" || name == u"client_ready") {
    GameClientInfo* requester = RequestingSlot(request, session, slots);
    if (requester == nullptr) answer.MakeResponse(Handshake::kCodeRefused, kInvalidClient);
    else if (name == u"get_scenario") AnswerGetScenario(*requester, slots, game, answer);
    else AnswerClientReady(*requester, answer);
  } else {
    answer.MakeResponse(Handshake::kCodeRefused, u"I hate you");
  }
}

bool AllSlotsBound(const ClientSlots& slots) {
  for (const GameClientInfo& slot : slots)
    if (slot.m_session == -1) return false;
  return true;
}

}  // namespace logic::protocol
