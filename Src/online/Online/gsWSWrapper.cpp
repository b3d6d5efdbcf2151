/*
 * Runs one web-services login at a time as a small state machine under the wrapper's lock. Login
 * starts the request and stores its id, and OnLogin later turns the reply into LoggedIn or Failed.
 * A non-zero id marks a request whose completion is still wanted, so each path that ends a request
 * clears it. Reset returns the wrapper to None from any state.
 */
#include "online/Online/gsWSWrapper.h"

#include "online/Online/gsEngine.h"
#include "online/Services/gsTexts.h"

namespace gs {

namespace kit = platform::gamespy;

WSWrapper::~WSWrapper() { Reset(); }

void WSWrapper::Think() { LocableGuard hold(*this); }

bool WSWrapper::HasError() const { return GetLoginState() == kFailed; }

WSWrapper::LoginState WSWrapper::GetLoginState() const {
  LocableGuard hold(const_cast<WSWrapper&>(*this));
  return m_state;
}

bool WSWrapper::IsLoggedIn() const { return GetLoginState() == kLoggedIn; }

// The account is not compared with the one in use: while a login is pending or done, another
// account changes nothing until Reset.
int32_t WSWrapper::Login(const LoginInfo& account, bool force) {
  LocableGuard hold(*this);
  if (m_state == kPending) return 1;
  if (m_state == kLoggedIn) return 3;
  if (m_state == kFailed && !force) return 2;
  // Reached from None or from a forced retry, so an earlier failure's text does not survive into
  // the new attempt.
  ClearError();
  m_state = kPending;
  const TitleConfiguration& title = GetTitleConfiguration();
  const int32_t result = kit::WebServicesLogin(title.partner, title.nameSpace, account.nick.c_str(),
                                               account.email.c_str(), account.password.c_str(),
                                               account.extra.c_str(), &OnLogin, this, &m_pending);
  if (result == kit::kWebLoginSuccess) return 1;
  m_pending = 0;
  Fail(kv::kvString(result == kit::kWebLoginNotAvailable ? kUnavailableText : kRefusedText));
  return 2;
}

void WSWrapper::OnLogin(int32_t httpResult, const kit::WebLoginReply& reply, void* self) {
  // Until the engine confirms it, this pointer is only compared and never dereferenced, because
  // the wrapper may be gone when the completion arrives.
  auto* wrapper = static_cast<WSWrapper*>(self);
  Engine* engine = Engine::Instance();
  if (engine == nullptr) return;
  LocableGuard engineHold(*engine);
  // Only the wrapper the engine holds now, and only for the login it started.
  if (engine->FindWSWrapper() != wrapper) return;
  LocableGuard hold(*wrapper);
  if (wrapper->m_state != kPending || wrapper->m_pending == 0) return;
  wrapper->m_pending = 0;
  // All three codes must be zero; a single non-zero one fails the login and leaves the blocks
  // untouched.
  if (httpResult != 0 || reply.loginResult != 0 || reply.responseCode != 0) {
    wrapper->Fail(GameSpyWSLoginResultText(httpResult, reply.loginResult, reply.responseCode));
    return;
  }
  wrapper->m_certificate = reply.certificate;
  wrapper->m_privateData = reply.privateData;
  wrapper->m_state = kLoggedIn;
}

void WSWrapper::Fail(const kv::kvString& text) {
  SetError(text.c_str());
  if (Engine* engine = Engine::Instance()) engine->ReportError(text);
  m_state = kFailed;
}

void WSWrapper::Withdraw() {
  if (m_pending != 0) kit::WebServicesCancel(m_pending);
  m_pending = 0;
}

// The blocks are filled only on entering LoggedIn and zeroed by Reset, the one way out of that
// state, so a copy taken in any other state is all zeros.
void WSWrapper::GetCertificate(kit::WebCertificate& out) const {
  LocableGuard hold(const_cast<WSWrapper&>(*this));
  out = m_certificate;
}

void WSWrapper::GetPrivateData(kit::WebPrivateData& out) const {
  LocableGuard hold(const_cast<WSWrapper&>(*this));
  out = m_privateData;
}

bool WSWrapper::IsCertificateValid(const kit::WebCertificate& certificate) {
  return kit::WebServicesCheckCertificate(certificate) == 1;
}

// Also run by the destructor, so the kit is told to drop the request before the object it would
// call back is gone.
void WSWrapper::Reset() {
  LocableGuard hold(*this);
  Withdraw();
  if (m_state == kNone) return;
  ClearError();
  m_certificate.fill(0);
  m_privateData.fill(0);
  m_state = kNone;
}

}  // namespace gs
