#pragma once
// Jobs over the presence wrapper's accounts (the engine's, made by the job's start when missing):
// - gs::JobGPLogin: logs the account in (by unique nick with the flag) and waits for the
//   connection; on failure it disconnects the wrapper.
// - gs::JobGetLoginTicket: the same login, then the ticket handed to the engine
//   (gs::Engine::SetLoginTicket); disconnects at its end either way.
// - gs::JobGetNicks: looks up the nicks of the account; disconnects at its end.
// - gs::JobCreateAccount: creates the account (reserving the nick as unique nick with the flag);
//   disconnects at its end.
// Each fails when its start was refused (2), when there is no wrapper (a mode change took it) or
// while the wrapper holds an error, whose text says why. A job without an engine counts as failed.
// Rules: polled by one thread; every operation takes the engine's lock, then the wrapper's. They
// log nothing; the account copy they keep never leaves them but to the wrapper.
#include <cstdint>

#include "online/Online/gsPresenceWrapper.h"
#include "online/Online/gsWrapperJob.h"
#include "online/Services/gsAccount.h"

namespace gs {

class JobPresenceAccount
    : public WrapperJob<PresenceWrapper, &Engine::GetPresenceWrapper, &Engine::FindPresenceWrapper> {
 protected:
  JobPresenceAccount(const LoginInfo& account, bool flag, bool disconnectOnSuccess)
      : m_account(account), m_flag(flag), m_disconnectOnSuccess(disconnectOnSuccess) {}
  // The wrapper's operation (1, 2 or 3) and the state that ends the job.
  virtual int32_t Request(PresenceWrapper& presence, const LoginInfo& account, bool flag) = 0;
  // Before the success's disconnect, under both locks.
  virtual void OnSuccess(PresenceWrapper&) {}

 private:
  int32_t Request(PresenceWrapper& presence) final { return Request(presence, m_account, m_flag); }
  void End(PresenceWrapper& presence, bool success) final;

  LoginInfo m_account;
  bool m_flag;
  bool m_disconnectOnSuccess;
};

class JobGPLogin : public JobPresenceAccount {
 public:
  JobGPLogin(const LoginInfo& account, bool useUniqueNick) : JobPresenceAccount(account, useUniqueNick, false) {}

 protected:
  JobGPLogin(const LoginInfo& account, bool useUniqueNick, bool disconnectOnSuccess)
      : JobPresenceAccount(account, useUniqueNick, disconnectOnSuccess) {}
  int32_t Request(PresenceWrapper& presence, const LoginInfo& account, bool flag) override;
  bool IsDone(PresenceWrapper& presence) override;
};

class JobGetLoginTicket : public JobGPLogin {
 public:
  JobGetLoginTicket(const LoginInfo& account, bool useUniqueNick) : JobGPLogin(account, useUniqueNick, true) {}

 protected:
  void OnSuccess(PresenceWrapper& presence) override;
};

class JobGetNicks : public JobPresenceAccount {
 public:
  explicit JobGetNicks(const LoginInfo& account) : JobPresenceAccount(account, false, true) {}

 protected:
  int32_t Request(PresenceWrapper& presence, const LoginInfo& account, bool flag) override;
  bool IsDone(PresenceWrapper& presence) override;
};

class JobCreateAccount : public JobPresenceAccount {
 public:
  JobCreateAccount(const LoginInfo& account, bool reserveUniqueNick)
      : JobPresenceAccount(account, reserveUniqueNick, true) {}

 protected:
  int32_t Request(PresenceWrapper& presence, const LoginInfo& account, bool flag) override;
  bool IsDone(PresenceWrapper& presence) override;
};

}  // namespace gs
