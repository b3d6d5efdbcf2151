#pragma once
// gs::WSWrapper: the online engine's client of the web-services profile login (the online kit's
// web-services part, platform/GameSpy/WebServices.h). It logs an account in and keeps what the
// service hands back: the 980-byte login certificate and the 536-byte private data, opaque blocks
// the wrapper never looks into, and checks certificates.
// - Login states: 0 None, 1 Pending, 2 LoggedIn, 3 Failed. Results: 1 pending, 2 failed, 3 done.
// - A failure keeps its text (an immediate refusal "$MSG_WSLOGIN_PROFILE_FAILED", the service
//   missing "$MSG_GAMESPY_GSIACUnavailable", a failed completion the text of its three codes) and
//   goes to gs::Engine::ReportError.
// - A completion is applied only to the wrapper that started that login, while the engine still
//   holds it; the wrapper withdraws its pending login from the kit when it goes, so that no old
//   login reaches a later wrapper and none reaches a freed one.
// - The blocks and the account's password never reach the log, an error text or an event.
// Rules: made and owned by gs::Engine (GetWSWrapper), no eventer and no events. Every operation
// takes the wrapper's lock (after the engine's); completions run in the engine's tick.
#include <cstdint>

#include "app/Process/gsLocable.h"
#include "online/Online/gsBaseService.h"
#include "online/Services/gsAccount.h"
#include "platform/GameSpy/WebServices.h"

namespace gs {

class WSWrapper : public BaseService, public Locable {
 public:
  enum LoginState : int32_t { kNone, kPending, kLoggedIn, kFailed };
  static constexpr const char16_t* kRefusedText = u"$MSG_WSLOGIN_PROFILE_FAILED";
  static constexpr const char16_t* kUnavailableText = u"$MSG_GAMESPY_GSIACUnavailable";

  WSWrapper() = default;
  // Reset.
  ~WSWrapper() override;

  // Takes and releases the lock: the login advances in the kit's own processing.
  void Think() override;
  // The login state is Failed.
  bool HasError() const override;

  // 1 pending (also when already so), 3 logged in, 2 failed (a Failed login without force).
  int32_t Login(const LoginInfo& account, bool force);
  bool IsLoggedIn() const;
  LoginState GetLoginState() const;
  void GetCertificate(platform::gamespy::WebCertificate& out) const;
  void GetPrivateData(platform::gamespy::WebPrivateData& out) const;
  static bool IsCertificateValid(const platform::gamespy::WebCertificate& certificate);
  // Forgets the login: a pending one withdrawn, None, blocks zeroed, error cleared.
  void Reset();

 private:
  static void OnLogin(int32_t httpResult, const platform::gamespy::WebLoginReply& reply, void* self);
  void Fail(const kv::kvString& text);
  void Withdraw();

  LoginState m_state = kNone;
  platform::gamespy::WebCertificate m_certificate{};
  platform::gamespy::WebPrivateData m_privateData{};
  platform::gamespy::WebLoginId m_pending = 0;
};

}  // namespace gs
