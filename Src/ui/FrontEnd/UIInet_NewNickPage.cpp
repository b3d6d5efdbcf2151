/*
 * Asks for one further nick and starts the jobs that create it. The edit's changes are normalised
 * at once and Run enables the create button from the result. CreateNick hands the job tree and the
 * finish event to a waiting dialog under the parent, then closes this one through OnClose, which
 * both ways out share.
 */
#include "ui/FrontEnd/UIInet_NewNickPage.h"

#include "app/Transport/OnlineSession.h"
#include "online/Online/gsAccountJobs.h"
#include "online/Online/gsEngineJobs.h"
#include "online/Online/gsJob.h"
#include "online/Services/gsAccount.h"
#include "online/Services/gsTexts.h"
#include "ui/FrontEnd/UIInetPageControls.h"
#include "ui/Screens/UIWaiting.h"
#include "zorez/Log/kvLog.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XEdit.h"

using kv::kvString;

// The event id, e-mail and password are stored before InitUI builds the controls.
UIInet_NewNickPage::UIInet_NewNickPage(kv::XWin* parent, const kvString& email, const kvString& password, int32_t finishedEvent)
    : kv::XWinLua(parent, kvString(kWindowName)), m_finishedEvent(finishedEvent), m_email(email), m_password(password) {
  kv::UICreator::Instance().InitUI(this, kvString(kScript));
}

void UIInet_NewNickPage::onGUICreate() {
  m_nick = inet_page::Child<kv::XEdit>(*this, u"edNick");
  m_create = inet_page::Child<kv::XButton>(*this, u"btnCreate");
  // Only these two are required; without them no listener is added and the base call is skipped.
  for (const auto& [control, name] : {std::pair<const void*, const char16_t*>{m_nick, u"edNick"}, {m_create, u"btnCreate"}}) {
    if (control == nullptr) {
      kv::kvLog::Error(u"UIInit: control not found - %s", name);
      return;
    }
  }
  m_nick->SetFocus();
  inet_page::Listen(*this, u"edNick", u"OnChange", &UIInet_NewNickPage::OnNickChanged);
  inet_page::Listen(*this, u"btnCreate", u"OnClick", &UIInet_NewNickPage::CreateNick);
  inet_page::Listen(*this, u"btnClose", u"OnClick", &UIInet_NewNickPage::OnClose);
  inet_page::Listen(*this, u"btnClose2", u"OnClick", &UIInet_NewNickPage::OnClose);
  kv::XWinLua::onGUICreate();
}

bool UIInet_NewNickPage::Run() {
  inet_page::Enable(m_create, gs::IsNickValid(m_nick != nullptr ? m_nick->GetText() : kvString()));
  return kv::XWinLua::Run();
}

void UIInet_NewNickPage::OnNickChanged() {
  if (m_nick == nullptr) return;
  kvString nick = m_nick->GetText();
  gs::NormalizeNick(nick);
  m_nick->SetText(nick, false);
}

void UIInet_NewNickPage::OnClose() {
  // Destroy is asked for once; the flag also keeps CreateNick from starting a second tree.
  if (m_bClosing) return;
  m_bClosing = true;
  Destroy();
}

void UIInet_NewNickPage::CreateNick() {
  if (m_bClosing || m_nick == nullptr) return;
  // The account is a copy, so the jobs do not depend on this dialog's members once it is gone.
  const gs::LoginInfo account{m_email, m_password, m_nick->GetText(), {}};
  auto* tree = new gs::JobQueue();
  tree->AddJob(new gs::JobInitEngine(app::OnlineSession::kModeInternet))
      ->AddJob(new gs::JobAvailableCheck())
      ->AddJob(new gs::JobCreateAccount(account, true))
      ->AddJob(new gs::JobGetNicks(account));
  // Over the account page, which hears the end: this dialog is gone by then.
  new UIWaiting(GetParent(), kvString(kJobName), tree, true, m_finishedEvent);
  OnClose();
}
