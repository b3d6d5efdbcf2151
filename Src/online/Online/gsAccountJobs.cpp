#include "online/Online/gsAccountJobs.h"

#include "online/Online/gsEngine.h"
#include "online/Online/gsPresenceWrapper.h"

namespace gs {

void JobPresenceAccount::Start() {
  Engine* engine = Engine::Instance();
  if (engine == nullptr) {
    m_status = 2;
    return;
  }
  LocableGuard hold(*engine);
  PresenceWrapper* presence = engine->GetPresenceWrapper();
  LocableGuard own(*presence);
  m_status = Request(*presence, m_account, m_flag);
}

bool JobPresenceAccount::IsFinished() {
  if (m_status == 2) return false;
  Engine* engine = Engine::Instance();
  if (engine == nullptr) return false;
  LocableGuard hold(*engine);
  PresenceWrapper* presence = engine->FindPresenceWrapper();
  return presence != nullptr && IsDone(*presence);
}

bool JobPresenceAccount::IsFailed() {
  if (m_status == 2) return true;
  Engine* engine = Engine::Instance();
  if (engine == nullptr) return true;
  LocableGuard hold(*engine);
  PresenceWrapper* presence = engine->FindPresenceWrapper();
  return presence == nullptr || presence->HasError();
}

void JobPresenceAccount::OnFinish(bool success) {
  Engine* engine = Engine::Instance();
  if (engine == nullptr) return;
  LocableGuard hold(*engine);
  PresenceWrapper* presence = engine->FindPresenceWrapper();
  if (presence == nullptr) return;
  LocableGuard own(*presence);
  if (success) OnSuccess(*presence);
  if (!success || m_disconnectOnSuccess) presence->Disconnect();
}

int32_t JobGPLogin::Request(PresenceWrapper& presence, const LoginInfo& account, bool flag) {
  return presence.Login(account, flag);
}

bool JobGPLogin::IsDone(PresenceWrapper& presence) { return presence.IsConnected(); }

void JobGetLoginTicket::OnSuccess(PresenceWrapper& presence) {
  const kv::kvString* ticket = presence.GetLoginTicket();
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
