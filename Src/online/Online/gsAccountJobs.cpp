/*
 * Supplies the steps that differ between the account jobs: the request that starts the work, the
 * state that means it is finished, and what happens at the end. The base class passes the stored
 * account and flag to the request, and End closes the connection where the job asks for it.
 */
#include "online/Online/gsAccountJobs.h"

#include "online/Online/gsEngine.h"
#include "online/Online/gsPresenceWrapper.h"

namespace gs {

void JobPresenceAccount::End(PresenceWrapper& presence, bool success) {
  if (success) OnSuccess(presence);
  // A failure disconnects whatever the flag says; OnSuccess has run before this, while the wrapper
  // is still connected.
  if (!success || m_disconnectOnSuccess) presence.Disconnect();
}

int32_t JobGPLogin::Request(PresenceWrapper& presence, const LoginInfo& account, bool flag) {
  return presence.Login(account, flag);
}

bool JobGPLogin::IsDone(PresenceWrapper& presence) { return presence.IsConnected(); }

void JobGetLoginTicket::OnSuccess(PresenceWrapper& presence) {
  const kv::kvString* ticket = presence.GetLoginTicket();
  // Without a ticket the engine receives an empty string.
  if (Engine* engine = Engine::Instance()) engine->SetLoginTicket(ticket != nullptr ? *ticket : kv::kvString());
}

int32_t JobGetNicks::Request(PresenceWrapper& presence, const LoginInfo& account, bool) {
  return presence.GetNicks(account);
}

bool JobGetNicks::IsDone(PresenceWrapper& presence) { return presence.HasNicks(); }

int32_t JobCreateAccount::Request(PresenceWrapper& presence, const LoginInfo& account, bool flag) {
  return presence.CreateAccount(account, flag);
}

bool JobCreateAccount::IsDone(PresenceWrapper& presence) { return presence.IsAccountCreated(); }

}  // namespace gs
