// The Apply of the protocol commands that do more than forward to their receiver.
#include "app/Hooks/PauseRequests.h"
#include "logic/Core/RuleFlags.h"
#include "logic/Lockstep/GamePauseRequest.h"
#include "logic/Lockstep/HandshakeCommands.h"
#include "logic/Lockstep/StateCommands.h"
#include "logic/Scenario/ScEvent.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "zorez/Log/kvLog.h"

namespace logic::cmd::protocol {

void ServerHandshake::Apply(ServerParam& context) {
  if (context.server) context.server->OnHandshake(m_record.Text(), context);
}

void StartCombat::Apply(ClientParam& context) {
  kv::kvLog::Message(u"Done:");
  // The battle shows from here: the loading screen (which reads the status channel only) closes,
  // so that neither its lines nor its gauge stay over the battle, and its "effects" pause ends.
  kv::kvLog::MessageOn(kv::kLogChannelStatus, u"Close:");
  if (context.client) context.client->SetState(ClientPhase::Started);
}

void DoGamePause::Apply(ClientParam& context) {
  app::PauseRequests::RequestPause(m_kind, m_value);
  if (context.client == nullptr || (context.client->GetGameFeatures() & kRuleNetPauseEvents) == 0) return;
  ScenarioTracker* tracker = context.client->GetScenarioTracker();
  if (tracker == nullptr) return;
  const char16_t* name = app::PauseRequests::IsPaused()                         ? u"GAME_NET_SET_PAUSE"
                         : m_requester == context.client->GetClientID() ? u"GAME_NET_SET_PAUSE_LIMIT"
                                                                          : u"GAME_NET_RESET_PAUSE";
  auto* event = new ScEvent<11>(kv::kvString(name));
  event->combatantId = -2;
  event->alertType = 0;
  event->showTime = 10.0f;
  event->number = m_extra;
  tracker->postEvent(event);
}

}  // namespace logic::cmd::protocol
